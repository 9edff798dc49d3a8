#include "platform/report/DesignerCanvas.h"

#include "platform/report/Code39.h"
#include "platform/report/Designer.h"
#include "platform/report/Fonts.h"
#include "platform/report/Paint.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStatusBar>

namespace report {

namespace {

constexpr int kRuler = 22;
constexpr int kGutter = 34; // left of the sheet: the band rulers
constexpr int kCaption = 18;
constexpr int kDivider = 6;
constexpr int kHandle = 7;

QString mmText(double v) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 1);
}

QString designText(const ReportObject& o) {
    switch (o.kind) {
    case ObjectKind::Text:
        return o.text;
    case ObjectKind::Field:
    case ObjectKind::Memo:
    case ObjectKind::BarCode:
        return o.field.isEmpty() ? o.text : o.field;
    case ObjectKind::Calc:
        return QStringLiteral("%1(%2)").arg(
            o.function == CalcFunction::Sum ? QStringLiteral("Soma") : QStringLiteral("Contagem"), o.field);
    case ObjectKind::SystemVariable:
        switch (o.variable) {
        case SystemVariable::PrintDate:
            return QStringLiteral("Data de Impressão");
        case SystemVariable::PrintTime:
            return QStringLiteral("Hora de Impressão");
        case SystemVariable::PrintDateTime:
            return QStringLiteral("Data e Hora de Impressão");
        case SystemVariable::PageNumber:
        case SystemVariable::PageCount:
        case SystemVariable::PageOfPages: {
            QString pattern = o.text;
            if (pattern.isEmpty())
                pattern = o.variable == SystemVariable::PageNumber  ? QStringLiteral("%1")
                          : o.variable == SystemVariable::PageCount ? QStringLiteral("%2")
                                                                    : QStringLiteral("Página %1 de %2");
            return pattern.replace(QLatin1String("%1"), QLatin1String("1"))
                .replace(QLatin1String("%2"), QLatin1String("1"));
        }
        }
        break;
    default:
        break;
    }
    return {};
}

int alignmentOf(const ReportObject& o) {
    int a = o.hAlign == HAlign::Left     ? Qt::AlignLeft
            : o.hAlign == HAlign::Center ? Qt::AlignHCenter
                                         : Qt::AlignRight;
    a |= o.vAlign == VAlign::Top      ? Qt::AlignTop
         : o.vAlign == VAlign::Center ? Qt::AlignVCenter
                                      : Qt::AlignBottom;
    return a;
}

