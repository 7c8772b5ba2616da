// The password prompt on a terminal (a pseudo-terminal here): nothing typed is echoed, the
// line editing keys work, Ctrl+C and Ctrl+D cancel, and the terminal gets its echo back.

#include "TerminalPassword.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

class Pty
{
public:
    Pty()
    {
        char name[256] = {};
        if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) == 0)
            m_name = name;
    }
    ~Pty()
    {
        ::close(m_master);
        ::close(m_slave);
    }

    const char* Name() const { return m_name.c_str(); }
    bool Echoes() const
    {
        termios t{};
        ::tcgetattr(m_slave, &t);
        return (t.c_lflag & ECHO) != 0;
    }
    void Type(const std::string& keys)
    {
        ASSERT_EQ(::write(m_master, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // What the terminal showed, until `until` appears or 20 s pass.
    std::string ShownUntil(const std::string& until)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_shown.find(until) == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            pollfd p{m_master, POLLIN, 0};
            if (::poll(&p, 1, 50) > 0) {
                char buf[256];
                const ssize_t n = ::read(m_master, buf, sizeof buf);
                if (n > 0)
                    m_shown.append(buf, static_cast<std::size_t>(n));
            }
        }
        return m_shown;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    std::string m_name;
    std::string m_shown;
};

TEST(TerminalPassword, ReadsALineWithoutEcho)
{
    struct Case
    {
        const char* keys;
        std::optional<std::string> typed;
    };
    const Case cases[] = {
        {"torvenlamp\r", "torvenlamp"},
        {"torvX\x7f"
         "enlamp\n",
         "torvenlamp"},                 // backspace
        {"wrong\x15~~^^\r", "~~^^"},    // Ctrl+U clears the line
        {"\xE5\xAF\x86\x7fok\r", "ok"}, // backspace takes a whole character
        {"torven\x03", std::nullopt},   // Ctrl+C
        {"\x04", std::nullopt},         // Ctrl+D on an empty line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Pty pty;
        ASSERT_TRUE(pty.Echoes());
        auto asked =
            std::async(std::launch::async, [&] { return AskPassword("Password: ", pty.Name()); });
        pty.ShownUntil("Password: ");
        pty.Type(c.keys);
        ASSERT_EQ(asked.wait_for(std::chrono::seconds(20)), std::future_status::ready);
        EXPECT_EQ(asked.get(), c.typed);
        const std::string shown = pty.ShownUntil("\n");
        EXPECT_EQ(shown.substr(0, shown.find('\r')).substr(0, shown.find('\n')), "Password: ");
        EXPECT_TRUE(pty.Echoes());
    }
}

TEST(TerminalPassword, NoTerminalGivesNothing)
{
    EXPECT_EQ(AskPassword("Password: ", "/nonexistent/tty"), std::nullopt);
    // A file is no terminal: its echo cannot be switched off, so nothing is asked.
    EXPECT_EQ(AskPassword("Password: ", "/dev/null"), std::nullopt);
}

} // namespace
