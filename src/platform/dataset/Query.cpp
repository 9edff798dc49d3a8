#include "platform/dataset/Query.h"

#include "platform/dataset/DataSource.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>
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

// Details follow their master at once on the first moves of a turn of the event loop; moves after
// them in the same turn (code walking the master) leave them stale until they are used, or until
// the loop turns again and the controls showing them must see the rows.
quint64 g_turn = 0;
constexpr quint64 kFollowedPerTurn = 16; // moves followed at once; kept in the low 5 bits
bool g_turnScheduled = false;
QSet<Query*>& staleQueries() {
    static QSet<Query*> set;
    return set;
}

void scheduleTurn() {
    if (g_turnScheduled || !QCoreApplication::instance()) return;
    g_turnScheduled = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            g_turnScheduled = false;
            ++g_turn;
            const QSet<Query*> stale = staleQueries();
            for (Query* q : stale) {
                if (!staleQueries().contains(q)) continue;
                if (q->shown())
                    q->settle();
                else
                    staleQueries().remove(q); // read when it comes into view or is used
            }
        },
        Qt::QueuedConnection);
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
    staleQueries().remove(this);
    for (auto& c : m_masterConnections)
        QObject::disconnect(c);
    if (m_master) m_master->removeFollower(this);
    m_db.unregisterDataset(this);
}

