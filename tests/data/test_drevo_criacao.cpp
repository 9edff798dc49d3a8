// What the purchasing data module seeds and repairs at every start, before anyone logs in.

#include "data/Reparos.h"
#include "test_drevo_fixture.h"

#include "support/ScriptedMessages.h"

#include <QFile>
#include <gtest/gtest.h>
#include <utility>

using testing_support::HaltException;

namespace {

class CriacaoTest : public drevo_test::DrevoTest {
protected:
    // Every test here prepares the database first and then calls criarDrevo itself.
    CriacaoTest() { criarNoInicio = false; }
    // Read in ID_TIPO order, so comparing with cincoTipos checks the order of seeding as well as
    // the names.
    QStringList tipos() {
        QStringList out;
        fb::Statement s(dtmSistema->IBODatabase.connection());
        s.prepare("SELECT TX_DESCRICAO FROM DVO_TIPOS ORDER BY ID_TIPO");
        s.execute();
        while (s.fetch())
            out << s.value(0).toString();
        return out;
    }
    int tipo(const QString& descricao) {
        return valor("SELECT ID_TIPO FROM DVO_TIPOS WHERE TX_DESCRICAO = :D", {{"D", descricao}}).toInt();
    }
    QVariant tipoDoProduto(int id) {
        return valor("SELECT ID_TIPO FROM DVO_PRODUTOS WHERE ID_PRODUTO = :P", {{"P", id}});
    }
    // Products with each of the older type letters.
    void produtosAntigos() {
        // Besides the known letters, product 2 has a null letter, product 3 an empty one and
        // product 8 an unknown letter.
        const struct {
            int id;
            const char* letra; // null: no letter
        } produtos[] = {{1, "R"}, {2, nullptr}, {3, ""}, {4, "F"}, {5, "M"}, {6, "C"}, {7, "S"}, {8, "X"}};
        for (const auto& p : produtos)
            exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, TP_PRODUTO) VALUES (:I, 'P', :L)",
                 {{"I", p.id}, {"L", p.letra ? QVariant(QString::fromLatin1(p.letra)) : QVariant()}});
    }
    const QStringList cincoTipos{QStringLiteral("Revenda"), QStringLiteral("Fabricado"),
                                 QStringLiteral("Matéria-Prima"), QStringLiteral("Componente"),
                                 QStringLiteral("Consumo")};
};

TEST_F(CriacaoTest, AnEmptyDatabaseGetsTheFirstSeriesAndTheFiveTypesWithUserZero) {
    produtosAntigos();
    criarDrevo();
    EXPECT_EQ(contar("DVO_SERIES"), 1);
    EXPECT_EQ(
        contar("DVO_SERIES",
               "CD_SERIE = 'A-1' AND TP_SITUACAO = 'A' AND ID_USUARIO = 0 AND DT_ATUALIZACAO IS NOT NULL"),
        1);
    EXPECT_EQ(tipos(), cincoTipos);
    EXPECT_EQ(contar("DVO_TIPOS", "TP_SITUACAO = 'A' AND ID_USUARIO = 0"), 5);
    // Null and empty letters map to Revenda, the same as R.
    const struct {
        int produto;
        const char* tipo;
    } mapa[] = {{1, "Revenda"},       {2, "Revenda"},    {3, "Revenda"}, {4, "Fabricado"},
                {5, "Matéria-Prima"}, {6, "Componente"}, {7, "Consumo"}};
    for (const auto& m : mapa)
        EXPECT_EQ(tipoDoProduto(m.produto).toInt(), tipo(QString::fromUtf8(m.tipo))) << m.produto;
    EXPECT_TRUE(tipoDoProduto(8).isNull()) << "an unknown letter keeps no type";
    // The start leaves the series and types datasets closed.
    EXPECT_FALSE(drevo->tblSeries.active());
    EXPECT_FALSE(drevo->tblTipos.active());
}

TEST_F(CriacaoTest, ASecondStartChangesNothing) {
    produtosAntigos();
    criarDrevo();
    // The Revenda id is kept to show that the second start reuses the rows instead of recreating
    // them; product 4 loses its type to show that the mapping is not run again.
    const int revenda = tipo("Revenda");
    exec("UPDATE DVO_PRODUTOS SET ID_TIPO = NULL WHERE ID_PRODUTO = 4");
    criarDrevo();
    EXPECT_EQ(tipos(), cincoTipos);
    EXPECT_EQ(contar("DVO_SERIES"), 1);
    EXPECT_EQ(tipo("Revenda"), revenda);
    EXPECT_TRUE(tipoDoProduto(4).isNull()) << "products are mapped only when the types are seeded";
}

