/*
 * Accepts one client on a loopback port picked by the system, opens a second connection to the
 * real server and copies bytes both ways until one end closes. One thread accepts and carries
 * client to server, a second carries the answers back. Silence is a flag both copies read, so the
 * sockets stay open while the bytes are dropped.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

// A relay on 127.0.0.1 between the client and the server that goes silent
// on demand: the server looks alive, then stops answering mid-statement.
class Revezamento {
public:
    explicit Revezamento(int portaServidor)
        : m_portaServidor(portaServidor)
    {
        m_escuta = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_escuta, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_escuta, 4);
        // The bind asked for port 0, so the number the system chose must be read back for porta().
        socklen_t n = sizeof a;
        ::getsockname(m_escuta, reinterpret_cast<sockaddr *>(&a), &n);
        m_porta = ntohs(a.sin_port);
        m_fio = std::thread([this] { roda(); });
    }
    // The shutdown wakes an accept still waiting. With a client connected, the join waits until
    // one end closes its connection.
    ~Revezamento()
    {
        m_fim = true;
        ::shutdown(m_escuta, SHUT_RDWR);
        ::close(m_escuta);
        m_fio.join();
    }
    int porta() const { return m_porta; }
    void silencia() { m_silencio = true; }

private:
    void roda()
    {
        const int cliente = ::accept(m_escuta, nullptr, nullptr);
        if (cliente < 0)
            return;
        const int servidor = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(m_portaServidor));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::connect(servidor, reinterpret_cast<sockaddr *>(&a), sizeof a);
        // A copy that ends shuts down its target, which ends the recv of the other one, so both
        // finish before the sockets are closed.
        std::thread volta([&] { copia(servidor, cliente); });
        copia(cliente, servidor);
        volta.join();
        ::close(cliente);
        ::close(servidor);
    }
    void copia(int de, int para)
    {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::recv(de, buffer, sizeof buffer, 0);
            if (n <= 0 || m_fim)
                break;
            if (m_silencio)
                continue; // swallowed: nobody answers any more
            if (::send(para, buffer, size_t(n), MSG_NOSIGNAL) <= 0)
                break;
        }
        ::shutdown(para, SHUT_RDWR);
    }

    int m_portaServidor;
    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_fim{false};
    std::atomic<bool> m_silencio{false};
    std::thread m_fio;
};
