#pragma once

#include "platform/dataset/Condition.h"
#include "platform/dataset/Errors.h"
#include "platform/dataset/Field.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ds {

class DataSource;

enum class DataSetState { Inactive, Browse, Edit, Insert };

// What a dataset tells the data sources bound to it.
enum class DataEvent {
    DataSetChanged, // opened, closed, refreshed, filtered: everything may differ
    Scrolled,       // the current row moved
    StateChanged,   // browse / edit / insert
    FieldChanged,   // a field of the active row changed (field given)
    RowInserted,    // a row appeared at a view position (index given)
    RowRemoved,     // a row left the view (index given)
    RowUpdated,     // a row's values changed (index given)
    UpdateRecord,   // controls must write pending text into their fields (before a post)
    LayoutChanged,  // fields were added or removed
};

struct LocateOptions {
    bool caseInsensitive = false;
    bool partialKey = false; // a text matches when the row's value begins with it
};

using Bookmark = quint64;

// A Delphi-style dataset: rows held in memory, a cursor, an edit buffer and the events the data
// modules bind. Subclasses supply where the rows come from and where posts go.
class Dataset {
public:
    explicit Dataset(const QString& name = {});
    virtual ~Dataset();
    Dataset(const Dataset&) = delete;
    Dataset& operator=(const Dataset&) = delete;

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    // ---- fields
    // Persistent fields are declared before opening; data fields are made from the columns at open.
    Field& addField(const QString& name, FieldType type, int size = 0);
    Field& addCalculatedField(const QString& name, FieldType type, int size = 0);
    Field& addLookupField(const QString& name, FieldType type, int size, const QString& keyFields,
                          Dataset& lookupDataset, const QString& lookupKeyFields, const QString& resultField);
    Field& fieldByName(const QString& name) const; // raises when absent
    Field* findField(const QString& name) const;
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    Field& field(int index) const { return *m_fields[static_cast<size_t>(index)]; }
    Field& operator[](const QString& name) const { return fieldByName(name); }

    // ---- open and close
    void open();
    void close();
    bool active() const { return m_state != DataSetState::Inactive; }
    void setActive(bool on) { on ? open() : close(); }
    // Reads the rows again, keeping the current row by its key when it is still there.
    void refresh();
    // The same, put off until the dataset is next used (a read of a value, a move, a search, an
    // edit): for a dataset nothing shows or follows, which may never be used again before the
    // next refresh. Those that keep what they learnt of it by version() ask again.
    void refreshWhenUsed();
    // Reads the current row again by its key, as the database holds it now, and leaves the other
    // rows as they are: a row the statement would no longer return (one added here) stays.
    void refreshRecord();
    // Reads the rows again from the first one (a detail following its master).
    void requery();
    // The reads of rows from the start (an open, a refresh) of all datasets so far, and the
    // count at this dataset's last one: what was read after a given count is that fresh.
    static quint64 readCount();
    quint64 lastRead() const { return m_lastRead; }

    // ---- cursor
    void first();
    void last();
    void next();
    void prior();
    int moveBy(int distance);
    bool bof() const {
        settle();
        return m_bof;
    }
    bool eof() const {
        settle();
        return m_eof;
    }
    bool isEmpty() const {
        settle();
        return m_view.empty();
    }
    // Every row: the rows not yet read are read first.
    int recordCount() const;

    // ---- rows read on demand (a query reads its rows as the cursor or a grid reaches them)
    int fetchedCount() const {
        settle();
        return static_cast<int>(m_view.size());
    }
    bool allFetched() const {
        settle();
        return !m_moreRows;
    }
    // Reads up to `count` more rows (a batch when 0); returns how many joined the view.
    int fetchMore(int count = 0);
    // The same before the first row held, in a list read in a window (see moreBefore); the cursor
    // stays on its row, now further down the view.
    int fetchMoreBefore(int count = 0) { return fetchBefore(count > 0 ? count : kFetchBatch); }
    // Lets go of the rows before a view position in a list read in a window that nothing on screen
    // or in code follows, for a reader walking it once forward (a report); they are read again
    // when asked for. The cursor stays on its row, or goes to the first row kept. Returns how many
    // rows left the view (the positions after them move up by as many).
    int letGoBefore(int viewPos);
    void fetchAll();
    // Whether the view has a row at a position, reading on only up to it.
    bool hasRowAt(int index) {
        settle();
        ensureRows(index + 1);
        return index >= 0 && index < static_cast<int>(m_view.size());
    }
    static constexpr int kFetchBatch = 200;
    // Rows a search reads where it moves the window: about a screenful; a buyer typing moves it
    // again at the next key, and the grid reads on when it shows more.
    static constexpr int kLocateBatch = 25;
    // Whether rows before the first one held remain unread: a list read from its end or from a
    // match, or whose first rows were let go as the cursor moved on.
    bool moreBefore() const {
        settle();
        return m_moreBefore;
    }
    // The rows a list read in a window of its order keeps around its cursor as it moves on.
    static constexpr int kHeldRows = 2000;
    int recNo() const { // 1-based; 0 when empty
        settle();
        return m_cursor + 1;
    }
    void setRecNo(int recNo);

