#pragma once

#include <QStringList>

namespace testing_support {

// The names the program gave Qt's pixmap cache so far. Qt 6.4 keeps a name after its pixmap is
// evicted, so their count is what the cache keeps for good. Counted only in a program that calls
// one of these (the count comes with this file).
qsizetype nomesNoCachePixmap();
// The names given after the first `desde`, in the order given.
QStringList nomesNoCachePixmapDesde(qsizetype desde);

} // namespace testing_support
