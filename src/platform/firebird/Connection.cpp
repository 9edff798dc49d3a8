/*
 * Opens Firebird attachments, embedded or through a server, and routes each database call through
 * a Connection that tracks it. For a server with a response timeout, a TCP probe of the port comes
 * before the login. A Watch thread then checks every 200 ms for a call left unanswered past the
 * limit, and aborts it when a fresh attachment also fails. A Caller thread runs the calls so the
 * calling thread can show a wait after a second. Transaction starts lazily and, on each commit or
 * rollback, clears its write flag and restarts its age; Connection::autoCommit and
 * TransactionGuard share m_guardDepth and m_attachments to decide when the default transaction is
 * committed or rolled back. StatementCache keeps prepared statements by text up to a limit, and
 * the detalhe counters are read back by the free functions at the end.
 */
#include "platform/firebird/Connection.h"

#include "platform/firebird/TempoBanco.h"

#include "platform/firebird/EmbeddedRoot.h"
#include "platform/firebird/Master.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace fb {

// The function-local static runs the lambda once, under the language's thread-safe static
// initialisation, so the embedded root and TZ are set before the first master interface is
// fetched; every later call returns the same pointer.
Firebird::IMaster* master() {
    static Firebird::IMaster* instance = [] {
        prepareEmbeddedRoot();
#ifndef Q_OS_WIN
        // Without TZ the C library reads the zone file again for every local time it converts,
        // which made each fetched timestamp cost a file lookup.
        if (!qEnvironmentVariableIsSet("TZ")) qputenv("TZ", ":/etc/localtime");
#endif
        return Firebird::fb_get_master_interface();
    }();
    return instance;
}

