#pragma once

#include "platform/widgets/DataControl.h"

#include <QLabel>

namespace wdg {

// The read-only text of a field, following the current row.
class DbText : public DataControl<QLabel> {
    Q_OBJECT
public:
    explicit DbText(QWidget* parent = nullptr);

    // Empty: the field's own display format.
    void setDisplayFormat(const QString& pattern);

private:
    void showField();

    QString m_format;
};

} // namespace wdg
