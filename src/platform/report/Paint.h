#pragma once

// Painting laid-out pages onto any paint device: screen, printer, PDF, image.

#include "platform/report/Document.h"

#include <QImage>
#include <QPageLayout>
#include <QString>
#include <functional>

class QPainter;

namespace report {

// Paints a page with `pixelsPerMm` device pixels per millimetre, from the painter's origin. Pages
// of a document are painted as Document::page gives them (expanded, numbered).
void paintPage(QPainter& painter, const Page& page, double pixelsPerMm);

// A page as an image at `dpi`, on white.
QImage renderPage(const Document& document, int page, double dpi);

// Page size and orientation of a sheet of `size` millimetres, without margins (the layout
// places everything itself).
QPageLayout pageLayoutFor(const QSizeF& size);

// Writes every page to a PDF file, without a dialog, one page in memory at a time. An existing file
// is replaced only when the whole document was written; false with the reason (in Portuguese)
// otherwise. `progress` is told each page written (done, total); when it answers false the writing
// stops, nothing is left on disk and `error` stays empty.
bool writePdf(const Document& document, const QString& path, QString* error = nullptr,
              const std::function<bool(int done, int total)>& progress = {});

} // namespace report
