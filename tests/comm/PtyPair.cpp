/*
 * Opens a raw pseudo-terminal pair for serial tests: the code under test opens the slave end by
 * path, while the test plays the meter on the master descriptor. Send and Receive move bytes
 * through the master, retrying interrupted writes and stopping reads at a deadline. FIONREAD
 * counts show bytes one side has not yet read, and the master also reports the line settings the
 * slave side was given. CloseMaster may run before the destructor, since it sets the descriptor to
 * -1 once closed.
 */
#include "PtyPair.h"

#include <cerrno>
#include <chrono>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

long long NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

PtyPair::PtyPair()
{
    // cfmakeraw turns off echo and line editing, so binary frames pass through unchanged.
    termios raw{};
    ::cfmakeraw(&raw);
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    m_slavePath = name;
}

PtyPair::~PtyPair()
{
    CloseMaster();
    if (m_slave >= 0)
        ::close(m_slave);
}

void PtyPair::Send(const std::vector<Byte>& bytes) const
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // A short write moves sent forward, and EINTR or EAGAIN just loops again, so the call
        // returns only when every byte is written.
        const ssize_t n = ::write(m_master, bytes.data() + sent, bytes.size() - sent);
        if (n < 0 && errno != EINTR && errno != EAGAIN)
            throw std::runtime_error("write to the pty master failed");
        if (n > 0)
            sent += static_cast<std::size_t>(n);
    }
}

std::vector<Byte> PtyPair::Receive(int count, int timeoutMs) const
{
    std::vector<Byte> got;
    // The deadline is absolute, and each poll waits only for the time that is left.
    const long long end = NowMs() + timeoutMs;
    while (static_cast<int>(got.size()) < count) {
        const long long left = end - NowMs();
        if (left <= 0)
            break;
        pollfd pfd{m_master, POLLIN, 0};
        // A time-out, a poll error or a hang-up ends the loop, and the bytes gathered so far are
        // returned, possibly fewer than count.
        if (::poll(&pfd, 1, static_cast<int>(left)) <= 0 || !(pfd.revents & POLLIN))
            break;
        Byte buf[512];
        const ssize_t n = ::read(m_master, buf, sizeof buf);
        if (n <= 0)
            break;
        got.insert(got.end(), buf, buf + n);
    }
    return got;
}

int PtyPair::PendingTowardsMeter() const
{
    // The 50 ms pause lets bytes still in flight land before they are counted.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int queued = 0;
    ::ioctl(m_master, FIONREAD, &queued);
    return queued;
}

int PtyPair::QueuedAtPort() const
{
    int queued = 0;
    ::ioctl(m_slave, FIONREAD, &queued);
    return queued;
}

bool PtyPair::WaitQueuedAtPort(int count, int timeoutMs) const
{
    const long long end = NowMs() + timeoutMs;
    while (QueuedAtPort() < count) {
        if (NowMs() > end)
            return false;
        // Checks every 200 µs until count bytes are queued or the time-out passes.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

void PtyPair::CloseMaster()
{
    if (m_master >= 0)
        ::close(m_master);
    // Setting -1 makes a second call, such as the one in the destructor, do nothing.
    m_master = -1;
}

unsigned PtyPair::LineBaud() const
{
    termios tio{}; // the master reports the settings of the slave side
    ::tcgetattr(m_master, &tio);
    // Speeds not listed here give 0.
    switch (::cfgetospeed(&tio)) {
    case B1200:
        return 1200;
    case B2400:
        return 2400;
    case B4800:
        return 4800;
    case B9600:
        return 9600;
    case B19200:
        return 19200;
    case B38400:
        return 38400;
    case B57600:
        return 57600;
    case B115200:
        return 115200;
    default:
        return 0;
    }
}

unsigned PtyPair::LineControlFlags() const
{
    termios tio{};
    ::tcgetattr(m_master, &tio);
    // The raw c_cflag bits are returned, so callers test for the flags themselves.
    return tio.c_cflag;
}
