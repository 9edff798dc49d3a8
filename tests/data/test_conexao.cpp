#include "platform/dataset/DataSource.h"
#include "platform/firebird/Statement.h"
#include "platform/os/IniFile.h"
#include "support/Retransmissor.h"
#include "support/ServidorFirebird.h"
#include "support/SistemaTest.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <thread>
#include <unistd.h>

using testing_support::HaltException;
using testing_support::ScriptedMessages;
using testing_support::SistemaTest;

namespace {

const QString kPergunta = QStringLiteral("A conexão com o banco de dados foi perdida. Deseja reconectar?");
const QString kInconsistencia = QStringLiteral("Ocorreu uma inconsistência");

// ---------------------------------------------------------------------------------------------
// the error handler, by the whole status vector

class ConexaoTest : public SistemaTest {};

TEST_F(ConexaoTest, EveryStatusVectorHasItsBoxAndOutcome) {
    using fb::FirebirdError;
    namespace isc = fb::isc;
    const QString banco = db.path();
    const struct Caso {
        const char* nome;
        FirebirdError erro;
        os::MessageKind tipo;
        QString texto; // the whole text, or its beginning
        bool para;
        bool naJanela = false;
    } casos[] = {
        // A lost connection in the forms Firebird 3 gives it, wherever its code stands.
        {"leitura na rede", FirebirdError({isc::network_error, isc::net_read_err}, {"Error reading data"}),
         os::MessageKind::Confirmation, kPergunta, true},
        {"escrita na rede", FirebirdError({isc::network_error, isc::net_write_err}, {"Error writing data"}),
         os::MessageKind::Confirmation, kPergunta, true},
        {"leitura sozinha", FirebirdError({isc::net_read_err}, {"Error reading data"}),
         os::MessageKind::Confirmation, kPergunta, true},
        {"conexão perdida", FirebirdError({isc::lost_db_connection}, {"Connection lost to database"}),
         os::MessageKind::Confirmation, kPergunta, true},
        {"banco desligado", FirebirdError({isc::shutdown}, {"database shutdown"}),
         os::MessageKind::Confirmation, kPergunta, true},
        {"conexão desligada", FirebirdError({isc::att_shutdown, 335545055}, {"connection shutdown"}),
         os::MessageKind::Confirmation, kPergunta, true},
        {"perda depois de outro código", FirebirdError({335544999, isc::net_write_err}, {"?", "write"}),
         os::MessageKind::Confirmation, kPergunta, true},
        // The rest as before.
        {"corrompido", FirebirdError({isc::db_corrupt}, {"corrupt"}), os::MessageKind::Error,
         QStringLiteral("O banco de dados parece estar corrompido."), true},
        {"registro em uso", FirebirdError({isc::deadlock, isc::update_conflict}, {"deadlock"}),
         os::MessageKind::Warning,
         QStringLiteral("Este registro está em uso por outro usuário. Clique OK para continuar"), false},
        {"duplicado", FirebirdError({isc::unique_key_violation}, {"violation of PRIMARY or UNIQUE KEY"}),
         os::MessageKind::Warning,
         QStringLiteral("Não é possível confirmar um registro duplicado. Clique OK para continuar"), false},
        {"disco cheio",
         FirebirdError({isc::io_error, 335544737}, {"I/O error during \"write\" operation", "No space left"},
                       {}, 0, ENOSPC),
         os::MessageKind::Error,
         "Não há espaço livre no disco do banco de dados " + banco +
             ": a gravação foi recusada e nada foi gravado.\r\rLibere espaço no disco e tente novamente; o "
             "sistema continua aberto.",
         false},
        {"desconhecido", FirebirdError({335544999}, {"?"}), os::MessageKind::Error, kInconsistencia, true},
        // Met by a window after its action failed: said, and the program goes on; a database
        // unusable still ends it, and a lost connection still asks.
        {"recusado na janela", FirebirdError({335544517, 335544999}, {"exception 1", "recusa"}),
         os::MessageKind::Error, QStringLiteral("O banco de dados recusou esta operação e nada foi gravado."),
         false, true},
        {"corrompido na janela", FirebirdError({isc::db_corrupt}, {"corrupt"}), os::MessageKind::Error,
         QStringLiteral("O banco de dados parece estar corrompido."), true, true},
        {"perdida na janela", FirebirdError({isc::net_read_err}, {"Error reading data"}),
         os::MessageKind::Confirmation, kPergunta, true, true},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        // A lost connection answered No: the program ends, with no other box.
        mensagens.answer(os::MessageButton::No);
        ds::Database::ErrorEvent evento{caso.erro};
        evento.onlyReport = caso.naJanela;
        bool parou = false;
        try {
            sistema->IBODatabaseError(evento);
        } catch (const HaltException&) {
            parou = true;
        }
        mensagens.answers.clear();
        EXPECT_EQ(parou, caso.para);
        ASSERT_EQ(mensagens.boxes.size(), 1u) << mensagens.texts().join(" | ").toStdString();
        EXPECT_EQ(mensagens.boxes[0].kind, caso.tipo);
        EXPECT_TRUE(mensagens.boxes[0].text.startsWith(caso.texto)) << mensagens.boxes[0].text.toStdString();
        EXPECT_FALSE(mensagens.boxes[0].text.contains("No space left") ||
                     mensagens.boxes[0].text.contains("I/O error"));
    }
    // Each was logged, with the engine's own text.
    QFile f(sistema->ArquivoLog(QDate::currentDate()));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(f.readAll());
    EXPECT_EQ(log.count(QString(82, '=')), static_cast<qsizetype>(std::size(casos)));
    EXPECT_TRUE(log.contains("No space left"));
}

// Yes connects again on the same datasets: what is shown is read again, what is being typed stays.
TEST_F(ConexaoTest, ReconnectingKeepsTypedRowsAndReadsTheRestAgain) {
    ds::Query grupos(sistema->IBODatabase, "grupos");
    grupos.setSQL("SELECT * FROM SIS_GRUPOS ORDER BY TX_DESCRICAO");
    ds::DataSource dts;
    dts.setDataset(&grupos);
    grupos.open();
    sistema->tblEmpresa.open();
    sistema->tblEmpresa.edit();
    sistema->tblEmpresa.fieldByName("TX_NOME").setAsString("EMPRESA DIGITADA");
    executar("INSERT INTO SIS_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_USUARIO) VALUES (900, 'COMPRAS', 0)");

    mensagens.answer(os::MessageButton::Yes);
    const fb::FirebirdError perdida({fb::isc::network_error, fb::isc::net_read_err}, {"Error reading data"});
    EXPECT_THROW(sistema->IBODatabase.handleError(perdida), ds::AbortException);
    ASSERT_EQ(mensagens.texts(), QStringList{kPergunta});
    EXPECT_TRUE(sistema->IBODatabase.connected());

    EXPECT_EQ(sistema->tblEmpresa.state(), ds::DataSetState::Edit);
    EXPECT_EQ(sistema->tblEmpresa.fieldByName("TX_NOME").asString(), "EMPRESA DIGITADA");
    EXPECT_EQ(grupos.recordCount(), 2) << "the list is read again";
    sistema->tblEmpresa.post();
    EXPECT_EQ(valor("SELECT TX_NOME FROM SIS_EMPRESA").toString(), "EMPRESA DIGITADA");
}

// ---------------------------------------------------------------------------------------------
// an idle workstation

TEST_F(ConexaoTest, AnIdleWorkstationHoldsNoTransactionBack) {
    sistema->IBODatabase.setIdleCommit(std::chrono::milliseconds(300));
    // Windows open: lists read, one of them only in part, and a record being typed.
    for (int i = 0; i < 450; ++i)
        fb::execute(conn(), "INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 0)",
                    {{"T", QStringLiteral("T%1").arg(i)}});
    conn().transaction().commit(); // the test's own connection holds nothing back either
    ds::Query codigos(sistema->IBODatabase, "codigos");
    codigos.setSQL("SELECT * FROM SIS_CODIGOS ORDER BY TX_TABELA");
    codigos.open();
    ASSERT_FALSE(codigos.allFetched());
    sistema->tblEmpresa.open();
    sistema->tblEmpresa.edit();
    sistema->tblEmpresa.fieldByName("TX_NOME").setAsString("EM EDIÇÃO");

    // Nobody at the desk.
    QTest::qWait(1000);

    // Another workstation draws a counter many times, each draw committed.
    fb::Connection outra;
    outra.open(db.params());
    for (int i = 0; i < 300; ++i) {
        fb::execute(outra, "UPDATE SIS_CODIGOS SET ID_CODIGO = ID_CODIGO + 1 WHERE TX_TABELA = 'T0'");
        outra.transaction().commit();
    }
    const int retidas =
        fb::selectValue(outra, "SELECT MON$NEXT_TRANSACTION - MON$OLDEST_ACTIVE FROM MON$DATABASE").toInt();
    outra.transaction().commit();
    EXPECT_LT(retidas, 50) << "the idle workstation holds back the cleaning of old versions";

    // The windows go on as they were.
    EXPECT_EQ(sistema->tblEmpresa.fieldByName("TX_NOME").asString(), "EM EDIÇÃO");
    sistema->tblEmpresa.post();
    EXPECT_EQ(valor("SELECT TX_NOME FROM SIS_EMPRESA").toString(), "EM EDIÇÃO");
    EXPECT_EQ(codigos.recordCount(), 450 + contar("SIS_CODIGOS", "TX_TABELA NOT LIKE 'T%'"));
    EXPECT_TRUE(mensagens.boxes.empty()) << mensagens.texts().join(" | ").toStdString();
}

// A workstation as one is at a desk: logged in, a record saved (each save a commit retaining,
// which keeps the server's oldest transaction where it was), lists open, one of them in part.
TEST_F(ConexaoTest, AnIdleWorkstationThatSavedHoldsNoTransactionBack) {
    sistema->IBODatabase.setIdleCommit(std::chrono::milliseconds(300));
    for (int i = 0; i < 450; ++i)
        fb::execute(conn(), "INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 0)",
                    {{"T", QStringLiteral("T%1").arg(i)}});
    conn().transaction().commit();
    ASSERT_TRUE(sistema->tblUsuarios.locate("TX_USUARIO", "ADMIN"));
    sistema->DefinirUsuario();
    sistema->CarregarAcessos();
    ds::Query codigos(sistema->IBODatabase, "codigos");
    codigos.setSQL("SELECT * FROM SIS_CODIGOS ORDER BY TX_TABELA");
    ds::DataSource dts;
    dts.setDataset(&codigos);
    codigos.open();
    ASSERT_FALSE(codigos.allFetched());
    const auto salvar = [&](const QString& nome) {
        sistema->tblEmpresa.open();
        sistema->tblEmpresa.edit();
        sistema->tblEmpresa.fieldByName("TX_NOME").setAsString(nome);
        sistema->tblEmpresa.post();
    };
    salvar("SALVO AO CHEGAR");
    const int id = sistema->ProximoCodigo("SIS_GRUPOS");

    fb::Connection outra;
    outra.open(db.params());
    const auto retidas = [&] {
        const int n = fb::selectValue(outra, "SELECT MAXVALUE(MON$NEXT_TRANSACTION - MON$OLDEST_ACTIVE, "
                                             "MON$NEXT_TRANSACTION - MON$OLDEST_SNAPSHOT) FROM MON$DATABASE")
                          .toInt();
        outra.transaction().commit();
        return n;
    };
    const auto desenhar = [&](int vezes) {
        for (int i = 0; i < vezes; ++i) {
            fb::execute(outra, "UPDATE SIS_CODIGOS SET ID_CODIGO = ID_CODIGO + 1 WHERE TX_TABELA = 'T0'");
            outra.transaction().commit();
        }
    };
    // Nobody at the desk, another workstation drawing ids.
    QTest::qWait(1000);
    desenhar(300);
    EXPECT_LT(retidas(), 50) << "the idle workstation holds back the cleaning of old versions";

    // Saving more often than the idle period while the other draws: what it holds back is no
    // older than that period (about three rounds of 20 here), not all 200.
    for (int i = 0; i < 10; ++i) {
        salvar(QStringLiteral("SALVO %1").arg(i));
        desenhar(20);
        QTest::qWait(150);
    }
    EXPECT_LT(retidas(), 120) << "a workstation saving often holds back the cleaning of old versions";

    EXPECT_EQ(codigos.recordCount(), 450 + contar("SIS_CODIGOS", "TX_TABELA NOT LIKE 'T%'"));
    EXPECT_GT(sistema->ProximoCodigo("SIS_GRUPOS"), id);
    EXPECT_EQ(valor("SELECT TX_NOME FROM SIS_EMPRESA").toString(), "SALVO 9");
    EXPECT_TRUE(mensagens.boxes.empty()) << mensagens.texts().join(" | ").toStdString();
}

// ---------------------------------------------------------------------------------------------
// on a server

class ConexaoServidorTest : public SistemaTest {
protected:
    testing_support::ServidorFirebird servidor;
    std::unique_ptr<testing_support::Retransmissor> rede;
    const QString banco = QStringLiteral("conexao.fdb");
    static constexpr int kEspera = 3;

