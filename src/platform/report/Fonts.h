#pragma once

#include <memory>

// Fonts of the reports. Layouts name the Windows families ("Arial", "Courier New"); they are
// drawn with the metric-compatible Liberation families so that texts keep their widths.

#include "platform/report/Layout.h"

#include <QFont>
#include <QFontMetricsF>

namespace report {

// Maps "Arial", "Courier New" and "Times New Roman" to their Liberation twins (once).
void installFontSubstitutions();

QFont makeFont(const FontStyle& style);

// Text measured at a fixed high resolution, in millimetres, independent of the screen.
class TextMeasure {
public:
    explicit TextMeasure(const QFont& font);
    double width(const QString& text) const;
    double lineHeight() const { return m_lineHeight; }
    double height() const { return m_height; }
    // Breaks the text into lines of at most `width` millimetres, at word boundaries when it can.
    QStringList wrap(const QString& text, double width) const;
    // The longest beginning of a one-line text that fits in `width` millimetres.
    QString fit(const QString& text, double width) const;

    struct Cache;

private:
    QStringList wrapUncached(const QString& text, double width) const;
    QString fitUncached(const QString& text, double width) const;

    QFont m_font;
    QFontMetricsF m_metrics;
    double m_lineHeight;
    double m_height;
    // What was measured in this font, shared by every measure of it: a report repeats its texts.
    std::shared_ptr<Cache> m_cache;
};

} // namespace report
