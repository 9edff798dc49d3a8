#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

namespace Firebird {
class IStatus;
}

namespace fb {

// Well-known status codes the program reacts to.
namespace isc {
constexpr std::int64_t bug_check = 335544333;
constexpr std::int64_t db_corrupt = 335544335;
constexpr std::int64_t deadlock = 335544336;
constexpr std::int64_t lock_conflict = 335544345;
constexpr std::int64_t unavailable = 335544375;
constexpr std::int64_t corrupt = 335544404;
constexpr std::int64_t update_conflict = 335544451;
constexpr std::int64_t foreign_key = 335544466;
constexpr std::int64_t lock_timeout = 335544510;
constexpr std::int64_t unique_key_violation = 335544665;
constexpr std::int64_t net_lookup_err = 335544704;
constexpr std::int64_t network_error = 335544721;
constexpr std::int64_t net_connect_err = 335544722;
constexpr std::int64_t lost_db_connection = 335544741;
constexpr std::int64_t arith_except = 335544321;
constexpr std::int64_t transliteration_failed = 335544565;
constexpr std::int64_t sing_select_err = 335544652;
constexpr std::int64_t string_truncation = 335544914;
constexpr std::int64_t bad_db_format = 335544323;
constexpr std::int64_t io_error = 335544344;
constexpr std::int64_t no_priv = 335544352;
constexpr std::int64_t login = 335544472;
constexpr std::int64_t read_only_database = 335544765;
constexpr std::int64_t lock_dir_access = 335544992;
constexpr std::int64_t bad_db_handle = 335544324;
constexpr std::int64_t shutinprog = 335544506;
constexpr std::int64_t shutdown = 335544528;
constexpr std::int64_t conn_lost = 335544648;
constexpr std::int64_t net_read_err = 335544726;
constexpr std::int64_t net_write_err = 335544727;
constexpr std::int64_t cancelled = 335544794;
constexpr std::int64_t att_shutdown = 335544856;
constexpr std::int64_t net_server_shutdown = 335544971;
constexpr std::int64_t exception_float_overflow = 335544775;
constexpr std::int64_t exception_integer_overflow = 335544779;
constexpr std::int64_t numeric_out_of_range = 335544916;

// The codes that, anywhere in a status vector, say the attachment is gone: the client meets a
// lost server as a failed read or write on the network, the engine as a shut-down database or
// attachment, and a dead attachment used again as an invalid handle.
inline constexpr std::int64_t connectionGone[] = {
    network_error, net_read_err, net_write_err, lost_db_connection,  conn_lost,
    shutdown,      shutinprog,   att_shutdown,  net_server_shutdown, bad_db_handle,
};
} // namespace isc

// Every failure of the database layer: the whole status vector and its formatted text.
class FirebirdError : public std::exception {
public:
    FirebirdError(std::vector<std::int64_t> codes, QStringList lines, QString sqlState = {}, int sqlCode = 0,
                  int osError = 0);
    static FirebirdError fromStatus(const Firebird::IStatus* status);
    // An error of our own layer (no status vector), e.g. an unknown parameter name.
    static FirebirdError layer(const QString& message);

    // First GDS code of the vector (what the error handling maps to messages); 0 when none.
    std::int64_t code() const { return m_codes.empty() ? 0 : m_codes.front(); }
    const std::vector<std::int64_t>& codes() const { return m_codes; }
    bool hasCode(std::int64_t c) const;
    // Whether the vector says the connection to the database is gone (isc::connectionGone).
    bool connectionLost() const;
    const QStringList& lines() const { return m_lines; }
    QString message() const { return m_lines.join('\n'); }
    const QString& sqlState() const { return m_sqlState; }
    int sqlCode() const { return m_sqlCode; }
    // The operating system's error number the engine reported (errno), 0 when none.
    int osError() const { return m_osError; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    std::vector<std::int64_t> m_codes;
    QStringList m_lines;
    QString m_sqlState;
    int m_sqlCode = 0;
    int m_osError = 0;
    std::string m_what;
};

} // namespace fb