namespace {

// Builds a DPB and frees it afterwards.
class Dpb {
public:
    // The builder starts empty and reports errors through the caller's Status, which must outlive
    // this object because m_st is a reference.
    explicit Dpb(Status& st) : m_st(st) {
        m_builder =
            master()->getUtilInterface()->getXpbBuilder(&m_st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    }
    ~Dpb() { m_builder->dispose(); }
    // An empty value adds no tag at all, so a blank password or role is left out of the DPB rather
    // than sent as an empty string.
    void str(unsigned char tag, const QString& value) {
        if (!value.isEmpty()) m_builder->insertString(&m_st, tag, value.toUtf8().constData());
    }
    void num(unsigned char tag, int value) { m_builder->insertInt(&m_st, tag, value); }
    unsigned length() { return m_builder->getBufferLength(&m_st); }
    const unsigned char* buffer() { return m_builder->getBuffer(&m_st); }

private:
    Status& m_st;
    Firebird::IXpbBuilder* m_builder;
};

// The login part shared by every DPB here: user, password and role (each only when non-empty),
// UTF8 as the connection character set, and dialect 1 from Connection::dialect.
void fillLogin(Dpb& dpb, const ConnectionParams& p) {
    dpb.str(isc_dpb_user_name, p.user);
    dpb.str(isc_dpb_password, p.password);
    dpb.str(isc_dpb_sql_role_name, p.role);
    dpb.str(isc_dpb_lc_ctype, QStringLiteral("UTF8"));
    dpb.num(isc_dpb_sql_dialect, static_cast<int>(Connection::dialect));
}

// Steady clock, so differences between two readings are not disturbed by changes to the wall
// clock.
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

// Only a colon past index 1 marks a server: "C:\\dados\\banco.fdb" has it at 1 and is local,
// "srv:/db.fdb" has it at 3 and is remote, and a name with no colon gives -1.
bool isRemote(const QString& database) {
    // "C:\\dados\\banco.fdb" names a drive, not a host.
    return database.indexOf(':') > 1;
}

bool serverAddress(const QString& database, QString& host, QString& port) {
    if (!isRemote(database)) return false;
    // The default port, kept whenever the name gives none.
    port = QStringLiteral("3050");
    QString rest = database;
    if (rest.startsWith(QLatin1String("inet://"), Qt::CaseInsensitive) ||
        rest.startsWith(QLatin1String("inet4://"), Qt::CaseInsensitive) ||
        rest.startsWith(QLatin1String("inet6://"), Qt::CaseInsensitive)) {
        rest = rest.mid(rest.indexOf(QLatin1String("://")) + 3);
        const int slash = rest.indexOf('/');
        if (slash <= 0) return false;
        QString hostPort = rest.left(slash);
        const int colon = hostPort.lastIndexOf(':');
        if (colon > 0 && !hostPort.endsWith(']')) {
            port = hostPort.mid(colon + 1);
            hostPort.truncate(colon);
        }
        host = hostPort;
    } else if (database.contains(QLatin1String("://"))) {
        return false; // a local protocol: no network to reach
    } else {
        int end;
        // For "[::1]/3051:/db", end is 4 and host "::1"; end moves to 5, the '/' there leads to
        // the colon at 10, and the port is mid(6, 4) = "3051".
        if (rest.startsWith('[')) {
            end = rest.indexOf(']');
            if (end < 0) return false;
            host = rest.mid(1, end - 1);
            ++end;
        } else {
            end = rest.indexOf(':');
            const int slash = rest.indexOf('/');
            // A slash before the first colon means a port follows the host: for "srv/3051:/db.fdb"
            // end drops from 8 to 3, giving host "srv".
            if (slash > 0 && slash < end) end = slash;
            host = rest.left(end);
        }
        // With no slash after the host, the default 3050 stays.
        if (end < rest.size() && rest.at(end) == '/') {
            const int colon = rest.indexOf(':', end);
            if (colon < 0) return false;
            port = rest.mid(end + 1, colon - end - 1);
        }
    }
    if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
    // Fails on an empty part, e.g. "srv/:/db" finds the colon right after the slash and yields an
    // empty port.
    return !host.isEmpty() && !port.isEmpty();
}

// Returns true whenever it cannot judge (no server address, or a name that does not resolve), so
// only a failed or timed-out connect to every resolved address stops the caller. The deadline
// starts before getaddrinfo, so resolution time is counted against the connect attempts.
bool reachServer(const QString& database, int timeoutMs, QString& why) {
    QString host, port;
    if (!serverAddress(database, host, port)) return true; // nothing of ours to try
    const QDeadlineTimer deadline(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.toUtf8().constData(), port.toUtf8().constData(), &hints, &found) != 0 || !found) {
        // A name that is not resolved is the client's to report, in its own words.
        return true;
    }
    bool reached = false;
    // Preset, so a deadline that expires, or a poll that returns 0, leaves the timed-out wording
    // as the reason.
    why = QStringLiteral("connect to %1 port %2 timed out").arg(host, port);
    for (addrinfo* a = found; a && !reached && !deadline.hasExpired(); a = a->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the wait is bounded by
        // poll rather than by the kernel's retries; CLOEXEC keeps the probe socket out of child
        // processes.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0) continue;
        int rc = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (rc == 0) {
            reached = true;
        } else if (errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            for (;;) {
                // Clamped at 0: an expired deadline polls without waiting, where a negative
                // timeout would make poll wait with no limit.
                rc = ::poll(&p, 1, static_cast<int>(std::max<qint64>(deadline.remainingTime(), 0)));
                // A signal restarts the poll with the remaining time recomputed, so it neither
                // ends the wait early nor extends it past the deadline.
                if (rc < 0 && errno == EINTR) continue;
                break;
            }
            if (rc > 0) {
                // A writable socket only says the attempt finished; SO_ERROR tells whether it
                // connected or failed.
                int err = 0;
                socklen_t len = sizeof err;
                ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                if (err == 0)
                    reached = true;
                else
                    why = QStringLiteral("connect to %1 port %2: %3")
                              .arg(host, port, QString::fromLocal8Bit(std::strerror(err)));
            }
        } else {
            why = QStringLiteral("connect to %1 port %2: %3")
                      .arg(host, port, QString::fromLocal8Bit(std::strerror(errno)));
        }
        ::close(fd);
    }
    // The address list is freed once, after the loop, whichever way the loop ended.
    freeaddrinfo(found);
    return reached;
}

namespace {
// What the client says of a server it cannot reach, so the error handling takes it as it takes
// the client's own.
[[noreturn]] void throwUnreachable(const QString& database, const QString& why) {
    // Only reached after reachServer failed, which needs serverAddress to have succeeded, so host
    // is filled here.
    QString host, port;
    serverAddress(database, host, port);
    throw FirebirdError({isc::network_error, isc::net_connect_err},
                        {QStringLiteral("Unable to complete network request to host \"%1\".").arg(host),
                         QStringLiteral("Failed to establish a connection."), why},
                        QStringLiteral("08006"), -902, ETIMEDOUT);
}
} // namespace

// Empty by default: Call then only records timing.
std::function<void()> Connection::callStarted;

// Nested Calls on one connection only raise the depth; only the outermost stamps m_callSince and
// fires callStarted. For example, executeImmediate's Call goes 0→1, a lazy Transaction::start
// inside it 1→2→1, and the stamp keeps the outer start so the watch measures the whole action.
Connection::Call::Call(Connection& connection) : m_connection(connection) {
    // The engine retries an interrupted fstat by errno alone: an EINTR left by an earlier call (the
    // event loop's poll a signal interrupted) made it retry forever, as the detach at a signal's
    // quit did.
    errno = 0;
    if (m_connection.m_callDepth++ > 0) return;
    m_connection.m_callSince.store(nowMs());
    if (callStarted) callStarted();
}

Connection::Call::~Call() {
    // Only the end of the outermost Call resets the stamp to 0, which the watch reads as no call
    // in progress.
    if (--m_connection.m_callDepth == 0) m_connection.m_callSince.store(0);
}

// Watches the calls of a connection to a server. A call left unanswered for the limit is not yet
// proof of a lost server (a long report, a lock wait): a new attachment is tried, bounded by the
// client's connect timeout; when the server does not take it either, the call is aborted, so the
// window waiting on it hears of a lost connection instead of freezing.
class Connection::Watch {
public:
    // m_thread is declared last, so the mutex, condition variable, m_stop and the copied params
    // all exist before run() starts; the copy keeps the thread from reading Connection's params
    // while open() rewrites them.
    explicit Watch(Connection& connection)
        : m_connection(connection), m_params(connection.m_params), m_thread([this] { run(); }) {}
    // m_stop is set under the mutex before notifying, so run() cannot miss it between its check
    // and its wait; join still waits for a probe in progress to finish.
    ~Watch() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

private:
    void run() {
        // In ms: a responseTimeout of 10 gives 10000.
        const qint64 limit = qint64(m_params.responseTimeout) * 1000;
        qint64 lastProbe = 0;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            m_wake.wait_for(lock, std::chrono::milliseconds(200));
            if (m_stop) break;
            const qint64 since = m_connection.m_callSince.load();
            const qint64 now = nowMs();
            // Acts only when a call has run for at least the limit and the last probe is at least
            // that old: with a limit of 10000, a call started at 0 is probed near 10000, and if
            // the server answers, not again until 10000 ms after that probe ended.
            if (since == 0 || now - since < limit || now - lastProbe < limit) continue;
            // The mutex is released for the probe, which can take seconds, so the destructor can
            // still set m_stop meanwhile.
            lock.unlock();
            const bool answers = serverAnswers();
            lock.lock();
            lastProbe = nowMs();
            // Aborts only when the probe failed, no stop was asked, and the same call (same stamp)
            // is still running; a call that ended or a newer one is left alone.
            if (answers || m_stop || m_connection.m_callSince.load() != since) continue;
            // Set before the abort, so the code catching the aborted call's error already sees
            // cutForSilence() true.
            m_connection.m_cut.store(true);
            try {
                Status st;
                // An error from the cancel, such as an attachment already gone, is swallowed so
                // the watch keeps running.
                m_connection.m_attachment->cancelOperation(&st, fb_cancel_abort);
            } catch (const FirebirdError&) {
                // already gone
            }
        }
    }

