#include "platform/widgets/Look.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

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

namespace {

// The disabled colours of a control follow its normal ones; set when the control is first
// polished and again whenever its palette changes (a window colouring a field, a new palette of
// the application).
class LockedLook : public QObject {
public:
    static LockedLook& instance() {
        static LockedLook* look = new LockedLook(qApp);
        return *look;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish || event->type() == QEvent::PaletteChange)
            apply(static_cast<QWidget*>(watched));
        return false;
    }

private:
    using QObject::QObject;

    static void apply(QWidget* control) {
        QPalette pal = control->palette();
        bool changed = false;
        const auto set = [&](QPalette::ColorRole role, const QColor& color) {
            if (pal.color(QPalette::Disabled, role) == color) return;
            pal.setColor(QPalette::Disabled, role, color);
            changed = true;
        };
        for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
            set(role, pal.color(QPalette::Active, role));
        // A field drawn on the usual white is read-only on the panel's colour; one the window
        // coloured keeps its colour.
        const QColor base = pal.color(QPalette::Active, QPalette::Base);
        const bool usual = base == QApplication::palette(control).color(QPalette::Active, QPalette::Base);
        set(QPalette::Base, usual ? pal.color(QPalette::Active, QPalette::Window) : base);
        if (changed) control->setPalette(pal);
    }
};

} // namespace

void keepLegibleWhenLocked(QWidget* control) {
    if (qApp) control->installEventFilter(&LockedLook::instance());
}

} // namespace wdg
