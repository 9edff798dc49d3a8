#include "platform/dataset/Field.h"

#include "platform/dataset/Dataset.h"
#include "platform/money/Currency.h"
#include "platform/money/Errors.h"
#include "platform/money/Formats.h"

#include <climits>
#include <cmath>

namespace ds {

Field::Field(Dataset& dataset, const QString& name, FieldType type, int size, FieldKind kind)
    : m_dataset(dataset), m_name(name), m_type(type), m_size(size), m_kind(kind) {}

bool Field::isNumeric() const {
    return m_type == FieldType::Integer || m_type == FieldType::LargeInt || m_type == FieldType::Float;
}

QVariant Field::value() const {
    return m_dataset.readValue(*this);
}

void Field::setValue(const QVariant& value) {
    m_dataset.writeValue(*this, value);
}

namespace {

// The whole part of a number going into an integer field; beyond the field's range it is refused,
// as a cast would be undefined.
double wholeNumber(double v, double min, double max) {
    const double whole = std::trunc(v);
    if (!std::isfinite(whole) || whole < min || whole > max)
        throw money::ConvertError(
            QStringLiteral("'%1' não é um valor inteiro válido").arg(QString::number(v, 'g', 17)));
    return whole;
}

} // namespace

QVariant Field::convert(const QVariant& v) const {
    if (v.isNull() || !v.isValid()) return QVariant();
    try {
        switch (m_type) {
        case FieldType::Integer:
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                if (t.isEmpty()) return QVariant();
                return money::StrToInt(t);
            }
            if (v.typeId() == QMetaType::Double)
                return static_cast<int>(wholeNumber(v.toDouble(), INT_MIN, INT_MAX));
            if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::ULongLong)
                return static_cast<int>(wholeNumber(v.toDouble(), INT_MIN, INT_MAX));
            return v.toInt();
        case FieldType::LargeInt:
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                if (t.isEmpty()) return QVariant();
                return money::StrToInt64(t);
            }
            if (v.typeId() == QMetaType::Double)
                return static_cast<qint64>(
                    wholeNumber(v.toDouble(), -9223372036854775808.0, 9223372036854774784.0));
            return v.toLongLong();
        case FieldType::Float:
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                if (t.isEmpty()) return QVariant();
                return money::StrToFloat(t);
            }
            if (v.canConvert<money::Currency>() && v.userType() == qMetaTypeId<money::Currency>())
                return v.value<money::Currency>().toDouble();
            return v.toDouble();
        case FieldType::String:
        case FieldType::Memo:
            if (v.typeId() == QMetaType::Double) return money::FloatToStr(v.toDouble());
            if (v.typeId() == QMetaType::QDateTime) return money::DateTimeToStr(v.toDateTime());
            return v.toString();
        case FieldType::DateTime:
        case FieldType::Date:
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                if (t.isEmpty()) return QVariant();
                return money::StrToDateTime(t);
            }
            if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
            return v.toDateTime();
        case FieldType::Time:
            if (v.typeId() == QMetaType::QString) {
                const QString t = v.toString().trimmed();
                if (t.isEmpty()) return QVariant();
                return money::StrToTime(t);
            }
            if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().time();
            return v.toTime();
        case FieldType::Blob:
            return v.toByteArray();
        case FieldType::Boolean:
            return v.toBool();
        }
    } catch (const money::ConvertError& e) {
        throw DatasetError(QString::fromUtf8(e.what()));
    }
    return v;
}

QString Field::asString() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    switch (m_type) {
    case FieldType::Float:
        return money::FloatToStr(v.toDouble());
    case FieldType::DateTime:
    case FieldType::Date:
        return money::DateTimeToStr(v.toDateTime());
    case FieldType::Time:
        return money::TimeToStr(v.toTime());
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

void Field::setAsString(const QString& text) {
    if (text.isEmpty() && !isText()) {
        clear();
        return;
    }
    setValue(text);
}

int Field::asInteger() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) return money::StrToInt(v.toString().trimmed());
    return v.toInt();
}

qint64 Field::asLargeInt() const {
    const QVariant v = value();
    if (v.isNull()) return 0;
    if (v.typeId() == QMetaType::QString) return money::StrToInt64(v.toString().trimmed());
    return v.toLongLong();
}

double Field::asFloat() const {
    const QVariant v = value();
    if (v.isNull()) return 0.0;
    if (v.typeId() == QMetaType::QString) return money::StrToFloat(v.toString());
    return v.toDouble();
}

money::Currency Field::asCurrency() const {
    const double v = asFloat();
    try {
        return money::Currency(v);
    } catch (const money::MathError& e) {
        if (!e.isUnnamedOverflow()) throw;
        throw money::overflowError(
            QStringLiteral("O valor do campo '%1'").arg(displayLabel.isEmpty() ? m_name : displayLabel), v);
    }
}

void Field::setAsCurrency(const money::Currency& v) {
    setValue(v.toDouble());
}

QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QString) return money::StrToDateTime(v.toString());
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    return v.toDateTime();
}

QByteArray Field::asBytes() const {
    return value().toByteArray();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toUpper();
        return t == QLatin1String("S") || t == QLatin1String("TRUE") || t == QLatin1String("1");
    }
    return v.toBool();
}

QString Field::displayTextOf(const Field& field, const QVariant& v) {
    if (v.isNull()) return {};
    switch (field.m_type) {
    case FieldType::Float:
        return field.displayFormat.isEmpty() ? money::FloatToStr(v.toDouble())
                                             : money::FormatFloat(field.displayFormat, v.toDouble());
    case FieldType::Integer:
    case FieldType::LargeInt:
        return field.displayFormat.isEmpty() ? v.toString()
                                             : money::FormatFloat(field.displayFormat, v.toDouble());
    case FieldType::DateTime:
    case FieldType::Date:
        return field.displayFormat.isEmpty() ? money::DateTimeToStr(v.toDateTime())
                                             : money::FormatDateTime(field.displayFormat, v.toDateTime());
    case FieldType::Time:
        return money::TimeToStr(v.toTime());
    case FieldType::Blob:
        return QStringLiteral("(BLOB)");
    case FieldType::Boolean:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    default:
        return v.toString();
    }
}

QString Field::displayText() const {
    return displayTextOf(*this, value());
}

} // namespace ds
