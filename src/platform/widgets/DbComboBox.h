#pragma once

#include "platform/widgets/DataControl.h"

#include <QComboBox>
#include <QStringList>

namespace wdg {

// A list of texts for a coded field: each shown text stands for a stored value ("Aguardando" for
// 'A'). Without values the text itself is stored (a list of units). A choice is written at once;
// an editable combo also takes typed text, written on leaving, on Enter and before a post.
class DbComboBox : public DataControl<QComboBox> {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit DbComboBox(QWidget* parent = nullptr);

    // Pairs of shown text and stored value: {{"Aguardando", "A"}, {"Cancelada", "X"}}.
    void setPairs(const QList<QPair<QString, QString>>& pairs);
    // Texts stored as they are shown.
    void setItems(const QStringList& items);
    void addChoice(const QString& text, const QString& stored = {});
    void clearChoices();
    QString storedValue(int index) const;
    // The shown text of a stored value; empty when the list does not have it.
    QString textOf(const QString& stored) const;

    void setEditable(bool on);

    bool commit() { return m_link->commitPending(); }
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showField();
    void applyState();
    void chosen(int index);
    void writeText();
    bool blocked() const;

    QStringList m_stored;
    bool m_loading = false;
};

} // namespace wdg
