#include "platform/widgets/Look.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QProxyStyle>
#include <QSet>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTranslator>
#include <QWidget>
#include <cmath>
#include <utility>

namespace wdg {

namespace {

// Set on a data-aware control; the style reads it when the control is polished.
constexpr const char* kLegibleWhenLocked = "legibleWhenLocked";

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

double luminance(const QColor& c) {
    const auto channel = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Locked: the data in the normal text colours, on the panel's colour.
QPalette lockedPalette(const QPalette& normal) {
    QPalette pal = normal;
    for (const auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        pal.setColor(QPalette::Disabled, role, normal.color(QPalette::Active, role));
    pal.setColor(QPalette::Disabled, QPalette::Base, normal.color(QPalette::Active, QPalette::Window));
    return pal;
}

bool sameColours(const QPalette& a, const QPalette& b) {
    for (int g = 0; g < QPalette::NColorGroups; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto group = static_cast<QPalette::ColorGroup>(g);
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (a.brush(group, role) != b.brush(group, role)) return false;
        }
    return true;
}

// One palette per set of colours. Fusion names the pixmaps it caches after the palette's key,
// and every widget's palette has a key of its own that a new window never repeats; Qt keeps every
// name it was given, so a key per widget grows the program for as long as it runs.
class SharedPalettes {
public:
    QPalette shared(const QPalette& pal) {
        const qint64 key = pal.cacheKey();
        if (key == m_lastKey) return m_last;
        if (const auto it = m_byKey.constFind(key); it != m_byKey.constEnd()) return *it;
        QPalette chosen = pal;
        const QByteArray colours = coloursOf(pal);
        if (!colours.isEmpty()) {
            auto it = m_byColours.find(colours);
            if (it == m_byColours.end()) {
                it = m_byColours.insert(colours, pal);
                m_byKey.insert(pal.cacheKey(), pal);
            }
            chosen = *it;
        }
        m_lastKey = key;
        m_last = chosen;
        return chosen;
    }

private:
    // Empty for a palette with a texture or gradient: it is drawn as it is.
    static QByteArray coloursOf(const QPalette& pal) {
        QByteArray key;
        key.reserve(int(QPalette::NColorGroups) * int(QPalette::NColorRoles) * 9 + 8);
        const quint64 mask = pal.resolveMask();
        key.append(reinterpret_cast<const char*>(&mask), sizeof mask);
        for (int g = 0; g < QPalette::NColorGroups; ++g)
            for (int r = 0; r < QPalette::NColorRoles; ++r) {
                const QBrush& brush =
                    pal.brush(static_cast<QPalette::ColorGroup>(g), static_cast<QPalette::ColorRole>(r));
                if (brush.style() != Qt::SolidPattern && brush.style() != Qt::NoBrush) return {};
                const quint64 rgba = brush.color().rgba64();
                key.append(static_cast<char>(brush.style()));
                key.append(reinterpret_cast<const char*>(&rgba), sizeof rgba);
            }
        return key;
    }

    QHash<QByteArray, QPalette> m_byColours;
    QHash<qint64, QPalette> m_byKey;
    qint64 m_lastKey = 0;
    QPalette m_last;
};

// The option's palette is the shared one of its colours while the base style draws; the caller
// gets its own back.
class SharedForDrawing {
public:
    SharedForDrawing(SharedPalettes& palettes, const QStyleOption* option)
        : m_option(const_cast<QStyleOption*>(option)) {
        if (!m_option) return;
        QPalette shared = palettes.shared(m_option->palette);
        shared.setCurrentColorGroup(m_option->palette.currentColorGroup());
        m_own = std::exchange(m_option->palette, shared);
    }
    ~SharedForDrawing() {
        if (m_option) m_option->palette = std::move(m_own);
    }
    SharedForDrawing(const SharedForDrawing&) = delete;
    SharedForDrawing& operator=(const SharedForDrawing&) = delete;

private:
    QStyleOption* m_option;
    QPalette m_own;
};

class LookStyle : public QProxyStyle {
public:
    explicit LookStyle(QStyle* base) : QProxyStyle(base) {}

    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

    // Whatever palette the desktop gives, with the program's colours.
    void polish(QPalette& pal) override {
        QProxyStyle::polish(pal);
        pal = programPalette(pal);
    }

    void polish(QApplication* app) override {
        QProxyStyle::polish(app);
        app->installEventFilter(this);
    }

    void unpolish(QApplication* app) override {
        app->removeEventFilter(this);
        QProxyStyle::unpolish(app);
    }

    void polish(QWidget* widget) override {
        QProxyStyle::polish(widget);
        if (!widget->property(kLegibleWhenLocked).toBool()) return;
        // Checked at every control: Qt may drop the palettes of classes after a palette change.
        const QByteArray name = widget->metaObject()->className();
        m_lockedClasses.insert(name);
        lock(name);
    }

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        SharedForDrawing shared(m_palettes, option);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        SharedForDrawing shared(m_palettes, option);
        QProxyStyle::drawControl(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget) const override {
        SharedForDrawing shared(m_palettes, option);
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

protected:
    // A new application palette (the desktop's changed, a test's dark one) drops the palettes of
    // classes: the locked ones are made again from it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange)
            for (const QByteArray& name : std::as_const(m_lockedClasses))
                lock(name);
        return QProxyStyle::eventFilter(watched, event);
    }

private:
    // Every control of the class takes the locked palette from the application: none holds one.
    static void lock(const QByteArray& name) {
        const QPalette locked = lockedPalette(QApplication::palette());
        if (sameColours(QApplication::palette(name.constData()), locked)) return;
        QApplication::setPalette(locked, name.constData());
    }

    mutable SharedPalettes m_palettes;
    QSet<QByteArray> m_lockedClasses;
};

} // namespace

QPalette programPalette(const QPalette& desktop) {
    QPalette pal = desktop;
    const QColor selection(0x2f, 0x5d, 0x9a);
    const QColor base = desktop.color(QPalette::Active, QPalette::Base);
    // Alternate rows a step from the base towards the selection: a light tint on a light
    // desktop, a dark one on a dark desktop.
    pal.setColor(QPalette::AlternateBase,
                 base.lightness() >= 128 ? QColor(0xee, 0xf3, 0xfa) : mix(base, selection, 0.25));
    pal.setColor(QPalette::Highlight, selection);
    pal.setColor(QPalette::HighlightedText, Qt::white);
    // Greyed text stays readable (a window browsing greys its captions): moved towards the
    // normal text colour until it stands 4.5 times lighter or darker than what it is drawn on,
    // the panels and pages the style shades a step from it too.
    const std::pair<QPalette::ColorRole, QPalette::ColorRole> pairs[] = {
        {QPalette::WindowText, QPalette::Window},
        {QPalette::Text, QPalette::Base},
        {QPalette::ButtonText, QPalette::Button}};
    for (const auto& [ink, paper] : pairs) {
        const QColor grey = pal.color(QPalette::Disabled, ink);
        const QColor behind =
            mix(pal.color(QPalette::Disabled, paper), pal.color(QPalette::Active, ink), 0.15);
        QColor legible = grey;
        for (int step = 1; step <= 10 && contrast(legible, behind) < 4.5; ++step)
            legible = mix(grey, pal.color(QPalette::Active, ink), step / 10.0);
        if (legible != grey) pal.setColor(QPalette::Disabled, ink, legible);
    }
    return pal;
}

QStyle* lookStyle(QStyle* base) {
    if (!base) base = QStyleFactory::create(QStringLiteral("Fusion"));
    return new LookStyle(base);
}

void applyLook(QApplication& app) {
    // The palette and font stay the desktop's; the style adds the program's colours to them.
    app.setStyle(lookStyle());
}

bool installQtTranslations(QApplication& app) {
    auto* qt = new QTranslator(&app);
    // "qt" gathers the catalogues of every Qt module installed, qtbase's among them.
    if (!qt->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qt"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete qt;
        return false;
    }
    return QApplication::installTranslator(qt);
}

void keepLegibleWhenLocked(QWidget* control) {
    control->setProperty(kLegibleWhenLocked, true);
}

} // namespace wdg
