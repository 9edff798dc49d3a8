#pragma once

#include "platform/widgets/FieldLink.h"

#include <QLabel>

namespace wdg {

// The read-only text of a field, following the current row.
class DbText : public QLabel {
    Q_OBJECT
public:
    explicit DbText(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }
    // Empty: the field's own display format.
    void setDisplayFormat(const QString& pattern);

private:
    void showField();

    FieldLink* m_link;
    QString m_format;
};

} // namespace wdg
