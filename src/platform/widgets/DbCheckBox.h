#pragma once

#include "platform/widgets/DataControl.h"

#include <QCheckBox>

namespace wdg {

// A tick box on a flag field: ticked writes the checked value ('S' by default), clear the
// unchecked one ('N'). A click writes at once.
class DbCheckBox : public DataControl<QCheckBox> {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbCheckBox(QWidget* parent = nullptr) : DbCheckBox(QString(), parent) {}
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);

    void setValues(const QString& checked, const QString& unchecked);
    const QString& checkedValue() const { return m_checked; }
    const QString& uncheckedValue() const { return m_unchecked; }

protected:
    void nextCheckState() override;

private:
    void showField();

    QString m_checked = QStringLiteral("S");
    QString m_unchecked = QStringLiteral("N");
};

} // namespace wdg
