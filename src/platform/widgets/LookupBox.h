#pragma once

#include "platform/dataset/DataSource.h"

#include <QComboBox>
#include <QPointer>
#include <functional>

namespace wdg {

class DbGridModel;

// Chooses a row of a list dataset: the edit shows the row's first display field, the drop-down
// shows every display field, and typing finds the first row whose shown text begins with what was
// typed (case ignored), moving the list to it. A choice moves the list's cursor to the chosen row,
// so code may read that row afterwards, and gives its key values.
class LookupBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit LookupBox(QWidget* parent = nullptr);
    ~LookupBox() override;

    void setListDataset(ds::Dataset* list);
    ds::Dataset* listDataset() const;
    // Key fields of the list (several separated by ';') and the fields shown, the first one in the edit.
    void setKeyFields(const QString& fields);
    void setDisplayFields(const QString& fields);
    const QStringList& keyFields() const { return m_keyFields; }
    const QStringList& displayFields() const { return m_displayFields; }

    // The key of the row shown (empty list / null when none).
    const QVariantList& keyValues() const { return m_keys; }
    QVariant key() const { return m_keys.value(0); }
    void setKeyValues(const QVariantList& keys);
    void setKey(const QVariant& key) { setKeyValues(key.isNull() ? QVariantList{} : QVariantList{key}); }
    // The shown text of a key in the list; empty when it is not there.
    QString displayOf(const QVariantList& keys) const;

    void setReadOnly(bool on);
    bool readOnly() const { return m_readOnly; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Typed text that is in no row: return true after adding it to the list (it is then looked up
    // again); false refuses it. Without a handler the text is refused with a message.
    std::function<bool(const QString& text)> onNotInList;

    // Takes pending typed text as the choice; false when it was refused (the text stays).
    bool commitText();
    // The keys the box would give now: those of the row shown, or of the row the typed text found
    // (asking onNotInList). False, with the message, when typed text is in no row.
    bool pendingChoice(QVariantList& keys, QString& message);
    bool typing() const { return m_typed; }
    // Off for an editor whose owner takes the choice (a grid cell): Enter and leaving then leave
    // typed text pending instead of choosing.
    void setCommitsItself(bool on) { m_selfCommit = on; }

    void showPopup() override;

signals:
    // The user chose a row (or cleared the text): its key values (empty when cleared).
    void keyChosen(const QVariantList& keys);

protected:
    enum class Typed { Unchanged, Chosen, NotFound };
    // Resolves pending typed text into keys (asking onNotInList when it is in no row).
    Typed resolveTyped(QVariantList& keys);
    QString notInListMessage() const;
    // Applies a choice of the user; returns false when refused.
    virtual bool choose(const QVariantList& keys);
    // Whether the user may start changing the choice now.
    virtual bool beginChange() { return !m_readOnly; }
    void showKeys();

    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void typed(const QString& text);
    void picked(int row);
    QVariantList keysAt(int row) const;
    int rowOfKeys(const QVariantList& keys) const;
    void applyColumns();

    ds::DataSource* m_listSource;
    DbGridModel* m_model;
    QStringList m_keyFields;
    QStringList m_displayFields;
    QVariantList m_keys;
    QVariantList m_matchKeys; // of the row the typed text found
    bool m_matched = false;
    bool m_typed = false;
    bool m_loading = false;
    bool m_readOnly = false;
    bool m_selfCommit = true;
    int m_tag = 0;
};

} // namespace wdg
