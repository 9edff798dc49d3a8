// The price-inquiry window: prices of one supplier without quantities, every row kept as typed,
// the unit from the chosen product, the list filtered by the search fields, deleting with the
// number given back, and the printed inquiry.

#include "support/NaForma.h"
#include "workflow/consultas/umovConsultas.h"
#include "workflow/cotacoes/test_cotacoes_apoio.h"

#include <QAction>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTabWidget>

using namespace cotacoes_teste;

namespace {

// The fixture seeds three inquiries. Inquiry 1 is ACME's, waiting ('A'), with three rows, PARAFUSO
// among them twice under different units. Inquiry 2 is BRASFER's, cancelled ('X'), with one row.
// Inquiry 3 is BRASFER's, waiting, with one row. The tests count on these figures: "Linhas: 3" and
// "Linhas: 1", four item rows left after inquiry 3 goes, and five rows on inquiry 1 once two more
// are added.
class Consultas : public CotacoesTest {
protected:
    void SetUp() override {
        CotacoesTest::SetUp();
        // The dates dia(2), dia(6) and dia(12) are what the date cases of
        // SelectionByNumberDateAndSituation cut between; inquiry 1 prints as 02/03/2024.
        consulta(1, "00001", dia(2), ACME, "A");
        consulta(2, "00002", dia(6), BRASFER, "X");
        consulta(3, "00003", dia(12), BRASFER, "A");
        itemConsulta(301, 1, PARAFUSO, "CX", 12.3);
        itemConsulta(302, 1, LUVA, "PAR", 3.1);
        itemConsulta(303, 1, PARAFUSO, "UN", 1.05);
        itemConsulta(304, 2, DETERGENTE, "GL", 18);
        itemConsulta(305, 3, ALCOOL, "FR", 7);
        // The inquiry series is set to the highest seeded number, '00003'. So a new inquiry takes
        // "00004", and deleting "00003" rolls the series back to "00002". MATCHING (TX_TABELA)
        // updates the row if one exists and inserts it otherwise.
        exec("UPDATE OR INSERT INTO SIS_NUMERACAO (TX_TABELA, CD_NUMERACAO, TP_AUTOMATICO) "
             "VALUES ('QDR_CONSULTAS', '00003', 'S') MATCHING (TX_TABELA)");
        // Both code counters are set to 500, above every id seeded here (the highest item id is
        // 305).
        for (const char* tabela : {"QDR_CONSULTAS", "QDR_CONSULTAS_PRODUTOS"})
            exec("UPDATE OR INSERT INTO SIS_CODIGOS (TX_TABELA, ID_CODIGO) VALUES (:T, 500) MATCHING "
                 "(TX_TABELA)",
                 {{"T", tabela}});
        // Seeding leaves no messages behind, so each test compares mensagens.texts() from empty.
        mensagens.clear();
    }
    void consulta(int id, const char* numero, const QDateTime& data, int fornecedorId, const char* situacao) {
        exec("INSERT INTO QDR_CONSULTAS (ID_CONSULTA, CD_CONSULTA, DT_CONSULTA, ID_FORNECEDOR, TP_SITUACAO) "
             "VALUES (:I, :N, :D, :F, :S)",
             {{"I", id}, {"N", numero}, {"D", data}, {"F", fornecedorId}, {"S", situacao}});
    }
    // Item rows have no quantity column, which matches the hidden edtQuantidade of the window.
    void itemConsulta(int id, int consultaId, int produtoId, const char* unidade, double unitario) {
        exec("INSERT INTO QDR_CONSULTAS_PRODUTOS (ID_ITEM, ID_CONSULTA, ID_PRODUTO, TX_UNIDADE, VL_UNITARIO) "
             "VALUES (:I, :C, :P, :U, :V)",
             {{"I", id}, {"C", consultaId}, {"P", produtoId}, {"U", unidade}, {"V", unitario}});
    }
    TmovConsultas* abrirConsultas() { return abrir<TmovConsultas>(); }
    // "PRODUTO UNIDADE PREÇO" of an inquiry's rows, by item id.
    QStringList itensGravados(int consultaId) {
        // The rows are read in ID_ITEM order so the list follows the order they were typed.
        // QString::number prints the stored double in its shortest form with a dot, so a typed
        // "12,40" reads back as "12.4".
        ds::Query q(dtmSistema->IBODatabase);
        q.setSQL(
            "SELECT ID_PRODUTO, TX_UNIDADE, VL_UNITARIO FROM QDR_CONSULTAS_PRODUTOS WHERE ID_CONSULTA = :C "
            "ORDER BY ID_ITEM");
        q.setParam("C", consultaId);
        q.open();
        QStringList l;
        for (; !q.eof(); q.next())
            l << q.fieldByName("ID_PRODUTO").asString() + ' ' + q.fieldByName("TX_UNIDADE").asString() + ' ' +
                     QString::number(q.fieldByName("VL_UNITARIO").asFloat());
        return l;
    }
    // Adds one product row through the window. It opens an item, picks the product by code with
    // focus moving to the unit, types the price with a comma decimal and leaves that field for the
    // product code, then confirms the row.
    static void lancar(TmovConsultas* w, const QString& codigo, const QString& unitario) {
        clicar(w, "btnProdInserir");
        escolher(w->edtProdutoCodigo, codigo, w->edtUnidade);
        digitar(w->edtValorUnitario, unitario, w->edtProdutoCodigo);
        clicar(w, "btnProdConfirmar");
    }
};

TEST_F(Consultas, OpensOnTheFirstInquiryWithItsNamedParts) {
    TmovConsultas* w = abrirConsultas();
    EXPECT_EQ(w->windowTitle(), "Consultas de Preços");
    EXPECT_EQ(w->pcClientes->tabText(w->pcClientes->indexOf(w->TabSheet2)), "Selecionar");
    // The window opens with the cursor on the first inquiry, number "00001".
    EXPECT_EQ(drevo->tblConsultas.fieldByName("CD_CONSULTA").asString(), "00001") << "the first row";
    // Each part is looked up by object name, and a missing one fails with its name.
    for (const char* nome :
         {"GroupBox1", "edtCodigo", "edtDataConsulta", "edtSituacao", "edtFornecedor", "btnFornecedor",
          "grdProdutos", "navProdutos", "edtProdutoCodigo", "edtProdutoDescricao", "edtUnidade",
          "edtValorUnitario", "btnProdutos", "btnImprimir", "btnSelecionar"})
        EXPECT_TRUE(w->findChild<QWidget*>(QString::fromLatin1(nome))) << nome;
    // The quantity field exists on the form but stays hidden for inquiries.
    EXPECT_FALSE(w->edtQuantidade->isVisible()) << "inquiries have no quantity";
    QStringList titulos;
    for (int c = 0; c < w->grdProdutos->model()->columnCount(); ++c)
        titulos << w->grdProdutos->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Descrição", "Unid.", "Valor Unitário"}));
    EXPECT_EQ(componente<QAction>(w, "Cancelada1")->text(), "Cancelar Consulta de Preços");
    EXPECT_EQ(componente<QAction>(w, "mnuRelOrdemCompra")->text(), "Consulta de Preços");
    EXPECT_EQ(w->edtFornecedor->currentText(), "ACME FERRAMENTAS E FIXADORES LTDA");
    // Status panel 2 counts the product rows of the current inquiry; inquiry 1 has items 301 to
    // 303.
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 3");

    // Another inquiry, its own count; a cancelled one on a red field.
    ASSERT_TRUE(drevo->tblConsultas.locate("CD_CONSULTA", QStringLiteral("00002")));
    // Moving the cursor updates the count: inquiry 2 has only item 304.
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 1");
    EXPECT_EQ(w->cbxSituacao->currentText(), "Cancelada");
    // A cancelled situation is drawn on a red field: the red channel of the disabled button colour
    // must exceed 180.
    EXPECT_GT(w->cbxSituacao->palette().color(QPalette::Disabled, QPalette::Button).red(), 180);
}

// Every typed row stays, two of one product included; a product gives its purchase unit (or its
// stock unit). The first item of a new inquiry numbers it.
TEST_F(Consultas, RowsAreKeptAsTypedWithTheProductsUnit) {
    TmovConsultas* w = abrirConsultas();
    // A new inquiry starts as waiting ('A'), with the focus on its date.
    clicar(w, "btnNovo");
    EXPECT_EQ(drevo->tblConsultas.fieldByName("TP_SITUACAO").asString(), "A");
    EXPECT_EQ(QApplication::focusWidget(), w->edtDataConsulta);
    // Typing "CASA" chooses the supplier CASA_LIMPEZA, as the check on the saved ID_FORNECEDOR
    // confirms.
    escolher(w->edtFornecedor, "CASA", w->edtDataConsulta);
    lancar(w, "P0001", "12,40");
    // The number is given only when the first item lands: the series moves from 00003 to 00004.
    EXPECT_EQ(drevo->tblConsultas.fieldByName("CD_CONSULTA").asString(), "00004")
        << "numbered by its first item";
    lancar(w, "P0002", "3,05");
    // P0001 is typed a second time with another price and must stay a separate row.
    lancar(w, "P0001", "1,10");
    EXPECT_EQ(drevo->tblConsultasProdutos.fieldByName("TX_UNIDADE").asString(), "CX");
    focar(w->edtDataConsulta);
    clicar(w, "btnConfirmar");
    ASSERT_FALSE(w->EmEdicao());

    // The inquiry is found by its number because its id was given by the window.
    const int id = valor("SELECT ID_CONSULTA FROM QDR_CONSULTAS WHERE CD_CONSULTA = '00004'").toInt();
    // P0001 and P0002 are stored as product ids 1 and 2 with units CX and PAR. The prices typed as
    // "12,40", "3,05" and "1,10" read back as 12.4, 3.05 and 1.1, and the two P0001 rows stay
    // apart.
    EXPECT_EQ(itensGravados(id), (QStringList{"1 CX 12.4", "2 PAR 3.05", "1 CX 1.1"})) << "no merge";
    EXPECT_EQ(valor("SELECT ID_FORNECEDOR FROM QDR_CONSULTAS WHERE ID_CONSULTA = :I", {{"I", id}}).toInt(),
              CASA_LIMPEZA);
    EXPECT_EQ(w->stbStatus->panelText(2), "Linhas: 3");

    // Passing through the product of a saved row keeps the unit typed over it.
    clicar(w, "btnModificar");
    drevo->tblConsultasProdutos.first();
    focar(w->edtUnidade);
    w->edtUnidade->lineEdit()->selectAll();
    QTest::keyClicks(w->edtUnidade->lineEdit(), "MIL");
    focar(w->edtProdutoCodigo);
    focar(w->edtValorUnitario);
    EXPECT_EQ(drevo->tblConsultasProdutos.fieldByName("TX_UNIDADE").asString(), "MIL");
    clicar(w, "btnConfirmar");
}

// One deletion case: the number to locate, the messages expected, the inquiries left in the table,
// and the series number afterwards.
struct CasoApagar {
    const char* numero;
    QStringList mensagens;
    int consultas;
    const char* serie;
};

// Only the newest inquiry can go, with its items, and its number comes back; an older one can
// only be cancelled, a cancelled one not at all.
TEST_F(Consultas, OnlyTheNewestInquiryIsDeletedAndGivesItsNumberBack) {
    const QString confirma = QStringLiteral("Todos os produtos lançados serão apagados. Confirma?");
    // The cases run in this order. 00001 is older and is refused with the cancel-only message.
    // 00002 is cancelled and is refused. 00003 is the newest, so only the confirmation text
    // appears, the inquiry goes, two are left and the series drops to 00002. 00003 must come last,
    // because deleting it first would make 00002 the newest.
    const CasoApagar casos[] = {
        {"00001", {"Esta CONSULTA DE PREÇOS não pode mais ser apagada, somente CANCELADA."}, 3, "00003"},
        {"00002", {"Esta CONSULTA DE PREÇOS foi CANCELADA e não pode ser APAGADA."}, 3, "00003"},
        {"00003", {confirma}, 2, "00002"},
    };
    TmovConsultas* w = abrirConsultas();
    for (const CasoApagar& c : casos) {
        ASSERT_TRUE(drevo->tblConsultas.locate("CD_CONSULTA", QString::fromLatin1(c.numero)));
        // Messages are cleared for each case so that each one compares only its own texts.
        mensagens.clear();
        clicar(w, "btnApagar");
        EXPECT_EQ(mensagens.texts(), c.mensagens) << c.numero;
        EXPECT_EQ(contar("QDR_CONSULTAS"), c.consultas) << c.numero;
        EXPECT_EQ(
            valor("SELECT CD_NUMERACAO FROM SIS_NUMERACAO WHERE TX_TABELA = 'QDR_CONSULTAS'").toString(),
            c.serie)
            << c.numero;
    }
    // Item 305 went with inquiry 3, and the other four items are untouched.
    EXPECT_EQ(contar("QDR_CONSULTAS_PRODUTOS", "ID_CONSULTA = 3"), 0);
    EXPECT_EQ(contar("QDR_CONSULTAS_PRODUTOS"), 4);

    // The number is taken again.
    clicar(w, "btnNovo");
    // A new inquiry with one item (added by umItem) takes the freed number 00003 again.
    umItem(w);
    clicar(w, "btnConfirmar");
    EXPECT_EQ(contar("QDR_CONSULTAS", "CD_CONSULTA = '00003'"), 1);
}

TEST_F(Consultas, CancellingAsksNothingButNotWhileEditing) {
    TmovConsultas* w = abrirConsultas();
    // While the inquiry is being modified, cancelling is refused with a message.
    clicar(w, "btnModificar");
    componente<QAction>(w, "Cancelada1")->trigger();
    EXPECT_EQ(mensagens.texts(),
              QStringList{"A CONSULTA DE PREÇOS deve ser confirmada antes do CANCELAMENTO"});
    // Once editing is left, the same action cancels with no question and writes 'X' to inquiry 1.
    clicar(w, "btnCancelar");
    mensagens.clear();
    componente<QAction>(w, "Cancelada1")->trigger();
    EXPECT_TRUE(mensagens.texts().isEmpty());
    EXPECT_EQ(valor("SELECT TP_SITUACAO FROM QDR_CONSULTAS WHERE ID_CONSULTA = 1").toString(), "X");
}

// The search filters the list; what matches nothing says so and shows the whole list again.
TEST_F(Consultas, SelectionByNumberDateAndSituation) {
    // Inquiry 3 is set to 'E' so that the finished situation has exactly one match.
    exec("UPDATE QDR_CONSULTAS SET TP_SITUACAO = 'E' WHERE ID_CONSULTA = 3");
    TmovConsultas* w = abrirConsultas();
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    struct Caso {
        const char* numero;
        const char* de;
        const char* ate;
        int situacao;
        QStringList numeros;
        bool semRegistros;
    };
    const QStringList todas{"00001", "00002", "00003"};
    // Empty fields and situation 0 apply no filter. The range 03/03 to 12/03 takes inquiries 2 and
    // 3, and an end date of 06/03 takes 1 and 2, so the end date includes its own day. "99999",
    // and "O'Hara" with its quote, both match nothing: each shows kSemRegistros and brings back
    // all three inquiries.
    const Caso casos[] = {
        {"00002", "", "", 0, {"00002"}, false},
        {"99999", "", "", 0, todas, true},
        {"", "03/03/2024", "12/03/2024", 0, {"00002", "00003"}, false},
        {"", "", "06/03/2024", 0, {"00001", "00002"}, false},
        {"", "", "", 1, {"00001"}, false}, // Aguardando
        {"", "", "", 2, {"00003"}, false}, // Finalizada: closed
        {"O'Hara", "", "", 0, todas, true},
    };
    for (const Caso& k : casos) {
        mensagens.clear();
        // All four search fields are set in every case, so nothing carries over from the case
        // before.
        w->edtProcurarNumero->setText(QString::fromLatin1(k.numero));
        w->edtProcurarDataInicial->setText(QString::fromLatin1(k.de));
        w->edtProcurarDataFinal->setText(QString::fromLatin1(k.ate));
        w->cbxProcurarSituacao->setCurrentIndex(k.situacao);
        clicar(w, "btnSelecionar");
        QStringList numeros;
        ds::Query& c = drevo->tblConsultas;
        // The result is read by walking tblConsultas itself, which also moves its cursor.
        for (c.first(); !c.eof(); c.next())
            numeros << c.fieldByName("CD_CONSULTA").asString();
        const std::string caso =
            std::string(k.numero) + '/' + k.de + '/' + k.ate + '/' + std::to_string(k.situacao);
        EXPECT_EQ(numeros, k.numeros) << caso;
        EXPECT_EQ(mensagens.texts(), k.semRegistros ? QStringList{kSemRegistros} : QStringList{}) << caso;
    }
    const auto* grade = w->grdProcurar;
    ASSERT_GE(grade->model()->rowCount(), 1);
    // Column 2 of the search grid shows the supplier's name, not its id.
    EXPECT_EQ(grade->model()->index(0, 2).data().toString(), "ACME FERRAMENTAS E FIXADORES LTDA")
        << "the supplier's name";
}

// "Consultas de Preços": the inquiry, its supplier and its prices.
TEST_F(Consultas, ThePrintedInquiry) {
    QTemporaryDir pasta;
    const QString pdf = pasta.filePath("consulta.pdf");
    int impressoes = 0;
    QString modelo;
    // The report viewer is replaced: each print is counted, its template name is kept and it is
    // exported to a PDF in the temporary folder, with any export error streamed into the failure.
    sistema->visualizador = [&](report::Report& r) {
        ++impressoes;
        modelo = r.templateName();
        QString erro;
        EXPECT_TRUE(r.exportPdf(pdf, &erro)) << erro.toStdString();
    };
    TmovConsultas* w = abrirConsultas();
    clicar(w, "btnModificar");
    // Printing is refused while the inquiry is being edited, so the viewer is never reached.
    clicar(w, "btnImprimir");
    EXPECT_EQ(impressoes, 0);
    EXPECT_EQ(mensagens.texts(), QStringList{"A CONSULTA DE PREÇOS deve ser confirmada antes da impressão"});
    clicar(w, "btnCancelar");

    // The menu action prints the current inquiry, number 1.
    componente<QAction>(w, "mnuRelOrdemCompra")->trigger();
    ASSERT_EQ(impressoes, 1);
    EXPECT_EQ(modelo, "Consultas de Preços");
    const QString texto = textoPdf(pdf);
    for (const char* esperado :
         {"COMERCIAL BOA VISTA LTDA", "CONSULTA DE PREÇOS",
          "FORNECEDOR:", "ACME FERRAMENTAS E FIXADORES LTDA", "11.222.333/0001-81", "DATA:", "02/03/2024",
          "SITUAÇÃO:", "Aguardando", "VALOR UNITÁRIO", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado;
    // Collects every line of the PDF text that contains the code, with its whitespace collapsed.
    const auto linhas = [&texto](const QString& codigo) {
        QStringList l;
        for (const QString& s : texto.split('\n'))
            if (s.contains(codigo)) l << s.simplified();
        return l;
    };
    // Both PARAFUSO rows of inquiry 1 are printed, each with its own unit, and the prices are
    // shown with two decimals and a comma.
    EXPECT_EQ(linhas("P0001"), (QStringList{QStringLiteral("P0001 PARAFUSO SEXTAVADO 10MM CX 12,30"),
                                            QStringLiteral("P0001 PARAFUSO SEXTAVADO 10MM UN 1,05")}));
    EXPECT_EQ(linhas("P0002"), QStringList{QStringLiteral("P0002 LUVA DE PROTEÇÃO PAR 3,10")});
    // Products that appear only on other inquiries must not be printed.
    EXPECT_FALSE(texto.contains("P0003")) << "only this inquiry's products";
    // The PDF is copied and rendered to a PNG only when a captures folder is set.
    if (!pastaCapturas().isEmpty()) {
        QFile::copy(pdf, QDir(pastaCapturas()).filePath("consulta_formulario.pdf"));
        QProcess::execute("pdftoppm", {"-png", "-r", "60", "-singlefile", pdf,
                                       QDir(pastaCapturas()).filePath("consulta_formulario")});
    }
}

TEST_F(Consultas, APictureOfTheWindow) {
    // Two more items give inquiry 1 five rows in the grid.
    itemConsulta(306, 1, DETERGENTE, "GL", 17.9);
    itemConsulta(307, 1, ALCOOL, "FR", 6.99);
    TmovConsultas* w = abrirConsultas();
    clicar(w, "btnModificar");
    // Pending events are processed so the layout is settled before visibility and geometry are
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(w->grdProdutos->model()->rowCount(), 5);
    for (QWidget* parte : std::initializer_list<QWidget*>{w->GroupBox1, w->grdProdutos, w->pnlItem,
                                                          w->edtValorUnitario, w->navProdutos}) {
        EXPECT_TRUE(parte->isVisible()) << parte->objectName().toStdString();
        // Each part must also pass testing_support::naForma against the window.
        EXPECT_TRUE(testing_support::naForma(parte, w)) << parte->objectName().toStdString();
    }
    // The columns fill the grid: the description takes what the others leave.
    const QHeaderView* colunas = w->grdProdutos->horizontalHeader();
    // The right edge of the last column must equal the viewport width, with no gap and no
    // overflow.
    EXPECT_EQ(colunas->sectionViewportPosition(3) + colunas->sectionSize(3), colunas->viewport()->width());
    salvarCaptura(w, "consulta_janela.png");
    clicar(w, "btnCancelar");
    // The second picture is of the selection tab, taken after editing has been cancelled.
    w->pcClientes->setCurrentWidget(w->TabSheet2);
    salvarCaptura(w, "consulta_selecionar.png");
}

} // namespace
