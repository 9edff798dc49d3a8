#include "platform/report/Paint.h"

#include "platform/report/Fonts.h"
#include "platform/report/Report.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace report {

namespace {

// Pages laid out between two words to a progress: a few milliseconds.
constexpr int kPagesPerProgress = 10;

QRectF scaled(const QRectF& r, double s) {
    return QRectF(r.left() * s, r.top() * s, r.width() * s, r.height() * s);
}

} // namespace

void paintPage(QPainter& painter, const Page& page, double s) {
    if (page.isPacked()) {
        paintPage(painter, page.unpacked(), s);
        return;
    }
    const QPaintDevice* device = painter.device();
    const double dpi = device ? device->logicalDpiY() : 96.0;
    // Font point sizes are taken at the device's resolution; bring them to the page's scale.
    const double fontFactor = s * 25.4 / dpi;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);

    QFont lastSource;
    bool haveFont = false;
    double ascent = 0.0;
    double descent = 0.0;
    QColor lastPen;
    for (const DrawItem& item : page.items) {
        switch (item.kind) {
        case DrawItem::Kind::Line: {
            QPen pen(item.color, std::max(item.penWidth * s, 0.5));
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            painter.drawLine(QPointF(item.rect.left() * s, item.rect.top() * s),
                             QPointF(item.rect.right() * s, item.rect.bottom() * s));
            lastPen = QColor();
            break;
        }
        case DrawItem::Kind::Box: {
            if (item.penWidth > 0) {
                QPen pen(item.color, std::max(item.penWidth * s, 0.5));
                pen.setJoinStyle(Qt::MiterJoin);
                painter.setPen(pen);
            } else {
                painter.setPen(Qt::NoPen);
            }
            painter.setBrush(item.fill.isValid() ? QBrush(item.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(scaled(item.rect, s));
            painter.setBrush(Qt::NoBrush);
            lastPen = QColor();
            break;
        }
        case DrawItem::Kind::Image:
            painter.drawImage(scaled(item.rect, s), item.image);
            break;
        case DrawItem::Kind::Bars: {
            const bool aa = painter.testRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& bar : item.bars)
                painter.fillRect(scaled(bar, s), item.color);
            painter.setRenderHint(QPainter::Antialiasing, aa);
            break;
        }
        case DrawItem::Kind::Text: {
            if (!haveFont || !(item.font == lastSource)) {
                QFont f = item.font;
                f.setPointSizeF(item.font.pointSizeF() * fontFactor);
                painter.setFont(f);
                const QFontMetricsF fm(f, painter.device());
                ascent = fm.ascent();
                descent = fm.descent();
                lastSource = item.font;
                haveFont = true;
            }
            const QRectF r = scaled(item.rect, s);
            if (item.fill.isValid()) painter.fillRect(r, item.fill);
            if (item.text.isEmpty()) break;
            if (lastPen != item.color) {
                painter.setPen(item.color);
                lastPen = item.color;
            }
            if (item.rotation == 0 && !item.clip) {
                const int h = item.alignment & Qt::AlignHorizontal_Mask;
                if ((item.textWidth >= 0 || h == Qt::AlignLeft) && !item.text.contains(QLatin1Char('\n'))) {
                    // One line placed by hand: much cheaper than laying the text out in a box.
                    double x = r.left();
                    if (h == Qt::AlignRight)
                        x = r.right() - item.textWidth * s;
                    else if (h == Qt::AlignHCenter)
                        x = r.left() + (r.width() - item.textWidth * s) / 2;
                    double y = r.top() + ascent;
                    const int v = item.alignment & Qt::AlignVertical_Mask;
                    if (v == Qt::AlignBottom)
                        y = r.bottom() - descent;
                    else if (v == Qt::AlignVCenter)
                        y = r.center().y() + (ascent - descent) / 2;
                    painter.drawText(QPointF(x, y), item.text);
                } else {
                    painter.drawText(r, item.alignment, item.text);
                }
                break;
            }
            painter.save();
            QRectF local = r;
            switch (item.rotation) {
            case 90:
                painter.translate(r.left(), r.bottom());
                painter.rotate(-90);
                local = QRectF(0, 0, r.height(), r.width());
                break;
            case 180:
                painter.translate(r.right(), r.bottom());
                painter.rotate(180);
                local = QRectF(0, 0, r.width(), r.height());
                break;
            case 270:
                painter.translate(r.right(), r.top());
                painter.rotate(90);
                local = QRectF(0, 0, r.height(), r.width());
                break;
            default:
                break;
            }
            if (item.clip) painter.setClipRect(local, Qt::IntersectClip);
            painter.drawText(local, item.alignment, item.text);
            painter.restore();
            break;
        }
        }
    }
}

QImage renderPage(const Document& document, int page, double dpi) {
    if (page < 0 || page >= document.pageCount()) return {};
    const double s = dpi / 25.4;
    QImage img(qRound(document.pageSize.width() * s), qRound(document.pageSize.height() * s),
               QImage::Format_ARGB32_Premultiplied);
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter painter(&img);
    paintPage(painter, document.page(page), s);
    painter.end();
    return img;
}

QPageLayout pageLayoutFor(const QSizeF& size) {
    const bool landscape = size.width() > size.height();
    const QSizeF portrait = landscape ? size.transposed() : size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

bool writePdf(const Document& document, const QString& path, QString* error,
              const std::function<bool(int done, int total)>& progress) {
    auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(path, why);
        return false;
    };
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return fail(file.errorString());
    {
        QPdfWriter writer(&file);
        writer.setPageLayout(pageLayoutFor(document.pageSize));
        writer.setTitle(document.title);
        writer.setCreator(QStringLiteral("Quindar"));
        QPainter painter;
        if (!painter.begin(&writer)) return fail(QStringLiteral("o PDF não pôde ser iniciado."));
        const double s = writer.resolution() / 25.4;
        const int total = document.pageCount();
        for (int i = 0; i < total; ++i) {
            if (i > 0) writer.newPage();
            paintPage(painter, document.page(i), s);
            if (progress && !progress(i + 1, total)) {
                // Nothing of it reaches the path: the partial file goes with the QSaveFile.
                file.cancelWriting();
                painter.end();
                if (error) error->clear();
                return false;
            }
        }
        if (total == 0) painter.drawPoint(QPointF(-1, -1));
        painter.end();
    }
    if (!file.commit()) return fail(file.errorString());
    return true;
}

bool Report::exportPdf(const QString& path, QString* error, const Progress& progress) const {
    // Counted first, for the page totals the pages print; then written a page at a time.
    const std::unique_ptr<Generation> generation = start(PageStore::Packed);
    while (!generation->step(kPagesPerProgress)) {
        if (progress && !progress(generation->document()->readyPages(), 0)) {
            generation->cancel();
            if (error) error->clear();
            return false;
        }
    }
    return writePdf(*generation->document(), path, error, progress);
}

} // namespace report
