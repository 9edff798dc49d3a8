#pragma once

#include "platform/dataset/DataSource.h"

#include <QLineEdit>
#include <QPointer>
#include <functional>

namespace wdg {

// Finds as the user types: moves the dataset to the first row whose search field begins with the
// typed text, case ignored, and shows that row's whole text with the untyped rest selected.
class IncrementalSearch : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit IncrementalSearch(QWidget* parent = nullptr);

    void setDataSource(ds::DataSource* source) { m_source = source; }
    ds::DataSource* dataSource() const { return m_source; }
    void setSearchField(const QString& field) { m_field = field; }
    const QString& searchField() const { return m_field; }
    // Off: the edit keeps only what was typed.
    void setShowMatchText(bool on) { m_showMatch = on; }
    // What typing becomes before it is searched for and shown (a document laid on its mask);
    // none: the text as typed.
    void setTypingRule(std::function<QString(const QString&)> rule) { m_rule = std::move(rule); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // The part the user typed (the rest is the found row's).
    QString typedText() const;
    // Searches for a text as if it had been typed (the typing rule applies); true when a row was
    // found.
    bool search(const QString& typed);

signals:
    void found(bool any);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<ds::DataSource> m_source;
    QString m_field;
    std::function<QString(const QString&)> m_rule;
    bool m_showMatch = true;
    bool m_loading = false;
    int m_tag = 0;
};

} // namespace wdg