    // Two steps: a TCP connect bounded to min(responseTimeout, 4) s, then a real login with
    // connect timeout min(responseTimeout, 5); with 30 that is 4 s and 5 s. A login that succeeds
    // is detached at once.
    bool serverAnswers() const {
        // The client's own connect is bounded by the kernel's retries, not by its timeout, when
        // the network drops packets: the port is tried first, bounded by us.
        QString why;
        if (!reachServer(m_params.database, std::min(m_params.responseTimeout, 4) * 1000, why)) return false;
        Status st;
        Dpb dpb(st);
        fillLogin(dpb, m_params);
        dpb.num(isc_dpb_connect_timeout, std::min(m_params.responseTimeout, 5));
        Firebird::IProvider* provider = master()->getDispatcher();
        Firebird::IAttachment* att = nullptr;
        bool answers = false;
        try {
            att = provider->attachDatabase(&st, m_params.database.toUtf8().constData(), dpb.length(),
                                           dpb.buffer());
            answers = true;
            // If detach throws, answers is already true and att is still set, so the catch
            // releases it and the server still counts as answering.
            att->detach(&st);
            att = nullptr;
        } catch (const FirebirdError&) {
            if (att) att->release();
        }
        // Reached on every path, since the catch does not rethrow.
        provider->release();
        return answers;
    }

