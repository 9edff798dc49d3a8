#pragma once

#include "platform/widgets/FieldLink.h"
#include "platform/widgets/LookupBox.h"

namespace wdg {

// A lookup combo bound to a field: the field holds the key of a row of the list dataset (a
// supplier's id) and the combo shows that row's text; choosing a row writes its key. Bound to a
// lookup field of the dataset (TX_FORNECEDOR), it takes list, keys and shown field from it and
// writes the key fields behind it.
class DbLookupCombo : public LookupBox {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    FieldLink& link() const { return *m_link; }
    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }

protected:
    bool choose(const QVariantList& keys) override;
    bool beginChange() override;

private:
    void showField();
    void applyState();
    QStringList boundKeyFields() const;
    void write(const QVariantList& keys);

    FieldLink* m_link;
};

} // namespace wdg
