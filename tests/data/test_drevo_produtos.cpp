// Products, their details, the configuration row and the master tables of the purchasing module.

#include "test_drevo_fixture.h"

#include "data/udtmKalvorin.h"
#include "platform/dataset/Errors.h"

#include <QDateTime>
#include <gtest/gtest.h>

using drevo_test::DrevoTest;

namespace {

class ProdutosTest : public DrevoTest {
protected:
    ds::Query& produtos() { return drevo->tblProdutos; }
    ds::Field& campo(const QString& nome) { return produtos().fieldByName(nome); }
    // A new product with a description, not yet posted.
    void novoProduto(const QString& descricao = QStringLiteral("PARAFUSO")) {
        if (!produtos().active()) produtos().open();
        produtos().append();
        campo("TX_DESCRICAO").setAsString(descricao);
    }
};

TEST_F(ProdutosTest, ANewProductTakesItsIdDefaultsAndTheChosenType) {
    drevo->tblTipos.open();
    ASSERT_TRUE(drevo->tblTipos.locate("TX_DESCRICAO", QStringLiteral("Fabricado")));
    const int fabricado = drevo->tblTipos.fieldByName("ID_TIPO").asInteger();
    novoProduto();
    EXPECT_EQ(campo("ID_PRODUTO").asInteger(), contador("DVO_PRODUTOS"));
    const struct {
        const char* campo;
        const char* valor;
    } padroes[] = {{"TP_SITUACAO", "A"},
                   {"TP_VENDAS", "S"},
                   {"TP_COMPRAS", "S"},
                   {"TP_ESTOQUE", "N"},
                   {"TP_CALCULO", "N"},
                   {"TP_ICMS_VENDA", "N"},
                   {"CD_SITUACAO_TRIBUTARIA", "000"}};
    for (const auto& p : padroes)
        EXPECT_EQ(campo(QLatin1String(p.campo)).asString(), QLatin1String(p.valor)) << p.campo;
    EXPECT_EQ(campo("ID_TIPO").asInteger(), fabricado);
}

TEST_F(ProdutosTest, AutomaticSeriesNumbersAtTheFirstPostOnlyAndStamps) {
    dtmSistema->UsuarioId = 7;
    novoProduto();
    campo("CD_PRODUTO").setAsString(QStringLiteral("DIGITADO"));
    const QDateTime antes = QDateTime::currentDateTime().addSecs(-1);
    produtos().post();
    EXPECT_EQ(campo("CD_PRODUTO").asString(), QStringLiteral("00001"));
    EXPECT_EQ(drevo->CodigoGerado, QStringLiteral("00001"));
    EXPECT_EQ(campo("ID_USUARIO").asInteger(), 7);
    EXPECT_GE(campo("DT_ATUALIZACAO").asDateTime(), antes);

    produtos().edit();
    campo("CD_PRODUTO").setAsString(QStringLiteral("12345"));
    produtos().post();
    EXPECT_EQ(valor("SELECT CD_PRODUTO FROM DVO_PRODUTOS").toString(), QStringLiteral("12345"))
        << "a post in edit state never renumbers";
    novoProduto(QStringLiteral("PORCA"));
    produtos().post();
    EXPECT_EQ(campo("CD_PRODUTO").asString(), QStringLiteral("00002"));
}

TEST_F(ProdutosTest, AManualSeriesKeepsTheTypedCode) {
    exec("INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) VALUES ('DVO_PRODUTOS', NULL, "
         "'N')");
    novoProduto();
    campo("CD_PRODUTO").setAsString(QStringLiteral("ABC-1"));
    produtos().post();
    EXPECT_EQ(valor("SELECT CD_PRODUTO FROM DVO_PRODUTOS").toString(), QStringLiteral("ABC-1"));
    EXPECT_TRUE(drevo->CodigoGerado.isEmpty());
}

// Every detail of a product still being inserted: the product is posted (and numbered) first and
// put back into editing; the new row belongs to it and takes its key from its own counter.
TEST_F(ProdutosTest, TheFirstDetailRowPostsTheProductBeingInserted) {
    const struct {
        ds::Query TdtmDrevo::*tabela;
        const char* chave;
        const char* contador;
    } detalhes[] = {
        {&TdtmDrevo::tblProdutosEstoques, "ID_ITEM", "DVO_PRODUTOS_ESTOQUES"},
        {&TdtmDrevo::tblProdutosFornecedores, "", ""},
        {&TdtmDrevo::tblProdutosFotos, "ID_FOTO", "DVO_PRODUTOS_FOTOS"},
        {&TdtmDrevo::tblProdutosLotes, "ID_LOTE", "DVO_PRODUTOS_LOTES"},
        {&TdtmDrevo::tblProdutosComponentes, "ID_ITEM", "DVO_PRODUTOS_COMPONENTES"},
        {&TdtmDrevo::tblProdutosPrecos, "ID_PRECO", "DVO_PRODUTOS_PRECOS"},
        {&TdtmDrevo::tblProdutosFormatos, "ID_FORMATO", "DVO_PRODUTOS_FORMATOS"},
        {&TdtmDrevo::tblProdutosAplicacoes, "ID_APLICACAO", "DVO_PRODUTOS_APLICACOES"},
        {&TdtmDrevo::tblProdutosEan, "ID_ITEM", "DVO_PRODUTOS_EAN"},
    };
    int n = 0;
    for (const auto& d : detalhes) {
        ds::Query& detalhe = (*drevo).*d.tabela;
        SCOPED_TRACE(detalhe.name().toStdString());
        novoProduto(QStringLiteral("PRODUTO %1").arg(++n));
        detalhe.open();
        detalhe.append();
        EXPECT_EQ(produtos().state(), ds::DataSetState::Edit);
        const int id = campo("ID_PRODUTO").asInteger();
        EXPECT_EQ(contar("DVO_PRODUTOS", QStringLiteral("ID_PRODUTO = %1 AND CD_PRODUTO = '%2'")
                                             .arg(id)
                                             .arg(n, 5, 10, QLatin1Char('0'))),
                  1);
        EXPECT_EQ(detalhe.fieldByName("ID_PRODUTO").asInteger(), id);
        if (*d.chave) {
            EXPECT_EQ(detalhe.fieldByName(QLatin1String(d.chave)).asInteger(),
                      contador(QLatin1String(d.contador)));
        }
        detalhe.cancel();
        produtos().cancel();
    }
}

TEST_F(ProdutosTest, AWarehouseRowWithoutItsWarehouseStaysInEditingWithAMessage) {
    novoProduto();
    produtos().post();
    ds::Query& estoques = drevo->tblProdutosEstoques;
    estoques.open();
    estoques.append();
    estoques.fieldByName("TX_ENDERECAMENTO").setAsString(QStringLiteral("A-12"));
    EXPECT_THROW(estoques.post(), ds::AbortException);
    EXPECT_EQ(estoques.state(), ds::DataSetState::Insert);
    EXPECT_EQ(estoques.fieldByName("TX_ENDERECAMENTO").asString(), QStringLiteral("A-12"))
        << "what was typed stays";
    ASSERT_EQ(mensagens.boxes.size(), 1u);
    EXPECT_EQ(mensagens.boxes[0].text, QStringLiteral("Informe o estoque."));
    EXPECT_EQ(contar("DVO_PRODUTOS_ESTOQUES"), 0);

    exec("INSERT INTO DVO_ESTOQUES (ID_ESTOQUE, TX_DESCRICAO) VALUES (3, 'DEPÓSITO')");
    estoques.fieldByName("ID_ESTOQUE").setAsInteger(3);
    estoques.post();
    EXPECT_EQ(contar("DVO_PRODUTOS_ESTOQUES", "ID_ESTOQUE = 3 AND TX_ENDERECAMENTO = 'A-12'"), 1);
    drevo->tblEstoques.refresh();
    EXPECT_EQ(estoques.fieldByName("TX_ESTOQUE").asString(), QStringLiteral("DEPÓSITO"));
    EXPECT_TRUE(estoques.fieldByName("NR_ESTOQUE_ATUAL").isNull());
}

TEST_F(ProdutosTest, SerialsBelongToTheCurrentLot) {
    novoProduto();
    produtos().post();
    drevo->tblProdutosLotes.open();
    drevo->tblProdutosLotes.append();
    drevo->tblProdutosLotes.fieldByName("CD_LOTE").setAsString(QStringLiteral("L1"));
    const int lote = drevo->tblProdutosLotes.fieldByName("ID_LOTE").asInteger();
    ds::Query& series = drevo->tblProdutosSeries;
    series.open();
    series.append();
    EXPECT_EQ(drevo->tblProdutosLotes.state(), ds::DataSetState::Edit) << "the lot is posted first";
    EXPECT_EQ(contar("DVO_PRODUTOS_LOTES", QStringLiteral("ID_LOTE = %1").arg(lote)), 1);
    EXPECT_EQ(series.fieldByName("ID_LOTE").asInteger(), lote);
    EXPECT_EQ(series.fieldByName("ID_PRODUTO").asInteger(), campo("ID_PRODUTO").asInteger());
    EXPECT_EQ(series.fieldByName("ID_SERIE").asInteger(), contador("DVO_PRODUTOS_SERIES"));
    series.fieldByName("CD_SERIE").setAsString(QStringLiteral("SN-001"));
    series.post();
    series.requery();
    EXPECT_EQ(series.recordCount(), 1) << "the serial shows under its lot";
}

TEST_F(ProdutosTest, SizeTextAndComponentNames) {
    novoProduto();
    produtos().post();
    ds::Query& formatos = drevo->tblProdutosFormatos;
    formatos.open();
    formatos.append();
    formatos.fieldByName("NR_QUANTIDADE").setAsInteger(5);
    formatos.fieldByName("NR_LARGURA").setAsFloat(2.5);
    formatos.fieldByName("NR_COMPRIMENTO").setAsFloat(3);
    EXPECT_EQ(formatos.fieldByName("TX_DESCRICAO").asString(), QStringLiteral("05 - 2,50 x 3,00"));
    formatos.post();

    exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, CD_PRODUTO, TX_DESCRICAO, TP_SITUACAO) "
         "VALUES (900, 'C-900', 'ARRUELA', 'I')");
    drevo->tblListagemProdutos.open();
    ds::Query& componentes = drevo->tblProdutosComponentes;
    componentes.open();
    componentes.append();
    componentes.fieldByName("ID_COMPONENTE").setAsInteger(900);
    EXPECT_EQ(componentes.fieldByName("CD_PRODUTO").asString(), QStringLiteral("C-900"));
    EXPECT_EQ(componentes.fieldByName("TX_PRODUTO").asString(), QStringLiteral("ARRUELA"))
        << "the light list holds products of any situation";
}

