/*
 * Checks that ids and series numbers drawn at the same time by several client processes through a
 * Firebird server never collide and leave no gap. The fixture starts a server for a database made
 * from the test template. The test launches four qdcontador processes with the client environment,
 * each drawing 500 values, and parses their standard output: lines starting "C " carry ids and
 * lines starting "N " carry series numbers. Each process's draws must rise, the merged draws must
 * be exactly 1 to 2000 and 00001 to 02000, and the server must keep the last value handed out.
 */
#include "platform/firebird/Connection.h"
#include "platform/firebird/Statement.h"
#include "support/ServidorFirebird.h"
#include "support/TestDatabase.h"

#include <BuildInfo.h>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

class ServidorContadoresTest : public ::testing::Test {
protected:
    testing_support::ServidorFirebird servidor;
    const QString banco = QStringLiteral("contadores.fdb");

    void SetUp() override {
        if (!testing_support::ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        testing_support::TestDatabase modelo;
        QString erro;
        ASSERT_TRUE(servidor.iniciar(banco, modelo.path(), erro)) << erro.toStdString();
    }
    QString enderecoBanco() const { return servidor.endereco(banco); }
    fb::ConnectionParams parametros() const { return servidor.parametros(banco); }
};

// What one process printed, in the order it printed it.
struct Sorteio {
    std::vector<int> ids;
    QStringList numeros;
};

// Four workstations drawing from one counter and one series through a server never get the same
// value, and none is skipped.
TEST_F(ServidorContadoresTest, FourProcessesNeverDrawTheSameIdOrNumber) {
    constexpr int kProcessos = 4, kPorProcesso = 500, kTotal = kProcessos * kPorProcesso;
    const QProcessEnvironment ambiente = testing_support::ServidorFirebird::ambienteCliente();

    // All four are started before any is waited on, so their draws overlap in time on the server.
    std::vector<std::unique_ptr<QProcess>> estacoes;
    for (int i = 0; i < kProcessos; ++i) {
        auto p = std::make_unique<QProcess>();
        p->setProcessEnvironment(ambiente);
        p->start(
            QStringLiteral(QUINDAR_BINARY_DIR "/tests/qdcontador"),
            {enderecoBanco(), QStringLiteral("SYSDBA"), servidor.senha(), QString::number(kPorProcesso)});
        estacoes.push_back(std::move(p));
    }
    std::vector<Sorteio> sorteios(kProcessos);
    for (int i = 0; i < kProcessos; ++i) {
        QProcess& p = *estacoes[static_cast<size_t>(i)];
        // Up to 30 s to start and 4 min to finish each; a hang fails the test instead of blocking
        // it.
        ASSERT_TRUE(p.waitForStarted(30000)) << p.errorString().toStdString();
        ASSERT_TRUE(p.waitForFinished(240000)) << "workstation " << i << " did not finish";
        ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "workstation " << i;
        ASSERT_EQ(p.exitCode(), 0) << "workstation " << i << ": " << p.readAllStandardError().toStdString();
        Sorteio& s = sorteios[static_cast<size_t>(i)];
        // Splitting on newlines leaves an empty last piece after the final newline; that one is
        // accepted, while any other unknown line fails.
        for (const QByteArray& linha : p.readAllStandardOutput().split('\n')) {
            if (linha.startsWith("C ")) {
                bool ok = false;
                s.ids.push_back(linha.mid(2).toInt(&ok));
                ASSERT_TRUE(ok) << linha.toStdString();
            } else if (linha.startsWith("N ")) {
                s.numeros << QString::fromLatin1(linha.mid(2));
            } else {
                ASSERT_TRUE(linha.isEmpty()) << linha.toStdString();
            }
        }
        ASSERT_EQ(s.ids.size(), size_t(kPorProcesso)) << "workstation " << i;
        ASSERT_EQ(s.numeros.size(), kPorProcesso) << "workstation " << i;
        // Each workstation sees its own draws only grow.
        EXPECT_TRUE(std::is_sorted(s.ids.begin(), s.ids.end())) << "workstation " << i;
        // The numbers are compared as strings, which matches numeric order only because they are
        // zero-padded to the same width.
        EXPECT_TRUE(std::is_sorted(s.numeros.begin(), s.numeros.end())) << "workstation " << i;
    }

    std::vector<int> ids;
    QStringList numeros;
    for (const Sorteio& s : sorteios) {
        ids.insert(ids.end(), s.ids.begin(), s.ids.end());
        numeros << s.numeros;
    }
    std::sort(ids.begin(), ids.end());
    std::sort(numeros.begin(), numeros.end());
    ASSERT_EQ(ids.size(), size_t(kTotal));
    ASSERT_EQ(numeros.size(), kTotal);
    // For example, if 17 were drawn twice and 18 never, the sorted list would hold 17 where 18 is
    // expected, and the check fails there.
    for (int i = 0; i < kTotal; ++i) {
        // Sorted, any repeat or gap shows first as the value that is out of place.
        ASSERT_EQ(ids[size_t(i)], i + 1) << "ids repeated or skipped";
        // Five digits padded with zeros: 1 becomes 00001 and 2000 becomes 02000.
        ASSERT_EQ(numeros.at(i).toStdString(),
                  QStringLiteral("%1").arg(i + 1, 5, 10, QChar('0')).toStdString())
            << "numbers repeated or skipped";
    }

    // What the server keeps is the last value handed out.
    fb::Connection c;
    // A fresh connection, so it reads the rows the processes committed.
    c.open(parametros());
    EXPECT_EQ(fb::selectValue(c, QStringLiteral("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = "
                                                "'CONCORRENTE'"))
                  .toInt(),
              kTotal);
    // kTotal padded to five digits, the last number any process received.
    EXPECT_EQ(fb::selectValue(c, QStringLiteral("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = "
                                                "'SERIE_CONCORRENTE'"))
                  .toString(),
              QStringLiteral("02000"));
}

} // namespace
