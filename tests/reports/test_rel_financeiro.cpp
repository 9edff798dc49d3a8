// The purchase financial report: the reference date, the grouping by CFOP with its subtotals,
// the orders each invoice received, the title in its order and the lists it closes again.

#include "reports/urelComprasFinanceiro.h"
#include "test_rel_fixture.h"

using namespace rel_tests;

namespace {

class RelFinanceiroTest : public RelatorioTest {
protected:
    void SetUp() override {
        RelatorioTest::SetUp();
        fornecedor(1, QStringLiteral("ALFA MATERIAIS LTDA"));
        fornecedor(2, QStringLiteral("BETA COMERCIAL S.A."));
        centroCusto(1, QStringLiteral("ADMINISTRAÇÃO"));
        contaDespesa(50, QStringLiteral("MATERIAL DE CONSTRUÇÃO"));
        tipoDocumento(1, QStringLiteral("NOTA FISCAL"));
        inserir("DVO_CFOP",
                {{"ID_CFOP", 1}, {"CD_CFOP", "1102"}, {"TX_TITULO", "COMPRA PARA COMERCIALIZAÇÃO"}});
        inserir("DVO_CFOP",
                {{"ID_CFOP", 2}, {"CD_CFOP", "1556"}, {"TX_TITULO", "MATERIAL DE USO E CONSUMO"}});
        inserir("KLV_FORMASPAGAMENTO", {{"ID_FORMAPAGAMENTO", 1}, {"TX_DESCRICAO", "BOLETO"}});
        inserir("KLV_PRAZOSPAGAMENTO",
                {{"ID_PRAZOPAGAMENTO", 1}, {"TX_DESCRICAO", "30/60 DIAS"}, {"TP_PRAZO", "P"}});
        inserir("DVO_ORDENSCOMPRA", {{"ID_ORDEMCOMPRA", 12}, {"CD_ORDEMCOMPRA", "00012"}});
        inserir("DVO_ORDENSCOMPRA", {{"ID_ORDEMCOMPRA", 15}, {"CD_ORDEMCOMPRA", "00015"}});
        produto(1, QStringLiteral("00001"), QStringLiteral("CIMENTO CP II"));

        // Issued in February, entered in March, with items of two orders.
        compra(1, "1001", dia(2024, 2, 28), dia(2024, 3, 2), 1, 1, {1000, 180, 50, 30, 1260});
        item(1, 15);
        item(1, 12);
        item(1, 12);
        item(1, 0);
        compra(2, "1002", dia(2024, 3, 5), dia(2024, 3, 5), 2, 2, {200, 36, 0, 10, 210});
        compra(3, "1003", dia(2024, 3, 10), dia(2024, 3, 10), 1, 0, {50, 0, 0, 0, 50});
        // Issued in March, entered in April.
        compra(4, "1004", dia(2024, 3, 20), dia(2024, 4, 2), 2, 1, {300, 54, 0, 0, 300});
    }

    void compra(int id, const char* nota, const QDateTime& emissao, const QDateTime& lancamento, int forn,
                int cfop, const QList<double>& valores) {
        QVariantMap v{{"ID_COMPRA", id},
                      {"CD_DOCUMENTO", nota},
                      {"DT_COMPRA", emissao},
                      {"DT_LANCAMENTO", lancamento},
                      {"ID_FORNECEDOR", forn},
                      {"ID_FORMAPAGAMENTO", 1},
                      {"ID_PRAZOPAGAMENTO", 1},
                      {"ID_CENTROCUSTO", 1},
                      {"ID_CONTA_DESPESA", 50},
                      {"ID_TIPODOCUMENTO", 1},
                      {"TP_SITUACAO", id == 3 ? "X" : "A"},
                      {"VL_SUBTOTAL", valores[0]},
                      {"VL_ICMS", valores[1]},
                      {"VL_IPI", valores[2]},
                      {"VL_FRETE", valores[3]},
                      {"VL_TOTAL", valores[4]}};
        if (cfop) v.insert("ID_CFOP", cfop);
        inserir("DVO_COMPRAS", v);
    }
    void item(int compra, int ordem) {
        QVariantMap v{{"ID_ITEM", ++itens}, {"ID_COMPRA", compra}, {"ID_PRODUTO", 1}};
        if (ordem) v.insert("ID_ORDEMCOMPRA", ordem);
        inserir("DVO_COMPRAS_PRODUTOS", v);
    }
    TrelComprasFinanceiro* janela() {
        auto* w = abrir<TrelComprasFinanceiro>();
        periodo(w, "01/03/2024", "31/03/2024");
        return w;
    }
    // The invoice numbers printed, in order.
    static QStringList notas(const Impressao& i) {
        QStringList out;
        for (const QString& l : linhas(i.texto)) {
            const QStringList p = l.split(' ');
            if (p.size() > 3 && p[2].startsWith("100")) out << p[2];
        }
        return out;
    }
    static QStringList comeco(const Impressao& i, const QString& inicio) {
        QStringList out;
        for (const QString& l : linhas(i.texto))
            if (l.startsWith(inicio)) out << l;
        return out;
    }

