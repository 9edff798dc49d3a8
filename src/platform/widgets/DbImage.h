#pragma once

#include "platform/widgets/DataControl.h"

#include <QFrame>
#include <QImage>

namespace wdg {

// A picture of the current row, fitted to the view: from a binary field, or from a file whose
// name a text field holds, read from a given folder. A missing or unreadable picture shows nothing.
class DbImage : public DataControl<QFrame> {
    Q_OBJECT
public:
    explicit DbImage(QWidget* parent = nullptr);

    // The folder a file-name field's pictures are read from.
    void setFolder(const QString& folder);
    const QString& folder() const { return m_folder; }

    // Shows a file without touching the field (a picture just chosen).
    bool loadFile(const QString& path);
    void clearImage();
    const QImage& image() const { return m_image; }
    bool hasImage() const { return !m_image.isNull(); }
    // The file shown, when the picture came from one.
    const QString& imagePath() const { return m_path; }

    QSize sizeHint() const override { return {220, 220}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showField();

    QString m_folder;
    QString m_path;
    QImage m_image;
};

} // namespace wdg
