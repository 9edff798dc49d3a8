#pragma once

// A report: a layout, the name of the template it is kept under and the pipelines its objects
// name. The pipelines belong to the caller (data modules, windows); the report only reads them.

#include "platform/report/Document.h"
#include "platform/report/Layout.h"
#include "platform/report/Pipeline.h"
#include "platform/report/Template.h"

#include <QDateTime>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

namespace report {

class Engine;

// A report being laid out a slice at a time (a preview showing its first pages while the rest
// follows). It reads the report's pipelines as it goes, so nothing else may walk them until it
// has finished or has been cancelled; the report must outlive it. The layout is its own copy.
class Generation {
public:
    explicit Generation(std::unique_ptr<Engine> engine);
    ~Generation();
    Generation(const Generation&) = delete;
    Generation& operator=(const Generation&) = delete;

    // Lays out rows until `pages` more pages are complete or the report ends; true once it has
    // ended (or was cancelled). May throw what the pipelines throw.
    bool step(int pages);
    // Lays out everything left.
    void finish();
    bool finished() const;
    // Stops for good: the pipelines are not read again and the document stays incomplete.
    void cancel();
    bool cancelled() const;

    // The pages so far; complete once finished.
    std::shared_ptr<const Document> document() const;
    // The document, moved out (the generation is of no further use).
    Document takeDocument();

private:
    std::unique_ptr<Engine> m_engine;
};

class Report {
public:
    Report() = default;
    Report(QString templateName, Layout layout);

    const QString& templateName() const { return m_templateName; }
    void setTemplateName(const QString& name) { m_templateName = name; }

    const Layout& layout() const { return m_layout; }
    Layout& layout() { return m_layout; }
    void setLayout(const Layout& layout) { m_layout = layout; }

    // Registers a pipeline under the name the layout's objects use (nullptr removes it).
    void setPipeline(const QString& name, Pipeline* pipeline);
    Pipeline* pipeline(const QString& name) const;
    QStringList pipelineNames() const { return m_pipelines.keys(); }

    // The moment printed by the date and time variables; unset: the time of each generation.
    void setPrintDateTime(const QDateTime& when) { m_printDateTime = when; }
    QDateTime printDateTime() const { return m_printDateTime; }
    // Folder of the image files named by image objects with a relative path.
    void setImageFolder(const QString& folder) { m_imageFolder = folder; }
    const QString& imageFolder() const { return m_imageFolder; }
    // Generation stops (with a problem noted) past this many pages.
    void setMaxPages(int pages) { m_maxPages = pages; }
    int maxPages() const { return m_maxPages; }

    // Lays out every page.
    Document generate() const;
    // How a generation keeps the pages it has completed: as laid out, or packed and moved out of
    // memory to a page file (a long preview, print or PDF, whose pages are expanded one at a time
    // to be shown, printed or written: the memory held does not grow with the report).
    enum class PageStore { Expanded, Packed };
    // Starts laying the report out: no page is complete yet (see Generation::step).
    std::unique_ptr<Generation> start(PageStore store = PageStore::Expanded) const;
    // Runs before each generation with the layout about to be laid out, so that the data it
    // reads can be made ready for it (a layout edited in the designer may read other fields).
    void setBeforeGenerate(std::function<void(const Layout&)> action) {
        m_beforeGenerate = std::move(action);
    }

    // Replaces the layout with a saved template; on any other status the layout stays as it was.
    TemplateResult loadTemplate(const QByteArray& blob);
    QByteArray saveTemplate() const { return writeTemplate(m_layout); }

    // Told as a long task goes: the pages done and their total (0 while not known yet); false
    // stops the task.
    using Progress = std::function<bool(int done, int total)>;
    // Lays the report out (the pages counted, then written one at a time) and writes it as PDF;
    // false with the reason in `error`, or with `error` empty when `progress` stopped it (no file
    // is then left, and one there before stays as it was).
    bool exportPdf(const QString& path, QString* error = nullptr, const Progress& progress = {}) const;

private:
    QString m_templateName;
    Layout m_layout;
    QMap<QString, Pipeline*> m_pipelines;
    QDateTime m_printDateTime;
    QString m_imageFolder;
    int m_maxPages = 20000;
    std::function<void(const Layout&)> m_beforeGenerate;
};

} // namespace report
