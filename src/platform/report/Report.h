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

namespace report {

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
    // Runs before each generation with the layout about to be laid out, so that the data it
    // reads can be made ready for it (a layout edited in the designer may read other fields).
    void setBeforeGenerate(std::function<void(const Layout&)> action) {
        m_beforeGenerate = std::move(action);
    }

    // Replaces the layout with a saved template; on any other status the layout stays as it was.
    TemplateResult loadTemplate(const QByteArray& blob);
    QByteArray saveTemplate() const { return writeTemplate(m_layout); }

    // Generates and writes the report as PDF; false with the reason in `error`.
    bool exportPdf(const QString& path, QString* error = nullptr) const;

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
