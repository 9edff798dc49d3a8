// Lays a report out into pages: walks the pipelines once, places bands top to bottom, breaks
// pages, groups and columns, and leaves page numbers to be filled in once the count is known.
// The walk goes a slice of pages at a time, so that a preview can show the first pages early.

#include "platform/report/Code39.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Fonts.h"
#include "platform/report/Format.h"
#include "platform/report/Report.h"

#include "platform/money/Formats.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <limits>
#include <memory>

namespace report {

namespace {

constexpr double kEps = 1e-6;

enum class Scope { Report, Page, Group, Sub, Running };

struct Accumulator {
    Scope scope = Scope::Report;
    int scopeIndex = 0; // group or sub-report
    int section = 0;    // whose rows feed it
    CalcFunction function = CalcFunction::Sum;
    int slot = -1;
    Pipeline* live = nullptr;
    QString field;
    long double sum = 0;
    qint64 count = 0;
};

struct CObject {
    const ReportObject* src = nullptr;
    QFont font;
    std::shared_ptr<TextMeasure> measure;
    int alignment = 0;
    int section = -1; // snapshot the value comes from, with `slot`
    int slot = -1;
    Pipeline* live = nullptr; // read directly otherwise
    int acc = -1;
};

struct CBand {
    const Band* band = nullptr;
    QVector<CObject> objects;
    bool mayGrow = false;
};

// A pipeline walked by the engine, with the values of the fields the layout reads from it.
struct Section {
    Pipeline* pipe = nullptr;
    QStringList fields;
    QHash<QString, int> slotOf;
    QVector<QVariant> cur;
    QVector<QVariant> prev;

    int slot(const QString& field) {
        auto it = slotOf.constFind(field);
        if (it != slotOf.constEnd()) return *it;
        fields << field;
        slotOf.insert(field, static_cast<int>(fields.size()) - 1);
        return static_cast<int>(fields.size()) - 1;
    }
    void read() {
        cur.resize(fields.size());
        for (int i = 0; i < fields.size(); ++i)
            cur[i] = pipe->value(fields[i]);
    }
};

struct RBand {
    double height = 0.0;
    std::vector<DrawItem> items; // y from the band's top
};

bool sameKey(const QVariant& a, const QVariant& b) {
    const bool an = !a.isValid() || a.isNull();
    const bool bn = !b.isValid() || b.isNull();
    if (an || bn) return an == bn;
    return a == b;
}

void translate(DrawItem& item, double dx, double dy) {
    item.rect.translate(dx, dy);
    for (QRectF& r : item.bars)
        r.translate(dx, dy);
}

int qtAlignment(const ReportObject& o) {
    int a = 0;
    switch (o.hAlign) {
    case HAlign::Left:
        a |= Qt::AlignLeft;
        break;
    case HAlign::Center:
        a |= Qt::AlignHCenter;
        break;
    case HAlign::Right:
        a |= Qt::AlignRight;
        break;
    }
    switch (o.vAlign) {
    case VAlign::Top:
        a |= Qt::AlignTop;
        break;
    case VAlign::Center:
        a |= Qt::AlignVCenter;
        break;
    case VAlign::Bottom:
        a |= Qt::AlignBottom;
        break;
    }
    return a;
}

int normalRotation(int degrees) {
    int r = ((degrees % 360) + 360) % 360;
    return (r / 90) * 90;
}

// Maps a rectangle given along a rotated box (u along the reading direction, v across it,
// downwards) to the page.
QRectF mapRotated(const QRectF& box, int rotation, double u, double v, double du, double dv) {
    switch (rotation) {
    case 90:
        return QRectF(box.left() + v, box.bottom() - u - du, dv, du);
    case 180:
        return QRectF(box.right() - u - du, box.bottom() - v - dv, du, dv);
    case 270:
        return QRectF(box.right() - v - dv, box.top() + u, dv, du);
    default:
        return QRectF(box.left() + u, box.top() + v, du, dv);
    }
}

} // namespace

class Engine {
public:
    Engine(const Report& report, Report::PageStore store)
        : m_report(report), m_layoutCopy(report.layout()), m_layout(m_layoutCopy),
          m_pack(store == Report::PageStore::Packed), m_doc(std::make_shared<Document>()) {}

    // Compiles the layout and starts the first page.
    void begin();
    // Lays out rows until `pages` more pages are complete or the rows end; true once ended.
    bool step(int pages);
    void cancel();
    bool finished() const { return m_finished; }
    bool cancelled() const { return m_cancelled; }
    std::shared_ptr<Document> document() const { return m_doc; }

private:
    bool moreRows() const;
    void layRow();
    void end();

    // compile
    CBand compile(const Band& band, BandKind kind, int index);
    int sectionOfPipeline(const QString& name) const;
    Pipeline* livePipeline(const QString& name);

    // values
    QVariant valueOf(const CObject& o) const;
    QString textOf(const CObject& o);
    void accumulate(int section, bool pageScope);
    void reset(Scope scope, int fromIndex);

