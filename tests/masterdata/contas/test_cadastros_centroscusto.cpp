/*
 * Tests for the cost-centre register window and its editor, run against a test database and the
 * shared dataset `kalvorin->tblCentrosCusto`. Each test seeds rows with `centro`, opens the window
 * with `abrir` and drives buttons or menu actions. When the editor opens modally, an
 * `AoAbrirModal` callback works it before the click that opened it returns. Results are read in
 * three places: `mostrados` for what the shared dataset holds, `valor`/`contar` for what the table
 * holds, and `mensagens` for the messages shown. Because the dataset is shared, a selection made
 * in one window stays after that window closes.
 */
#include "masterdata/tabelas/test_cadastros_apoio.h"

#include "masterdata/contas/ucadCentrosCusto.h"
#include "masterdata/contas/ucadCentrosCustoEditar.h"
#include "masterdata/tabelas/CadastrosApoio.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/DbLookupCombo.h"
#include "support/Tabulacao.h"

#include <QAction>
#include <QRadioButton>
#include <QTest>

using cadastros_teste::AoAbrirModal;
using cadastros_teste::CadastrosTest;

namespace {

class CentrosCustoTest : public CadastrosTest {
protected:
    // Inserts one centre whose id doubles as CD_CENTROCUSTO, with TP_CONTABILIZAR fixed at 'S' and
    // TP_APROPRIACAO at 'D'. The defaults give an analytic ("A"), active ("A") centre with access
    // "N"; the tests treat access "S" as a centre of the system's own.
    void centro(int id, const char* classificacao, const char* titulo, const char* tipo = "A",
                const char* situacao = "A", const char* acesso = "N") {
        executar(
            QStringLiteral(
                "INSERT INTO KLV_CENTROSCUSTO (ID_CENTROCUSTO, CD_CLASSIFICACAO, TX_TITULO, TP_CONTA, "
                "TP_SITUACAO, TP_ACESSO, CD_CENTROCUSTO, TP_CONTABILIZAR, TP_APROPRIACAO) "
                "VALUES (:ID, :C, :T, :K, :S, :A, :ID, 'S', 'D')"),
            {{"ID", id}, {"C", classificacao}, {"T", titulo}, {"K", tipo}, {"S", situacao}, {"A", acesso}});
    }
    // Reads TX_TITULO from every record the shared dataset holds now, in dataset order. It
    // reflects the window's current selection, not the whole table.
    QStringList mostrados() {
        QStringList t;
        const ds::Dataset& d = kalvorin->tblCentrosCusto;
        for (int i = 0; i < d.recordCount(); ++i)
            t << d.valueAt(i, d.fieldByName(QStringLiteral("TX_TITULO"))).toString();
        return t;
    }
    // Five centres: a synthetic root, two analytic centres, one inactive centre (situation "I")
    // and one with access "S", which the deletion test treats as the system's own.
    void basico() {
        centro(1, "1", "ADMINISTRAÇÃO", "S");
        centro(2, "1.01", "FINANCEIRO");
        centro(3, "1.02", "COMPRAS");
        centro(4, "1.03", "FILIAL FECHADA", "A", "I");
        centro(5, "9", "CENTRO DO SISTEMA", "A", "A", "S");
    }
};

TEST_F(CentrosCustoTest, TheWindowSelectsTheActiveCentresAndInativosStaysForTheOthers) {
    basico();
    // The dataset first selects every row, the inactive one included, so the test can show that
    // opening the window replaces that statement with the active selection: four of the five rows.
    kalvorin->tblCentrosCusto.setSQL(QStringLiteral("SELECT * FROM KLV_CENTROSCUSTO"));
    kalvorin->tblCentrosCusto.open();
    auto* frm = abrir<TcadCentrosCusto>();
    EXPECT_EQ(frm->windowTitle(), "Centros de Custo");
    EXPECT_EQ(mostrados(), (QStringList{"ADMINISTRAÇÃO", "FINANCEIRO", "COMPRAS", "CENTRO DO SISTEMA"}));
    EXPECT_TRUE(frm->mnuAtivos->isChecked());
    cadastros_teste::CadastrosTest::fotografar(frm, QStringLiteral("centroscusto"));
    frm->mnuInativos->trigger();
    EXPECT_EQ(mostrados(), QStringList{"FILIAL FECHADA"});
    EXPECT_TRUE(frm->mnuInativos->isChecked());
    // Closing the window does not restore the dataset. The inactive selection stays for anything
    // else that reads the shared dataset.
    frm->close();
    EXPECT_EQ(mostrados(), QStringList{"FILIAL FECHADA"}) << "the documents see the inactive ones now";

    // A second window applies the active selection again, so the count goes back to four.
    auto* outra = abrir<TcadCentrosCusto>();
    EXPECT_EQ(mostrados().size(), 4) << "a new window selects the active ones again";
    outra->close();
}

TEST_F(CentrosCustoTest, AdicionarShowsTheEditorAndConfirmarSavesTheCentre) {
    basico();
    auto* frm = abrir<TcadCentrosCusto>();
    // Inside the callback the editor is still open, so the dataset can be checked in Insert state
    // with its defaults: contabilizar S, custo S and apropriação D, read together as "SSD".
    AoAbrirModal editor([this](QDialog* d) {
        auto* e = qobject_cast<TcadCentrosCustoEditar*>(d);
        ASSERT_TRUE(e);
        const ds::Dataset& c = kalvorin->tblCentrosCusto;
        EXPECT_EQ(c.state(), ds::DataSetState::Insert);
        EXPECT_EQ(c.fieldByName(QStringLiteral("TP_CONTABILIZAR")).asString() +
                      c.fieldByName(QStringLiteral("TP_CUSTO")).asString() +
                      c.fieldByName(QStringLiteral("TP_APROPRIACAO")).asString(),
                  "SSD");
        EXPECT_FALSE(e->edtContaRateio->isEnabled()) << "the pickers start disabled";
        EXPECT_FALSE(e->edtContaDespesa->isEnabled());
        EXPECT_TRUE(e->edtParent->isHidden());
        cadastros_teste::CadastrosTest::fotografar(e, QStringLiteral("centroscusto_editor"));
        QTest::keyClicks(e->edtClassificacao, QStringLiteral("1.04"));
        QTest::keyClicks(e->edtTitulo, QStringLiteral("MANUTENÇÃO"));
        // The CNPJ is typed in lower case. The later query expects it stored in capitals, with the
        // digits and punctuation unchanged.
        QTest::keyClicks(e->edtCnpj, QStringLiteral("q7.rt2.k9a/0001-22")); // a CNPJ's letters are capitals
        e->rgpTipo->botao(QStringLiteral("A"))->click();
        e->btnConfirmar->click();
    });
    clicar(frm, "btnNovo");
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(editor.vistas, QStringList{"cadCentrosCustoEditar"});
    // Classification, then tipo "A", situação "A" from the default, user id 7 stamped on save,
    // then the CNPJ in capitals.
    EXPECT_EQ(
        valor(
            "SELECT CD_CLASSIFICACAO || ' ' || TP_CONTA || TP_SITUACAO || ID_USUARIO || ' ' || TX_CNPJ FROM "
            "KLV_CENTROSCUSTO WHERE TX_TITULO = 'MANUTENÇÃO'")
            .toString(),
        "1.04 AA7 Q7.RT2.K9A/0001-22");
    EXPECT_TRUE(mostrados().contains("MANUTENÇÃO"));
    frm->close();
}

// By keyboard: Tab goes through the editor as it is read, "Tipo" and "Apropriação" among the
// stops; an arrow goes to "Analítica" and Space chooses it.
TEST_F(CentrosCustoTest, TheEditorIsWorkedByKeyboardInTheOrderItIsRead) {
    basico();
    auto* frm = abrir<TcadCentrosCusto>();
    AoAbrirModal editor([this](QDialog* d) {
        auto* e = qobject_cast<TcadCentrosCustoEditar*>(d);
        ASSERT_TRUE(e);
        QApplication::setActiveWindow(e);
        // `percorrer` collects the Tab order starting from the code field, and `antes` checks that
        // one widget's position in it comes before another's.
        const QStringList ordem = testing_support::percorrer(e->edtCodigo);
        const auto antes = [&](const char* a, const char* b) {
            EXPECT_LT(ordem.indexOf(QLatin1String(a)), ordem.indexOf(QLatin1String(b)))
                << a << " antes de " << b << ": " << ordem.join(", ").toStdString();
        };
        antes("edtCodigo", "edtClassificacao");
        antes("cmbSituacao", "edtTitulo");
        antes("edtTitulo", "rgpTipo");
        antes("edtCnpj", "edtEncargos");
        antes("chkContabilizar", "btnConfirmar");
        // Tab reaches the group, an arrow its other choice.
        QRadioButton* analitica = e->rgpTipo->botao(QStringLiteral("A"));
        // Focus is put on the title with a Tab reason, so the next Tab follows the dialog's focus
        // chain. It must land inside the Tipo group, on whichever of its buttons takes focus.
        e->edtTitulo->setFocus(Qt::TabFocusReason);
        QTest::keyClick(e->edtTitulo, Qt::Key_Tab);
        ASSERT_TRUE(e->rgpTipo->isAncestorOf(QApplication::focusWidget()))
            << testing_support::focado().toStdString();
        // If focus landed on the other choice, one Right arrow moves it to Analítica. Either way,
        // Analítica must hold focus before Space is pressed.
        if (QApplication::focusWidget() != analitica)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        ASSERT_EQ(QApplication::focusWidget(), analitica);
        QTest::keyClick(analitica, Qt::Key_Space);
        // Choosing with Space writes "A" into the record being inserted straight away, before any
        // confirmation. Cancel then leaves the table unchanged.
        EXPECT_EQ(kalvorin->tblCentrosCusto.fieldByName(QStringLiteral("TP_CONTA")).asString(), "A");
        e->btnCancelar->click();
    });
    clicar(frm, "btnNovo");
    EXPECT_EQ(editor.vistas, QStringList{"cadCentrosCustoEditar"});
    frm->close();
}

// A centre added while the inactive selection is shown is saved as active ("A"), so that selection
// does not list it. Switching to the active selection does.
TEST_F(CentrosCustoTest, ANewCentreSavedInTheInactiveSelectionIsNotListed) {
    basico();
    auto* frm = abrir<TcadCentrosCusto>();
    frm->mnuInativos->trigger();
    AoAbrirModal editor([](QDialog* d) {
        auto* e = qobject_cast<TcadCentrosCustoEditar*>(d);
        QTest::keyClicks(e->edtTitulo, QStringLiteral("NOVA FILIAL"));
        e->btnConfirmar->click();
    });
    clicar(frm, "btnNovo");
    EXPECT_EQ(contar("KLV_CENTROSCUSTO", "TX_TITULO = 'NOVA FILIAL' AND TP_SITUACAO = 'A'"), 1);
    EXPECT_EQ(mostrados(), QStringList{"FILIAL FECHADA"});
    frm->mnuAtivos->trigger();
    EXPECT_TRUE(mostrados().contains("NOVA FILIAL"));
    frm->close();
}

TEST_F(CentrosCustoTest, TheSystemsOwnCentresCannotBeDeletedNorRenamed) {
    basico();
    auto* frm = abrir<TcadCentrosCusto>();
    // Centre 5 has access "S": Apagar refuses it with a message and asks nothing, and all five
    // rows remain.
    ASSERT_TRUE(kalvorin->tblCentrosCusto.locate(QStringLiteral("ID_CENTROCUSTO"), 5));
    clicar(frm, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Esta conta é de uso do sistema e não pode ser apagada."});
    EXPECT_EQ(contar("KLV_CENTROSCUSTO"), 5);

    AoAbrirModal editor([](QDialog* d) {
        auto* e = qobject_cast<TcadCentrosCustoEditar*>(d);
        EXPECT_TRUE(e->edtTitulo->isReadOnly());
        EXPECT_FALSE(e->edtTitulo->isEnabled()) << "greyed";
        e->btnCancelar->click();
    });
    // A double click opens the same centre in the editor, with the title read-only and disabled.
    frm->grdLista->rowDoubleClicked(0);
    EXPECT_EQ(editor.vistas.size(), 1);

    mensagens.clear();
    ASSERT_TRUE(kalvorin->tblCentrosCusto.locate(QStringLiteral("ID_CENTROCUSTO"), 3));
    // The Yes answer is queued before the click because the confirmation is asked during Apagar.
    // Centre 3 has access "N", so it is asked about and deleted.
    mensagens.answer(os::MessageButton::Yes);
    clicar(frm, "btnApagar");
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(contar("KLV_CENTROSCUSTO", "ID_CENTROCUSTO = 3"), 0);
    frm->close();
}

TEST_F(CentrosCustoTest, TheApportionmentOpensTheAccountPickersAndEscGivesTheChangesUp) {
    basico();
    auto* frm = abrir<TcadCentrosCusto>();
    ASSERT_TRUE(kalvorin->tblCentrosCusto.locate(QStringLiteral("ID_CENTROCUSTO"), 2));
    AoAbrirModal editor([](QDialog* d) {
        auto* e = qobject_cast<TcadCentrosCustoEditar*>(d);
        EXPECT_TRUE(e->edtTitulo->isEnabled());
        // Apportionment "R" enables both account pickers and "D" disables them again. The test
        // leaves "R" chosen before Esc, so the discard is what restores "D".
        e->rgpApropriacao->botao(QStringLiteral("R"))->click();
        EXPECT_TRUE(e->edtContaRateio->isEnabled());
        EXPECT_TRUE(e->edtContaDespesa->isEnabled());
        e->rgpApropriacao->botao(QStringLiteral("D"))->click();
        EXPECT_FALSE(e->edtContaRateio->isEnabled());
        EXPECT_FALSE(e->edtContaDespesa->isEnabled());
        e->rgpApropriacao->botao(QStringLiteral("R"))->click();
        QTest::keyClick(e->edtCodigo, Qt::Key_Escape);
        EXPECT_FALSE(e->isVisible());
    });
    clicar(frm, "btnModificar");
    EXPECT_EQ(editor.vistas.size(), 1);
    // After Esc the dataset has left edit mode and the table still holds "D", so the change was
    // cancelled rather than saved.
    EXPECT_FALSE(kalvorin->tblCentrosCusto.isEditing());
    EXPECT_EQ(valor("SELECT TP_APROPRIACAO FROM KLV_CENTROSCUSTO WHERE ID_CENTROCUSTO = 2").toString(), "D");
    frm->close();
}

TEST_F(CentrosCustoTest, SyntheticCentresAreBoldAndTheListPrintsTheSelection) {
    empresa(QStringLiteral("COMERCIAL BOA VISTA LTDA"));
    basico();
    auto* frm = abrir<TcadCentrosCusto>();
    // The grid's delegate decides boldness per cell. Row 0 is the synthetic ADMINISTRAÇÃO and row
    // 1 the analytic FINANCEIRO, so every column of row 0 is bold and none of row 1 is.
    auto* negrito = qobject_cast<cadastros::TNegritoSinteticas*>(frm->grdLista->itemDelegate());
    ASSERT_TRUE(negrito);
    const QAbstractItemModel* m = frm->grdLista->model();
    for (int c = 0; c < m->columnCount(); ++c) {
        EXPECT_TRUE(negrito->negrito(m->index(0, c))) << c;
        EXPECT_FALSE(negrito->negrito(m->index(1, c))) << c;
    }
    // The report prints the window's active selection under the company name set by `empresa`. The
    // inactive FILIAL FECHADA must not appear.
    frm->mnuRelacaoCentrosCusto->trigger();
    ASSERT_FALSE(relatorio.isEmpty());
    const QString texto = cadastros_teste::pdfTexto(relatorio);
    for (const char* t : {"COMERCIAL BOA VISTA LTDA", "Relação de Centros de Custo", "Classificação",
                          "Contábil", "ADMINISTRAÇÃO", "1.02", "COMPRAS", "CENTRO DO SISTEMA"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_FALSE(texto.contains("FILIAL FECHADA"));
    frm->close();
}

TEST_F(CentrosCustoTest, AnEmptySelectionPrintsOneBlankPage) {
    empresa(QStringLiteral("COMERCIAL BOA VISTA LTDA"));
    auto* frm = abrir<TcadCentrosCusto>();
    ASSERT_TRUE(kalvorin->tblCentrosCusto.isEmpty());
    frm->mnuRelacaoCentrosCusto->trigger();
    ASSERT_FALSE(relatorio.isEmpty());
    const QString texto = cadastros_teste::pdfTexto(relatorio);
    // Each page of the extracted PDF text ends in a form feed, so exactly one form feed means a
    // single page. It still carries the report title even with no rows.
    EXPECT_EQ(texto.count(QLatin1Char('\f')), 1) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("Relação de Centros de Custo"))) << texto.toStdString();
    frm->close();
}

} // namespace
