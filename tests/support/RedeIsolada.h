#pragma once

#include <QString>
#include <QtGlobal>

namespace testing_support {

// A loopback network of the test's own (a network namespace) where a firewall rule cuts a port:
// packets dropped without a word, as a pulled cable or a dead switch does, or refused with a
// reset, as a restarted host does. Only root can make one: otherwise `disponivel()` is false with
// the reason. A server started while it lives is in it; the namespace goes when it is destroyed.
class RedeIsolada {
public:
    RedeIsolada();
    ~RedeIsolada();
    RedeIsolada(const RedeIsolada&) = delete;
    RedeIsolada& operator=(const RedeIsolada&) = delete;

    bool disponivel() const { return m_antes >= 0; }
    const QString& motivo() const { return m_motivo; }

    enum class Corte { Descartar, Recusar };
    // Cuts both ways of every connection to the port; false with `motivo()` when the rule failed.
    bool cortar(quint16 porta, Corte corte);
    bool religar();

private:
    bool nft(const QByteArray& regras);
    int m_antes = -1; // the namespace the thread was in
    QString m_motivo;
};

} // namespace testing_support
