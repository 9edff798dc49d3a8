#include "platform/widgets/Look.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

namespace wdg {

void applyLook(QApplication& app) {
    if (QStyle* style = QStyleFactory::create(QStringLiteral("Fusion"))) app.setStyle(style);
    QFont font = app.font();
    font.setPointSize(9);
    app.setFont(font);
    QPalette pal = app.style()->standardPalette();
    pal.setColor(QPalette::AlternateBase, QColor(0xee, 0xf3, 0xfa));
    pal.setColor(QPalette::Highlight, QColor(0x2f, 0x5d, 0x9a));
    pal.setColor(QPalette::HighlightedText, Qt::white);
    app.setPalette(pal);
}

} // namespace wdg
