#pragma once

#include "platform/firebird/Connection.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace fb {

struct ScriptStatement {
    QString sql;
    int line = 0; // first line of the statement in the script, from 1
};

struct ScriptError {
    ScriptStatement statement;
    FirebirdError error;
};

// Runs a multi-statement SQL script (isql style): statements end with the current terminator,
// "SET TERM" changes it, "SET SQL DIALECT" sets the dialect, comments and blank lines are
// skipped, and "SET NAMES", "SET AUTODDL" and "COMMIT" are accepted and ignored. Each statement
// runs and is committed on its own.
class ScriptRunner {
public:
    explicit ScriptRunner(Connection& connection) : m_connection(connection) {}

    // Decides whether the script goes on after a failed statement; without it the error is raised.
    std::function<bool(const ScriptError&)> onError;

    // Returns false when onError stopped the script.
    bool run(const QString& script);
    int executed() const { return m_executed; }
    int failed() const { return m_failed; }

    // The statements the script holds, with the directives applied and left out.
    static QList<ScriptStatement> split(const QString& script);

private:
    Connection& m_connection;
    int m_executed = 0;
    int m_failed = 0;
};

} // namespace fb