    int itens = 0;
};

TEST_F(RelFinanceiroTest, TheReferenceDecidesWhichInvoicesThePeriodHolds) {
    const struct {
        int referencia;
        QStringList notas;
        QString periodo;
    } casos[] = {
        {0, {"1001", "1002", "1003"}, "Lançamento: 01/03/2024 a 31/03/2024"},
        {1, {"1002", "1003", "1004"}, "Emissão: 01/03/2024 a 31/03/2024"},
    };
    auto* w = janela();
    capturarJanela(w, QStringLiteral("janela_financeiro"));
    for (const auto& c : casos) {
        opcao(w, "rgpReferencia", c.referencia);
        const Impressao i = visualizar(w);
        EXPECT_EQ(i.modelo, "Relatório Financeiro de Compras por Data");
        EXPECT_EQ(notas(i), c.notas) << "every invoice counts, the cancelled 1003 too";
        EXPECT_EQ(w->TextoPeriodo(), c.periodo);
        EXPECT_TRUE(linhas(i.texto).contains(c.periodo));
    }
}

TEST_F(RelFinanceiroTest, GroupedByCfopEachOperationHasItsSubtotalAndInvoicesWithoutOneAGroupOfTheirOwn) {
    auto* w = janela();
    opcao(w, "rgpFormato", 1);
    const Impressao i = visualizar(w);
    EXPECT_EQ(i.modelo, "Relatório Financeiro de Compras por CFOP");
    const QStringList l = linhas(i.texto);
    EXPECT_TRUE(l.contains("Relatório Financeiro de Compras por CFOP"));
    EXPECT_TRUE(l.contains("CFOP 1102 COMPRA PARA COMERCIALIZAÇÃO"));
    EXPECT_TRUE(l.contains("CFOP 1556 MATERIAL DE USO E CONSUMO"));
    EXPECT_EQ(comeco(i, "Total CFOP"), (QStringList{"Total CFOP 50,00 0,00 0,00 0,00 50,00",
                                                    "Total CFOP 1.000,00 180,00 50,00 30,00 1.260,00",
                                                    "Total CFOP 200,00 36,00 0,00 10,00 210,00"}))
        << "the invoice without CFOP first, alone";
    EXPECT_EQ(comeco(i, "Total 1"), (QStringList{"Total 1.250,00 216,00 50,00 40,00 1.520,00"}));
    EXPECT_EQ(notas(i), (QStringList{"1003", "1001", "1002"}));
}

TEST_F(RelFinanceiroTest, EachInvoiceNamesTheOrdersItReceived) {
    auto* w = janela();
    const Impressao i = visualizar(w);
    QString linha1001, linha1002;
    for (const QString& l : linhas(i.texto)) {
        if (l.contains(" 1001 ")) linha1001 = l;
        if (l.contains(" 1002 ")) linha1002 = l;
    }
    EXPECT_TRUE(linha1001.contains("BOLETO 30/60 DIAS 00012 | 00015 1.000,00")) << linha1001.toStdString();
    EXPECT_TRUE(linha1002.contains("BOLETO 30/60 DIAS 200,00")) << linha1002.toStdString();
    EXPECT_EQ(w->pplConfiguracao.fieldNames(), (QStringList{"TX_TITULO", "TX_PERIODO", "TX_ORDENSCOMPRA"}));
}

TEST_F(RelFinanceiroTest, TheTitleNamesTheFiltersInItsOrderAndTheListsOpenedAreClosedAgain) {
    kalvorin->tblFornecedores.open();
    ASSERT_FALSE(drevo->tblCFOP.active());
    auto* w = janela();
    EXPECT_TRUE(drevo->tblCFOP.active());
    escolher(w, "edtTipoDocumento", 1);
    escolher(w, "edtTipoCompra", 50);
    escolher(w, "edtCentroCusto", 1);
    escolher(w, "edtFornecedor", 1);
    const Impressao i = visualizar(w);
    EXPECT_EQ(notas(i), (QStringList{"1001", "1003"}));
    EXPECT_EQ(w->TextoTitulo(),
              QStringLiteral("Fornecedor: ALFA MATERIAIS LTDA  Centro de Custo: ADMINISTRAÇÃO  "
                             "Tipo de Compra: MATERIAL DE CONSTRUÇÃO  Tipo de Documento: NOTA "
                             "FISCAL"));
    fecharJanelas();
    EXPECT_FALSE(drevo->tblCFOP.active());
    EXPECT_TRUE(kalvorin->tblFornecedores.active()) << "open before the window, open after it";
}

} // namespace
