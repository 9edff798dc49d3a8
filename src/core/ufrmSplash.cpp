#include "core/ufrmSplash.h"

#include "platform/widgets/Guard.h"

#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

TfrmSplash::TfrmSplash(QWidget* AOwner)
    : QDialog(AOwner, Qt::Dialog | Qt::FramelessWindowHint), AppVerInfo(this) {
    setObjectName(QStringLiteral("frmSplash"));
    setWindowTitle(QStringLiteral("Quindar"));
    setFixedSize(500, 300);
    QPalette fundo = palette();
    fundo.setColor(QPalette::Window, Qt::black);
    setPalette(fundo);
    setAutoFillBackground(true);

    imgSplash = new QLabel(this);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setPixmap(Figura(size()));
    imgSplash->setGeometry(rect());
    imgSplash->installEventFilter(this);

    QFont fonte = font();
    lblDescricao = new QLabel(imgSplash);
    lblDescricao->setObjectName(QStringLiteral("lblDescricao"));
    fonte.setPointSize(13);
    lblDescricao->setFont(fonte);
    txtVersao = new QLabel(imgSplash);
    txtVersao->setObjectName(QStringLiteral("txtVersao"));
    fonte.setPointSize(9);
    txtVersao->setFont(fonte);
    for (QLabel* l : {lblDescricao, txtVersao}) {
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: #dfe7f2; background: transparent;"));
    }
    auto* layout = new QVBoxLayout(imgSplash);
    layout->setContentsMargins(20, 20, 20, 28);
    layout->addStretch(1);
    layout->addWidget(lblDescricao);
    layout->addWidget(txtVersao);

    tmrClose = new QTimer(this);
    tmrClose->setObjectName(QStringLiteral("tmrClose"));
    tmrClose->setInterval(10000);
    tmrClose->setSingleShot(true);
    wdg::connectGuarded(tmrClose, &QTimer::timeout, this, &TfrmSplash::tmrCloseTimer);
}

QPixmap TfrmSplash::Figura(const QSize& tamanho) {
    QPixmap figura(tamanho);
    QPainter p(&figura);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ceu(0, 0, 0, tamanho.height());
    ceu.setColorAt(0, QColor(0x16, 0x2b, 0x4a));
    ceu.setColorAt(1, QColor(0x03, 0x07, 0x10));
    p.fillRect(figura.rect(), ceu);

    // Three rising bars: the buyer's orders, quotations and invoices.
    const int base = tamanho.height() / 2 + 10;
    const int x0 = tamanho.width() / 2 - 150;
    const QColor cores[] = {QColor(0x3b, 0x7d, 0xd8), QColor(0x5c, 0x9c, 0xe6), QColor(0x9c, 0xc4, 0xf2)};
    for (int i = 0; i < 3; ++i) {
        const int altura = 30 + 22 * i;
        p.setPen(Qt::NoPen);
        p.setBrush(cores[i]);
        p.drawRoundedRect(QRectF(x0 + i * 22, base - altura, 16, altura), 3, 3);
    }

    QFont nome(QStringLiteral("Sans Serif"));
    nome.setPixelSize(58);
    nome.setBold(true);
    p.setFont(nome);
    p.setPen(QColor(0xf4, 0xf7, 0xfb));
    p.drawText(QRect(x0 + 78, base - 74, 260, 80), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Quindar"));
    p.setPen(QPen(QColor(0x3b, 0x7d, 0xd8), 2));
    p.drawLine(x0, base + 14, x0 + 300, base + 14);
    return figura;
}

void TfrmSplash::showEvent(QShowEvent* event) {
    // Alone at start-up it stands in the middle of the screen; as the about box, over its owner.
    if (!parentWidget() && !event->spontaneous())
        if (const QScreen* tela = screen()) move(tela->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
    if (!event->spontaneous()) wdg::runGuarded([this] { FormShow(); });
}

bool TfrmSplash::eventFilter(QObject* watched, QEvent* event) {
    if (watched == imgSplash && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        wdg::runGuarded([this] { imgSplashClick(); });
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmSplash::FormShow() {
    lblDescricao->setText(AppVerInfo.FileDescription());
    txtVersao->setText(QStringLiteral("Versão %1").arg(AppVerInfo.FileVersion()));
}

void TfrmSplash::imgSplashClick() {
    close();
}

void TfrmSplash::tmrCloseTimer() {
    close();
}
