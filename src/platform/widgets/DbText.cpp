#include "platform/widgets/DbText.h"

#include "platform/widgets/ValueText.h"

namespace wdg {

DbText::DbText(QWidget* parent) : DataControl(parent) {
    setTextFormat(Qt::PlainText);
    connect(m_link, &FieldLink::dataChanged, this, &DbText::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbText::showField);
}

void DbText::setDisplayFormat(const QString& pattern) {
    m_format = pattern;
    showField();
}

void DbText::showField() {
    const ds::Field* f = m_link->field();
    setText(f ? wdg::displayText(*f, f->value(), m_format) : QString());
}

} // namespace wdg
