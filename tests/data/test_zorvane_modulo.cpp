// The manufacturing data module: configuration, product composition and process, production
// order numbers and costs, and the return text.

#include "data/udtmDrevo.h"
#include "data/udtmZorvane.h"
#include "platform/firebird/ScriptRunner.h"
#include "platform/firebird/Statement.h"
#include "support/SistemaTest.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class Zorvane : public testing_support::SistemaTest {
protected:
    void SetUp() override {
        SistemaTest::SetUp();
        sistema->UsuarioId = 4;
    }
    void TearDown() override {
        zrv.reset();
        drv.reset();
        SistemaTest::TearDown();
    }
    // As at start-up: the purchasing module first.
    void criar() {
        if (!drv) drv = std::make_unique<TdtmDrevo>();
        zrv = std::make_unique<TdtmZorvane>();
    }
    void sql(const QString& script) { fb::ScriptRunner(sistema->IBODatabase.connection()).run(script); }
    QVariant salvo(const QString& select) { return fb::selectValue(conn(), select); }
    int contador(const char* nome) {
        return salvo(QStringLiteral("SELECT ID_CODIGO FROM SIS_CODIGOS WHERE TX_TABELA = '%1'").arg(nome))
            .toInt();
    }

    std::unique_ptr<TdtmDrevo> drv;
    std::unique_ptr<TdtmZorvane> zrv;
};

TEST_F(Zorvane, ConfiguracaoCriadaUmaVez) {
    criar();
    criar();
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM ZRV_CONFIGURACAO").toInt(), 1);
    EXPECT_EQ(salvo("SELECT ID_CONFIGURACAO FROM ZRV_CONFIGURACAO").toInt(), 1);
    EXPECT_EQ(salvo("SELECT ID_USUARIO FROM ZRV_CONFIGURACAO").toInt(), 4)
        << "stamped by whoever is in the context";
}

TEST_F(Zorvane, PrimeiroComponenteSalvaOProdutoNovo) {
    sql("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, VL_COMPRA) VALUES (50, 'PARAF', "
        "'Parafuso', 0.35);");
    criar();
    ds::Query& produtos = drv->tblProdutos;
    produtos.open();
    produtos.append();
    produtos["TX_DESCRICAO"].setAsString("Cadeira");
    ds::Query& composicao = zrv->tblProdutosComposicao;
    composicao.open();
    EXPECT_TRUE(drv->tblListagemProdutos.active()) << "the component names come from the product list";
    composicao.append();

    EXPECT_EQ(produtos.state(), ds::DataSetState::Edit) << "saved and back in editing";
    const int idProduto = produtos["ID_PRODUTO"].asInteger();
    EXPECT_EQ(
        salvo(QStringLiteral("SELECT CD_PRODUTO FROM DVO_PRODUTOS WHERE ID_PRODUTO = %1").arg(idProduto))
            .toString(),
        "00001");
    EXPECT_EQ(composicao["ID_PRODUTO"].asInteger(), idProduto);
    EXPECT_EQ(composicao["ID_COMPOSICAO"].asInteger(), contador("ZRV_PRODUTOS_COMPOSICAO"));
    composicao["ID_COMPONENTE"].setAsInteger(50);
    composicao["NR_QUANTIDADE"].setAsFloat(4);
    EXPECT_EQ(composicao["TX_PRODUTO"].asString(), "Parafuso");
    EXPECT_EQ(composicao["CD_PRODUTO"].asString(), "PARAF");
    EXPECT_DOUBLE_EQ(composicao["VL_COMPRA"].asFloat(), 0.35);
    EXPECT_EQ(composicao["NR_QUANTIDADE"].displayText(), "4,000");
    composicao.post();
    EXPECT_EQ(salvo(QStringLiteral("SELECT COUNT(*) FROM ZRV_PRODUTOS_COMPOSICAO WHERE ID_PRODUTO = %1")
                        .arg(idProduto))
                  .toInt(),
              1);
}

