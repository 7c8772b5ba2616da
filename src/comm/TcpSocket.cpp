/*
 * Connects a POSIX TCP client and moves bytes with bounded waits. Connect resolves the host, then
 * tries each address with a non-blocking socket. SendAll and Receive retry their calls around poll
 * until a deadline taken when they start. Every wait goes through PollUntil, which reissues poll
 * after a signal with only the time still left. m_fd is the only state: it is -1 when closed, and
 * Connect and Close keep it that way. SendAll closes the socket when it fails; Receive leaves it
 * open.
 */
#include "TcpSocket.h"

#include "Deadline.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Waits for the events on fd until the deadline; poll restarts after a signal.
int PollUntil(int fd, short events, Clock::time_point deadline, short* revents)
{
    // MsLeft is asked again on each pass, so a poll cut short by a signal waits only for what
    // remains of the deadline. Any other result goes back to the caller with revents: 0 for a
    // timeout, -1 for an error.
    for (;;) {
        pollfd pfd{fd, events, 0};
        const int ready = ::poll(&pfd, 1, MsLeft(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        *revents = pfd.revents;
        return ready;
    }
}

// Turns common connect errno values into the reasons shown to the operator; any other code falls
// back to strerror.
std::string ConnectError(int error)
{
    switch (error) {
    case ECONNREFUSED:
        return "connection refused (nothing listens on that port)";
    case ENETUNREACH:
    case EHOSTUNREACH:
        return "no route to the host";
    case ETIMEDOUT:
        return "no answer from the host";
    default:
        return std::strerror(error);
    }
}

} // namespace

TcpSocket::TcpSocket() = default;

TcpSocket::~TcpSocket()
{
    Close();
}

bool TcpSocket::Connect(const std::string& host, unsigned port, int timeoutMs, std::string& error)
{
    // Closing first keeps m_fd at -1 unless this attempt succeeds, which the final m_fd >= 0
    // relies on.
    Close();
    // One deadline covers every address: with 3000 ms, a first address that takes 2500 ms leaves
    // 500 ms for the next.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    // The service is the port in decimal, so the lookup treats it as a number rather than a
    // service name.
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &found);
    if (rc != 0) {
        error = rc == EAI_NONAME || rc == EAI_FAIL || rc == EAI_AGAIN
#ifdef EAI_NODATA
                        || rc == EAI_NODATA
#endif
                    ? "unknown host \"" + host + "\""
                    : std::string(::gai_strerror(rc));
        return false;
    }
    // This stays the reason if the list yields no address. Otherwise each failed address
    // overwrites error, so the caller sees the last failure.
    error = "no address for \"" + host + "\"";
    for (addrinfo* a = found; a != nullptr; a = a->ai_next) {
        // Non-blocking makes connect return at once with EINPROGRESS, so poll can bound the wait.
        // Close-on-exec keeps the descriptor out of child processes.
        const int fd =
            ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            error = std::strerror(errno);
            continue;
        }
        int err = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            err = errno;
            if (err == EINPROGRESS) {
                short revents = 0;
                // The socket turns writable when the attempt ends either way. SO_ERROR then tells
                // success (0) from the failure code, and a poll that times out or fails counts as
                // ETIMEDOUT.
                const int ready = PollUntil(fd, POLLOUT, deadline, &revents);
                socklen_t len = sizeof err;
                if (ready <= 0)
                    err = ETIMEDOUT;
                else if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0)
                    err = errno;
            }
        }
        if (err != 0) {
            ::close(fd);
            // Whole seconds by integer division: 2500 ms reads as 2 s, and 800 ms as 0 s.
            error = err == ETIMEDOUT ? "no answer within " + std::to_string(timeoutMs / 1000) +
                                           " s (host down or blocked by a firewall)"
                                     : ConnectError(err);
            // Once the deadline has passed, later addresses are not tried and the last reason
            // stands.
            if (MsLeft(deadline) == 0)
                break;
            continue;
        }
        // Disables Nagle batching so short frames go out at once; if this call fails, the
        // connection is kept anyway.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_fd = fd;
        error.clear();
        break;
    }
    ::freeaddrinfo(found);
    return m_fd >= 0;
}

void TcpSocket::Close()
{
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
}

bool TcpSocket::IsOpen() const
{
    return m_fd >= 0;
}

bool TcpSocket::SendAll(const Byte* buf, int len, int timeoutMs)
{
    if (m_fd < 0)
        return false;
    // The deadline bounds the whole buffer, not each send call.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int sent = 0;
    while (sent < len) {
        // MSG_NOSIGNAL turns a write to a closed peer into an EPIPE error instead of a SIGPIPE
        // that would end the process.
        const ssize_t n = ::send(m_fd, buf + sent, static_cast<size_t>(len - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        // A send interrupted by a signal is simply repeated.
        if (n < 0 && errno == EINTR)
            continue;
        // Only a full send buffer (EAGAIN) waits for room. A zero return, any other error, a
        // timeout or POLLERR/POLLHUP falls through to Close, so IsOpen is false after a failed
        // send.
        short revents = 0;
        if (n < 0 && errno == EAGAIN && PollUntil(m_fd, POLLOUT, deadline, &revents) > 0 &&
            !(revents & (POLLERR | POLLHUP)))
            continue;
        Close();
        return false;
    }
    return true;
}

int TcpSocket::Receive(Byte* buf, int size, int waitMs)
{
    // A closed socket reports -1; an open one asked for no bytes reports 0 without touching it.
    if (m_fd < 0 || size <= 0)
        return m_fd < 0 ? -1 : 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // recv comes first, so bytes already buffered return without polling. After poll reports
        // readiness the loop calls recv again, which then yields the data, 0 for a closed peer, or
        // the error.
        const ssize_t n = ::recv(m_fd, buf, static_cast<size_t>(size), 0);
        if (n > 0)
            return static_cast<int>(n);
        if (n == 0)
            return -1; // the peer closed
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN)
            return -1;
        short revents = 0;
        const int ready = PollUntil(m_fd, POLLIN, deadline, &revents);
        // These failures return -1 but leave m_fd open, unlike SendAll.
        if (ready < 0)
            return -1;
        if (ready == 0)
            return 0;
    }
}
