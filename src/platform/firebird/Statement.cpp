#include "platform/firebird/Statement.h"

#include "platform/firebird/TempoBanco.h"

#include "platform/firebird/Master.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QTime>
#include <cmath>
#include <cstring>

namespace fb {

namespace {

constexpr unsigned charsetOctets = 1;
constexpr unsigned charsetUtf8 = 4;
constexpr int julianOfFirebirdEpoch = 2400001; // 17 Nov 1858

bool isIdentStart(QChar c) {
    return c.isLetter() || c == '_';
}
bool isIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == '_' || c == '$';
}

QDateTime decodeTimestamp(const ISC_TIMESTAMP& ts) {
    const QDate date = QDate::fromJulianDay(static_cast<qint64>(ts.timestamp_date) + julianOfFirebirdEpoch);
    const QTime time = QTime::fromMSecsSinceStartOfDay(static_cast<int>(ts.timestamp_time / 10));
    return QDateTime(date, time);
}

ISC_DATE encodeDate(const QDate& d) {
    return static_cast<ISC_DATE>(d.toJulianDay() - julianOfFirebirdEpoch);
}
ISC_TIME encodeTime(const QTime& t) {
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

// A text column into the value the previous row left: a row read without being kept (a statement
// walked to its end) reuses its buffer instead of making a string per column and row.
void setText(QVariant& out, const char* text, qsizetype length) {
    if (out.typeId() == QMetaType::QString) {
        QString& to = *static_cast<QString*>(out.data());
        to.resize(length); // as many units at most as bytes
        char16_t* d = reinterpret_cast<char16_t*>(to.data());
        const auto* p = reinterpret_cast<const unsigned char*>(text);
        const auto* end = p + length;
        qsizetype n = 0;
        while (p < end) {
            const unsigned c = *p;
            if (c < 0x80) {
                d[n++] = static_cast<char16_t>(c);
                ++p;
            } else if ((c & 0xE0) == 0xC0 && c >= 0xC2 && end - p >= 2 && (p[1] & 0xC0) == 0x80) {
                d[n++] = static_cast<char16_t>(((c & 0x1F) << 6) | (p[1] & 0x3F));
                p += 2;
            } else {
                // Longer sequences and anything malformed: the full decoder.
                out = QString::fromUtf8(text, length);
                return;
            }
        }
        to.resize(n);
        return;
    }
    out = QString::fromUtf8(text, length);
}

double scaled(qint64 v, int scale) {
    static const double powers[] = {1.0,  10.0, 100.0, 1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                    1e10, 1e11, 1e12,  1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    const int s = -scale;
    return s >= 0 && s <= 18 ? static_cast<double>(v) / powers[s]
                             : static_cast<double>(v) * std::pow(10.0, scale);
}

ColumnType classify(unsigned type, int subType, int scale, unsigned charSet) {
    switch (type) {
    case SQL_SHORT:
    case SQL_LONG:
        return scale < 0 ? ColumnType::Float : ColumnType::Integer;
    case SQL_INT64:
        return scale < 0 ? ColumnType::Float : ColumnType::BigInt;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return ColumnType::Float;
    case SQL_TEXT:
        return charSet == charsetOctets ? ColumnType::BinaryBlob : ColumnType::FixedString;
    case SQL_VARYING:
        return charSet == charsetOctets ? ColumnType::BinaryBlob : ColumnType::String;
    case SQL_TIMESTAMP:
        return ColumnType::Timestamp;
    case SQL_TYPE_DATE:
        return ColumnType::Date;
    case SQL_TYPE_TIME:
        return ColumnType::Time;
    case SQL_BLOB:
        return subType == 1 ? ColumnType::TextBlob : ColumnType::BinaryBlob;
    case SQL_BOOLEAN:
        return ColumnType::Boolean;
    default:
        return ColumnType::Other;
    }
}

// How one input value travels in the message.
struct ParamSlot {
    unsigned type = SQL_VARYING;
    unsigned length = 0;
    unsigned charSet = charsetUtf8;
    int scale = 0;
    int subType = 0;
    bool operator==(const ParamSlot&) const = default;
};

unsigned roundCapacity(unsigned n) {
    unsigned c = 32;
    while (c < n && c < 32765)
        c *= 2;
    return std::min(std::max(c, n), 32765u);
}

} // namespace

ParsedSql parseNamedParameters(const QString& sql) {
    ParsedSql out;
    out.sql.reserve(sql.size());
    const int n = static_cast<int>(sql.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == '\'' || c == '"') {
            const int start = i;
            for (++i; i < n; ++i) {
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            out.sql += QStringView(sql).mid(start, std::min(i, n - 1) - start + 1);
            continue;
        }
        if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            const int end = static_cast<int>(sql.indexOf('\n', i));
            const int stop = end < 0 ? n : end;
            out.sql += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            const int end = static_cast<int>(sql.indexOf(QStringLiteral("*/"), i + 2));
            const int stop = end < 0 ? n : end + 2;
            out.sql += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
            continue;
        }
        if (c == ':' && i + 1 < n && isIdentStart(sql[i + 1]) && (i == 0 || !isIdentChar(sql[i - 1]))) {
            int j = i + 1;
            while (j < n && isIdentChar(sql[j]))
                ++j;
            out.positions << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += '?';
            i = j - 1;
            continue;
        }
        out.sql += c;
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

struct Statement::Impl {
    Status st;
    Firebird::IStatement* stmt = nullptr;
    Firebird::IResultSet* cursor = nullptr;
    Firebird::IMessageMetadata* inDeclared = nullptr;
    Firebird::IMessageMetadata* inMeta = nullptr;
    Firebird::IMessageMetadata* outMeta = nullptr;
    std::vector<ParamSlot> inSlots;
    std::vector<unsigned> inOffsets, inNullOffsets;
    std::vector<unsigned char> inBuffer;
    std::vector<unsigned> outOffsets, outNullOffsets;
    std::vector<unsigned char> outBuffer;
    // The moment each timestamp column gave last, decoded: a moment in local time costs a look at
    // the time zone (most of a row's decoding), and a list in date order repeats a day's date row
    // after row.
    std::vector<std::pair<ISC_TIMESTAMP, QDateTime>> lastMoments;
    unsigned type = 0;
    bool hasCursorFlag = false;
    bool pendingRow = false;
    bool mayWrite = false;
    // Where the prepared statement goes back when this one is done with it, under its text.
    std::weak_ptr<StatementCache> cache;
    QByteArray text;

    ~Impl() { reset(); }

    void reset() {
        if (cursor) {
            try {
                cursor->close(&st);
            } catch (const FirebirdError&) {
                cursor->release();
            }
            cursor = nullptr;
        }
        for (auto** m : {&inDeclared, &inMeta, &outMeta})
            if (*m) {
                (*m)->release();
                *m = nullptr;
            }
        if (stmt) {
            const std::shared_ptr<StatementCache> kept = cache.lock();
            if (kept && type != isc_info_sql_stmt_ddl) {
                kept->give(text, stmt);
            } else {
                try {
                    stmt->free(&st);
                } catch (const FirebirdError&) {
                    stmt->release();
                }
            }
            stmt = nullptr;
        }
        cache.reset();
        inSlots.clear();
        pendingRow = false;
    }
};

Statement::Statement(Connection& connection, Transaction* transaction)
    : d(std::make_unique<Impl>()), m_connection(connection), m_transaction(transaction) {}

Statement::~Statement() = default;

Transaction& Statement::transaction() const {
    return m_transaction ? *m_transaction : m_connection.transaction();
}

void Statement::setTransaction(Transaction* transaction) {
    closeCursor();
    m_transaction = transaction;
}

bool Statement::isPrepared() const {
    return d->stmt != nullptr;
}

void Statement::prepare(const QString& sql) {
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    d->reset();
    m_sql = sql;
    m_columns.clear();
    m_row.clear();
    const ParsedSql parsed = parseNamedParameters(sql);
    m_names.clear();
    m_positionToName.clear();
    for (const QString& name : parsed.positions) {
        int idx = static_cast<int>(m_names.indexOf(name));
        if (idx < 0) {
            idx = static_cast<int>(m_names.size());
            m_names << name;
        }
        m_positionToName.push_back(idx);
    }
    m_values.assign(static_cast<size_t>(m_names.size()), QVariant());

    Status& st = d->st;
    const QByteArray text = parsed.sql.toUtf8();
    const std::shared_ptr<StatementCache>& cache = m_connection.statementCache();
    d->stmt = cache ? cache->take(text) : nullptr;
    if (!d->stmt) {
        detalhe::preparosNoBanco.fetch_add(1, std::memory_order_relaxed);
        Firebird::ITransaction* tra = transaction().handle();
        m_connection.call([&] {
            d->stmt = m_connection.handle()->prepare(&st, tra, 0, text.constData(), Connection::dialect,
                                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA);
        });
    }
    d->cache = cache;
    d->text = text;
    d->type = d->stmt->getType(&st);
    // Anything but a plain query may change rows; SELECT ... WITH LOCK takes them, and the server
    // calls it a plain query.
    static const QRegularExpression withLock(QStringLiteral("\\bWITH\\s+LOCK\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    d->mayWrite = d->type != isc_info_sql_stmt_select || withLock.match(parsed.sql).hasMatch();
    d->hasCursorFlag = (d->stmt->getFlags(&st) & Firebird::IStatement::FLAG_HAS_CURSOR) != 0;
    d->inDeclared = d->stmt->getInputMetadata(&st);
    d->outMeta = d->stmt->getOutputMetadata(&st);

    const unsigned outCount = d->outMeta->getCount(&st);
    m_columns.resize(outCount);
    d->outOffsets.resize(outCount);
    d->outNullOffsets.resize(outCount);
    d->lastMoments.assign(outCount, {});
    for (unsigned i = 0; i < outCount; ++i) {
        ColumnInfo& c = m_columns[i];
        c.field = QString::fromUtf8(d->outMeta->getField(&st, i));
        c.name = QString::fromUtf8(d->outMeta->getAlias(&st, i));
        if (c.name.isEmpty()) c.name = c.field;
        c.relation = QString::fromUtf8(d->outMeta->getRelation(&st, i));
        c.sqlType = d->outMeta->getType(&st, i);
        c.subType = d->outMeta->getSubType(&st, i);
        c.scale = d->outMeta->getScale(&st, i);
        c.length = d->outMeta->getLength(&st, i);
        c.charSet = d->outMeta->getCharSet(&st, i);
        c.nullable = d->outMeta->isNullable(&st, i);
        c.type = classify(c.sqlType, c.subType, c.scale, c.charSet);
        c.charLength = (c.type == ColumnType::String || c.type == ColumnType::FixedString)
                           ? static_cast<int>(c.charSet == charsetUtf8 ? c.length / 4 : c.length)
                           : 0;
        d->outOffsets[i] = d->outMeta->getOffset(&st, i);
        d->outNullOffsets[i] = d->outMeta->getNullOffset(&st, i);
    }
    d->outBuffer.assign(d->outMeta->getMessageLength(&st), 0);
}

QString Statement::plan() const {
    if (!d->stmt) return {};
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    const char* text = d->stmt->getPlan(&d->st, false);
    return text ? QString::fromUtf8(text).trimmed() : QString();
}

int Statement::paramIndex(const QString& name) const {
    return static_cast<int>(m_names.indexOf(name.toUpper()));
}

void Statement::setParam(const QString& name, const QVariant& value) {
    const int idx = paramIndex(name);
    if (idx < 0) throw FirebirdError::layer(QStringLiteral("Parâmetro desconhecido: %1").arg(name));
    m_values[static_cast<size_t>(idx)] = value;
}

void Statement::setParam(int index, const QVariant& value) {
    m_values.at(static_cast<size_t>(index)) = value;
}

void Statement::clearParams() {
    for (auto& v : m_values)
        v = QVariant();
}

bool Statement::hasCursor() const {
    return d->cursor != nullptr || d->pendingRow;
}

bool Statement::isSelect() const {
    return d->hasCursorFlag;
}

void Statement::closeCursor() {
    d->pendingRow = false;
    if (!d->cursor) return;
    Firebird::IResultSet* c = d->cursor;
    d->cursor = nullptr;
    try {
        c->close(&d->st);
    } catch (const FirebirdError&) {
        c->release();
    }
}

void Statement::execute() {
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    if (!d->stmt) throw FirebirdError::layer(QStringLiteral("Comando não preparado."));
    closeCursor();
    Status& st = d->st;
    Firebird::ITransaction* tra = transaction().handle();
    if (d->mayWrite) transaction().markWrite();
    detalhe::execucoesNoBanco.fetch_add(1, std::memory_order_relaxed);
    if (d->type == isc_info_sql_stmt_ddl) m_connection.forgetPreparedStatements();
    const unsigned count = d->inDeclared->getCount(&st);

    // Choose how each value travels; the message layout is rebuilt only when that changes.
    std::vector<ParamSlot> plan(count);
    std::vector<QByteArray> texts(count);
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = m_values[static_cast<size_t>(m_positionToName[i])];
        ParamSlot& s = plan[i];
        const unsigned declared = d->inDeclared->getType(&st, i);
        if (declared == SQL_BLOB) {
            s.type = SQL_BLOB;
            s.subType = d->inDeclared->getSubType(&st, i);
            s.length = sizeof(ISC_QUAD);
            s.charSet = 0;
            if (!v.isNull())
                texts[i] = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : v.toString().toUtf8();
            continue;
        }
        if (v.isNull()) {
            s.type = declared;
            s.length = d->inDeclared->getLength(&st, i);
            s.charSet = d->inDeclared->getCharSet(&st, i);
            s.scale = d->inDeclared->getScale(&st, i);
            s.subType = d->inDeclared->getSubType(&st, i);
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Long:
        case QMetaType::ULong:
            s = {SQL_INT64, sizeof(ISC_INT64), 0, 0, 0};
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            s = {SQL_DOUBLE, sizeof(double), 0, 0, 0};
            break;
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            s = {SQL_TIMESTAMP, sizeof(ISC_TIMESTAMP), 0, 0, 0};
            break;
        case QMetaType::QTime:
            s = {SQL_TYPE_TIME, sizeof(ISC_TIME), 0, 0, 0};
            break;
        case QMetaType::QByteArray: {
            texts[i] = v.toByteArray();
            s = {SQL_VARYING, roundCapacity(static_cast<unsigned>(texts[i].size())), charsetOctets, 0, 0};
            break;
        }
        default: {
            texts[i] = v.toString().toUtf8();
            const unsigned len = static_cast<unsigned>(texts[i].size());
            const bool declaredText = declared == SQL_TEXT || declared == SQL_VARYING;
            const unsigned declaredLen = d->inDeclared->getLength(&st, i);
            // A text target fits its declared length; a longer value keeps its length so the
            // server reports the truncation itself.
            const unsigned cap =
                declaredText && len <= declaredLen ? std::max(declaredLen, 1u) : roundCapacity(len);
            s = {SQL_VARYING, cap, charsetUtf8, 0, 0};
            break;
        }
        }
    }

    if (count > 0 && (!d->inMeta || plan != d->inSlots)) {
        if (d->inMeta) d->inMeta->release();
        d->inMeta = nullptr;
        Firebird::IMetadataBuilder* b = d->inDeclared->getBuilder(&st);
        try {
            for (unsigned i = 0; i < count; ++i) {
                b->setType(&st, i, plan[i].type);
                b->setSubType(&st, i, plan[i].subType);
                b->setLength(&st, i, plan[i].length);
                b->setCharSet(&st, i, plan[i].charSet);
                b->setScale(&st, i, plan[i].scale);
            }
            d->inMeta = b->getMetadata(&st);
        } catch (...) {
            b->release();
            throw;
        }
        b->release();
        d->inSlots = plan;
        d->inOffsets.resize(count);
        d->inNullOffsets.resize(count);
        for (unsigned i = 0; i < count; ++i) {
            d->inOffsets[i] = d->inMeta->getOffset(&st, i);
            d->inNullOffsets[i] = d->inMeta->getNullOffset(&st, i);
        }
        d->inBuffer.assign(d->inMeta->getMessageLength(&st), 0);
    }

    unsigned char* buf = d->inBuffer.data();
    for (unsigned i = 0; i < count; ++i) {
        const QVariant& v = m_values[static_cast<size_t>(m_positionToName[i])];
        short* nullFlag = reinterpret_cast<short*>(buf + d->inNullOffsets[i]);
        unsigned char* p = buf + d->inOffsets[i];
        if (v.isNull()) {
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        const ParamSlot& s = plan[i];
        switch (s.type) {
        case SQL_INT64: {
            const ISC_INT64 x = v.toLongLong();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_DOUBLE: {
            const double x = v.toDouble();
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
            ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_TYPE_TIME: {
            const ISC_TIME t = encodeTime(v.toTime());
            std::memcpy(p, &t, sizeof t);
            break;
        }
        case SQL_VARYING: {
            const QByteArray& t = texts[i];
            const unsigned short len = static_cast<unsigned short>(std::min<qsizetype>(t.size(), s.length));
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, t.constData(), len);
            break;
        }
        case SQL_BLOB: {
            ISC_QUAD id{};
            // A text blob is written as UTF-8 text and stored in the column's character set.
            static const unsigned char textBpb[] = {
                isc_bpb_version1, isc_bpb_source_type, 1, 1, isc_bpb_source_interp, 1,
                charsetUtf8,      isc_bpb_target_type, 1, 1};
            const bool text = s.subType == 1;
            Firebird::IBlob* blob = m_connection.handle()->createBlob(
                &st, tra, &id, text ? sizeof textBpb : 0, text ? textBpb : nullptr);
            try {
                const QByteArray& t = texts[i];
                for (qsizetype off = 0; off < t.size(); off += 32768) {
                    const unsigned chunk = static_cast<unsigned>(std::min<qsizetype>(32768, t.size() - off));
                    blob->putSegment(&st, chunk, t.constData() + off);
                }
                blob->close(&st);
            } catch (...) {
                blob->release();
                throw;
            }
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default:
            *nullFlag = -1; // a null of the declared type
            break;
        }
    }

    void* inBuf = count > 0 ? d->inBuffer.data() : nullptr;
    if (d->hasCursorFlag) {
        m_connection.call([&] {
            d->cursor = d->stmt->openCursor(&st, tra, count > 0 ? d->inMeta : nullptr, inBuf, d->outMeta, 0);
        });
    } else if (!m_columns.empty()) {
        m_connection.call([&] {
            d->stmt->execute(&st, tra, count > 0 ? d->inMeta : nullptr, inBuf, d->outMeta,
                             d->outBuffer.data());
        });
        d->pendingRow = true;
    } else {
        m_connection.call(
            [&] { d->stmt->execute(&st, tra, count > 0 ? d->inMeta : nullptr, inBuf, nullptr, nullptr); });
    }
}

bool Statement::fetch() {
    const detalhe::MedidaBanco medida;
    const Connection::Call call(m_connection);
    Status& st = d->st;
    if (d->pendingRow) {
        d->pendingRow = false;
    } else {
        if (!d->cursor) return false;
        int fetched = Firebird::IStatus::RESULT_NO_DATA;
        detalhe::buscasNoBanco.fetch_add(1, std::memory_order_relaxed);
        m_connection.call([&] { fetched = d->cursor->fetchNext(&st, d->outBuffer.data()); });
        if (fetched != Firebird::IStatus::RESULT_OK) {
            closeCursor();
            return false;
        }
    }
    const unsigned char* buf = d->outBuffer.data();
    const size_t n = m_columns.size();
    m_row.resize(n);
    for (size_t i = 0; i < n; ++i) {
        const ColumnInfo& c = m_columns[i];
        QVariant& out = m_row[i];
        if (*reinterpret_cast<const short*>(buf + d->outNullOffsets[i])) {
            out = QVariant();
            continue;
        }
        const unsigned char* p = buf + d->outOffsets[i];
        switch (c.sqlType) {
        case SQL_SHORT: {
            qint16 x;
            std::memcpy(&x, p, sizeof x);
            if (c.scale < 0)
                out.setValue(scaled(x, c.scale));
            else
                out.setValue(static_cast<int>(x));
            break;
        }
        case SQL_LONG: {
            qint32 x;
            std::memcpy(&x, p, sizeof x);
            if (c.scale < 0)
                out.setValue(scaled(x, c.scale));
            else
                out.setValue(static_cast<int>(x));
            break;
        }
        case SQL_INT64: {
            qint64 x;
            std::memcpy(&x, p, sizeof x);
            if (c.scale < 0)
                out.setValue(scaled(x, c.scale));
            else
                out.setValue(x);
            break;
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, sizeof x);
            out.setValue(static_cast<double>(x));
            break;
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, sizeof x);
            out.setValue(x);
            break;
        }
        case SQL_TEXT: {
            int len = static_cast<int>(c.length);
            if (c.charSet == charsetOctets) {
                out = QByteArray(reinterpret_cast<const char*>(p), len);
                break;
            }
            while (len > 0 && p[len - 1] == ' ')
                --len;
            setText(out, reinterpret_cast<const char*>(p), len);
            break;
        }
        case SQL_VARYING: {
            unsigned short len;
            std::memcpy(&len, p, sizeof len);
            const char* s = reinterpret_cast<const char*>(p + sizeof len);
            if (c.charSet == charsetOctets)
                out = QByteArray(s, len);
            else
                setText(out, s, len);
            break;
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP ts;
            std::memcpy(&ts, p, sizeof ts);
            auto& [moment, decoded] = d->lastMoments[i];
            if (!decoded.isValid() || moment.timestamp_date != ts.timestamp_date ||
                moment.timestamp_time != ts.timestamp_time) {
                moment = ts;
                decoded = decodeTimestamp(ts);
            }
            out = decoded;
            break;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, p, sizeof x);
            out.setValue(QDate::fromJulianDay(static_cast<qint64>(x) + julianOfFirebirdEpoch));
            break;
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, p, sizeof x);
            out = QTime::fromMSecsSinceStartOfDay(static_cast<int>(x / 10));
            break;
        }
        case SQL_BOOLEAN:
            out = *p != 0;
            break;
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            const BlobId blobId{id.gds_quad_high, id.gds_quad_low, c.subType == 1};
            out = m_deferBlobs ? QVariant::fromValue(blobId) : readBlob(m_connection, transaction(), blobId);
            break;
        }
        default:
            out = QVariant();
            break;
        }
    }
    return true;
}

int Statement::columnIndex(const QString& name) const {
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].name.compare(name, Qt::CaseInsensitive) == 0) return static_cast<int>(i);
    return -1;
}