TEST_F(Zorvane, ProdutoSoEditadoNaoESalvo) {
    sql("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (50, '00050', 'Mesa');");
    criar();
    drv->tblProdutos.open();
    drv->tblProdutos.edit();
    drv->tblProdutos["TX_DESCRICAO"].setAsString("Mesa grande");
    zrv->tblProdutosProcessos.open();
    zrv->tblProdutosProcessos.append();
    EXPECT_EQ(drv->tblProdutos.state(), ds::DataSetState::Edit);
    EXPECT_EQ(salvo("SELECT TX_DESCRICAO FROM DVO_PRODUTOS").toString(), "Mesa");
    EXPECT_EQ(zrv->tblProdutosProcessos["ID_PRODUTO"].asInteger(), 50);
}

TEST_F(Zorvane, ProcessoPorSequenciaComOperacaoNova) {
    sql("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO) VALUES (50, '00050', 'Mesa');"
        "INSERT INTO ZRV_PRODUTOS_PROCESSOS (ID_PROCESSO, ID_PRODUTO, NR_SEQUENCIA) VALUES (101, 50, 30);"
        "INSERT INTO ZRV_PRODUTOS_PROCESSOS (ID_PROCESSO, ID_PRODUTO, NR_SEQUENCIA) VALUES (102, 50, 10);");
    criar();
    drv->tblProdutos.open();
    ds::Query& processos = zrv->tblProdutosProcessos;
    processos.open();
    EXPECT_TRUE(zrv->tblOperacoes.active() && zrv->tblMaquinas.active());
    EXPECT_EQ(processos["NR_SEQUENCIA"].asInteger(), 10);

    // A typed operation that the list lacks is appended with only its description.
    zrv->tblOperacoes.append();
    zrv->tblOperacoes["TX_DESCRICAO"].setAsString("Lixar");
    zrv->tblOperacoes.post();
    EXPECT_EQ(zrv->tblOperacoes["ID_OPERACAO"].asInteger(), contador("ZRV_OPERACOES"));
    EXPECT_EQ(salvo("SELECT ID_USUARIO FROM ZRV_OPERACOES").toInt(), 4);

    processos.append();
    EXPECT_EQ(processos["ID_PROCESSO"].asInteger(), contador("ZRV_PRODUTOS_PROCESSOS"));
    processos["NR_SEQUENCIA"].setAsInteger(20);
    processos["ID_OPERACAO"].setValue(zrv->tblOperacoes["ID_OPERACAO"].value());
    EXPECT_EQ(processos["TX_OPERACAO"].asString(), "Lixar");
    processos.post();
    processos.refresh();
    QList<int> sequencia;
    for (processos.first(); !processos.eof(); processos.next())
        sequencia << processos["NR_SEQUENCIA"].asInteger();
    EXPECT_EQ(sequencia, (QList<int>{10, 20, 30}));
}

struct CasoNumero {
    const char* tipoOrdem;
    const char* ultimo;
    const char* digitado;
    const char* numeroOrdem;
    const char* ultimoDepois;
};

void PrintTo(const CasoNumero& c, std::ostream* os) {
    *os << c.tipoOrdem << " " << c.ultimo;
}

class ZorvaneNumero : public Zorvane, public testing::WithParamInterface<CasoNumero> {};

