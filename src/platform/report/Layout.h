#pragma once

// A report layout: page setup, bands and the objects on them. Plain values, so that a layout can
// be copied, compared, saved as a template and edited with undo. Every length is in millimetres;
// an object's position is relative to its band (and to its column in a multi-column band).

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

namespace report {

enum class Paper { A4, Letter, Custom };
enum class Orientation { Portrait, Landscape };

struct PageSetup {
    Paper paper = Paper::A4;
    Orientation orientation = Orientation::Portrait;
    // Sheet size of a custom paper (as given, not turned by the orientation).
    double width = 210.0;
    double height = 297.0;
    double marginTop = 10.0;
    double marginBottom = 10.0;
    double marginLeft = 10.0;
    double marginRight = 10.0;

    // The sheet as printed: the paper's size turned by the orientation.
    QSizeF size() const;
    // The area inside the margins.
    double printableWidth() const { return size().width() - marginLeft - marginRight; }
    double printableHeight() const { return size().height() - marginTop - marginBottom; }

    static PageSetup a4(Orientation orientation = Orientation::Portrait, double margin = 10.0);
    static PageSetup letter(Orientation orientation = Orientation::Portrait, double margin = 10.0);
    static PageSetup custom(double width, double height, double margin = 0.0);

    bool operator==(const PageSetup&) const = default;
};

struct FontStyle {
    QString family = QStringLiteral("Arial");
    double size = 10.0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const FontStyle&) const = default;
};

enum class ObjectKind {
    Text,           // static text
    Field,          // a field of a pipeline
    Memo,           // a field (or text) that wraps and may grow its band
    SystemVariable, // print date/time, page number, page count
    Calc,           // sum or count of a field over a group or the report
    Line,
    Box,
    Image,   // from a blob field or a file
    BarCode, // Code 39 of a field (or text)
};

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
enum class SystemVariable { PrintDate, PrintTime, PrintDateTime, PageNumber, PageCount, PageOfPages };
enum class CalcFunction { Sum, Count };
enum class LineDirection { Horizontal, Vertical };
enum class ImageSource { Field, File };

struct ReportObject {
    ObjectKind kind = ObjectKind::Text;
    QString name;
    double left = 0.0;
    double top = 0.0;
    double width = 20.0;
    double height = 5.0;

    // Text: the caption. Memo and bar code: used when no field is set. Page variables: the
    // pattern, %1 the page number and %2 the page count ("Página %1 de %2").
    QString text;
    QString pipeline;
    QString field;
    // Number patterns ("#,0.00;-#,0.00") for numbers, date patterns ("dd/mm/yyyy") for dates.
    QString displayFormat;
    bool blankWhenZero = false;

    FontStyle font;
    QColor color = QColor(Qt::black);
    QColor fill; // invalid: transparent
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    // Degrees counter-clockwise: 90 reads bottom to top.
    int rotation = 0;
    bool wordWrap = false;
    bool clip = true;
    // Memo: grows (and grows its band) to show the whole text.
    bool stretch = false;

    SystemVariable variable = SystemVariable::PrintDate;
    CalcFunction function = CalcFunction::Sum;

    LineDirection lineDirection = LineDirection::Horizontal;
    double lineWidth = 0.2; // lines and box borders

    ImageSource imageSource = ImageSource::Field;
    QString imageFile;
    bool keepAspect = true;

    // Code 39: narrow module and wide-to-narrow ratio; the code printed as text below the bars.
    double barModule = 0.254;
    double barRatio = 3.0;
    bool barShowText = true;

    bool isDataBound() const;
    bool operator==(const ReportObject&) const = default;
};

struct Band {
    double height = 10.0;
    QVector<ReportObject> objects;
    // Page header and footer: whether they print on the first page.
    bool printOnFirstPage = true;
    // Detail bands: labels in columns at these positions (measured from the sheet's left edge),
    // filled across then down. Empty: one column at the left margin.
    QVector<double> columnPositions;
    double columnWidth = 0.0;
    // Detail band: each row starts a new page after the first.
    bool newPagePerRow = false;

    int columnCount() const { return columnPositions.isEmpty() ? 1 : columnPositions.size(); }
    bool operator==(const Band&) const = default;
};

// A break on a field of the report's pipeline: the header prints before the first row of each
// value, the footer after its last row. A null value is a group of its own.
struct Group {
    QString field;
    Band header;
    Band footer;
    bool newPage = false;
    // The header is printed again at the top of a page the group continues on.
    bool reprintHeader = false;

    bool operator==(const Group&) const = default;
};

// Rows of another pipeline printed after each row of the report's detail (a document's items).
struct SubReport {
    QString pipeline;
    std::optional<Band> header;
    Band detail;
    std::optional<Band> footer;

    bool operator==(const SubReport&) const = default;
};

struct Layout {
    PageSetup page;
    // The pipeline whose rows drive the detail band; empty: the detail prints once.
    QString pipeline;
    std::optional<Band> pageHeader;
    std::optional<Band> title;
    QVector<Group> groups; // outermost first
    Band detail;
    QVector<SubReport> subReports;
    std::optional<Band> summary;
    std::optional<Band> pageFooter;

    bool operator==(const Layout&) const = default;
};

// Addresses one band of a layout.
enum class BandKind {
    PageHeader,
    Title,
    GroupHeader,
    Detail,
    SubHeader,
    SubDetail,
    SubFooter,
    GroupFooter,
    Summary,
    PageFooter
};

struct BandRef {
    BandKind kind = BandKind::Detail;
    int index = 0; // the group or sub-report

    bool operator==(const BandRef&) const = default;
};

// The fields of `pipeline` the layout reads, each once: its data-bound objects (one without a
// pipeline reads its band's: the sub-report's, or the layout's) and, for the layout's own
// pipeline, its group breaks.
QStringList fieldsRead(const Layout& layout, const QString& pipeline);

// The bands present, top to bottom as the designer shows them.
QVector<BandRef> bandOrder(const Layout& layout);
Band* findBand(Layout& layout, BandRef ref);
const Band* findBand(const Layout& layout, BandRef ref);
// "Cabeçalho da Página", "Cabeçalho do Grupo: CD_CFOP", ...
QString bandCaption(const Layout& layout, BandRef ref);
QString objectKindCaption(ObjectKind kind);

} // namespace report
