#include "SerialPort.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

speed_t SpeedFor(unsigned baud)
{
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

using Clock = std::chrono::steady_clock;

int MsSince(Clock::time_point start)
{
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

} // namespace

bool SerialPort::OpenDevice(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        m_lastError = errno;
        return false;
    }
    // Only a terminal line is a port: never send requests into a plain file.
    if (!::isatty(fd)) {
        m_lastError = ENOTTY;
        ::close(fd);
        return false;
    }
    // No sharing: another program holding the port keeps it.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_lastError = errno == EWOULDBLOCK ? EBUSY : errno;
        ::close(fd);
        return false;
    }
    ::ioctl(fd, TIOCEXCL);
    Close();
    m_fd = fd;
    m_portName = name;
    return true;
}

void SerialPort::Configure(unsigned baud, int byteSize, int parity, int stopBits)
{
    if (m_fd < 0)
        return;

    // Every setting the driver refuses keeps its previous value; none is an error.
    termios tio{};
    if (::tcgetattr(m_fd, &tio) == 0) {
        ::cfmakeraw(&tio);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
        if (const speed_t speed = SpeedFor(baud)) {
            ::cfsetispeed(&tio, speed);
            ::cfsetospeed(&tio, speed);
        }
        const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
        if (byteSize >= 5 && byteSize <= 8) {
            tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE);
            tio.c_cflag |= sizes[byteSize - 5];
        }
        tio.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
        if (parity == 1)
            tio.c_cflag |= PARENB | PARODD;
        else if (parity == 2)
            tio.c_cflag |= PARENB;
        if (stopBits == 0)
            tio.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
        else
            tio.c_cflag |= CSTOPB;
        tio.c_cc[VMIN] = 0;
        tio.c_cc[VTIME] = 0;
        ::tcsetattr(m_fd, TCSANOW, &tio);
    }

    int dtr = TIOCM_DTR;
    int rts = TIOCM_RTS;
    ::ioctl(m_fd, TIOCMBIS, &dtr);
    ::ioctl(m_fd, TIOCMBIC, &rts);

    serial_struct serial{};
    if (::ioctl(m_fd, TIOCGSERIAL, &serial) == 0) {
        serial.flags |= ASYNC_LOW_LATENCY;
        ::ioctl(m_fd, TIOCSSERIAL, &serial);
    }
    ::tcflush(m_fd, TCIOFLUSH);
}

void SerialPort::Close()
{
    if (m_fd < 0)
        return;
    // Give up exclusive use first: the mode belongs to the line, not to this descriptor, and
    // would otherwise outlive it while another user (a simulator) keeps the line open.
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_portName.clear();
    m_gone = false;
}

// The reply to an earlier request, if it came, is never read now: throw it away. The output
// needs no purge: the previous Write returned only once its request had left the port (and
// on a pseudo-terminal an output purge would take back bytes the other side has not read yet).
int SerialPort::Write(const Byte* buf, int len)
{
    if (m_fd < 0 || len <= 0)
        return 0;
    ::tcflush(m_fd, TCIFLUSH);
    int sent = 0;
    const auto start = Clock::now();
    while (sent < len) {
        const ssize_t n = ::write(m_fd, buf + sent, static_cast<size_t>(len - sent));
        if (n > 0) {
            sent += static_cast<int>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN) {
            NoteError(errno);
            return 0;
        }
        // The driver's queue is full: wait for room, but never hang on a stuck line.
        pollfd pfd{m_fd, POLLOUT, 0};
        if (MsSince(start) > 2000 || ::poll(&pfd, 1, 100) < 0)
            return 0;
        if (pfd.revents & (POLLERR | POLLHUP | POLLNVAL)) {
            NoteEvents(pfd.revents);
            return 0;
        }
    }
    if (!Drain(sent)) {
        // Stuck: what did not go out in time would only precede the next request.
        ::tcflush(m_fd, TCOFLUSH);
        return 0;
    }
    Notify(Direction::Written, buf, sent);
    return sent;
}