    void SetUp() override {
        if (!testing_support::ServidorFirebird::instalado())
            GTEST_SKIP() << "Firebird server not installed (firebird3.0-server, firebird3.0-utils)";
        QString erro;
        ASSERT_TRUE(servidor.iniciar(banco, db.path(), erro)) << erro.toStdString();
        rede = std::make_unique<testing_support::Retransmissor>(servidor.porta());
        os::IniFile ini(programDir.filePath("sistema.ini"));
        ini.writeString("Dados", "Dir",
                        QStringLiteral("127.0.0.1/%1:%2/%3").arg(rede->porta()).arg(servidor.pasta(), banco));
        ini.writeString("Dados", "ArquivoSenha", servidor.arquivoSenha(programDir.path()));
        ini.writeInteger("Dados", "EsperaResposta", kEspera);
        SistemaTest::SetUp();
    }
    void TearDown() override {
        SistemaTest::TearDown();
        rede.reset();
    }
    QVariant noServidor(const QString& sql) {
        fb::Connection c;
        c.open(servidor.parametros(banco));
        return fb::selectValue(c, sql);
    }
};

// The server ends under an open window and a record being typed; started again, Yes goes on with
// the record still typed, and it saves.
TEST_F(ConexaoServidorTest, ServerRestartedAsksAndGoesOnWithWhatWasTyped) {
    ds::Query grupos(sistema->IBODatabase, "grupos");
    grupos.setSQL("SELECT * FROM SIS_GRUPOS ORDER BY TX_DESCRICAO");
    ds::DataSource dts;
    dts.setDataset(&grupos);
    grupos.open();
    sistema->tblEmpresa.open();
    sistema->tblEmpresa.edit();
    sistema->tblEmpresa.fieldByName("TX_NOME").setAsString("DIGITADO ANTES DA QUEDA");

    servidor.derrubar();
    QString erro;
    ASSERT_TRUE(servidor.reiniciar(banco, erro)) << erro.toStdString();

    mensagens.answer(os::MessageButton::Yes);
    EXPECT_THROW(sistema->tblEmpresa.post(), ds::AbortException);
    EXPECT_EQ(mensagens.texts(), QStringList{kPergunta});
    EXPECT_EQ(sistema->tblEmpresa.state(), ds::DataSetState::Edit);
    EXPECT_EQ(sistema->tblEmpresa.fieldByName("TX_NOME").asString(), "DIGITADO ANTES DA QUEDA");
    sistema->tblEmpresa.post();
    EXPECT_EQ(noServidor("SELECT TX_NOME FROM SIS_EMPRESA").toString(), "DIGITADO ANTES DA QUEDA");
    grupos.refresh();
    EXPECT_EQ(grupos.recordCount(), 1);
    EXPECT_EQ(mensagens.boxes.size(), 1u);
}

TEST_F(ConexaoServidorTest, NoEndsTheProgramWithoutTheInconsistencyBox) {
    servidor.derrubar();
    mensagens.answer(os::MessageButton::No);
    EXPECT_THROW(sistema->ProximoCodigo("X"), HaltException);
    EXPECT_EQ(mensagens.texts(), QStringList{kPergunta});
    EXPECT_EQ(mensagens.haltCode, 0);
}

// A network that stops passing anything: the save returns within the set wait plus a few seconds
// with the question; once the network is back, Yes goes on and the save is made.
TEST_F(ConexaoServidorTest, ACutNetworkIsNoticedWithinTheSetWait) {
    sistema->tblEmpresa.open();
    sistema->tblEmpresa.edit();
    sistema->tblEmpresa.fieldByName("TX_NOME").setAsString("GRAVADO DEPOIS DO CORTE");

    QElapsedTimer relogio;
    qint64 espera = -1;
    int perguntas = 0;
    mensagens.onShow = [&](const ScriptedMessages::Box& box) {
        if (box.text != kPergunta) return;
        if (++perguntas == 1) espera = relogio.elapsed();
        // Asked again while the network is still cut; on the second time it is back.
        if (perguntas == 2) rede->religar();
        mensagens.answer(os::MessageButton::Yes);
    };
    rede->cortar();
    relogio.start();
    EXPECT_THROW(sistema->tblEmpresa.post(), ds::AbortException);
    std::printf("[ measured ] wait for a cut network: %lld ms (limit %d s)\n", static_cast<long long>(espera),
                kEspera);
    EXPECT_GE(espera, kEspera * 1000 - 500);
    EXPECT_LT(espera, (kEspera + 10) * 1000);
    EXPECT_EQ(perguntas, 2) << "a reconnection through the cut network fails and is asked about again";
    for (const auto& box : mensagens.boxes)
        EXPECT_EQ(box.text, kPergunta);

    EXPECT_EQ(sistema->tblEmpresa.state(), ds::DataSetState::Edit);
    sistema->tblEmpresa.post();
    EXPECT_EQ(noServidor("SELECT TX_NOME FROM SIS_EMPRESA").toString(), "GRAVADO DEPOIS DO CORTE");
}

// A save whose commit reached the server while its answer was lost: after Yes the record is
// still being typed, and saving it again finds it saved instead of storing it twice or calling
// it changed by another workstation.
TEST_F(ConexaoServidorTest, ASaveWhoseAnswerWasLostIsFoundSavedAfterReconnecting) {
    ds::Query grupos(sistema->IBODatabase, "grupos");
    grupos.setSQL("SELECT * FROM SIS_GRUPOS ORDER BY ID_GRUPO");
    grupos.open();
    sistema->tblEmpresa.open();
    const struct Caso {
        const char* nome;
        ds::Query& dataset;
        std::function<void()> digitar;
        QString conferir;
        QVariant esperado;
    } casos[] = {
        {"inclusão", grupos,
         [&] {
             grupos.append();
             grupos.fieldByName("ID_GRUPO").setAsInteger(900);
             grupos.fieldByName("TX_DESCRICAO").setAsString("COMPRAS");
             grupos.fieldByName("ID_USUARIO").setAsInteger(0);
         },
         "SELECT COUNT(*) || ' ' || MAX(TX_DESCRICAO) FROM SIS_GRUPOS WHERE ID_GRUPO = 900", "1 COMPRAS"},
        {"alteração", sistema->tblEmpresa,
         [&] {
             sistema->tblEmpresa.edit();
             sistema->tblEmpresa.fieldByName("TX_NOME").setAsString("RESPOSTA PERDIDA");
         },
         "SELECT TX_NOME FROM SIS_EMPRESA", "RESPOSTA PERDIDA"},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        mensagens.clear();
        caso.digitar();
        // The answers stop once the save's statement ran: its commit goes, its answer does not.
        bool armado = true;
        fb::Connection::callStarted = [&] {
            if (armado && sistema->IBODatabase.connection().transaction().wrote()) {
                rede->cortarRespostas();
                armado = false;
            }
        };
        mensagens.onShow = [&](const ScriptedMessages::Box&) { rede->religar(); };
        EXPECT_THROW(caso.dataset.post(), ds::AbortException);
        fb::Connection::callStarted = nullptr;
        mensagens.onShow = nullptr;
        EXPECT_FALSE(armado);
        EXPECT_EQ(mensagens.texts(), QStringList{kPergunta});
        EXPECT_EQ(noServidor(caso.conferir), caso.esperado) << "committed before the answer was lost";
        ASSERT_TRUE(caso.dataset.isEditing());

        mensagens.clear();
        caso.dataset.post();
        EXPECT_TRUE(mensagens.boxes.empty()) << mensagens.texts().join(" | ").toStdString();
        EXPECT_FALSE(caso.dataset.isEditing());
        EXPECT_EQ(noServidor(caso.conferir), caso.esperado) << "stored once";
    }
    // A later save goes on as ever.
    grupos.edit();
    grupos.fieldByName("TX_DESCRICAO").setAsString("COMPRAS GERAIS");
    grupos.post();
    EXPECT_EQ(noServidor("SELECT TX_DESCRICAO FROM SIS_GRUPOS WHERE ID_GRUPO = 900").toString(),
              "COMPRAS GERAIS");
}

// A call that waits longer than the set wait on a server that answers (a row another workstation
// holds) is not taken for a lost connection.
TEST_F(ConexaoServidorTest, ALongWaitOnALiveServerIsLeftToFinish) {
    fb::Connection outra;
    outra.open(servidor.parametros(banco));
    fb::execute(outra, "UPDATE SIS_EMPRESA SET TX_NOME = 'OUTRA ESTACAO'");
    std::thread desiste([&] {
        std::this_thread::sleep_for(std::chrono::seconds(kEspera + 3));
        outra.transaction().rollback();
    });
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_NO_THROW(executeSql(sistema->IBODatabase, "UPDATE SIS_EMPRESA SET TX_NOME = 'ESTA ESTACAO'"));
    desiste.join();
    EXPECT_GE(relogio.elapsed(), (kEspera + 2) * 1000);
    EXPECT_TRUE(mensagens.boxes.empty()) << mensagens.texts().join(" | ").toStdString();
    EXPECT_EQ(noServidor("SELECT TX_NOME FROM SIS_EMPRESA").toString(), "ESTA ESTACAO");
}

// ---------------------------------------------------------------------------------------------
// a full disk, for real

// The database on a filesystem of its own, small and filled to the last byte by another file.
class DiscoCheioTest : public SistemaTest {
protected:
    QTemporaryDir ponto;
    QString banco, enchimento;
    bool montado = false;

