#include "platform/widgets/IncrementalSearch.h"

#include "platform/widgets/Guard.h"
#include "platform/widgets/TypedEdit.h"
#include "platform/widgets/ValueText.h"

#include <QKeyEvent>

namespace wdg {

IncrementalSearch::IncrementalSearch(QWidget* parent) : QLineEdit(parent) {
    setClearButtonEnabled(false);
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        if (!m_loading) search(t);
    });
}

QString IncrementalSearch::typedText() const {
    if (hasSelectedText() && selectionStart() + selectedText().length() == text().length())
        return text().left(selectionStart());
    return text();
}

bool IncrementalSearch::search(const QString& typed) {
    const QString text = m_rule ? m_rule(typed) : typed;
    ds::Dataset* d = m_source ? m_source->dataset() : nullptr;
    if (!d || !d->active() || m_field.isEmpty() || text.isEmpty()) {
        if (text != this->text()) setText(text);
        return false;
    }
    bool hit = false;
    runGuarded([&] { hit = d->locate(m_field, text, ds::LocateOptions{true, true}); });
    m_loading = true;
    const ds::Field* f = d->findField(m_field);
    const QString whole = hit && f ? wdg::displayText(*f, f->value()) : QString();
    if (hit && m_showMatch && whole.length() > text.length()) {
        setText(text + whole.mid(text.length()));
        setSelection(whole.length(), text.length() - whole.length());
    } else if (this->text() != text) {
        setText(text);
    }
    m_loading = false;
    emit found(hit);
    return hit;
}

void IncrementalSearch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace && backspaceOverMatch(this)) {
        search(text());
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace wdg
