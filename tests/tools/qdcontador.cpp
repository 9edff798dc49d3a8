// One workstation drawing ids and document numbers, so that several processes can draw at once:
// qdcontador <database> <user> <password> <count>
// Prints "C <id>" and "N <number>" lines, one per draw, in the order drawn.
#include "data/Contadores.h"
#include "platform/firebird/Connection.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    bool ok = false;
    const int quantidade = args.size() == 4 ? args.at(3).toInt(&ok) : 0;
    if (!ok || quantidade < 0) {
        std::fprintf(stderr, "uso: qdcontador <banco> <usuario> <senha> <quantidade>\n");
        return 2;
    }
    fb::ConnectionParams params;
    params.database = args.at(0);
    params.user = args.at(1);
    params.password = args.at(2);
    try {
        fb::Connection conexao;
        conexao.open(params);
        for (int i = 0; i < quantidade; ++i) {
            std::printf("C %d\n", contadores::proximoCodigo(conexao, QStringLiteral("CONCORRENTE")));
            const QString numero =
                contadores::gerarNumeracao(conexao, QStringLiteral("SERIE_CONCORRENTE"), 1);
            std::printf("N %s\n", qPrintable(numero));
        }
        conexao.close();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
