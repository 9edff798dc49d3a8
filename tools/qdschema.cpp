// Creates a database of the family's schema: qdschema <database> <script.sql>...
// The database is created (SQL dialect 1, WIN1252) when missing; the scripts run in order. A
// database on a server ("host:path", "host/port:path") is created there, logging in as ISC_USER
// (default SYSDBA) with the password of ISC_PASSWORD.
#include "platform/firebird/Connection.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {
// The server found no such file (and so took the login).
constexpr std::int64_t kArquivoInexistente = 335544344;

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "uso: qdschema <banco> [script.sql ...]\n");
        return 2;
    }
    fb::ConnectionParams params;
    params.database = args.first();
    if (qEnvironmentVariableIsSet("ISC_USER")) params.user = qEnvironmentVariable("ISC_USER");
    params.password = qEnvironmentVariable("ISC_PASSWORD");
    try {
        fb::Connection connection;
        if (!params.database.contains(':')) {
            if (!QFileInfo::exists(params.database)) fb::Connection::createDatabase(params);
            connection.open(params);
        } else {
            // Only the server knows whether its file is there.
            try {
                connection.open(params);
            } catch (const fb::FirebirdError& e) {
                if (!e.hasCode(kArquivoInexistente)) throw;
                fb::Connection::createDatabase(params);
                connection.open(params);
            }
        }
        for (const QString& path : args.mid(1)) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "não foi possível ler %s\n", qPrintable(path));
                return 1;
            }
            // Some scripts take seconds: whoever waits sees which one runs.
            std::printf("  %s\n", qPrintable(QFileInfo(path).fileName()));
            std::fflush(stdout);
            fb::ScriptRunner runner(connection);
            runner.onError = [&](const fb::ScriptError& e) {
                std::fprintf(stderr, "%s:%d: %s\n", qPrintable(path), e.statement.line, e.error.what());
                return false;
            };
            if (!runner.run(QString::fromUtf8(f.readAll()))) return 1;
        }
        const QVariant dialect =
            fb::selectValue(connection, QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE"));
        std::printf("%s: dialeto %d\n", qPrintable(params.database), dialect.toInt());
        connection.close();
    } catch (const fb::FirebirdError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
