#pragma once

// Code 39 without check digit: each character is five bars and four spaces, three of them wide,
// with one narrow space between characters and '*' as start and stop.

#include <QString>
#include <QVector>

namespace report::code39 {

struct Bar {
    double offset; // from the start of the code
    double width;
};

// The characters Code 39 encodes (upper-case letters, digits, "-. $/+%"); '*' is the start/stop.
bool canEncode(QChar c);
// Length of the printed code, start and stop included.
double length(const QString& text, double module, double ratio);
// The bars of "*text*", in reading order.
QVector<Bar> bars(const QString& text, double module, double ratio);
// Why the text cannot be printed in `available` millimetres; empty when it can.
QString refusal(const QString& text, double module, double ratio, double available);

} // namespace report::code39
