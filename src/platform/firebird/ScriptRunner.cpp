#include "platform/firebird/ScriptRunner.h"

#include "platform/firebird/Master.h"

#include <QRegularExpression>

namespace fb {

namespace {

// A directive is kept in the statement list with a marker so run() can apply it in order.
const QString dialectMarker = QStringLiteral("\x01SET SQL DIALECT ");

bool isIgnoredDirective(const QString& upper) {
    static const QRegularExpression re(QStringLiteral(
        R"(^(SET\s+NAMES\b|SET\s+AUTODDL\b|SET\s+ECHO\b|SET\s+BAIL\b|SET\s+LIST\b|SET\s+STATS\b|COMMIT(\s+WORK)?$|CONNECT\b|CREATE\s+DATABASE\b))"));
    return re.match(upper).hasMatch();
}

} // namespace

QList<ScriptStatement> ScriptRunner::split(const QString& script) {
    QList<ScriptStatement> out;
    QString term = QStringLiteral(";");
    QString current;
    int line = 1;
    int startLine = 0;
    const int n = static_cast<int>(script.size());
    static const QRegularExpression setTerm(QStringLiteral(R"(^\s*SET\s+TERM\s+(\S+)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression setDialect(QStringLiteral(R"(^\s*SET\s+SQL\s+DIALECT\s+(\d+)\s*$)"),
                                               QRegularExpression::CaseInsensitiveOption);

    auto finish = [&](const QString& terminatorSeen) {
        const QString text = current.trimmed();
        current.clear();
        if (text.isEmpty()) return;
        // "SET TERM ^ ;" is written with the old terminator; "SET TERM ; ^" too.
        const auto termMatch = setTerm.match(text);
        if (termMatch.hasMatch()) {
            term = termMatch.captured(1);
            return;
        }
        Q_UNUSED(terminatorSeen);
        const auto dialectMatch = setDialect.match(text);
        if (dialectMatch.hasMatch()) {
            out.append({dialectMarker + dialectMatch.captured(1), startLine});
            return;
        }
        if (isIgnoredDirective(text.toUpper())) return;
        out.append({text, startLine});
    };

    for (int i = 0; i < n;) {
        const QChar c = script[i];
        if (c == '\n') ++line;
        if (current.trimmed().isEmpty() && !c.isSpace()) startLine = line;
        if (c == '\'' || c == '"') {
            int j = i + 1;
            for (; j < n; ++j) {
                if (script[j] == '\n') ++line;
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        ++j;
                        continue;
                    }
                    break;
                }
            }
            current += QStringView(script).mid(i, std::min(j, n - 1) - i + 1);
            i = j + 1;
            continue;
        }
        if (c == '-' && i + 1 < n && script[i + 1] == '-') {
            int j = static_cast<int>(script.indexOf('\n', i));
            if (j < 0) j = n;
            if (!current.trimmed().isEmpty()) current += QStringView(script).mid(i, j - i);
            i = j;
            continue;
        }
        if (c == '/' && i + 1 < n && script[i + 1] == '*') {
            int j = static_cast<int>(script.indexOf(QStringLiteral("*/"), i + 2));
            j = j < 0 ? n : j + 2;
            const QStringView comment = QStringView(script).mid(i, j - i);
            line += static_cast<int>(comment.count('\n'));
            if (!current.trimmed().isEmpty()) current += comment;
            i = j;
            continue;
        }
        if (QStringView(script).mid(i, term.size()) == term) {
            const int skip = static_cast<int>(term.size()); // finish() may change the terminator
            finish(term);
            i += skip;
            continue;
        }
        current += c;
        ++i;
    }
    finish(QString());
    return out;
}

bool ScriptRunner::run(const QString& script) {
    // A script changes the structure: no statement kept prepared may hold what it changes.
    m_connection.forgetPreparedStatements();
    unsigned dialect = Connection::dialect;
    for (const ScriptStatement& s : split(script)) {
        if (s.sql.startsWith(dialectMarker)) {
            dialect = s.sql.mid(dialectMarker.size()).toUInt();
            continue;
        }
        Transaction tr(m_connection);
        try {
            Status st;
            const QByteArray text = s.sql.toUtf8();
            m_connection.handle()->execute(&st, tr.handle(), 0, text.constData(), dialect, nullptr, nullptr,
                                           nullptr, nullptr);
            tr.commit();
            ++m_executed;
        } catch (const FirebirdError& e) {
            ++m_failed;
            try {
                tr.rollback();
            } catch (const FirebirdError&) {
            }
            if (!onError) throw;
            if (!onError(ScriptError{s, e})) return false;
        }
    }
    return true;
}

} // namespace fb