// An interruption in the middle of the seeding leaves no type at all, and the next start seeds them.
TEST_F(CriacaoTest, TheTypesAreSeededAllOrNone) {
    produtosAntigos();
    // The trigger fails only on the update of the product with letter M, so the failure comes
    // during the product mapping; the types inserted before it must be rolled back with it.
    ddl("CREATE EXCEPTION E_TESTE 'falha no meio'");
    ddl("CREATE TRIGGER T_TESTE FOR DVO_PRODUTOS BEFORE UPDATE AS BEGIN "
        "IF (NEW.TP_PRODUTO = 'M') THEN EXCEPTION E_TESTE; END");
    EXPECT_THROW(criarDrevo(), HaltException)
        << "a database error without a message of its own ends the program";
    EXPECT_EQ(dtmDrevo, nullptr);
    EXPECT_EQ(contar("DVO_TIPOS"), 0);
    EXPECT_EQ(contar("DVO_PRODUTOS", "ID_TIPO IS NOT NULL"), 0);

    ddl("DROP TRIGGER T_TESTE");
    // Clears the halt left by the first start so that the second start can run.
    mensagens.halted = false;
    criarDrevo();
    EXPECT_EQ(tipos(), cincoTipos);
    EXPECT_EQ(tipoDoProduto(5).toInt(), tipo("Matéria-Prima"));
}

TEST_F(CriacaoTest, CountersTakeTheNamesTheHandlersUse) {
    const struct {
        // antigo is the value under the singular name the handlers no longer use, and novo the
        // value under the plural one.
        QVariant antigo, novo; // null: no row of that name
        int esperado;
    } casos[] = {
        {7, {}, 7},   // only the old name: renamed
        {50, 30, 50}, // both: one row with the larger value
        {10, 40, 40},
        {{}, 5, 5}, // only the new name: unchanged
    };
    for (const auto& par :
         {std::pair{"DVO_ORCAMENTOS", "DVO_ORCAMENTO"}, std::pair{"DVO_ESTOQUES", "DVO_ESTOQUE"}}) {
        // In each pair, first is the new name and second the old one.
        const QString novo = QLatin1String(par.first), antigo = QLatin1String(par.second);
        for (const auto& c : casos) {
            SCOPED_TRACE((novo + ' ' + c.antigo.toString() + ' ' + c.novo.toString()).toStdString());
            // Both names are cleared before each case, so rows from the previous case or an
            // earlier start do not carry over; for example, old 50 and new 30 must end as one row
            // under the new name holding 50.
            exec("DELETE FROM SIS_CODIGOS WHERE TX_TABELA IN (:A, :N)", {{"A", antigo}, {"N", novo}});
            if (!c.antigo.isNull())
                exec("INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, :V)",
                     {{"T", antigo}, {"V", c.antigo}});
            if (!c.novo.isNull())
                exec("INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, :V)",
                     {{"T", novo}, {"V", c.novo}});
            criarDrevo();
            EXPECT_EQ(contar("SIS_CODIGOS", QStringLiteral("TX_TABELA = '%1'").arg(antigo)), 0);
            EXPECT_EQ(contar("SIS_CODIGOS", QStringLiteral("TX_TABELA = '%1'").arg(novo)), 1);
            EXPECT_EQ(contador(novo), c.esperado);
        }
    }
    // No box is shown in any of the eight starts.
    EXPECT_TRUE(mensagens.boxes.empty());
}

TEST_F(CriacaoTest, OldRowsAreRepairedAtEveryStart) {
    // Rows inserted with only their keys leave the repaired columns unset; rows 2 of sales and
    // points of sale already have values that must survive the start.
    exec("INSERT INTO DVO_CONFIGURACAO (ID_CONFIGURACAO) VALUES (1)");
    exec("INSERT INTO DVO_VENDAS (ID_VENDA) VALUES (1)");
    exec("INSERT INTO DVO_VENDAS (ID_VENDA, ID_SERIE) VALUES (2, 3)");
    exec("INSERT INTO DVO_PONTOSVENDA (ID_PONTOVENDA) VALUES (1)");
    exec("INSERT INTO DVO_PONTOSVENDA (ID_PONTOVENDA, TP_VENDA_INICIO) VALUES (2, 'A')");
    criarDrevo();
    EXPECT_EQ(contar("DVO_CONFIGURACAO", "TP_APLICACAO = 'C'"), 1);
    EXPECT_EQ(valor("SELECT ID_SERIE FROM DVO_VENDAS WHERE ID_VENDA = 1").toInt(), 1);
    EXPECT_EQ(valor("SELECT ID_SERIE FROM DVO_VENDAS WHERE ID_VENDA = 2").toInt(), 3);
    EXPECT_EQ(valor("SELECT TP_VENDA_INICIO FROM DVO_PONTOSVENDA WHERE ID_PONTOVENDA = 1").toString(), "B");
    EXPECT_EQ(valor("SELECT TP_VENDA_INICIO FROM DVO_PONTOSVENDA WHERE ID_PONTOVENDA = 2").toString(), "A");
}

