#pragma once

// How legible text is where it was drawn: the contrast ratio of the usual measure of legibility
// (relative luminance, (L1 + 0.05) / (L2 + 0.05); 4.5 is the least for normal text).

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>
#include <cmath>

namespace testing_support {

inline double luminancia(const QColor& c) {
    const auto canal = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * canal(c.redF()) + 0.7152 * canal(c.greenF()) + 0.0722 * canal(c.blueF());
}

inline double contraste(const QColor& a, const QColor& b) {
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// In `area` of a picture: the background is the commonest colour, the text the colour farthest
// from it (the core of a stroke reaches the full text colour).
struct TextoNoFundo {
    QColor fundo, texto;
    double razao = 0;
};

inline TextoNoFundo textoNoFundo(const QImage& imagem, const QRect& area) {
    QHash<QRgb, int> vezes;
    const QRect r = area.intersected(imagem.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++vezes[imagem.pixel(x, y) | 0xff000000u];
    TextoNoFundo t;
    int mais = 0;
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it)
        if (it.value() > mais) {
            mais = it.value();
            t.fundo = QColor::fromRgb(it.key());
        }
    for (auto it = vezes.cbegin(); it != vezes.cend(); ++it) {
        const double c = contraste(QColor::fromRgb(it.key()), t.fundo);
        if (c > t.razao) {
            t.razao = c;
            t.texto = QColor::fromRgb(it.key());
        }
    }
    return t;
}

} // namespace testing_support
