/*
 * Implements ds::Condition as an immutable tree of shared nodes. leaf builds a comparison on one
 * field after checking its name; join and operator! wrap existing nodes without copying them; an
 * empty Condition with no node stands for match-all. The same tree is read three ways: eval tests
 * one row through the caller's value lookup, sql writes a parenthesized SQL expression with each
 * value placed in the params map under a generated name, and sqlAlike tells whether those two
 * readings keep the same rows.
 */
#include "platform/dataset/Condition.h"

#include "platform/dataset/Errors.h"

#include <QDateTime>
#include <QRegularExpression>

namespace ds {

namespace {

// sql() pastes field names into SQL text, so only an identifier with at most one qualifier, such
// as ID_GRUPO or P.ID_GRUPO, is accepted. Anything else throws DatasetError when the condition is
// built.
void checkFieldName(const QString& field) {
    static const QRegularExpression re(
        QStringLiteral(R"(^[A-Za-z_][A-Za-z0-9_$]*(\.[A-Za-z_][A-Za-z0-9_$]*)?$)"));
    if (!re.match(field).hasMatch())
        throw DatasetError(QStringLiteral("Nome de campo inválido: %1").arg(field));
}

bool isNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long:
    // Bool counts as a number, so true compares equal to 1.
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

bool isDate(const QVariant& v) {
    return v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate;
}

QDateTime toDateTime(const QVariant& v) {
    // A date alone is taken at the start of that day, so it equals a date-time at midnight and is
    // less than any later time on that day.
    return v.typeId() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
}

} // namespace

// Numbers compare as doubles, and if either side is a date both become date-times. If only one
// side is a number, both are parsed from text and compared as numbers when both parse: 10 against
// "9" gives 1, where text order would give -1. Otherwise the text is compared, with or without
// case.
int Condition::compare(const QVariant& a, const QVariant& b, bool ci) {
    if (isNumber(a) && isNumber(b)) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isDate(a) || isDate(b)) {
        const QDateTime x = toDateTime(a), y = toDateTime(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (isNumber(a) || isNumber(b)) {
        bool okA = false, okB = false;
        const double x = a.toString().toDouble(&okA), y = b.toString().toDouble(&okB);
        if (okA && okB) return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.toString(), b.toString(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

QString escapeLike(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Each of these characters gets a backslash in front, so 50% becomes 50\% and matches only
        // that literal text.
        if (c == '%' || c == '_' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

// Walks text and pattern once, remembering the last '%' and the text position where it was tried;
// on a mismatch, that '%' takes one more character and matching resumes after it. For text abc and
// pattern a%c: a matches, % is stored at text 1, b fails against c, so % takes b, then c matches
// and the pattern is used up, giving true.
bool likeMatch(const QString& text, const QString& pattern, bool ci) {
    // Iterative matcher with backtracking on the last '%'.
    const auto eq = [ci](QChar a, QChar b) { return ci ? a.toCaseFolded() == b.toCaseFolded() : a == b; };
    qsizetype t = 0, p = 0, starP = -1, starT = -1;
    const qsizetype n = text.size(), m = pattern.size();
    while (t < n) {
        // A backslash makes the next pattern character match literally. A backslash as the last
        // pattern character falls through and matches a literal backslash.
        if (p < m && pattern[p] == '\\' && p + 1 < m) {
            if (eq(text[t], pattern[p + 1])) {
                t++;
                p += 2;
                continue;
            }
        } else if (p < m && pattern[p] == '%') {
            starP = p++;
            starT = t;
            continue;
        } else if (p < m && (pattern[p] == '_' || eq(text[t], pattern[p]))) {
            t++;
            p++;
            continue;
        }
        // With no '%' seen yet, any mismatch or leftover text is final.
        if (starP < 0) return false;
        p = starP + 1;
        t = ++starT;
    }
    // Trailing '%' match the empty rest, so abc matches abc%.
    while (p < m && pattern[p] == '%')
        p++;
    return p == m;
}

Condition Condition::leaf(Op op, const QString& field, QVariantList values, bool ci) {
    checkFieldName(field);
    auto node = std::make_shared<Node>();
    node->op = op;
    node->field = field;
    node->values = std::move(values);
    node->caseInsensitive = ci;
    Condition c;
    c.m_node = std::move(node);
    return c;
}

Condition Condition::join(Op op, const Condition& a, const Condition& b) {
    // An empty side drops out, so empty && x is x itself, and filtro &= ... starting from empty
    // gives just the leaf.
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    auto node = std::make_shared<Node>();
    node->op = op;
    node->children = {a.m_node, b.m_node};
    Condition c;
    c.m_node = std::move(node);
    return c;
}

Condition Condition::eq(const QString& f, const QVariant& v) {
    return leaf(Op::Eq, f, {v});
}
Condition Condition::ne(const QString& f, const QVariant& v) {
    return leaf(Op::Ne, f, {v});
}
Condition Condition::lt(const QString& f, const QVariant& v) {
    return leaf(Op::Lt, f, {v});
}
Condition Condition::le(const QString& f, const QVariant& v) {
    return leaf(Op::Le, f, {v});
}
Condition Condition::gt(const QString& f, const QVariant& v) {
    return leaf(Op::Gt, f, {v});
}
Condition Condition::ge(const QString& f, const QVariant& v) {
    return leaf(Op::Ge, f, {v});
}
Condition Condition::like(const QString& f, const QString& pattern, bool ci) {
    return leaf(Op::Like, f, {pattern}, ci);
}
Condition Condition::contains(const QString& f, const QString& text, bool ci) {
    return like(f, '%' + escapeLike(text) + '%', ci);
}
Condition Condition::startsWith(const QString& f, const QString& text, bool ci) {
    return like(f, escapeLike(text) + '%', ci);
}
Condition Condition::isNull(const QString& f) {
    return leaf(Op::IsNull, f, {});
}
Condition Condition::notNull(const QString& f) {
    return leaf(Op::NotNull, f, {});
}
Condition Condition::in(const QString& f, const QVariantList& values) {
    return leaf(Op::In, f, values);
}

Condition Condition::operator&&(const Condition& o) const {
    return join(Op::And, *this, o);
}
Condition Condition::operator||(const Condition& o) const {
    return join(Op::Or, *this, o);
}
Condition Condition::operator!() const {
    // Negating match-all stays match-all, not match-nothing.
    if (isEmpty()) return *this;
    auto node = std::make_shared<Node>();
    node->op = Op::Not;
    node->children = {m_node};
    Condition c;
    c.m_node = std::move(node);
    return c;
}

bool Condition::matches(const std::function<QVariant(const QString&)>& valueOf) const {
    return !m_node || eval(*m_node, valueOf);
}

bool Condition::eval(const Node& n, const std::function<QVariant(const QString&)>& valueOf) {
    switch (n.op) {
    case Op::And:
        return eval(*n.children[0], valueOf) && eval(*n.children[1], valueOf);
    case Op::Or:
        return eval(*n.children[0], valueOf) || eval(*n.children[1], valueOf);
    case Op::Not:
        return !eval(*n.children[0], valueOf);
    default:
        break;
    }
    // A qualified name is looked up by the part after the dot, so P.ID_GRUPO asks valueOf for
    // ID_GRUPO.
    const QString name = n.field.contains('.') ? n.field.section('.', 1) : n.field;
    const QVariant v = valueOf(name);
    switch (n.op) {
    case Op::IsNull:
        return v.isNull();
    case Op::NotNull:
        return !v.isNull();
    default:
        break;
    }
    if (v.isNull()) return false; // as in SQL: a comparison with null is never true
    switch (n.op) {
    case Op::Eq:
        // A null in the condition never matches, here or in In, just as '= NULL' is never true in
        // SQL.
        return !n.values[0].isNull() && compare(v, n.values[0], n.caseInsensitive) == 0;
    case Op::Ne:
        return !n.values[0].isNull() && compare(v, n.values[0], n.caseInsensitive) != 0;
    case Op::Lt:
        return compare(v, n.values[0]) < 0;
    case Op::Le:
        return compare(v, n.values[0]) <= 0;
    case Op::Gt:
        return compare(v, n.values[0]) > 0;
    case Op::Ge:
        return compare(v, n.values[0]) >= 0;
    case Op::Like:
        return likeMatch(v.toString(), n.values[0].toString(), n.caseInsensitive);
    case Op::In:
        for (const QVariant& x : n.values)
            if (!x.isNull() && compare(v, x) == 0) return true;
        return false;
    default:
        return false;
    }
}

QString Condition::toSql(QVariantMap& params, const QString& prefix) const {
    if (!m_node) return QStringLiteral("1 = 1");
    // Numbering starts after the entries already in params and skips names already taken, so with
    // P1 present the next value is :P2. On empty params, eq(ID_GRUPO, 5) && eq(ID_FABRICANTE, 7)
    // gives (ID_GRUPO = :P1 AND ID_FABRICANTE = :P2).
    int counter = static_cast<int>(params.size());
    return sql(*m_node, params, prefix, counter);
}

QString Condition::sql(const Node& n, QVariantMap& params, const QString& prefix, int& counter) {
    auto param = [&](const QVariant& v) {
        QString name;
        do {
            name = prefix + QString::number(++counter);
        } while (params.contains(name));
        params.insert(name, v);
        return ':' + name;
    };
    switch (n.op) {
    case Op::And:
        return '(' + sql(*n.children[0], params, prefix, counter) + " AND " +
               sql(*n.children[1], params, prefix, counter) + ')';
    case Op::Or:
        return '(' + sql(*n.children[0], params, prefix, counter) + " OR " +
               sql(*n.children[1], params, prefix, counter) + ')';
    case Op::Not:
        return "NOT (" + sql(*n.children[0], params, prefix, counter) + ')';
    case Op::IsNull:
        return n.field + " IS NULL";
    case Op::NotNull:
        return n.field + " IS NOT NULL";
    case Op::Like:
        if (n.caseInsensitive)
            return "UPPER(" + n.field + ") LIKE UPPER(" + param(n.values[0]) + ") ESCAPE '\\'";
        return n.field + " LIKE " + param(n.values[0]) + " ESCAPE '\\'";
    case Op::In: {
        // An empty list matches no row, as eval's In also returns false for it.
        if (n.values.isEmpty()) return QStringLiteral("1 = 0");
        QStringList names;
        for (const QVariant& v : n.values)
            names << param(v);
        return n.field + " IN (" + names.join(", ") + ')';
    }
    default:
        break;
    }
    // Indexed by Op, so these six must stay in the order Eq, Ne, Lt, Le, Gt, Ge at the head of the
    // enum; every other op has already returned above.
    static const char* const ops[] = {"=", "<>", "<", "<=", ">", ">="};
    const char* op = ops[static_cast<int>(n.op)];
    if (n.caseInsensitive) return "UPPER(" + n.field + ") " + op + " UPPER(" + param(n.values[0]) + ')';
    return n.field + ' ' + op + ' ' + param(n.values[0]);
}

bool Condition::sqlAlike(const std::function<bool(const QString&, const QVariant&)>& pairAlike) const {
    std::function<bool(const Node&)> alike = [&](const Node& n) {
        switch (n.op) {
        case Op::And:
        case Op::Or:
            return alike(*n.children[0]) && alike(*n.children[1]);
        case Op::IsNull:
        case Op::NotNull:
            return pairAlike(n.field, QVariant());
        case Op::Eq:
        case Op::In:
            if (n.caseInsensitive) return false;
            // Null values are skipped because both readings drop them: eval never matches one, and
            // '= NULL' is never true in SQL.
            for (const QVariant& v : n.values)
                if (!v.isNull() && !pairAlike(n.field, v)) return false;
            return true;
        default:
            // NOT keeps a row whose comparison met a null, which SQL drops; orders and patterns
            // follow collations.
            return false;
        }
    };
    return !m_node || alike(*m_node);
}

// Collects each distinct field name in the order first met, depth first, with qualified names kept
// whole.
QStringList Condition::fieldNames() const {
    QStringList out;
    std::function<void(const Node&)> walk = [&](const Node& n) {
        if (!n.field.isEmpty() && !out.contains(n.field)) out << n.field;
        for (const auto& c : n.children)
            walk(*c);
    };
    if (m_node) walk(*m_node);
    return out;
}

} // namespace ds