// The object as the designer shows it, in millimetres from the band's origin.
void designItems(const ReportObject& o, std::vector<DrawItem>& out) {
    const QRectF box(o.left, o.top, o.width, o.height);
    DrawItem it;
    it.rect = box;
    it.color = o.color;
    switch (o.kind) {
    case ObjectKind::Line:
        it.kind = DrawItem::Kind::Line;
        it.penWidth = o.lineWidth;
        it.rect = o.lineDirection == LineDirection::Horizontal
                      ? QRectF(QPointF(box.left(), box.center().y()), QPointF(box.right(), box.center().y()))
                      : QRectF(QPointF(box.center().x(), box.top()), QPointF(box.center().x(), box.bottom()));
        out.push_back(it);
        return;
    case ObjectKind::Box:
        it.kind = DrawItem::Kind::Box;
        it.penWidth = o.lineWidth;
        it.fill = o.fill;
        out.push_back(it);
        return;
    case ObjectKind::Image: {
        it.kind = DrawItem::Kind::Box;
        it.fill = QColor(235, 240, 248);
        it.color = QColor(150, 160, 180);
        it.penWidth = 0.2;
        out.push_back(it);
        DrawItem t;
        t.rect = box;
        t.font = makeFont(FontStyle{QStringLiteral("Arial"), 8, false, true, false});
        t.color = QColor(90, 100, 120);
        t.alignment = Qt::AlignCenter;
        t.clip = true;
        t.text = o.imageSource == ImageSource::File ? o.imageFile : QStringLiteral("Imagem: %1").arg(o.field);
        out.push_back(t);
        return;
    }
    case ObjectKind::BarCode: {
        const bool turned = o.rotation == 90 || o.rotation == 270;
        const double axis = turned ? box.height() : box.width();
        const double across = turned ? box.width() : box.height();
        const double barH = across * 0.7;
        DrawItem bars;
        bars.kind = DrawItem::Kind::Bars;
        bars.color = o.color;
        for (const code39::Bar& b : code39::bars(QStringLiteral("123"), o.barModule, o.barRatio)) {
            if (b.offset + b.width > axis) break;
            switch (o.rotation) {
            case 90:
                bars.bars.append(QRectF(box.left(), box.bottom() - b.offset - b.width, barH, b.width));
                break;
            case 180:
                bars.bars.append(
                    QRectF(box.right() - b.offset - b.width, box.bottom() - barH, b.width, barH));
                break;
            case 270:
                bars.bars.append(QRectF(box.right() - barH, box.top() + b.offset, barH, b.width));
                break;
            default:
                bars.bars.append(QRectF(box.left() + b.offset, box.top(), b.width, barH));
                break;
            }
        }
        out.push_back(bars);
        it.kind = DrawItem::Kind::Text;
        it.rotation = static_cast<qint16>(o.rotation);
        it.font = makeFont(o.font);
        it.alignment = Qt::AlignLeft | Qt::AlignBottom;
        it.clip = true;
        it.text = designText(o);
        out.push_back(it);
        return;
    }
    default:
        it.kind = DrawItem::Kind::Text;
        it.rotation = static_cast<qint16>(o.rotation);
        it.font = makeFont(o.font);
        it.alignment = alignmentOf(o);
        it.fill = o.fill;
        it.clip = true;
        it.text = designText(o);
        if (o.wordWrap || o.kind == ObjectKind::Memo) {
            const TextMeasure m(it.font);
            const bool t = o.rotation == 90 || o.rotation == 270;
            it.text = m.wrap(it.text, t ? o.height : o.width).join(QLatin1Char('\n'));
        }
        out.push_back(it);
        return;
    }
}

} // namespace