    // ---- editing
    DataSetState state() const { return m_state; }
    bool isEditing() const { return m_state == DataSetState::Edit || m_state == DataSetState::Insert; }
    bool modified() const { return m_modified; }
    // Whether posts and deletes are accepted at all (a read-only query refuses them).
    virtual bool canModify() const { return true; }
    void insert();
    void append();
    void edit();
    void post();
    void cancel();
    void remove(); // Delete
    // Whether the row being inserted holds nothing but what its new-record handlers (onNewRecord,
    // afterInsert) put in it.
    bool insertUntouched() const { return m_state == DataSetState::Insert && !m_touched; }
    // Posts pending changes, as moving to another row does; cancels an unchanged insert and one
    // nobody wrote to after its handlers.
    void checkBrowseMode();

    // ---- search
    bool locate(const QString& keyFields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& keyField, const QVariant& value, LocateOptions options = {}) {
        return locate(keyField, QVariantList{value}, options);
    }
    QVariant lookup(const QString& keyFields, const QVariantList& values, const QString& resultField);
    QVariant lookup(const QString& keyField, const QVariant& value, const QString& resultField) {
        return lookup(keyField, QVariantList{value}, resultField);
    }

    // ---- bookmarks
    Bookmark bookmark() const;
    bool bookmarkValid(Bookmark b) const;
    bool gotoBookmark(Bookmark b);

    // ---- filter
    // A condition matched against each row's values (never pasted into SQL) and/or onFilterRecord.
    void setFilter(const Condition& condition);
    const Condition& filter() const { return m_filter; }
    void setFiltered(bool on);
    bool filtered() const { return m_filtered; }
    std::function<bool(Dataset&)> onFilterRecord;

    // ---- controls
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // ---- events (a handler may serve several datasets: it works on the dataset it is given)
    using Handler = std::function<void(Dataset&)>;
    Handler beforeOpen, afterOpen, beforeClose, afterClose;
    Handler beforeInsert, afterInsert, onNewRecord;
    Handler beforeEdit, afterEdit;
    Handler beforePost, afterPost;
    Handler beforeCancel, afterCancel;
    Handler beforeDelete, afterDelete;
    Handler beforeScroll, afterScroll;
    Handler onCalcFields;
    Handler beforeRefresh, afterRefresh;

    // ---- access by view position, without moving the cursor (grids, reports)
    QVariant valueAt(int row, const Field& field) const;
    // Key values of the current row, in keyFields() order.
    virtual QStringList keyFields() const { return m_keyFields; }
    void setKeyFields(const QString& fields);

    // ---- data sources bound to this dataset
    void attach(DataSource* source);
    void detach(DataSource* source);
    // Raises a data event on every bound data source (honours disableControls).
    void notify(DataEvent event, Field* field = nullptr, int index = -1);
    // Whether a control or a detail dataset follows it through one of its data sources, or a
    // handler follows its current row.
    bool observed() const;
    // Whether its rows may be seen or used now: a handler follows its current row, or one of its
    // sources has a listener in view (see DataSource::shown). A detail nothing shows waits to read
    // for its master's new row until it is shown or used.
    bool shown() const;

    // The connection was opened again: anything prepared on the old one must go.
    virtual void connectionReset() {}

    // Whether rows wait to be read again at their next use (see refreshWhenUsed, setStale): a view
    // asking whether to read on is no use of them, and leaves them waiting.
    bool readPending() const { return m_stale || m_refreshPending; }
    // Reads again rows left stale (see setStale); every use of the dataset does it first.
    void settle() const {
        if (m_stale || m_refreshPending) const_cast<Dataset*>(this)->settlePending();
    }

    // Every change of rows or values moves this counter (lookups cache by it).
    quint64 version() const { return m_version; }
    // Moves when what the rows say may have changed (see m_content), not when more are read.
    quint64 contentVersion() const { return m_content; }

protected:
    struct Row {
        quint64 id = 0;
        std::vector<QVariant> values;
        // Read with only the slots of setPartialSlots: the rest is read at the first use of one.
        bool partial = false;
    };

