#pragma once

// Helpers of the report tests: reading PDFs back with poppler's tools, and a Code 39 reader that
// measures bars in a row of pixels.

#include "platform/report/Document.h"
#include "platform/report/Layout.h"

#include <QImage>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace report_tests {

inline QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The PDF's text as poppler reads it, pages separated by form feeds.
inline QString pdfText(const QString& path, bool keepLayout = true) {
    QStringList args;
    if (keepLayout) args << QStringLiteral("-layout");
    args << path << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), args);
}

inline int pdfPageCount(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:"))) return line.mid(6).trimmed().toInt();
    return -1;
}

// Page size in PostScript points ("Page size: 595.276 x 841.89 pts").
inline QSizeF pdfPageSizePts(const QString& path) {
    const QString info = run(QStringLiteral("pdfinfo"), {path});
    for (const QString& line : info.split(QLatin1Char('\n'))) {
        if (!line.startsWith(QLatin1String("Page size:"))) continue;
        const QStringList parts = line.mid(10).simplified().split(QLatin1Char(' '));
        if (parts.size() >= 3) return QSizeF(parts[0].toDouble(), parts[2].toDouble());
    }
    return {};
}

// One page rasterised by poppler.
inline QImage pdfPageImage(const QString& path, int page, int dpi, const QString& folder) {
    const QString prefix = folder + QStringLiteral("/pagina");
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
         QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"), QStringLiteral("-gray"),
         QStringLiteral("-png"), path, prefix});
    return QImage(prefix + QStringLiteral(".png"));
}

inline bool isDark(const QImage& img, int x, int y) {
    return qGray(img.pixel(x, y)) < 128;
}

inline std::vector<bool> rowSamples(const QImage& img, int y, int x0, int x1) {
    std::vector<bool> out;
    for (int x = x0; x < x1; ++x)
        out.push_back(isDark(img, x, y));
    return out;
}

// Samples along a column read from the bottom up (codes printed bottom to top).
inline std::vector<bool> columnSamplesUpwards(const QImage& img, int x, int y0, int y1) {
    std::vector<bool> out;
    for (int y = y1 - 1; y >= y0; --y)
        out.push_back(isDark(img, x, y));
    return out;
}

// Bars (B wide, b narrow) and spaces (W wide, w narrow) of each Code 39 character, as printed
// in the symbology's chart.
inline const QMap<QString, QChar>& code39Chart() {
    static const QMap<QString, QChar> chart = [] {
        const char* rows[][2] = {
            {"bwbWBwBwb", "0"}, {"BwbWbwbwB", "1"}, {"bwBWbwbwB", "2"}, {"BwBWbwbwb", "3"},
            {"bwbWBwbwB", "4"}, {"BwbWBwbwb", "5"}, {"bwBWBwbwb", "6"}, {"bwbWbwBwB", "7"},
            {"BwbWbwBwb", "8"}, {"bwBWbwBwb", "9"}, {"BwbwbWbwB", "A"}, {"bwBwbWbwB", "B"},
            {"BwBwbWbwb", "C"}, {"bwbwBWbwB", "D"}, {"BwbwBWbwb", "E"}, {"bwBwBWbwb", "F"},
            {"bwbwbWBwB", "G"}, {"BwbwbWBwb", "H"}, {"bwBwbWBwb", "I"}, {"bwbwBWBwb", "J"},
            {"BwbwbwbWB", "K"}, {"bwBwbwbWB", "L"}, {"BwBwbwbWb", "M"}, {"bwbwBwbWB", "N"},
            {"BwbwBwbWb", "O"}, {"bwBwBwbWb", "P"}, {"bwbwbwBWB", "Q"}, {"BwbwbwBWb", "R"},
            {"bwBwbwBWb", "S"}, {"bwbwBwBWb", "T"}, {"BWbwbwbwB", "U"}, {"bWBwbwbwB", "V"},
            {"BWBwbwbwb", "W"}, {"bWbwBwbwB", "X"}, {"BWbwBwbwb", "Y"}, {"bWBwBwbwb", "Z"},
            {"bWbwbwBwB", "-"}, {"BWbwbwBwb", "."}, {"bWBwbwBwb", " "}, {"bWbWbWbwb", "$"},
            {"bWbWbwbWb", "/"}, {"bWbwbWbWb", "+"}, {"bwbWbWbWb", "%"}, {"bWbwBwBwb", "*"}};
        QMap<QString, QChar> m;
        for (const auto& r : rows)
            m.insert(QString::fromLatin1(r[0]), QLatin1Char(r[1][0]));
        return m;
    }();
    return chart;
}