    Connection& m_connection;
    const ConnectionParams m_params;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// The thread a connection to a server makes its calls on while the calling thread waits for
// them, so that it can say when one takes long. One call at a time; a call the thread itself
// makes (a statement starting its transaction) runs at once.
class Connection::Caller {
public:
    // m_thread is declared last, so the loop starts only after the mutex, condition variables and
    // flags are built.
    Caller() : m_thread([this] { loop(); }) {}
    ~Caller() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Caller(const Caller&) = delete;
    Caller& operator=(const Caller&) = delete;

    // call() runs work inline when this is true: run() from this thread would wait for an m_done
    // that only this thread can set.
    bool onThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

    void run(const std::function<void()>& work) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A pointer to the caller's function is enough, since run() does not return before the
        // loop sets m_done.
        m_work = &work;
        m_failure = nullptr;
        m_done = false;
        m_wake.notify_all();
        bool shown = false;
        // A call done within a second shows nothing; one taking 2.5 s gets waitShown(true) at
        // about 1 s and waitShown(false) after it ends. The lock is dropped around tell so the
        // worker can publish its result meanwhile.
        if (!m_ended.wait_for(lock, std::chrono::seconds(1), [this] { return m_done; })) {
            lock.unlock();
            shown = tell(true);
            lock.lock();
            m_ended.wait(lock, [this] { return m_done; });
        }
        // The failure is taken and cleared under the lock; tell(false) comes before the rethrow,
        // so the wait indicator is cleared even when the call failed.
        const std::exception_ptr failure = std::exchange(m_failure, nullptr);
        lock.unlock();
        if (shown) tell(false);
        if (failure) std::rethrow_exception(failure);
    }

private:
    // Returns whether waitShown was set, even when it threw, so run() sends false only after
    // trying to send true.
    static bool tell(bool waiting) {
        if (!waitShown) return false;
        try {
            waitShown(waiting);
        } catch (...) {
            // a window that cannot show the wait does not fail the call
        }
        return true;
    }
    void loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            // m_stop is checked before any pending work, so a stop request wins over work queued
            // at the same moment.
            m_wake.wait(lock, [this] { return m_stop || m_work; });
            if (m_stop) return;
            const std::function<void()>* work = std::exchange(m_work, nullptr);
            lock.unlock();
            std::exception_ptr failure;
            // errno is per thread, so the calling thread's reset in Call does not reach this one.
            errno = 0; // see Call
            try {
                (*work)();
            } catch (...) {
                failure = std::current_exception();
            }
            lock.lock();
            // Result and flag are published under the lock before m_ended is notified, so run()
            // sees both together.
            m_failure = failure;
            m_done = true;
            m_ended.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_ended;
    const std::function<void()>* m_work = nullptr;
    std::exception_ptr m_failure;
    bool m_done = false;
    bool m_stop = false;
    std::thread m_thread;
};