    // Subclass hooks. Rows come from doOpen; doPost writes the edit buffer (old values given for
    // an edit); doDelete removes a row. Either raises on failure; the dataset stays as it was.
    // doOpen may give only the first rows; doFetch then adds up to `count` more. Both tell through
    // setMoreRows whether any remain.
    virtual void doOpen(std::vector<Row>& rows) = 0;
    virtual void doFetch(std::vector<Row>& rows, int count) {
        (void)rows;
        (void)count;
    }
    void setMoreRows(bool on) { m_moreRows = on; }
    // A list its source can read in a window of its order names that order's field: it is then
    // read from its end, from its first match or backwards from the first row held, instead of
    // all of it. Rows before are given nearest first; the rows at or past an order value in order.
    virtual const Field* windowOrder() const { return nullptr; }
    virtual bool doOpenAtEnd(std::vector<Row>& rows, int count) {
        (void)rows;
        (void)count;
        return false;
    }
    virtual bool doOpenFrom(const QVariant& orderValue, std::vector<Row>& rows, int count) {
        (void)orderValue;
        (void)rows;
        (void)count;
        return false;
    }
    virtual void doFetchBefore(const Row& first, std::vector<Row>& rows, int count) {
        (void)first;
        (void)rows;
        (void)count;
    }
    // The rows past `last` are let go: the next rows after it are read anew.
    virtual void forgetAfter(const Row& last) { (void)last; }
    // The order value of the list's first row a locate would find: 1 found, 0 none, -1 not a
    // question the source can answer, 2 the first row at or after the value is it if any is.
    virtual int firstMatch(const std::vector<Field*>& fields, const QVariantList& values,
                           LocateOptions options, QVariant& orderValue) {
        (void)fields;
        (void)values;
        (void)options;
        (void)orderValue;
        return -1;
    }
    void setMoreBefore(bool on) { m_moreBefore = on; }
    // The order value of the first row the list's filter keeps: 1 found, 0 none, -1 not a question
    // the source can answer.
    virtual int firstKept(QVariant& orderValue) {
        (void)orderValue;
        return -1;
    }
    // Rows that no longer answer to what the dataset follows (a detail whose master moved while
    // code walked it): read again by settleStale at the dataset's next use.
    void setStale(bool on) { m_stale = on; }
    bool stale() const { return m_stale; }
    virtual void settleStale() { m_stale = false; }
    // Questions on the rows not read yet, answered by where they come from without reading them:
    // the result of the first row whose key fields hold the values (false: not answered), and
    // whether any such row may be among them (false only when none is).
    virtual bool lookupUnread(const std::vector<Field*>& keyFields, const QVariantList& values,
                              const Field& result, QVariant& value) {
        (void)keyFields;
        (void)values;
        (void)result;
        (void)value;
        return false;
    }
    virtual bool unreadMayHold(const std::vector<Field*>& keyFields, const QVariantList& values) {
        (void)keyFields;
        (void)values;
        return true;
    }
    // Whether a row not read yet may have a text beginning with the one given (false only when
    // none does).
    virtual bool unreadMayBegin(const Field& field, const QString& text, bool caseInsensitive) {
        (void)field;
        (void)text;
        (void)caseInsensitive;
        return true;
    }
    // The slots a row read in part holds (by slot); readWhole fills in the rest of such a row.
    void setPartialSlots(std::vector<char> held);
    bool partialHolds(int slot) const {
        return slot >= 0 && static_cast<size_t>(slot) < m_partialSlots.size() &&
               m_partialSlots[static_cast<size_t>(slot)];
    }
    virtual void readWhole(Row& row) { (void)row; }
    // The row as the database holds it now, whatever the statement would return (refreshRecord).
    virtual void readAgain(Row& row) { readWhole(row); }
    // A value stored unread (a blob not yet read) turned into the value itself.
    virtual bool resolveDeferred(QVariant& value) const {
        (void)value;
        return false;
    }
    virtual void doClose() {}
    virtual void doPost(Row& row, const Row* old, bool inserting) = 0;
    virtual void doDelete(const Row& row) = 0;
    // Runs a write of a subclass, giving it the chance to turn errors into a silent abort.
    virtual void runWrite(const std::function<void()>& action) { action(); }
    // Binds data fields to the columns a subclass found; unknown names become new fields.
    Field& bindDataField(const QString& name, FieldType type, int size);
    Row newRow() const;
    int slotCount() const { return m_slotCount; }
    int dataFieldSlot(const QString& name) const;
    std::vector<Field*> dataFields() const;

private:
    friend class Field;
    void settlePending();
    QVariant readValue(const Field& field) const;
    void writeValue(Field& field, const QVariant& value);
    const Row* activeRow() const;
    Row* activeRowForWrite();
    void computeCalcFields(Row& row);
    void computeAllCalcFields();
    bool rowMatchesFilter(Row& row);
    void rebuildView();
    void setCursor(int index, bool notifyScroll);
    void scrollTo(int index);
    void setState(DataSetState s);
    void startInsert(bool atEnd);
    void openLookupSources();
    void reload(bool keepPosition);
    int findInView(Bookmark id) const;
    void ensureRows(int viewCount);
    // Reads until the filtered view shows a row: from the first row the filter keeps, asked of
    // the source, when the rows held from the list's start show none.
    void readToFirstKept();
    void appendFetched(std::vector<Row>& rows);
    void replaceRows(std::vector<Row>& rows);
    // Tells of rows read anew with the cursor already on `index`: observers never see them
    // without a current row (details would read for none).
    void landAt(int index);
    int fetchBefore(int count);
    void letGoFar();
    int cutBefore(int viewPos);
    bool windowLocate(const std::vector<Field*>& fields, const QVariantList& values, LocateOptions options,
                      int& hit);
    bool openAtMatch(const std::vector<Field*>& fields, const QVariantList& values, LocateOptions options,
                     const std::vector<int>& slotList, const QVariant& wanted, int& hit);
    const QVariant& valueAtSlot(int viewPos, int slot) const;
    const QVariant& storedValue(const Row& row, int slot) const;
    int indexedLocate(const std::vector<Field*>& fields, const QVariantList& values, LocateOptions options,
                      bool& usable);
    int orderedPrefixLocate(const Field& field, const QString& wanted, bool fold, bool& usable);
    void touchRow(quint64 id);
    void viewChanged();
    bool valuesMatch(const Row& row, const std::vector<int>& slots, const QVariantList& values,
                     const std::vector<Field*>& fields, LocateOptions options);
    std::vector<Field*> resolveFields(const QString& names) const;

