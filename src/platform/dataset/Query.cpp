#include "platform/dataset/Query.h"

#include "platform/dataset/DataSource.h"
#include "platform/firebird/Statement.h"

#include <QRegularExpression>
#include <cmath>

namespace ds {

namespace {

FieldType fieldTypeOf(fb::ColumnType t) {
    switch (t) {
    case fb::ColumnType::Integer:
        return FieldType::Integer;
    case fb::ColumnType::BigInt:
        return FieldType::LargeInt;
    case fb::ColumnType::Float:
        return FieldType::Float;
    case fb::ColumnType::String:
    case fb::ColumnType::FixedString:
        return FieldType::String;
    case fb::ColumnType::Timestamp:
        return FieldType::DateTime;
    case fb::ColumnType::Date:
        return FieldType::Date;
    case fb::ColumnType::Time:
        return FieldType::Time;
    case fb::ColumnType::TextBlob:
        return FieldType::Memo;
    case fb::ColumnType::BinaryBlob:
        return FieldType::Blob;
    case fb::ColumnType::Boolean:
        return FieldType::Boolean;
    default:
        return FieldType::String;
    }
}

bool sameValue(const QVariant& a, const QVariant& b) {
    if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
    return a == b;
}

// Whether a column still holds what this workstation read: compared as the read gives it, a
// scaled number within its rounding.
bool sameAsRead(const QVariant& now, const QVariant& read, const fb::ColumnInfo& column) {
    if (now.isNull() || read.isNull()) return now.isNull() == read.isNull();
    switch (column.type) {
    case fb::ColumnType::Float: {
        const double tolerance = column.scale < 0 ? 0.5 * std::pow(10.0, column.scale) : 0.0;
        return std::fabs(now.toDouble() - read.toDouble()) <= tolerance + 1e-9 * std::fabs(now.toDouble());
    }
    case fb::ColumnType::Timestamp:
    case fb::ColumnType::Date:
        return now.toDateTime() == read.toDateTime();
    default:
        return now == read;
    }
}

} // namespace

Query::Query(Database& database, const QString& name) : Dataset(name), m_db(database) {
    m_db.registerDataset(this);
}

Query::~Query() {
    for (auto& c : m_masterConnections)
        QObject::disconnect(c);
    m_db.unregisterDataset(this);
}

void Query::setSQL(const QString& sql) {
    if (active()) close();
    m_closedByMaster = false;
    m_sql = sql;
    m_select.reset();
    m_detectedTable.clear();
}

void Query::setOrderBy(const QString& orderBy) {
    static const QRegularExpression safe(QStringLiteral(R"(^[A-Za-z0-9_$.,\s]*$)"));
    if (!safe.match(orderBy).hasMatch())
        throw DatasetError(QStringLiteral("Ordem inválida: %1").arg(orderBy));
    static const QRegularExpression order(QStringLiteral(R"(\bORDER\s+BY\b[^()']*$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString sql = m_sql;
    const auto m = order.match(sql);
    if (m.hasMatch()) sql = sql.left(m.capturedStart()).trimmed();
    if (!orderBy.trimmed().isEmpty()) sql += QStringLiteral("\nORDER BY ") + orderBy.trimmed();
    const bool wasActive = active();
    setSQL(sql);
    if (wasActive) open();
}

void Query::connectionReset() {
    // Statements prepared on the old attachment are gone with it.
    m_select.reset();
    m_dml.clear();
}

void Query::setParam(const QString& name, const QVariant& value) {
    m_params.insert(name.toUpper(), value);
}

QStringList Query::paramNames() {
    return fb::parseNamedParameters(m_sql).positions;
}

void Query::setMasterSource(DataSource* master) {
    for (auto& c : m_masterConnections)
        QObject::disconnect(c);
    m_masterConnections.clear();
    m_master = master;
    if (!master) return;
    auto follow = [this] { masterChanged(); };
    m_masterConnections.push_back(QObject::connect(master, &DataSource::scrolled, follow));
    m_masterConnections.push_back(QObject::connect(master, &DataSource::dataSetChanged, follow));
    m_masterConnections.push_back(QObject::connect(master, &DataSource::fieldChanged, [this](Field* f) {
        if (f && paramNames().contains(f->fieldName(), Qt::CaseInsensitive)) masterChanged();
    }));
}

void Query::masterChanged() {
    Dataset* master = m_master ? m_master->dataset() : nullptr;
    if (!active()) {
        // A detail closed by its master's close comes back with it.
        if (m_closedByMaster && master && master->active()) {
            m_closedByMaster = false;
            open();
        }
        return;
    }
    if (master && !master->active()) {
        close();
        m_closedByMaster = true;
        return;
    }
    // Only a change of the linking values reads the detail again.
    bool differs = false;
    for (const QString& name : paramNames()) {
        Field* f = master ? master->findField(name) : nullptr;
        if (f && !sameValue(f->value(), m_params.value(QStringLiteral("\x01") + name))) differs = true;
    }
    if (differs) requery();
}

void Query::bindParams(fb::Statement& statement) {
    Dataset* master = m_master ? m_master->dataset() : nullptr;
    for (const QString& name : statement.paramNames()) {
        QVariant v = m_params.value(name);
        if (master) {
            if (Field* f = master->findField(name)) {
                v = master->active() ? f->value() : QVariant();
                m_params.insert(QStringLiteral("\x01") + name, v); // the value this read used
            }
        }
        statement.setParam(name, v);
    }
}

fb::Statement& Query::cachedStatement(const QString& sql) {
    auto& slot = m_dml[sql.toStdString()];
    if (!slot) {
        auto statement = std::make_unique<fb::Statement>(m_db.connection());
        statement->prepare(sql);
        slot = std::move(statement);
    }
    return *slot;
}

void Query::doOpen(std::vector<Row>& rows) {
    if (m_sql.trimmed().isEmpty()) throw DatasetError(QStringLiteral("%1: consulta sem SQL").arg(name()));
    m_db.run([&] {
        if (!m_select) {
            // Kept only once prepared: a statement that failed must not stay behind half made.
            auto statement = std::make_unique<fb::Statement>(m_db.connection());
            statement->prepare(m_sql);
            m_select = std::move(statement);
        }
        fb::Statement& s = *m_select;
        bindParams(s);
        s.execute();
        if (!s.isSelect() && s.columnCount() == 0)
            throw DatasetError(QStringLiteral("%1: o comando não devolve registros").arg(name()));
        // Columns become fields (declared ones keep their properties).
        const int n = s.columnCount();
        m_columnSlots.assign(static_cast<size_t>(n), -1);
        m_columnOrigins.assign(static_cast<size_t>(n), QString());
        QHash<QString, int> relations;
        for (int i = 0; i < n; ++i)
            if (!s.column(i).relation.isEmpty()) relations[s.column(i).relation] += 1;
        m_detectedTable.clear();
        for (int i = 0; i < n && m_detectedTable.isEmpty(); ++i)
            m_detectedTable = s.column(i).relation;
        const QString table = updateTable();
        bool identity = true;
        for (int i = 0; i < n; ++i) {
            const fb::ColumnInfo& c = s.column(i);
            Field* existing = findField(c.name);
            // A column repeated under the same name (a join) keeps the first.
            if (existing && existing->kind() != FieldKind::Data) continue;
            bool seen = false;
            for (int j = 0; j < i; ++j)
                if (m_columnSlots[static_cast<size_t>(j)] >= 0 &&
                    s.column(j).name.compare(c.name, Qt::CaseInsensitive) == 0)
                    seen = true;
            if (seen) continue;
            Field& f = bindDataField(c.name, fieldTypeOf(c.type), c.charLength);
            m_columnSlots[static_cast<size_t>(i)] = dataFieldSlot(f.fieldName());
            if (!c.relation.isEmpty() && c.relation.compare(table, Qt::CaseInsensitive) == 0) {
                m_columnOrigins[static_cast<size_t>(i)] = c.field;
                f.origin = c.field;
            } else {
                f.origin.clear();
            }
            if (m_columnSlots[static_cast<size_t>(i)] != i) identity = false;
        }
        m_identityColumns = identity;
        const size_t slotsCount = static_cast<size_t>(slotCount());
        rows.clear();
        while (s.fetch()) {
            Row r;
            if (m_identityColumns) {
                r.values = s.takeRow();
            } else {
                r.values.resize(slotsCount);
                const std::vector<QVariant>& src = s.row();
                for (size_t i = 0; i < src.size(); ++i)
                    if (m_columnSlots[i] >= 0) r.values[static_cast<size_t>(m_columnSlots[i])] = src[i];
            }
            rows.push_back(std::move(r));
        }
    });
}

QStringList Query::keyFields() const {
    const QStringList declared = Dataset::keyFields();
    if (!declared.isEmpty()) return declared;
    const QString table = updateTable();
    if (table.isEmpty()) return {};
    return const_cast<Database&>(m_db).primaryKey(table);
}

QString Query::whereKey(const Row& row, QVariantMap& params) const {
    QStringList keys = keyFields();
    QStringList parts;
    auto add = [&](const Field& f) {
        const QVariant v = row.values[static_cast<size_t>(f.slot())];
        const QString column = f.origin.isEmpty() ? f.fieldName() : f.origin;
        if (v.isNull()) {
            parts << column + QStringLiteral(" IS NULL");
        } else {
            const QString p = QStringLiteral("K%1").arg(params.size());
            params.insert(p, v);
            parts << column + QStringLiteral(" = :") + p;
        }
    };
    if (!keys.isEmpty()) {
        for (const QString& k : keys)
            add(fieldByName(k));
        return parts.join(QStringLiteral(" AND "));
    }
    // A table without a key: every written column identifies the row, one row at most.
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (f.kind() == FieldKind::Data && !f.origin.isEmpty() && f.dataType() != FieldType::Memo &&
            f.dataType() != FieldType::Blob)
            add(f);
    }
    return parts.join(QStringLiteral(" AND ")) + QStringLiteral(" ROWS 1");
}

void Query::doPost(Row& row, const Row* old, bool inserting) {
    if (m_readOnly) throw DatasetError(QStringLiteral("%1: consulta somente para leitura").arg(name()));
    const QString table = updateTable();
    if (table.isEmpty())
        throw DatasetError(QStringLiteral("%1: tabela de gravação desconhecida").arg(name()));
    QVariantMap params;
    QString sql;
    if (inserting) {
        QStringList cols, values;
        for (int i = 0; i < fieldCount(); ++i) {
            const Field& f = field(i);
            if (f.kind() != FieldKind::Data || f.origin.isEmpty()) continue;
            const QVariant& v = row.values[static_cast<size_t>(f.slot())];
            if (v.isNull()) continue;
            const QString p = QStringLiteral("V%1").arg(params.size());
            cols << f.origin;
            values << ':' + p;
            params.insert(p, v);
        }
        // A row with every column empty still exists (the version row, say).
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(table, cols.join(", "), values.join(", "));
    } else {
        QStringList sets;
        for (int i = 0; i < fieldCount(); ++i) {
            const Field& f = field(i);
            if (f.kind() != FieldKind::Data || f.origin.isEmpty()) continue;
            const size_t slot = static_cast<size_t>(f.slot());
            if (sameValue(row.values[slot], old->values[slot])) continue;
            const QString p = QStringLiteral("V%1").arg(params.size());
            sets << f.origin + QStringLiteral(" = :") + p;
            params.insert(p, row.values[slot]);
        }
        if (sets.isEmpty()) return; // nothing changed
        refuseChangedByOthers(row, *old);
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(table, sets.join(", "), whereKey(*old, params));
    }
    fb::Statement& s = cachedStatement(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    if (!inserting && s.rowsAffected() == 0)
        throw DatasetError(
            QStringLiteral("Este registro não existe mais: foi apagado ou alterado por outro usuário."));
    m_db.connection().autoCommit();
}

void Query::refuseChangedByOthers(const Row& row, const Row& old) {
    // The columns this save writes must still hold what was read: another workstation's change to
    // one of them is not overwritten. Blobs are left out (not comparable on the server).
    QStringList columns;
    std::vector<const Field*> fields;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (f.kind() != FieldKind::Data || f.origin.isEmpty()) continue;
        if (f.dataType() == FieldType::Memo || f.dataType() == FieldType::Blob) continue;
        const size_t slot = static_cast<size_t>(f.slot());
        if (sameValue(row.values[slot], old.values[slot])) continue;
        columns << f.origin;
        fields.push_back(&f);
    }
    if (columns.isEmpty()) return;
    QVariantMap params;
    const QString where = whereKey(old, params);
    fb::Statement& s = cachedStatement(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(", "), updateTable(), where));
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    const bool found = s.fetch();
    bool same = found;
    for (size_t i = 0; found && i < fields.size(); ++i)
        same = same &&
               sameAsRead(s.value(static_cast<int>(i)), old.values[static_cast<size_t>(fields[i]->slot())],
                          s.column(static_cast<int>(i)));
    s.closeCursor();
    if (!found)
        throw DatasetError(
            QStringLiteral("Este registro não existe mais: foi apagado ou alterado por outro usuário."));
    if (!same)
        throw DatasetError(
            QStringLiteral("Este registro foi alterado por outro usuário depois que você o leu.\r\r"
                           "Cancele as modificações e clique em Atualizar para ver a alteração."));
}

void Query::doDelete(const Row& row) {
    if (m_readOnly) throw DatasetError(QStringLiteral("%1: consulta somente para leitura").arg(name()));
    const QString table = updateTable();
    if (table.isEmpty())
        throw DatasetError(QStringLiteral("%1: tabela de gravação desconhecida").arg(name()));
    QVariantMap params;
    const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2").arg(table, whereKey(row, params));
    fb::Statement& s = cachedStatement(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    m_db.connection().autoCommit();
}

void Query::runWrite(const std::function<void()>& action) {
    m_db.run(action);
}

void Query::execSQL() {
    m_db.run([&] {
        if (!m_select) {
            // Kept only once prepared: a statement that failed must not stay behind half made.
            auto statement = std::make_unique<fb::Statement>(m_db.connection());
            statement->prepare(m_sql);
            m_select = std::move(statement);
        }
        bindParams(*m_select);
        m_select->execute();
        m_rowsAffected = m_select->rowsAffected();
        m_select->closeCursor();
        m_db.connection().autoCommit();
    });
}

qint64 executeSql(Database& database, const QString& sql, const QVariantMap& params) {
    return database.run([&] {
        const qint64 n = fb::execute(database.connection(), sql, params);
        database.connection().autoCommit();
        return n;
    });
}

} // namespace ds
