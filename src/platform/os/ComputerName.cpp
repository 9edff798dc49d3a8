#include "platform/os/ComputerName.h"

#include <QSysInfo>

namespace os {

QString computerName() {
    return fitComputerName(QSysInfo::machineHostName());
}

QString fitComputerName(const QString& name, int bufferSize) {
    if (bufferSize <= 1) return {};
    return name.left(bufferSize - 1);
}

} // namespace os