    // rendering
    RBand render(const CBand& band, double x0);
    void emitText(const CObject& o, const QRectF& rect, const QString& text, const QStringList* lines,
                  std::vector<DrawItem>& out);
    void emitImage(const CObject& o, const QRectF& rect, std::vector<DrawItem>& out);
    void emitBarCode(const CObject& o, const QRectF& rect, std::vector<DrawItem>& out);
    QImage imageFor(const CObject& o);

    // placing
    void startPage();
    void endPage();
    void newPage();
    void emitAt(std::vector<DrawItem>& items, double y);
    void place(RBand band);
    void placeBand(const CBand& band) { place(render(band, m_layout.page.marginLeft)); }
    void placeDetail();
    void closeColumnRow();
    void placeSubReports();
    void printGroupFooters(int downTo);
    void problem(const QString& text);

    const Report& m_report;
    // A copy: the report's layout may be replaced (the designer) while a preview is laid out.
    const Layout m_layoutCopy;
    const Layout& m_layout;
    const bool m_pack;
    std::shared_ptr<Document> m_doc;
    QSet<QString> m_problemSet;

    std::vector<Section> m_sections; // 0: the report's pipeline; 1 + i: sub-report i
    std::vector<const QVector<QVariant>*> m_view;
    std::vector<Accumulator> m_accs;
    QHash<QString, Pipeline*> m_live;
    QHash<QString, QImage> m_fileImages;
    QHash<QByteArray, QImage> m_blobImages;
    QDateTime m_now;

    std::optional<CBand> m_title, m_pageHeader, m_pageFooter, m_summary;
    CBand m_detail;
    std::vector<CBand> m_groupHeaders, m_groupFooters;
    struct CSub {
        std::optional<CBand> header;
        CBand detail;
        std::optional<CBand> footer;
    };
    std::vector<CSub> m_subs;
    std::vector<int> m_groupSlots;

