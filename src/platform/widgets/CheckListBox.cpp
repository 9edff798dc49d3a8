#include "platform/widgets/CheckListBox.h"

#include "platform/dataset/Dataset.h"
#include "platform/widgets/ValueText.h"

namespace wdg {

CheckListBox::CheckListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
}

void CheckListBox::addCheckItem(const QString& text, bool on) {
    auto* item = new QListWidgetItem(text, this);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::setItems(const QStringList& texts) {
    clear();
    for (const QString& t : texts)
        addCheckItem(t);
}

void CheckListBox::fillFrom(const ds::Dataset& dataset, const QString& field) {
    clear();
    const ds::Field* f = dataset.findField(field);
    if (!dataset.active()) return;
    for (int row = 0; row < dataset.recordCount(); ++row)
        addCheckItem(f ? wdg::displayText(*f, dataset.valueAt(row, *f)) : QString());
}

bool CheckListBox::checked(int index) const {
    const QListWidgetItem* i = item(index);
    return i && i->checkState() == Qt::Checked;
}

void CheckListBox::setChecked(int index, bool on) {
    if (QListWidgetItem* i = item(index)) i->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void CheckListBox::setAllChecked(bool on) {
    for (int i = 0; i < count(); ++i)
        setChecked(i, on);
}

QList<int> CheckListBox::checkedIndexes() const {
    QList<int> out;
    for (int i = 0; i < count(); ++i)
        if (checked(i)) out << i;
    return out;
}

} // namespace wdg
