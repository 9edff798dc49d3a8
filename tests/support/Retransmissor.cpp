/*
 * Relays TCP on loopback: the constructor binds a listener to a port the kernel picks and starts a
 * thread running rodar. Each round, rodar polls the listener and every client and server pair for
 * up to 50 ms. A new client gets its own connection to m_destino, and bytes read on one side of a
 * pair are sent to the other. The atomic flags are read afresh each round, so cortar,
 * cortarRespostas and religar take effect within a round. The destructor sets m_parar and joins
 * the thread.
 */
#include "support/Retransmissor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <tuple>

namespace testing_support {

namespace {

sockaddr_in local(quint16 porta) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(porta);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

} // namespace

Retransmissor::Retransmissor(quint16 portaDestino) : m_destino(portaDestino) {
    m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
    const int sim = 1;
    ::setsockopt(m_escuta, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
    // Port 0 lets the kernel choose; getsockname below reads which port it gave.
    sockaddr_in a = local(0);
    ::bind(m_escuta, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(m_escuta, 16);
    socklen_t n = sizeof a;
    ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&a), &n);
    m_porta = ntohs(a.sin_port);
    // Started last, once m_escuta and m_porta are set, since rodar reads them.
    m_thread = std::thread([this] { rodar(); });
}

Retransmissor::~Retransmissor() {
    // rodar checks this at least every 50 ms (the poll timeout), so join waits about one round.
    m_parar = true;
    m_thread.join();
    ::close(m_escuta);
}

void Retransmissor::rodar() {
    struct Par {
        int cliente, servidor;
    };
    // Owned by the relay thread alone, so the pairs need no lock.
    std::vector<Par> pares;
    char buffer[65536];
    const auto fechar = [](Par& p) {
        ::close(p.cliente);
        ::close(p.servidor);
        p.cliente = p.servidor = -1;
    };
    while (!m_parar) {
        // The listener is fds[0]; pair i takes fds[1 + 2*i] (client) and fds[2 + 2*i] (server),
        // the indexes the forwarding loop relies on.
        std::vector<pollfd> fds{{m_escuta, POLLIN, 0}};
        // Read once per round so the poll masks and the forwarding loop agree on the same state.
        const bool cortado = m_cortado;
        const bool semRespostas = m_semRespostas;
        for (const Par& p : pares) {
            // While cut, nothing is polled for input and the loop below is skipped, so data waits
            // in the kernel buffers and the connections stay open.
            fds.push_back({p.cliente, static_cast<short>(cortado ? 0 : POLLIN), 0});
            fds.push_back({p.servidor, static_cast<short>(cortado || semRespostas ? 0 : POLLIN), 0});
        }
        if (::poll(fds.data(), fds.size(), 50) <= 0) continue;
        // A pair accepted in this round has no entries in fds yet, so forwarding stops before it.
        const size_t vistos = pares.size();
        if (fds[0].revents & POLLIN) {
            const int cliente = ::accept(m_escuta, nullptr, nullptr);
            const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in a = local(m_destino);
            // If the client was accepted but the connect to the destination fails, the client is
            // closed at once.
            if (cliente >= 0 && ::connect(servidor, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
                pares.push_back({cliente, servidor});
            } else {
                if (cliente >= 0) ::close(cliente);
                ::close(servidor);
            }
        }
        for (size_t i = 0; i < vistos && !cortado; ++i) {
            Par& p = pares[i];
            const pollfd& fc = fds[1 + 2 * i];
            const pollfd& fsv = fds[2 + 2 * i];
            // Both directions of a pair; the first may close the pair, which is why the test below
            // checks p.cliente.
            for (auto [de, para, ev] : {std::tuple{p.cliente, p.servidor, fc.revents},
                                        std::tuple{p.servidor, p.cliente, fsv.revents}}) {
                // Hang-up and error also lead to recv, whose 0 or -1 closes the pair.
                if (p.cliente < 0 || !(ev & (POLLIN | POLLHUP | POLLERR))) continue;
                const ssize_t lidos = ::recv(de, buffer, sizeof buffer, 0);
                // A send that does not take every byte read closes the pair instead of retrying.
                if (lidos <= 0 || ::send(para, buffer, static_cast<size_t>(lidos), MSG_NOSIGNAL) != lidos)
                    fechar(p);
            }
        }
        // Closed pairs are removed only after the loop, so the fds indexes stay valid during it.
        std::erase_if(pares, [](const Par& p) { return p.cliente < 0; });
    }
    // Pairs still open when the thread stops are closed here.
    for (Par& p : pares)
        fechar(p);
}

} // namespace testing_support
