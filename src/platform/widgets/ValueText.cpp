#include "platform/widgets/ValueText.h"

#include <algorithm>

#include "platform/dataset/Errors.h"
#include "platform/money/Formats.h"

namespace wdg {

bool isNumericType(ds::FieldType type) {
    return type == ds::FieldType::Integer || type == ds::FieldType::LargeInt || type == ds::FieldType::Float;
}

bool isDateType(ds::FieldType type) {
    return type == ds::FieldType::Date || type == ds::FieldType::DateTime;
}

QString editText(const ds::Field& field, const QVariant& value) {
    if (value.isNull()) return {};
    switch (field.dataType()) {
    case ds::FieldType::Float:
        return money::FloatToStr(value.toDouble());
    case ds::FieldType::Date:
        return money::DateToStr(value.toDateTime());
    case ds::FieldType::DateTime:
        return money::DateTimeToStr(value.toDateTime());
    case ds::FieldType::Time:
        return money::TimeToStr(value.toTime());
    case ds::FieldType::Blob:
        return {};
    default:
        return value.toString();
    }
}

QString displayText(const ds::Field& field, const QVariant& value, const QString& pattern) {
    if (value.isNull()) return {};
    if (!pattern.isEmpty()) {
        if (isNumericType(field.dataType())) return money::FormatFloat(pattern, value.toDouble());
        if (isDateType(field.dataType())) return money::FormatDateTime(pattern, value.toDateTime());
    }
    if (field.dataType() == ds::FieldType::Blob) return {};
    return ds::Field::displayTextOf(field, value);
}

QString dateWithSlashes(const QString& text) {
    const QString t = text.trimmed();
    const bool digitos = std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
    if (!digitos || (t.size() != 8 && t.size() != 6)) return text;
    return t.left(2) + u'/' + t.mid(2, 2) + u'/' + t.mid(4);
}

QVariant parseText(const ds::Field& field, const QString& text) {
    const bool data = field.dataType() == ds::FieldType::Date || field.dataType() == ds::FieldType::DateTime;
    const QString t = data ? dateWithSlashes(text).trimmed() : text.trimmed();
    try {
        switch (field.dataType()) {
        case ds::FieldType::Integer:
            if (t.isEmpty()) return {};
            return money::StrToInt(t);
        case ds::FieldType::LargeInt:
            if (t.isEmpty()) return {};
            return money::StrToInt64(t);
        case ds::FieldType::Float:
            if (t.isEmpty()) return {};
            return money::StrToFloat(t);
        case ds::FieldType::Date:
            if (t.isEmpty()) return {};
            return money::StrToDate(t).startOfDay();
        case ds::FieldType::DateTime:
            if (t.isEmpty()) return {};
            // A date alone is what people type; a time after it is taken too.
            if (!t.contains(u' ') && !t.contains(u':')) return money::StrToDate(t).startOfDay();
            return money::StrToDateTime(t);
        case ds::FieldType::Time:
            if (t.isEmpty()) return {};
            return money::StrToTime(t);
        case ds::FieldType::String:
        case ds::FieldType::Memo:
            return text;
        case ds::FieldType::Boolean:
        case ds::FieldType::Blob:
            break;
        }
    } catch (const money::ConvertError& e) {
        throw ds::DatasetError(e.message());
    }
    return field.convert(text);
}

} // namespace wdg
