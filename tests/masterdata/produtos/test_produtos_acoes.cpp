/*
 * Checks the batch-actions window opened over the products window. Its filter narrows the products
 * dataset by a substring of the description or the code. Its two buttons write a group or a class
 * to every product the filter leaves shown, and closing it lifts the filter. The fixture adds
 * group 3, class 4 and four products, all in group 9, so grupos() starts as "9,9,9,9" and any
 * change shows up in that string.
 */
#include "masterdata/produtos/test_produtos_fixture.h"

#include "masterdata/produtos/ufrmAcoesEmLote.h"
#include "platform/widgets/DbGrid.h"
#include "platform/widgets/LookupBox.h"

#include <QAction>
#include <QButtonGroup>
#include <QLineEdit>
#include <QRadioButton>

using namespace produtos_teste;

namespace {

class ProdutosAcoesTest : public ProdutosTest {
protected:
    void SetUp() override {
        ProdutosTest::SetUp();
        executar(QStringLiteral("INSERT INTO DVO_GRUPOS (ID_GRUPO, TX_DESCRICAO) VALUES (3, 'FERRAGENS')"));
        executar(QStringLiteral("INSERT INTO DVO_CLASSES (ID_CLASSE, TX_DESCRICAO) VALUES (4, 'METAIS')"));
        produto(1, QStringLiteral("A-100"), QStringLiteral("PARAFUSO 3/8"), {{"ID_GRUPO", 9}});
        produto(2, QStringLiteral("A-200"), QStringLiteral("PORCA 3/8"), {{"ID_GRUPO", 9}});
        produto(3, QStringLiteral("B-100"), QStringLiteral("ARRUELA 100% INOX"), {{"ID_GRUPO", 9}});
        produto(4, QStringLiteral("B-210"), QStringLiteral("ARRUELA 1000 UN"), {{"ID_GRUPO", 9}});
    }
    // The batch window, made over the products window as its menu makes it.
    TfrmAcoesEmLote* lote() {
        // Kept in a QPointer, which Qt clears if the window is destroyed; the window is made
        // active so key and focus events go to it.
        acoes = TJanela::Nova<TfrmAcoesEmLote>(janela);
        acoes->show();
        QApplication::setActiveWindow(acoes);
        return acoes;
    }
    // Codes of the records the products dataset currently shows, sorted so the comparison does not
    // depend on the grid's order.
    QStringList mostrados() {
        QStringList c;
        ds::Query& p = produtos();
        for (int i = 0; i < p.recordCount(); ++i)
            c << p.valueAt(i, p.fieldByName(QStringLiteral("CD_PRODUTO"))).toString();
        c.sort();
        return c;
    }
    // Reads the groups straight from the database in ID_PRODUTO order, so the result shows what
    // was written, not what the dataset holds; e.g. "9,9,3,3" after products 3 and 4 move to group
    // 3.
    QString grupos() {
        QStringList g;
        fb::Statement s(conn());
        conn().autoCommit();
        s.prepare(QStringLiteral("SELECT ID_GRUPO FROM DVO_PRODUTOS ORDER BY ID_PRODUTO"));
        s.execute();
        while (s.fetch())
            g << s.value(0).toString();
        return g.join(u',');
    }
    QPointer<TfrmAcoesEmLote> acoes;
};

TEST_F(ProdutosAcoesTest, TheFilterFindsTheTextAnywhereInTheChosenColumn) {
    abrir();
    TfrmAcoesEmLote* w = lote();
    EXPECT_EQ(w->windowTitle(), "Açoes Em Lote");
    EXPECT_TRUE(w->findChild<QRadioButton*>(QStringLiteral("rbDescricao"))->isChecked());
    // The texts are matched literally: "100%" finds B-100 but not B-210 ("1000 UN"), so % is no
    // wildcard, and the quote in "' OR 1=1" finds nothing. On the code, "-10" finds A-100 and
    // B-100 but not B-210, and an empty text shows all four.
    const struct {
        const char* campo;
        QString texto;
        QStringList achados;
    } casos[] = {
        {"rbDescricao", QStringLiteral("3/8"), {"A-100", "A-200"}},
        {"rbDescricao", QStringLiteral("100%"), {"B-100"}},
        {"rbDescricao", QStringLiteral("' OR 1=1"), {}},
        {"rbCodigo", QStringLiteral("-10"), {"A-100", "B-100"}},
        {"rbCodigo", QStringLiteral("B"), {"B-100", "B-210"}},
        {"rbCodigo", QString(), {"A-100", "A-200", "B-100", "B-210"}},
    };
    for (const auto& c : casos) {
        w->findChild<QRadioButton*>(QLatin1String(c.campo))->click();
        w->edtFiltro->setText(c.texto);
        EXPECT_EQ(mostrados(), c.achados) << c.campo << " " << c.texto.toStdString();
    }
    fotografar(w, QStringLiteral("produtos_acoes"));
}

TEST_F(ProdutosAcoesTest, ExecutarSetsTheGroupOrClassOfTheProductsShown) {
    abrir();
    TfrmAcoesEmLote* w = lote();
    // ARRUELA leaves products 3 and 4 shown, so only those two get group 3.
    w->edtFiltro->setText(QStringLiteral("ARRUELA"));
    w->edtGrupo->setKey(3);
    w->btnGrupo->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Fim da execução"});
    EXPECT_EQ(grupos(), "9,9,3,3");

    mensagens.clear();
    // With the filter cleared all four products are shown, so the class reaches every one of them.
    w->edtFiltro->clear();
    w->edtClasse->setKey(4);
    w->btnClasse->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Fim da execução"});
    EXPECT_EQ(contar(QStringLiteral("DVO_PRODUTOS"), QStringLiteral("ID_CLASSE = 4")), 4)
        << "no filter: every product";
    EXPECT_EQ(grupos(), "9,9,3,3") << "the class button leaves the groups";
}

// Running without a group would wipe the group of every product shown.
TEST_F(ProdutosAcoesTest, ExecutarWithoutAChoiceChangesNothing) {
    abrir();
    TfrmAcoesEmLote* w = lote();
    w->btnGrupo->click();
    EXPECT_EQ(mensagens.texts(), QStringList{"Selecione o GRUPO."});
    w->btnClasse->click();
    EXPECT_EQ(mensagens.texts(), (QStringList{"Selecione o GRUPO.", "Selecione a CLASSE."}));
    EXPECT_EQ(grupos(), "9,9,9,9");
}

TEST_F(ProdutosAcoesTest, ClosingShowsEveryProductAgain) {
    abrir();
    // The callback runs while the modal window is open, since trigger() returns only after it
    // closes; Escape is what closes it.
    AoAbrirModal modal([&](QDialog* d) {
        auto* w = qobject_cast<TfrmAcoesEmLote*>(d);
        ASSERT_TRUE(w);
        w->edtFiltro->setText(QStringLiteral("PORCA"));
        EXPECT_EQ(mostrados(), QStringList{"A-200"});
        QTest::keyClick(w->edtFiltro, Qt::Key_Escape);
    });
    janela->mnuAcoesEmLote->trigger();
    EXPECT_EQ(modal.vistas, QStringList{"frmAcoesEmLote"});
    EXPECT_FALSE(produtos().filtered());
    EXPECT_EQ(produtos().recordCount(), 4);
}

} // namespace
