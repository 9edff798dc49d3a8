/*
 * Builds a private network for the test thread: the constructor checks for root and nft, keeps a
 * handle on the thread's current network namespace, moves the thread into a new one with unshare,
 * brings its loopback up and creates an nftables table whose input chain starts empty. Any failure
 * after unshare sends the thread back and leaves m_antes at -1, so disponivel() is false and
 * m_motivo says why. cortar and religar then edit that one chain through nft, and the destructor
 * returns the thread to the saved namespace.
 */
#include "support/RedeIsolada.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The two fixed sbin paths are tried before a search of PATH; an empty result is what the
// constructor reports as nft missing.
QString programaNft() {
    for (const char* c : {"/usr/sbin/nft", "/sbin/nft"})
        if (QFileInfo(QString::fromLatin1(c)).isExecutable()) return QString::fromLatin1(c);
    return QStandardPaths::findExecutable(QStringLiteral("nft"));
}

bool ligarLoopback(QString& motivo) {
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (s < 0) {
        motivo = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    ifreq ifr{};
    std::strncpy(ifr.ifr_name, "lo", IFNAMSIZ - 1);
    // SIOCSIFFLAGS replaces every flag, so the current ones are read first and only UP and RUNNING
    // are added.
    bool ok = ::ioctl(s, SIOCGIFFLAGS, &ifr) == 0;
    ifr.ifr_flags = static_cast<short>(ifr.ifr_flags | IFF_UP | IFF_RUNNING);
    ok = ok && ::ioctl(s, SIOCSIFFLAGS, &ifr) == 0;
    if (!ok) motivo = QStringLiteral("lo: ") + QString::fromLocal8Bit(std::strerror(errno));
    ::close(s);
    return ok;
}

} // namespace

RedeIsolada::RedeIsolada() {
    if (::geteuid() != 0) {
        m_motivo = QStringLiteral("a network namespace is made only by root");
        return;
    }
    if (programaNft().isEmpty()) {
        m_motivo = QStringLiteral("nft not installed (nftables)");
        return;
    }
    // Opened before unshare because it is the only way back: setns uses it on failure and in the
    // destructor.
    const int antes = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (antes < 0) {
        m_motivo = QStringLiteral("no namespace to come back to");
        return;
    }
    if (::unshare(CLONE_NEWNET) != 0) {
        m_motivo = QStringLiteral("unshare: ") + QString::fromLocal8Bit(std::strerror(errno));
        ::close(antes);
        return;
    }
    // Stored only once unshare succeeded, so disponivel() is true only while the thread really is
    // in the new namespace.
    m_antes = antes;
    // The chain hooks input at priority 0 with no rules, so everything passes until cortar adds
    // some.
    if (!ligarLoopback(m_motivo) ||
        !nft("table inet quindar {\n chain entrada {\n  type filter hook input priority 0;\n }\n}")) {
        ::setns(m_antes, CLONE_NEWNET);
        ::close(m_antes);
        // Set to -1 so the destructor does not call setns a second time.
        m_antes = -1;
    }
}

RedeIsolada::~RedeIsolada() {
    if (m_antes < 0) return;
    ::setns(m_antes, CLONE_NEWNET);
    ::close(m_antes);
}

// The rules go to nft on standard input ("-f -"); closing the channel ends that input, and each
// wait is capped at ten seconds.
bool RedeIsolada::nft(const QByteArray& regras) {
    QProcess p;
    p.start(programaNft(), {QStringLiteral("-f"), QStringLiteral("-")});
    if (!p.waitForStarted(10000)) {
        m_motivo = p.errorString();
        return false;
    }
    p.write(regras + '\n');
    p.closeWriteChannel();
    if (!p.waitForFinished(10000) || p.exitCode() != 0) {
        m_motivo = QStringLiteral("nft: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return false;
    }
    return true;
}

// The chain is flushed first, so only the latest port stays cut: cutting 3050 and then 3051 leaves
// 3051 alone. The dport rule catches packets toward the port and the sport rule the replies from
// it.
bool RedeIsolada::cortar(quint16 porta, Corte corte) {
    const QByteArray acao = corte == Corte::Descartar ? "drop" : "reject with tcp reset";
    const QByteArray p = QByteArray::number(porta);
    return religar() && nft("add rule inet quindar entrada tcp dport " + p + ' ' + acao + "\n" +
                            "add rule inet quindar entrada tcp sport " + p + ' ' + acao);
}

// Removes every rule but keeps the table and chain, so cortar can add rules again.
bool RedeIsolada::religar() {
    return nft("flush chain inet quindar entrada");
}

} // namespace testing_support
