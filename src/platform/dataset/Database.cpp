#include "platform/dataset/Database.h"

#include "platform/dataset/Dataset.h"
#include "platform/firebird/Statement.h"

#include <algorithm>

namespace ds {

Database::Database() = default;

Database::~Database() = default;

void Database::open() {
    if (connected()) return;
    run([&] { m_connection.open(params); });
    m_keys.clear();
    m_columns.clear();
    for (Dataset* d : m_datasets)
        d->connectionReset();
    if (afterConnect) afterConnect(*this);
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

void Database::handleError(const fb::FirebirdError& e) {
    ErrorEvent event{e};
    if (onError) onError(*this, event);
    if (event.raise) throw e;
    Abort();
}

void Database::commit() {
    if (!connected()) return;
    run([&] { m_connection.autoCommit(); });
}

void Database::commitAndRefresh() {
    commit();
    // What nothing shows or follows is read again only if it is used: the data modules keep many
    // lists open, and most of them are not looked at before the next refresh.
    for (Dataset* d : std::vector<Dataset*>(m_datasets))
        if (d->active() && !d->isEditing()) d->observed() ? d->refresh() : d->refreshWhenUsed();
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

} // namespace ds
