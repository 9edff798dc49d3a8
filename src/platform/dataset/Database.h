#pragma once

#include "platform/dataset/Errors.h"
#include "platform/firebird/Connection.h"

#include <QHash>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace ds {

class Dataset;

// The one connection of the program as the datasets see it: its error event, the automatic
// commit of each post and delete, and the refresh of every open dataset.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    fb::ConnectionParams params;
    fb::Connection& connection() { return m_connection; }
    void open();
    void close();
    // Opens the connection again after it was lost, without touching what the datasets hold: a
    // row being edited stays to be confirmed again, and every other open dataset reads its rows
    // again (at once when something shows it). A refused open raises its error as it is.
    void reconnect();
    bool connected() const { return m_connection.isOpen(); }
    const QString& databaseName() const { return params.database; }

    std::function<void(Database&)> afterConnect;

    // A database error on its way to the caller. A handler that clears `raise` has dealt with it:
    // the failed action then ends with the silent abort, so nobody goes on as if it had worked.
    struct ErrorEvent {
        const fb::FirebirdError& error;
        bool raise = true;
        // Met after its action had already failed (it reached a window): to be said, not to
        // end the program for, unless the database itself is unusable.
        bool onlyReport = false;
    };
    std::function<void(Database&, ErrorEvent&)> onError;

    // Runs a database action, routing its Firebird errors through onError.
    template <class F> decltype(auto) run(F&& action) {
        try {
            return action();
        } catch (const fb::FirebirdError& e) {
            handleError(e);
            throw; // not reached: handleError always throws
        }
    }
    [[noreturn]] void handleError(const fb::FirebirdError& e);
    // An error that reached a window without passing through run(): the handler says it (or
    // offers to reconnect); returns whether there was a handler to do so.
    bool reportError(const fb::FirebirdError& e);
    // Whether an error means the connection is gone: by its codes, or because the connection's
    // watch aborted the call its server left unanswered.
    bool connectionLost(const fb::FirebirdError& e) const;

    // The program's own database, for errors that reach a window without passing through run().
    static Database* principal();
    void setPrincipal(bool on);

    // A shared transaction begun this long ago (its commits retaining count for nothing) is
    // committed for good on a timer outside a guard, even when nothing runs, so a workstation does
    // not hold back the server's cleaning of old row versions; 0 turns it off. Rows held by the
    // datasets stay as they are.
    void setIdleCommit(std::chrono::milliseconds age);
    // One round of that timer (what it does when it fires).
    void commitIfIdle();

    // Commits the work of the shared transaction (held back inside a TransactionGuard).
    void commit();
    // Commits a guard's work. A commit met by a lost connection asks about it at once, like any
    // other call, before anything reads again; a refusal goes on to the caller as it is.
    void commit(fb::TransactionGuard& guard);
    // Commits, then reads again every open dataset that is not being edited; those read after
    // `readSince` (a Dataset::readCount(), 0 for none) already hold what it would read.
    void commitAndRefresh(quint64 readSince = 0);

    void registerDataset(Dataset* d);
    void unregisterDataset(Dataset* d);
    const std::vector<Dataset*>& datasets() const { return m_datasets; }

    // Key columns of a table (primary key, else the first unique key); cached per connection.
    QStringList primaryKey(const QString& table);
    // The columns of a table in their order; cached per connection.
    QStringList columns(const QString& table);
    // Whether an active index of the table is on UPPER(column): what lets a search that ignores
    // case ask one question instead of one per spelling. Cached per connection.
    bool upperIndexed(const QString& table, const QString& column);

private:
    void connectionOpened();
    fb::Connection m_connection;
    std::unique_ptr<QTimer> m_idleTimer;
    std::vector<Dataset*> m_datasets;
    QHash<QString, QStringList> m_keys;
    QHash<QString, QStringList> m_columns;
    QHash<QString, QStringList> m_upperIndexed;
};

} // namespace ds
