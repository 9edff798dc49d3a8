#pragma once

#include <QString>

namespace os {

// The room the program's computer name has always had: a 16-character buffer, terminator included.
constexpr int ComputerNameBuffer = 16;

// The workstation's name (its host name) cut to what that buffer holds; empty when the system
// cannot tell it.
QString computerName();

// `name` as it fits a buffer of `bufferSize` characters with its terminator.
QString fitComputerName(const QString& name, int bufferSize = ComputerNameBuffer);

} // namespace os