DesignerCanvas::DesignerCanvas(ReportDesigner* designer) : QWidget(designer), m_designer(designer) {
    setObjectName(QStringLiteral("cnvPagina"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAutoFillBackground(false);
    relayout();
}

double DesignerCanvas::scale() const {
    return logicalDpiX() / 25.4 * m_designer->zoomPercent() / 100.0;
}

QSize DesignerCanvas::sizeHint() const {
    return m_size;
}

void DesignerCanvas::relayout() {
    const Layout& l = m_designer->layout();
    const double s = scale();
    const QSizeF page = l.page.size();
    m_pageLeft = kGutter + 8;
    double y = kRuler + 8;
    m_bands.clear();
    for (const BandRef& ref : bandOrder(l)) {
        const Band* band = findBand(l, ref);
        BandGeometry g;
        g.ref = ref;
        g.caption = QRectF(m_pageLeft, y, page.width() * s, kCaption);
        y += kCaption;
        const bool columns = band->columnPositions.size() > 1;
        const double originMm = columns ? band->columnPositions[0] : l.page.marginLeft;
        const double widthMm = columns && band->columnWidth > 0 ? band->columnWidth : l.page.printableWidth();
        g.originX = m_pageLeft + originMm * s;
        g.area = QRectF(g.originX, y, widthMm * s, std::max(band->height * s, 2.0));
        y += g.area.height() + kDivider;
        m_bands.push_back(g);
    }
    m_size = QSize(qCeil(m_pageLeft + page.width() * s + 24), qCeil(y + 24));
    resize(m_size);
    updateGeometry();
    update();
}

const DesignerCanvas::BandGeometry* DesignerCanvas::geometryOf(BandRef ref) const {
    for (const BandGeometry& g : m_bands)
        if (g.ref == ref) return &g;
    return nullptr;
}

std::optional<QRectF> DesignerCanvas::bandArea(BandRef ref) const {
    const BandGeometry* g = geometryOf(ref);
    if (!g) return std::nullopt;
    return g->area;
}

QPointF DesignerCanvas::toCanvas(BandRef ref, QPointF mm) const {
    const BandGeometry* g = geometryOf(ref);
    if (!g) return {};
    return QPointF(g->originX + mm.x() * scale(), g->area.top() + mm.y() * scale());
}

const DesignerCanvas::BandGeometry* DesignerCanvas::bandAt(QPointF p) const {
    for (const BandGeometry& g : m_bands) {
        const QRectF zone(m_pageLeft, g.caption.top(), g.caption.width(),
                          g.area.bottom() + kDivider - g.caption.top());
        if (zone.contains(p)) return &g;
    }
    return nullptr;
}

QRectF DesignerCanvas::objectRect(const BandGeometry& g, const ReportObject& o) const {
    const double s = scale();
    return QRectF(g.originX + o.left * s, g.area.top() + o.top * s, std::max(o.width * s, 3.0),
                  std::max(o.height * s, 3.0));
}

QRectF DesignerCanvas::handleRect(const QRectF& r, int handle) const {
    const double xs[] = {r.left(),  r.center().x(), r.right(), r.right(),
                         r.right(), r.center().x(), r.left(),  r.left()};
    const double ys[] = {r.top(),    r.top(),    r.top(),    r.center().y(),
                         r.bottom(), r.bottom(), r.bottom(), r.center().y()};
    return QRectF(xs[handle] - kHandle / 2.0, ys[handle] - kHandle / 2.0, kHandle, kHandle);
}

int DesignerCanvas::handleAt(const QRectF& r, QPointF p) const {
    for (int h = 0; h < 8; ++h)
        if (handleRect(r, h).adjusted(-2, -2, 2, 2).contains(p)) return h;
    return -1;
}

void DesignerCanvas::paintRulers(QPainter& p) {
    const double s = scale();
    const QSizeF page = m_designer->layout().page.size();
    p.fillRect(QRectF(0, 0, width(), kRuler), QColor(236, 238, 242));
    p.setPen(QColor(170, 175, 185));
    p.drawLine(QPointF(0, kRuler - 0.5), QPointF(width(), kRuler - 0.5));
    QFont f = font();
    f.setPointSizeF(7);
    p.setFont(f);
    for (int mm = 0; mm <= qFloor(page.width()); ++mm) {
        const double x = m_pageLeft + mm * s;
        const int len = mm % 10 == 0 ? 10 : mm % 5 == 0 ? 6 : 3;
        if (len == 3 && s < 2.5) continue;
        p.setPen(QColor(100, 105, 115));
        p.drawLine(QPointF(x, kRuler - len), QPointF(x, kRuler - 1));
        if (mm % 10 == 0) p.drawText(QPointF(x + 2, 10), QString::number(mm / 10));
    }
}

void DesignerCanvas::paintBand(QPainter& p, const BandGeometry& g) {
    const Layout& l = m_designer->layout();
    const Band* band = findBand(l, g.ref);
    const double s = scale();
    const bool current = m_designer->currentBand() == g.ref;

    // Caption strip
    QLinearGradient grad(g.caption.topLeft(), g.caption.bottomLeft());
    grad.setColorAt(0, current ? QColor(206, 222, 245) : QColor(232, 234, 238));
    grad.setColorAt(1, current ? QColor(184, 205, 236) : QColor(214, 217, 223));
    p.fillRect(g.caption, grad);
    p.setPen(QColor(120, 125, 135));
    QFont f = font();
    f.setPointSizeF(8);
    f.setBold(current);
    p.setFont(f);
    p.drawText(g.caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft, bandCaption(l, g.ref));
    p.drawText(g.caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignRight,
               QStringLiteral("%1 mm").arg(mmText(band->height)));

    // Sheet under the band: margins grey, band white with the grid
    const QRectF row(m_pageLeft, g.area.top(), l.page.size().width() * s, g.area.height());
    p.fillRect(row, QColor(246, 246, 246));
    p.fillRect(g.area, Qt::white);
    if (band->columnPositions.size() > 1) {
        p.setPen(QPen(QColor(160, 190, 230), 1, Qt::DashLine));
        for (double x : band->columnPositions)
            p.drawLine(QPointF(m_pageLeft + x * s, row.top()), QPointF(m_pageLeft + x * s, row.bottom()));
    }
    const double grid = m_designer->gridSize();
    if (grid * s >= 5) {
        p.setPen(QColor(200, 205, 215));
        const double step = grid * s * (grid * s < 8 ? 2 : 1);
        for (double y = g.area.top(); y <= g.area.bottom(); y += step)
            for (double x = g.area.left(); x <= g.area.right(); x += step)
                p.drawPoint(QPointF(x, y));
    }
    // Band ruler in the gutter
    p.setPen(QColor(120, 125, 135));
    f.setBold(false);
    f.setPointSizeF(7);
    p.setFont(f);
    for (int mm = 0; mm <= qFloor(band->height); ++mm) {
        const double y = g.area.top() + mm * s;
        const int len = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 2;
        if (len == 2 && s < 2.5) continue;
        p.drawLine(QPointF(kGutter - len, y), QPointF(kGutter, y));
        if (mm % 10 == 0 && mm > 0)
            p.drawText(QRectF(0, y - 6, kGutter - 9, 12), Qt::AlignRight | Qt::AlignVCenter,
                       QString::number(mm / 10));
    }

    // Objects, as they will print, then their outlines
    std::vector<DrawItem> items;
    for (const ReportObject& o : band->objects)
        designItems(o, items);
    Page page;
    page.items = std::move(items);
    p.save();
    p.translate(g.originX, g.area.top());
    p.setClipRect(QRectF(m_pageLeft - g.originX, 0, row.width(), g.area.height()));
    paintPage(p, page, s);
    p.restore();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < band->objects.size(); ++i) {
        const QRectF r = objectRect(g, band->objects[i]);
        const bool selected = current && m_designer->currentObject() == i;
        p.setPen(QPen(selected ? QColor(30, 100, 220) : QColor(170, 180, 200), 1,
                      selected ? Qt::SolidLine : Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r);
        if (selected) {
            p.setBrush(QColor(30, 100, 220));
            p.setPen(Qt::white);
            for (int h = 0; h < 8; ++h)
                p.drawRect(handleRect(r, h));
            p.setBrush(Qt::NoBrush);
        }
    }
    // Divider: drag to change the band's height
    p.fillRect(QRectF(m_pageLeft, g.area.bottom(), row.width(), kDivider), QColor(200, 204, 212));
}

void DesignerCanvas::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(160, 164, 172));
    const Layout& l = m_designer->layout();
    const double s = scale();
    const double sheetBottom = m_bands.empty() ? kRuler + 20 : m_bands.back().area.bottom() + kDivider;
    const QRectF sheet(m_pageLeft, kRuler + 8, l.page.size().width() * s, sheetBottom - kRuler - 8);
    p.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    p.fillRect(sheet, Qt::white);
    paintRulers(p);
    for (const BandGeometry& g : m_bands)
        paintBand(p, g);
    // Margins
    p.setPen(QPen(QColor(230, 120, 120), 1, Qt::DashLine));
    const double ml = m_pageLeft + l.page.marginLeft * s;
    const double mr = m_pageLeft + (l.page.size().width() - l.page.marginRight) * s;
    p.drawLine(QPointF(ml, sheet.top()), QPointF(ml, sheet.bottom()));
    p.drawLine(QPointF(mr, sheet.top()), QPointF(mr, sheet.bottom()));
}

