/*
 * Implements the same loopback listener on Winsock. Winsock is started once, on the first Listen.
 * SOCKET handles are kept in the shared long long fields and cast back for each call, and WSAPoll
 * provides the bounded waits. A failed or ended receive or send drops only the client, and error
 * text carries the Winsock error number.
 */
#include "LoopbackListener.h"

#include <winsock2.h>
#include <ws2tcpip.h>

namespace {

// Winsock must be started once per process before the first socket.
bool StartWinsock()
{
    // A function-local static is initialised once, even under concurrent first calls. A failed
    // start is remembered and never retried, so every later Listen reports the network
    // unavailable.
    static const bool started = [] {
        WSADATA data;
        return ::WSAStartup(MAKEWORD(2, 2), &data) == 0;
    }();
    return started;
}

// SOCKET is an unsigned handle type. The fields store it as long long so both platforms share one
// header, with kNone (-1) meaning no socket.
SOCKET AsSocket(long long handle)
{
    return static_cast<SOCKET>(handle);
}

bool WaitReadable(long long handle, int waitMs)
{
    // POLLRDNORM covers both incoming data and, on a listening socket, a connection that accept
    // can take without blocking.
    WSAPOLLFD p{AsSocket(handle), POLLRDNORM, 0};
    return ::WSAPoll(&p, 1, waitMs) > 0;
}

} // namespace

LoopbackListener::~LoopbackListener()
{
    Close();
}

bool LoopbackListener::Listen(std::string& error)
{
    Close();
    if (!StartWinsock()) {
        error = "the network is not available";
        return false;
    }
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) {
        // Winsock errors come from WSAGetLastError rather than errno, so the number is put into
        // the message.
        error = "network error " + std::to_string(::WSAGetLastError());
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port stays 0, so the system picks any free port on the loopback address.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof address;
    // getsockname after bind yields the port actually assigned. The socket is closed on any
    // failure so nothing is held.
    if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(s, 4) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = "network error " + std::to_string(::WSAGetLastError());
        ::closesocket(s);
        return false;
    }
    m_listen = static_cast<long long>(s);
    m_port = ntohs(address.sin_port);
    return true;
}

bool LoopbackListener::Accept(int waitMs)
{
    if (m_client != kNone)
        return true;
    if (m_listen == kNone || !WaitReadable(m_listen, waitMs))
        return false;
    const SOCKET s = ::accept(AsSocket(m_listen), nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return false;
    // TCP_NODELAY sends each short reply at once. Winsock takes the option value as a char
    // pointer, and a failure to set it is ignored.
    const BOOL one = TRUE;
    ::setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
    m_client = static_cast<long long>(s);
    return true;
}

int LoopbackListener::Read(std::uint8_t* buffer, int size, int waitMs)
{
    if (m_client == kNone)
        return -1;
    if (!WaitReadable(m_client, waitMs))
        return 0;
    const int n = ::recv(AsSocket(m_client), reinterpret_cast<char*>(buffer), size, 0);
    if (n > 0)
        return n;
    // WSAEWOULDBLOCK counts as no data. 0 (the peer closed) or any other error drops the client.
    if (n < 0 && ::WSAGetLastError() == WSAEWOULDBLOCK)
        return 0;
    DropClient();
    return -1;
}

bool LoopbackListener::Write(const std::uint8_t* data, int size)
{
    while (m_client != kNone && size > 0) {
        // Windows raises no SIGPIPE, so a send to a closed peer simply fails. Any count of 0 or
        // less drops the client and ends the write.
        const int n = ::send(AsSocket(m_client), reinterpret_cast<const char*>(data), size, 0);
        if (n <= 0) {
            DropClient();
            return false;
        }
        data += n;
        size -= n;
    }
    return m_client != kNone;
}

void LoopbackListener::DropClient()
{
    if (m_client != kNone)
        ::closesocket(AsSocket(m_client));
    m_client = kNone;
}

void LoopbackListener::Close()
{
    DropClient();
    if (m_listen != kNone)
        ::closesocket(AsSocket(m_listen));
    m_listen = kNone;
    // Port reads 0 until the next successful Listen.
    m_port = 0;
}
