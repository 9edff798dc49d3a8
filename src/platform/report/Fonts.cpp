#include "platform/report/Fonts.h"

#include <QImage>
#include <QTextLayout>
#include <mutex>

namespace report {

namespace {

constexpr int kMeasureDpi = 1200;
constexpr double kPxToMm = 25.4 / kMeasureDpi;

QPaintDevice* measureDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

} // namespace

void installFontSubstitutions() {
    static std::once_flag once;
    std::call_once(once, [] {
        QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
        QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
        QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
    });
}

QFont makeFont(const FontStyle& style) {
    installFontSubstitutions();
    QFont f(style.family);
    f.setPointSizeF(style.size > 0 ? style.size : 10.0);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    f.setUnderline(style.underline);
    // Hinting bends widths towards whole pixels; the layout must not depend on the resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

TextMeasure::TextMeasure(const QFont& font)
    : m_font(font), m_metrics(font, measureDevice()), m_lineHeight(m_metrics.lineSpacing() * kPxToMm),
      m_height(m_metrics.height() * kPxToMm) {}

double TextMeasure::width(const QString& text) const {
    return m_metrics.horizontalAdvance(text) * kPxToMm;
}

QStringList TextMeasure::wrap(const QString& text, double width) const {
    QStringList lines;
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalised.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalised.split(QLatin1Char('\n'));
    const double widthPx = width / kPxToMm;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString& paragraph : paragraphs) {
        if (paragraph.isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, m_font, measureDevice());
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(widthPx);
            QString piece = paragraph.mid(line.textStart(), line.textLength());
            while (piece.endsWith(QLatin1Char(' ')))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines;
}

QString TextMeasure::fit(const QString& text, double width) const {
    QTextLayout layout(text, m_font, measureDevice());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (!line.isValid()) return {};
    line.setLineWidth(width / kPxToMm);
    const QString piece = text.left(line.textLength());
    layout.endLayout();
    return piece;
}

} // namespace report
