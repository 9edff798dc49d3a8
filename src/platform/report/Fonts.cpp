#include "platform/report/Fonts.h"

#include <QHash>
#include <QImage>
#include <QMutex>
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

struct TextMeasure::Cache {
    // Entries kept at most: a report of distinct texts does not grow it without end.
    static constexpr qsizetype kLimit = 20000;
    QMutex mutex;
    QHash<QString, double> widths;
    QHash<QPair<QString, double>, QStringList> wraps;
    QHash<QPair<QString, double>, QString> fits;
};

namespace {

std::shared_ptr<TextMeasure::Cache> cacheOf(const QFont& font) {
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<TextMeasure::Cache>> caches;
    QMutexLocker lock(&mutex);
    auto& cache = caches[font.key()];
    if (!cache) cache = std::make_shared<TextMeasure::Cache>();
    return cache;
}

template <class K, class V> void keep(QHash<K, V>& hash, const K& key, const V& value) {
    if (hash.size() >= TextMeasure::Cache::kLimit) hash.clear();
    hash.insert(key, value);
}

} // namespace

TextMeasure::TextMeasure(const QFont& font)
    : m_font(font), m_metrics(font, measureDevice()), m_lineHeight(m_metrics.lineSpacing() * kPxToMm),
      m_height(m_metrics.height() * kPxToMm), m_cache(cacheOf(font)) {}

double TextMeasure::width(const QString& text) const {
    {
        QMutexLocker lock(&m_cache->mutex);
        if (const auto it = m_cache->widths.constFind(text); it != m_cache->widths.constEnd()) return *it;
    }
    const double w = m_metrics.horizontalAdvance(text) * kPxToMm;
    QMutexLocker lock(&m_cache->mutex);
    keep(m_cache->widths, text, w);
    return w;
}

QStringList TextMeasure::wrap(const QString& text, double width) const {
    const QPair<QString, double> key(text, width);
    {
        QMutexLocker lock(&m_cache->mutex);
        if (const auto it = m_cache->wraps.constFind(key); it != m_cache->wraps.constEnd()) return *it;
    }
    const QStringList lines = wrapUncached(text, width);
    QMutexLocker lock(&m_cache->mutex);
    keep(m_cache->wraps, key, lines);
    return lines;
}

QString TextMeasure::fit(const QString& text, double width) const {
    const QPair<QString, double> key(text, width);
    {
        QMutexLocker lock(&m_cache->mutex);
        if (const auto it = m_cache->fits.constFind(key); it != m_cache->fits.constEnd()) return *it;
    }
    const QString piece = fitUncached(text, width);
    QMutexLocker lock(&m_cache->mutex);
    keep(m_cache->fits, key, piece);
    return piece;
}

QStringList TextMeasure::wrapUncached(const QString& text, double width) const {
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

QString TextMeasure::fitUncached(const QString& text, double width) const {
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