void DesignerCanvas::mousePressEvent(QMouseEvent* event) {
    setFocus();
    if (event->button() != Qt::LeftButton) return;
    const QPointF pos = event->position();
    const BandGeometry* g = bandAt(pos);
    if (!g) {
        m_designer->clearSelection();
        return;
    }
    const double s = scale();
    const Layout& l = m_designer->layout();
    m_pressPos = pos;
    m_before = l;
    m_dragBand = g->ref;

    if (pos.y() >= g->area.bottom() - 2) {
        m_drag = Drag::BandHeight;
        m_pressBandHeight = findBand(l, g->ref)->height;
        m_designer->select(g->ref);
        return;
    }
    if (const auto kind = m_designer->pendingKind(); kind && pos.y() >= g->area.top()) {
        const QPointF mm((pos.x() - g->originX) / s, (pos.y() - g->area.top()) / s);
        m_designer->addObject(*kind, g->ref, mm);
        m_drag = Drag::None;
        return;
    }
    const Band* band = findBand(l, g->ref);
    // The selected object's handles first, then objects from the top of the pile down.
    if (m_designer->currentBand() == g->ref && m_designer->selectedObject()) {
        const int i = m_designer->currentObject();
        const int h = handleAt(objectRect(*g, band->objects[i]), pos);
        if (h >= 0) {
            m_drag = Drag::Resize;
            m_handle = h;
            m_pressObject = band->objects[i];
            return;
        }
    }
    for (int i = static_cast<int>(band->objects.size()) - 1; i >= 0; --i) {
        if (objectRect(*g, band->objects[i]).adjusted(-2, -2, 2, 2).contains(pos)) {
            m_designer->select(g->ref, i);
            m_drag = Drag::Move;
            m_pressObject = band->objects[i];
            return;
        }
    }
    m_designer->select(g->ref);
    m_drag = Drag::None;
}

