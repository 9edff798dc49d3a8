/*
 * Tests that drive the carrier and class registration windows through their buttons, keys and
 * navigators, then check the widgets and what reached the tables. Each test seeds rows with
 * executar, opens a window with abrir, presses buttons by object name with clicar, and reads
 * results back with valor or contar. Answers queued on mensagens are taken by the confirmation
 * that Cancelar raises, so each answer must be queued before its click. The e-mail test sends
 * mailto links to a recording handler instead of the system's mail program.
 */
#include "masterdata/tabelas/test_cadastros_apoio.h"

#include "masterdata/fornecedores/ucadTransportadoras.h"
#include "masterdata/tabelas/ucadClasses.h"
#include "platform/dataset/DataSource.h"
#include "platform/widgets/DbComboBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/IncrementalSearch.h"
#include "platform/widgets/Navigator.h"
#include "support/Tabulacao.h"

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QUrl>

using cadastros_teste::CadastrosTest;

namespace {

// Stands in for the system's mail handler.
class Correio : public QObject {
    Q_OBJECT
public:
    // Every URL handed to abrir, in call order; the e-mail test expects exactly one mailto URL
    // here.
    QList<QUrl> abertos;
public slots:
    // Must stay a slot, because QDesktopServices::setUrlHandler is given its name as a string and
    // invokes it by that name.
    void abrir(const QUrl& url) { abertos << url; }
};

class TransportadorasTest : public CadastrosTest {
protected:
    // Fills both the company documents (TX_CNPJ, TX_IE) and the person documents (TX_CPF, TX_CI),
    // so a test that switches the kind can tell which pair the window shows; "J" opens as CNPJ.
    void transportadora(int id, const char* nome, const char* tipo) {
        executar(
            QStringLiteral("INSERT INTO DVO_TRANSPORTADORAS (ID_TRANSPORTADORA, TX_NOME, TP_TRANSPORTADORA, "
                           "TX_CNPJ, TX_IE, TX_CPF, TX_CI) VALUES (:ID, :N, :T, '12.345.678/0001-90', "
                           "'123456789', '123.456.789-09', 'MG-1.234.567')"),
            {{"ID", id}, {"N", nome}, {"T", tipo}});
    }
};

TEST_F(TransportadorasTest, TypingIsOpenOnlyWhileACarrierIsAddedOrModified) {
    transportadora(1, "RODOVIARIO IPIRANGA", "J");
    auto* frm = abrir<TcadTransportadoras>();
    EXPECT_EQ(frm->windowTitle(), "Transportadoras");
    EXPECT_EQ(frm->pcClientes->tabText(0), "&Cadastro");
    EXPECT_FALSE(frm->grpCabecalho->isEnabled());
    EXPECT_FALSE(frm->TabSheet1->isEnabled());
    EXPECT_EQ(frm->edtNome->text(), "RODOVIARIO IPIRANGA");

    clicar(frm, "btnModificar");
    EXPECT_TRUE(frm->grpCabecalho->isEnabled());
    EXPECT_TRUE(frm->TabSheet1->isEnabled());
    // Typed in mixed case; the stored result shows the e-mail lowered and the state raised.
    QTest::keyClicks(frm->edtEmail, QStringLiteral("Contato@Ipiranga.COM.br"));
    QTest::keyClicks(frm->cmbEstado->lineEdit(), QStringLiteral("sp"));
    cadastros_teste::CadastrosTest::fotografar(frm, QStringLiteral("transportadoras"));
    clicar(frm, "btnConfirmar");
    EXPECT_FALSE(frm->grpCabecalho->isEnabled());
    EXPECT_EQ(valor("SELECT TX_EMAIL || '/' || TX_ESTADO FROM DVO_TRANSPORTADORAS").toString(),
              "contato@ipiranga.com.br/SP");

    clicar(frm, "btnModificar");
    // No keeps the carrier in editing, so the second Cancelar needs its own Yes queued first.
    mensagens.answer(os::MessageButton::No);
    clicar(frm, "btnCancelar");
    EXPECT_TRUE(frm->TabSheet1->isEnabled()) << "No goes on editing";
    mensagens.answer(os::MessageButton::Yes);
    clicar(frm, "btnCancelar");
    EXPECT_FALSE(frm->TabSheet1->isEnabled());
    frm->close();
}

// Tab goes round the heading and the tab shown as they are seen, the contacts grid included and
// left past its last cell; a contact row nobody typed in is not saved with the carrier.
TEST_F(TransportadorasTest, TabGoesRoundTheWindowAsSeenAndOutOfTheContactsSavingNoBlankRow) {
    transportadora(1, "RODOVIARIO IPIRANGA", "J");
    auto* frm = abrir<TcadTransportadoras>();
    clicar(frm, "btnModificar");
    // Lets the enabled and focus changes from Modificar settle before the Tab order is walked.
    QCoreApplication::processEvents();
    const QStringList esperados{"edtNome",        "cmbSituacao", "edtFantasia",         "pcClientes",
                                "edtEndereco",    "edtBairro",   "edtCidade",           "cmbEstado",
                                "edtCep",         "cmbTipo",     "edtCnpjcpf",          "edtIeci",
                                "edtEmail",       "edtSite",     "edtTelefones",        "edtPlaca",
                                "cmbPlacaEstado", "grdContatos", "navContatos/btnNovo", "btnEnviarEmail"};
    // Only the leading entries are compared, since the walk may go on past btnEnviarEmail before
    // it returns to edtNome.
    const QStringList nomes = testing_support::percorrer(frm->edtNome);
    EXPECT_EQ(nomes.mid(0, esperados.size()), esperados) << nomes.join(", ").toStdString();
    EXPECT_EQ(nomes.last(), "edtNome") << "Tab goes round";
    // With false the walk goes backwards, and it must visit the same widgets in reverse.
    EXPECT_EQ(testing_support::percorrer(frm->edtNome, false), testing_support::invertida(nomes));

    // Two passes: each enters the grid, Down opens a new row, and Tab must leave it; the second
    // pass shows the grid can be left again after a first exit.
    for (int passagem = 0; passagem < 2; ++passagem) {
        frm->grdContatos->setFocus(Qt::TabFocusReason);
        QTest::keyClick(frm->grdContatos, Qt::Key_Down); // a new row
        ASSERT_TRUE(testing_support::tabularAteSair(frm->grdContatos)) << "Tab never leaves the grid";
    }
    frm->grdContatos->setFocus(Qt::TabFocusReason);
    QTest::keyClick(frm->grdContatos, Qt::Key_Down);
    // Focus goes elsewhere by mouse, leaving a blank new row pending, and the count of 0 shows it
    // is not saved.
    frm->edtNome->setFocus(Qt::MouseFocusReason);
    clicar(frm, "btnConfirmar");
    EXPECT_EQ(valor("SELECT COUNT(*) FROM DVO_TRANSPORTADORAS_CONTATOS").toInt(), 0);
    frm->close();
}

TEST_F(TransportadorasTest, ThePersonOrCompanyDocumentsFollowTheKindAtOnceEachInItsColumn) {
    transportadora(1, "JOSE DOS FRETES", "J");
    auto* frm = abrir<TcadTransportadoras>();
    EXPECT_EQ(frm->lblCnpjcpf->text(), "CNPJ");
    EXPECT_EQ(frm->lblIeci->text(), "Inscrição Estadual");
    EXPECT_EQ(frm->edtCnpjcpf->text(), "12.345.678/0001-90");
    EXPECT_EQ(frm->edtIeci->text(), "123456789");

    clicar(frm, "btnModificar");
    // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
    // signal is emitted by hand to run the window's reaction.
    frm->cmbTipo->setCurrentIndex(frm->cmbTipo->findText(QStringLiteral("Física")));
    emit frm->cmbTipo->activated(frm->cmbTipo->currentIndex());
    EXPECT_EQ(frm->lblCnpjcpf->text(), "CPF");
    EXPECT_EQ(frm->lblIeci->text(), "Carteira Identidade");
    EXPECT_EQ(frm->edtCnpjcpf->text(), "123.456.789-09");
    EXPECT_EQ(frm->edtIeci->text(), "MG-1.234.567");
    EXPECT_TRUE(frm->edtCnpjcpf->inputMask().startsWith("999.999.999-99"));
    clicar(frm, "btnConfirmar");
    // Expected "F 12.345.678/0001-90 123456789": the kind became F, while CNPJ and IE keep the
    // company values because the person's documents live in TX_CPF and TX_CI.
    EXPECT_EQ(valor("SELECT TP_TRANSPORTADORA || ' ' || TX_CNPJ || ' ' || TX_IE FROM DVO_TRANSPORTADORAS")
                  .toString(),
              "F 12.345.678/0001-90 123456789")
        << "the company's documents stay in their columns";
    frm->close();
}

// A company's CNPJ with letters is typed key by key under the mask AA.AAA.AAA/AAAA-DD, lower case
// raised to capitals, and saved with its letters, even before its check digits are typed.
TEST_F(TransportadorasTest, AnAlphanumericCnpjIsTypedAndSavedWithItsLetters) {
    auto* frm = abrir<TcadTransportadoras>();
    clicar(frm, "btnNovo");
    QTest::keyClicks(frm->edtNome, QStringLiteral("EXPRESSO ALVORECER"));
    EXPECT_EQ(frm->lblCnpjcpf->text(), "CNPJ");
    frm->edtCnpjcpf->setFocus();
    frm->edtCnpjcpf->selectAll();
    // Trace: "t0rn1q0s" fills the eight letter-or-digit places raised to T0RN1Q0S, "0001" the next
    // four, then in the two digit-only places x is refused, 9 taken, z refused and 5 taken, giving
    // "T0.RN1.Q0S/0001-95".
    QTest::keyClicks(frm->edtCnpjcpf, QStringLiteral("t0rn1q0s0001x9z5"));
    EXPECT_EQ(frm->edtCnpjcpf->text(), "T0.RN1.Q0S/0001-95");
    clicar(frm, "btnConfirmar");
    EXPECT_EQ(valor("SELECT TX_NOME || ' ' || TX_CNPJ FROM DVO_TRANSPORTADORAS").toString(),
              "EXPRESSO ALVORECER T0.RN1.Q0S/0001-95");

    clicar(frm, "btnModificar");
    frm->edtCnpjcpf->setFocus();
    frm->edtCnpjcpf->selectAll();
    // Delete clears the selection, leaving only the separators, and "AB" fills the first two
    // places; the saved text keeps the separators and drops the empty places.
    QTest::keyClick(frm->edtCnpjcpf, Qt::Key_Delete);
    QTest::keyClicks(frm->edtCnpjcpf, QStringLiteral("AB"));
    clicar(frm, "btnConfirmar");
    EXPECT_EQ(valor("SELECT TX_CNPJ FROM DVO_TRANSPORTADORAS").toString(), "AB../-")
        << "letters alone are typing, not the mask's separators";
    frm->close();
}

TEST_F(TransportadorasTest, ACarrierMayBeSavedWithoutANameAndItsContactsBelongToIt) {
    auto* frm = abrir<TcadTransportadoras>();
    clicar(frm, "btnNovo");
    EXPECT_EQ(frm->pcClientes->currentWidget(), frm->TabSheet1);
    // The first contact posts the new carrier first, so it has one to belong to.
    frm->navContatos->click(wdg::NavButton::Insert);
    // Insert on the contacts navigator must leave this dataset in editing before a field can be
    // set on it.
    ds::Dataset& contatos = drevo->tblTransportadorasContatos;
    ASSERT_TRUE(contatos.isEditing());
    contatos.fieldByName(QStringLiteral("TX_NOME")).setValue(QStringLiteral("ANA"));
    // The picture's separators alone are no document number.
    QTest::keyClicks(frm->edtCnpjcpf, QStringLiteral("1"));
    QTest::keyClick(frm->edtCnpjcpf, Qt::Key_Backspace);
    clicar(frm, "btnConfirmar");
    EXPECT_FALSE(contatos.isEditing()) << "the contact is confirmed with the carrier";
    // COALESCE turns a NULL into '<nulo>', so "<nulo> <nulo>" means both the name and the CNPJ
    // were stored as NULL.
    EXPECT_EQ(valor("SELECT COALESCE(TX_NOME, '<nulo>') || ' ' || COALESCE(TX_CNPJ, '<nulo>') FROM "
                    "DVO_TRANSPORTADORAS")
                  .toString(),
              "<nulo> <nulo>");
    // The join counts ANA only if her ID_TRANSPORTADORA matches a saved carrier.
    EXPECT_EQ(contar("DVO_TRANSPORTADORAS_CONTATOS C JOIN DVO_TRANSPORTADORAS T ON "
                     "T.ID_TRANSPORTADORA = C.ID_TRANSPORTADORA",
                     "C.TX_NOME = 'ANA'"),
              1);
    frm->close();
}

TEST_F(TransportadorasTest, EnviarEmailWritesToTheCurrentContact) {
    transportadora(1, "RAPIDO SUL", "J");
    executar(QStringLiteral(
        "INSERT INTO DVO_TRANSPORTADORAS_CONTATOS (ID_CONTATO, ID_TRANSPORTADORA, TX_NOME, TX_EMAIL) "
        "VALUES (1, 1, 'ANA', 'ana@rapidosul.com.br')"));
    Correio correio;
    // Routes mailto links to correio's abrir slot by name; it is unset right after the click
    // because correio is a local that dies when the test ends.
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &correio, "abrir");
    auto* frm = abrir<TcadTransportadoras>();
    clicar(frm, "btnModificar");
    frm->btnEnviarEmail->click();
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    // No message box may appear; any texts are joined into the failure output.
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join('|').toStdString();
    EXPECT_EQ(correio.abertos, QList<QUrl>{QUrl(QStringLiteral("mailto:ana@rapidosul.com.br"))});
    frm->close();
}

