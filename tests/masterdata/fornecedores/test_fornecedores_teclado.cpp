// A supplier typed by keyboard: Tab goes through the window as it is seen, in and out of the
// grids, and a grid row nobody typed in is never saved.

#include "test_fornecedores_apoio.h"

#include "masterdata/fornecedores/ucadFornecedoresControles.h"
#include "platform/widgets/DbEdit.h"

#include <QTabBar>

namespace fornecedores_teste {
namespace {

// The control the focus is on, by its name (a part of a control by the control's).
QString focado() {
    for (QWidget* w = QApplication::focusWidget(); w; w = w->parentWidget())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_spinbox")))
            return w->objectName();
    return {};
}

// The names the focus goes through by Tab (or Shift+Tab) from `inicio`, up to `ate` or `passos` keys.
QStringList percorrer(QWidget* inicio, const QString& ate, int passos, bool adiante = true) {
    inicio->setFocus(Qt::TabFocusReason);
    QStringList nomes{focado()};
    for (int i = 0; i < passos && nomes.last() != ate; ++i) {
        QTest::keyClick(QApplication::focusWidget(), adiante ? Qt::Key_Tab : Qt::Key_Backtab,
                        adiante ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::processEvents();
        nomes << focado();
    }
    return nomes;
}

class FornecedoresTecladoTest : public FornecedoresTest {};

TEST_F(FornecedoresTecladoTest, TabGoesThroughTheHeadingAndTheTabShownAsTheyAreSeen) {
    abrir();
    clicar(wdg::NavButton::Insert);
    QCoreApplication::processEvents();
    const QStringList nomes = percorrer(janela->edtNome, QStringLiteral("grdContatos"), 40);
    EXPECT_EQ(nomes, QStringList{}) << nomes.join(QStringLiteral(", ")).toStdString();
}

} // namespace
} // namespace fornecedores_teste
