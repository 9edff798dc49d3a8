#include "platform/dataset/Database.h"

#include "platform/dataset/Dataset.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>

namespace ds {

namespace {
Database* g_principal = nullptr;
}

Database::Database() = default;

Database::~Database() {
    if (g_principal == this) g_principal = nullptr;
}

Database* Database::principal() {
    return g_principal;
}

void Database::setPrincipal(bool on) {
    if (on)
        g_principal = this;
    else if (g_principal == this)
        g_principal = nullptr;
}

void Database::open() {
    if (connected()) return;
    run([&] { m_connection.open(params); });
    connectionOpened();
}

void Database::connectionOpened() {
    m_keys.clear();
    m_columns.clear();
    m_upperIndexed.clear();
    for (Dataset* d : m_datasets)
        d->connectionReset();
    if (afterConnect) afterConnect(*this);
}

void Database::reconnect() {
    try {
        m_connection.close();
    } catch (const fb::FirebirdError&) {
        // the old attachment is gone either way
    }
    m_connection.open(params);
    connectionOpened();
    for (Dataset* d : m_datasets)
        d->refreshWhenUsed();
    // What the windows show is read again as soon as the action that met the loss has ended.
    if (QCoreApplication::instance()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [this, attachment = m_connection.handle()] {
            if (!connected() || m_connection.handle() != attachment) return;
            for (Dataset* d : std::vector<Dataset*>(m_datasets))
                if (d->active() && !d->isEditing() && d->observed()) d->settle();
        });
    }
}

bool Database::connectionLost(const fb::FirebirdError& e) const {
    return e.connectionLost() || m_connection.cutForSilence();
}

void Database::setIdleCommit(std::chrono::milliseconds age) {
    m_connection.readOnlyAge = age.count() > 0 ? age : std::chrono::milliseconds(60000);
    if (age.count() <= 0) {
        m_idleTimer.reset();
        return;
    }
    if (!m_idleTimer) {
        m_idleTimer = std::make_unique<QTimer>();
        QObject::connect(m_idleTimer.get(), &QTimer::timeout, [this] { commitIfIdle(); });
    }
    // Looked at several times per period, so no transaction lives much past it.
    m_idleTimer->start(std::max<qint64>(age.count() / 4, 50));
}

void Database::commitIfIdle() {
    if (!connected() || m_connection.inGuard() || m_connection.cutForSilence()) return;
    fb::Transaction& tr = m_connection.transaction();
    // Measured from its real start: each save's commit retaining keeps the server's oldest
    // snapshot where the transaction began, however often the workstation saves.
    if (!tr.isActive() || std::chrono::steady_clock::now() - tr.begun() < m_connection.readOnlyAge) return;
    try {
        // Outside a guard, whatever was written is the next automatic commit's anyway.
        run([&] { tr.commit(); });
    } catch (const AbortException&) {
        // said by the error event already
    }
}

void Database::close() {
    for (Dataset* d : std::vector<Dataset*>(m_datasets)) {
        if (d->active()) d->close();
        d->connectionReset();
    }
    try {
        m_connection.close();
    } catch (const fb::FirebirdError&) {
        // a lost connection cannot be closed cleanly; it is gone either way
    }
}

bool Database::reportError(const fb::FirebirdError& e) {
    if (connectionLost(e)) {
        try {
            handleError(e);
        } catch (const AbortException&) {
        }
        return true;
    }
    if (!onError) return false;
    ErrorEvent event{e};
    event.onlyReport = true;
    onError(*this, event);
    return true;
}

void Database::handleError(const fb::FirebirdError& e) {
    if (m_connection.cutForSilence() && !e.connectionLost()) {
        // The call the watch aborted may end with any code: it is the lost connection.
        std::vector<std::int64_t> codes = e.codes();
        codes.push_back(fb::isc::lost_db_connection);
        const fb::FirebirdError lost(std::move(codes), e.lines(), e.sqlState(), e.sqlCode(), e.osError());
        ErrorEvent event{lost};
        if (onError) onError(*this, event);
        if (event.raise) throw lost;
        Abort();
    }
    ErrorEvent event{e};
    if (onError) onError(*this, event);
    if (event.raise) throw e;
    Abort();
}

void Database::commit() {
    if (!connected()) return;
    run([&] { m_connection.autoCommit(); });
}

