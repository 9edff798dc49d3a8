#pragma once

// The desktop's palette as the platform's theme would give it, for the length of a test: there is
// no desktop theme offscreen.

#include "platform/widgets/Look.h"

#include <QApplication>
#include <QPalette>

namespace testing_support {

class PaletaDaAreaDeTrabalho {
public:
    explicit PaletaDaAreaDeTrabalho(const QPalette& paleta) : m_antes(QApplication::palette()) {
        QApplication::setPalette(wdg::programPalette(paleta));
    }
    ~PaletaDaAreaDeTrabalho() { QApplication::setPalette(m_antes); }
    PaletaDaAreaDeTrabalho(const PaletaDaAreaDeTrabalho&) = delete;
    PaletaDaAreaDeTrabalho& operator=(const PaletaDaAreaDeTrabalho&) = delete;

private:
    QPalette m_antes;
};

// A dark desktop: light text on dark fields and panels, grey when disabled.
inline QPalette paletaEscura() {
    QPalette p;
    for (const auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Window, QColor(0x35, 0x35, 0x35));
        p.setColor(grupo, QPalette::WindowText, QColor(0xee, 0xee, 0xee));
        p.setColor(grupo, QPalette::Base, QColor(0x23, 0x23, 0x23));
        p.setColor(grupo, QPalette::Text, QColor(0xee, 0xee, 0xee));
        p.setColor(grupo, QPalette::Button, QColor(0x40, 0x40, 0x40));
        p.setColor(grupo, QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    }
    p.setColor(QPalette::Disabled, QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Base, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    return p;
}

} // namespace testing_support