TEST_F(DrevoTest, ConfigurationRowDefaults) {
    dtmSistema->UsuarioId = 4;
    ds::Query& c = drevo->tblConfiguracao;
    c.open();
    c.append();
    EXPECT_EQ(c.fieldByName("ID_CONFIGURACAO").asInteger(), contador("DVO_CONFIGURACAO"));
    EXPECT_EQ(c.fieldByName("TP_APLICACAO").asString(), QStringLiteral("C"));
    c.post();
    EXPECT_EQ(
        contar("DVO_CONFIGURACAO", "TP_APLICACAO = 'C' AND ID_USUARIO = 4 AND DT_ATUALIZACAO IS NOT NULL"),
        1);
}

TEST_F(DrevoTest, EveryMasterTableTakesItsIdDefaultsAndStamp) {
    dtmSistema->UsuarioId = 3;
    const struct {
        ds::Query TdtmDrevo::*tabela;
        const char* chave;
        const char* contador;
        std::vector<std::pair<const char*, const char*>> padroes;
    } cadastros[] = {
        {&TdtmDrevo::tblClasses, "ID_CLASSE", "DVO_CLASSES", {}},
        {&TdtmDrevo::tblGrupos, "ID_GRUPO", "DVO_GRUPOS", {}},
        {&TdtmDrevo::tblUnidades, "ID_UNIDADE", "DVO_UNIDADES", {}},
        {&TdtmDrevo::tblEstoques, "ID_ESTOQUE", "DVO_ESTOQUES", {}},
        {&TdtmDrevo::tblCFOP, "ID_CFOP", "DVO_CFOP", {{"TP_ICMS", "S"}, {"TP_IPI", "S"}}},
        {&TdtmDrevo::tblFabricantes, "ID_FABRICANTE", "DVO_FABRICANTES", {{"TP_SITUACAO", "A"}}},
        {&TdtmDrevo::tblTransportadoras, "ID_TRANSPORTADORA", "DVO_TRANSPORTADORAS", {}},
        {&TdtmDrevo::tblAplicacoes, "ID_APLICACAO", "DVO_APLICACOES", {{"TP_SITUACAO", "A"}}},
        {&TdtmDrevo::tblTipos, "ID_TIPO", "DVO_TIPOS", {{"TP_SITUACAO", "A"}}},
        {&TdtmDrevo::tblTamanhos, "ID_TAMANHO", "DVO_TAMANHOS", {}},
        {&TdtmDrevo::tblAliquotas, "ID_ALIQUOTA", "DVO_ALIQUOTAS", {}},
        {&TdtmDrevo::tblComissoes, "ID_COMISSAO", "DVO_COMISSOES", {}},
        {&TdtmDrevo::tblHistorico, "ID_HISTORICO", "DVO_HISTORICO", {{"TP_SITUACAO", "A"}}},
    };
    for (const auto& c : cadastros) {
        ds::Query& q = (*drevo).*c.tabela;
        SCOPED_TRACE(q.name().toStdString());
        q.open();
        q.append();
        const int id = q.fieldByName(QLatin1String(c.chave)).asInteger();
        EXPECT_EQ(id, contador(QLatin1String(c.contador)));
        for (const auto& [campo, valor] : c.padroes)
            EXPECT_EQ(q.fieldByName(QLatin1String(campo)).asString(), QLatin1String(valor)) << campo;
        q.post();
        EXPECT_EQ(contar(QLatin1String(c.contador),
                         QStringLiteral("%1 = %2 AND ID_USUARIO = 3 AND DT_ATUALIZACAO IS NOT NULL")
                             .arg(QLatin1String(c.chave))
                             .arg(id)),
                  1);
        q.close();
    }
}

