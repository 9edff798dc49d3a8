#pragma once

#include <QString>

namespace money {

// FormatMaskText of Delphi's edit masks: "mask;saveLiterals;blank".
// In the mask, '0' '9' '#' 'L' 'l' 'A' 'a' 'C' 'c' each take one character of the value;
// '\' makes the next character a literal; '>' and '<' turn what follows to upper or lower case,
// "<>" stops that; '!' is ignored; '/' and ':' are the date and time separators; '_' is a blank;
// every other character is a literal. With saveLiterals "0" the value holds only the characters
// that fill the mask's places ("5102" in "0\.000;0;" gives "5.102"); otherwise it holds the
// literals too, position by position. Places the value does not reach get the blank character
// (the third field, '_' when absent or empty). The value's characters are not validated.
QString FormatMaskText(const QString& editMask, const QString& value);

} // namespace money
