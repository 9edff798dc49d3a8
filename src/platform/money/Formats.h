#pragma once

// Number and date texts in the program's fixed Brazilian formats, whatever the machine's locale:
// ',' decimal, '.' thousands, dates "dd/mm/yyyy", times "hh:mm:ss", empty currency symbol with
// two currency decimals, Portuguese month and day names. The functions carry the names and the
// behaviour of the Delphi routines the program was written with.

#include "platform/money/Currency.h"
#include "platform/money/Errors.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <array>

namespace money {

struct FormatSettings {
    QChar decimalSeparator = u',';
    QChar thousandSeparator = u'.';
    QChar dateSeparator = u'/';
    QChar timeSeparator = u':';
    QString shortDateFormat = QStringLiteral("dd/mm/yyyy");
    QString longDateFormat = QStringLiteral("dddd, d' de 'mmmm' de 'yyyy");
    QString shortTimeFormat = QStringLiteral("hh:mm");
    QString longTimeFormat = QStringLiteral("hh:mm:ss");
    QString currencyString; // empty: no currency symbol
    int currencyDecimals = 2;
    // Two-digit years fall within the 50 years before and the 49 after the current year.
    int twoDigitYearCenturyWindow = 50;
    std::array<QString, 12> shortMonthNames;
    std::array<QString, 12> longMonthNames;
    std::array<QString, 7> shortDayNames; // Sunday first
    std::array<QString, 7> longDayNames;  // Sunday first
};

// The program's settings (fixed; the same for every thread).
const FormatSettings& formatSettings();

// ---- Numbers to text -------------------------------------------------------------------------
//
// Patterns of FormatFloat/FormatCurr: '0' a digit always shown, '#' a digit shown when
// significant, '.' the place of the decimal separator (','), ',' anywhere: thousands separators
// ('.') in the integer part, text in '...' or "..." and any other character copied as is; up to
// three sections "positive;negative;zero" (an empty or absent section uses the first one; with
// one section a negative number gets a leading '-'). The number is rounded to the pattern's
// decimals half away from zero from its decimal reading (FormatFloat("0.00", 1.005) == "1,01");
// a value that rounds to zero is written as zero, without '-', with the zero section if any.
// An empty pattern gives FloatToStr / CurrToStr.
//   FormatFloat("#,##0.00", -1234.5) == "-1.234,50"    FormatFloat("##.00", 0.5) == ",50"
//   FormatFloat("#,##0", 1234) == "1.234"              FormatFloat("00000", 42) == "00042"
QString FormatFloat(const QString& pattern, double value);
QString FormatCurr(const QString& pattern, Currency value);

enum class FloatFormat {
    General,  // shortest of fixed and scientific, `precision` significant digits, no trailing zeros
    Exponent, // d,dddE+ddd: `precision` digits, exponent of at least `digits` digits
    Fixed,    // `digits` decimals, no thousands separators
    Number,   // `digits` decimals, thousands separators
    Currency, // as Number, with the (empty) currency symbol: "1.234,50", "-1.234,50"
};
// Fixed, Number and Currency switch to General when the integer part has more than `precision`
// digits. `precision` is capped at 15 for doubles.
QString FloatToStrF(double value, FloatFormat format, int precision, int digits);
// General with 15 significant digits: "1234,5", "0,333333333333333", "1E15", "1E-6", "NAN", "INF".
QString FloatToStr(double value);
// The exact value without trailing zeros: "1234,5", "-0,0001".
QString CurrToStr(Currency value);
// As FloatToStrF with the full precision of the value.
QString CurrToStrF(Currency value, FloatFormat format, int digits);

// ---- Text to numbers -------------------------------------------------------------------------
//
// Accepted: optional blanks, optional sign, digits with optional '.' thousands separators in
// groups of three, optional ',' with decimals, optional exponent (E-3), optional blanks:
// "1.234,56", "1234,56", "-0,5", ",5", "1,5E3". Refused: "1,234.56", "12.34", "1.5", "", "abc".
// Failures throw ConvertError "'<text>' não é um valor numérico válido".
double StrToFloat(const QString& text);
bool TryStrToFloat(const QString& text, double& value);
double StrToFloatDef(const QString& text, double def);
// The exact decimal rounded to four places, ties to even; beyond the range is a failure too.
Currency StrToCurr(const QString& text);
bool TryStrToCurr(const QString& text, Currency& value);
Currency StrToCurrDef(const QString& text, Currency def);
// Optional leading blanks, optional sign, decimal digits or hexadecimal after '$' or "0x"; nothing
// after the digits. Failures (trailing blanks included, as in Delphi) throw ConvertError
// "'<text>' não é um valor inteiro válido".
int StrToInt(const QString& text);
bool TryStrToInt(const QString& text, int& value);
int StrToIntDef(const QString& text, int def);
qint64 StrToInt64(const QString& text);
bool TryStrToInt64(const QString& text, qint64& value);
qint64 StrToInt64Def(const QString& text, qint64 def);

// ---- Dates and times to text -----------------------------------------------------------------
//
// FormatDateTime tokens (letters in either case): d dd (day), ddd dddd (short/long day name),
// ddddd dddddd (short/long date format), m mm (month; minutes right after an h/hh token, as in
// "hh:mm"), mmm mmmm (short/long month name), yy yyyy, h hh, n nn (minutes), s ss, z zzz
// (milliseconds), t tt (short/long time format), c (date, and the long time unless it is
// midnight), '/' and ':' the separators, text in '...' or "..." literal, other characters as is.
// An invalid QDateTime/QDate stands for the zero date 30/12/1899 00:00.
QString FormatDateTime(const QString& pattern, const QDateTime& value);
QString FormatDateTime(const QString& pattern, QDate value);
QString DateToStr(QDate value);                // "05/03/2024"
QString DateToStr(const QDateTime& value);     // the date part only
QString DateTimeToStr(const QDateTime& value); // "05/03/2024 07:08:09"; "05/03/2024" at midnight
QString TimeToStr(QTime value);                // "07:08:09"
QString TimeToStr(const QDateTime& value);

// ---- Text to dates and times -----------------------------------------------------------------
//
// Dates day first: "5/3/2024", "05/03/2024", "05/03/24" (two-digit years by the century window),
// "05/03" (the current year); blanks around the parts allowed. Times "h:mm", "hh:mm:ss",
// "hh:mm:ss,zzz" (or '.'), or an hour alone. A date and time: the date, a blank, the time; a time
// alone gets the zero date. Failures throw ConvertError "'<text>' não é uma data válida",
// "'<text>' não é uma hora válida", "'<text>' não é uma data e hora válida".
QDate StrToDate(const QString& text);
bool TryStrToDate(const QString& text, QDate& value);
QDate StrToDateDef(const QString& text, QDate def);
QTime StrToTime(const QString& text);
bool TryStrToTime(const QString& text, QTime& value);
QDateTime StrToDateTime(const QString& text);
bool TryStrToDateTime(const QString& text, QDateTime& value);

// ---- Date serials ----------------------------------------------------------------------------
//
// The zero date 30/12/1899 and the floating-point date-time of Delphi (days since the zero date,
// the time as the fraction of a day; negative values count days backwards with a positive time).
QDate zeroDate();
double DateTimeToDouble(const QDateTime& value);
QDateTime DoubleToDateTime(double value);

} // namespace money
