#pragma once

#include "platform/widgets/DataControl.h"
#include "platform/widgets/ValueText.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace wdg {

// Keys that change the text of an editor (typing, deleting, pasting...).
bool isEditingKey(const QKeyEvent* event);
// Backspace in an edit that shows a found text with its unmatched rest selected: takes the rest
// and the last typed character away (else the search would bring the rest straight back). False
// when nothing of the kind is selected.
bool backspaceOverMatch(QLineEdit* edit);
// Replaces an edit's text only when it differs, so the cursor and selection survive a reload.
void showText(QLineEdit* edit, const QString& text);

// The one-line edits of a field (text, number, date). Typed text stays pending until Enter,
// leaving the control or a post writes it; a refused value shows its message and keeps the text
// and the focus; Escape brings the field's value back.
template <class LineEdit> class TypedEdit : public DataControl<LineEdit> {
public:
    explicit TypedEdit(QWidget* parent) : DataControl<LineEdit>(parent) {
        FieldLink* link = this->m_link;
        QObject::connect(link, &FieldLink::dataChanged, this, [this] { showField(); });
        QObject::connect(link, &FieldLink::stateChanged, this, [this] { applyState(); });
        link->setWriter([this] { write(); });
        QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& t) { userEdited(t); });
    }

    // Writes pending text now; false when the value was refused (the text stays).
    bool commit() { return this->m_link->commitPending(); }

protected:
    // Shows the field's value (or nothing) as the control shows it now.
    virtual void showField() = 0;
    // Writes the text into the field, read as a value of its type; throws when it is none.
    virtual void write() {
        ds::Field* f = this->m_link->field();
        if (!f) return;
        f->setValue(parseText(*f, this->text()));
    }

    virtual void applyState() {
        this->QLineEdit::setReadOnly(!this->m_link->canModify());
        if (!this->m_link->modified()) showField();
    }
    virtual void userEdited(const QString& text) {
        if (m_loading) return;
        FieldLink* link = this->m_link;
        if (!link->editing()) {
            // Text that arrived without a key (a menu paste): editing may reload the row first.
            if (!link->edit()) {
                showField();
                return;
            }
            this->setText(text);
        }
        link->setModified(true);
    }
    // Escape over pending text.
    virtual void revert() {
        this->m_link->setModified(false);
        showField();
        this->selectAll();
    }
    // Keys of the control's own, after Enter and Escape; true when dealt with.
    virtual bool ownKey(QKeyEvent*) { return false; }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commit();
            event->ignore(); // the window may move on to the next control
            return;
        case Qt::Key_Escape:
            if (this->m_link->modified()) {
                revert();
                event->accept();
                return;
            }
            event->ignore();
            return;
        default:
            break;
        }
        if (ownKey(event)) return;
        if (!this->isReadOnly() && isEditingKey(event) && !this->m_link->edit()) {
            event->accept();
            return;
        }
        LineEdit::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent* event) override {
        // Focused, the text is the plain one.
        if (!this->m_link->modified()) showField();
        LineEdit::focusInEvent(event);
    }
    void focusOutEvent(QFocusEvent* event) override {
        LineEdit::focusOutEvent(event);
        // A box or popup taking the focus is not the user leaving the control.
        if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
        if (this->m_link->modified())
            commit();
        else
            showField();
    }

    bool m_loading = false; // the control is showing the field: its text changes are not the user's
};

} // namespace wdg
