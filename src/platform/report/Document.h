#pragma once

// Laid-out pages: each page a list of positioned draw items in millimetres, so that preview,
// print and PDF paint the very same layout.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <algorithm>
#include <memory>
#include <vector>

class QTemporaryFile;

namespace report {

struct DrawItem {
    enum class Kind : quint8 { Text, Line, Box, Image, Bars };
    Kind kind = Kind::Text;
    // Text turned counter-clockwise by this many degrees (0, 90, 180, 270) inside `rect`.
    qint16 rotation = 0;
    bool clip = false;
    // Text still holding %1 (page number) and %2 (page count), filled in once the count is known.
    bool pageVariable = false;
    int alignment = 0; // Qt::Alignment of a text
    // The item's box on the page. A line runs from the top-left to the bottom-right corner.
    QRectF rect;
    QString text; // lines separated by '\n'
    // Width of a one-line text as laid out, in millimetres; negative when not measured.
    double textWidth = -1.0;
    QFont font; // point size as printed
    QColor color;
    QColor fill;           // text background or box fill; invalid: none
    double penWidth = 0.0; // lines and box borders; 0: no border
    QImage image;
    QVector<QRectF> bars; // bar code bars on the page
};

struct Page {
    std::vector<DrawItem> items;
    // A page of a long preview that is not being shown keeps its items serialized and compressed
    // here (`items` then empty): a few kilobytes instead of tens. Fonts and images stay aside,
    // shared with the other pages.
    QByteArray packed;
    std::vector<QFont> fonts;
    std::vector<QImage> images;
    // A packed page moved to its document's page file (`packed` then empty too): where it lies.
    qint64 storedAt = -1;
    qint32 storedSize = 0;

    bool isStored() const { return storedAt >= 0; }
    bool isPacked() const { return !packed.isEmpty() || isStored(); }
    void pack();
    // The page with its items back, as laid out (a stored page needs its document: Document::page).
    Page unpacked() const;
};

// The packed pages of a long report, out of memory: a private temporary file, nameless on disk
// from the start so that a report's contents never outlive it, not even after a crash. What the
// process holds then no longer grows with the report.
class PageFile {
public:
    PageFile();
    ~PageFile();
    PageFile(const PageFile&) = delete;
    PageFile& operator=(const PageFile&) = delete;

    bool isOpen() const;
    // Where the bytes were written; -1 when they could not be (a full disk).
    qint64 append(const QByteArray& bytes);
    QByteArray read(qint64 at, qint32 size) const;

private:
    std::unique_ptr<QTemporaryFile> m_file;
    qint64 m_end = 0;
};

// Fills a page's %1 and %2 texts; `count` empty while the page count is not known yet.
void fillPageNumbers(Page& page, int number, const QString& count);

struct Document {
    QString title;
    QSizeF pageSize; // millimetres
    std::vector<Page> pages;
    // What could not be printed as laid out (bar codes refused, missing pipelines or images...).
    QStringList problems;
    // False while the report is still being laid out: the last page may still grow and the page
    // count is not known.
    bool complete = true;
    // Where pages moved out of memory are kept (see store); shared by the copies of a document.
    std::shared_ptr<PageFile> pageFile;

    int pageCount() const { return static_cast<int>(pages.size()); }
    // The pages that will not change any more: all of them once complete.
    int readyPages() const { return complete ? pageCount() : std::max(0, pageCount() - 1); }
    // A page as it prints, its items expanded and its page numbers filled (the count shown as
    // "..." while not known).
    Page page(int index) const;
    // The texts of a page in drawing order (what tests and searches read).
    QStringList texts(int page) const;
    // Packs a page and moves it to the page file; false (the page packed in memory) without one
    // or when it could not be written.
    bool store(int index);
};

} // namespace report
