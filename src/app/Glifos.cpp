#include "app/Glifos.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

void folha(QPainter& p, const QRectF& r, const QColor& cor) {
    p.setPen(QPen(cor.darker(150), 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 1.5, 1.5);
    p.setPen(QPen(cor, 1.4));
    for (qreal y = r.top() + 8; y < r.bottom() - 4; y += 4)
        p.drawLine(QPointF(r.left() + 4, y), QPointF(r.right() - 4, y));
}

void desenhar(QPainter& p, Glifo glifo) {
    p.setRenderHint(QPainter::Antialiasing);
    switch (glifo) {
    case Glifo::Fornecedores: {
        const QColor azul(0x2f, 0x6f, 0xc4);
        p.setPen(QPen(azul.darker(140), 1.2));
        p.setBrush(azul);
        p.drawRoundedRect(QRectF(3, 9, 17, 13), 1.5, 1.5);
        p.setBrush(azul.lighter(130));
        QPainterPath cabine;
        cabine.moveTo(20, 13);
        cabine.lineTo(25, 13);
        cabine.lineTo(29, 18);
        cabine.lineTo(29, 22);
        cabine.lineTo(20, 22);
        cabine.closeSubpath();
        p.drawPath(cabine);
        p.setBrush(QColor(0x33, 0x33, 0x33));
        p.drawEllipse(QPointF(9, 24), 3.2, 3.2);
        p.drawEllipse(QPointF(24, 24), 3.2, 3.2);
        break;
    }
    case Glifo::Produtos: {
        const QColor caixa(0xc8, 0x8a, 0x3c);
        p.setPen(QPen(caixa.darker(160), 1.2));
        p.setBrush(caixa.lighter(120));
        p.drawPolygon(QPolygonF({{5, 10}, {16, 5}, {27, 10}, {16, 15}}));
        p.setBrush(caixa);
        p.drawPolygon(QPolygonF({{5, 10}, {16, 15}, {16, 28}, {5, 23}}));
        p.setBrush(caixa.darker(115));
        p.drawPolygon(QPolygonF({{27, 10}, {16, 15}, {16, 28}, {27, 23}}));
        break;
    }
    case Glifo::Requisicoes: {
        const QColor verde(0x3c, 0x9a, 0x5a);
        p.setPen(QPen(verde.darker(150), 1.2));
        p.setBrush(verde);
        p.drawRoundedRect(QRectF(6, 5, 20, 24), 2, 2);
        folha(p, QRectF(9, 8, 14, 18), verde);
        p.setBrush(QColor(0x8a, 0x8a, 0x8a));
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(QRectF(12, 3, 8, 5), 1.5, 1.5);
        break;
    }
    case Glifo::Cotacoes: {
        const QColor teal(0x1f, 0x9a, 0x9a);
        QPainterPath etiqueta;
        etiqueta.moveTo(5, 14);
        etiqueta.lineTo(14, 5);
        etiqueta.lineTo(27, 5);
        etiqueta.lineTo(27, 18);
        etiqueta.lineTo(18, 27);
        etiqueta.closeSubpath();
        p.setPen(QPen(teal.darker(150), 1.2));
        p.setBrush(teal);
        p.drawPath(etiqueta);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(22, 10), 2.2, 2.2);
        p.setPen(QPen(Qt::white, 1.8));
        p.drawLine(QPointF(11, 17), QPointF(17, 11));
        p.drawLine(QPointF(14, 20), QPointF(20, 14));
        break;
    }
    case Glifo::MapaPrecos: {
        const QColor roxo(0x7a, 0x4f, 0xb5);
        p.setPen(QPen(roxo.darker(150), 1.2));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 6, 24, 20));
        p.setBrush(roxo);
        p.drawRect(QRectF(4, 6, 24, 5));
        p.setPen(QPen(roxo, 1));
        for (qreal x : {12.0, 20.0})
            p.drawLine(QPointF(x, 11), QPointF(x, 26));
        for (qreal y : {16.0, 21.0})
            p.drawLine(QPointF(4, y), QPointF(28, y));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3c, 0x9a, 0x5a));
        p.drawRect(QRectF(13, 17, 6, 3.5));
        break;
    }
    case Glifo::OrdemCompra: {
        const QColor azul(0x2f, 0x6f, 0xc4);
        folha(p, QRectF(6, 3, 19, 25), azul);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3c, 0x9a, 0x5a));
        p.drawEllipse(QPointF(23, 23), 6, 6);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{20, 23}, {22.5, 25.5}, {26, 20.5}}));
        break;
    }
    case Glifo::NotaCompra: {
        const QColor laranja(0xd0, 0x6a, 0x2a);
        QPainterPath recibo;
        recibo.moveTo(7, 3);
        recibo.lineTo(25, 3);
        recibo.lineTo(25, 28);
        for (int i = 0; i < 6; ++i) {
            const qreal x = 25 - (i + 0.5) * 3;
            recibo.lineTo(x, i % 2 ? 28 : 25.5);
        }
        recibo.lineTo(7, 28);
        recibo.closeSubpath();
        p.setPen(QPen(laranja.darker(150), 1.2));
        p.setBrush(Qt::white);
        p.drawPath(recibo);
        p.setPen(QPen(laranja, 1.4));
        for (qreal y = 8; y < 22; y += 4)
            p.drawLine(QPointF(10, y), QPointF(22, y));
        p.setPen(QPen(laranja.darker(130), 2));
        p.drawLine(QPointF(15, 22.5), QPointF(22, 22.5));
        break;
    }
    }
}

} // namespace

QIcon DesenharGlifo(Glifo glifo) {
    QIcon icone;
    for (int lado : {16, 24, 32, 48, 64}) {
        QPixmap figura(lado, lado);
        figura.fill(Qt::transparent);
        QPainter p(&figura);
        p.scale(lado / 32.0, lado / 32.0);
        desenhar(p, glifo);
        p.end();
        icone.addPixmap(figura);
    }
    return icone;
}