    void SetUp() override {
        if (geteuid() != 0) GTEST_SKIP() << "a small filesystem of its own is mounted only by root";
        ASSERT_TRUE(ponto.isValid());
        if (::mount("tmpfs", QFile::encodeName(ponto.path()).constData(), "tmpfs", 0, "size=16m") != 0)
            GTEST_SKIP() << "tmpfs could not be mounted: " << std::strerror(errno);
        montado = true;
        banco = ponto.filePath("quindar.fdb");
        enchimento = ponto.filePath("enchimento");
        ASSERT_TRUE(QFile::copy(db.path(), banco));
        QFile::setPermissions(banco, QFile::ReadOwner | QFile::WriteOwner);
        encher();
        os::IniFile(programDir.filePath("sistema.ini")).writeString("Dados", "Dir", banco);
        SistemaTest::SetUp();
    }
    void TearDown() override {
        SistemaTest::TearDown();
        if (montado) ::umount2(QFile::encodeName(ponto.path()).constData(), MNT_DETACH);
    }
    // Writes until the filesystem has not one byte left.
    void encher() {
        QFile f(enchimento);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray bloco(64 * 1024, 'x');
        while (f.write(bloco) == bloco.size() && f.flush()) {
        }
        f.close();
    }
    int grupos(const QString& condicao) {
        ds::Query q(sistema->IBODatabase, "contagem");
        q.setSQL("SELECT COUNT(*) AS N FROM SIS_GRUPOS WHERE " + condicao);
        q.open();
        return q.fieldByName("N").asInteger();
    }
};

TEST_F(DiscoCheioTest, ASaveIsRefusedInPortugueseAndWorkGoesOnOnceThereIsSpace) {
    ds::Query lista(sistema->IBODatabase, "grupos");
    lista.setSQL("SELECT * FROM SIS_GRUPOS ORDER BY ID_GRUPO");
    lista.open();
    const auto gravar = [&](int id) {
        lista.append();
        lista.fieldByName("ID_GRUPO").setAsInteger(id);
        lista.fieldByName("TX_DESCRICAO").setAsString(QString("GRUPO %1 ").arg(id).leftJustified(60, 'X'));
        lista.fieldByName("ID_USUARIO").setAsInteger(0);
        lista.post();
    };
    // Rows are saved while the database still has room in its pages; the one that needs the disk
    // is refused.
    int recusado = 0;
    for (int id = 1000; recusado == 0 && id < 200000; ++id) {
        mensagens.clear();
        try {
            gravar(id);
        } catch (...) {
            recusado = id;
        }
    }
    ASSERT_NE(recusado, 0) << "the database never met the full disk";
    const QString texto = "Não há espaço livre no disco do banco de dados " + banco +
                          ": a gravação foi recusada e nada foi gravado.\r\rLibere espaço no disco e tente "
                          "novamente; o sistema continua aberto.";
    EXPECT_EQ(mensagens.texts(), QStringList{texto});
    EXPECT_FALSE(mensagens.halted);
    for (const QString& caixa : mensagens.texts())
        EXPECT_FALSE(caixa.contains("No space") || caixa.contains("I/O error") || caixa.contains("write"))
            << caixa.toStdString();
    EXPECT_TRUE(sistema->IBODatabase.connected());
    lista.cancel();

    // Space back: the refused row was not written, and the same save now goes through.
    ASSERT_TRUE(QFile::remove(enchimento));
    mensagens.clear();
    EXPECT_EQ(grupos(QString("ID_GRUPO = %1").arg(recusado)), 0) << "nothing of the refused save";
    EXPECT_EQ(grupos(QString("ID_GRUPO BETWEEN 1000 AND %1").arg(recusado - 1)), recusado - 1000);
    gravar(recusado);
    EXPECT_EQ(grupos(QString("ID_GRUPO = %1").arg(recusado)), 1);
    EXPECT_EQ(mensagens.texts(), QStringList{});
}

} // namespace
