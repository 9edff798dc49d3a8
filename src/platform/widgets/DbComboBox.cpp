#include "platform/widgets/DbComboBox.h"

#include "platform/widgets/TypedEdit.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace wdg {

DbComboBox::DbComboBox(QWidget* parent) : DataControl(parent) {
    setInsertPolicy(QComboBox::NoInsert);
    connect(m_link, &FieldLink::dataChanged, this, &DbComboBox::showField);
    connect(m_link, &FieldLink::stateChanged, this, &DbComboBox::applyState);
    m_link->setWriter([this] { writeText(); });
    connect(this, &QComboBox::activated, this, &DbComboBox::chosen);
    applyState();
}

void DbComboBox::setPairs(const QList<QPair<QString, QString>>& pairs) {
    clearChoices();
    for (const auto& p : pairs)
        addChoice(p.first, p.second);
}

void DbComboBox::setItems(const QStringList& items) {
    clearChoices();
    for (const QString& t : items)
        addChoice(t);
}

void DbComboBox::addChoice(const QString& text, const QString& stored) {
    m_loading = true;
    addItem(text);
    m_stored << (stored.isNull() ? text : stored);
    m_loading = false;
    if (!m_link->modified()) showField();
}

void DbComboBox::clearChoices() {
    m_loading = true;
    const QString typed = isEditable() ? currentText() : QString();
    clear();
    m_stored.clear();
    if (isEditable()) setEditText(typed);
    m_loading = false;
    if (!m_link->modified()) showField();
}

QString DbComboBox::storedValue(int index) const {
    return m_stored.value(index);
}

QString DbComboBox::textOf(const QString& stored) const {
    const int i = m_stored.indexOf(stored);
    return i < 0 ? QString() : itemText(i);
}

void DbComboBox::setEditable(bool on) {
    QComboBox::setEditable(on);
    if (on) {
        setInsertPolicy(QComboBox::NoInsert);
        setCompleter(nullptr);
        connect(lineEdit(), &QLineEdit::textEdited, this, [this](const QString& t) {
            if (m_loading) return;
            if (!m_link->editing()) {
                if (!m_link->edit()) {
                    showField();
                    return;
                }
                setEditText(t);
            }
            m_link->setModified(true);
        });
    }
    applyState();
}

bool DbComboBox::blocked() const {
    return !m_link->canModify();
}

void DbComboBox::showField() {
    const ds::Field* f = m_link->field();
    m_loading = true;
    const QString value = f ? f->asString() : QString();
    int index = -1;
    if (f && !f->isNull()) {
        index = m_stored.indexOf(value);
        if (index < 0) index = m_stored.indexOf(value.trimmed());
    }
    if (currentIndex() != index) setCurrentIndex(index);
    const QString shown = index >= 0 ? itemText(index) : value;
    if (isEditable() && currentText() != shown) setEditText(shown);
    m_loading = false;
}

void DbComboBox::applyState() {
    if (isEditable()) {
        lineEdit()->setReadOnly(blocked());
        const ds::Field* f = m_link->field();
        const int length = f && f->dataType() == ds::FieldType::String && f->size() > 0 ? f->size() : 32767;
        if (lineEdit()->maxLength() != length) lineEdit()->setMaxLength(length);
    }
    if (!m_link->modified()) showField();
}

void DbComboBox::chosen(int index) {
    if (m_loading || index < 0) return;
    m_link->commit([this, index] {
        if (ds::Field* f = m_link->field()) f->setValue(m_stored.value(index));
    });
    showField();
}

void DbComboBox::writeText() {
    ds::Field* f = m_link->field();
    if (!f) return;
    const QString t = currentText();
    const int i = findText(t, Qt::MatchFixedString);
    if (t.isEmpty())
        f->clear();
    else
        f->setValue(i >= 0 ? m_stored.value(i) : t);
}

void DbComboBox::showPopup() {
    if (blocked() || !m_link->edit()) return;
    QComboBox::showPopup();
}

void DbComboBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        commit();
        event->ignore();
        return;
    }
    if (key == Qt::Key_Escape || key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QComboBox::keyPressEvent(event);
        return;
    }
    const bool changes = isEditable() ? isEditingKey(event)
                                      : (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                                         key == Qt::Key_PageDown || key == Qt::Key_Home ||
                                         key == Qt::Key_End || key == Qt::Key_F4 || isEditingKey(event) ||
                                         (key == Qt::Key_Down && event->modifiers() & Qt::AltModifier));
    if (changes && (blocked() || !m_link->edit())) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DbComboBox::wheelEvent(QWheelEvent* event) {
    if (blocked() || !hasFocus()) {
        event->ignore();
        return;
    }
    if (!m_link->edit()) return;
    QComboBox::wheelEvent(event);
}

void DbComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (isEditable()) commit();
}

} // namespace wdg
