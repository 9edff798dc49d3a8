// The purchased-products report: the optional period and its text, the synthetic sums and their
// average price, every invoice line in the analytic formats, supplier and consignee each on its
// own choice, and the application formats with their multi-selection.

#include "platform/widgets/CheckListBox.h"
#include "reports/urelComprasProdutos.h"
#include "test_rel_fixture.h"

using namespace rel_tests;

namespace {

class RelComprasProdutosTest : public RelatorioTest {
protected:
    void SetUp() override {
        RelatorioTest::SetUp();
        fornecedor(1, QStringLiteral("ALFA MATERIAIS LTDA"));
        fornecedor(2, QStringLiteral("BETA COMERCIAL S.A."));
        fornecedor(3, QStringLiteral("GAMA DISTRIBUIDORA"));
        centroCusto(1, QStringLiteral("ADMINISTRAÇÃO"));
        inserir("DVO_ESTOQUES", {{"ID_ESTOQUE", 1}, {"TX_DESCRICAO", "DEPÓSITO CENTRAL"}});
        inserir("DVO_ESTOQUES", {{"ID_ESTOQUE", 2}, {"TX_DESCRICAO", "LOJA"}});
        inserir("DVO_APLICACOES", {{"ID_APLICACAO", 1}, {"TX_DESCRICAO", "FUNDAÇÃO"}, {"TP_SITUACAO", "A"}});
        inserir("DVO_APLICACOES", {{"ID_APLICACAO", 2}, {"TX_DESCRICAO", "ALVENARIA"}, {"TP_SITUACAO", "A"}});
        inserir("DVO_APLICACOES",
                {{"ID_APLICACAO", 3}, {"TX_DESCRICAO", "ACABAMENTO"}, {"TP_SITUACAO", "A"}});
        inserir("DVO_ORDENSCOMPRA", {{"ID_ORDEMCOMPRA", 7}, {"CD_ORDEMCOMPRA", "00007"}});
        produto(1, "00001", "CIMENTO CP II", {{"ID_CONSIGNATARIO", 3}});
        produto(2, "00002", "AREIA MÉDIA", {{"ID_CONSIGNATARIO", 2}});
        produto(3, "00003", "BRITA 1");

        compra(1, "1001", dia(2024, 3, 5), 1, 1, 1);
        item(1, 1, 2, 20.00, 1, 7);
        item(1, 2, 10, 45.00, 2);
        // Same day, same product, another invoice, and no cost centre.
        compra(2, "1002", dia(2024, 3, 5), 2, 0, 2);
        item(2, 1, 3, 33.00, 2);
        compra(3, "1003", dia(2024, 3, 12), 2, 1, 1);
        item(3, 3, 4, 10.00, 3);
        compra(4, "1004", dia(2024, 4, 20), 1, 1, 1);
        item(4, 2, 1, 4.50, 1);
    }

    void compra(int id, const char* nota, const QDateTime& data, int forn, int centro, int estoque) {
        QVariantMap v{{"ID_COMPRA", id},       {"CD_DOCUMENTO", nota},  {"DT_COMPRA", data},
                      {"DT_LANCAMENTO", data}, {"ID_FORNECEDOR", forn}, {"ID_ESTOQUE", estoque}};
        if (centro) v.insert("ID_CENTROCUSTO", centro);
        inserir("DVO_COMPRAS", v);
    }
    void item(int compra, int prod, double quantidade, double total, int aplicacao, int ordem = 0) {
        QVariantMap v{{"ID_ITEM", ++itens},
                      {"ID_COMPRA", compra},
                      {"ID_PRODUTO", prod},
                      {"NR_QUANTIDADE", quantidade},
                      {"VL_UNITARIO", total / quantidade},
                      {"VL_TOTAL", total},
                      {"ID_APLICACAO", aplicacao}};
        if (ordem) v.insert("ID_ORDEMCOMPRA", ordem);
        inserir("DVO_COMPRAS_PRODUTOS", v);
    }
    TrelComprasProdutos* janela(int tipo, const QString& inicial = "01/03/2024",
                                const QString& final = "31/03/2024") {
        auto* w = abrir<TrelComprasProdutos>();
        periodo(w, inicial, final);
        opcao(w, "rgpTipo", tipo);
        return w;
    }
    static QStringList com(const Impressao& i, const QString& inicio) {
        QStringList out;
        for (const QString& l : linhas(i.texto))
            if (l.startsWith(inicio)) out << l;
        return out;
    }

