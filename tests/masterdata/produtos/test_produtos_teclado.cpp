// The product's detail grids by keyboard: Tab goes out of each past its last cell, and a row
// started there and never typed in is not saved.

#include "masterdata/produtos/test_produtos_fixture.h"

#include "platform/widgets/DbGrid.h"
#include "support/Tabulacao.h"

#include <QStackedWidget>

using namespace produtos_teste;
using wdg::NavButton;

namespace {

class ProdutosTecladoTest : public ProdutosTest {};

// Shows the tabs a control lies on, outermost first.
void mostrar(QWidget* controle) {
    std::vector<std::pair<QTabWidget*, QWidget*>> abas;
    for (QWidget* w = controle; w && w->parentWidget(); w = w->parentWidget())
        if (qobject_cast<QStackedWidget*>(w->parentWidget()))
            if (auto* paginas = qobject_cast<QTabWidget*>(w->parentWidget()->parentWidget()))
                abas.emplace_back(paginas, w);
    for (auto it = abas.rbegin(); it != abas.rend(); ++it)
        it->first->setCurrentWidget(it->second);
    QCoreApplication::processEvents();
}

TEST_F(ProdutosTecladoTest, TabOutOfEveryDetailGridSavesNoBlankRow) {
    produto(1, QStringLiteral("001"), QStringLiteral("FABRICADO"), {{"TP_FABRICACAO", QStringLiteral("S")}});
    const struct {
        const char* grade;
        const char* tabela;
    } casos[] = {
        {"grdComponentes", "DVO_PRODUTOS_COMPONENTES"},
        {"grdFornecedores", "DVO_PRODUTOS_FORNECEDORES"},
        {"grdPrecos", "DVO_PRODUTOS_PRECOS"},
        {"grdAplicacoes", "DVO_PRODUTOS_APLICACOES"},
        {"grdLotes", "DVO_PRODUTOS_LOTES"},
        {"grdEstoques", "DVO_PRODUTOS_ESTOQUES"},
        {"grdProcessos", "ZRV_PRODUTOS_PROCESSOS"},
        {"grdComposicao", "ZRV_PRODUTOS_COMPOSICAO"},
    };
    abrir();
    clicar(NavButton::Edit);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.grade);
        auto* grade = janela->findChild<wdg::DbGrid*>(QLatin1String(c.grade));
        ASSERT_TRUE(grade);
        mostrar(grade);
        ASSERT_TRUE(grade->isVisible());
        for (int passagem = 0; passagem < 2; ++passagem) {
            grade->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QTest::keyClick(grade, Qt::Key_Down); // a new row, where rows may be added
            EXPECT_TRUE(testing_support::tabularAteSair(grade)) << "Tab never leaves the grid";
        }
    }
    clicar(NavButton::Post);
    for (const auto& c : casos)
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.tabela))).toInt(), 0)
            << c.tabela;
}

} // namespace
