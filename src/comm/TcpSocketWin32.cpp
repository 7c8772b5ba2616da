/*
 * Gives TcpSocket the same contract on Winsock. Connect starts Winsock once, resolves the host and
 * tries each address with a non-blocking socket under one deadline. SendAll and Receive retry
 * around WSAPoll until their own deadlines. The SOCKET is stored widened in m_socket;
 * INVALID_SOCKET in that field means closed, which IsOpen checks and Close restores.
 */
#include "TcpSocket.h"

#include "Deadline.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

// Winsock must be started once per process before the first socket.
bool StartWinsock()
{
    // A function-local static is initialised once, even with concurrent first calls, so WSAStartup
    // runs once per process. Its result is kept, so after a failed start every later Connect fails
    // without retrying.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// This version builds the timeout text itself because WSAETIMEDOUT reaches it, and it shows other
// codes as numbers. timeoutMs / 1000 truncates, so 1500 ms reads as 1 s.
std::string ConnectError(int error, int timeoutMs)
{
    switch (error) {
    case WSAECONNREFUSED:
        return "connection refused (nothing listens on that port)";
    case WSAENETUNREACH:
    case WSAEHOSTUNREACH:
        return "no route to the host";
    case WSAETIMEDOUT:
        return "no answer within " + std::to_string(timeoutMs / 1000) +
               " s (host down or blocked by a firewall)";
    default:
        return "network error " + std::to_string(error);
    }
}

} // namespace

// The header gives m_socket no default on Windows, so the constructor stores the closed value.
TcpSocket::TcpSocket() : m_socket(static_cast<unsigned long long>(INVALID_SOCKET)) {}

TcpSocket::~TcpSocket()
{
    Close();
}

bool TcpSocket::Connect(const std::string& host, unsigned port, int timeoutMs, std::string& error)
{
    Close();
    // getaddrinfo and socket need Winsock started, so this check comes before either.
    if (!StartWinsock()) {
        error = "the network is not available";
        return false;
    }
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    // Every lookup failure is reported as an unknown host, without the library's reason.
    if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0) {
        error = "unknown host \"" + host + "\"";
        return false;
    }
    error = "no address for \"" + host + "\"";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        SOCKET s = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        // A socket that cannot be made is skipped without changing error.
        if (s == INVALID_SOCKET)
            continue;
        u_long nonBlocking = 1;
        ::ioctlsocket(s, FIONBIO, &nonBlocking);
        int err = 0;
        if (::connect(s, a->ai_addr, static_cast<int>(a->ai_addrlen)) != 0) {
            err = ::WSAGetLastError();
            if (err == WSAEWOULDBLOCK) {
                WSAPOLLFD pfd{s, POLLOUT, 0};
                const int ready = ::WSAPoll(&pfd, 1, MsLeft(deadline));
                int len = sizeof err;
                if (ready <= 0)
                    err = WSAETIMEDOUT;
                else if (::getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&err),
                                      &len) != 0)
                    err = ::WSAGetLastError();
                else if (err == 0 && (pfd.revents & (POLLERR | POLLHUP)))
                    err = WSAECONNREFUSED;
            }
        }
        if (err != 0) {
            ::closesocket(s);
            error = ConnectError(err, timeoutMs);
            // Past the deadline the remaining addresses are skipped.
            if (MsLeft(deadline) == 0)
                break;
            continue;
        }
        BOOL one = TRUE;
        ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
        m_socket = static_cast<unsigned long long>(s);
        error.clear();
        break;
    }
    ::freeaddrinfo(found);
    // True only if some address connected, since Close at the start left the socket invalid.
    return IsOpen();
}

void TcpSocket::Close()
{
    if (!IsOpen())
        return;
    ::closesocket(static_cast<SOCKET>(m_socket));
    m_socket = static_cast<unsigned long long>(INVALID_SOCKET);
}

bool TcpSocket::IsOpen() const
{
    return m_socket != static_cast<unsigned long long>(INVALID_SOCKET);
}

bool TcpSocket::SendAll(const Byte* buf, int len, int timeoutMs)
{
    if (!IsOpen())
        return false;
    const SOCKET s = static_cast<SOCKET>(m_socket);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int sent = 0;
    while (sent < len) {
        // Windows has no SIGPIPE, so send needs no flag here.
        const int n = ::send(s, reinterpret_cast<const char*>(buf + sent), len - sent, 0);
        if (n > 0) {
            sent += n;
            continue;
        }
        // Only WSAEWOULDBLOCK waits for room. A zero return, other errors, a timeout or
        // POLLERR/POLLHUP close the socket.
        if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK) {
            WSAPOLLFD pfd{s, POLLOUT, 0};
            if (::WSAPoll(&pfd, 1, MsLeft(deadline)) > 0 && !(pfd.revents & (POLLERR | POLLHUP)))
                continue;
        }
        Close();
        return false;
    }
    return true;
}

int TcpSocket::Receive(Byte* buf, int size, int waitMs)
{
    // Same order as the POSIX build: a closed socket gives -1 before an empty request gives 0.
    if (!IsOpen())
        return -1;
    if (size <= 0)
        return 0;
    const SOCKET s = static_cast<SOCKET>(m_socket);
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        const int n = ::recv(s, reinterpret_cast<char*>(buf), size, 0);
        if (n > 0)
            return n;
        // 0 means the peer closed. Any error other than WSAEWOULDBLOCK ends the call with -1 and
        // leaves the socket open.
        if (n == 0 || ::WSAGetLastError() != WSAEWOULDBLOCK)
            return -1;
        WSAPOLLFD pfd{s, POLLIN, 0};
        // Readiness sends the loop back to recv, which then returns the bytes or the failure.
        const int ready = ::WSAPoll(&pfd, 1, MsLeft(deadline));
        if (ready < 0)
            return -1;
        if (ready == 0)
            return 0;
    }
}
