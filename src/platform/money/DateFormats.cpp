#include "platform/money/Formats.h"

#include <cmath>

namespace money {

namespace {

constexpr qint64 kMsPerDay = 86400000;

void appendNumber(QString& out, int value, int width) {
    out += QString::number(value).rightJustified(width, u'0');
}

// Counts the run of the same character starting at i (exact character, as Delphi does).
int runLength(QStringView s, qsizetype i) {
    int n = 1;
    while (i + n < s.size() && s[i + n] == s[i])
        ++n;
    return n;
}

void formatInto(QString& out, QStringView pattern, QDate date, QTime time) {
    const FormatSettings& fs = formatSettings();
    QChar last;
    qsizetype i = 0;
    while (i < pattern.size()) {
        const QChar c = pattern[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            out += pattern.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        QChar token = c.toUpper();
        const bool letter = c.unicode() < 128 && c.isLetter();
        if (letter) {
            if (token == u'M' && last == u'H') token = u'N';
            last = token;
        }
        const int count = letter ? runLength(pattern, i) : 1;
        bool consumed = true;
        switch (letter ? token.unicode() : 0) {
        case u'Y':
            if (count <= 2)
                appendNumber(out, date.year() % 100, 2);
            else
                appendNumber(out, date.year(), 4);
            break;
        case u'M':
            if (count <= 2)
                appendNumber(out, date.month(), count);
            else if (count == 3)
                out += fs.shortMonthNames[static_cast<std::size_t>(date.month() - 1)];
            else
                out += fs.longMonthNames[static_cast<std::size_t>(date.month() - 1)];
            break;
        case u'D':
            if (count <= 2)
                appendNumber(out, date.day(), count);
            else if (count == 3)
                out += fs.shortDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)];
            else if (count == 4)
                out += fs.longDayNames[static_cast<std::size_t>(date.dayOfWeek() % 7)];
            else if (count == 5)
                formatInto(out, fs.shortDateFormat, date, time);
            else
                formatInto(out, fs.longDateFormat, date, time);
            break;
        case u'H':
            appendNumber(out, time.hour(), std::min(count, 2));
            break;
        case u'N':
            appendNumber(out, time.minute(), std::min(count, 2));
            break;
        case u'S':
            appendNumber(out, time.second(), std::min(count, 2));
            break;
        case u'Z':
            appendNumber(out, time.msec(), std::min(count, 3));
            break;
        case u'T':
            formatInto(out, count == 1 ? fs.shortTimeFormat : fs.longTimeFormat, date, time);
            break;
        case u'C':
            formatInto(out, fs.shortDateFormat, date, time);
            if (time.msecsSinceStartOfDay() != 0) {
                out += u' ';
                formatInto(out, fs.longTimeFormat, date, time);
            }
            break;
        default:
            consumed = false;
            break;
        }
        if (consumed) {
            i += count;
            continue;
        }
        if (c == u'/')
            out += fs.dateSeparator;
        else if (c == u':')
            out += fs.timeSeparator;
        else
            out += c;
        ++i;
    }
}

// ---- Scanning (day first, blanks allowed around the parts) ----

struct Scanner {
    QStringView s;
    qsizetype pos = 0;

