#include "platform/widgets/DbLookupCombo.h"

#include "platform/dataset/Errors.h"

#include <QLineEdit>

namespace wdg {

DbLookupCombo::DbLookupCombo(QWidget* parent) : DataControl(parent) {
    connect(m_link, &FieldLink::dataChanged, this, &DbLookupCombo::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbLookupCombo::applyState);
    m_link->writePending = [this] {
        QVariantList keys;
        switch (resolveTyped(keys)) {
        case Typed::Unchanged:
            return;
        case Typed::NotFound:
            if (isVisible()) setFocus(Qt::OtherFocusReason);
            throw ds::DatasetError(notInListMessage());
        case Typed::Chosen:
            write(keys);
            LookupBox::choose(keys);
            return;
        }
    };
    applyState();
}

QStringList DbLookupCombo::boundKeyFields() const {
    const ds::Field* f = m_link->field();
    if (f && f->kind() == ds::FieldKind::Lookup) return f->lookup.keyFields;
    return m_link->fieldName().isEmpty() ? QStringList{} : QStringList{m_link->fieldName()};
}

void DbLookupCombo::applyState() {
    // A lookup field brings its own list.
    const ds::Field* f = m_link->field();
    if (f && f->kind() == ds::FieldKind::Lookup && f->lookup.dataset) {
        if (listDataset() != f->lookup.dataset) setListDataset(f->lookup.dataset);
        if (keyFields() != f->lookup.lookupKeyFields) setKeyFields(f->lookup.lookupKeyFields.join(u';'));
        if (displayFields().isEmpty()) setDisplayFields(f->lookup.resultField);
    }
    lineEdit()->setReadOnly(!m_link->canModify());
    if (!typing()) showField();
}

void DbLookupCombo::showField() {
    ds::Dataset* d = m_link->dataset();
    QVariantList keys;
    if (m_link->field() && d) {
        for (const QString& k : boundKeyFields()) {
            const ds::Field* kf = d->findField(k);
            keys << (kf ? kf->value() : QVariant());
        }
    }
    setKeyValues(keys);
}

bool DbLookupCombo::beginChange() {
    return m_link->canModify() && m_link->edit();
}

void DbLookupCombo::write(const QVariantList& keys) {
    ds::Dataset* d = m_link->dataset();
    if (!d) return;
    const QStringList names = boundKeyFields();
    for (int i = 0; i < names.size(); ++i)
        d->fieldByName(names[i]).setValue(keys.value(i));
}

bool DbLookupCombo::choose(const QVariantList& keys) {
    const bool ok = m_link->commit([&] { write(keys); });
    if (ok) return LookupBox::choose(keys);
    return false;
}

} // namespace wdg
