#pragma once

#include "platform/dataset/Field.h"

#include <QString>
#include <QVariant>

namespace wdg {

// The text a control puts in front of the user while the value is being edited: no display
// format, no thousands separators ("1234,5", "05/03/2024").
QString editText(const ds::Field& field, const QVariant& value);
// The text shown while not editing: the given pattern, else the field's display format.
QString displayText(const ds::Field& field, const QVariant& value, const QString& pattern = {});
// Reads typed text as a value of the field's type (empty text: null). A text that cannot be read
// raises a ds::DatasetError with the Portuguese message ("'abc' não é um valor numérico válido").
QVariant parseText(const ds::Field& field, const QString& text);
// A date typed as digits alone, 8 (ddmmaaaa) or 6 (ddmmaa), written with its slashes; any other
// text is given back as it is.
QString dateWithSlashes(const QString& text);

bool isNumericType(ds::FieldType type);
bool isDateType(ds::FieldType type);

} // namespace wdg
