#include "platform/report/PrintJob.h"

#include "platform/report/Paint.h"

#include <QCoreApplication>
#include <QFile>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace report {

PrintJob::PrintJob(QObject* parent) : QObject(parent) {}

void PrintJob::cancel() {
    if (!m_printing) return;
    m_cancel = true;
    setStatus(QStringLiteral("Cancelando a impressão..."));
}

void PrintJob::setStatus(const QString& text) {
    m_status = text;
    emit statusChanged(text);
}

void PrintJob::setPrinting(bool printing) {
    if (m_printing == printing) return;
    m_printing = printing;
    emit printingChanged(printing);
}

PrintJob::Outcome PrintJob::print(const Document& document, QPrinter& printer) {
    if (m_printing) return Outcome::NotStarted;
    const int count = document.pageCount();
    if (count == 0) return Outcome::NotStarted;
    int from = 1;
    int to = count;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage(), 1, count);
        to = printer.toPage() > 0 ? std::clamp(printer.toPage(), from, count) : count;
    }
    printer.setFullPage(true);
    printer.setPageLayout(pageLayoutFor(document.pageSize));
    if (printer.docName().isEmpty()) printer.setDocName(document.title);

    m_cancel = false;
    setPrinting(true);
    setStatus(QStringLiteral("Preparando a impressão..."));
    QPainter painter;
    if (!painter.begin(&printer)) {
        setPrinting(false);
        setStatus(QStringLiteral("A impressora não pôde ser iniciada."));
        return Outcome::Failed;
    }
    const double s = printer.resolution() / 25.4;
    const int total = to - from + 1;
    Outcome outcome = Outcome::Printed;
    for (int page = from; page <= to; ++page) {
        // Lets the cancel button and the window react between pages.
        QCoreApplication::processEvents();
        if (m_cancel) {
            printer.abort();
            outcome = Outcome::Cancelled;
            break;
        }
        if (page > from && !printer.newPage()) {
            outcome = Outcome::Failed;
            break;
        }
        setStatus(QStringLiteral("Imprimindo a página %1 de %2").arg(page - from + 1).arg(total));
        paintPage(painter, document.page(page - 1), s);
        emit progress(page - from + 1, total);
    }
    painter.end();
    // A file cut short is of no use to anyone.
    if (outcome == Outcome::Cancelled && printer.outputFormat() == QPrinter::PdfFormat &&
        !printer.outputFileName().isEmpty())
        QFile::remove(printer.outputFileName());
    setPrinting(false);
    switch (outcome) {
    case Outcome::Printed:
        setStatus(QStringLiteral("Impressão concluída."));
        break;
    case Outcome::Cancelled:
        setStatus(QStringLiteral("Impressão cancelada."));
        break;
    default:
        setStatus(QStringLiteral("A impressão falhou."));
        break;
    }
    m_cancel = false;
    return outcome;
}

PrintJob::Outcome PrintJob::printWithDialog(const Document& document, QWidget* parent) {
    if (m_printing || document.pageCount() == 0) return Outcome::NotStarted;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(pageLayoutFor(document.pageSize));
    printer.setDocName(document.title);
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("Imprimir"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog.setMinMax(1, document.pageCount());
    if (dialog.exec() != QDialog::Accepted) return Outcome::NotStarted;
    return print(document, printer);
}

} // namespace report
