/*
 * Implements the loopback listener with POSIX sockets. Listen binds an IPv4 stream socket to the
 * loopback address with port 0 and reads back the port the system picked. Accept and Read wait
 * with poll, so each call returns within its wait. A receive or send that ends or fails closes
 * only the client, and the listening socket stays open for the next one.
 */
#include "LoopbackListener.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// True only when poll reports the descriptor ready within waitMs. A timeout (0) and an error (-1)
// both read as not ready. On the listening socket, ready means a connection is waiting.
bool WaitReadable(long long fd, int waitMs)
{
    pollfd p{static_cast<int>(fd), POLLIN, 0};
    return ::poll(&p, 1, waitMs) > 0;
}

} // namespace

LoopbackListener::~LoopbackListener()
{
    Close();
}

bool LoopbackListener::Listen(std::string& error)
{
    // Closing first means a repeated Listen releases the earlier sockets instead of keeping them.
    Close();
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Port stays 0, so bind takes any free port on 127.0.0.1.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // getsockname reads back the port bind chose. errno describes whichever of the three calls
    // failed.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    m_listen = fd;
    m_port = ntohs(address.sin_port);
    return true;
}

bool LoopbackListener::Accept(int waitMs)
{
    // One client at a time: while one is connected, Accept succeeds without taking another.
    if (m_client != kNone)
        return true;
    if (m_listen == kNone || !WaitReadable(m_listen, waitMs))
        return false;
    // Runs only after poll reported a pending connection. A failure reads as no client, and the
    // next Accept tries again.
    const int fd = ::accept4(static_cast<int>(m_listen), nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0)
        return false;
    // TCP_NODELAY sends each short reply at once instead of holding it back to combine packets. A
    // failure to set it is ignored.
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    m_client = fd;
    return true;
}

int LoopbackListener::Read(std::uint8_t* buffer, int size, int waitMs)
{
    if (m_client == kNone)
        return -1;
    if (!WaitReadable(m_client, waitMs))
        return 0;
    const ssize_t n = ::recv(static_cast<int>(m_client), buffer, static_cast<std::size_t>(size), 0);
    if (n > 0)
        return static_cast<int>(n);
    // An interrupted or would-block receive counts as no data. A return of 0 (the peer closed) or
    // any other error drops the client.
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return 0;
    DropClient();
    return -1;
}

bool LoopbackListener::Write(const std::uint8_t* data, int size)
{
    // send may take only part of the buffer, so the loop advances until everything is sent.
    // MSG_NOSIGNAL turns a write to a closed peer into an error instead of SIGPIPE.
    while (m_client != kNone && size > 0) {
        const ssize_t n =
            ::send(static_cast<int>(m_client), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            DropClient();
            return false;
        }
        data += n;
        size -= static_cast<int>(n);
    }
    return m_client != kNone;
}

void LoopbackListener::DropClient()
{
    if (m_client != kNone)
        ::close(static_cast<int>(m_client));
    m_client = kNone;
}

void LoopbackListener::Close()
{
    DropClient();
    if (m_listen != kNone)
        ::close(static_cast<int>(m_listen));
    m_listen = kNone;
    // Port reads 0 until the next successful Listen.
    m_port = 0;
}
