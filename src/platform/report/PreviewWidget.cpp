#include "platform/report/PreviewWidget.h"

#include "platform/report/Paint.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <limits>

namespace report {

namespace {
constexpr int kGap = 16; // around the sheet
constexpr int kShadow = 4;
} // namespace

class PreviewWidget::PageView : public QWidget {
public:
    explicit PageView(PreviewWidget* owner) : QWidget(owner), m_owner(owner) {
        setObjectName(QStringLiteral("pagina"));
        setAttribute(Qt::WA_OpaquePaintEvent, false);
    }

    void invalidate() {
        m_cache = QPixmap();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        const Document* doc = m_owner->document();
        if (!doc || m_owner->currentPage() < 1) return;
        const double s = m_owner->pixelsPerMm();
        const QSize sheet(qRound(doc->pageSize.width() * s), qRound(doc->pageSize.height() * s));
        const qreal ratio = devicePixelRatioF();
        if (m_cache.isNull() || m_cachedPage != m_owner->currentPage() || m_cache.size() != sheet * ratio) {
            m_cache = QPixmap(sheet * ratio);
            m_cache.setDevicePixelRatio(ratio);
            m_cache.fill(Qt::white);
            QPainter pp(&m_cache);
            paintPage(pp, doc->page(m_owner->currentPage() - 1), s);
            m_cachedPage = m_owner->currentPage();
        }
        QPainter p(this);
        const QRect sheetRect(QPoint(kGap, kGap), sheet);
        p.fillRect(sheetRect.translated(kShadow, kShadow), QColor(0, 0, 0, 70));
        p.drawPixmap(sheetRect.topLeft(), m_cache);
        p.setPen(QColor(140, 140, 140));
        p.drawRect(sheetRect.adjusted(0, 0, -1, -1));
    }

private:
    PreviewWidget* m_owner;
    QPixmap m_cache;
    int m_cachedPage = 0;
};

PreviewWidget::PreviewWidget(QWidget* parent) : QScrollArea(parent), m_view(new PageView(this)) {
    setObjectName(QStringLiteral("ppViewer"));
    setWidget(m_view);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    updateScale();
}

void PreviewWidget::setDocument(std::shared_ptr<const Document> document) {
    m_document = std::move(document);
    m_completeShown = m_document && m_document->complete;
    m_page = pageCount() > 0 ? 1 : 0;
    updateScale();
    m_view->invalidate();
    emit pageChanged(m_page);
}

void PreviewWidget::pagesChanged() {
    if (!m_document) return;
    const bool completed = m_document->complete && !m_completeShown;
    m_completeShown = m_document->complete;
    if (m_page == 0 && pageCount() > 0) {
        m_page = 1;
        m_view->invalidate();
        emit pageChanged(m_page);
    } else if (completed) {
        m_view->invalidate();
    }
}

void PreviewWidget::lastPage() {
    setPage(std::numeric_limits<int>::max());
}

void PreviewWidget::setPage(int page) {
    if (m_document && !m_document->complete && page > pageCount() && m_pageRequest && !m_pageRequest(page))
        return;
    if (pageCount() == 0) return;
    page = std::clamp(page, 1, pageCount());
    if (page == m_page) return;
    m_page = page;
    m_view->invalidate();
    verticalScrollBar()->setValue(0);
    emit pageChanged(m_page);
}

void PreviewWidget::setZoomMode(ZoomMode mode) {
    m_mode = mode;
    updateScale();
}

void PreviewWidget::setZoomPercent(int percent) {
    m_percent = std::clamp(percent, 10, 800);
    m_mode = ZoomMode::Percent;
    updateScale();
}

int PreviewWidget::zoomPercent() const {
    return qRound(m_scale / baseScale() * 100.0);
}

double PreviewWidget::baseScale() const {
    return logicalDpiX() / 25.4;
}

void PreviewWidget::updateScale() {
    const QSizeF page = m_document ? m_document->pageSize : QSizeF(210, 297);
    const double available_w = std::max(50, viewport()->width() - 2 * kGap - kShadow);
    const double available_h = std::max(50, viewport()->height() - 2 * kGap - kShadow);
    double s = baseScale() * m_percent / 100.0;
    if (m_mode == ZoomMode::PageWidth) {
        // Leave room for the vertical scroll bar that a long page brings.
        const int bar = verticalScrollBar()->sizeHint().width();
        s = std::max(10.0, available_w - (verticalScrollBar()->isVisible() ? 0 : bar)) / page.width();
    } else if (m_mode == ZoomMode::WholePage) {
        s = std::min(available_w / page.width(), available_h / page.height());
    }
    s = std::max(s, baseScale() * 0.05);
    const bool changed = std::abs(s - m_scale) > 1e-9;
    m_scale = s;
    m_view->resize(qRound(page.width() * s) + 2 * kGap + kShadow,
                   qRound(page.height() * s) + 2 * kGap + kShadow);
    if (changed) {
        m_view->invalidate();
        emit zoomChanged(zoomPercent());
    }
}

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    if (m_mode != ZoomMode::Percent) updateScale();
}

void PreviewWidget::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        priorPage();
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            firstPage();
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            lastPage();
            return;
        }
        break;
    default:
        break;
    }
    QScrollArea::keyPressEvent(event);
}

} // namespace report
