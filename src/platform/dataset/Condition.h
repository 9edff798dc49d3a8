#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace ds {

// A search or filter condition built from field names and values. The same condition filters rows
// in memory and becomes SQL with parameters; a value never becomes SQL text.
class Condition {
public:
    Condition() = default; // matches everything

    static Condition eq(const QString& field, const QVariant& value);
    static Condition ne(const QString& field, const QVariant& value);
    static Condition lt(const QString& field, const QVariant& value);
    static Condition le(const QString& field, const QVariant& value);
    static Condition gt(const QString& field, const QVariant& value);
    static Condition ge(const QString& field, const QVariant& value);
    // SQL LIKE pattern: '%' any text, '_' one character.
    static Condition like(const QString& field, const QString& pattern, bool caseInsensitive = false);
    // The text anywhere in the field / at its start; '%' and '_' in it are plain characters.
    static Condition contains(const QString& field, const QString& text, bool caseInsensitive = false);
    static Condition startsWith(const QString& field, const QString& text, bool caseInsensitive = false);
    static Condition isNull(const QString& field);
    static Condition notNull(const QString& field);
    static Condition in(const QString& field, const QVariantList& values);

    Condition operator&&(const Condition& other) const;
    Condition operator||(const Condition& other) const;
    Condition operator!() const;
    Condition& operator&=(const Condition& other) { return *this = *this && other; }

    bool isEmpty() const { return !m_node; }
    bool matches(const std::function<QVariant(const QString&)>& valueOf) const;
    // SQL with named parameters (prefix + number); their values are added to params.
    QString toSql(QVariantMap& params, const QString& prefix = QStringLiteral("P")) const;
    QStringList fieldNames() const;
    // Whether toSql keeps exactly the rows matches() keeps: equalities, lists and nulls joined by
    // AND and OR, each field and value pair (an invalid value for a test of null) accepted by
    // `pairAlike` (a value the server compares as this program does).
    bool sqlAlike(const std::function<bool(const QString& field, const QVariant& value)>& pairAlike) const;

    // Orders two values as the database would: numbers as numbers, dates as dates, text as text.
    static int compare(const QVariant& a, const QVariant& b, bool caseInsensitive = false);

private:
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Like, IsNull, NotNull, In, And, Or, Not };
    struct Node {
        Op op;
        QString field;
        QVariantList values;
        bool caseInsensitive = false;
        std::vector<std::shared_ptr<const Node>> children;
    };
    static Condition leaf(Op op, const QString& field, QVariantList values, bool ci = false);
    static Condition join(Op op, const Condition& a, const Condition& b);
    static bool eval(const Node& n, const std::function<QVariant(const QString&)>& valueOf);
    static QString sql(const Node& n, QVariantMap& params, const QString& prefix, int& counter);
    std::shared_ptr<const Node> m_node;
};

// True when text matches a SQL LIKE pattern ('%', '_', with '\' escaping the next character).
bool likeMatch(const QString& text, const QString& pattern, bool caseInsensitive);
// Escapes '%', '_' and '\' so a typed text is matched as it stands.
QString escapeLike(const QString& text);

} // namespace ds