// Empty by default, and then call() always runs work inline.
std::function<void(bool)> Connection::waitShown;

void Connection::call(const std::function<void()>& work) {
    detalhe::chamadasAoBanco.fetch_add(1, std::memory_order_relaxed);
    // Inline for an embedded database (open() makes a Caller only for a server), when no wait can
    // be shown, or when already on the Caller thread; the counter above counts both kinds.
    if (!waitShown || !m_caller || m_caller->onThread()) {
        work();
        return;
    }
    m_caller->run(work);
}

// ---------------------------------------------------------------------------------------------

Transaction::Transaction(Connection& connection, TransactionOptions options)
    : m_connection(connection), m_options(options) {}

Transaction::~Transaction() {
    // rollback() already releases the handle when it fails, so the release here finds it null in
    // that case.
    if (!m_handle) return;
    try {
        rollback();
    } catch (const FirebirdError&) {
        release();
    }
}

void Transaction::start() {
    // The Call is made before the early return, so even a start on an active transaction fires
    // callStarted as an outermost call.
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    if (m_handle) return;
    Status st;
    auto* tpb = master()->getUtilInterface()->getXpbBuilder(&st, Firebird::IXpbBuilder::TPB, nullptr, 0);
    // Default options build write, read committed with record versions, and wait; a lockTimeout of
    // 5 with wait adds lock_timeout 5, while a timeout with nowait is dropped.
    tpb->insertTag(&st, m_options.readOnly ? isc_tpb_read : isc_tpb_write);
    if (m_options.readCommitted) {
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
    } else {
        tpb->insertTag(&st, isc_tpb_concurrency);
    }
    tpb->insertTag(&st, m_options.wait ? isc_tpb_wait : isc_tpb_nowait);
    if (m_options.wait && m_options.lockTimeout > 0)
        tpb->insertInt(&st, isc_tpb_lock_timeout, m_options.lockTimeout);
    try {
        // handle() throws on a closed connection, so that fails before any transaction is counted.
        Firebird::IAttachment* attachment = m_connection.handle();
        // Counted before the server call, so a start that fails is counted too.
        detalhe::transacoesNoBanco.fetch_add(1, std::memory_order_relaxed);
        m_connection.call([&] {
            m_handle = attachment->startTransaction(&st, tpb->getBufferLength(&st), tpb->getBuffer(&st));
        });
        // Only a start sets m_begun; ended() moves m_since alone, so after a commit retaining
        // begun() still gives the server's start time.
        m_since = m_begun = std::chrono::steady_clock::now();
    } catch (...) {
        tpb->dispose();
        throw;
    }
    tpb->dispose();
}

// Does not touch m_handle or m_begun, so retaining commits and rollbacks can share it.
void Transaction::ended() {
    m_wrote = false;
    m_since = std::chrono::steady_clock::now();
}

Firebird::ITransaction* Transaction::handle() {
    if (!m_handle) start();
    return m_handle;
}

// Drops only the client-side interface; used when the server cannot end the transaction.
void Transaction::release() {
    if (m_handle) m_handle->release();
    m_handle = nullptr;
    ended();
}

void Transaction::commit() {
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    if (!m_handle) return;
    detalhe::commitsNoBanco.fetch_add(1, std::memory_order_relaxed);
    Status st;
    // On failure m_handle and the write flag stay as they were, so the transaction is still active
    // for a rollback, as Connection::close does.
    m_connection.call([&] { m_handle->commit(&st); });
    m_handle = nullptr; // commit releases the interface
    ended();
}

