/*
 * Provides a loopback TCP server that serves exactly one client for network fault tests. The
 * constructor binds an ephemeral port, then starts a thread that waits up to 20 s for a
 * connection, reads one request of at most 300 bytes and hands the socket to the test's script.
 * The socket closes when the script returns. The destructor joins this thread before closing the
 * listening socket that the thread polls.
 */
#include "ScriptedTcpServer.h"

#include <chrono>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int ListenOnLoopback(unsigned* port)
{
    // Binding to port 0 lets the system pick a free port, and getsockname then reports which port
    // it chose.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::listen(fd, 4);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    *port = ntohs(addr.sin_port);
    return fd;
}

} // namespace

ScriptedTcpServer::ScriptedTcpServer(Script script)
{
    m_listen = ListenOnLoopback(&m_port);
    // m_listen and m_port are set before the thread starts, so Port() is valid as soon as the
    // constructor returns.
    m_thread = std::thread([this, script = std::move(script)] {
        pollfd pfd{m_listen, POLLIN, 0};
        if (::poll(&pfd, 1, 20000) <= 0)
            return;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0)
            return;
        // Disabling Nagle's algorithm makes each one-byte send in SendEachByte go out as its own
        // segment instead of being coalesced.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        std::vector<Byte> request(300);
        pollfd in{fd, POLLIN, 0};
        ssize_t n = 0;
        if (::poll(&in, 1, 20000) > 0)
            n = ::recv(fd, request.data(), request.size(), 0);
        // A timeout, error or closed peer leaves n at 0 or below, so the script then receives an
        // empty request.
        request.resize(n > 0 ? static_cast<size_t>(n) : 0);
        script(fd, request);
        ::close(fd);
    });
}

ScriptedTcpServer::~ScriptedTcpServer()
{
    Join();
    ::close(m_listen);
}

void ScriptedTcpServer::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void ScriptedTcpServer::Send(int fd, const std::vector<Byte>& bytes)
{
    ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

void ScriptedTcpServer::SendEachByte(int fd, const std::vector<Byte>& bytes)
{
    for (const Byte b : bytes) {
        ::send(fd, &b, 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

// The port is bound and released at once, so a connection attempt to it finds no listener.
unsigned ScriptedTcpServer::ClosedPort()
{
    unsigned port = 0;
    ::close(ListenOnLoopback(&port));
    return port;
}
