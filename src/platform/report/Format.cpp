#include "platform/report/Format.h"

#include "platform/money/Currency.h"
#include "platform/money/Formats.h"

#include <QDateTime>

namespace report {

bool numericValue(const QVariant& value, double& out) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        out = value.toDouble();
        return true;
    default:
        break;
    }
    if (value.typeId() == qMetaTypeId<money::Currency>()) {
        out = value.value<money::Currency>().toDouble();
        return true;
    }
    return false;
}

QString formatValue(const QVariant& value, const QString& pattern, bool blankWhenZero) {
    if (!value.isValid() || value.isNull()) return {};
    const int type = value.typeId();
    if (type == qMetaTypeId<money::Currency>()) {
        const auto c = value.value<money::Currency>();
        if (blankWhenZero && c.isZero()) return {};
        return pattern.isEmpty() ? money::CurrToStr(c) : money::FormatCurr(pattern, c);
    }
    double number = 0.0;
    if (numericValue(value, number)) {
        if (blankWhenZero && number == 0.0) return {};
        if (!pattern.isEmpty()) return money::FormatFloat(pattern, number);
        if (type == QMetaType::Double || type == QMetaType::Float) return money::FloatToStr(number);
        return value.toString();
    }
    switch (type) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!pattern.isEmpty()) return money::FormatDateTime(pattern, dt);
        return money::DateTimeToStr(dt);
    }
    case QMetaType::QDate: {
        const QDate d = value.toDate();
        return money::FormatDateTime(pattern.isEmpty() ? QStringLiteral("dd/mm/yyyy") : pattern, d);
    }
    case QMetaType::QTime: {
        const QTime t = value.toTime();
        if (pattern.isEmpty()) return money::TimeToStr(t);
        return money::FormatDateTime(pattern, QDateTime(money::zeroDate(), t));
    }
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("Sim") : QStringLiteral("Não");
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

} // namespace report
