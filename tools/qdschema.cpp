// Creates a database of the family's schema: qdschema <database> <script.sql>...
// The database is created (SQL dialect 1, WIN1252) when missing; the scripts run in order. A
// database on a server ("host:path", "host/port:path") is created there, logging in as ISC_USER
// (default SYSDBA) with the password of ISC_PASSWORD.
#include "platform/firebird/Connection.h"
#include "platform/firebird/Esquema.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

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
    // Some scripts take seconds: whoever waits sees which one runs.
    const QString erro = fb::criarBancoEsquema(params, args.mid(1), [](const QString& path) {
        std::printf("  %s\n", qPrintable(QFileInfo(path).fileName()));
        std::fflush(stdout);
    });
    if (!erro.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(erro));
        return 1;
    }
    try {
        fb::Connection connection;
        connection.open(params);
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