QVariant Statement::value(const QString& name) const {
    const int idx = columnIndex(name);
    if (idx < 0 || static_cast<size_t>(idx) >= m_row.size()) return {};
    return m_row[static_cast<size_t>(idx)];
}

qint64 Statement::rowsAffected() const {
    if (!d->stmt) return 0;
    return static_cast<qint64>(d->stmt->getAffectedRecords(&d->st));
}

// ---------------------------------------------------------------------------------------------

QVariant readBlob(Connection& connection, Transaction& transaction, const BlobId& blobId) {
    Status st;
    ISC_QUAD id{blobId.high, blobId.low};
    Firebird::IBlob* blob = connection.handle()->openBlob(&st, transaction.handle(), &id, 0, nullptr);
    QByteArray data;
    try {
        char chunk[32768];
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (r == Firebird::IStatus::RESULT_OK || r == Firebird::IStatus::RESULT_SEGMENT)
                data.append(chunk, got);
            else
                break;
        }
        blob->close(&st);
    } catch (...) {
        blob->release();
        throw;
    }
    if (blobId.text) return QString::fromUtf8(data);
    return data;
}

QVariant selectValue(Connection& connection, const QString& sql, const QVariantMap& params,
                     Transaction* transaction) {
    Statement s(connection, transaction);
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    QVariant v;
    if (s.fetch() && s.columnCount() > 0) v = s.value(0);
    s.closeCursor();
    return v;
}

qint64 execute(Connection& connection, const QString& sql, const QVariantMap& params,
               Transaction* transaction) {
    Statement s(connection, transaction);
    s.prepare(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        s.setParam(it.key(), it.value());
    s.execute();
    const qint64 n = s.rowsAffected();
    s.closeCursor();
    return n;
}

} // namespace fb