void Transaction::commitRetaining() {
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    if (!m_handle) return;
    detalhe::commitsNoBanco.fetch_add(1, std::memory_order_relaxed);
    Status st;
    // Keeps the handle, so cursors opened in it stay usable; counted as a commit like commit().
    m_connection.call([&] { m_handle->commitRetaining(&st); });
    ended();
}

void Transaction::rollback() {
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    if (!m_handle) return;
    Status st;
    // Either way the object ends inactive: a failed rollback releases the handle before the error
    // is passed on.
    try {
        m_connection.call([&] { m_handle->rollback(&st); });
        m_handle = nullptr;
        ended();
    } catch (...) {
        release();
        throw;
    }
}

void Transaction::rollbackRetaining() {
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    if (!m_handle) return;
    Status st;
    // A failure leaves the handle and the write flag unchanged.
    m_connection.call([&] { m_handle->rollbackRetaining(&st); });
    ended();
}

// ---------------------------------------------------------------------------------------------

StatementCache::~StatementCache() {
    clear();
}

// Hands out the most recently given statement for the text; a list left empty is erased, so every
// kept list has a front(), which give() relies on.
Firebird::IStatement* StatementCache::take(const QByteArray& sql) {
    const auto it = m_kept.find(sql);
    if (it == m_kept.end()) return nullptr;
    Firebird::IStatement* statement = it->back().statement;
    it->pop_back();
    if (it->empty()) m_kept.erase(it);
    --m_count;
    return statement;
}

namespace {
// On the server's error, only the client-side reference is dropped.
void freeStatement(Firebird::IStatement* statement) {
    Status st;
    try {
        statement->free(&st);
    } catch (const FirebirdError&) {
        statement->release(); // the attachment is gone: drop our side only
    }
}
} // namespace

// Each text's list is in order of giving, so front() is its oldest; the 101st kept statement makes
// the scan free the smallest front age across all texts, never the one just given.
void StatementCache::give(const QByteArray& sql, Firebird::IStatement* statement) {
    m_kept[sql].push_back({statement, ++m_clock});
    if (++m_count <= limit) return;
    auto oldest = m_kept.end();
    for (auto it = m_kept.begin(); it != m_kept.end(); ++it)
        if (oldest == m_kept.end() || it->front().age < oldest->front().age) oldest = it;
    freeStatement(oldest->front().statement);
    oldest->erase(oldest->begin());
    if (oldest->empty()) m_kept.erase(oldest);
    --m_count;
}

void StatementCache::clear() {
    // Each statement is freed even after an earlier one failed, since freeStatement catches its
    // own error.
    for (auto& kept : m_kept)
        for (const Kept& k : kept)
            freeStatement(k.statement);
    m_kept.clear();
    m_count = 0;
}

// ---------------------------------------------------------------------------------------------

Connection::Connection() = default;

Connection::~Connection() {
    try {
        close();
    } catch (const FirebirdError&) {
    }
    // Also runs when close() threw before reaching its own reset of the watch.
    m_watch.reset();
}

// Static and stateless: the new database is detached at once; the character set tag is left out
// when empty, the page size always sent.
void Connection::createDatabase(const ConnectionParams& params, int pageSize, const QString& defaultCharset) {
    Status st;
    Dpb dpb(st);
    fillLogin(dpb, params);
    dpb.num(isc_dpb_page_size, pageSize);
    dpb.str(isc_dpb_set_db_charset, defaultCharset);
    Firebird::IProvider* provider = master()->getDispatcher();
    Firebird::IAttachment* att = nullptr;
    try {
        att = provider->createDatabase(&st, params.database.toUtf8().constData(), dpb.length(), dpb.buffer());
        att->detach(&st);
    } catch (...) {
        if (att) att->release();
        provider->release();
        throw;
    }
    provider->release();
}

