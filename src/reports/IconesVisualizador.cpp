#include "reports/IconesVisualizador.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>

namespace {

const QColor kTinta(52, 64, 84);
const QColor kFolha(255, 255, 255);
const QColor kAzul(37, 99, 175);
const QColor kVermelho(196, 43, 28);
const QColor kVerde(30, 130, 76);

// A sheet of paper with a folded corner, in the 24 x 24 grid of the glyphs.
void folha(QPainter& p, const QRectF& r) {
    QPainterPath path;
    const double dobra = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - dobra, r.top());
    path.lineTo(r.right(), r.top() + dobra);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(kFolha);
    p.setPen(QPen(kTinta, 1.3));
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - dobra, r.top()), QPointF(r.right() - dobra, r.top() + dobra));
    p.drawLine(QPointF(r.right() - dobra, r.top() + dobra), QPointF(r.right(), r.top() + dobra));
}

void linhasDeTexto(QPainter& p, const QRectF& r, int linhas) {
    p.setPen(QPen(QColor(150, 160, 175), 1.0));
    for (int i = 0; i < linhas; ++i) {
        const double y = r.top() + (i + 1) * r.height() / (linhas + 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right() - (i % 2) * r.width() * 0.3, y));
    }
}

// A solid triangle pointing left (or right), with an optional bar at its tip.
void seta(QPainter& p, double x, bool esquerda, bool barra) {
    p.setPen(Qt::NoPen);
    p.setBrush(kAzul);
    QPolygonF t;
    if (esquerda)
        t << QPointF(x, 12) << QPointF(x + 8, 6) << QPointF(x + 8, 18);
    else
        t << QPointF(x + 8, 12) << QPointF(x, 6) << QPointF(x, 18);
    p.drawPolygon(t);
    if (barra) p.drawRect(esquerda ? QRectF(x - 3, 6, 2.2, 12) : QRectF(x + 8.8, 6, 2.2, 12));
}

void desenhar(QPainter& p, IconeVisualizador icone) {
    switch (icone) {
    case IconeVisualizador::Imprimir: {
        folha(p, QRectF(6.5, 2.5, 11, 8));
        p.setPen(QPen(kTinta, 1.3));
        p.setBrush(QColor(205, 212, 222));
        p.drawRoundedRect(QRectF(2.5, 9.5, 19, 8), 1.5, 1.5);
        p.setBrush(kFolha);
        p.drawRect(QRectF(6.5, 14.5, 11, 7));
        linhasDeTexto(p, QRectF(8, 15, 8, 6), 2);
        p.setPen(Qt::NoPen);
        p.setBrush(kVerde);
        p.drawEllipse(QPointF(18.5, 12), 1, 1);
        break;
    }
    case IconeVisualizador::PaginaInteira:
        folha(p, QRectF(5.5, 2.5, 13, 19));
        linhasDeTexto(p, QRectF(8, 5, 8, 14), 4);
        break;
    case IconeVisualizador::LarguraPagina:
        folha(p, QRectF(5.5, 2.5, 13, 19));
        p.setPen(QPen(kAzul, 1.6));
        p.drawLine(QPointF(1.5, 12), QPointF(22.5, 12));
        p.setBrush(kAzul);
        p.setPen(Qt::NoPen);
        p.drawPolygon(QPolygonF() << QPointF(0.5, 12) << QPointF(4, 9) << QPointF(4, 15));
        p.drawPolygon(QPolygonF() << QPointF(23.5, 12) << QPointF(20, 9) << QPointF(20, 15));
        break;
    case IconeVisualizador::Cem: {
        folha(p, QRectF(3.5, 2.5, 17, 19));
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(8);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kAzul);
        p.drawText(QRectF(3.5, 8, 17, 10), Qt::AlignCenter, QStringLiteral("100"));
        break;
    }
    case IconeVisualizador::Primeira:
        seta(p, 9, true, true);
        break;
    case IconeVisualizador::Anterior:
        seta(p, 8, true, false);
        break;
    case IconeVisualizador::Proxima:
        seta(p, 8, false, false);
        break;
    case IconeVisualizador::Ultima:
        seta(p, 7, false, true);
        break;
    case IconeVisualizador::Email:
    case IconeVisualizador::Enviar: {
        p.setPen(QPen(kTinta, 1.3));
        p.setBrush(QColor(250, 236, 190));
        const QRectF env(2.5, 6.5, 19, 13);
        p.drawRect(env);
        QPolygonF aba;
        aba << env.topLeft() << QPointF(12, 14) << env.topRight();
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(aba);
        if (icone == IconeVisualizador::Enviar) {
            p.setPen(Qt::NoPen);
            p.setBrush(kVerde);
            p.drawPolygon(QPolygonF() << QPointF(15, 15) << QPointF(23.5, 19.5) << QPointF(15, 24));
        }
        break;
    }
    case IconeVisualizador::Editar: {
        folha(p, QRectF(3.5, 2.5, 13, 18));
        linhasDeTexto(p, QRectF(6, 5, 7, 12), 3);
        p.save();
        p.translate(17, 15);
        p.rotate(45);
        p.setPen(QPen(kTinta, 1.0));
        p.setBrush(QColor(240, 180, 40));
        p.drawRect(QRectF(-2, -9, 4, 13));
        p.setBrush(kTinta);
        p.drawPolygon(QPolygonF() << QPointF(-2, 4) << QPointF(2, 4) << QPointF(0, 8));
        p.restore();
        break;
    }
    case IconeVisualizador::Cancelar:
        p.setPen(Qt::NoPen);
        p.setBrush(kVermelho);
        p.drawEllipse(QRectF(2.5, 2.5, 19, 19));
        p.setPen(QPen(Qt::white, 2.4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(16, 16));
        p.drawLine(QPointF(16, 8), QPointF(8, 16));
        break;
    }
}

QPixmap pixmap(IconeVisualizador icone, int lado, bool desabilitado) {
    QPixmap pm(lado, lado);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(lado / 24.0, lado / 24.0);
    if (desabilitado) p.setOpacity(0.35);
    desenhar(p, icone);
    return pm;
}

} // namespace

namespace {

// Drawn once for the program: new pixmaps at every opening of the viewer would each leave their
// scaled copies in the pixmap cache under names of their own.
class IconesDesenhados : public QObject {
public:
    using QObject::QObject;
    QHash<int, QIcon> icones;
};

QIcon desenhar(IconeVisualizador icone) {
    QIcon i;
    for (int lado : {20, 24, 40, 48}) {
        i.addPixmap(pixmap(icone, lado, false), QIcon::Normal);
        i.addPixmap(pixmap(icone, lado, true), QIcon::Disabled);
    }
    return i;
}

} // namespace

QIcon iconeVisualizador(IconeVisualizador icone) {
    static QPointer<IconesDesenhados> desenhados;
    if (!desenhados) desenhados = new IconesDesenhados(qApp);
    auto it = desenhados->icones.find(static_cast<int>(icone));
    if (it == desenhados->icones.end())
        it = desenhados->icones.insert(static_cast<int>(icone), desenhar(icone));
    return *it;
}
