#pragma once

#include "platform/firebird/FirebirdError.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

namespace Firebird {
class IAttachment;
class IStatement;
class ITransaction;
} // namespace Firebird

namespace fb {

struct ConnectionParams {
    // A file path (embedded engine, in-process) or "host:path" / "host/port:path" (a server).
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    QString role;
    // Seconds a write waits for a locked row before failing; 0 waits as long as it takes.
    int lockTimeout = 0;
    // Seconds a server may leave a connect or a call without an answer before the connection is
    // given up as lost; 0 waits as long as it takes. An embedded database has no server to lose.
    int responseTimeout = 0;
};

// Whether the database named is reached through a server ("host:path"), not opened in-process.
bool isRemote(const QString& database);
// The host and port of a server's database ("host:path", "host/port:path", "[v6]/port:path",
// "inet://host:port/path"); false for an embedded one.
bool serverAddress(const QString& database, QString& host, QString& port);
// Whether a TCP connection to the server's port is made within the time given; `why` says what
// failed. True for a database without a server, and for a host whose name is not resolved (the
// client says that itself).
bool reachServer(const QString& database, int timeoutMs, QString& why);

struct TransactionOptions {
    bool readCommitted = true; // read committed with record versions; otherwise snapshot
    bool wait = true;
    int lockTimeout = 0; // seconds, with wait; 0 = no limit
    bool readOnly = false;
};

class Connection;

// Statements prepared on one attachment that no Statement uses any more, kept by their text for
// the next prepare of it: a prepare is a round trip and a compilation on the server, and windows
// and lookups prepare the same texts over and over. The oldest are freed beyond a limit.
class StatementCache {
public:
    ~StatementCache();
    Firebird::IStatement* take(const QByteArray& sql);
    void give(const QByteArray& sql, Firebird::IStatement* statement);
    // Frees every kept statement (a statement kept holds the objects it names in use).
    void clear();
    size_t size() const { return m_count; }
    static constexpr size_t limit = 100;

private:
    struct Kept {
        Firebird::IStatement* statement;
        quint64 age;
    };
    QHash<QByteArray, std::vector<Kept>> m_kept;
    size_t m_count = 0;
    quint64 m_clock = 0;
};

// A transaction on one connection. Started on first use; rolled back when destroyed active.
class Transaction {
public:
    explicit Transaction(Connection& connection, TransactionOptions options = {});
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void start();
    bool isActive() const { return m_handle != nullptr; }
    // Whether a statement that may write ran since the last commit or rollback: committing a
    // transaction that wrote nothing would still cost the server a flush to disk.
    bool wrote() const { return m_wrote; }
    void markWrite() { m_wrote = true; }
    // Since when the transaction has been running without a commit or rollback.
    std::chrono::steady_clock::time_point since() const { return m_since; }
    // Since when the server has counted it as one: a commit retaining starts no new one for the
    // server's cleaning, which waits on it as long as it is only retained.
    std::chrono::steady_clock::time_point begun() const { return m_begun; }
    void commit();
    void commitRetaining();
    void rollback();
    void rollbackRetaining();

    // The open handle, starting the transaction when it is not active.
    Firebird::ITransaction* handle();
    Connection& connection() const { return m_connection; }
    const TransactionOptions& options() const { return m_options; }

private:
    void release();
    Connection& m_connection;
    TransactionOptions m_options;
    Firebird::ITransaction* m_handle = nullptr;
    bool m_wrote = false;
    std::chrono::steady_clock::time_point m_since;
    std::chrono::steady_clock::time_point m_begun;
    void ended(); // committed or rolled back: nothing written since, counted from now
};

// One attachment to a database with its default read-committed transaction.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Creates a SQL dialect 1 database with the given page size and default character set.
    static void createDatabase(const ConnectionParams& params, int pageSize = 8192,
                               const QString& defaultCharset = QStringLiteral("WIN1252"));

    void open(const ConnectionParams& params);
    void close();
    bool isOpen() const { return m_attachment != nullptr; }
    const ConnectionParams& params() const { return m_params; }
    // SQL dialect of every statement this program runs.
    static constexpr unsigned dialect = 1;

    // The connection's own read-committed transaction, shared by the datasets.
    Transaction& transaction() { return *m_transaction; }

    // Commits the default transaction's work at once (commit retaining, so cursors stay open),
    // unless a TransactionGuard holds it or nothing was written since the last commit (and the
    // transaction is younger than readOnlyAge).
    void autoCommit();
    // A transaction that writes holds back the server's cleaning of old row versions while it
    // runs, even when it only reads: one that has only read is still committed by autoCommit
    // once it is this old.
    std::chrono::milliseconds readOnlyAge{60000};
    bool inGuard() const { return m_guardDepth > 0; }

    // Runs one statement without parameters or results in the given (or the default) transaction.
    void executeImmediate(const QString& sql, Transaction* transaction = nullptr);

    Firebird::IAttachment* handle() const;

    // What statements of this attachment leave prepared for the next prepare of their text; none
    // while closed. Statements that change the database's structure empty it first, so that no
    // statement kept holds an object they change.
    const std::shared_ptr<StatementCache>& statementCache() const { return m_statements; }
    void forgetPreparedStatements();

    // Called after open() succeeds and before close() detaches (in that order of registration).
    std::function<void()> afterConnect;
    std::function<void()> beforeDisconnect;

    // Whether the watch gave the attachment up because its server left a call unanswered: the
    // error that call ends with means the connection is gone, whatever its codes say.
    bool cutForSilence() const { return m_cut.load(); }

    // Marks a call to the database in progress on this connection for the watch (the outermost
    // one counts); the call's thread is the only one to make them.
    class Call {
    public:
        explicit Call(Connection& connection);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

    private:
        Connection& m_connection;
    };
    // Told when the outermost call starts and ends on the thread that makes it (a window shows
    // the wait cursor).
    static std::function<void()> callStarted;

    // Makes one call to the database. On a server, with waitShown set, the call is made on a
    // thread of the connection's while the calling thread waits: a call still unanswered after
    // a second is shown (waitShown(true), on the calling thread, which nothing else runs on in
    // the meantime) until it ends (waitShown(false)).
    void call(const std::function<void()>& work);
    static std::function<void(bool)> waitShown;

    // Counts the attachments made: a different count after an action says it met a reconnection.
    unsigned attachments() const { return m_attachments; }

private:
    class Watch;
    friend class Watch;
    friend class TransactionGuard;
    // Commit retaining; when refused, rolls the work back before passing the error on.
    void commitOrUndo();
    ConnectionParams m_params;
    Firebird::IAttachment* m_attachment = nullptr;
    std::unique_ptr<Transaction> m_transaction;
    std::shared_ptr<StatementCache> m_statements;
    int m_guardDepth = 0;
    // Counts the attachments made, so a guard knows its transaction outlived no reconnection.
    unsigned m_attachments = 0;
    int m_callDepth = 0;
    std::atomic<qint64> m_callSince{0}; // steady clock, ms; 0 when no call is in progress
    std::atomic<bool> m_cut{false};
    std::unique_ptr<Watch> m_watch;
    class Caller;
    std::unique_ptr<Caller> m_caller;
};

// Holds several writes in the connection's default transaction as one unit: automatic commits
// are held back while it lives; commit() makes them durable, leaving its scope without it rolls
// every one of them back. A refused commit rolls them back at once and raises the error.
class TransactionGuard {
public:
    explicit TransactionGuard(Connection& connection);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;
    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
    bool m_outermost = false;
    unsigned m_attachment = 0;
};

} // namespace fb
