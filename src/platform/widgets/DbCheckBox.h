#pragma once

#include "platform/widgets/FieldLink.h"

#include <QCheckBox>

namespace wdg {

// A tick box on a flag field: ticked writes the checked value ('S' by default), clear the
// unchecked one ('N'). A click writes at once.
class DbCheckBox : public QCheckBox {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbCheckBox(QWidget* parent = nullptr) : DbCheckBox(QString(), parent) {}
    explicit DbCheckBox(const QString& text, QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }
    void setValues(const QString& checked, const QString& unchecked);
    const QString& checkedValue() const { return m_checked; }
    const QString& uncheckedValue() const { return m_unchecked; }
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    void nextCheckState() override;

private:
    void showField();

    FieldLink* m_link;
    QString m_checked = QStringLiteral("S");
    QString m_unchecked = QStringLiteral("N");
    int m_tag = 0;
};

} // namespace wdg
