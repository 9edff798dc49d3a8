// A call to a server that takes long says so in the status bars, with the wait cursor, from its
// second second until it ends; a quick one shows nothing.

#include "platform/firebird/Statement.h"
#include "platform/widgets/StatusBar.h"
#include "platform/widgets/WaitCursor.h"
#include "support/ServidorFirebird.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <thread>

namespace {

class AguardandoServidorTest : public testing_support::DatabaseTest {
protected:
    testing_support::ServidorFirebird servidor;
    const QString banco = QStringLiteral("espera.fdb");

    void SetUp() override {
        if (!testing_support::ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        QString erro;
        ASSERT_TRUE(servidor.iniciar(banco, db.path(), erro)) << erro.toStdString();
        wdg::showWaitCursorDuringDatabaseCalls();
    }
    void TearDown() override {
        fb::Connection::waitShown = nullptr;
        fb::Connection::callStarted = nullptr;
    }
};

TEST_F(AguardandoServidorTest, ACallUnansweredForASecondIsSaidUntilItEnds) {
    QWidget janela;
    auto* layout = new QVBoxLayout(&janela);
    auto* barra = new wdg::StatusBar({0}, &janela);
    layout->addWidget(barra);
    janela.show();

    // What the window shows each time the wait is told, and when.
    struct Visto {
        bool aguardando;
        qint64 ms;
        QString mensagem;
        bool cursor;
    };
    std::vector<Visto> vistos;
    QElapsedTimer relogio;
    const auto mostrar = fb::Connection::waitShown;
    fb::Connection::waitShown = [&](bool aguardando) {
        mostrar(aguardando);
        vistos.push_back(
            {aguardando, relogio.elapsed(), barra->currentMessage(),
             QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor});
    };

    fb::Connection estacao;
    estacao.open(servidor.parametros(banco));
    fb::Connection outra;
    outra.open(servidor.parametros(banco));

    // Quick calls: nothing said.
    relogio.start();
    EXPECT_EQ(fb::selectValue(estacao, "SELECT COUNT(*) FROM RDB$DATABASE").toInt(), 1);
    estacao.transaction().commit();
    EXPECT_TRUE(vistos.empty());

    // A row another workstation holds for three seconds.
    fb::execute(outra, "INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (900, 'A', 0)");
    outra.transaction().commit();
    fb::execute(outra, "UPDATE SIS_GRUPOS SET TX_DESCRICAO = 'OUTRA' WHERE ID_GRUPO = 900");
    std::thread solta([&] {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        outra.transaction().rollback();
    });
    relogio.restart();
    fb::execute(estacao, "UPDATE SIS_GRUPOS SET TX_DESCRICAO = 'ESTA' WHERE ID_GRUPO = 900");
    const qint64 fim = relogio.elapsed();
    solta.join();
    estacao.transaction().commit();

    ASSERT_EQ(vistos.size(), 2u);
    EXPECT_TRUE(vistos[0].aguardando);
    EXPECT_GE(vistos[0].ms, 900);
    EXPECT_LT(vistos[0].ms, 2000) << "said from the second second";
    EXPECT_EQ(vistos[0].mensagem, wdg::kAguardando);
    EXPECT_TRUE(vistos[0].cursor);
    EXPECT_FALSE(vistos[1].aguardando);
    EXPECT_GE(vistos[1].ms, 2500);
    EXPECT_LE(vistos[1].ms, fim);
    EXPECT_TRUE(vistos[1].mensagem.isEmpty()) << "taken back when the call ends";

    // An error of a call made on the connection's thread reaches the caller as it is.
    EXPECT_THROW(fb::execute(estacao, "UPDATE TABELA_QUE_NAO_EXISTE SET X = 1"), fb::FirebirdError);
}

} // namespace
