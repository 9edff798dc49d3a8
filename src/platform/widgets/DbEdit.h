#pragma once

#include "platform/widgets/FieldLink.h"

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

// A one-line edit of a field: the field's display text while not focused, its plain text while
// editing; the typed text is written back on leaving, on Enter and before a post.
class DbEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DbEdit(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_link->setDataSource(source); }
    ds::DataSource* dataSource() const { return m_link->dataSource(); }
    void setDataField(const QString& name) { m_link->setFieldName(name); }
    const QString& dataField() const { return m_link->fieldName(); }
    ds::Field* field() const { return m_link->field(); }
    FieldLink& link() const { return *m_link; }

    void setReadOnly(bool on) { m_link->setReadOnly(on); }
    bool readOnly() const { return m_link->readOnly(); }
    void setCharCase(CharCase c) { m_charCase = c; }
    // A Qt input mask ("99-99-99-99"); the text is written as shown.
    void setEditMask(const QString& mask) { setInputMask(mask); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Writes pending text now; false when the value was refused (the text stays).
    bool commit();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void showField();
    void applyState();
    void userEdited(const QString& text);
    void write();

    FieldLink* m_link;
    CharCase m_charCase = CharCase::Normal;
    int m_tag = 0;
    bool m_loading = false;
};

} // namespace wdg