void Connection::open(const ConnectionParams& params) {
    // m_params is set only after the old attachment is closed, and before the Watch below copies
    // it.
    if (isOpen()) close();
    m_params = params;
    m_cut.store(false);
    Status st;
    Dpb dpb(st);
    fillLogin(dpb, params);
    const bool remote = isRemote(params.database);
    if (remote && params.responseTimeout > 0) dpb.num(isc_dpb_connect_timeout, params.responseTimeout);
    // One Caller per Connection, kept across reopens.
    if (remote && !m_caller) m_caller = std::make_unique<Caller>();
    // Makes the login an outermost call, so callStarted fires for it.
    const Call call(*this);
    this->call([&] {
        // A login or a reconnection through a network that drops packets would wait for the
        // kernel's retries (two minutes) whatever the client's timeout says.
        QString why;
        if (remote && params.responseTimeout > 0 &&
            !reachServer(params.database, params.responseTimeout * 1000, why))
            throwUnreachable(params.database, why);
        Firebird::IProvider* provider = master()->getDispatcher();
        try {
            m_attachment = provider->attachDatabase(&st, params.database.toUtf8().constData(), dpb.length(),
                                                    dpb.buffer());
        } catch (...) {
            provider->release();
            throw;
        }
        provider->release();
    });
    // A failed login throws before this point: no transaction, cache, count or watch is made, and
    // isOpen() stays false.
    TransactionOptions options;
    options.lockTimeout = params.lockTimeout;
    m_transaction = std::make_unique<Transaction>(*this, options);
    m_statements = std::make_shared<StatementCache>();
    // Raised on every successful open; a TransactionGuard compares it with the value it saw when
    // made.
    ++m_attachments;
    // Started last, once the attachment it may abort exists.
    if (remote && params.responseTimeout > 0) m_watch = std::make_unique<Watch>(*this);
    if (afterConnect) afterConnect();
}

void Connection::close() {
    if (!m_attachment) return;
    if (beforeDisconnect) beforeDisconnect();
    // Inside a guard the work is rolled back, otherwise committed; a refused commit falls back to
    // a rollback.
    if (m_transaction && m_transaction->isActive()) {
        try {
            // Half an all-or-nothing action is never made durable by leaving.
            if (inGuard())
                m_transaction->rollback();
            else
                m_transaction->commit();
        } catch (const FirebirdError&) {
            try {
                m_transaction->rollback();
            } catch (const FirebirdError&) {
                // the attachment is gone; nothing left to undo on our side
            }
        }
    }
    m_transaction.reset();
    m_statements.reset(); // frees what it kept; statements still out free their own
    m_watch.reset();      // before the attachment it may abort goes
    Status st;
    try {
        m_attachment->detach(&st);
    } catch (const FirebirdError&) {
        // Either way m_attachment is cleared just below, so the connection reads as closed.
        m_attachment->release(); // the server is gone: drop our side only
    }
    m_attachment = nullptr;
}

Firebird::IAttachment* Connection::handle() const {
    // Throws an error saying the connection is not open.
    if (!m_attachment)
        throw FirebirdError::layer(QStringLiteral("A conexão com o banco de dados não está aberta."));
    return m_attachment;
}

void Connection::forgetPreparedStatements() {
    // Does nothing while closed, when there is no cache.
    if (m_statements) m_statements->clear();
}

// With the default readOnlyAge of 60000 ms, a transaction that has only read for 45 s is left
// alone and one at 61 s is committed retaining, which restarts since() but not begun().
void Connection::autoCommit() {
    if (m_guardDepth == 0 && m_transaction && m_transaction->isActive() &&
        (m_transaction->wrote() || std::chrono::steady_clock::now() - m_transaction->since() >= readOnlyAge))
        commitOrUndo();
}

void Connection::commitOrUndo() {
    try {
        m_transaction->commitRetaining();
    } catch (const FirebirdError&) {
        // A refused commit leaves the work pending: the next commit would make it durable.
        try {
            // The undo comes before the commit's own error is rethrown, so a caller that catches
            // it finds no pending work.
            m_transaction->rollbackRetaining();
        } catch (const FirebirdError&) {
            // the connection is gone, and its transaction with it
        }
        throw;
    }
}