    void blanks() {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }
    bool atEnd() {
        blanks();
        return pos >= s.size();
    }
    bool number(int& value, int& length) {
        blanks();
        value = 0;
        length = 0;
        while (pos < s.size() && s[pos] >= u'0' && s[pos] <= u'9' && length < 4) {
            value = value * 10 + (s[pos].unicode() - u'0');
            ++pos;
            ++length;
        }
        return length > 0;
    }
    bool character(QChar c) {
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
};

bool scanDate(Scanner& sc, QDate& out) {
    const FormatSettings& fs = formatSettings();
    int day = 0, month = 0, year = 0, len = 0;
    if (!sc.number(day, len) || !sc.character(fs.dateSeparator) || !sc.number(month, len)) return false;
    const int currentYear = QDate::currentDate().year();
    if (sc.character(fs.dateSeparator)) {
        if (!sc.number(year, len)) return false;
        if (len <= 2) {
            const int base = currentYear - fs.twoDigitYearCenturyWindow;
            year += base / 100 * 100;
            if (fs.twoDigitYearCenturyWindow > 0 && year < base) year += 100;
        }
    } else {
        year = currentYear;
    }
    if (year < 1 || !QDate::isValid(year, month, day)) return false;
    out = QDate(year, month, day);
    return true;
}

bool scanTime(Scanner& sc, QTime& out) {
    const FormatSettings& fs = formatSettings();
    int hour = 0, minute = 0, second = 0, msec = 0, len = 0;
    if (!sc.number(hour, len)) return false;
    if (sc.character(fs.timeSeparator)) {
        if (!sc.number(minute, len)) return false;
        if (sc.character(fs.timeSeparator)) {
            if (!sc.number(second, len)) return false;
            if (sc.character(fs.decimalSeparator) || sc.character(u'.')) {
                if (!sc.number(msec, len)) return false;
            }
        }
    }
    if (!QTime::isValid(hour, minute, second, msec)) return false;
    out = QTime(hour, minute, second, msec);
    return true;
}

QDateTime combine(QDate date, QTime time) {
    return QDateTime(date, time);
}

} // namespace

// ---- Dates and times to text ----

QString FormatDateTime(const QString& pattern, const QDateTime& value) {
    QString out;
    if (value.isValid())
        formatInto(out, pattern, value.date(), value.time());
    else
        formatInto(out, pattern, zeroDate(), QTime(0, 0));
    return out;
}

QString FormatDateTime(const QString& pattern, QDate value) {
    QString out;
    formatInto(out, pattern, value.isValid() ? value : zeroDate(), QTime(0, 0));
    return out;
}

QString DateToStr(QDate value) {
    return FormatDateTime(formatSettings().shortDateFormat, value);
}

QString DateToStr(const QDateTime& value) {
    return DateToStr(value.isValid() ? value.date() : zeroDate());
}

QString DateTimeToStr(const QDateTime& value) {
    return FormatDateTime(QStringLiteral("c"), value);
}

QString TimeToStr(QTime value) {
    QString out;
    formatInto(out, formatSettings().longTimeFormat, zeroDate(), value.isValid() ? value : QTime(0, 0));
    return out;
}

QString TimeToStr(const QDateTime& value) {
    return TimeToStr(value.isValid() ? value.time() : QTime(0, 0));
}

// ---- Text to dates and times ----

bool TryStrToDate(const QString& text, QDate& value) {
    Scanner sc{text};
    QDate d;
    if (!scanDate(sc, d) || !sc.atEnd()) return false;
    value = d;
    return true;
}

QDate StrToDate(const QString& text) {
    QDate d;
    if (!TryStrToDate(text, d)) throw ConvertError(QStringLiteral("'%1' não é uma data válida").arg(text));
    return d;
}

QDate StrToDateDef(const QString& text, QDate def) {
    QDate d;
    return TryStrToDate(text, d) ? d : def;
}

bool TryStrToTime(const QString& text, QTime& value) {
    Scanner sc{text};
    QTime t;
    if (!scanTime(sc, t) || !sc.atEnd()) return false;
    value = t;
    return true;
}

QTime StrToTime(const QString& text) {
    QTime t;
    if (!TryStrToTime(text, t)) throw ConvertError(QStringLiteral("'%1' não é uma hora válida").arg(text));
    return t;
}

bool TryStrToDateTime(const QString& text, QDateTime& value) {
    Scanner sc{text};
    QDate d;
    QTime t(0, 0);
    if (scanDate(sc, d)) {
        if (!sc.atEnd() && (!scanTime(sc, t) || !sc.atEnd())) return false;
        value = combine(d, t);
        return true;
    }
    if (!TryStrToTime(text, t)) return false;
    value = combine(zeroDate(), t);
    return true;
}

QDateTime StrToDateTime(const QString& text) {
    QDateTime v;
    if (!TryStrToDateTime(text, v))
        throw ConvertError(QStringLiteral("'%1' não é uma data e hora válida").arg(text));
    return v;
}

// ---- Date serials ----

QDate zeroDate() {
    return QDate(1899, 12, 30);
}

double DateTimeToDouble(const QDateTime& value) {
    if (!value.isValid()) return 0.0;
    const double days = static_cast<double>(zeroDate().daysTo(value.date()));
    const double fraction = static_cast<double>(value.time().msecsSinceStartOfDay()) / kMsPerDay;
    return days >= 0 ? days + fraction : days - fraction;
}

QDateTime DoubleToDateTime(double value) {
    // Beyond any date a QDate holds (some 2e12 days): invalid, as the cast below would overflow.
    if (!std::isfinite(value) || std::fabs(value) > 1e13) return {};
    const double days = std::trunc(value);
    qint64 ms = std::llround(std::fabs(value - days) * kMsPerDay);
    qint64 wholeDays = static_cast<qint64>(days);
    if (ms >= kMsPerDay) { // the time rounded up to the next midnight
        ms -= kMsPerDay;
        ++wholeDays;
    }
    return combine(zeroDate().addDays(wholeDays), QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)));
}

} // namespace money