TEST_F(DrevoTest, AClassBeingInsertedIsPostedBeforeItsFirstGroupAndGroupsShareOneCounter) {
    drevo->tblGrupos.open();
    drevo->tblGrupos.append();
    const int primeiro = drevo->tblGrupos.fieldByName("ID_GRUPO").asInteger();
    drevo->tblGrupos.cancel();

    drevo->tblClasses.open();
    drevo->tblClasses.append();
    drevo->tblClasses.fieldByName("TX_DESCRICAO").setAsString(QStringLiteral("FERRAGENS"));
    const int classe = drevo->tblClasses.fieldByName("ID_CLASSE").asInteger();
    drevo->tblClassesGrupos.open();
    drevo->tblClassesGrupos.append();
    EXPECT_EQ(drevo->tblClasses.state(), ds::DataSetState::Edit);
    EXPECT_EQ(contar("DVO_CLASSES", QStringLiteral("ID_CLASSE = %1").arg(classe)), 1);
    EXPECT_EQ(drevo->tblClassesGrupos.fieldByName("ID_CLASSE").asInteger(), classe);
    EXPECT_EQ(drevo->tblClassesGrupos.fieldByName("ID_GRUPO").asInteger(), primeiro + 1);
    drevo->tblClassesGrupos.fieldByName("TX_DESCRICAO").setAsString(QStringLiteral("PARAFUSOS"));
    drevo->tblClassesGrupos.post();
    EXPECT_EQ(contar("DVO_GRUPOS", QStringLiteral("ID_CLASSE = %1").arg(classe)), 1);
}

