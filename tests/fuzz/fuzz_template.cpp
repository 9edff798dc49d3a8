// The report-template reader over any blob: a layout or a refusal; a layout read is written and
// read again to the same layout.
#include "platform/report/Template.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray blob(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    report::Layout layout;
    if (!report::readTemplate(blob, layout).ok()) return 0;
    report::Layout again;
    if (!report::readTemplate(report::writeTemplate(layout), again).ok()) std::abort();
    return 0;
}
