#pragma once

#include "platform/dataset/DataSource.h"
#include "platform/dataset/Database.h"
#include "platform/dataset/Dataset.h"

#include <QMetaObject>
#include <QPointer>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>

namespace fb {
class Statement;
}

namespace ds {

// A live SQL query: its rows are read at open; posts and deletes are written back to its table by
// its key columns and committed at once. Joined, calculated and lookup columns are not written.
class Query : public Dataset {
public:
    explicit Query(Database& database, const QString& name = {});
    ~Query() override;

    Database& database() const { return m_db; }

    // The SQL may be replaced at any time; the change stays (and closes the query).
    void setSQL(const QString& sql);
    const QString& sql() const { return m_sql; }
    // Replaces the ORDER BY clause (field names chosen by the program, never typed text).
    void setOrderBy(const QString& orderBy);

    // Parameters by name (":ID_GRUPO"); a master's current row fills those of its field names.
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const { return m_params.value(name.toUpper()); }
    void clearParams() { m_params.clear(); }
    QStringList paramNames();

    // Follows the current row of the master data source: its fields fill the parameters of the
    // same name and the query reads again whenever the master moves, opens or posts.
    void setMasterSource(DataSource* master);
    DataSource* masterSource() const { return m_master; }

    // The table written to; by default the table of the first column.
    void setUpdateTable(const QString& table) { m_updateTable = table.toUpper(); }
    QString updateTable() const { return m_updateTable.isEmpty() ? m_detectedTable : m_updateTable; }
    void setReadOnly(bool on) { m_readOnly = on; }
    bool readOnly() const { return m_readOnly; }
    bool canModify() const override { return !m_readOnly; }
    QStringList keyFields() const override;

    // Runs a statement that returns no rows (UPDATE, DELETE, INSERT...) and commits it.
    void execSQL();
    qint64 rowsAffected() const { return m_rowsAffected; }

    void connectionReset() override;

    // The rows the query gives, counted by the server without reading them.
    qint64 serverCount();

    // The columns a list shows of each row (its grid's). A search that moves its window reads only
    // these, with the key and the order, for the rows around the match: each row is read whole
    // when anything else of it is used (the row the buyer lands on, an edit). None: whole rows.
    void setWindowColumns(const QStringList& names) { m_windowColumns = names; }

protected:
    void doOpen(std::vector<Row>& rows) override;
    void doFetch(std::vector<Row>& rows, int count) override;
    bool resolveDeferred(QVariant& value) const override;
    void readWhole(Row& row) override;
    void readAgain(Row& row) override;
    void settleStale() override;
    bool lookupUnread(const std::vector<Field*>& keyFields, const QVariantList& values, const Field& result,
                      QVariant& value) override;
    bool unreadMayHold(const std::vector<Field*>& keyFields, const QVariantList& values) override;
    bool unreadMayBegin(const Field& field, const QString& text, bool caseInsensitive) override;
    void doClose() override;
    void doPost(Row& row, const Row* old, bool inserting) override;
    void doDelete(const Row& row) override;
    void runWrite(const std::function<void()>& action) override;
    const Field* windowOrder() const override;
    bool doOpenAtEnd(std::vector<Row>& rows, int count) override;
    bool doOpenFrom(const QVariant& orderValue, std::vector<Row>& rows, int count) override;
    void doFetchBefore(const Row& first, std::vector<Row>& rows, int count) override;
    void forgetAfter(const Row& last) override;
    int firstMatch(const std::vector<Field*>& fields, const QVariantList& values, LocateOptions options,
                   QVariant& orderValue) override;
    int firstKept(QVariant& orderValue) override;
    // Whether a row of the list's table begins with `text` (0: none; 2: the list's first match is
    // its first row at or after `from`; -1: the table cannot tell, spelt otherwise).
    int probeBeginning(const Field& field, const QString& text, bool caseInsensitive, QString& from);

private:
    void bindParams(fb::Statement& statement);
    fb::Statement& cachedStatement(const QString& sql);
    void masterChanged();
    void readRows(std::vector<Row>& rows, int count);
    // Reads up to `count` rows of a statement already executed; false when it has no more.
    // `partSlots`: the slots of a read in part's columns (see setWindowColumns); its rows are partial.
    bool readFrom(fb::Statement& statement, std::vector<Row>& rows, int count,
                  const std::vector<int>* partSlots = nullptr);
    Row rowOf(fb::Statement& statement, const std::vector<int>* partSlots);
    // A statement over the rows of the query in its window order (cached by its text); null when
    // the server refuses it.
    // `walk`: a read of the window itself, which may walk the order's index alone.
    // `columns`: the select list (every column when empty).
    fb::Statement* windowStatement(const QString& where, const QString& order, bool walk = false,
                                   const QString& columns = {});
    // The select list and slots of a window read in part (see setWindowColumns); false when the
    // rows must be read whole (no key, calculated fields, a filter, nothing left out).
    bool windowInPart(QString& columns, std::vector<int>& columnSlots);
    // The list's filter as a condition on the rows of a window statement (empty: none); false when
    // the server would not keep exactly the rows it keeps (a rule of this program's own, a
    // comparison the server makes otherwise).
    bool filterAsSql(QString& where, QVariantMap& params) const;
    // The order value of the list's first row meeting `where` (its parameters given), as
    // firstMatch answers.
    int firstInOrder(const QString& where, const QVariantMap& params, QVariant& orderValue);
    // Whether the list holds most of its table's rows in its order (asked once per open).
    bool navigatesAlone();
    void noteFirstRows(const std::vector<Row>& rows);
    void forgetWindow();
    void reopenCursor();
    // `ordered`: the first row in the list's order, where several may hold the keys.
    fb::Statement* keyedStatement(const std::vector<Field*>& keyFields, const QString& select,
                                  bool ordered = true);
    // A statement asking the server one question about the rows of the query (cached by its text).
    fb::Statement* askingStatement(const QString& where, const QString& select, bool ordered = true);
    // Refuses a save whose columns another workstation changed since this one read the row.
    void refuseChangedByOthers(const Row& row, const Row& old);
    // Whether the database holds the row as this save would leave it (the columns it writes).
    bool alreadySaved(const Row& row, const Row* old);
    QString whereKey(const Row& row, QVariantMap& params) const;

