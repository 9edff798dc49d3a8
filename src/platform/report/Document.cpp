#include "platform/report/Document.h"

namespace report {

QStringList Document::texts(int page) const {
    QStringList out;
    if (page < 0 || page >= pageCount()) return out;
    for (const DrawItem& item : pages[static_cast<size_t>(page)].items)
        if (item.kind == DrawItem::Kind::Text) out << item.text;
    return out;
}

} // namespace report
