#pragma once

#include "platform/widgets/DataControl.h"
#include "platform/widgets/LookupBox.h"

namespace wdg {

// A lookup combo bound to a field: the field holds the key of a row of the list dataset (a
// supplier's id) and the combo shows that row's text; choosing a row writes its key. Bound to a
// lookup field of the dataset (TX_FORNECEDOR), it takes list, keys and shown field from it and
// writes the key fields behind it.
class DbLookupCombo : public DataControl<LookupBox> {
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget* parent = nullptr);

protected:
    bool choose(const QVariantList& keys) override;
    bool beginChange() override;

private:
    void showField();
    void applyState();
    QStringList boundKeyFields() const;
    void write(const QVariantList& keys);
};

} // namespace wdg
