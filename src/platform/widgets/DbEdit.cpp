#include "platform/widgets/DbEdit.h"

#include "platform/widgets/ValueText.h"

#include <QValidator>

namespace wdg {

namespace {

class Limit : public QValidator {
public:
    Limit(DbEdit* edit, int characters) : QValidator(edit), m_edit(edit), m_characters(characters) {}
    State validate(QString& text, int&) const override {
        const ds::Field* f = m_edit->field();
        const qsizetype stored = f ? f->asString().length() : 0;
        return text.length() <= std::max<qsizetype>(m_characters, stored) ? Acceptable : Invalid;
    }

private:
    DbEdit* m_edit;
    int m_characters;
};

} // namespace

void DbEdit::setLimit(int characters) {
    setValidator(characters > 0 ? new Limit(this, characters) : nullptr);
}

DbEdit::DbEdit(QWidget* parent) : TypedEdit(parent) {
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
    // Setting it puts the text back, losing the selection: only when it changes.
    const int length = f && f->dataType() == ds::FieldType::String && f->size() > 0 ? f->size() : 32767;
    if (maxLength() != length) setMaxLength(length);
    TypedEdit::applyState();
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

void DbEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly() && !event->commitString().isEmpty() && !m_link->edit()) {
        event->accept();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

} // namespace wdg
