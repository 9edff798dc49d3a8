#pragma once

#include "platform/widgets/ProgressDialog.h"

class QLabel;
class QProgressBar;

// "Aguarde, processando": what the text imports show, without waiting, while they run. The
// import sets the gauge's maximum and progress and the message as it goes, then closes it; the
// dialog frees itself when closed.
class TfrmGauge : public wdg::ProgressDialog {
    Q_OBJECT

public:
    explicit TfrmGauge(QWidget* AOwner = nullptr);

    QLabel* txtMensagem = nullptr;
    QProgressBar* Gauge = nullptr;
};
