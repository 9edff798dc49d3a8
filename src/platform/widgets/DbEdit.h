#pragma once

#include "platform/widgets/TypedEdit.h"

namespace wdg {

// A one-line edit of a field: the field's display text while not focused, its plain text while
// editing; the typed text is written back on leaving, on Enter and before a post.
class DbEdit : public TypedEdit<QLineEdit> {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    enum class CharCase { Normal, Upper, Lower };

    explicit DbEdit(QWidget* parent = nullptr);

    ds::Field* field() const { return m_link->field(); }

    void setCharCase(CharCase c) { m_charCase = c; }
    // A Qt input mask ("99-99-99-99"); the text is written as shown.
    void setEditMask(const QString& mask) { setInputMask(mask); }
    // A typing limit shorter than the field's size (which the edit always takes as its maximum):
    // a longer value stored before still shows whole and may be shortened, never lengthened.
    void setLimit(int characters);

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    void showField() override;
    void applyState() override;
    void userEdited(const QString& text) override;

    CharCase m_charCase = CharCase::Normal;
};

} // namespace wdg
