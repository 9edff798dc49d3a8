#pragma once

#include <QString>
#include <QVariant>

namespace report {

// The text a report prints for a value: numbers through a FormatFloat pattern ("#,0.00;-#,0.00"),
// dates and times through a FormatDateTime pattern ("dd/mm/yyyy"), both with the program's
// Brazilian separators. Without a pattern numbers print as FloatToStr and dates as "dd/mm/yyyy"
// (with the time when it is not midnight). Null prints nothing; so does zero when asked.
QString formatValue(const QVariant& value, const QString& pattern, bool blankWhenZero = false);

// Whether the value is a number (Currency included) and which.
bool numericValue(const QVariant& value, double& out);

} // namespace report
