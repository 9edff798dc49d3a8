#pragma once

#include <QtGlobal>
#include <atomic>
#include <thread>
#include <vector>

namespace testing_support {

// A TCP relay on 127.0.0.1 between the program and a server, on a thread of its own (the
// program's thread blocks in its calls). While cut it keeps every connection open and takes new
// ones, but passes nothing either way: a network that drops packets without saying so.
class Retransmissor {
public:
    explicit Retransmissor(quint16 portaDestino);
    ~Retransmissor();
    Retransmissor(const Retransmissor&) = delete;
    Retransmissor& operator=(const Retransmissor&) = delete;

    quint16 porta() const { return m_porta; }
    void cortar() { m_cortado = true; }
    // Passes what the program sends and nothing of the answers: a request the server carries
    // out whose answer is lost on the way.
    void cortarRespostas() { m_semRespostas = true; }
    void religar() {
        m_cortado = false;
        m_semRespostas = false;
    }

private:
    void rodar();
    quint16 m_destino;
    quint16 m_porta = 0;
    int m_escuta = -1;
    std::atomic<bool> m_cortado{false};
    std::atomic<bool> m_semRespostas{false};
    std::atomic<bool> m_parar{false};
    std::thread m_thread;
};

} // namespace testing_support
