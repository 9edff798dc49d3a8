#pragma once

// The designer's drawing area: the page's bands one under the other, drawn to scale, with the
// objects on them; select, move and resize with the mouse and the keyboard.

#include "platform/report/Layout.h"

#include <QWidget>
#include <optional>

namespace report {

class ReportDesigner;

class DesignerCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignerCanvas(ReportDesigner* designer);

    // Screen pixels per millimetre.
    double scale() const;
    // Recomputes the band positions after a change of layout or zoom.
    void relayout();

    // Where a band's area starts on the canvas (its top-left corner, in pixels), if shown.
    std::optional<QRectF> bandArea(BandRef ref) const;
    // The point of the canvas showing a position of a band (millimetres from the band's origin).
    QPointF toCanvas(BandRef ref, QPointF mm) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct BandGeometry {
        BandRef ref;
        QRectF caption;
        QRectF area;
        double originX; // pixels of the band's x origin (left margin or first column)
    };
    enum class Drag { None, Move, Resize, BandHeight };

    const BandGeometry* bandAt(QPointF p) const;
    const BandGeometry* geometryOf(BandRef ref) const;
    QRectF objectRect(const BandGeometry& g, const ReportObject& o) const;
    QRectF handleRect(const QRectF& r, int handle) const;
    int handleAt(const QRectF& r, QPointF p) const;
    void paintBand(QPainter& p, const BandGeometry& g);
    void paintRulers(QPainter& p);

    ReportDesigner* m_designer;
    std::vector<BandGeometry> m_bands;
    double m_pageLeft = 0.0; // pixels of the sheet's left edge
    QSize m_size;

    Drag m_drag = Drag::None;
    int m_handle = -1;
    QPointF m_pressPos;
    ReportObject m_pressObject;
    double m_pressBandHeight = 0.0;
    BandRef m_dragBand;
    Layout m_before;
};

} // namespace report
