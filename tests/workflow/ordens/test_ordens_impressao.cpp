// "Formulário de Ordem de Compra": the order on screen, or every order of the selection, printed
// through the system's report routine and read back from its PDF; refused while the order is
// being edited; shown in the report viewer, which keeps its layout under the template name.

#include "test_ordens_apoio.h"

#include "reports/ufrmVisualizarRelatorio.h"

#include <QAction>
#include <QDir>
#include <QRegularExpression>

using namespace ordens_teste;

namespace {

// Fixture for the printing tests. SetUp builds three orders, and `capturarImpressao` sends the
// print to `ordem.pdf` with the order items' table, so each test can read `impressoes`, `modelo`,
// `pausados` and the PDF text afterwards.
class OrdensImpressao : public OrdensTest, protected ImpressaoPdf {
protected:
    // Order 00005 carries every printed field, and orders 00006 and 00007 serve the selection and
    // long-order tests. The header totals are consistent with each other: 336.58 + 5.31 IPI + 25
    // freight − 16.83 discount (5% of 336.58 = 16.829, rounded) = 350.06.
    void SetUp() override {
        OrdensTest::SetUp();
        // `dia(2)` prints as 02/03/2024 and situation "A" prints as "Aguardando". The payment term
        // is what appears as "30/60/90 DIAS".
        ordem(20, "00005", SILVA, dia(2), "A", 0, int(TRINTA_SESSENTA_NOVENTA), 1);
        // These header figures are written directly, not summed from the items: the items come to
        // 306.40, yet the form must show the stored 336,58. Freight type 'E' prints as "Emitente",
        // carrier 1 as "TRANSPORTES RÁPIDO", and the bound `dia(16)` as the delivery date
        // 16/03/2024.
        exec(
            "UPDATE DVO_ORDENSCOMPRA SET VL_SUBTOTAL = 336.58, VL_IPI = 5.31, VL_FRETE = 25, TP_FRETE = 'E', "
            "PR_DESCONTO = 5, VL_DESCONTO = 16.83, VL_TOTAL = 350.06, ID_TRANSPORTADORA = 1, DT_ENTREGA = "
            ":E, "
            "TL_OBSERVACOES = 'Entregar no almoxarifado central, portão 3.' WHERE ID_ORDEMCOMPRA = 20",
            {{"E", dia(16)}});
        itemOrdem(601, 20, PARAFUSO, 5, 11.9);
        // The total is given explicitly: 40 × 2,95 = 118,00, less the 10% discount set below,
        // gives 106,20.
        itemOrdem(602, 20, LUVA, 40, 2.95, {}, 106.2);
        itemOrdem(603, 20, DETERGENTE, 3, 17.5);
        itemOrdem(604, 20, ALCOOL, 12, 7.35);
        // The discount, IPI and observation of item 602 must all reach its printed line: "… -
        // TAMANHO G 40 UN 2,95 10,00 5,00 106,20".
        exec("UPDATE DVO_ORDENSCOMPRA_PRODUTOS SET PR_DESCONTO = 10, PR_IPI = 5, TX_OBSERVACAO = 'TAMANHO G' "
             "WHERE ID_ITEM = 602");
        // Situation "X" prints as "Cancelada". This order has only DETERGENTE, so a product from
        // another order on its page would show a mix-up.
        ordem(21, "00006", QUIMICA, dia(6), "X", 18.1);
        itemOrdem(611, 21, DETERGENTE, 1, 18.1);
        // Same supplier as 00005 but a different number. It proves the single-order print leaves
        // other orders out, and it is the order the long-order test fills.
        ordem(22, "00007", SILVA, dia(7), "A", 59.5);
        itemOrdem(621, 22, PARAFUSO, 5, 11.9);
        // Messages produced while building the data would otherwise show up in the tests' message
        // checks.
        mensagens.clear();
        // The items' table is passed so the capture can record whether its controls were paused
        // while the report read it.
        capturarImpressao(*sistema, QStringLiteral("ordem.pdf"), &drevo->tblOrdensCompraProdutos);
    }
};

TEST_F(OrdensImpressao, TheFormShowsTheOrderItsSupplierItemsAndTerms) {
    TmovOrdensCompra* w = naOrdem("00005");
    clicar(w, "btnImprimir");
    // One click must produce exactly one print job. A second job would replace the PDF being read.
    ASSERT_EQ(impressoes, 1);
    EXPECT_EQ(modelo, "Formulário de Ordem de Compra");
    // After printing, the table's controls must be enabled again. A paused table left behind would
    // stop the window from repainting its items.
    EXPECT_TRUE(pausados) << "the items do not repaint while the report reads them";
    EXPECT_FALSE(drevo->tblOrdensCompraProdutos.controlsDisabled());
    // The report takes the supplier and cost centre from the current rows of these lists, so the
    // print must have positioned them on the order's own.
    EXPECT_EQ(kalvorin->tblFornecedores.fieldByName("ID_FORNECEDOR").asInteger(), int(SILVA))
        << "the order's supplier is the list's current one";
    EXPECT_EQ(kalvorin->tblCentrosCusto.fieldByName("ID_CENTROCUSTO").asInteger(), int(MANUTENCAO));

    const QString texto = textoPdf(pdf());
    for (const char* esperado : {"COMERCIAL BOA VISTA LTDA",
                                 "ORDEM DE COMPRA",
                                 "Nº",
                                 "FORNECEDOR:",
                                 "FERRAGENS SILVA LTDA",
                                 "ENDEREÇO:",
                                 "AV. DO ESTADO, 5000 - CAMBUCI",
                                 "SÃO PAULO - SP",
                                 "11.222.333/0001-44",
                                 "(11) 3333-4444",
                                 "PESSOA DE CONTATO:",
                                 "MÁRCIO VENDAS",
                                 "EMISSÃO:",
                                 "02/03/2024",
                                 "CENTRO DE CUSTO:",
                                 "MANUTENÇÃO",
                                 "COTAÇÃO:",
                                 "SITUAÇÃO:",
                                 "Aguardando",
                                 "CÓDIGO ESTQ / FABR.",
                                 "DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS",
                                 "QUANT",
                                 "UNID",
                                 "VALOR UNIT",
                                 "VALOR TOTAL",
                                 "COND. PAGAMENTO:",
                                 "BOLETO BANCÁRIO",
                                 "PRAZO. PAGAMENTO:",
                                 "30/60/90 DIAS",
                                 "TRANSPORTADORA:",
                                 "TRANSPORTES RÁPIDO",
                                 "Emitente",
                                 "PRAZO ENTREGA:",
                                 "16/03/2024",
                                 "SUB TOTAL:",
                                 "336,58",
                                 "IPI:",
                                 "5,31",
                                 "FRETE:",
                                 "25,00",
                                 "DESCONTO:",
                                 "5,00 %",
                                 "16,83",
                                 "VALOR TOTAL:",
                                 "350,06",
                                 "OBSERVAÇÕES:",
                                 "Entregar no almoxarifado central, portão 3.",
                                 "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The extracted text may put the number up to three lines below its caption, so the pattern
    // allows 1 to 3 line breaks between "Nº" and 00005.
    EXPECT_TRUE(texto.contains(QRegularExpression("Nº(?:[^\\n]*\\n){1,3}[^\\n]*00005")))
        << "the number under its caption";
    // Code and maker's code, description (with the item's observation), quantity, unit, prices.
    EXPECT_EQ(linha(texto, "P0002"),
              QString::fromUtf8("P0002 / F-200 LUVA DE PROTEÇÃO - TAMANHO G 40 UN 2,95 10,00 5,00 106,20"));
    EXPECT_EQ(linha(texto, "P0001"),
              QString::fromUtf8("P0001 / F-100 PARAFUSO SEXTAVADO 10MM 5 UN 11,90 59,50"));
    // Items are ordered by description, not by code. DETERGENTE (P0003) comes before LUVA (P0002),
    // which comes before PARAFUSO (P0001).
    EXPECT_LT(texto.indexOf("P0003"), texto.indexOf("P0002")) << "by description";
    EXPECT_LT(texto.indexOf("P0002"), texto.indexOf("P0001"));
    EXPECT_FALSE(texto.contains("00007")) << "only this order";

    // The PNG is rendered only when a captures folder is configured: one page at 100 dpi, next to
    // the test's other pictures.
    if (!pastaCapturas().isEmpty())
        QProcess::execute("pdftoppm", {"-png", "-r", "100", "-singlefile", pdf(),
                                       QDir(pastaCapturas()).filePath("ordem_formulario")});
}

// While the order is in edit mode, both print entries must refuse with the same message, print
// nothing and leave the items' controls enabled.
TEST_F(OrdensImpressao, PrintingWaitsForTheOrderToBeConfirmed) {
    TmovOrdensCompra* w = naOrdem("00005");
    clicar(w, "btnModificar");
    for (const char* acao : {"mnuRelOrdemCompra", "OrdensdeCompraSelecionadas1"}) {
        // Cleared on each pass so the second action's check cannot pass on the first action's
        // message.
        mensagens.clear();
        componente<QAction>(w, acao)->trigger();
        EXPECT_EQ(mensagens.texts(), QStringList{"A ORDEM DE COMPRA deve ser confirmada antes da impressão"})
            << acao;
        EXPECT_EQ(impressoes, 0) << acao;
        EXPECT_FALSE(drevo->tblOrdensCompraProdutos.controlsDisabled()) << acao;
    }
}

// Every order of the selection, each from a page of its own with its own number and totals.
TEST_F(OrdensImpressao, TheSelectedOrdersArePrintedOneAfterAnother) {
    // The current order is 00007, yet the pages begin with 00005: this action prints the
    // selection, not the order on screen.
    TmovOrdensCompra* w = naOrdem("00007");
    componente<QAction>(w, "OrdensdeCompraSelecionadas1")->trigger();
    ASSERT_EQ(impressoes, 1);
    const QString texto = textoPdf(pdf());
    // The PDF text separates pages with form feeds. Dropping empty parts discards the piece after
    // the last page.
    const QStringList paginas = texto.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(paginas.size(), 3);
    const std::tuple<const char*, const char*, const char*> ordens[] = {
        {"00005", "FERRAGENS SILVA LTDA", "350,06"},
        {"00006", "QUÍMICA PAULISTA S/A", "18,10"},
        {"00007", "FERRAGENS SILVA LTDA", "59,50"},
    };
    for (int i = 0; i < 3; ++i) {
        const auto& [numero, fornecedor, total] = ordens[i];
        EXPECT_TRUE(paginas[i].contains(QLatin1String(numero))) << numero;
        EXPECT_TRUE(paginas[i].contains(QString::fromUtf8(fornecedor))) << numero;
        // Only the "VALOR TOTAL:" line is searched, so a matching item value elsewhere on the page
        // cannot satisfy the check. Order 00006's 18.1 appears as 18,10.
        EXPECT_TRUE(linha(paginas[i], "VALOR TOTAL:").contains(QLatin1String(total))) << numero;
        // Page numbers run across the whole job, for example "Página 2 de 3", not restarting with
        // each order.
        EXPECT_TRUE(paginas[i].contains(QStringLiteral("Página %1 de %2").arg(i + 1).arg(paginas.size())));
    }
    EXPECT_TRUE(paginas[1].contains("Cancelada"));
    EXPECT_FALSE(paginas[1].contains("P0001")) << "each order shows its own products";
}

// An order longer than a page goes on to the next with the columns' captions again; its supplier
// and totals print once.
TEST_F(OrdensImpressao, ALongOrderRepeatsTheColumnCaptionsOnEveryPage) {
    // 45 more items (IDs 700–744, quantities 1–45) plus item 621 give 46 lines, enough to spill
    // onto exactly a second page.
    for (int i = 0; i < 45; ++i)
        itemOrdem(700 + i, 22, PARAFUSO, i + 1, 1.5);
    TmovOrdensCompra* w = naOrdem("00007");
    componente<QAction>(w, "mnuRelOrdemCompra")->trigger();
    ASSERT_EQ(impressoes, 1);
    const QStringList paginas = textoPdf(pdf()).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 2);
    for (const QString& pagina : paginas) {
        EXPECT_TRUE(pagina.contains(QString::fromUtf8("DESCRIÇÃO DOS PRODUTOS E/OU SERVIÇOS")));
        EXPECT_TRUE(pagina.contains("00007"));
    }
    // Counted over both pages, so the supplier block printing on both pages fails as surely as it
    // missing.
    EXPECT_EQ(paginas[0].count("FERRAGENS SILVA LTDA") + paginas[1].count("FERRAGENS SILVA LTDA"), 1);
    EXPECT_FALSE(paginas[0].contains("VALOR TOTAL:"));
    EXPECT_TRUE(paginas[1].contains("VALOR TOTAL:"));
}

// The real viewer: the first showing keeps the built-in layout under the template name.
TEST_F(OrdensImpressao, TheViewerKeepsTheFormUnderItsTemplateName) {
    // From here the real report viewer is used in place of the PDF capture.
    instalarVisualizador();
    TmovOrdensCompra* w = naOrdem("00005");
    // `olharVisualizador` runs the click and reports what the viewer showed. Its fields only mean
    // something once it has closed, hence the ASSERT that follows.
    const VistoNoVisualizador visto = olharVisualizador([&] { clicar(w, "btnImprimir"); });
    ASSERT_TRUE(visto.fechou);
    EXPECT_EQ(visto.paginas, 1);
    EXPECT_EQ(visto.titulo, "Formulário de Ordem de Compra");
    // After the first showing, exactly one report row exists under the template name, and it has a
    // stored layout.
    EXPECT_EQ(contar("SIS_RELATORIOS",
                     "TX_RELATORIO = 'Formulário de Ordem de Compra' AND TL_RELATORIO IS NOT NULL"),
              1);
    // The items' controls must be enabled again after the viewer closes, just as after a PDF
    // print.
    EXPECT_FALSE(drevo->tblOrdensCompraProdutos.controlsDisabled());
}

} // namespace