// Reads of DVO_VENDAS by this connection so far: {sequential, through an index}.
std::pair<qint64, qint64> leiturasVendas(fb::Connection& c) {
    // A transaction of its own, committed at the end: the monitoring tables are a snapshot per
    // transaction, so each call needs a new one to see current counts. It gives {0, 0} when this
    // connection has not yet read the table.
    fb::Transaction tr(c);
    fb::Statement s(c, &tr);
    s.prepare("SELECT R.MON$RECORD_SEQ_READS, R.MON$RECORD_IDX_READS FROM MON$TABLE_STATS T "
              "JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = T.MON$RECORD_STAT_ID "
              "JOIN MON$ATTACHMENTS A ON A.MON$STAT_ID = T.MON$STAT_ID "
              "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION AND T.MON$TABLE_NAME = 'DVO_VENDAS'");
    s.execute();
    std::pair<qint64, qint64> r{0, 0};
    if (s.fetch()) r = {s.value(0).toLongLong(), s.value(1).toLongLong()};
    tr.commit();
    return r;
}

// The start reads only the sales without a series, through an index, however many sales there
// are; a database made without that index gets it at its next start, once.
TEST_F(CriacaoTest, TheSalesRepairReadsOnlyTheRowsThatNeedIt) {
    // Without this index the start must create it and log that it did.
    ddl("DROP INDEX IX_DVO_VENDAS_SERIE");
    fb::Connection& c = dtmSistema->IBODatabase.connection();
    {
        fb::Transaction tr(c);
        fb::Statement s(c, &tr);
        s.prepare("INSERT INTO DVO_VENDAS (ID_VENDA, ID_SERIE) VALUES (:I, :S)");
        for (int i = 1; i <= 500; ++i) {
            s.setParam("I", i);
            // Every hundredth sale has no series: 5 of the 500, leaving 495 with series 2.
            s.setParam("S", i % 100 == 0 ? QVariant() : QVariant(2));
            s.execute();
        }
        tr.commit();
    }
    // What the start does before the data modules are made.
    dtmSistema->RegistrarErro(reparos::repararEsquema(c).feitos);
    criarDrevo();
    EXPECT_EQ(contar("DVO_VENDAS", "ID_SERIE IS NULL"), 0);
    EXPECT_EQ(contar("DVO_VENDAS", "ID_SERIE = 1"), 5);
    EXPECT_EQ(contar("DVO_VENDAS", "ID_SERIE = 2"), 495);
    // Counts the index creation lines in today's log; 0 when there is no log yet.
    const auto indicesCriados = [] {
        QFile log(dtmSistema->ArquivoLog(QDate::currentDate()));
        return log.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(log.readAll()).count("IX_DVO_VENDAS_SERIE criado")
                   : 0;
    };
    EXPECT_EQ(indicesCriados(), 1);

    // Two more sales lose their series, so after the next start 5 + 2 = 7 sales have series 1.
    for (int i : {5, 6})
        exec("UPDATE DVO_VENDAS SET ID_SERIE = NULL WHERE ID_VENDA = :I", {{"I", i}});
    // The statistics of a database that grew to this: one or two series for all its sales.
    ddl("SET STATISTICS INDEX IX_DVO_VENDAS_SERIE");
    const auto antes = leiturasVendas(c);
    criarDrevo();
    const auto depois = leiturasVendas(c);
    // No sequential read means the sales without a series were found through the index and not by
    // reading the table; fewer than 20 indexed reads covers the two rows plus overhead, far below
    // the 500 sales.
    EXPECT_EQ(depois.first - antes.first, 0) << "no sale read one by one" << antes.first << " "
                                             << depois.first << " " << antes.second << " " << depois.second;
    EXPECT_LT(depois.second - antes.second, 20) << "a few rows, not the 500 sales";
    EXPECT_EQ(contar("DVO_VENDAS", "ID_SERIE = 1"), 7);
    EXPECT_EQ(indicesCriados(), 1) << "made once";
}

// An older database without one of the family's tables: the failed repair goes to the day's log,
// nothing is shown, and the repairs after it still run.
TEST_F(CriacaoTest, AFailedRepairIsLoggedAndStartUpGoesOn) {
    // This points-of-sale row is repaired after the sales repair has failed, which shows that the
    // later repairs still run.
    exec("INSERT INTO DVO_PONTOSVENDA (ID_PONTOVENDA) VALUES (1)");
    ddl("DROP TABLE DVO_VENDAS");
    ASSERT_NO_THROW(criarDrevo());
    EXPECT_TRUE(mensagens.boxes.empty());
    EXPECT_EQ(valor("SELECT TP_VENDA_INICIO FROM DVO_PONTOSVENDA").toString(), "B");
    QFile log(dtmSistema->ArquivoLog(QDate::currentDate()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString texto = QString::fromUtf8(log.readAll());
    // The failed statement itself is written to the log.
    EXPECT_TRUE(texto.contains("UPDATE DVO_VENDAS SET ID_SERIE = 1 WHERE ID_SERIE IS NULL"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("DVO_VENDAS")) << texto.toStdString();
}

} // namespace
