#include "platform/widgets/DbNumberEdit.h"

#include "platform/money/Formats.h"
#include "platform/widgets/ValueText.h"

namespace wdg {

DbNumberEdit::DbNumberEdit(QWidget* parent) : TypedEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    applyState();
}

void DbNumberEdit::setDisplayFormat(const QString& pattern) {
    m_format = pattern;
    if (!m_link->modified()) showField();
}

void DbNumberEdit::setValueWhenNull(std::optional<double> value) {
    if (m_whenNull == value) return;
    m_whenNull = value;
    if (!m_link->modified()) showField();
}

void DbNumberEdit::setDecimals(int decimals) {
    m_decimals = decimals;
    if (!m_link->modified()) showField();
}

QString DbNumberEdit::pattern() const {
    if (!m_format.isEmpty()) return m_format;
    const ds::Field* f = m_link->field();
    if (f && !f->displayFormat.isEmpty()) return f->displayFormat;
    if (f && f->dataType() == ds::FieldType::Float) return QStringLiteral("#,##0.00");
    return QStringLiteral("0");
}

void DbNumberEdit::showField() {
    const ds::Field* f = m_link->field();
    m_loading = true;
    if (!f || f->isNull()) {
        showText(this, f && m_whenNull ? money::FormatFloat(pattern(), *m_whenNull) : QString());
    } else {
        const double v = f->asFloat();
        if (hasFocus() && m_link->canModify()) {
            if (f->dataType() != ds::FieldType::Float)
                showText(this, f->asString());
            else if (m_decimals < 0)
                showText(this, money::FloatToStr(v));
            else
                showText(this, money::FloatToStrF(v, money::FloatFormat::Fixed, 15, m_decimals));
        } else {
            showText(this, money::FormatFloat(pattern(), v));
        }
    }
    m_loading = false;
}

void DbNumberEdit::write() {
    ds::Field* f = m_link->field();
    if (!f) return;
    const ds::FieldType type = isNumericType(f->dataType()) ? f->dataType() : ds::FieldType::Float;
    if (type == f->dataType()) {
        f->setValue(parseText(*f, text()));
    } else {
        // A number kept in a text column: checked as a number, written as typed.
        const QString t = text().trimmed();
        if (!t.isEmpty()) money::StrToFloat(t);
        f->setValue(t.isEmpty() ? QVariant() : QVariant(t));
    }
}

bool DbNumberEdit::ownKey(QKeyEvent* event) {
    const QString t = event->text();
    if (isReadOnly() || t.isEmpty() || !t.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Only what a number is written with; a pasted text is checked when written.
    static const QString allowed = QStringLiteral("0123456789,.-+eE ");
    if (!allowed.contains(t.at(0))) {
        event->accept();
        return true;
    }
    // The numeric keypad's point is the decimal comma here.
    if (t.at(0) == u'.' && !text().contains(u',') && (event->modifiers() & Qt::KeypadModifier)) {
        if (!m_link->edit()) return true;
        insert(QStringLiteral(","));
        m_link->setModified(true);
        event->accept();
        return true;
    }
    return false;
}

} // namespace wdg