TEST_F(DrevoTest, ACarrierBeingInsertedIsPostedBeforeItsFirstContact) {
    drevo->tblTransportadoras.open();
    drevo->tblTransportadoras.append();
    drevo->tblTransportadoras.fieldByName("TX_NOME").setAsString(QStringLiteral("RÁPIDO SUL"));
    const int id = drevo->tblTransportadoras.fieldByName("ID_TRANSPORTADORA").asInteger();
    drevo->tblTransportadorasContatos.open();
    drevo->tblTransportadorasContatos.append();
    EXPECT_EQ(contar("DVO_TRANSPORTADORAS", QStringLiteral("ID_TRANSPORTADORA = %1").arg(id)), 1);
    EXPECT_EQ(drevo->tblTransportadorasContatos.fieldByName("ID_TRANSPORTADORA").asInteger(), id);
    EXPECT_EQ(drevo->tblTransportadorasContatos.fieldByName("ID_CONTATO").asInteger(),
              contador("DVO_TRANSPORTADORAS_CONTATOS"));
}

TEST_F(DrevoTest, ManufacturerNameOfTheProduct) {
    exec("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (5, 'ACME')");
    exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO, ID_FABRICANTE) VALUES (1, 'MARTELO', 5)");
    drevo->tblProdutos.open();
    EXPECT_TRUE(drevo->tblFabricantes.active()) << "opening a dataset opens its lookup sources";
    EXPECT_EQ(drevo->tblProdutos.fieldByName("TX_FABRICANTE").asString(), QStringLiteral("ACME"));
}

// With the finance module there, the supplier rows of a product show the supplier's name and phone.
TEST_F(DrevoTest, SupplierNamesComeFromTheFinanceModule) {
    drevo.reset();
    TdtmKalvorin kalvorin;
    criarDrevo();
    exec("INSERT INTO KLV_FORNECEDORES (ID_FORNECEDOR, TX_NOME, TX_TELEFONE) VALUES (8, 'DISTRIBUIDORA', "
         "'3333-0000')");
    exec("INSERT INTO DVO_PRODUTOS (ID_PRODUTO, TX_DESCRICAO) VALUES (1, 'MARTELO')");
    exec("INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR) VALUES (1, 8)");
    drevo->tblProdutos.open();
    drevo->tblProdutosFornecedores.open();
    EXPECT_EQ(drevo->tblProdutosFornecedores.fieldByName("TX_FORNECEDOR").asString(),
              QStringLiteral("DISTRIBUIDORA"));
    EXPECT_EQ(drevo->tblProdutosFornecedores.fieldByName("TX_TELEFONE").asString(),
              QStringLiteral("3333-0000"));
    drevo->ligarFornecedores(); // a second call changes nothing
    drevo.reset();
}

} // namespace
