#pragma once

// Layouts kept as templates: JSON marked with our format name and version. Reading never
// touches the caller's layout unless the whole template was understood.

#include "platform/report/Layout.h"

#include <QByteArray>
#include <QString>

namespace report {

inline constexpr int kTemplateVersion = 1;

enum class TemplateStatus {
    Loaded,
    Empty,        // no bytes at all
    Foreign,      // not one of our templates (another program's layout, any other blob)
    NewerVersion, // ours, written by a newer program
    Damaged,      // ours, but unreadable or with values out of range
};

struct TemplateResult {
    TemplateStatus status = TemplateStatus::Empty;
    QString message; // Portuguese, for the user; empty when loaded

    bool ok() const { return status == TemplateStatus::Loaded; }
};

QByteArray writeTemplate(const Layout& layout);
// Fills `out` only when the result is Loaded.
TemplateResult readTemplate(const QByteArray& blob, Layout& out);

} // namespace report