    Database& m_db;
    QString m_sql;
    std::optional<QStringList> m_paramNames;
    QVariantMap m_params;
    std::unique_ptr<fb::Statement> m_select;
    std::unordered_map<std::string, std::unique_ptr<fb::Statement>> m_dml;
    QPointer<DataSource> m_master;
    std::vector<QMetaObject::Connection> m_masterConnections;
    QString m_updateTable;
    QString m_detectedTable;
    bool m_readOnly = false;
    bool m_closedByMaster = false;
    qint64 m_rowsAffected = 0;
    // slot of each fetched column, and whether the column is written back (its name in the table)
    std::vector<int> m_columnSlots;
    std::vector<QString> m_columnOrigins;
    bool m_identityColumns = false;
    // rows read through the open cursor (a cursor lost with its transaction is opened again past them)
    qint64 m_cursorRows = 0;
    bool m_cursorLost = false;
    // The last save met a lost connection: what it sent, to tell whether it was stored.
    bool m_saveCut = false;
    bool m_cutInserting = false;
    Row m_cutRow;
    // the turn of the event loop of the last time the master's move was followed at once
    quint64 m_followedTurn = ~0ull;
    // statements that ask the server about one key (lookups and locates past the rows read), and
    // the answers of lookups while the rows stay as they are
    std::unordered_map<std::string, std::unique_ptr<fb::Statement>> m_keyed;
    QHash<QString, QVariant> m_lookupAnswers;
    quint64 m_lookupAnswersVersion = ~0ull;
    // The list read in a window of its order (a plain column of its ORDER BY): the statement
    // reading on past the rows held and the order value it starts at (m_select from the start),
    // and the one reading back before them with the row it gave last.
    QString m_windowColumn;
    // The first rows read from the start: how many had an order value, the first and the last.
    qint64 m_sampleRows = 0;
    QVariant m_sampleFirst, m_sampleLast;
    int m_navigateAlone = -1; // unknown, no, yes
    // A beginning (in capitals) no row of the table spells otherwise, and its table and column.
    QString m_spelledAlone, m_spelledAloneColumn;
    quint64 m_spelledAloneContent = 0;

    QStringList m_windowColumns;
    fb::Statement* m_forward = nullptr;
    QVariant m_forwardFrom;
    // Reading on past a window read in part: the whole rows from m_forwardFrom, past those held.
    bool m_forwardWhole = false;
    fb::Statement* m_backward = nullptr;
    bool m_backwardNulls = false; // reading the rows without an order value, which come first
    qint64 m_backwardRows = 0;
    std::vector<QVariant> m_backwardEdge;
};

// A statement without its closing ORDER BY clause, and that clause's list (empty when none).
std::pair<QString, QString> splitOrderBy(const QString& sql);

// Runs a parameterised statement through the database's error handling and commits it.
qint64 executeSql(Database& database, const QString& sql, const QVariantMap& params = {});

} // namespace ds