    int itens = 0;
};

TEST_F(RelComprasProdutosTest, ThePeriodIsOptionalAndItsTextSaysWhichEndsWereGiven) {
    const struct {
        QString inicial, final, texto, total;
    } casos[] = {
        {"", "", "Período: Todos", "Total 112,50"},
        {"01/04/2024", "", "Período: Desde 01/04/2024", "Total 4,50"},
        {"", "31/03/2024", "Período: Até 31/03/2024", "Total 108,00"},
        {"05/03/2024", "12/03/2024", "Período: 05/03/2024 a 12/03/2024", "Total 108,00"},
    };
    auto* w = janela(TrelComprasProdutos::Sintetico);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        periodo(w, c.inicial, c.final);
        const Impressao i = visualizar(w);
        EXPECT_EQ(w->TextoPeriodo(), c.texto);
        EXPECT_TRUE(linhas(i.texto).contains(c.texto));
        EXPECT_EQ(com(i, "Total "), QStringList{c.total});
    }
}

TEST_F(RelComprasProdutosTest, TheSyntheticFormatSumsADaysPurchasesOfAProductAndAveragesTheirPrice) {
    auto* w = janela(TrelComprasProdutos::Sintetico, "05/03/2024", "05/03/2024");
    capturarJanela(w, QStringLiteral("janela_comprasprodutos"));
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relatório de Produtos Comprados Sintético");
    const QStringList l = linhas(i.texto);
    EXPECT_TRUE(l.contains("Relatório de Compras de Produtos Sintético"));
    EXPECT_TRUE(l.contains("05/03/2024 CIMENTO CP II 5 10,60 53,00")) << l.join('\n').toStdString();
    EXPECT_TRUE(l.contains("05/03/2024 AREIA MÉDIA 10 4,50 45,00"));
    EXPECT_TRUE(l.contains("5 53,00") && l.contains("10 45,00")) << "each product's sums";
    EXPECT_EQ(com(i, "Total "), QStringList{"Total 98,00"});
    EXPECT_TRUE(l.contains("* Valor unitário = último valor de compra"));

    // By description the sand comes first.
    opcao(w, "rgpOrdem", 1);
    const QStringList d = linhas(visualizar(w).texto);
    EXPECT_LT(d.indexOf("05/03/2024 AREIA MÉDIA 10 4,50 45,00"),
              d.indexOf("05/03/2024 CIMENTO CP II 5 10,60 53,00"));
}

TEST_F(RelComprasProdutosTest, TheAnalyticFormatListsEveryLineAlsoOfInvoicesWithoutCostCentre) {
    auto* w = janela(TrelComprasProdutos::Analitico);
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relatório de Produtos Comprados Analítico");
    const QStringList l = linhas(i.texto);
    EXPECT_TRUE(l.contains("Código: 00001 Descrição: CIMENTO CP II"));
    EXPECT_TRUE(l.contains("05/03/2024 ALFA MATERIAIS LTDA 1001 00007 2 10,00 20,00"));
    EXPECT_TRUE(l.contains("05/03/2024 BETA COMERCIAL S.A. 1002 3 11,00 33,00"))
        << "the invoice without cost centre";
    EXPECT_EQ(
        com(i, "Total do Produto"),
        (QStringList{"Total do Produto 5 53,00", "Total do Produto 10 45,00", "Total do Produto 4 10,00"}));
    EXPECT_EQ(com(i, "Total Geral"), QStringList{"Total Geral 108,00"}) << "as much as the synthetic total";
}