void DesignerCanvas::mouseMoveEvent(QMouseEvent* event) {
    const QPointF pos = event->position();
    const double s = scale();
    if (const BandGeometry* g = bandAt(pos)) {
        if (pos.y() >= g->area.bottom() - 2 && pos.y() <= g->area.bottom() + kDivider)
            setCursor(Qt::SizeVerCursor);
        else if (m_designer->pendingKind())
            setCursor(Qt::CrossCursor);
        else
            unsetCursor();
        m_designer->m_status->showMessage(QStringLiteral("%1   X: %2 mm   Y: %3 mm")
                                              .arg(bandCaption(m_designer->layout(), g->ref),
                                                   mmText((pos.x() - g->originX) / s),
                                                   mmText((pos.y() - g->area.top()) / s)));
    }
    if (m_drag == Drag::None || !(event->buttons() & Qt::LeftButton)) return;
    const double dx = (pos.x() - m_pressPos.x()) / s;
    const double dy = (pos.y() - m_pressPos.y()) / s;
    Layout& l = m_designer->m_layout;
    Band* band = findBand(l, m_dragBand);
    if (!band) return;
    if (m_drag == Drag::BandHeight) {
        band->height = std::max(0.0, m_designer->snap(m_pressBandHeight + dy));
        relayout();
        return;
    }
    const int i = m_designer->currentObject();
    if (i < 0 || i >= band->objects.size()) return;
    ReportObject& o = band->objects[i];
    const ReportObject& a = m_pressObject;
    if (m_drag == Drag::Move) {
        o.left = m_designer->snap(a.left + dx);
        o.top = m_designer->snap(a.top + dy);
    } else {
        double left = a.left, top = a.top, right = a.left + a.width, bottom = a.top + a.height;
        if (m_handle == 0 || m_handle == 6 || m_handle == 7)
            left = std::min(m_designer->snap(a.left + dx), right - 0.5);
        if (m_handle == 2 || m_handle == 3 || m_handle == 4)
            right = std::max(m_designer->snap(right + dx), left + 0.5);
        if (m_handle == 0 || m_handle == 1 || m_handle == 2)
            top = std::min(m_designer->snap(a.top + dy), bottom - 0.5);
        if (m_handle == 4 || m_handle == 5 || m_handle == 6)
            bottom = std::max(m_designer->snap(bottom + dy), top + 0.5);
        o.left = left;
        o.top = top;
        o.width = right - left;
        o.height = bottom - top;
    }
    update();
}

void DesignerCanvas::mouseReleaseEvent(QMouseEvent*) {
    const Drag drag = m_drag;
    m_drag = Drag::None;
    if (drag == Drag::None || m_before == m_designer->layout()) return;
    const QString text = drag == Drag::Move     ? QStringLiteral("Mover objeto")
                         : drag == Drag::Resize ? QStringLiteral("Redimensionar objeto")
                                                : QStringLiteral("Altura da banda");
    m_designer->commit(text, m_before);
}

void DesignerCanvas::keyPressEvent(QKeyEvent* event) {
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        m_designer->nudge(-1, 0, resize);
        return;
    case Qt::Key_Right:
        m_designer->nudge(1, 0, resize);
        return;
    case Qt::Key_Up:
        m_designer->nudge(0, -1, resize);
        return;
    case Qt::Key_Down:
        m_designer->nudge(0, 1, resize);
        return;
    case Qt::Key_Delete:
        m_designer->deleteSelected();
        return;
    case Qt::Key_Escape:
        if (m_designer->pendingKind()) {
            m_designer->m_select->setChecked(true);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

} // namespace report
