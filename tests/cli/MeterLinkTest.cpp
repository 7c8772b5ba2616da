// MeterLink against a scripted meter on a pseudo-terminal: replies that pause inside the frame
// (as USB adapters and busy meters deliver them) and the tail of a bad reply that is still
// arriving when the request is repeated.

#include "MeterLink.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<Byte>;

Bytes WithCrc(Bytes frame)
{
    const std::uint16_t crc = MeterProtocol::CalcCRC(frame.data(), static_cast<int>(frame.size()));
    frame.push_back(static_cast<Byte>(crc & 0xFF));
    frame.push_back(static_cast<Byte>(crc >> 8));
    return frame;
}

// A reply to "read 2 registers": values 0x1234 and 0x5678.
Bytes GoodReply()
{
    return WithCrc({1, 3, 4, 0x12, 0x34, 0x56, 0x78});
}

// The meter's end of a pty: answers each 8-byte request with what `answer` writes.
class ScriptedMeter
{
public:
    using Answer = std::function<void(int fd, int request)>;

    explicit ScriptedMeter(Answer answer) : m_answer(std::move(answer))
    {
        char name[128] = {};
        termios raw{};
        cfmakeraw(&raw);
        if (openpty(&m_master, &m_slave, name, &raw, nullptr) == 0)
            m_path = name;
        m_thread = std::thread([this] { Serve(); });
    }

    ~ScriptedMeter()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_master);
        ::close(m_slave);
    }

    const std::string& Path() const { return m_path; }

    static void Send(int fd, const Bytes& bytes, int pauseAfter = -1, int pauseMs = 0)
    {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            [[maybe_unused]] const ssize_t n = ::write(fd, &bytes[i], 1);
            if (static_cast<int>(i) == pauseAfter)
                std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
        }
    }

private:
    void Serve()
    {
        int got = 0;
        int requests = 0;
        while (!m_stop) {
            pollfd pfd{m_master, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0)
                continue;
            Byte buf[64];
            const ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0)
                continue;
            got += static_cast<int>(n);
            for (; got >= 8; got -= 8)
                m_answer(m_master, requests++);
        }
    }

    Answer m_answer;
    int m_master = -1;
    int m_slave = -1;
    std::string m_path;
    std::thread m_thread;
    bool volatile m_stop = false;
};

LinkSettings Settings(const std::string& port, int retries)
{
    LinkSettings s;
    s.port = port;
    s.timeoutMs = 400;
    s.retries = retries;
    return s;
}

TEST(MeterLinkTest, ReplyThatPausesInsideTheFrameIsReadWhole)
{
    ScriptedMeter meter([](int fd, int) { ScriptedMeter::Send(fd, GoodReply(), 3, 100); });
    MeterLink link(Settings(meter.Path(), 0));
    ASSERT_TRUE(link.Open()) << link.Failure().message;
    std::vector<int> regs;
    ASSERT_TRUE(link.ReadRegisters(0, 2, regs)) << link.Failure().message;
    EXPECT_EQ(regs, (std::vector<int>{0x1234, 0x5678}));
    EXPECT_EQ(link.Attempts(), 1);
}

TEST(MeterLinkTest, TailOfABadReplyDoesNotSpoilTheRepeatedRequest)
{
    ScriptedMeter meter([](int fd, int request) {
        if (request == 0) {
            Bytes bad = GoodReply();
            bad.back() ^= 0xFF;
            ScriptedMeter::Send(fd, bad);
            // line noise that keeps coming for a while after the frame
            for (int i = 0; i < 20; ++i) {
                ScriptedMeter::Send(fd, {0x55});
                std::this_thread::sleep_for(std::chrono::milliseconds(3));
            }
        } else {
            ScriptedMeter::Send(fd, GoodReply());
        }
    });
    MeterLink link(Settings(meter.Path(), 1));
    ASSERT_TRUE(link.Open()) << link.Failure().message;
    std::vector<int> regs;
    ASSERT_TRUE(link.ReadRegisters(0, 2, regs)) << link.Failure().message;
    EXPECT_EQ(regs, (std::vector<int>{0x1234, 0x5678}));
    EXPECT_EQ(link.Attempts(), 2);
}

TEST(MeterLinkTest, ReplyThatStopsShortIsIncomplete)
{
    ScriptedMeter meter([](int fd, int) {
        const Bytes reply = GoodReply();
        ScriptedMeter::Send(fd, Bytes(reply.begin(), reply.begin() + 5));
    });
    MeterLink link(Settings(meter.Path(), 0));
    ASSERT_TRUE(link.Open());
    std::vector<int> regs;
    EXPECT_FALSE(link.ReadRegisters(0, 2, regs));
    EXPECT_EQ(link.Failure().kind, LinkFailure::Incomplete);
    EXPECT_TRUE(regs.empty());
}

} // namespace