// Waits until the driver has sent what was queued. The wait is bounded by twice the time the
// bytes take on the line plus 200 ms, sleeps between looks, and ends at once when the device
// has gone (the ioctl fails). tcdrain then waits out the character still in the transmitter;
// it is called only once the queue is empty, so it cannot hang on a wedged adapter.
bool SerialPort::Drain(int len)
{
    const long long lineMs = static_cast<long long>(len) * m_bitsPerChar * 1000 / m_baud;
    const long long boundMs = 2 * lineMs + 200;
    const auto start = Clock::now();
    for (;;) {
        int queued = 0;
        if (::ioctl(m_fd, TIOCOUTQ, &queued) != 0) {
            NoteError(errno);
            return false;
        }
        if (queued <= 0)
            break;
        if (MsSince(start) > boundMs)
            return false;
        // About the time the queued bytes need, between 1 and 20 ms.
        const long long needMs = static_cast<long long>(queued) * m_bitsPerChar * 1000 / m_baud;
        ::poll(nullptr, 0, static_cast<int>(std::clamp<long long>(needMs, 1, 20)));
    }
    return ::tcdrain(m_fd) == 0 || errno == EINTR;
}

// Reads into buf from offset got. Waits up to firstWaitMs for the first new byte when got is
// 0, then up to the interval time-out after each byte; stops when the buffer is full or
// totalMs (0: no limit) has passed. Returns the new total, or -1 on a read error.
int SerialPort::ReadAvailable(Byte* buf, int size, int got, int firstWaitMs, int totalMs)
{
    const auto start = Clock::now();
    while (got < size) {
        int wait = got == 0 ? firstWaitMs : m_intervalMs;
        if (totalMs > 0) {
            const int left = totalMs - MsSince(start);
            if (left <= 0)
                break;
            wait = std::min(wait, left);
        }
        pollfd pfd{m_fd, POLLIN, 0};
        const int ready = ::poll(&pfd, 1, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // quiet for the interval: the frame is complete
        if (!(pfd.revents & POLLIN)) {
            NoteEvents(pfd.revents); // hang-up or error with nothing left to read
            return -1;
        }
        const ssize_t n = ::read(m_fd, buf + got, static_cast<size_t>(size - got));
        if (n > 0) {
            got += static_cast<int>(n);
        } else if (n == 0) {
            m_gone = true; // end of file on a terminal: it hung up
            return -1;
        } else if (errno != EAGAIN && errno != EINTR) {
            NoteError(errno);
            return -1;
        }
    }
    return got;
}

int SerialPort::Read(Byte* buf, int size)
{
    if (size <= 0)
        return 0;
    std::memset(buf, 0, static_cast<size_t>(size));
    if (m_fd < 0)
        return 0;
    int queued = 0;
    if (::ioctl(m_fd, FIONREAD, &queued) != 0) {
        NoteError(errno);
        return 0;
    }
    if (queued <= 0) {
        // Nothing came; a line that hung up says so without blocking.
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, 0) > 0)
            NoteEvents(pfd.revents);
        return 0;
    }
    const long long totalMs = static_cast<long long>(m_perByteMs) * size;
    const int got = ReadAvailable(buf, size, 0, m_intervalMs,
                                  static_cast<int>(std::min<long long>(totalMs, 60000)));
    if (got <= 0) {
        std::memset(buf, 0, static_cast<size_t>(size));
        return 0;
    }
    Notify(Direction::Read, buf, got);
    return got;
}

void SerialPort::NoteError(int error)
{
    if (error == EIO || error == ENXIO || error == ENODEV || error == EBADF || error == EPIPE)
        m_gone = true;
}

void SerialPort::NoteEvents(short revents)
{
    if (revents & (POLLHUP | POLLERR | POLLNVAL))
        m_gone = true;
}
