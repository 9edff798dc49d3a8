#pragma once

#include "platform/widgets/FieldLink.h"

#include <QLineEdit>

namespace wdg {

// A number or money value of a field, right-aligned: shown with the display format
// ("#,##0.00": "1.234,50") while not focused, as plain text ("1234,50") while being edited.
class DbNumberEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbNumberEdit(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }

    // Empty: the field's display format, else "#,##0.00" for fractional fields.
    void setDisplayFormat(const QString& pattern);
    const QString& displayFormat() const { return m_format; }
    // Decimals of the text while editing; -1 shows as many as the value has.
    void setDecimals(int decimals);
    int decimals() const { return m_decimals; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    bool commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void applyState();
    void write();
    QString pattern() const;

    FieldLink* m_link;
    QString m_format;
    int m_decimals = 2;
    int m_tag = 0;
    bool m_loading = false;
};

} // namespace wdg