// ---------------------------------------------------------------------------------------------
// classes and their groups

class ClassesTest : public CadastrosTest {};

// ELETRICA gets two groups and HIDRAULICA one, so the grid's row count, 2 and then 1 after
// btnProximo, shows it follows the current class.
TEST_F(ClassesTest, EachClassShowsItsOwnGroupsAndNewGroupsJoinIt) {
    executar(QStringLiteral(
        "INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO, CD_CLASSE) VALUES (1, 'ELETRICA', 'E')"));
    executar(QStringLiteral(
        "INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO, CD_CLASSE) VALUES (2, 'HIDRAULICA', 'H')"));
    executar(
        QStringLiteral("INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE) VALUES (1, 'FIOS', 1)"));
    executar(QStringLiteral(
        "INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE) VALUES (2, 'TOMADAS', 1)"));
    executar(
        QStringLiteral("INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE) VALUES (3, 'CANOS', 2)"));
    auto* frm = abrir<TcadClasses>();
    EXPECT_EQ(frm->windowTitle(), "Classes");
    EXPECT_EQ(frm->pcClientes->tabText(0), "&Grupos");
    // Incremental search must look up the class description column.
    EXPECT_EQ(frm->edtProcurar->searchField(), "TX_DESCRICAO");
    EXPECT_EQ(frm->grdGrupos->model()->rowCount(), 2);
    clicar(frm, "btnProximo");
    EXPECT_EQ(frm->grdGrupos->model()->rowCount(), 1);
    EXPECT_EQ(frm->grdGrupos->model()->data(frm->grdGrupos->model()->index(0, 0)).toString(), "CANOS");

    clicar(frm, "btnModificar");
    EXPECT_TRUE(frm->edtDescricao->hasFocus());
    frm->navGrupos->click(wdg::NavButton::Insert);
    drevo->tblClassesGrupos.fieldByName(QStringLiteral("TX_DESCRICAO")).setValue(QStringLiteral("REGISTROS"));
    cadastros_teste::CadastrosTest::fotografar(frm, QStringLiteral("classes"));
    clicar(frm, "btnConfirmar");
    // The new group must carry ID_CLASSE 2, the class that was current when it was inserted.
    EXPECT_EQ(valor("SELECT ID_CLASSE FROM DVO_GRUPOS WHERE TX_DESCRICAO = 'REGISTROS'").toInt(), 2);
    frm->close();
}