TEST_P(ZorvaneNumero, OrdemNumeradaPeloTipo) {
    const CasoNumero& c = GetParam();
    sql(QStringLiteral(
            "INSERT INTO ZRV_TIPOSORDENS (ID_TIPOORDEM, TX_DESCRICAO, TP_ORDEM, CD_ORDEM) VALUES (1, "
            "'Corte', '%1', '%2');")
            .arg(c.tipoOrdem, c.ultimo));
    criar();
    zrv->tblTiposOrdens.open();
    ds::Query& ordens = zrv->tblOrdens;
    ordens.open();
    ordens.append();
    EXPECT_EQ(ordens["ID_TIPOORDEM"].asInteger(), 1);
    EXPECT_EQ(ordens["TP_SITUACAO"].asString(), "A");
    EXPECT_DOUBLE_EQ(ordens["NR_PEDIDA"].asFloat(), 1);
    ordens["CD_ORDEM"].setAsString(c.digitado);
    ordens.post();
    EXPECT_EQ(salvo("SELECT CD_ORDEM FROM ZRV_ORDENS").toString(), c.numeroOrdem);
    EXPECT_EQ(salvo("SELECT CD_ORDEM FROM ZRV_TIPOSORDENS").toString(), c.ultimoDepois);
    ordens.edit();
    ordens.post();
    EXPECT_EQ(salvo("SELECT CD_ORDEM FROM ZRV_TIPOSORDENS").toString(), c.ultimoDepois) << "numbered once";
}

INSTANTIATE_TEST_SUITE_P(Zorvane, ZorvaneNumero,
                         testing::Values(CasoNumero{"A", "00041", "", "00042", "00042"},
                                         CasoNumero{"A", "99999", "", "100000", "100000"},
                                         CasoNumero{"M", "00041", "X-7", "X-7", "00041"}));

TEST_F(Zorvane, TipoNovoComecaDoZero) {
    criar();
    zrv->tblTiposOrdens.open();
    zrv->tblTiposOrdens.append();
    zrv->tblTiposOrdens["TX_DESCRICAO"].setAsString("Montagem");
    zrv->tblTiposOrdens.post();
    EXPECT_EQ(zrv->tblTiposOrdens["CD_ORDEM"].asString(), "00000");
    EXPECT_EQ(zrv->tblTiposOrdens["ID_TIPOORDEM"].asInteger(), contador("ZRV_TIPOORDEM"));
    zrv->tblOrdens.open();
    zrv->tblOrdens.append();
    zrv->tblOrdens.post();
    EXPECT_EQ(zrv->tblOrdens["CD_ORDEM"].asString(), "00001");
}

TEST_F(Zorvane, UltimoNumeroIlegivelRecusadoComMensagem) {
    sql("INSERT INTO ZRV_TIPOSORDENS (ID_TIPOORDEM, TX_DESCRICAO, TP_ORDEM, CD_ORDEM) VALUES (1, 'Corte', "
        "'A', "
        "'A12');");
    criar();
    zrv->tblTiposOrdens.open();
    zrv->tblOrdens.open();
    zrv->tblOrdens.append();
    try {
        zrv->tblOrdens.post();
        ADD_FAILURE() << "posted";
    } catch (const ds::DatasetError& e) {
        EXPECT_TRUE(e.message().contains("A12"));
    }
    EXPECT_EQ(zrv->tblOrdens.state(), ds::DataSetState::Insert);
    EXPECT_EQ(salvo("SELECT COUNT(*) FROM ZRV_ORDENS").toInt(), 0);
    EXPECT_EQ(salvo("SELECT CD_ORDEM FROM ZRV_TIPOSORDENS").toString(), "A12");
}

