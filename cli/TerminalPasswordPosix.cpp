// The password prompt on a POSIX terminal: echo off through termios while the line is read.
// The terminal is taken out of line mode and out of signal keys for the read, so that Ctrl+C
// ends the prompt here (and the echo comes back) rather than killing the program with the
// terminal left silent; the line editing a person expects (backspace, Ctrl+U) is done here.

#include "TerminalPassword.h"

#include <cerrno>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char* kControllingTerminal = "/dev/tty";

// The terminal's settings, put back however the read ends.
class EchoOff
{
public:
    explicit EchoOff(int fd) : m_fd(fd)
    {
        if (::tcgetattr(fd, &m_saved) != 0)
            return;
        termios quiet = m_saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG));
        quiet.c_cc[VMIN] = 1;
        quiet.c_cc[VTIME] = 0;
        m_active = ::tcsetattr(fd, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff()
    {
        if (m_active)
            ::tcsetattr(m_fd, TCSAFLUSH, &m_saved);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

    bool Active() const { return m_active; }

private:
    int m_fd;
    termios m_saved{};
    bool m_active = false;
};

void WriteAll(int fd, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

constexpr char kInterrupt = 0x03; // Ctrl+C
constexpr char kEndOfText = 0x04; // Ctrl+D
constexpr char kBackspace = 0x08;
constexpr char kKillLine = 0x15; // Ctrl+U
constexpr char kDelete = 0x7F;

// Drops the last character typed, all bytes of it (UTF-8).
void EraseLast(std::string& line)
{
    while (!line.empty()) {
        const unsigned char c = static_cast<unsigned char>(line.back());
        line.pop_back();
        if ((c & 0xC0) != 0x80)
            return;
    }
}

// One line, byte by byte; nothing when the person cancelled or the input ended.
std::optional<std::string> ReadLine(int fd)
{
    std::string line;
    for (;;) {
        char c = 0;
        const ssize_t n = ::read(fd, &c, 1);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || c == kInterrupt || (c == kEndOfText && line.empty()))
            return std::nullopt;
        if (c == '\n' || c == '\r')
            return line;
        if (c == kBackspace || c == kDelete)
            EraseLast(line);
        else if (c == kKillLine)
            line.clear();
        else if (c != kEndOfText)
            line.push_back(c);
    }
}

} // namespace

std::optional<std::string> AskPassword(const std::string& prompt, const char* terminal)
{
    const int fd =
        ::open(terminal ? terminal : kControllingTerminal, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> typed;
    {
        // A terminal whose echo cannot be switched off is not asked: the password would show.
        EchoOff quiet(fd);
        if (quiet.Active()) {
            WriteAll(fd, prompt);
            typed = ReadLine(fd);
            // The line end the person typed was not echoed either.
            WriteAll(fd, "\n");
        }
    }
    ::close(fd);
    return typed;
}
