/*
 * Tests how the product window works with its list windows (classes, groups, manufacturers, price
 * readjustment). Also covers the class combo that can add new classes, the consigned check box,
 * and deleting detail rows. SetUp seeds two classes, with group 11 under class 1 and groups 21 and
 * 22 under class 2, one manufacturer, and two products, of which only the first is already
 * classified. Tests set aoAbrir to act on a list window while it is open, and compare abertas with
 * the names of the windows the buttons opened.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "platform/widgets/DbCheckBox.h"
#include "platform/widgets/DbEdit.h"
#include "platform/widgets/DbLookupCombo.h"

#include <QAction>
#include <QLineEdit>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

class ProdutosListasTest : public ProdutosTest {
protected:
    void SetUp() override {
        ProdutosTest::SetUp();
        contador(QStringLiteral("DVO_CLASSES"), 1000);
        executar(QStringLiteral("INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO) VALUES (1, 'FIXAÇÃO')"));
        executar(
            QStringLiteral("INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO) VALUES (2, 'HIDRÁULICA')"));
        executar(QStringLiteral(
            "INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE) VALUES (11, 'PARAFUSOS', 1)"));
        executar(QStringLiteral(
            "INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE) VALUES (21, 'REGISTROS', 2)"));
        executar(QStringLiteral(
            "INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO, ID_CLASSE) VALUES (22, 'TUBOS', 2)"));
        executar(QStringLiteral("INSERT INTO DVO_FABRICANTES (ID_FABRICANTE, TX_NOME) VALUES (5, 'ACME')"));
        produto(1, QStringLiteral("001"), QStringLiteral("LUVA"), {{"ID_CLASSE", 1}, {"ID_GRUPO", 11}});
        produto(2, QStringLiteral("002"), QStringLiteral("TE"));
    }
    // Reads the raw field value of the current product, so a null stays distinguishable from zero.
    QVariant campoValor(const char* nome) { return produtos().fieldByName(QLatin1String(nome)).value(); }
};

// After each list's own window the product takes what is current there.
TEST_F(ProdutosListasTest, TheListWindowsLeaveTheirCurrentRowOnTheProduct) {
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 2));
    clicar(NavButton::Edit);
    // Runs as each list window opens. It positions that window's dataset on the row the product is
    // expected to take afterwards.
    aoAbrir = [this](const QString& nome) {
        if (nome == QLatin1String("TcadClasses")) {
            ASSERT_TRUE(drevo->tblClasses.locate(QStringLiteral("ID_CLASSE"), 2));
            ASSERT_TRUE(drevo->tblClassesGrupos.locate(QStringLiteral("ID_GRUPO"), 22));
        } else if (nome == QLatin1String("TcadGrupos")) {
            ASSERT_TRUE(drevo->tblGrupos.locate(QStringLiteral("ID_GRUPO"), 21));
        } else if (nome == QLatin1String("TcadFabricantes")) {
            ASSERT_TRUE(drevo->tblFabricantes.locate(QStringLiteral("ID_FABRICANTE"), 5));
        }
    };
    janela->btnClasse->click();
    // The class window hands back both class 2 and group 22, and the combo then shows the class
    // name.
    EXPECT_EQ(campoValor("ID_CLASSE").toInt(), 2);
    EXPECT_EQ(campoValor("ID_GRUPO").toInt(), 22);
    EXPECT_EQ(janela->edtClasse->currentText(), "HIDRÁULICA");
    janela->btnGrupo->click();
    EXPECT_EQ(campoValor("ID_GRUPO").toInt(), 21);
    janela->btnFabricante->click();
    EXPECT_EQ(campoValor("ID_FABRICANTE").toInt(), 5);
    // Each button opened exactly one window, in click order.
    EXPECT_EQ(abertas, (QStringList{"TcadClasses", "TcadGrupos", "TcadFabricantes"}));
    produtos().cancel();
}

TEST_F(ProdutosListasTest, TheGroupListOffersTheGroupsOfTheChosenClass) {
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    EXPECT_EQ(janela->edtGrupo->currentText(), "PARAFUSOS");
    janela->edtClasse->setFocus();
    // Selecting all first makes the typed HID replace the current class name instead of extending
    // it.
    janela->edtClasse->lineEdit()->selectAll();
    QTest::keyClicks(janela->edtClasse->lineEdit(), QStringLiteral("HID"));
    focar(janela->edtGrupo);
    // Leaving the combo resolves HID to HIDRÁULICA, which is class 2.
    EXPECT_EQ(campoValor("ID_CLASSE").toInt(), 2);
    // While the group combo has focus, its list is the class's groups. Leaving it restores the
    // full group list.
    EXPECT_EQ(janela->edtGrupo->listDataset(), &drevo->tblClassesGrupos);
    EXPECT_EQ(janela->edtGrupo->listDataset()->recordCount(), 2) << "REGISTROS and TUBOS";
    focar(janela->edtFabricante);
    EXPECT_EQ(janela->edtGrupo->listDataset(), &drevo->tblGrupos) << "back to every group";
    // A prefix that matches an existing class raises no question.
    EXPECT_TRUE(mensagens.texts().isEmpty()) << mensagens.texts().join(u'|').toStdString();
    produtos().cancel();
}

// A class typed that is not in the list is added when the user says so; otherwise it is refused
// without a second message and the list keeps the focus.
TEST_F(ProdutosListasTest, ATypedClassIsAddedOnlyWhenWanted) {
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 2));
    clicar(NavButton::Edit);
    janela->edtClasse->setFocus();
    QTest::keyClicks(janela->edtClasse->lineEdit(), QStringLiteral("ELÉTRICA"));
    // The answer is queued before focus leaves, because leaving the combo with an unknown class
    // asks whether to add it.
    mensagens.answer(os::MessageButton::No);
    focar(janela->edtGrupo);
    EXPECT_EQ(mensagens.texts(),
              QStringList{"A classe \"ELÉTRICA\" não está cadastrada.\rDeseja cadastrá-la automaticamente?"});
    // On No, focus stays on the class combo, the field stays null, and no class row is written.
    EXPECT_EQ(janela->focusWidget(), janela->edtClasse);
    EXPECT_TRUE(campoValor("ID_CLASSE").isNull());
    EXPECT_EQ(contar(QStringLiteral("DVO_CLASSES")), 2);

    // Messages are cleared so that the count below covers only the Yes round.
    mensagens.clear();
    mensagens.answer(os::MessageButton::Yes);
    focar(janela->edtGrupo);
    EXPECT_EQ(mensagens.texts().size(), 1);
    EXPECT_EQ(contar(QStringLiteral("DVO_CLASSES"), QStringLiteral("TX_DESCRICAO = 'ELÉTRICA'")), 1);
    // The product takes the id of the class row just created.
    EXPECT_EQ(
        campoValor("ID_CLASSE").toInt(),
        valor(QStringLiteral("SELECT ID_CLASSE FROM DVO_CLASSES WHERE TX_DESCRICAO = 'ELÉTRICA'")).toInt());
    produtos().cancel();
}

TEST_F(ProdutosListasTest, UncheckingConsignedClearsTheConsignee) {
    // The product starts with TP_CONSIGNADO = P and a consignee. The click must write A and null
    // the consignee in the same step.
    executar(QStringLiteral(
        "UPDATE DVO_PRODUTOS SET TP_CONSIGNADO = 'P', ID_CONSIGNATARIO = 10 WHERE ID_PRODUTO = 1"));
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    EXPECT_TRUE(janela->chkConsignado->isChecked());
    janela->chkConsignado->click();
    EXPECT_EQ(campo("TP_CONSIGNADO"), "A");
    EXPECT_TRUE(campoValor("ID_CONSIGNATARIO").isNull());
    produtos().cancel();
}

TEST_F(ProdutosListasTest, ReadjustingPricesComesBackToTheSameRow) {
    abrir();
    produtos().last();
    const int linha = produtos().recNo();
    // While the readjustment window is open, the callback moves the cursor to the first row. The
    // product list must be back on the last row afterwards.
    aoAbrir = [this](const QString&) { produtos().first(); };
    janela->mnuReajustarPrecos->trigger();
    EXPECT_EQ(abertas, QStringList{"TfrmReajustePrecoCompra"});
    EXPECT_EQ(produtos().recNo(), linha);
}

// "Apagar" of a detail grid asks, and deletes only that row.
TEST_F(ProdutosListasTest, DetailRowsAreDeletedOnlyOnYes) {
    for (int f : {10, 11})
        executar(QStringLiteral(
                     "INSERT INTO DVO_PRODUTOS_FORNECEDORES (ID_PRODUTO, ID_FORNECEDOR) VALUES (1, :F)"),
                 {{"F", f}});
    abrir();
    ASSERT_TRUE(produtos().locate(QStringLiteral("ID_PRODUTO"), 1));
    clicar(NavButton::Edit);
    janela->pcClientes->setCurrentWidget(janela->tbsCompras);
    // The supplier navigator's own Delete button is used, with an answer queued before each click.
    QPushButton* apagar = janela->navFornecedores->button(NavButton::Delete);
    mensagens.answer(os::MessageButton::No);
    apagar->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Deseja apagar este registro?"});
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS_FORNECEDORES")), 2);
    mensagens.answer(os::MessageButton::Yes);
    apagar->click();
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS_FORNECEDORES")), 1);
    // Messages are not cleared between the two clicks, so two texts means one question per click.
    EXPECT_EQ(mensagens.texts().size(), 2) << "the navigator asks nothing of its own";
    produtos().cancel();
}

} // namespace
