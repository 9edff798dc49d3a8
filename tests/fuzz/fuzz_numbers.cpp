// The money, number and date parsers over any text; what one reads, written back, reads the same.
#include "platform/money/Currency.h"
#include "platform/money/Errors.h"
#include "platform/money/Formats.h"

#include <cstdint>
#include <cstdlib>

using namespace money;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    qint64 big = 0;
    // Any text TryStrToInt64 accepts must read back as the same value from its plain decimal form;
    // a mismatch aborts, so the fuzzer keeps that input.
    if (TryStrToInt64(text, big)) {
        qint64 again = 0;
        if (!TryStrToInt64(QString::number(big), again) || again != big) std::abort();
    }
    int small = 0;
    // Whatever the 32-bit parser accepts must be accepted by the 64-bit parser with an equal
    // value. This reuses `big`, which is overwritten here.
    if (TryStrToInt(text, small) && (!TryStrToInt64(text, big) || big != small)) std::abort();
    double d = 0;
    if (TryStrToFloat(text, d)) {
        (void)FloatToStr(d);
        (void)DoubleToDateTime(d);
        // A MathError from building a Currency out of the parsed double counts as an accepted
        // refusal, not as a crash.
        try {
            (void)Currency(d);
        } catch (const MathError&) {
        }
    }
    Currency c;
    if (TryStrToCurr(text, c)) {
        Currency again;
        // Same round trip for money: CurrToStr of a parsed amount must parse back to an equal
        // Currency.
        if (!TryStrToCurr(CurrToStr(c), again) || again != c) std::abort();
    }
    try {
        (void)Currency::fromString(text);
    } catch (const std::exception&) {
    }
    QDate date;
    (void)TryStrToDate(text, date);
    QTime time;
    (void)TryStrToTime(text, time);
    QDateTime when;
    // The date-time goes through a double and back only to exercise both conversions; the result
    // is not compared.
    if (TryStrToDateTime(text, when)) (void)DoubleToDateTime(DateTimeToDouble(when));
    return 0;
}
