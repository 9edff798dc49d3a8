#pragma once

// Shows the pages of a laid-out report one at a time, at a zoom. The document may still be
// growing: the pages ready are shown, and going further asks for more (setPageRequest).

#include "platform/report/Document.h"

#include <QScrollArea>
#include <functional>
#include <memory>

namespace report {

class PreviewWidget : public QScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { WholePage, PageWidth, Percent };

    explicit PreviewWidget(QWidget* parent = nullptr);

    void setDocument(std::shared_ptr<const Document> document);
    const Document* document() const { return m_document.get(); }
    // The pages that can be shown: those laid out for good.
    int pageCount() const { return m_document ? m_document->readyPages() : 0; }
    // The document grew or was completed: shows the first page once there is one, and paints
    // the page again when the page count it prints became known.
    void pagesChanged();
    // Called before going to a page not laid out yet (INT_MAX: the last one), to lay it out; false
    // (the wait cancelled) stays on the page shown.
    void setPageRequest(std::function<bool(int page)> request) { m_pageRequest = std::move(request); }
    // 1-based; 0 when there is nothing to show.
    int currentPage() const { return m_page; }
    // Out-of-range pages go to the first or the last one.
    void setPage(int page);
    void firstPage() { setPage(1); }
    void priorPage() { setPage(m_page - 1); }
    void nextPage() { setPage(m_page + 1); }
    void lastPage();

    void setZoomMode(ZoomMode mode);
    ZoomMode zoomMode() const { return m_mode; }
    // Switches to a fixed percentage (10 to 800).
    void setZoomPercent(int percent);
    // The percentage in use: 100 is the page at its printed size.
    int zoomPercent() const;
    // Screen pixels per millimetre in use.
    double pixelsPerMm() const { return m_scale; }

signals:
    void pageChanged(int page);
    void zoomChanged(int percent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class PageView;
    void updateScale();
    double baseScale() const; // pixels per millimetre at 100 %

    std::shared_ptr<const Document> m_document;
    std::function<bool(int page)> m_pageRequest;
    bool m_completeShown = false;
    PageView* m_view;
    ZoomMode m_mode = ZoomMode::PageWidth;
    int m_percent = 100;
    double m_scale = 1.0;
    int m_page = 0;
};

} // namespace report
