#include "support/NomesPixmap.h"

#include <QPixmap>
#include <QPixmapCache>
#include <QSet>
#include <dlfcn.h>

namespace {

struct Nomes {
    QSet<QString> vistos;
    QStringList emOrdem;
};

Nomes& nomes() {
    static Nomes* n = new Nomes;
    return *n;
}

} // namespace

// Stands in for Qt's own, which it then calls: the styles in Qt's widget library reach it through
// the dynamic linker, which finds this one first.
bool QPixmapCache::insert(const QString& key, const QPixmap& pixmap) {
    using Insert = bool (*)(const QString&, const QPixmap&);
    static const auto qt =
        reinterpret_cast<Insert>(dlsym(RTLD_NEXT, "_ZN12QPixmapCache6insertERK7QStringRK7QPixmap"));
    Nomes& n = nomes();
    if (!n.vistos.contains(key)) {
        n.vistos.insert(key);
        n.emOrdem << key;
    }
    return qt(key, pixmap);
}

namespace testing_support {

qsizetype nomesNoCachePixmap() {
    return nomes().emOrdem.size();
}

QStringList nomesNoCachePixmapDesde(qsizetype desde) {
    return nomes().emOrdem.mid(desde);
}

} // namespace testing_support
