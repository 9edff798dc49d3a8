#include "core/ufrmGauge.h"

TfrmGauge::TfrmGauge(QWidget* AOwner) : wdg::ProgressDialog(AOwner) {
    setObjectName(QStringLiteral("frmGauge"));
    txtMensagem = messageLabel();
    Gauge = gauge();
}
