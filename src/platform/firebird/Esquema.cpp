#include "platform/firebird/Esquema.h"

#include "platform/firebird/ScriptRunner.h"

#include <QFile>
#include <QFileInfo>

namespace fb {

namespace {
// The server found no such file (and so took the login).
constexpr std::int64_t kArquivoInexistente = 335544344;
} // namespace

QString criarBancoEsquema(const ConnectionParams& params, const QStringList& scripts,
                          const std::function<void(const QString&)>& aoIniciar) {
    try {
        Connection connection;
        if (!params.database.contains(':')) {
            if (!QFileInfo::exists(params.database)) Connection::createDatabase(params);
            connection.open(params);
        } else {
            // Only the server knows whether its file is there.
            try {
                connection.open(params);
            } catch (const FirebirdError& e) {
                if (!e.hasCode(kArquivoInexistente)) throw;
                Connection::createDatabase(params);
                connection.open(params);
            }
        }
        for (const QString& path : scripts) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("não foi possível ler %1").arg(path);
            if (aoIniciar) aoIniciar(path);
            QString falha;
            ScriptRunner runner(connection);
            runner.onError = [&](const ScriptError& e) {
                falha = QStringLiteral("%1:%2: %3")
                            .arg(path)
                            .arg(e.statement.line)
                            .arg(QString::fromUtf8(e.error.what()));
                return false;
            };
            if (!runner.run(QString::fromUtf8(f.readAll()))) return falha;
        }
        connection.close();
    } catch (const FirebirdError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace fb
