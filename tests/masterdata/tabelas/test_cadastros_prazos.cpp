/*
 * Drives the payment-terms registration window through its tabs, navigator buttons and grid,
 * checking that each tab binds the shared data source to its own dataset and that what is typed
 * reaches KLV_PRAZOSPAGAMENTO with the right kind and with numbers kept in range. prazo seeds rows
 * straight into the table with SQL, bypassing the window. adicionar types a row through the
 * window's btnNovo and btnConfirmar, as a user would. salvo reads a row back as one
 * "kind/instalments/day" string. The checks therefore compare against what the table holds, not
 * against the form's buffers.
 */
#include "masterdata/tabelas/test_cadastros_apoio.h"

#include "masterdata/tabelas/ucadPrazosPagamento.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/Navigator.h"
#include "platform/widgets/StatusBar.h"

#include <QTabWidget>

using cadastros_teste::CadastrosTest;

namespace {

class PrazosTest : public CadastrosTest {
protected:
    // Seeds one active ('A') term. As the tests use it, 'P' rows carry a count in parcelas and 'F'
    // rows carry a day in dia, with the other number left at 0.
    void prazo(int id, const char* descricao, const char* tipo, int parcelas, int dia) {
        executar(
            QStringLiteral("INSERT INTO KLV_PRAZOSPAGAMENTO (ID_PRAZOPAGAMENTO, TX_DESCRICAO, TP_PRAZO, "
                           "NR_PARCELAS, NR_DIA, TP_SITUACAO) VALUES (:ID, :D, :T, :P, :DIA, 'A')"),
            {{"ID", id}, {"D", QString::fromUtf8(descricao)}, {"T", tipo}, {"P", parcelas}, {"DIA", dia}});
    }
    // Adds a term on the tab in use through the navigator, as typed in the grid.
    void adicionar(TcadPrazosPagamento* frm, const QString& descricao, const char* campo, int numero) {
        clicar(frm, "btnNovo");
        ds::Dataset* d = frm->dtsDB->dataset();
        // An ASSERT failure returns from this helper only, not from the calling test, so nothing
        // is written into a dataset that did not enter editing.
        ASSERT_TRUE(d->isEditing());
        d->fieldByName(QStringLiteral("TX_DESCRICAO")).setValue(descricao);
        // campo is NR_PARCELAS or NR_DIA. The number is written as typed; any limiting happens
        // when the window saves it, as the limits test shows.
        d->fieldByName(QLatin1String(campo)).setValue(numero);
        clicar(frm, "btnConfirmar");
    }
    // COALESCE turns NULL numbers into 0, so the seeded 30/60/90 reads "P/3/0" and DIA 10 reads
    // "F/0/10".
    QString salvo(const QString& descricao) {
        return valor(QStringLiteral(
                         "SELECT TP_PRAZO || '/' || COALESCE(NR_PARCELAS, 0) || '/' || COALESCE(NR_DIA, 0) "
                         "FROM KLV_PRAZOSPAGAMENTO WHERE TX_DESCRICAO = :D"),
                     {{"D", descricao}})
            .toString();
    }
};

TEST_F(PrazosTest, EachTabWorksOnItsOwnKindOfTerm) {
    prazo(1, "30/60/90", "P", 3, 0);
    prazo(2, "DIA 10", "F", 0, 10);
    prazo(3, "DIA 20", "F", 0, 20);
    auto* frm = abrir<TcadPrazosPagamento>();
    EXPECT_EQ(frm->windowTitle(), "Prazos de Pagamento");
    EXPECT_EQ(frm->pgcPrazos->tabText(0), "Parcelados");
    EXPECT_EQ(frm->pgcPrazos->tabText(1), "Dias Fixos");
    // The seeds hold one 'P' row and two 'F' rows, so the first tab's count of 1 already shows the
    // dataset keeps only instalment terms.
    EXPECT_EQ(frm->dtsDB->dataset(), &kalvorin->tblPrazosPagamentoParc) << "starts on the instalment terms";
    EXPECT_EQ(frm->navPrincipal->dataSource(), frm->dtsDB);
    EXPECT_EQ(frm->stbStatus->panelText(0), "Registros: 1");
    EXPECT_EQ(frm->grdLista->model()->columnCount(), 15);
    EXPECT_EQ(frm->grdLista->model()->headerData(13, Qt::Horizontal).toString(), "Pr 12");
    // Only NR_PARCELAS is typed. The "P" that salvo finds later comes from the tab in use, not
    // from the test.
    adicionar(frm, QStringLiteral("À VISTA"), "NR_PARCELAS", 1);

    // Switching tabs rebinds dtsDB. The count is 2 (DIA 10 and DIA 20) because À VISTA went to the
    // instalment side.
    frm->pgcPrazos->setCurrentWidget(frm->tbsFixos);
    EXPECT_EQ(frm->dtsDB->dataset(), &kalvorin->tblPrazosPagamentoFixo);
    EXPECT_EQ(frm->stbStatus->panelText(0), "Registros: 2");
    adicionar(frm, QStringLiteral("DIA 5"), "NR_DIA", 5);
    cadastros_teste::CadastrosTest::fotografar(frm, QStringLiteral("prazos"));

    EXPECT_EQ(salvo(QStringLiteral("À VISTA")), "P/1/0");
    EXPECT_EQ(salvo(QStringLiteral("DIA 5")), "F/0/5");
    frm->close();
}

// Each case types an out-of-range number and expects it pulled into range on save: instalments
// 15→12 and 0→1, days 0→1 and 40→31.
TEST_F(PrazosTest, InstalmentsAndDaysAreKeptWithinTheirLimits) {
    auto* frm = abrir<TcadPrazosPagamento>();
    const struct {
        const char* descricao;
        bool fixo;
        int digitado;
        const char* salvo;
    } casos[] = {{"QUINZE PARCELAS", false, 15, "P/12/0"},
                 {"ZERO PARCELAS", false, 0, "P/1/0"},
                 {"DIA ZERO", true, 0, "F/0/1"},
                 {"DIA QUARENTA", true, 40, "F/0/31"}};
    for (const auto& c : casos) {
        // The tab is chosen first, because the tab decides both the dataset written to and the
        // TP_PRAZO saved.
        frm->pgcPrazos->setCurrentWidget(c.fixo ? frm->tbsFixos : frm->tbsParcelados);
        adicionar(frm, QString::fromUtf8(c.descricao), c.fixo ? "NR_DIA" : "NR_PARCELAS", c.digitado);
        EXPECT_EQ(salvo(QString::fromUtf8(c.descricao)), c.salvo) << c.descricao;
    }
    frm->close();
}

TEST_F(PrazosTest, TheDocumentsSeeTheNewTermsAsSoonAsTheWindowCloses) {
    prazo(1, "30/60/90", "P", 3, 0);
    kalvorin->tblPrazosPagamento.open();
    QPointer<TcadPrazosPagamento> frm = abrir<TcadPrazosPagamento>();
    adicionar(frm, QStringLiteral("28 DIAS"), "NR_PARCELAS", 1);

    // A row still pending keeps the window, and the list is refreshed all the same.
    frm->pgcPrazos->setCurrentWidget(frm->tbsFixos);
    // A new fixed-day row is left unconfirmed, so the close below must be refused and show the
    // pending-changes message.
    clicar(frm, "btnNovo");
    kalvorin->tblPrazosPagamentoFixo.fieldByName(QStringLiteral("TX_DESCRICAO"))
        .setValue(QStringLiteral("DIA 15"));
    // This row is inserted behind the window's back. A count of 3 (30/60/90, 28 DIAS, OUTRA
    // ESTACAO) can then only come from a re-read of tblPrazosPagamento, since DIA 15 is not saved
    // yet.
    executar(
        QStringLiteral("INSERT INTO KLV_PRAZOSPAGAMENTO (ID_PRAZOPAGAMENTO, TX_DESCRICAO, TP_PRAZO, NR_DIA) "
                       "VALUES (90, 'OUTRA ESTACAO', 'F', 1)"));
    frm->close();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_EQ(mensagens.texts(),
              QStringList{"Existem alterações pendendes, clique em CONFIRMAR ou CANCELAR"});
    EXPECT_EQ(kalvorin->tblPrazosPagamento.recordCount(), 3) << "refreshed though the window stays";

    // Confirming saves DIA 15, so the second close goes through. After liberarPendentes the window
    // object is gone, which the QPointer reports as null.
    clicar(frm, "btnConfirmar");
    frm->close();
    cadastros_teste::liberarPendentes();
    EXPECT_TRUE(frm.isNull());
    EXPECT_TRUE(
        kalvorin->tblPrazosPagamento.locate(QStringLiteral("TX_DESCRICAO"), QStringLiteral("DIA 15")));
    EXPECT_TRUE(
        kalvorin->tblPrazosPagamento.locate(QStringLiteral("TX_DESCRICAO"), QStringLiteral("28 DIAS")));
}

// Leaving a tab while its dataset holds a new row posts that row rather than discarding it. The
// row reads P/1/0 although no instalment count was typed.
TEST_F(PrazosTest, LeavingATabSavesWhatWasTypedOnIt) {
    auto* frm = abrir<TcadPrazosPagamento>();
    clicar(frm, "btnNovo");
    kalvorin->tblPrazosPagamentoParc.fieldByName(QStringLiteral("TX_DESCRICAO"))
        .setValue(QStringLiteral("30 DIAS"));
    frm->pgcPrazos->setCurrentWidget(frm->tbsFixos);
    EXPECT_FALSE(kalvorin->tblPrazosPagamentoParc.isEditing());
    EXPECT_EQ(salvo(QStringLiteral("30 DIAS")), "P/1/0");
    EXPECT_EQ(frm->dtsDB->dataset(), &kalvorin->tblPrazosPagamentoFixo);
    frm->close();
}

} // namespace
