#include "platform/firebird/FirebirdError.h"

#include "platform/firebird/Master.h"

#include <firebird/Interface.h>

namespace fb {

FirebirdError::FirebirdError(std::vector<std::int64_t> codes, QStringList lines, QString sqlState,
                             int sqlCode, int osError)
    : m_codes(std::move(codes)), m_lines(std::move(lines)), m_sqlState(std::move(sqlState)),
      m_sqlCode(sqlCode), m_osError(osError), m_what(m_lines.join('\n').toStdString()) {}

bool FirebirdError::hasCode(std::int64_t c) const {
    for (auto v : m_codes)
        if (v == c) return true;
    return false;
}

bool FirebirdError::connectionLost() const {
    for (auto c : isc::connectionGone)
        if (hasCode(c)) return true;
    return false;
}

FirebirdError FirebirdError::layer(const QString& message) {
    return FirebirdError({}, QStringList{message});
}

FirebirdError FirebirdError::fromStatus(const Firebird::IStatus* status) {
    std::vector<std::int64_t> codes;
    QString sqlState;
    int osError = 0;
    const ISC_STATUS* v = status->getErrors();
    for (const ISC_STATUS* p = v; p && *p != isc_arg_end;) {
        const ISC_STATUS kind = *p++;
        switch (kind) {
        case isc_arg_gds:
            codes.push_back(static_cast<std::int64_t>(*p++));
            break;
        case isc_arg_cstring:
            p += 2;
            break;
        case isc_arg_unix:
            if (!osError) osError = static_cast<int>(*p);
            ++p;
            break;
        case isc_arg_sql_state:
            sqlState = QString::fromLatin1(reinterpret_cast<const char*>(*p++));
            break;
        default:
            ++p;
            break;
        }
    }
    char buffer[4096];
    master()->getUtilInterface()->formatStatus(buffer, sizeof buffer, const_cast<Firebird::IStatus*>(status));
    QStringList lines = QString::fromUtf8(buffer).split('\n', Qt::SkipEmptyParts);
    for (auto& l : lines)
        if (l.startsWith('-')) l.remove(0, 1);
    const int sqlCode = v ? static_cast<int>(isc_sqlcode(v)) : 0;
    return FirebirdError(std::move(codes), std::move(lines), sqlState, sqlCode, osError);
}

} // namespace fb
