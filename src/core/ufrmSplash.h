#pragma once

#include "data/AppVerInfo.h"

#include <QDialog>

class QLabel;
class QTimer;

// The picture shown while the program starts, and again as the about box (then it closes by
// itself after ten seconds, or on a click on the picture).
class TfrmSplash : public QDialog {
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* AOwner = nullptr);

    QLabel* imgSplash = nullptr;
    QLabel* lblDescricao = nullptr;
    QLabel* txtVersao = nullptr;
    TAppVerInfo AppVerInfo;
    QTimer* tmrClose = nullptr;

    virtual void FormShow();
    virtual void imgSplashClick();
    virtual void tmrCloseTimer();

    // The picture drawn for the splash: the program's name on the family's dark background.
    static QPixmap Figura(const QSize& tamanho);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