TEST_F(Zorvane, CustoDaOrdemPelosComponentes) {
    sql("INSERT INTO ZRV_TIPOSORDENS (ID_TIPOORDEM, TP_ORDEM, CD_ORDEM) VALUES (1, 'A', '00000');"
        "INSERT INTO ZRV_ORDENS (ID_ORDEM, ID_TIPOORDEM, CD_ORDEM, NR_PEDIDA) VALUES (1, 1, '00001', 3);"
        "INSERT INTO ZRV_ORDENS_COMPOSICAO (ID_ITEM, ID_ORDEM, VL_TOTAL) VALUES (101, 1, 1.2345);");
    criar();
    zrv->tblTiposOrdens.open();
    zrv->tblOrdens.open();
    ds::Query& componentes = zrv->tblOrdensComposicao;
    componentes.open();
    componentes.append();
    componentes["VL_TOTAL"].setAsFloat(2);
    componentes.post();
    EXPECT_EQ(zrv->tblOrdens.state(), ds::DataSetState::Edit) << "left for whoever edits the order";
    EXPECT_EQ(zrv->tblOrdens["VL_UNITARIO"].asCurrency(), money::Currency::fromString("3,2345"));
    EXPECT_EQ(zrv->tblOrdens["VL_TOTAL"].asCurrency(), money::Currency::fromString("9,7035"));
    EXPECT_DOUBLE_EQ(salvo("SELECT COALESCE(VL_UNITARIO, 0) FROM ZRV_ORDENS").toDouble(), 0);
}

TEST_F(Zorvane, PassosEPartesDaOrdemTemChavePropria) {
    sql("INSERT INTO ZRV_TIPOSORDENS (ID_TIPOORDEM, TP_ORDEM, CD_ORDEM) VALUES (1, 'A', '00000');");
    criar();
    zrv->tblTiposOrdens.open();
    zrv->tblOrdens.open();
    zrv->tblOrdens.append();
    for (ds::Query* q : {&zrv->tblOrdensProcessos, &zrv->tblOrdensPartes, &zrv->tblOrdensParciais}) {
        SCOPED_TRACE(q->name().toStdString());
        q->open();
        q->append();
        EXPECT_EQ(zrv->tblOrdens.state(), ds::DataSetState::Edit) << "the new order is saved first";
        EXPECT_EQ(q->fieldByName("ID_ORDEM").asInteger(), zrv->tblOrdens["ID_ORDEM"].asInteger());
        q->post();
    }
    EXPECT_EQ(salvo("SELECT ID_PROCESSO FROM ZRV_ORDENS_PROCESSOS").toInt(),
              contador("ZRV_ORDENS_PROCESSOS"));
    EXPECT_EQ(salvo("SELECT ID_PARTE FROM ZRV_ORDENS_PARTES").toInt(), contador("ZRV_ORDENS_PARTES"));
    EXPECT_EQ(salvo("SELECT ID_ITEM FROM ZRV_ORDENS_PARCIAIS").toInt(), contador("ZRV_ORDENS_PARCIAIS"));
}

TEST_F(Zorvane, TextoDoRetorno) {
    sql("INSERT INTO ZRV_RETORNOS (ID_RETORNO) VALUES (1);"
        "INSERT INTO ZRV_ENTRADAS_PRODUTOS (ID_ITEM, ID_RETORNO, TP_RETORNO, CD_PRODUTO, CD_ENTRADA) VALUES "
        "(1, 1, "
        "'T', 'ABC', '123');"
        "INSERT INTO ZRV_ENTRADAS_PRODUTOS (ID_ITEM, ID_RETORNO, TP_RETORNO, CD_PRODUTO, CD_ENTRADA) VALUES "
        "(2, 1, "
        "'P', 'ABC', '123');"
        "INSERT INTO ZRV_ENTRADAS_PRODUTOS (ID_ITEM, ID_RETORNO, TP_RETORNO, CD_PRODUTO, CD_ENTRADA) VALUES "
        "(3, 1, "
        "'X', 'ABC', '123');");
    criar();
    zrv->tblRetornos.open();
    ds::Query& itens = zrv->tblRetornosProdutos;
    itens.open();
    QMap<int, QString> textos;
    for (itens.first(); !itens.eof(); itens.next())
        textos[itens["ID_ITEM"].asInteger()] = itens["TX_RETORNO"].asString();
    EXPECT_EQ(textos[1], "ABC retorno total da nota fiscal 123");
    EXPECT_EQ(textos[2], "ABC retorno parcial da nota fiscal 123");
    EXPECT_EQ(textos[3], "");
}

} // namespace
