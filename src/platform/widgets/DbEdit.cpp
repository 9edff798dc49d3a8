#include "platform/widgets/DbEdit.h"

#include "platform/widgets/ValueText.h"

#include <QKeyEvent>

namespace wdg {

bool isEditingKey(const QKeyEvent* e) {
    if (e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) ||
        e->matches(QKeySequence::Redo) || e->matches(QKeySequence::Delete) ||
        e->matches(QKeySequence::DeleteEndOfWord) || e->matches(QKeySequence::DeleteStartOfWord) ||
        e->matches(QKeySequence::DeleteEndOfLine) || e->matches(QKeySequence::DeleteCompleteLine))
        return true;
    if (e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) return true;
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint();
}

void showText(QLineEdit* edit, const QString& text) {
    if (edit->text() != text) edit->setText(text);
}

bool backspaceOverMatch(QLineEdit* edit) {
    if (!edit->hasSelectedText()) return false;
    const int start = edit->selectionStart();
    if (start + edit->selectedText().length() != edit->text().length() || start == 0) return false;
    edit->setText(edit->text().left(start - 1));
    return true;
}

DbEdit::DbEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldLink(this)) {
    connect(m_link, &FieldLink::dataChanged, this, &DbEdit::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbEdit::applyState);
    m_link->writePending = [this] {
        if (m_link->modified()) m_link->commit([this] { write(); }, true);
    };
    connect(this, &QLineEdit::textEdited, this, &DbEdit::userEdited);
    applyState();
}

void DbEdit::showField() {
    const ds::Field* f = m_link->field();
    m_loading = true;
    if (!f)
        showText(this, QString());
    else if (hasFocus() && m_link->canModify())
        showText(this, wdg::editText(*f, f->value()));
    else
        showText(this, wdg::displayText(*f, f->value()));
    m_loading = false;
}

void DbEdit::applyState() {
    const ds::Field* f = m_link->field();
    QLineEdit::setReadOnly(!m_link->canModify());
    // Setting it puts the text back, losing the selection: only when it changes.
    const int length = f && f->dataType() == ds::FieldType::String && f->size() > 0 ? f->size() : 32767;
    if (maxLength() != length) setMaxLength(length);
    if (!m_link->modified()) showField();
}

void DbEdit::userEdited(const QString& text) {
    if (m_loading) return;
    QString t = text;
    if (m_charCase != CharCase::Normal) {
        t = m_charCase == CharCase::Upper ? t.toUpper() : t.toLower();
        if (t != text) {
            const int pos = cursorPosition();
            setText(t);
            setCursorPosition(pos);
        }
    }
    if (!m_link->editing()) {
        // Text that arrived without a key (a menu paste): editing may reload the row first.
        const int pos = cursorPosition();
        if (!m_link->edit()) {
            showField();
            return;
        }
        setText(t);
        setCursorPosition(pos);
    }
    m_link->setModified(true);
}

void DbEdit::write() {
    ds::Field* f = m_link->field();
    if (!f) return;
    f->setValue(parseText(*f, text()));
}

bool DbEdit::commit() {
    if (!m_link->modified()) return true;
    return m_link->commit([this] { write(); });
}

void DbEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        commit();
        event->ignore(); // the window may move on to the next control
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
    if (!isReadOnly() && isEditingKey(event) && !m_link->edit()) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void DbEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && !event->commitString().isEmpty() && !m_link->edit()) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void DbEdit::focusInEvent(QFocusEvent* event) {
    if (!m_link->modified()) showField();
    QLineEdit::focusInEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A box or popup taking the focus is not the user leaving the control.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (m_link->modified())
        commit();
    else
        showField();
}

} // namespace wdg
