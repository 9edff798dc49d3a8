#pragma once

#include "platform/dataset/DataSource.h"

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace wdg {

// Ties one control to one field of a data source: tells the control when to show the field again,
// when its read-only state may have changed and when it must write pending text (before a post).
class FieldLink : public QObject {
    Q_OBJECT
public:
    explicit FieldLink(QWidget* control);

    void setDataSource(ds::DataSource* source);
    ds::DataSource* dataSource() const { return m_source; }
    void setFieldName(const QString& name);
    const QString& fieldName() const { return m_fieldName; }

    ds::Dataset* dataset() const { return m_source ? m_source->dataset() : nullptr; }
    // Null while unbound, closed, or when the dataset has no such field.
    ds::Field* field() const;
    bool active() const;
    bool editing() const;
    // Whether the user may change the value now or after an automatic edit.
    bool canModify() const;
    void setReadOnly(bool on);
    bool readOnly() const { return m_readOnly; }

    // Puts the dataset into edit (when the data source allows it by itself). A refusal by the
    // dataset's handlers is shown (the silent abort shows nothing). True when editing afterwards.
    bool edit();

    bool modified() const { return m_modified; }
    void setModified(bool on) { m_modified = on; }

    // Writes the control's value through `write`, editing first when needed. A refusal puts the
    // focus back on the control and returns false; with `rethrow` it goes on to the caller (a post
    // in progress stops there), otherwise its message is shown here.
    bool commit(const std::function<void()>& write, bool rethrow = false);

    // The control's own way of writing its value: it then writes pending text before a post (a
    // refusal stops the post) and through commitPending().
    void setWriter(std::function<void()> write);
    // Writes pending text now; true when nothing was pending. A refused value shows its message,
    // keeps the text and puts the focus back.
    bool commitPending();

    // Writes pending text now, before a post; may throw to stop the post. Called directly, not
    // through a Qt signal, so the exception reaches the post.
    std::function<void()> writePending;

signals:
    void dataChanged();  // show the field again
    void stateChanged(); // the control's read-only state may differ

private:
    void fieldEvent(ds::Field* f);
    void refocus();

    QWidget* m_control;
    QPointer<ds::DataSource> m_source;
    QList<QMetaObject::Connection> m_connections;
    int m_updateHandler = 0;
    QString m_fieldName;
    std::function<void()> m_writer;
    bool m_readOnly = false;
    bool m_modified = false;
};

// Whether a dataset takes writes at all (a read-only query does not).
bool datasetWritable(const ds::Dataset* dataset);
// Undoes what a view tied to its data source (a control's link, a grid): its connections and its
// update-record handler.
void untie(ds::DataSource* source, QList<QMetaObject::Connection>& connections, int& updateHandler);

// Everything that listens to `source` (its controls and the window's handlers) stands on `page`:
// while the page is out of view, a detail behind the source does not read for each new row of
// its master; it reads when the page comes into view, or when code uses it.
void followWhenShown(ds::DataSource* source, QWidget* page);

} // namespace wdg