TEST_F(RelComprasProdutosTest, SupplierAndConsigneeEachApplyTheirOwnChoice) {
    auto* w = janela(TrelComprasProdutos::PorConsignatario);
    escolher(w, "edtConsignatario", 3);
    escolher(w, "edtFornecedor", 1);
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relatório de Produtos Comprados por Consignatário");
    EXPECT_EQ(w->TextoTitulo(), "Fornecedor: ALFA MATERIAIS LTDA Consignatário: GAMA DISTRIBUIDORA");
    const QStringList l = linhas(i.texto);
    EXPECT_TRUE(l.contains("Consignatário: GAMA DISTRIBUIDORA"));
    EXPECT_TRUE(l.contains("00001 CIMENTO CP II 2 20,00")) << l.join('\n').toStdString();
    EXPECT_EQ(com(i, "Subtotal"), QStringList{"Subtotal 20,00"});
    EXPECT_EQ(com(i, "Total Geral"), QStringList{"Total Geral 20,00"});

    // Without filters: one line per product under each consignee, the purchases summed.
    marcar(w, "chkFornecedor", true);
    marcar(w, "chkConsignatario", true);
    const QStringList todos = linhas(visualizar(w).texto);
    EXPECT_TRUE(todos.contains("00001 CIMENTO CP II 5 53,00"));
    EXPECT_TRUE(todos.contains("00002 AREIA MÉDIA 10 45,00"));
    EXPECT_TRUE(todos.contains("00003 BRITA 1 4 10,00"));
}

TEST_F(RelComprasProdutosTest, ApplicationFormatsTakeTheCheckedApplicationsAndRefuseNone) {
    auto* w = janela(TrelComprasProdutos::AplicacaoSintetico, "", "");
    auto* lista = controle<wdg::CheckListBox>(w, "lstAplicacoes");
    ASSERT_EQ(lista->count(), 3);
    EXPECT_EQ(lista->item(0)->text(), "ACABAMENTO") << "the applications in their list's order";
    controle<QCheckBox>(w, "chkMultiAplicacoes")->click();
    EXPECT_FALSE(lista->isHidden());

    mensagens.clear();
    controle<QPushButton>(w, "btnVisualizar")->click();
    EXPECT_TRUE(impressos.empty());
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Marque ao menos um item da lista \"Aplicação\" ou desmarque \"Multiseleção\"."});

    lista->setChecked(0, true); // ACABAMENTO
    lista->setChecked(2, true); // FUNDAÇÃO
    Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Aplicação Sintético");
    EXPECT_EQ(w->TextoTitulo(), "Aplicações: ACABAMENTO, FUNDAÇÃO");
    QStringList l = linhas(i.texto);
    EXPECT_TRUE(l.contains("ACABAMENTO 10,00"));
    EXPECT_TRUE(l.contains("FUNDAÇÃO 24,50"));
    EXPECT_FALSE(i.texto.contains("ALVENARIA"));
    EXPECT_EQ(com(i, "Total "), QStringList{"Total 34,50"});

    opcao(w, "rgpTipo", TrelComprasProdutos::AplicacaoAnalitico);
    i = visualizar(w);
    EXPECT_EQ(i.modelo, "Aplicação Analítico") << "a template of its own";
    l = linhas(i.texto);
    EXPECT_TRUE(l.contains("Aplicação: FUNDAÇÃO"));
    EXPECT_TRUE(l.contains("00002 AREIA MÉDIA 1 4,50"));
    EXPECT_TRUE(l.contains("00001 CIMENTO CP II 2 20,00"));
    EXPECT_EQ(com(i, "Total Geral"), QStringList{"Total Geral 34,50"});
}

} // namespace
