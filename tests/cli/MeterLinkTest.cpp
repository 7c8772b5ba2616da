// MeterLink against a scripted meter on a pseudo-terminal: replies that pause inside the frame
// (as USB adapters and busy meters deliver them) and the tail of a bad reply that is still
// arriving when the request is repeated.

#include "MeterLink.h"
#include "ScriptedMeter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

// A reply to "read 2 registers": values 0x1234 and 0x5678.
Bytes GoodReply()
{
    return ScriptedMeter::ReadReply(1, {0x1234, 0x5678});
}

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
    ScriptedMeter meter(
        [](int fd, const Bytes&, int) { ScriptedMeter::Send(fd, GoodReply(), 3, 100); });
    MeterLink link(Settings(meter.Path(), 0));
    ASSERT_TRUE(link.Open()) << link.Failure().message;
    std::vector<int> regs;
    ASSERT_TRUE(link.ReadRegisters(0, 2, regs)) << link.Failure().message;
    EXPECT_EQ(regs, (std::vector<int>{0x1234, 0x5678}));
    EXPECT_EQ(link.Attempts(), 1);
}

TEST(MeterLinkTest, TailOfABadReplyDoesNotSpoilTheRepeatedRequest)
{
    ScriptedMeter meter([](int fd, const Bytes&, int request) {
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
    ScriptedMeter meter([](int fd, const Bytes&, int) {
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