void Query::setSQL(const QString& sql) {
    if (active()) close();
    m_closedByMaster = false;
    m_sql = sql;
    m_paramNames.reset();
    forgetWindow();
    m_select.reset();
    m_keyed.clear();
    m_detectedTable.clear();
    // A list ordered by one plain column (its table's name before it or not) can be read in a
    // window of that order.
    static const QRegularExpression plain(
        QStringLiteral(R"(^(?:[A-Za-z_][A-Za-z0-9_$]*\.)?([A-Za-z_][A-Za-z0-9_$]*)(\s+ASC)?$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = plain.match(splitOrderBy(sql).second);
    m_windowColumn = m.hasMatch() ? m.captured(1).toUpper() : QString();
}

void Query::setOrderBy(const QString& orderBy) {
    static const QRegularExpression safe(QStringLiteral(R"(^[A-Za-z0-9_$.,\s]*$)"));
    if (!safe.match(orderBy).hasMatch())
        throw DatasetError(QStringLiteral("Ordem inválida: %1").arg(orderBy));
    QString sql = splitOrderBy(m_sql).first;
    if (!orderBy.trimmed().isEmpty()) sql += QStringLiteral("\nORDER BY ") + orderBy.trimmed();
    const bool wasActive = active();
    setSQL(sql);
    if (wasActive) open();
}

void Query::connectionReset() {
    // Statements prepared on the old attachment are gone with it.
    forgetWindow();
    m_select.reset();
    m_dml.clear();
    m_keyed.clear();
}

void Query::setParam(const QString& name, const QVariant& value) {
    m_params.insert(name.toUpper(), value);
}

QStringList Query::paramNames() {
    // Asked on every change of a master's field: the SQL is parsed once.
    if (!m_paramNames) m_paramNames = fb::parseNamedParameters(m_sql).positions;
    return *m_paramNames;
}

void Query::setMasterSource(DataSource* master) {
    for (auto& c : m_masterConnections)
        QObject::disconnect(c);
    m_masterConnections.clear();
    if (m_master) m_master->removeFollower(this);
    m_master = master;
    if (!master) return;
    auto follow = [this] { masterChanged(); };
    m_masterConnections.push_back(QObject::connect(master, &DataSource::scrolled, follow));
    m_masterConnections.push_back(QObject::connect(master, &DataSource::dataSetChanged, follow));
    m_masterConnections.push_back(QObject::connect(master, &DataSource::fieldChanged, [this](Field* f) {
        if (f && paramNames().contains(f->fieldName(), Qt::CaseInsensitive)) masterChanged();
    }));
    master->addFollower(this, static_cast<int>(m_masterConnections.size()));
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
    if (stale()) return; // read again at its next use, with the master's values then
    // Only a change of the linking values reads the detail again.
    bool differs = false;
    for (const QString& name : paramNames()) {
        Field* f = master ? master->findField(name) : nullptr;
        if (f && !sameValue(f->value(), m_params.value(QStringLiteral("\x01") + name))) differs = true;
    }
    if (!differs) return;
    if (!shown()) {
        setStale(true); // read when it comes into view or is used
        return;
    }
    const bool sameTurn = (m_followedTurn >> 5) == g_turn;
    const quint64 followed = sameTurn ? (m_followedTurn & 31) : 0;
    if (followed >= kFollowedPerTurn) {
        setStale(true);
        staleQueries().insert(this);
    } else {
        m_followedTurn = (g_turn << 5) | (followed + 1);
        requery();
    }
    scheduleTurn();
}

void Query::settleStale() {
    setStale(false);
    staleQueries().remove(this);
    if (!active()) return;
    // The linking values may have come back to those of the rows held.
    Dataset* master = m_master ? m_master->dataset() : nullptr;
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
    const unsigned attachment = m_db.connection().attachments();
    const auto read = [&] {
        if (!m_select) {
            // Kept only once prepared: a statement that failed must not stay behind half made.
            auto statement = std::make_unique<fb::Statement>(m_db.connection());
            statement->prepare(m_sql);
            statement->setDeferBlobs(true);
            m_select = std::move(statement);
        }
        fb::Statement& s = *m_select;
        forgetWindow();
        bindParams(s);
        s.execute();
        m_cursorRows = 0;
        m_cursorLost = false;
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
        rows.clear();
        setMoreRows(true);
        readRows(rows, kFetchBatch);
        noteFirstRows(rows);
        // A list the server cannot read in a window (two columns of one name, from a join) is
        // read from its start, as one with no plain order.
        if (!m_windowColumn.isEmpty() && static_cast<int>(rows.size()) >= kFetchBatch &&
            !windowStatement(QStringLiteral("Q.%1 > :QD_K0").arg(m_windowColumn),
                             QStringLiteral("Q.") + m_windowColumn))
            m_windowColumn.clear();
    };
    try {
        m_db.run(read);
    } catch (const AbortException&) {
        // Met a lost connection that Yes took again: a read is read again on the new one, so
        // the window opening it goes on as after a fresh start instead of half opened.
        if (!m_db.connected() || m_db.connection().attachments() == attachment) throw;
        rows.clear();
        m_db.run(read);
    }
}

void Query::noteFirstRows(const std::vector<Row>& rows) {
    m_navigateAlone = -1;
    m_spelledAlone.clear();
    m_spelledAloneColumn.clear();
    m_sampleRows = 0;
    m_sampleFirst = m_sampleLast = QVariant();
    const Field* order = m_windowColumn.isEmpty() ? nullptr : findField(m_windowColumn);
    if (!order || order->kind() != FieldKind::Data || order->origin.isEmpty()) return;
    const size_t slot = static_cast<size_t>(order->slot());
    for (const Row& r : rows) {
        const QVariant& v = r.values[slot];
        if (v.isNull()) continue;
        if (m_sampleFirst.isNull()) m_sampleFirst = v;
        m_sampleLast = v;
        ++m_sampleRows;
    }
}

bool Query::navigatesAlone() {
    if (m_navigateAlone >= 0) return m_navigateAlone == 1;
    m_navigateAlone = 0;
    const Field* order = m_windowColumn.isEmpty() ? nullptr : findField(m_windowColumn);
    const QString table = updateTable();
    if (!order || order->origin.isEmpty() || table.isEmpty() || m_sampleRows < 50 || m_sampleFirst.isNull())
        return false;
    // Between the values of the first rows read, how many rows has the table? A list holding most
    // of them reads its window by walking the order's index alone: few rows skipped per row read,
    // where the index of its filter would mark a whole table's worth of rows before the first.
    const qint64 limit = m_sampleRows * 4;
    try {
        m_db.run([&] {
            fb::Statement& st = cachedStatement(
                QStringLiteral(
                    "SELECT COUNT(*) FROM (SELECT FIRST %1 1 AS X FROM %2 WHERE %3 BETWEEN :A AND :B)")
                    .arg(limit + 1)
                    .arg(table, order->origin));
            st.setParam(QStringLiteral("A"), m_sampleFirst);
            st.setParam(QStringLiteral("B"), m_sampleLast);
            st.execute();
            if (st.fetch() && st.value(0).toLongLong() <= limit) m_navigateAlone = 1;
            st.closeCursor();
        });
    } catch (const fb::FirebirdError&) {
        m_navigateAlone = 0;
    }
    return m_navigateAlone == 1;
}

void Query::doClose() {
    m_closedByMaster = false;
    setStale(false);
    staleQueries().remove(this);
    forgetWindow();
    if (m_select) m_select->closeCursor();
}

void Query::doFetch(std::vector<Row>& rows, int count) {
    m_db.run([&] { readRows(rows, count); });
}

void Query::readRows(std::vector<Row>& rows, int count) {
    if (!m_select || m_cursorLost) reopenCursor();
    rows.reserve(rows.size() + static_cast<size_t>(count));
    for (int n = 0; n < count; ++n) {
        fb::Statement& forward = m_forward ? *m_forward : *m_select;
        bool more = false;
        try {
            more = forward.fetch();
        } catch (const fb::FirebirdError&) {
            // The cursor went with its transaction: opened again past the rows already read.
            if (m_cursorLost) throw;
            m_cursorLost = true;
            reopenCursor();
            more = forward.fetch();
        }
        if (!more) {
            setMoreRows(false);
            return;
        }
        ++m_cursorRows;
        rows.push_back(rowOf(forward, nullptr));
    }
}

Dataset::Row Query::rowOf(fb::Statement& statement, const std::vector<int>* partSlots) {
    Row r;
    if (!partSlots && m_identityColumns) {
        r.values = statement.takeRow();
        return r;
    }
    const std::vector<int>& columnSlots = partSlots ? *partSlots : m_columnSlots;
    r.values.resize(static_cast<size_t>(slotCount()));
    const std::vector<QVariant>& src = statement.row();
    for (size_t i = 0; i < src.size(); ++i)
        if (columnSlots[i] >= 0) r.values[static_cast<size_t>(columnSlots[i])] = src[i];
    r.partial = partSlots != nullptr;
    return r;
}

void Query::reopenCursor() {
    if (m_forwardWhole) {
        m_forward = windowStatement(QStringLiteral("Q.%1 >= :QD_K0").arg(m_windowColumn),
                                    QStringLiteral("Q.") + m_windowColumn, true);
        if (!m_forward)
            throw DatasetError(QStringLiteral("%1: a lista não pode ser lida adiante").arg(name()));
        m_forwardWhole = false;
    }
    if (m_forward) {
        // A window read on from an order value.
        m_forward->setParam(QStringLiteral("QD_K0"), m_forwardFrom);
        m_forward->execute();
        for (qint64 i = 0; i < m_cursorRows; ++i)
            if (!m_forward->fetch()) break;
        m_cursorLost = false;
        return;
    }
    if (!m_select) {
        auto statement = std::make_unique<fb::Statement>(m_db.connection());
        statement->prepare(m_sql);
        statement->setDeferBlobs(true);
        m_select = std::move(statement);
    }
    fb::Statement& s = *m_select;
    // The values this read used, not those of a master that moved since.
    for (const QString& name : s.paramNames()) {
        const QString used = QStringLiteral("\x01") + name;
        s.setParam(name, m_params.contains(used) ? m_params.value(used) : m_params.value(name));
    }
    s.execute();
    for (qint64 i = 0; i < m_cursorRows; ++i)
        if (!s.fetch()) break;
    m_cursorLost = false;
}

bool Query::resolveDeferred(QVariant& value) const {
    if (value.userType() != qMetaTypeId<fb::BlobId>()) return false;
    const fb::BlobId id = value.value<fb::BlobId>();
    value = m_db.run([&] { return fb::readBlob(m_db.connection(), m_db.connection().transaction(), id); });
    return true;
}

namespace {

// Fields the server can be asked about by value, as the dataset compares them.
bool keyedFields(const std::vector<Field*>& fields, const QVariantList& values) {
    if (fields.empty() || fields.size() != static_cast<size_t>(values.size())) return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        const Field* f = fields[i];
        if (f->kind() != FieldKind::Data || values[static_cast<qsizetype>(i)].isNull()) return false;
        if (f->dataType() != FieldType::Integer && f->dataType() != FieldType::LargeInt &&
            f->dataType() != FieldType::String)
            return false;
        if (f->dataType() == FieldType::String &&
            values[static_cast<qsizetype>(i)].typeId() != QMetaType::QString)
            return false;
    }
    return true;
}

// The same field names, in any order and case.
bool mesmosNomes(const std::vector<Field*>& campos, const QStringList& nomes) {
    if (nomes.isEmpty() || campos.size() != static_cast<size_t>(nomes.size())) return false;
    for (const Field* f : campos)
        if (!nomes.contains(f->fieldName(), Qt::CaseInsensitive)) return false;
    return true;
}

} // namespace

fb::Statement* Query::keyedStatement(const std::vector<Field*>& keyFields, const QString& select,
                                     bool ordered) {
    QStringList where;
    for (size_t i = 0; i < keyFields.size(); ++i)
        where << QStringLiteral("Q.%1 = :QD_K%2").arg(keyFields[i]->fieldName()).arg(i);
    return askingStatement(where.join(QStringLiteral(" AND ")), select, ordered);
}

fb::Statement* Query::askingStatement(const QString& where, const QString& select, bool ordered) {
    const QString sql = QStringLiteral("SELECT %1 FROM (\n%2\n) Q WHERE %3 ROWS 1")
                            .arg(select, ordered ? m_sql : splitOrderBy(m_sql).first, where);
    auto& slot = m_keyed[sql.toStdString()];
    if (!slot) {
        auto statement = std::make_unique<fb::Statement>(m_db.connection());
        statement->prepare(sql);
        slot = std::move(statement);
    }
    fb::Statement& st = *slot;
    // The parameters of the rows held: the values their read used.
    for (const QString& name : st.paramNames()) {
        if (name.startsWith(QLatin1String("QD_K"))) continue;
        const QString used = QStringLiteral("\x01") + name;
        st.setParam(name, m_params.contains(used) ? m_params.value(used) : m_params.value(name));
    }
    return &st;
}

namespace {

// Whether the statement `prepare` sets up finds a row; one the server refuses answers "maybe".
template <typename F> bool anyRowOrUnknown(F prepare) {
    try {
        fb::Statement* st = prepare();
        st->execute();
        const bool any = st->fetch();
        st->closeCursor();
        return any;
    } catch (const fb::FirebirdError&) {
        return true; // not a question this statement can be asked: read on
    }
}

} // namespace

bool Query::unreadMayHold(const std::vector<Field*>& keyFields, const QVariantList& values) {
    if (!keyedFields(keyFields, values) || !m_db.connected()) return true;
    return anyRowOrUnknown([&] {
        fb::Statement* st = keyedStatement(keyFields, QStringLiteral("1"));
        for (size_t i = 0; i < keyFields.size(); ++i)
            st->setParam(QStringLiteral("QD_K%1").arg(i), values[static_cast<qsizetype>(i)]);
        return st;
    });
}

bool Query::unreadMayBegin(const Field& field, const QString& text, bool caseInsensitive) {
    if (field.kind() != FieldKind::Data || field.dataType() != FieldType::String || text.isEmpty() ||
        text.endsWith(QLatin1Char(' ')) || !m_db.connected())
        return true;
    QString column = QStringLiteral("Q.") + field.fieldName();
    QString key = text;
    if (caseInsensitive) {
        // Only where the server's capitals and this program's folding agree: plain ASCII.
        for (QChar c : text)
            if (c.unicode() >= 0x80) return true;
        column = QStringLiteral("UPPER(%1)").arg(column);
        key = text.toUpper();
    }
    return anyRowOrUnknown([&] {
        fb::Statement* st =
            askingStatement(column + QStringLiteral(" STARTING WITH :QD_K0"), QStringLiteral("1"));
        st->setParam(QStringLiteral("QD_K0"), key);
        return st;
    });
}

bool Query::lookupUnread(const std::vector<Field*>& keyFields, const QVariantList& values,
                         const Field& result, QVariant& value) {
    if (result.kind() != FieldKind::Data || !keyedFields(keyFields, values) || !m_db.connected())
        return false;
    if (m_lookupAnswersVersion != version()) {
        m_lookupAnswers.clear();
        m_lookupAnswersVersion = version();
    }
    QString key = result.fieldName();
    for (const Field* f : keyFields)
        key += QChar(0x1F) + f->fieldName();
    for (const QVariant& v : values)
        key += QChar(0x1E) + v.toString();
    if (const auto it = m_lookupAnswers.constFind(key); it != m_lookupAnswers.constEnd()) {
        value = *it;
        return true;
    }
    // A filtered list is asked for its row's filter columns too, and the filter is matched here as
    // on the rows read: by the list's own key, which names one row at most.
    QStringList filtro;
    if (filtered()) {
        if (onFilterRecord || !mesmosNomes(keyFields, this->keyFields())) return false;
        for (const QString& nome : filter().fieldNames()) {
            const Field* f = findField(nome);
            if (!f) continue; // no such column: null, as on the rows read
            if (f->kind() != FieldKind::Data) return false;
            if (!filtro.contains(f->fieldName())) filtro << f->fieldName();
        }
    }
    try {
        QString colunas = QStringLiteral("Q.") + result.fieldName();
        for (const QString& nome : filtro)
            colunas += QStringLiteral(", Q.") + nome;
        fb::Statement* st = keyedStatement(keyFields, colunas);
        for (size_t i = 0; i < keyFields.size(); ++i)
            st->setParam(QStringLiteral("QD_K%1").arg(i), values[static_cast<qsizetype>(i)]);
        st->execute();
        value = QVariant();
        if (st->fetch()) {
            const auto valorDe = [&](const QString& nome) {
                const Field* f = findField(nome);
                const qsizetype i = f ? filtro.indexOf(f->fieldName()) : -1;
                return i < 0 ? QVariant() : st->value(static_cast<int>(i) + 1);
            };
            if (!filtered() || filter().isEmpty() || filter().matches(valorDe)) value = st->value(0);
        }
        st->closeCursor();
    } catch (const fb::FirebirdError&) {
        return false;
    }
    m_lookupAnswers.insert(key, value);
    return true;
}

qint64 Query::serverCount() {
    return m_db.run([&] {
        fb::Statement s(m_db.connection());
        s.prepare(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n)").arg(m_sql));
        bindParams(s);
        s.execute();
        const qint64 n = s.fetch() ? s.value(0).toLongLong() : 0;
        s.closeCursor();
        return n;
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
    // A save met by a lost connection may have been committed with only its answer lost: tried
    // again after reconnecting, a row stored as that save sent it is that save's, and this one
    // (its stamps renewed) changes it from there.
    const bool datasetInserting = inserting;
    const Row cutRow = std::exchange(m_cutRow, Row());
    if (std::exchange(m_saveCut, false) && alreadySaved(cutRow, m_cutInserting ? nullptr : old)) {
        inserting = false;
        old = &cutRow;
    }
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
    try {
        fb::Statement& s = cachedStatement(sql);
        for (auto it = params.begin(); it != params.end(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        if (!inserting && s.rowsAffected() == 0)
            throw DatasetError(
                QStringLiteral("Este registro não existe mais: foi apagado ou alterado por outro usuário."));
        m_db.connection().autoCommit();
    } catch (const fb::FirebirdError& e) {
        // Whether the server took it is not known: the same save, tried again, looks first.
        if (m_db.connectionLost(e)) {
            m_saveCut = true;
            m_cutInserting = datasetInserting;
            m_cutRow = row;
        }
        throw;
    }
}

bool Query::alreadySaved(const Row& row, const Row* old) {
    QStringList columns;
    std::vector<const Field*> fields;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (f.kind() != FieldKind::Data || f.origin.isEmpty()) continue;
        if (f.dataType() == FieldType::Memo || f.dataType() == FieldType::Blob) continue;
        const size_t slot = static_cast<size_t>(f.slot());
        if (old && sameValue(row.values[slot], old->values[slot])) continue;
        columns << f.origin;
        fields.push_back(&f);
    }
    if (columns.isEmpty()) return false;
    QVariantMap params;
    const QString where = whereKey(old ? *old : row, params);
    fb::Statement& s = cachedStatement(
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(", "), updateTable(), where));
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    bool same = s.fetch();
    for (size_t i = 0; same && i < fields.size(); ++i)
        same = sameAsRead(s.value(static_cast<int>(i)), row.values[static_cast<size_t>(fields[i]->slot())],
                          s.column(static_cast<int>(i)));
    s.closeCursor();
    return same;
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

// ---------------------------------------------------------------------------------------------
// a list read in a window of its order

void Query::forgetWindow() {
    if (m_forward) m_forward->closeCursor();
    if (m_backward) m_backward->closeCursor();
    m_forward = nullptr;
    m_forwardWhole = false;
    m_forwardFrom = QVariant();
    m_backward = nullptr;
    m_backwardNulls = false;
    m_backwardRows = 0;
    m_backwardEdge.clear();
}

const Field* Query::windowOrder() const {
    if (m_windowColumn.isEmpty() || m_master || !active()) return nullptr;
    const Field* f = findField(m_windowColumn);
    if (!f || f->kind() != FieldKind::Data) return nullptr;
    switch (f->dataType()) {
    case FieldType::String:
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Date:
    case FieldType::DateTime:
        return f;
    default:
        return nullptr;
    }
}

fb::Statement* Query::windowStatement(const QString& where, const QString& order, bool walk,
                                      const QString& columns) {
    QString base = QStringLiteral("SELECT %1 FROM (\n%2\n) Q")
                       .arg(columns.isEmpty() ? QStringLiteral("*") : columns, splitOrderBy(m_sql).first);
    if (!where.isEmpty()) base += QStringLiteral(" WHERE ") + where;
    const QString sql = order.isEmpty() ? base : base + QStringLiteral(" ORDER BY ") + order;
    const bool alone = walk && !order.isEmpty() && navigatesAlone();
    auto& slot = m_keyed[(alone ? QStringLiteral("\x02") + sql : sql).toStdString()];
    if (!slot) {
        auto statement = std::make_unique<fb::Statement>(m_db.connection());
        try {
            statement->prepare(sql);
        } catch (const fb::FirebirdError&) {
            return nullptr; // a query the server cannot wrap (repeated column names): read from its start
        }
        static const QRegularExpression single(
            QStringLiteral(R"(^PLAN \(([^()]+) ORDER ([A-Za-z0-9_$]+) INDEX \([^()]*\)\)$)"));
        const auto m = alone ? single.match(statement->plan()) : QRegularExpressionMatch();
        if (m.hasMatch()) {
            // The same read without the filter's index: see navigatesAlone.
            auto walking = std::make_unique<fb::Statement>(m_db.connection());
            try {
                walking->prepare(QStringLiteral("%1 PLAN (%2 ORDER %3) ORDER BY %4")
                                     .arg(base, m.captured(1), m.captured(2), order));
                statement = std::move(walking);
            } catch (const fb::FirebirdError&) {
                // the server's own plan stays
            }
        }
        statement->setDeferBlobs(true);
        slot = std::move(statement);
    }
    fb::Statement& st = *slot;
    if (columns.isEmpty() && st.columnCount() != static_cast<int>(m_columnSlots.size())) return nullptr;
    for (const QString& name : st.paramNames()) {
        if (name.startsWith(QLatin1String("QD_K"))) continue;
        const QString used = QStringLiteral("\x01") + name;
        st.setParam(name, m_params.contains(used) ? m_params.value(used) : m_params.value(name));
    }
    return &st;
}

bool Query::readFrom(fb::Statement& statement, std::vector<Row>& rows, int count,
                     const std::vector<int>* partSlots) {
    for (int n = 0; n < count; ++n) {
        if (!statement.fetch()) return false;
        rows.push_back(rowOf(statement, partSlots));
    }
    return true;
}

bool Query::doOpenAtEnd(std::vector<Row>& rows, int count) {
    if (!windowOrder()) return false;
    return m_db.run([&] {
        fb::Statement* st = windowStatement({}, QStringLiteral("Q.%1 DESC").arg(m_windowColumn), true);
        if (!st) return false;
        forgetWindow();
        if (m_select) m_select->closeCursor();
        st->execute();
        const bool more = readFrom(*st, rows, count);
        // The same cursor reads on backwards, down to the rows without a value.
        m_backward = more ? st : nullptr;
        m_backwardNulls = true;
        m_backwardRows = static_cast<qint64>(rows.size());
        if (!rows.empty()) m_backwardEdge = rows.back().values;
        if (!more) st->closeCursor();
        setMoreBefore(more);
        return true;
    });
}

bool Query::doOpenFrom(const QVariant& orderValue, std::vector<Row>& rows, int count) {
    if (!windowOrder() || orderValue.isNull()) return false;
    return m_db.run([&] {
        const QString where = QStringLiteral("Q.%1 >= :QD_K0").arg(m_windowColumn);
        const QString order = QStringLiteral("Q.") + m_windowColumn;
        QString columns;
        std::vector<int> columnSlots;
        fb::Statement* part =
            windowInPart(columns, columnSlots) ? windowStatement(where, order, true, columns) : nullptr;
        if (part) {
            forgetWindow();
            if (m_select) m_select->closeCursor();
            part->setParam(QStringLiteral("QD_K0"), orderValue);
            part->execute();
            const bool more = readFrom(*part, rows, count, &columnSlots);
            part->closeCursor();
            // Read on in whole rows, past these, should the buyer scroll on.
            m_forwardWhole = more;
            m_forwardFrom = orderValue;
            m_cursorRows = static_cast<qint64>(rows.size());
            m_cursorLost = true;
            setMoreRows(more);
            return true;
        }
        fb::Statement* st = windowStatement(where, order, true);
        if (!st) return false;
        forgetWindow();
        if (m_select) m_select->closeCursor();
        st->setParam(QStringLiteral("QD_K0"), orderValue);
        st->execute();
        m_forward = st;
        m_forwardFrom = orderValue;
        m_cursorRows = 0;
        m_cursorLost = false;
        setMoreRows(true);
        readRows(rows, count);
        return true;
    });
}

bool Query::windowInPart(QString& columns, std::vector<int>& columnSlots) {
    if (m_windowColumns.isEmpty() || onCalcFields || filtered()) return false;
    std::vector<char> held(static_cast<size_t>(slotCount()), 0);
    const auto hold = [&](const QString& name) {
        const Field* f = findField(name);
        if (!f || f->kind() != FieldKind::Data || f->slot() < 0) return false;
        held[static_cast<size_t>(f->slot())] = 1;
        return true;
    };
    const QStringList keys = keyFields();
    if (keys.isEmpty()) return false;
    for (const QString& k : keys)
        if (!hold(k)) return false;
    hold(m_windowColumn);
    for (const QString& c : m_windowColumns)
        hold(c);
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (f.kind() == FieldKind::Calculated) return false;
        if (f.kind() == FieldKind::Lookup)
            for (const QString& k : f.lookup.keyFields)
                hold(k);
    }
    QStringList names;
    columnSlots.clear();
    bool leftOut = false;
    for (const Field* f : dataFields()) {
        if (f->slot() < 0) continue;
        if (!held[static_cast<size_t>(f->slot())]) {
            leftOut = true;
            continue;
        }
        names << QStringLiteral("Q.") + f->fieldName();
        columnSlots.push_back(f->slot());
    }
    if (!leftOut) return false;
    columns = names.join(QStringLiteral(", "));
    setPartialSlots(std::move(held));
    return true;
}

void Query::readWhole(Row& row) {
    std::vector<Field*> keys;
    QVariantList values;
    for (const QString& k : keyFields()) {
        Field* f = findField(k);
        if (!f || f->slot() < 0) return;
        keys.push_back(f);
        values << row.values[static_cast<size_t>(f->slot())];
    }
    m_db.run([&] {
        // One row by its key: the list's order would only make the server walk it.
        fb::Statement* st = keyedStatement(keys, QStringLiteral("*"), false);
        st->setDeferBlobs(true);
        for (size_t i = 0; i < keys.size(); ++i)
            st->setParam(QStringLiteral("QD_K%1").arg(i), values[static_cast<qsizetype>(i)]);
        st->execute();
        // A row gone since (deleted at another workstation) keeps what was read of it.
        if (st->fetch() && st->columnCount() == static_cast<int>(m_columnSlots.size())) {
            const std::vector<QVariant>& src = st->row();
            for (size_t i = 0; i < src.size(); ++i) {
                const int slot = m_columnSlots[i];
                if (slot >= 0 && !partialHolds(slot)) row.values[static_cast<size_t>(slot)] = src[i];
            }
        }
        st->closeCursor();
    });
}

void Query::readAgain(Row& row) {
    // From the table the rows are written to, by key: the list's statement may no longer bring
    // the row (one added here). Blobs keep what was read.
    const QString table = updateTable();
    std::vector<const Field*> fields;
    QStringList columns;
    for (int i = 0; i < fieldCount(); ++i) {
        const Field& f = field(i);
        if (f.kind() != FieldKind::Data || f.origin.isEmpty() || f.slot() < 0) continue;
        if (f.dataType() == FieldType::Memo || f.dataType() == FieldType::Blob) continue;
        fields.push_back(&f);
        columns << f.origin;
    }
    if (table.isEmpty() || columns.isEmpty()) {
        readWhole(row);
        return;
    }
    QVariantMap params;
    const QString where = whereKey(row, params);
    m_db.run([&] {
        fb::Statement& s = cachedStatement(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(columns.join(", "), table, where));
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            s.setParam(it.key(), it.value());
        s.execute();
        // A row gone since (deleted at another workstation) keeps what was read of it.
        if (s.fetch())
            for (size_t i = 0; i < fields.size(); ++i)
                row.values[static_cast<size_t>(fields[i]->slot())] = s.value(static_cast<int>(i));
        s.closeCursor();
    });
}

void Query::forgetAfter(const Row& last) {
    const Field* order = windowOrder();
    const QVariant value = order ? last.values[static_cast<size_t>(order->slot())] : QVariant();
    m_db.run([&] {
        if (m_forward) m_forward->closeCursor();
        if (m_select) m_select->closeCursor();
        m_forwardWhole = false;
        m_forward = value.isNull() ? nullptr
                                   : windowStatement(QStringLiteral("Q.%1 > :QD_K0").arg(m_windowColumn),
                                                     QStringLiteral("Q.") + m_windowColumn, true);
        if (!m_forward)
            throw DatasetError(QStringLiteral("%1: a lista não pode ser lida adiante").arg(name()));
        m_forwardFrom = value;
        m_cursorRows = 0;
        m_cursorLost = true; // executed at the next read
    });
}

void Query::doFetchBefore(const Row& first, std::vector<Row>& rows, int count) {
    const Field* order = windowOrder();
    if (!order) return;
    m_db.run([&] {
        if (!m_backward || first.values != m_backwardEdge) {
            // Read back from the first row held, by its order value.
            if (m_backward) m_backward->closeCursor();
            m_backward = nullptr;
            const QVariant value = first.values[static_cast<size_t>(order->slot())];
            m_backwardNulls = value.isNull();
            fb::Statement* st = m_backwardNulls
                                    ? nullptr
                                    : windowStatement(QStringLiteral("Q.%1 < :QD_K0").arg(m_windowColumn),
                                                      QStringLiteral("Q.%1 DESC").arg(m_windowColumn), true);
            if (!m_backwardNulls && !st)
                throw DatasetError(QStringLiteral("%1: a lista não pode ser lida para trás").arg(name()));
            if (st) {
                st->setParam(QStringLiteral("QD_K0"), value);
                st->execute();
                m_backward = st;
                m_backwardRows = 0;
            }
        }
        while (m_backward && static_cast<int>(rows.size()) < count) {
            const size_t before = rows.size();
            const bool more = readFrom(*m_backward, rows, count - static_cast<int>(rows.size()));
            m_backwardRows += static_cast<qint64>(rows.size() - before);
            if (more) break;
            m_backward->closeCursor();
            m_backward = nullptr;
            if (m_backwardNulls) break;
            // The rows without an order value come first in the list.
            m_backwardNulls = true;
            fb::Statement* nulls = windowStatement(QStringLiteral("Q.%1 IS NULL").arg(m_windowColumn), {});
            if (!nulls) break;
            nulls->execute();
            m_backward = nulls;
        }
        if (!rows.empty()) m_backwardEdge = rows.back().values;
    });
}

bool Query::filterAsSql(QString& where, QVariantMap& params) const {
    where.clear();
    params.clear();
    if (!filtered()) return true;
    if (onFilterRecord) return false;
    const bool alike = filter().sqlAlike([this](const QString& name, const QVariant& value) {
        const Field* f = name.contains(QLatin1Char('.')) ? nullptr : findField(name);
        if (!f || f->kind() != FieldKind::Data || f->origin.isEmpty()) return false;
        if (!value.isValid()) return true; // a test of null
        switch (f->dataType()) {
        case FieldType::Integer:
        case FieldType::LargeInt:
            return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong;
        case FieldType::String:
            // The server's equality overlooks blanks at the end; a value without them is compared
            // the same on both sides.
            return value.typeId() == QMetaType::QString && !value.toString().endsWith(QLatin1Char(' '));
        default:
            return false;
        }
    });
    if (!alike) return false;
    if (!filter().isEmpty()) where = filter().toSql(params, QStringLiteral("QD_F"));
    return true;
}

namespace {

// The condition of a window statement narrowed to the rows the filter keeps.
QString narrowed(const QString& where, const QString& kept) {
    return kept.isEmpty() ? where : QStringLiteral("(%1) AND %2").arg(where, kept);
}

void setParams(fb::Statement& st, const QVariantMap& params) {
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        st.setParam(it.key(), it.value());
}

} // namespace

int Query::firstInOrder(const QString& where, const QVariantMap& params, QVariant& orderValue) {
    const Field* order = windowOrder();
    std::vector<Row> row;
    try {
        const bool asked = m_db.run([&] {
            fb::Statement* st = windowStatement(where, QStringLiteral("Q.%1 ROWS 1").arg(m_windowColumn));
            if (!st) return false;
            setParams(*st, params);
            st->execute();
            readFrom(*st, row, 1);
            st->closeCursor();
            return true;
        });
        if (!asked) return -1;
    } catch (const fb::FirebirdError&) {
        return -1;
    }
    if (row.empty()) return 0;
    orderValue = row.front().values[static_cast<size_t>(order->slot())];
    // Rows without an order value come first, and cannot be read from.
    return orderValue.isNull() ? -1 : 1;
}

int Query::firstKept(QVariant& orderValue) {
    QString kept;
    QVariantMap params;
    if (!windowOrder() || !m_db.connected() || !filterAsSql(kept, params) || kept.isEmpty()) return -1;
    return firstInOrder(kept, params, orderValue);
}

int Query::firstMatch(const std::vector<Field*>& fields, const QVariantList& values, LocateOptions options,
                      QVariant& orderValue) {
    const Field* order = windowOrder();
    if (!order || !m_db.connected()) return -1;
    // A filtered list's first match is among the rows its filter keeps.
    QString kept;
    QVariantMap keptParams;
    if (!filterAsSql(kept, keptParams)) return -1;
    if (!options.partialKey) {
        // A row by its values: the server's first in the list's order.
        if (options.caseInsensitive || !keyedFields(fields, values)) return -1;
        QStringList where;
        QVariantMap params = keptParams;
        for (size_t i = 0; i < fields.size(); ++i) {
            where << QStringLiteral("Q.%1 = :QD_K%2").arg(fields[i]->fieldName()).arg(i);
            params.insert(QStringLiteral("QD_K%1").arg(i), values[static_cast<qsizetype>(i)]);
        }
        return firstInOrder(narrowed(where.join(QStringLiteral(" AND ")), kept), params, orderValue);
    }
    if (fields.size() != 1 || values[0].typeId() != QMetaType::QString) return -1;
    const Field& field = *fields[0];
    const QString text = values[0].toString();
    const bool caseInsensitive = options.caseInsensitive;
    if (field.kind() != FieldKind::Data || field.dataType() != FieldType::String || text.isEmpty() ||
        text.endsWith(QLatin1Char(' ')))
        return -1;
    if (field.fieldName().compare(m_windowColumn, Qt::CaseInsensitive) == 0) {
        QString from;
        const int probed = probeBeginning(field, text, caseInsensitive, from);
        // The first row at or after the text may be one the filter leaves out.
        if (probed == 0 || (probed == 2 && kept.isEmpty())) {
            if (probed == 2) orderValue = from;
            return probed;
        }
    }
    // The beginnings the server's index serves: the text itself, or when case does not matter the
    // spellings of its first letters (the rest compared in capitals, where the server's capitals
    // and this program's agree: plain ASCII).
    QStringList beginnings{text};
    qsizetype spelled = caseInsensitive ? std::min<qsizetype>(text.size(), 3) : 0;
    QString where = QStringLiteral("Q.%1 STARTING WITH :QD_K0").arg(field.fieldName());
    if (caseInsensitive) {
        for (QChar c : text)
            if (c.unicode() >= 0x80) return -1;
    }
    bool upperIndexed = false;
    if (caseInsensitive && !field.origin.isEmpty()) {
        try {
            upperIndexed = m_db.upperIndexed(updateTable(), field.origin);
        } catch (const fb::FirebirdError&) {
            upperIndexed = false;
        }
    }
    if (upperIndexed) {
        // An index on the capitals answers in one question.
        beginnings = {text.toUpper()};
        where = QStringLiteral("UPPER(Q.%1) STARTING WITH :QD_K0").arg(field.fieldName());
        spelled = text.size();
    } else if (caseInsensitive) {
        beginnings = {QString()};
        for (qsizetype i = 0; i < spelled; ++i) {
            const QChar c = text[i];
            QStringList next;
            for (const QString& b : beginnings) {
                next << b + c.toUpper();
                if (c.toLower() != c.toUpper()) next << b + c.toLower();
            }
            beginnings = next;
        }
    }
    if (caseInsensitive && text.size() > spelled)
        where += QStringLiteral(" AND UPPER(Q.%1) STARTING WITH :QD_K1").arg(field.fieldName());
    int answer = 0;
    try {
        m_db.run([&] {
            for (const QString& b : beginnings) {
                fb::Statement* st =
                    windowStatement(narrowed(where, kept), QStringLiteral("Q.%1 ROWS 1").arg(m_windowColumn));
                if (!st) {
                    answer = -1;
                    return;
                }
                setParams(*st, keptParams);
                st->setParam(QStringLiteral("QD_K0"), b);
                if (caseInsensitive && text.size() > spelled)
                    st->setParam(QStringLiteral("QD_K1"), text.toUpper());
                st->execute();
                std::vector<Row> row;
                readFrom(*st, row, 1);
                st->closeCursor();
                if (row.empty()) continue;
                const QVariant value = row.front().values[static_cast<size_t>(order->slot())];
                // A match without an order value stands before those held: read from the start.
                if (value.isNull()) {
                    answer = -1;
                    return;
                }
                if (answer == 0 || Condition::compare(value, orderValue) < 0) orderValue = value;
                answer = 1;
            }
        });
    } catch (const fb::FirebirdError&) {
        return -1;
    }
    return answer;
}

int Query::probeBeginning(const Field& field, const QString& text, bool caseInsensitive, QString& from) {
    const QString table = updateTable();
    if (field.origin.isEmpty() || table.isEmpty()) return -1;
    for (QChar c : text)
        if (c.unicode() >= 0x80 || c.unicode() < 0x20) return -1;
    // In the server's order (bytes) a text's every spelling comes at or after its capitals; when no
    // row of the table begins with another spelling, the list's first match is its first row at or
    // after them. The table answers through the column's own index, whatever the list's filter.
    const QString key = caseInsensitive ? text.toUpper() : text;
    // The spellings of a beginning already found alone need not be asked again while the list
    // stays as it is: a buyer typing adds to it.
    const QString column = table + QChar(0x1F) + field.origin;
    const qsizetype known = m_spelledAloneColumn == column && m_spelledAloneContent == contentVersion() &&
                                    key.startsWith(m_spelledAlone)
                                ? m_spelledAlone.size()
                                : 0;
    QStringList others;
    if (caseInsensitive)
        for (qsizetype i = known; i < key.size(); ++i)
            if (key[i].toLower() != key[i]) others << key.left(i) + key[i].toLower();
    const auto spelledAlone = [&] {
        if (!caseInsensitive) return;
        m_spelledAloneColumn = column;
        m_spelledAlone = key;
        m_spelledAloneContent = contentVersion();
    };
    if (others.isEmpty()) {
        // No spelling to rule out: the window read at the text tells whether the list has a match
        // (and keeps the rows held when it has none), so nothing is asked first.
        spelledAlone();
        from = key;
        return 2;
    }
    QStringList spellings;
    for (qsizetype i = 0; i < others.size(); ++i)
        spellings << QStringLiteral("%1 STARTING WITH :QD_V%2").arg(field.origin).arg(i);
    // In the index's order the server stops at the first row; otherwise it first marks every row of
    // the range (a short text begins a large part of the table).
    const QString sql = QStringLiteral("SELECT (SELECT FIRST 1 1 FROM %1 WHERE %2 STARTING WITH :QD_K0 ORDER "
                                       "BY %2), (SELECT FIRST 1 1 FROM %1 WHERE %3) FROM RDB$DATABASE")
                            .arg(table, field.origin, spellings.join(" OR "));
    bool begins = false, spelledOtherwise = false;
    try {
        m_db.run([&] {
            fb::Statement& st = cachedStatement(sql);
            st.setParam(QStringLiteral("QD_K0"), key);
            for (qsizetype i = 0; i < others.size(); ++i)
                st.setParam(QStringLiteral("QD_V%1").arg(i), others[i]);
            st.execute();
            if (st.fetch()) {
                begins = !st.value(0).isNull();
                spelledOtherwise = !st.value(1).isNull();
            }
            st.closeCursor();
        });
    } catch (const fb::FirebirdError&) {
        return -1;
    }
    if (spelledOtherwise) return -1;
    spelledAlone();
    if (!begins) return 0;
    from = key;
    return 2;
}

std::pair<QString, QString> splitOrderBy(const QString& sql) {
    static const QRegularExpression order(QStringLiteral(R"(\bORDER\s+BY\b([^()']*)$)"),
                                          QRegularExpression::CaseInsensitiveOption);
    const auto m = order.match(sql);
    if (!m.hasMatch()) return {sql, QString()};
    return {sql.left(m.capturedStart()).trimmed(), m.captured(1).trimmed()};
}

qint64 executeSql(Database& database, const QString& sql, const QVariantMap& params) {
    return database.run([&] {
        const qint64 n = fb::execute(database.connection(), sql, params);
        database.connection().autoCommit();
        return n;
    });
}

} // namespace ds
