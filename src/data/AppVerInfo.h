#pragma once

#include <QObject>
#include <QString>

// The program's version strings, read when the component is created. They come from the version
// block fixed at build time; the program has no copyright or comment strings, so those are empty.
class TAppVerInfo : public QObject {
    Q_OBJECT

public:
    explicit TAppVerInfo(QObject* AOwner = nullptr);

    const QString& CompanyName() const { return FCompanyName; }
    const QString& FileDescription() const { return FFileDescription; }
    const QString& FileVersion() const { return FFileVersion; }
    const QString& LegalCopyright() const { return FLegalCopyright; }
    const QString& OriginalFilename() const { return FOriginalFilename; }
    const QString& Comments() const { return FComments; }

private:
    QString FCompanyName;
    QString FFileDescription;
    QString FFileVersion;
    QString FLegalCopyright;
    QString FOriginalFilename;
    QString FComments;
};
