#include "core/test_base_apoio.h"
#include "core/ufrmGauge.h"

#include <QLabel>
#include <QProgressBar>

using teste_base::BaseTest;
using teste_base::liberarPendentes;

namespace {

class GaugeTest : public BaseTest {};

// What an import does with it: show without waiting, move the gauge, close at the end.
TEST_F(GaugeTest, AnImportShowsItsProgressAndClosesIt) {
    QPointer<TfrmGauge> frm = new TfrmGauge;
    ASSERT_EQ(frm->findChild<QLabel*>("txtMensagem"), frm->txtMensagem);
    ASSERT_EQ(frm->findChild<QProgressBar*>("Gauge"), frm->Gauge);
    EXPECT_EQ(frm->txtMensagem->text(), "Aguarde, processando");
    EXPECT_TRUE(frm->txtMensagem->wordWrap());
    EXPECT_EQ(frm->Gauge->value(), 0);
    frm->start();
    EXPECT_TRUE(frm->isVisible());
    EXPECT_FALSE(frm->isModal()) << "the import goes on while it shows";
    frm->setMaximum(40);
    for (int linha = 1; linha <= 40; ++linha)
        frm->setProgress(linha);
    frm->setMessage(QStringLiteral("Importando segmentos"));
    EXPECT_EQ(frm->Gauge->value(), 40);
    EXPECT_EQ(frm->txtMensagem->text(), "Importando segmentos");
    frm->close();
    liberarPendentes();
    EXPECT_TRUE(frm.isNull()) << "it frees itself when closed";
}

} // namespace
