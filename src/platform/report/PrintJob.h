#pragma once

// Printing laid-out pages through QPrinter, page by page, so that the user can cancel between
// pages and the viewer can follow the state.

#include "platform/report/Document.h"

#include <QObject>
#include <QString>

class QPrinter;
class QWidget;

namespace report {

class PrintJob : public QObject {
    Q_OBJECT
public:
    enum class Outcome { Printed, Cancelled, Failed, NotStarted };

    explicit PrintJob(QObject* parent = nullptr);

    // Prints the printer's page range (all pages when none) of the document.
    Outcome print(const Document& document, QPrinter& printer);
    // Shows the print dialog (printer, pages, copies, file output) and prints what it asks for.
    Outcome printWithDialog(const Document& document, QWidget* parent);

    bool isPrinting() const { return m_printing; }
    const QString& statusText() const { return m_status; }
    // Stops after the page being printed.
    void cancel();

signals:
    void printingChanged(bool printing);
    void statusChanged(const QString& text);
    void progress(int page, int total);

private:
    void setStatus(const QString& text);
    void setPrinting(bool printing);

    bool m_printing = false;
    bool m_cancel = false;
    QString m_status;
};

} // namespace report
