// "Formulário de Cotação de Preços": printed through the system's report routine with the
// quotation on screen and read back from its PDF.

#include "test_cotacoes_apoio.h"

#include <QAction>
#include <QRegularExpression>

using namespace cotacoes_teste;

namespace {

// The fixture gives quotation 1 a delivery date dia(9), stock 1 and an observation, then hooks the
// system's printing to write cotacao.pdf around tblCotacoesProdutos. The members impressoes,
// modelo, pausados and pdf() come from ImpressaoPdf.
class CotacoesImpressao : public CotacoesTest, protected ImpressaoPdf {
protected:
    void SetUp() override {
        CotacoesTest::SetUp();
        exec("UPDATE DVO_COTACOES SET DT_ENTREGA = :E, ID_ESTOQUE = 1, TL_OBSERVACOES = 'Validade da "
             "proposta: 10 "
             "dias.' WHERE ID_COTACAO = 1",
             {{"E", dia(9)}});
        capturarImpressao(*sistema, QStringLiteral("cotacao.pdf"), &drevo->tblCotacoesProdutos);
    }
    // Selecting first loads the list of the selection tab. The form tab is then shown and the
    // quotation is located by its number. EXPECT rather than ASSERT lets the window be returned
    // even if the number is not found.
    TmovCotacoes* naCotacao(const char* numero) {
        TmovCotacoes* w = abrirCotacoes();
        w->pcClientes->setCurrentWidget(w->TabSheet2);
        clicar(w, "btnSelecionar");
        w->pcClientes->setCurrentWidget(w->TabSheet1);
        EXPECT_TRUE(drevo->tblCotacoes.locate("CD_COTACAO", QString::fromLatin1(numero)));
        return w;
    }
};

TEST_F(CotacoesImpressao, TheFormShowsTheSupplierTheProductsTotalsAndConditions) {
    TmovCotacoes* w = naCotacao("00001");
    clicar(w, "btnImprimir");
    ASSERT_EQ(impressoes, 1);
    EXPECT_EQ(modelo, "Formulário de Cotação de Preços");
    // The item table was paused during printing, and its controls are enabled again afterwards.
    EXPECT_TRUE(pausados);
    EXPECT_FALSE(drevo->tblCotacoesProdutos.controlsDisabled());

    const QString texto = textoPdf(pdf());
    for (const char* esperado : {"COMERCIAL BOA VISTA LTDA",
                                 "COTAÇÃO DE PREÇOS",
                                 "FORNECEDOR:",
                                 "ACME FERRAMENTAS E FIXADORES LTDA",
                                 "11.222.333/0001-81",
                                 "(11) 4002-8922",
                                 "vendas@exemplo.com.br",
                                 "EMISSÃO:",
                                 "02/03/2024",
                                 "ENTREGA:",
                                 "09/03/2024",
                                 "REQUISIÇÃO:",
                                 "CENTRO DE CUSTO:",
                                 "MANUTENÇÃO",
                                 "ESTOQUE:",
                                 "ALMOXARIFADO CENTRAL",
                                 "PRAZO DE PAGAMENTO:",
                                 "30/60 DIAS",
                                 "FORMA DE PAGAMENTO:",
                                 "BOLETO",
                                 "TRANSPORTADORA:",
                                 "RAPIDÃO CARGAS",
                                 "PAGAMENTO DO FRETE:",
                                 "Emitente",
                                 "PRAZO DE ENTREGA:",
                                 "7 dias",
                                 "OBSERVAÇÕES:",
                                 "Validade da proposta: 10 dias.",
                                 "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // The pattern allows any whitespace between the label and the requisition number.
    EXPECT_TRUE(texto.contains(QRegularExpression("REQUISIÇÃO:\\s+00001"))) << "the requisition's number";
    // Code, description, unit, quantity, price, discount, IPI and total, by description.
    EXPECT_EQ(linha(texto, "P0002"), QStringLiteral("P0002 LUVA DE PROTEÇÃO PAR 10 3,00 30,00"));
    EXPECT_EQ(linha(texto, "P0001"), QStringLiteral("P0001 PARAFUSO SEXTAVADO 10MM CX 5 12,50 10,00 62,50"));
    // LUVA prints before PARAFUSO although its item id (202) is later, so the rows follow the
    // description.
    EXPECT_LT(texto.indexOf("P0002"), texto.indexOf("P0001"));
    struct Total {
        const char* rotulo;
        const char* valor;
    };
    // The printed totals are the header values written in SetUp, each found after its label across
    // any whitespace.
    for (const Total& t : {Total{"SUBTOTAL:", "92,50"}, Total{"IPI:", "6,25"}, Total{"FRETE:", "15,00"},
                           Total{"DESCONTO:", "2,50"}, Total{"VALOR TOTAL:", "111,25"}})
        EXPECT_TRUE(texto.contains(QRegularExpression(QString::fromUtf8(t.rotulo) + "\\s+" + t.valor)))
            << t.rotulo;

    // The form is kept and rendered only when a captures folder is set.
    if (!pastaCapturas().isEmpty()) {
        QFile::copy(pdf(), QDir(pastaCapturas()).filePath("cotacao_formulario.pdf"));
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf(),
                                       QDir(pastaCapturas()).filePath("cotacao_formulario")});
    }
}

TEST_F(CotacoesImpressao, NotWhileTheQuotationIsBeingEdited) {
    TmovCotacoes* w = naCotacao("00001");
    // In edit mode, the print action is refused with a message, nothing reaches the report, and
    // the item table's controls stay enabled.
    clicar(w, "btnModificar");
    componente<QAction>(w, "mnuRelOrdemCompra")->trigger();
    EXPECT_EQ(impressoes, 0);
    EXPECT_EQ(mensagens.texts(), QStringList{"A COTAÇÃO DE PREÇOS deve ser confirmada antes da impressão"});
    EXPECT_FALSE(drevo->tblCotacoesProdutos.controlsDisabled());
}

} // namespace
