#include "platform/widgets/DbNumberEdit.h"

#include "platform/money/Formats.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/ValueText.h"

#include <QKeyEvent>

namespace wdg {

DbNumberEdit::DbNumberEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this)) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(m_link, &FieldLink::dataChanged, this, &DbNumberEdit::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbNumberEdit::applyState);
    m_link->writePending = [this] {
        if (m_link->modified()) m_link->commit([this] { write(); }, true);
    };
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (m_loading) return;
        if (!m_link->editing()) {
            if (!m_link->edit()) {
                showField();
                return;
            }
            setText(t);
        }
        m_link->setModified(true);
    });
    applyState();
}

void DbNumberEdit::setDisplayFormat(const QString& pattern) {
    m_format = pattern;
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
        showText(this, QString());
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

void DbNumberEdit::applyState() {
    QLineEdit::setReadOnly(!m_link->canModify());
    if (!m_link->modified()) showField();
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

bool DbNumberEdit::commit() {
    if (!m_link->modified()) return true;
    return m_link->commit([this] { write(); });
}

void DbNumberEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        event->ignore();
        return;
    case Qt::Key_Escape:
        if (m_link->modified()) {
            m_link->setModified(false);
            showField();
            selectAll();
            event->accept();
            return;
        }
        event->ignore();
        return;
    default:
        break;
    }
    const QString t = event->text();
    if (!isReadOnly() && !t.isEmpty() && t.at(0).isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        // Only what a number is written with; a pasted text is checked when written.
        static const QString allowed = QStringLiteral("0123456789,.-+eE ");
        if (!allowed.contains(t.at(0))) {
            event->accept();
            return;
        }
        if (t.at(0) == u'.' && !text().contains(u',')) {
            // The numeric keypad's point is the decimal comma here.
            if (event->modifiers() & Qt::KeypadModifier) {
                if (!m_link->edit()) return;
                insert(QStringLiteral(","));
                m_link->setModified(true);
                event->accept();
                return;
            }
        }
    }
    if (!isReadOnly() && isEditingKey(event) && !m_link->edit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbNumberEdit::focusInEvent(QFocusEvent* event) {
    if (!m_link->modified()) showField();
    QLineEdit::focusInEvent(event);
}

void DbNumberEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (m_link->modified())
        commit();
    else
        showField();
}

} // namespace wdg
