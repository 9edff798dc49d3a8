#pragma once

#include "platform/firebird/Connection.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace fb {

enum class ColumnType {
    Integer,     // SMALLINT, INTEGER without scale
    BigInt,      // BIGINT without scale
    Float,       // FLOAT, DOUBLE PRECISION, and scaled integers (dialect-1 NUMERIC)
    String,      // VARCHAR
    FixedString, // CHAR (trailing blanks removed)
    Timestamp,   // dialect-1 DATE and TIMESTAMP
    Date,        // dialect-3 DATE
    Time,
    TextBlob,
    BinaryBlob,
    Boolean,
    Other,
};

struct ColumnInfo {
    QString name;     // alias, or the field name when there is none
    QString field;    // field name in its relation
    QString relation; // table the column comes from; empty for expressions
    ColumnType type = ColumnType::Other;
    unsigned sqlType = 0;
    int subType = 0;
    int scale = 0;
    unsigned length = 0; // bytes in the message
    int charLength = 0;  // characters, for text columns
    bool nullable = true;
    unsigned charSet = 0;
};

// A blob column's value left unread (Statement::setDeferBlobs); readBlob reads it.
struct BlobId {
    qint32 high = 0;
    quint32 low = 0;
    bool text = false;
    bool operator==(const BlobId&) const = default;
};

// Splits a statement's ":NAME" parameters out of its text: the text with '?' in their place and
// the name of each position (upper case; a name may repeat). Quotes and comments are skipped.
struct ParsedSql {
    QString sql;
    QStringList positions;
};
ParsedSql parseNamedParameters(const QString& sql);

// A prepared statement with named parameters and typed results.
class Statement {
public:
    explicit Statement(Connection& connection, Transaction* transaction = nullptr);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    void prepare(const QString& sql);
    bool isPrepared() const;
    const QString& sql() const { return m_sql; }
    void setTransaction(Transaction* transaction);
    Transaction& transaction() const;

    // Distinct parameter names in order of first appearance.
    const QStringList& paramNames() const { return m_names; }
    int paramIndex(const QString& name) const; // -1 when unknown
    void setParam(const QString& name, const QVariant& value);
    void setParam(int index, const QVariant& value);
    const QVariant& param(int index) const { return m_values[static_cast<size_t>(index)]; }
    void clearParams();

    // Runs the statement. A SELECT opens a cursor to fetch(); statements with RETURNING leave
    // their one row to fetch().
    void execute();
    bool fetch();
    void closeCursor();
    bool hasCursor() const;
    bool isSelect() const;

    int columnCount() const { return static_cast<int>(m_columns.size()); }
    // The server's plan for the prepared statement ("PLAN (...)"); empty when it gives none.
    QString plan() const;
    const ColumnInfo& column(int index) const { return m_columns[static_cast<size_t>(index)]; }
    const std::vector<ColumnInfo>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const; // by alias, case-insensitive; -1 when absent
    const QVariant& value(int index) const { return m_row[static_cast<size_t>(index)]; }
    QVariant value(const QString& name) const;
    const std::vector<QVariant>& row() const { return m_row; }
    std::vector<QVariant> takeRow() { return std::move(m_row); }

    // Rows changed by the last INSERT, UPDATE or DELETE.
    qint64 rowsAffected() const;

    // Blob columns come as a BlobId instead of their contents (read later with readBlob).
    void setDeferBlobs(bool on) { m_deferBlobs = on; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    Connection& m_connection;
    Transaction* m_transaction;
    QString m_sql;
    QStringList m_names;
    std::vector<int> m_positionToName;
    std::vector<QVariant> m_values;
    std::vector<ColumnInfo> m_columns;
    std::vector<QVariant> m_row;
    bool m_deferBlobs = false;
};

// The contents of a blob: a QString for a text blob, a QByteArray otherwise.
QVariant readBlob(Connection& connection, Transaction& transaction, const BlobId& id);

// Runs one SELECT with parameters and returns its first column of its first row (null when none).
QVariant selectValue(Connection& connection, const QString& sql, const QVariantMap& params = {},
                     Transaction* transaction = nullptr);
// Runs one statement with parameters; returns the rows it changed.
qint64 execute(Connection& connection, const QString& sql, const QVariantMap& params = {},
               Transaction* transaction = nullptr);

} // namespace fb

Q_DECLARE_METATYPE(fb::BlobId)