    QString m_name;
    std::vector<std::unique_ptr<Field>> m_fields;
    // Fields by their name in capitals: every control and every row looks its field up by name.
    QHash<QString, Field*> m_fieldIndex;
    Field& keepField(std::unique_ptr<Field> field);
    int m_slotCount = 0;
    std::vector<Row> m_rows;
    std::vector<int> m_view; // indices into m_rows of the visible rows, in order
    int m_cursor = -1;       // index into m_view
    bool m_bof = true;
    bool m_eof = true;
    DataSetState m_state = DataSetState::Inactive;
    Row m_buffer;
    int m_insertAt = 0; // view position of the row being inserted
    bool m_modified = false;
    bool m_touched = false;         // a value written since the insert began
    const Row* m_evalRow = nullptr; // the row a calc or filter handler is looking at
    Row* m_calcRow = nullptr;
    Condition m_filter;
    bool m_filtered = false;
    int m_disableCount = 0;
    bool m_pendingChange = false;
    std::vector<DataSource*> m_sources;
    QStringList m_keyFields;
    quint64 m_nextRowId = 1;
    quint64 m_version = 0;
    quint64 m_lastRead = 0;
    void noteRead();
    // lookup index: key text -> row index, rebuilt when m_version moves
    mutable QHash<QString, QHash<QString, int>> m_lookupIndex;
    mutable quint64 m_lookupIndexVersion = ~0ull;
    // What the rows say, apart from which of them are held: moved by opening, posting, deleting,
    // filtering; not by reading more of the same list.
    quint64 m_content = 0;
    // The last search by a beginning whose hit was the list's first match: a longer text's first
    // match cannot come before it.
    struct LastPrefix {
        const Field* field = nullptr;
        QString text;
        LocateOptions options;
        Bookmark row = 0;
        quint64 content = 0;
    } m_lastPrefix;
    int prefixLocateOnward(const std::vector<Field*>& fields, const QVariantList& values,
                           LocateOptions options, bool& answered);
    bool m_moreRows = false;
    bool m_moreBefore = false;
    // The rows before those held hold none the filter keeps (see readToFirstKept).
    bool m_keptNoneBefore = false;
    bool m_fetching = false;
    bool m_stale = false;
    bool m_refreshPending = false;
    std::vector<char> m_partialSlots;
    void completeRow(const Row& row) const;
    // search indexes, view positions by row id, keys of rows posted while rows remained unread
    struct Indexes;
    std::unique_ptr<Indexes> m_indexes;
};

} // namespace ds
