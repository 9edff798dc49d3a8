#pragma once

// What the finance module's source files share: the flag values and two field helpers.

#include "platform/dataset/Dataset.h"

#include <QString>
#include <QVariant>

namespace kalvorin {

inline const QString S = QStringLiteral("S");
inline const QString N = QStringLiteral("N");
inline const QString A = QStringLiteral("A");

inline void definir(ds::Dataset& d, const QString& campo, const QVariant& valor) {
    d.fieldByName(campo).setValue(valor);
}

inline QString texto(const ds::Dataset& d, const QString& campo) {
    return d.fieldByName(campo).asString();
}

} // namespace kalvorin