struct Code39Reading {
    QString text;        // between the start and stop characters
    double narrow = 0.0; // mean narrow element, in samples
    double wide = 0.0;   // mean wide element, in samples
};

// Reads "*TEXT*" from a line of samples; nothing when the line holds no valid code.
inline std::optional<Code39Reading> readCode39(const std::vector<bool>& dark) {
    size_t begin = 0;
    while (begin < dark.size() && !dark[begin])
        ++begin;
    size_t end = dark.size();
    while (end > begin && !dark[end - 1])
        --end;
    std::vector<int> runs;
    for (size_t i = begin; i < end;) {
        size_t j = i;
        while (j < end && dark[j] == dark[i])
            ++j;
        runs.push_back(static_cast<int>(j - i));
        i = j;
    }
    if (runs.size() < 19) return std::nullopt;
    const int lo = *std::min_element(runs.begin(), runs.end());
    const int hi = *std::max_element(runs.begin(), runs.end());
    const double threshold = (lo + hi) / 2.0;
    Code39Reading reading;
    QString all;
    double narrowSum = 0, wideSum = 0;
    int narrowN = 0, wideN = 0;
    for (size_t c = 0; c + 9 <= runs.size(); c += 10) {
        QString pattern;
        for (size_t e = 0; e < 9; ++e) {
            const bool wide = runs[c + e] > threshold;
            const bool bar = e % 2 == 0;
            pattern += bar ? (wide ? QLatin1Char('B') : QLatin1Char('b'))
                           : (wide ? QLatin1Char('W') : QLatin1Char('w'));
            if (wide) {
                wideSum += runs[c + e];
                ++wideN;
            } else {
                narrowSum += runs[c + e];
                ++narrowN;
            }
        }
        const auto it = code39Chart().constFind(pattern);
        if (it == code39Chart().constEnd()) return std::nullopt;
        all += *it;
    }
    if (all.size() < 2 || !all.startsWith(QLatin1Char('*')) || !all.endsWith(QLatin1Char('*')))
        return std::nullopt;
    reading.text = all.mid(1, all.size() - 2);
    reading.narrow = narrowN ? narrowSum / narrowN : 0;
    reading.wide = wideN ? wideSum / wideN : 0;
    return reading;
}

// Items of a page of a given kind.
inline std::vector<const report::DrawItem*> itemsOf(const report::Document& doc, int page,
                                                    report::DrawItem::Kind kind) {
    std::vector<const report::DrawItem*> out;
    for (const report::DrawItem& it : doc.pages[static_cast<size_t>(page)].items)
        if (it.kind == kind) out.push_back(&it);
    return out;
}

// The text item showing exactly `text` on the page, if any.
inline const report::DrawItem* findText(const report::Document& doc, int page, const QString& text) {
    for (const report::DrawItem& it : doc.pages[static_cast<size_t>(page)].items)
        if (it.kind == report::DrawItem::Kind::Text && it.text == text) return &it;
    return nullptr;
}

// Shorthands for building layouts.
inline report::ReportObject textObject(const QString& text, double left, double top, double width = 40,
                                       double height = 5) {
    report::ReportObject o;
    o.kind = report::ObjectKind::Text;
    o.text = text;
    o.left = left;
    o.top = top;
    o.width = width;
    o.height = height;
    return o;
}

inline report::ReportObject fieldObject(const QString& pipeline, const QString& field, double left,
                                        double top, double width = 40, double height = 5,
                                        const QString& format = QString()) {
    report::ReportObject o = textObject(QString(), left, top, width, height);
    o.kind = report::ObjectKind::Field;
    o.pipeline = pipeline;
    o.field = field;
    o.displayFormat = format;
    return o;
}

inline report::ReportObject calcObject(const QString& pipeline, const QString& field, report::CalcFunction f,
                                       double left, double top, const QString& format = QString()) {
    report::ReportObject o = fieldObject(pipeline, field, left, top, 40, 5, format);
    o.kind = report::ObjectKind::Calc;
    o.function = f;
    return o;
}

inline report::Band band(double height, QVector<report::ReportObject> objects) {
    report::Band b;
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

} // namespace report_tests
