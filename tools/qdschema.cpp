// The schema tool of the database administrator. Logs in as ISC_USER (default SYSDBA) with the
// password of ISC_PASSWORD; a database on a server is named "host:path" or "host/port:path".
//   qdschema <banco> [script.sql ...]   creates the database when missing (SQL dialect 1, WIN1252)
//                                       and runs the scripts in order
//   qdschema --reparar <banco>          makes the columns and indexes this version needs, which the
//                                       workstations' users have no right to make
//   qdschema --usuario <NOME> --arquivo-senha <arquivo> <banco>
//                                       creates (or sets again) a workstation's login on the server
//                                       with the program's role; the password is the file's first
//                                       line, or a new one written into a new file, readable by its
//                                       owner only
#include "data/Reparos.h"
#include "data/Senhas.h"
#include "platform/firebird/Connection.h"
#include "platform/firebird/Esquema.h"
#include "platform/firebird/Statement.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cstdio>

namespace {

void dizer(FILE* f, const QString& texto) {
    std::fprintf(f, "%s\n", qPrintable(QString(texto).replace(QLatin1String("\r"), QLatin1String("\n"))));
}

fb::ConnectionParams administrador(const QString& banco) {
    fb::ConnectionParams params;
    params.database = banco;
    if (qEnvironmentVariableIsSet("ISC_USER")) params.user = qEnvironmentVariable("ISC_USER");
    params.password = qEnvironmentVariable("ISC_PASSWORD");
    return params;
}

int criar(const QStringList& args) {
    const fb::ConnectionParams params = administrador(args.first());
    // Some scripts take seconds: whoever waits sees which one runs.
    const QString erro = fb::criarBancoEsquema(params, args.mid(1), [](const QString& path) {
        std::printf("  %s\n", qPrintable(QFileInfo(path).fileName()));
        std::fflush(stdout);
    });
    if (!erro.isEmpty()) {
        dizer(stderr, erro);
        return 1;
    }
    fb::Connection connection;
    connection.open(params);
    const QVariant dialect =
        fb::selectValue(connection, QStringLiteral("SELECT MON$SQL_DIALECT FROM MON$DATABASE"));
    std::printf("%s: dialeto %d\n", qPrintable(params.database), dialect.toInt());
    connection.close();
    return 0;
}

int reparar(const QString& banco) {
    fb::Connection connection;
    connection.open(administrador(banco));
    const reparos::Resultado r = reparos::repararEsquema(connection);
    for (const QString& linha : r.feitos + reparos::repararDados(connection))
        dizer(stdout, linha);
    connection.close();
    if (!r.faltam.isEmpty()) {
        dizer(stderr, QStringLiteral("Este usuário também não tem permissão para fazer: %1.")
                          .arg(r.faltam.join(QStringLiteral("; "))));
        return 1;
    }
    std::printf("%s: esquema em dia.\n", qPrintable(banco));
    return 0;
}

// The password of the new login: the file's first line, or a new random one in a new file.
bool senhaDoArquivo(const QString& arquivo, QString& senha, QString& erro) {
    if (QFileInfo::exists(arquivo)) {
        erro = senhas::recusaArquivoSenha(arquivo);
        if (!erro.isEmpty()) return false;
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly)) {
            erro = QStringLiteral("Não foi possível ler %1.").arg(arquivo);
            return false;
        }
        senha = QString::fromUtf8(f.readLine()).trimmed();
        if (senha.isEmpty())
            erro = QStringLiteral("O arquivo %1 não tem senha na primeira linha.").arg(arquivo);
        return erro.isEmpty();
    }
    static const char letras[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    for (int i = 0; i < 24; ++i)
        senha += QLatin1Char(letras[QRandomGenerator::system()->bounded(int(sizeof letras) - 1)]);
    QFile f(arquivo);
    // Owner-only before the password is in it.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) || f.write(senha.toUtf8() + '\n') < 0) {
        erro = QStringLiteral("Não foi possível criar %1: %2").arg(arquivo, f.errorString());
        return false;
    }
    return true;
}

int usuario(const QString& nome, const QString& arquivo, const QString& banco) {
    // The name goes into the statement: only a plain identifier.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,30}$"));
    if (!identificador.match(nome).hasMatch() ||
        nome.compare(QLatin1String("SYSDBA"), Qt::CaseInsensitive) == 0) {
        dizer(stderr,
              QStringLiteral("Nome de usuário inválido: %1 (letras, números e _, começando por letra; "
                             "não SYSDBA).")
                  .arg(nome));
        return 2;
    }
    const QString usuario = nome.toUpper();
    fb::Connection connection;
    connection.open(administrador(banco));
    if (fb::selectValue(connection, QStringLiteral("SELECT COUNT(*) FROM RDB$ROLES WHERE RDB$ROLE_NAME = :P"),
                        {{QStringLiteral("P"), QLatin1String(reparos::kPapelSistema)}})
            .toInt() == 0) {
        dizer(stderr, QStringLiteral("O banco %1 não tem o papel %2: execute antes\n  qdschema %1 "
                                     "<pasta do esquema>/zz_papel.sql")
                          .arg(banco, QLatin1String(reparos::kPapelSistema)));
        return 1;
    }
    QString senha, erro;
    if (!senhaDoArquivo(arquivo, senha, erro)) {
        dizer(stderr, erro);
        return 1;
    }
    QString literal = senha;
    literal.replace(QLatin1Char('\''), QLatin1String("''"));
    {
        fb::Transaction tr(connection);
        connection.executeImmediate(
            QStringLiteral("CREATE OR ALTER USER %1 PASSWORD '%2' USING PLUGIN Srp").arg(usuario, literal),
            &tr);
        tr.commit();
    }
    {
        fb::Transaction tr(connection);
        connection.executeImmediate(
            QStringLiteral("GRANT %1 TO USER %2").arg(QLatin1String(reparos::kPapelSistema), usuario), &tr);
        tr.commit();
    }
    connection.close();
    std::printf("Usuário %s criado no servidor de %s, com o papel %s.\n"
                "Em cada estação, no SISTEMA.INI, com o arquivo de senha copiado para ela (chmod 600):\n"
                "[Dados]\nUsuario=%s\nPapel=%s\nArquivoSenha=<caminho do arquivo na estação>\n",
                qPrintable(usuario), qPrintable(banco), reparos::kPapelSistema, qPrintable(usuario),
                reparos::kPapelSistema);
    return 0;
}

int uso() {
    std::fprintf(stderr, "uso: qdschema <banco> [script.sql ...]\n"
                         "     qdschema --reparar <banco>\n"
                         "     qdschema --usuario <NOME> --arquivo-senha <arquivo> <banco>\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--reparar"))
            return args.size() == 2 ? reparar(args.at(1)) : uso();
        if (args.value(0) == QLatin1String("--usuario"))
            return args.size() == 5 && args.at(2) == QLatin1String("--arquivo-senha")
                       ? usuario(args.at(1), args.at(3), args.at(4))
                       : uso();
        if (args.isEmpty() || args.first().startsWith(QLatin1String("--"))) return uso();
        return criar(args);
    } catch (const fb::FirebirdError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
