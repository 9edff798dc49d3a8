#include "platform/widgets/DbMemo.h"

#include "platform/widgets/TypedEdit.h"

#include <QKeyEvent>
#include <algorithm>

namespace wdg {

DbMemo::DbMemo(QWidget* parent) : DataControl(parent) {
    setTabChangesFocus(true);
    connect(m_link, &FieldLink::dataChanged, this, &DbMemo::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbMemo::applyState);
    m_link->setWriter([this] { write(); });
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (m_loading) return;
        // A text column holds its length, as a line edit does: typing and pasting stop there.
        const ds::Field* f = m_link->field();
        const int limite = f && f->dataType() == ds::FieldType::String ? f->size() : 0;
        if (limite > 0 && toPlainText().size() > limite) {
            const int pos = std::min<int>(textCursor().position(), limite);
            m_loading = true;
            setPlainText(toPlainText().left(limite));
            m_loading = false;
            QTextCursor c = textCursor();
            c.setPosition(pos);
            setTextCursor(c);
        }
        m_link->setModified(true);
    });
    applyState();
}

void DbMemo::showField() {
    const ds::Field* f = m_link->field();
    m_loading = true;
    const QString text = f ? f->asString() : QString();
    if (toPlainText() != text) setPlainText(text);
    m_loading = false;
}

void DbMemo::applyState() {
    QPlainTextEdit::setReadOnly(!m_link->canModify());
    if (!m_link->modified()) showField();
}

void DbMemo::write() {
    if (ds::Field* f = m_link->field()) f->setValue(toPlainText());
}

void DbMemo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && m_link->modified()) {
        m_link->setModified(false);
        showField();
        event->accept();
        return;
    }
    const bool newLine = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!isReadOnly() && (newLine || isEditingKey(event)) && !m_link->edit()) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void DbMemo::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && !event->commitString().isEmpty() && !m_link->edit()) {
        event->accept();
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void DbMemo::insertFromMimeData(const QMimeData* source) {
    if (!m_link->editing()) {
        // Editing may reload the row: keep what is there and paste after it.
        const QString before = toPlainText();
        const int pos = textCursor().position();
        if (!m_link->edit()) return;
        m_loading = true;
        setPlainText(before);
        m_loading = false;
        QTextCursor c = textCursor();
        c.setPosition(pos);
        setTextCursor(c);
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void DbMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    commit();
}

} // namespace wdg
