#include "platform/widgets/DbCheckBox.h"

namespace wdg {

DbCheckBox::DbCheckBox(const QString& text, QWidget* parent) : DataControl(text, parent) {
    connect(m_link, &FieldLink::dataChanged, this, &DbCheckBox::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbCheckBox::showField);
    showField();
}

void DbCheckBox::setValues(const QString& checked, const QString& unchecked) {
    m_checked = checked;
    m_unchecked = unchecked;
    showField();
}

void DbCheckBox::showField() {
    const ds::Field* f = m_link->field();
    bool on = false;
    if (f && !f->isNull()) {
        if (f->dataType() == ds::FieldType::Boolean)
            on = f->asBoolean();
        else
            on = f->asString().trimmed().compare(m_checked, Qt::CaseInsensitive) == 0;
    }
    setChecked(on);
}

void DbCheckBox::nextCheckState() {
    if (!m_link->edit()) return; // read-only, closed or refused: the tick stays
    const bool on = !isChecked();
    m_link->commit([this, on] {
        ds::Field* f = m_link->field();
        if (!f) return;
        if (f->dataType() == ds::FieldType::Boolean)
            f->setValue(on);
        else
            f->setValue(on ? m_checked : m_unchecked);
    });
    showField();
}

} // namespace wdg