    int m_pageNo = 0;
    double m_y = 0.0;
    double m_bottom = 0.0;
    double m_bodyTop = 0.0;
    bool m_footerOnPage = false;
    int m_activeGroups = 0;
    bool m_aborted = false;
    bool m_cancelled = false;
    bool m_finished = false;
    bool m_firstRow = true;
    int m_rows = 0;
    // columns of the detail band
    int m_col = 0;
    double m_rowTop = 0.0;
    double m_rowHeight = 0.0;
};

int Engine::sectionOfPipeline(const QString& name) const {
    if (name.isEmpty()) return -1;
    if (name == m_layout.pipeline) return 0;
    for (int i = 0; i < m_layout.subReports.size(); ++i)
        if (name == m_layout.subReports[i].pipeline) return 1 + i;
    return -1;
}

Pipeline* Engine::livePipeline(const QString& name) {
    auto it = m_live.constFind(name);
    if (it != m_live.constEnd()) return *it;
    Pipeline* p = m_report.pipeline(name);
    if (!p)
        problem(QStringLiteral("O relatório lê a fonte de dados \"%1\", que não foi informada.").arg(name));
    m_live.insert(name, p);
    return p;
}

void Engine::problem(const QString& text) {
    if (m_problemSet.contains(text)) return;
    m_problemSet.insert(text);
    m_doc->problems << text;
}

CBand Engine::compile(const Band& band, BandKind kind, int index) {
    CBand cb;
    cb.band = &band;
    const bool inSub =
        kind == BandKind::SubHeader || kind == BandKind::SubDetail || kind == BandKind::SubFooter;
    const int bandSection = inSub ? 1 + index : 0;
    for (const ReportObject& obj : band.objects) {
        CObject co;
        co.src = &obj;
        co.font = makeFont(obj.font);
        co.alignment = qtAlignment(obj);
        const bool texty =
            obj.kind != ObjectKind::Line && obj.kind != ObjectKind::Box && obj.kind != ObjectKind::Image;
        if (texty) co.measure = std::make_shared<TextMeasure>(co.font);
        if (obj.kind == ObjectKind::Memo && obj.stretch && normalRotation(obj.rotation) == 0)
            cb.mayGrow = true;

        int section = sectionOfPipeline(obj.pipeline);
        if (obj.pipeline.isEmpty()) section = bandSection;
        const bool wantsValue = obj.isDataBound();
        if (wantsValue) {
            if (section >= 0 && m_sections[static_cast<size_t>(section)].pipe) {
                co.section = section;
                co.slot = m_sections[static_cast<size_t>(section)].slot(obj.field);
            } else if (!obj.pipeline.isEmpty()) {
                co.live = livePipeline(obj.pipeline);
            }
        }
        if (obj.kind == ObjectKind::Calc) {
            Accumulator acc;
            acc.function = obj.function;
            acc.field = obj.field;
            acc.section = section >= 0 ? section : bandSection;
            acc.slot = co.slot;
            acc.live = co.live;
            switch (kind) {
            case BandKind::GroupHeader:
            case BandKind::GroupFooter:
                acc.scope = Scope::Group;
                break;
            case BandKind::PageHeader:
            case BandKind::PageFooter:
                acc.scope = Scope::Page;
                break;
            case BandKind::Detail:
                acc.scope = Scope::Running;
                break;
            case BandKind::SubHeader:
            case BandKind::SubDetail:
            case BandKind::SubFooter:
                acc.scope = Scope::Sub;
                break;
            default:
                acc.scope = Scope::Report;
                break;
            }
            acc.scopeIndex = index;
            m_accs.push_back(acc);
            co.acc = static_cast<int>(m_accs.size()) - 1;
        }
        cb.objects.append(co);
    }
    return cb;
}

QVariant Engine::valueOf(const CObject& o) const {
    if (o.slot >= 0) {
        const QVector<QVariant>* row = m_view[static_cast<size_t>(o.section)];
        return row && o.slot < row->size() ? (*row)[o.slot] : QVariant();
    }
    if (o.live) return o.live->value(o.src->field);
    return {};
}

QString Engine::textOf(const CObject& o) {
    const ReportObject& obj = *o.src;
    switch (obj.kind) {
    case ObjectKind::Text:
        return obj.text;
    case ObjectKind::Field:
    case ObjectKind::Memo:
    case ObjectKind::BarCode:
        if (obj.field.isEmpty()) return obj.text;
        return formatValue(valueOf(o), obj.displayFormat, obj.blankWhenZero);
    case ObjectKind::Calc: {
        const Accumulator& acc = m_accs[static_cast<size_t>(o.acc)];
        const QVariant v = obj.function == CalcFunction::Count ? QVariant(acc.count)
                                                               : QVariant(static_cast<double>(acc.sum));
        return formatValue(v, obj.displayFormat, obj.blankWhenZero);
    }
    case ObjectKind::SystemVariable:
        switch (obj.variable) {
        case SystemVariable::PrintDate:
            return money::FormatDateTime(
                obj.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy") : obj.displayFormat, m_now);
        case SystemVariable::PrintTime:
            return money::FormatDateTime(
                obj.displayFormat.isEmpty() ? QStringLiteral("hh:nn:ss") : obj.displayFormat, m_now);
        case SystemVariable::PrintDateTime:
            return money::FormatDateTime(obj.displayFormat.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss")
                                                                     : obj.displayFormat,
                                         m_now);
        case SystemVariable::PageNumber:
            return obj.text.isEmpty() ? QStringLiteral("%1") : obj.text;
        case SystemVariable::PageCount:
            return obj.text.isEmpty() ? QStringLiteral("%2") : obj.text;
        case SystemVariable::PageOfPages:
            return obj.text.isEmpty() ? QStringLiteral("Página %1 de %2") : obj.text;
        }
        return {};
    default:
        return {};
    }
}

void Engine::accumulate(int section, bool pageScope) {
    for (Accumulator& acc : m_accs) {
        if (acc.section != section || (acc.scope == Scope::Page) != pageScope) continue;
        QVariant v;
        if (acc.slot >= 0) {
            const QVector<QVariant>& row = m_sections[static_cast<size_t>(section)].cur;
            if (acc.slot < row.size()) v = row[acc.slot];
        } else if (acc.live) {
            v = acc.live->value(acc.field);
        }
        if (acc.function == CalcFunction::Count) {
            if (acc.field.isEmpty() || (v.isValid() && !v.isNull())) ++acc.count;
        } else {
            double d = 0.0;
            if (numericValue(v, d))
                acc.sum += d;
            else if (v.typeId() == QMetaType::QString)
                acc.sum += v.toString().toDouble();
            ++acc.count;
        }
    }
}

void Engine::reset(Scope scope, int fromIndex) {
    for (Accumulator& acc : m_accs) {
        if (acc.scope != scope || acc.scopeIndex < fromIndex) continue;
        acc.sum = 0;
        acc.count = 0;
    }
}

RBand Engine::render(const CBand& cb, double x0) {
    RBand out;
    const Band& band = *cb.band;
    const int n = static_cast<int>(cb.objects.size());
    out.height = band.height;
    out.items.reserve(static_cast<size_t>(n));

    QVector<QString> texts(n);
    QVector<QStringList> lines(n);
    QVector<double> growth(n, 0.0);
    QVector<double> shift(n, 0.0);
    for (int i = 0; i < n; ++i) {
        const CObject& o = cb.objects[i];
        const ReportObject& obj = *o.src;
        if (!o.measure) continue;
        texts[i] = textOf(o);
        const int rot = normalRotation(obj.rotation);
        const double localWidth = (rot == 90 || rot == 270) ? obj.height : obj.width;
        if (obj.kind == ObjectKind::Memo || (obj.wordWrap && obj.kind != ObjectKind::BarCode)) {
            lines[i] = o.measure->wrap(texts[i], localWidth);
            if (obj.kind == ObjectKind::Memo && obj.stretch && rot == 0)
                growth[i] = std::max(0.0, lines[i].size() * o.measure->lineHeight() - obj.height);
        }
    }
    if (cb.mayGrow && band.columnPositions.isEmpty()) {
        // Whatever stands below a growing memo moves down with it.
        double extra = 0.0;
        for (int i = 0; i < n; ++i) {
            const ReportObject& oi = *cb.objects[i].src;
            for (int j = 0; j < n; ++j) {
                if (j == i || growth[j] <= 0.0) continue;
                const ReportObject& oj = *cb.objects[j].src;
                if (oj.top + oj.height <= oi.top + kEps) shift[i] = std::max(shift[i], shift[j] + growth[j]);
            }
        }
        // A second sweep settles chains of memos below memos.
        for (int i = 0; i < n; ++i) {
            const ReportObject& oi = *cb.objects[i].src;
            for (int j = 0; j < n; ++j) {
                if (j == i || growth[j] <= 0.0) continue;
                const ReportObject& oj = *cb.objects[j].src;
                if (oj.top + oj.height <= oi.top + kEps) shift[i] = std::max(shift[i], shift[j] + growth[j]);
            }
            extra = std::max(extra, shift[i] + growth[i]);
        }
        out.height = band.height + extra;
    }

    for (int i = 0; i < n; ++i) {
        const CObject& o = cb.objects[i];
        const ReportObject& obj = *o.src;
        const QRectF rect(x0 + obj.left, obj.top + shift[i], obj.width, obj.height + growth[i]);
        switch (obj.kind) {
        case ObjectKind::Line: {
            DrawItem it;
            it.kind = DrawItem::Kind::Line;
            it.color = obj.color;
            it.penWidth = obj.lineWidth;
            if (obj.lineDirection == LineDirection::Horizontal) {
                const double y = rect.center().y();
                it.rect = QRectF(QPointF(rect.left(), y), QPointF(rect.right(), y));
            } else {
                const double x = rect.center().x();
                it.rect = QRectF(QPointF(x, rect.top()), QPointF(x, rect.bottom()));
            }
            out.items.push_back(std::move(it));
            break;
        }
        case ObjectKind::Box: {
            DrawItem it;
            it.kind = DrawItem::Kind::Box;
            it.rect = rect;
            it.color = obj.color;
            it.fill = obj.fill;
            it.penWidth = obj.lineWidth;
            out.items.push_back(std::move(it));
            break;
        }
        case ObjectKind::Image:
            emitImage(o, rect, out.items);
            break;
        case ObjectKind::BarCode:
            emitBarCode(o, rect, out.items);
            break;
        default:
            emitText(o, rect, texts[i], lines[i].isEmpty() ? nullptr : &lines[i], out.items);
            break;
        }
    }
    return out;
}

void Engine::emitText(const CObject& o, const QRectF& rect, const QString& text, const QStringList* lines,
                      std::vector<DrawItem>& out) {
    const ReportObject& obj = *o.src;
    const int rot = normalRotation(obj.rotation);
    const bool turned = rot == 90 || rot == 270;
    const double localW = turned ? rect.height() : rect.width();
    const double localH = turned ? rect.width() : rect.height();

    DrawItem it;
    it.kind = DrawItem::Kind::Text;
    it.rotation = static_cast<qint16>(rot);
    it.rect = rect;
    it.font = o.font;
    it.color = obj.color;
    it.alignment = o.alignment;

    if (obj.kind == ObjectKind::Memo && obj.stretch && rot == 0 && lines) {
        // One item per line, so that a memo taller than a page can continue on the next.
        if (obj.fill.isValid()) {
            DrawItem bg;
            bg.kind = DrawItem::Kind::Box;
            bg.rect = rect;
            bg.fill = obj.fill;
            out.push_back(std::move(bg));
        }
        const double lh = o.measure->lineHeight();
        const double total = lines->size() * lh;
        double y = rect.top();
        if (obj.vAlign == VAlign::Center)
            y += std::max(0.0, (rect.height() - total) / 2);
        else if (obj.vAlign == VAlign::Bottom)
            y += std::max(0.0, rect.height() - total);
        const int hFlags = o.alignment & Qt::AlignHorizontal_Mask;
        for (const QString& line : *lines) {
            DrawItem li = it;
            li.rect = QRectF(rect.left(), y, rect.width(), lh);
            li.text = line;
            li.alignment = hFlags | Qt::AlignTop;
            li.clip = obj.clip && o.measure->width(line) > rect.width() + kEps;
            out.push_back(std::move(li));
            y += lh;
        }
        return;
    }

    it.fill = obj.fill;
    if (obj.kind == ObjectKind::SystemVariable &&
        (obj.variable == SystemVariable::PageNumber || obj.variable == SystemVariable::PageCount ||
         obj.variable == SystemVariable::PageOfPages)) {
        it.text = text;
        it.pageVariable = true;
        it.clip = obj.clip;
        out.push_back(std::move(it));
        return;
    }
    double textW = 0.0;
    double textH = 0.0;
    if (lines) {
        it.text = lines->join(QLatin1Char('\n'));
        for (const QString& l : *lines)
            textW = std::max(textW, o.measure->width(l));
        textH = lines->size() * o.measure->lineHeight();
    } else {
        it.text = text;
        if (obj.clip || obj.hAlign != HAlign::Left) {
            textW = o.measure->width(text);
            textH = o.measure->height();
            if (!text.contains(QLatin1Char('\n'))) it.textWidth = textW;
        }
    }
    it.clip = obj.clip && (textW > localW + kEps || textH > localH + kEps);
    if (it.clip && !lines && rot == 0 && textH <= localH + kEps && !text.contains(QLatin1Char('\n'))) {
        // Too long for its box: keep the characters that fit whole and draw without a clip
        // region (a clip costs more than the text in a PDF).
        it.text = o.measure->fit(text, localW);
        it.textWidth = o.measure->width(it.text);
        if (it.textWidth <= localW + kEps) it.clip = false;
        if (obj.hAlign != HAlign::Left) it.textWidth = std::min(it.textWidth, localW);
    }
    if (it.text.isEmpty() && !it.fill.isValid()) return;
    out.push_back(std::move(it));
}

QImage Engine::imageFor(const CObject& o) {
    const ReportObject& obj = *o.src;
    if (obj.imageSource == ImageSource::File) {
        if (obj.imageFile.isEmpty()) return {};
        QString path = obj.imageFile;
        if (QFileInfo(path).isRelative() && !m_report.imageFolder().isEmpty())
            path = QDir(m_report.imageFolder()).filePath(path);
        auto it = m_fileImages.constFind(path);
        if (it != m_fileImages.constEnd()) return *it;
        QImage img(path);
        if (img.isNull())
            problem(QStringLiteral("A imagem \"%1\" não foi encontrada ou não pôde ser lida.").arg(path));
        m_fileImages.insert(path, img);
        return img;
    }
    const QVariant v = valueOf(o);
    if (v.isNull() || !v.isValid()) return {};
    const QByteArray bytes = v.toByteArray();
    if (bytes.isEmpty()) return {};
    auto it = m_blobImages.constFind(bytes);
    if (it != m_blobImages.constEnd()) return *it;
    QImage img = QImage::fromData(bytes);
    if (img.isNull())
        problem(QStringLiteral("A imagem do campo \"%1\" não está num formato de imagem conhecido.")
                    .arg(obj.field));
    m_blobImages.insert(bytes, img);
    return img;
}

void Engine::emitImage(const CObject& o, const QRectF& rect, std::vector<DrawItem>& out) {
    QImage img = imageFor(o);
    if (img.isNull() || rect.isEmpty()) return;
    DrawItem it;
    it.kind = DrawItem::Kind::Image;
    it.rect = rect;
    if (o.src->keepAspect) {
        QSizeF s = QSizeF(img.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        it.rect = QRectF(QPointF(rect.left() + (rect.width() - s.width()) / 2,
                                 rect.top() + (rect.height() - s.height()) / 2),
                         s);
    }
    it.image = img;
    out.push_back(std::move(it));
}

void Engine::emitBarCode(const CObject& o, const QRectF& rect, std::vector<DrawItem>& out) {
    const ReportObject& obj = *o.src;
    const QString code = textOf(o);
    if (code.isEmpty()) return;
    const int rot = normalRotation(obj.rotation);
    const bool turned = rot == 90 || rot == 270;
    const double axis = turned ? rect.height() : rect.width();
    const double across = turned ? rect.width() : rect.height();
    const double module = obj.barModule > 0 ? obj.barModule : 0.254;
    const double ratio = obj.barRatio >= 2.0 ? obj.barRatio : 3.0;
    const QString refused = code39::refusal(code, module, ratio, axis);
    if (!refused.isEmpty()) {
        problem(refused);
        return;
    }
    const double textH = obj.barShowText ? o.measure->height() : 0.0;
    const double barH = std::max(0.0, across - textH);
    const double len = code39::length(code, module, ratio);
    double start = 0.0;
    if (obj.hAlign == HAlign::Center)
        start = (axis - len) / 2;
    else if (obj.hAlign == HAlign::Right)
        start = axis - len;

    DrawItem bars;
    bars.kind = DrawItem::Kind::Bars;
    bars.rect = rect;
    bars.color = obj.color;
    for (const code39::Bar& b : code39::bars(code, module, ratio))
        bars.bars.append(mapRotated(rect, rot, start + b.offset, 0.0, b.width, barH));
    out.push_back(std::move(bars));

    if (obj.barShowText) {
        DrawItem t;
        t.kind = DrawItem::Kind::Text;
        t.rotation = static_cast<qint16>(rot);
        t.rect = mapRotated(rect, rot, start, barH, len, textH);
        t.font = o.font;
        t.color = obj.color;
        t.alignment = Qt::AlignHCenter | Qt::AlignTop;
        t.text = code;
        t.textWidth = o.measure->width(code);
        t.clip = false;
        out.push_back(std::move(t));
    }
}

void Engine::emitAt(std::vector<DrawItem>& items, double y) {
    auto& page = m_doc->pages.back().items;
    for (DrawItem& it : items) {
        translate(it, 0.0, y);
        page.push_back(std::move(it));
    }
}

void Engine::startPage() {
    if (m_aborted) return;
    if (static_cast<int>(m_doc->pages.size()) >= m_report.maxPages()) {
        m_aborted = true;
        problem(
            QStringLiteral("O relatório passou de %1 páginas e foi interrompido.").arg(m_report.maxPages()));
        return;
    }
    // The page before is complete now.
    if (m_pack && !m_doc->pages.empty()) m_doc->store(m_doc->pageCount() - 1);
    m_doc->pages.emplace_back();
    ++m_pageNo;
    const PageSetup& ps = m_layout.page;
    const QSizeF size = ps.size();
    m_col = 0;
    m_y = ps.marginTop;
    m_footerOnPage = m_pageFooter && (m_pageNo > 1 || m_pageFooter->band->printOnFirstPage);
    m_bottom = size.height() - ps.marginBottom - (m_footerOnPage ? m_pageFooter->band->height : 0.0);
    reset(Scope::Page, 0);
    if (m_pageHeader && (m_pageNo > 1 || m_pageHeader->band->printOnFirstPage)) {
        RBand h = render(*m_pageHeader, ps.marginLeft);
        emitAt(h.items, m_y);
        m_y += h.height;
    }
    if (m_pageNo > 1) {
        for (int g = 0; g < m_activeGroups && g < static_cast<int>(m_groupHeaders.size()); ++g) {
            if (!m_layout.groups[g].reprintHeader) continue;
            RBand h = render(m_groupHeaders[static_cast<size_t>(g)], ps.marginLeft);
            emitAt(h.items, m_y);
            m_y += h.height;
        }
    }
    m_bodyTop = m_y;
}

void Engine::endPage() {
    if (m_doc->pages.empty() || !m_footerOnPage) return;
    const PageSetup& ps = m_layout.page;
    RBand f = render(*m_pageFooter, ps.marginLeft);
    emitAt(f.items, ps.size().height() - ps.marginBottom - m_pageFooter->band->height);
    m_footerOnPage = false;
}

void Engine::newPage() {
    endPage();
    startPage();
}

void Engine::place(RBand band) {
    closeColumnRow();
    while (!m_aborted) {
        const double avail = m_bottom - m_y;
        if (band.height <= avail + kEps) {
            emitAt(band.items, m_y);
            m_y += band.height;
            return;
        }
        if (m_y > m_bodyTop + kEps) {
            newPage();
            continue;
        }
        // Taller than a whole page: cut between lines of text and continue on the next page.
        double cut = std::max(avail, 0.0);
        for (bool moved = true; moved;) {
            moved = false;
            for (const DrawItem& it : band.items) {
                if (it.kind != DrawItem::Kind::Text) continue;
                if (it.rect.top() < cut - kEps && it.rect.bottom() > cut + kEps && it.rect.top() > kEps) {
                    cut = it.rect.top();
                    moved = true;
                }
            }
        }
        if (cut <= kEps) cut = std::max(avail, 1.0);
        std::vector<DrawItem> now, later;
        for (DrawItem& it : band.items) {
            const QRectF r = it.rect.normalized();
            if (r.bottom() <= cut + kEps) {
                now.push_back(std::move(it));
            } else if (r.top() >= cut - kEps || it.kind == DrawItem::Kind::Text ||
                       it.kind == DrawItem::Kind::Image || it.kind == DrawItem::Kind::Bars) {
                translate(it, 0.0, -std::min(cut, std::max(0.0, r.top())));
                later.push_back(std::move(it));
            } else {
                // Boxes and lines across the cut are drawn in two halves.
                DrawItem top = it;
                top.rect.setBottom(cut);
                it.rect.setTop(cut);
                translate(it, 0.0, -cut);
                now.push_back(std::move(top));
                later.push_back(std::move(it));
            }
        }
        emitAt(now, m_y);
        band.items = std::move(later);
        band.height = std::max(0.0, band.height - cut);
        newPage();
    }
}

void Engine::closeColumnRow() {
    if (m_col == 0) return;
    m_y = m_rowTop + m_rowHeight;
    m_col = 0;
}

void Engine::placeDetail() {
    const Band& band = *m_detail.band;
    if (band.columnPositions.size() <= 1) {
        const double x = band.columnPositions.isEmpty() ? m_layout.page.marginLeft : band.columnPositions[0];
        place(render(m_detail, x));
        return;
    }
    // Labels: across, then down; every row keeps its slot, blank or not.
    if (m_col == 0) {
        if (band.height > m_bottom - m_y + kEps && m_y > m_bodyTop + kEps) newPage();
        if (m_aborted) return;
        m_rowTop = m_y;
        m_rowHeight = band.height;
    }
    RBand r = render(m_detail, band.columnPositions[m_col]);
    emitAt(r.items, m_rowTop);
    ++m_col;
    if (m_col >= band.columnPositions.size()) closeColumnRow();
}

void Engine::placeSubReports() {
    for (size_t i = 0; i < m_subs.size() && !m_aborted; ++i) {
        Section& sec = m_sections[i + 1];
        CSub& sub = m_subs[i];
        reset(Scope::Sub, static_cast<int>(i));
        m_view[i + 1] = &sec.cur;
        if (sec.pipe) {
            sec.pipe->first();
            if (!sec.pipe->eof())
                sec.read();
            else
                sec.cur.fill(QVariant(), sec.fields.size());
        }
        if (sub.header) placeBand(*sub.header);
        if (sec.pipe) {
            while (!sec.pipe->eof() && !m_aborted) {
                sec.read();
                accumulate(static_cast<int>(i + 1), false);
                place(render(sub.detail, m_layout.page.marginLeft));
                accumulate(static_cast<int>(i + 1), true);
                sec.prev = sec.cur;
                sec.pipe->next();
            }
            m_view[i + 1] = &sec.prev;
        }
        if (sub.footer && !m_aborted) placeBand(*sub.footer);
    }
}

void Engine::printGroupFooters(int downTo) {
    Section& main = m_sections[0];
    m_view[0] = &main.prev;
    for (int g = static_cast<int>(m_groupFooters.size()) - 1; g >= downTo && !m_aborted; --g) {
        placeBand(m_groupFooters[static_cast<size_t>(g)]);
        m_activeGroups = g;
    }
    m_view[0] = &main.cur;
}

void Engine::begin() {
    installFontSubstitutions();
    m_doc->title = m_report.templateName();
    m_doc->pageSize = m_layout.page.size();
    m_doc->complete = false;
    if (m_pack) {
        m_doc->pageFile = std::make_shared<PageFile>();
        if (!m_doc->pageFile->isOpen()) m_doc->pageFile.reset(); // packed in memory, then
    }
    m_now = m_report.printDateTime().isValid() ? m_report.printDateTime() : QDateTime::currentDateTime();

    m_sections.resize(1 + static_cast<size_t>(m_layout.subReports.size()));
    m_view.assign(m_sections.size(), nullptr);
    if (!m_layout.pipeline.isEmpty()) m_sections[0].pipe = livePipeline(m_layout.pipeline);
    for (int i = 0; i < m_layout.subReports.size(); ++i) {
        const QString& name = m_layout.subReports[i].pipeline;
        if (!name.isEmpty()) m_sections[static_cast<size_t>(i) + 1].pipe = livePipeline(name);
    }

    if (m_layout.pageHeader) m_pageHeader = compile(*m_layout.pageHeader, BandKind::PageHeader, 0);
    if (m_layout.title) m_title = compile(*m_layout.title, BandKind::Title, 0);
    for (int g = 0; g < m_layout.groups.size(); ++g) {
        m_groupHeaders.push_back(compile(m_layout.groups[g].header, BandKind::GroupHeader, g));
        m_groupFooters.push_back(compile(m_layout.groups[g].footer, BandKind::GroupFooter, g));
        m_groupSlots.push_back(m_sections[0].pipe ? m_sections[0].slot(m_layout.groups[g].field) : -1);
    }
    m_detail = compile(m_layout.detail, BandKind::Detail, 0);
    for (int i = 0; i < m_layout.subReports.size(); ++i) {
        const SubReport& s = m_layout.subReports[i];
        CSub cs;
        if (s.header) cs.header = compile(*s.header, BandKind::SubHeader, i);
        cs.detail = compile(s.detail, BandKind::SubDetail, i);
        if (s.footer) cs.footer = compile(*s.footer, BandKind::SubFooter, i);
        m_subs.push_back(std::move(cs));
    }
    if (m_layout.summary) m_summary = compile(*m_layout.summary, BandKind::Summary, 0);
    if (m_layout.pageFooter) m_pageFooter = compile(*m_layout.pageFooter, BandKind::PageFooter, 0);

    Section& main = m_sections[0];
    main.cur.fill(QVariant(), main.fields.size());
    main.prev = main.cur;
    for (size_t i = 1; i < m_sections.size(); ++i) {
        m_sections[i].cur.fill(QVariant(), m_sections[i].fields.size());
        m_sections[i].prev = m_sections[i].cur;
        m_view[i] = &m_sections[i].cur;
    }
    m_view[0] = &main.cur;

    Pipeline* pipe = main.pipe;
    if (pipe) {
        pipe->first();
        if (!pipe->eof()) main.read();
    }
    startPage();
    if (m_title && !m_aborted) placeBand(*m_title);
}

void Engine::cancel() {
    if (m_finished || m_cancelled) return;
    m_cancelled = true;
    // A walk left half-way still owes the user the cursor a detail moved.
    for (const QString& name : m_report.pipelineNames())
        if (auto* rows = dynamic_cast<DatasetPipeline*>(m_report.pipeline(name))) rows->restoreCursor();
}

bool Engine::moreRows() const {
    const Pipeline* pipe = m_sections[0].pipe;
    return !m_aborted && (pipe ? !pipe->eof() : m_rows == 0);
}

bool Engine::step(int pages) {
    if (m_finished || m_cancelled) return true;
    // Complete pages are all but the one being filled.
    const size_t goal = m_doc->pages.size() + static_cast<size_t>(std::max(pages, 1));
    while (!m_cancelled && moreRows() && m_doc->pages.size() < goal)
        layRow();
    if (m_cancelled) return true;
    if (moreRows()) return false;
    end();
    return true;
}

void Engine::layRow() {
    Section& main = m_sections[0];
    Pipeline* pipe = main.pipe;
    const int groupCount = static_cast<int>(m_groupHeaders.size());
    if (pipe) main.read();
    int level = groupCount;
    if (m_firstRow) {
        level = 0;
    } else {
        for (int g = 0; g < groupCount; ++g) {
            const int s = m_groupSlots[static_cast<size_t>(g)];
            const QVariant a = s >= 0 ? main.prev[s] : QVariant();
            const QVariant b = s >= 0 ? main.cur[s] : QVariant();
            if (!sameKey(a, b)) {
                level = g;
                break;
            }
        }
        if (level < groupCount) printGroupFooters(level);
    }
    for (int g = level; g < groupCount && !m_aborted; ++g) {
        reset(Scope::Group, g);
        m_activeGroups = g;
        if (m_layout.groups[g].newPage && !m_firstRow) {
            closeColumnRow();
            if (m_y > m_bodyTop + kEps) newPage();
        }
        placeBand(m_groupHeaders[static_cast<size_t>(g)]);
        m_activeGroups = g + 1;
    }
    if (m_aborted) return;

    if (m_layout.detail.newPagePerRow && !m_firstRow) {
        closeColumnRow();
        if (m_y > m_bodyTop + kEps) newPage();
    }
    accumulate(0, false);
    placeDetail();
    accumulate(0, true);
    placeSubReports();

    main.prev = main.cur;
    m_firstRow = false;
    ++m_rows;
    if (pipe) pipe->next();
}

void Engine::end() {
    Section& main = m_sections[0];
    if (!m_aborted && m_rows > 0 && main.pipe) printGroupFooters(0);
    if (!m_aborted && m_summary) {
        m_view[0] = &main.prev;
        placeBand(*m_summary);
    }
    closeColumnRow();
    endPage();
    m_finished = true;
    m_doc->complete = true;
    // Page numbers, now that the count is known; packed pages get theirs as they are expanded.
    const QString count = QString::number(m_doc->pageCount());
    for (size_t p = 0; p < m_doc->pages.size(); ++p) {
        if (m_pack) {
            m_doc->store(static_cast<int>(p));
            continue;
        }
        fillPageNumbers(m_doc->pages[p], static_cast<int>(p) + 1, count);
    }
}

Report::Report(QString templateName, Layout layout)
    : m_templateName(std::move(templateName)), m_layout(std::move(layout)) {}

void Report::setPipeline(const QString& name, Pipeline* pipeline) {
    if (pipeline)
        m_pipelines.insert(name, pipeline);
    else
        m_pipelines.remove(name);
}

Pipeline* Report::pipeline(const QString& name) const {
    return m_pipelines.value(name, nullptr);
}

std::unique_ptr<Generation> Report::start(PageStore store) const {
    if (m_beforeGenerate) m_beforeGenerate(m_layout);
    auto engine = std::make_unique<Engine>(*this, store);
    engine->begin();
    return std::make_unique<Generation>(std::move(engine));
}

Document Report::generate() const {
    const std::unique_ptr<Generation> generation = start();
    generation->finish();
    return generation->takeDocument();
}

Generation::Generation(std::unique_ptr<Engine> engine) : m_engine(std::move(engine)) {}

Generation::~Generation() = default;

bool Generation::step(int pages) {
    return m_engine->step(pages);
}

void Generation::finish() {
    while (!m_engine->step(std::numeric_limits<int>::max())) {
    }
}

bool Generation::finished() const {
    return m_engine->finished();
}

void Generation::cancel() {
    m_engine->cancel();
}

bool Generation::cancelled() const {
    return m_engine->cancelled();
}

std::shared_ptr<const Document> Generation::document() const {
    return m_engine->document();
}

Document Generation::takeDocument() {
    return std::move(*m_engine->document());
}

TemplateResult Report::loadTemplate(const QByteArray& blob) {
    return readTemplate(blob, m_layout);
}

} // namespace report