TEST_F(ClassesTest, TheFirstGroupOfANewClassSavesTheClassFirstAndCancelDropsAPendingGroup) {
    auto* frm = abrir<TcadClasses>();
    clicar(frm, "btnNovo");
    EXPECT_TRUE(frm->grpCabecalho->isEnabled());
    EXPECT_TRUE(frm->edtDescricao->hasFocus());
    QTest::keyClicks(frm->edtDescricao, QStringLiteral("FERRAGENS"));
    // Pushes the typed text into the field before the Insert, so the class is posted with its
    // description and the count below is 1.
    frm->edtDescricao->commit();
    frm->navGrupos->click(wdg::NavButton::Insert);
    EXPECT_EQ(contar("DVO_CLASSES", "TX_DESCRICAO = 'FERRAGENS'"), 1) << "posted before its first group";
    drevo->tblClassesGrupos.fieldByName(QStringLiteral("TX_DESCRICAO")).setValue(QStringLiteral("PREGOS"));
    // Yes answers the cancel confirmation: the pending group leaves editing and DVO_GRUPOS stays
    // empty, while the class posted earlier is not checked here.
    mensagens.answer(os::MessageButton::Yes);
    clicar(frm, "btnCancelar");
    EXPECT_FALSE(drevo->tblClassesGrupos.isEditing());
    EXPECT_EQ(contar("DVO_GRUPOS"), 0);
    EXPECT_FALSE(frm->grpCabecalho->isEnabled());
    frm->close();
}

} // namespace

#include "test_cadastros_transportadoras.moc"