void Database::commit(fb::TransactionGuard& guard) {
    try {
        guard.commit();
    } catch (const fb::FirebirdError& e) {
        if (connectionLost(e)) handleError(e);
        throw;
    }
}

void Database::commitAndRefresh(quint64 readSince) {
    commit();
    // What no control, handler or shown detail follows is read again only if it is used: the data
    // modules keep many lists open (a master with details no window shows among them), and most
    // of them are not looked at before the next refresh. Each window's activation refreshes, so
    // each list read for nothing costs every workstation at every window it opens.
    for (Dataset* d : std::vector<Dataset*>(m_datasets))
        if (d->active() && !d->isEditing() && (readSince == 0 || d->lastRead() <= readSince))
            d->shown() ? d->refresh() : d->refreshWhenUsed();
}

void Database::registerDataset(Dataset* d) {
    if (std::find(m_datasets.begin(), m_datasets.end(), d) == m_datasets.end()) m_datasets.push_back(d);
}

void Database::unregisterDataset(Dataset* d) {
    std::erase(m_datasets, d);
}

QStringList Database::primaryKey(const QString& table) {
    const QString name = table.toUpper();
    if (auto it = m_keys.constFind(name); it != m_keys.constEnd()) return *it;
    QStringList cols;
    run([&] {
        fb::Statement s(m_connection);
        s.prepare(QStringLiteral(
            "SELECT TRIM(RC.RDB$CONSTRAINT_TYPE), TRIM(S.RDB$FIELD_NAME), TRIM(RC.RDB$CONSTRAINT_NAME) "
            "FROM RDB$RELATION_CONSTRAINTS RC "
            "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME "
            "WHERE RC.RDB$RELATION_NAME = :T AND RC.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
            "ORDER BY RC.RDB$CONSTRAINT_TYPE, RC.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION"));
        s.setParam(QStringLiteral("T"), name);
        s.execute();
        QStringList unique;
        QString firstUnique;
        while (s.fetch()) {
            const QString kind = s.value(0).toString();
            if (kind == QLatin1String("PRIMARY KEY"))
                cols << s.value(1).toString();
            else if (firstUnique.isEmpty() || firstUnique == s.value(2).toString()) {
                firstUnique = s.value(2).toString();
                unique << s.value(1).toString();
            }
        }
        if (cols.isEmpty()) cols = unique;
    });
    m_keys.insert(name, cols);
    return cols;
}

QStringList Database::columns(const QString& table) {
    const QString name = table.toUpper();
    if (auto it = m_columns.constFind(name); it != m_columns.constEnd()) return *it;
    QStringList cols;
    run([&] {
        fb::Statement s(m_connection);
        s.prepare(QStringLiteral(
            "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = :T "
            "ORDER BY RDB$FIELD_POSITION"));
        s.setParam(QStringLiteral("T"), name);
        s.execute();
        while (s.fetch())
            cols << s.value(0).toString();
    });
    m_columns.insert(name, cols);
    return cols;
}

bool Database::upperIndexed(const QString& table, const QString& column) {
    const QString name = table.toUpper();
    auto it = m_upperIndexed.constFind(name);
    if (it == m_upperIndexed.constEnd()) {
        QStringList cols;
        run([&] {
            fb::Statement s(m_connection);
            s.prepare(QStringLiteral(
                "SELECT CAST(RDB$EXPRESSION_SOURCE AS VARCHAR(1000)) FROM RDB$INDICES WHERE "
                "RDB$RELATION_NAME = :T "
                "AND RDB$EXPRESSION_SOURCE IS NOT NULL AND COALESCE(RDB$INDEX_INACTIVE, 0) = 0"));
            s.setParam(QStringLiteral("T"), name);
            s.execute();
            // Stored as written, e.g. "(UPPER(TX_NOME))" or "COMPUTED BY (upper( \"TX_NOME\" ))".
            static const QRegularExpression upper(
                QStringLiteral(
                    R"re(^(?:COMPUTED\s+BY\s*)?\(*\s*UPPER\s*\(\s*"?([A-Z0-9_$]+)"?\s*\)\s*\)*$)re"),
                QRegularExpression::CaseInsensitiveOption);
            while (s.fetch()) {
                const auto m = upper.match(s.value(0).toString().trimmed());
                if (m.hasMatch()) cols << m.captured(1).toUpper();
            }
        });
        it = m_upperIndexed.insert(name, cols);
    }
    return it->contains(column.toUpper());
}

} // namespace ds