void Connection::executeImmediate(const QString& sql, Transaction* transaction) {
    const detalhe::MedidaBanco medida;
    const Call call(*this);
    Transaction& tr = transaction ? *transaction : this->transaction();
    // Marked as a write and the cache emptied whatever the text is, since any such statement may
    // change the database's structure.
    tr.markWrite();
    forgetPreparedStatements();
    Status st;
    // Fetched before the lambda, so a lazy start runs as its own call rather than inside this one.
    Firebird::ITransaction* tra = tr.handle();
    this->call([&] {
        handle()->execute(&st, tra, 0, sql.toUtf8().constData(), dialect, nullptr, nullptr, nullptr, nullptr);
    });
}

// ---------------------------------------------------------------------------------------------

TransactionGuard::TransactionGuard(Connection& connection) : m_connection(connection) {
    m_outermost = connection.m_guardDepth == 0;
    // Runs before the depth is raised, since autoCommit does nothing once m_guardDepth is above 0;
    // nested guards skip it.
    if (m_outermost) connection.autoCommit(); // what came before is not ours to undo
    m_attachment = connection.m_attachments;
    ++connection.m_guardDepth;
}

TransactionGuard::~TransactionGuard() {
    --m_connection.m_guardDepth;
    // Only the outermost guard that was not committed rolls back, and only when the connection is
    // open and work was written; inner guards leave that to it.
    if (m_done || !m_outermost || !m_connection.isOpen() || !m_connection.transaction().wrote()) return;
    try {
        m_connection.transaction().rollbackRetaining();
    } catch (const FirebirdError&) {
    }
}

void TransactionGuard::commit() {
    if (m_done) return;
    // A guard made at attachment count 3 whose connection reopened to 4 refuses to commit.
    if (m_connection.m_attachments != m_attachment || !m_connection.isOpen())
        // What was written before a reconnection died with the old attachment; the rest alone
        // would be half of the action.
        throw FirebirdError::layer(QStringLiteral(
            "A conexão com o banco de dados foi perdida durante a operação: nada foi gravado."));
    // An inner guard's commit only marks it done; the outermost commits if anything was written.
    // When commitOrUndo throws, m_done stays false and the destructor sees no write left to undo,
    // unless the undo also failed.
    if (m_outermost && m_connection.transaction().wrote()) m_connection.commitOrUndo();
    m_done = true;
}

namespace detalhe {
// Process-wide totals shared by every connection; the reads in this file are relaxed loads of
// single counters.
std::atomic<qint64> tempoNoBanco{0};
std::atomic<qint64> commitsNoBanco{0};
std::atomic<qint64> preparosNoBanco{0};
std::atomic<qint64> execucoesNoBanco{0};
std::atomic<qint64> chamadasAoBanco{0};
std::atomic<qint64> buscasNoBanco{0};
std::atomic<qint64> transacoesNoBanco{0};
// Each thread has its own count.
thread_local int medidasAbertas = 0;
} // namespace detalhe

qint64 tempoNoBanco() {
    return detalhe::tempoNoBanco.load(std::memory_order_relaxed);
}

qint64 commitsNoBanco() {
    return detalhe::commitsNoBanco.load(std::memory_order_relaxed);
}

qint64 preparosNoBanco() {
    return detalhe::preparosNoBanco.load(std::memory_order_relaxed);
}

qint64 execucoesNoBanco() {
    return detalhe::execucoesNoBanco.load(std::memory_order_relaxed);
}

qint64 chamadasAoBanco() {
    return detalhe::chamadasAoBanco.load(std::memory_order_relaxed);
}

qint64 buscasNoBanco() {
    return detalhe::buscasNoBanco.load(std::memory_order_relaxed);
}

qint64 transacoesNoBanco() {
    return detalhe::transacoesNoBanco.load(std::memory_order_relaxed);
}

} // namespace fb
