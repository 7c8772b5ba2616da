// MeterLink against a scripted meter on a pseudo-terminal: replies that pause inside the frame
// (as USB adapters and busy meters deliver them), the tail of a bad reply that is still
// arriving when the request is repeated, and frames that do not belong to the request.

#include "MeterLink.h"
#include "ScriptedMeter.h"
#include "ScriptedTcpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sstream>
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

// Complete frames that answer something else come before the reply, or a late reply to the
// first attempt arrives while the second is due: the values read are always the reply's, and
// the trace names what was skipped or discarded.
TEST(MeterLinkTest, TakesTheReplyThatBelongsToTheRequest)
{
    using Script = std::function<void(int fd, int index)>;
    const Bytes wrong = ScriptedMeter::ReadReply(1, {0x0BAD, 0x0BAD});
    struct Case
    {
        const char* what;
        Script script;
        int attempts;
        const char* traced; // a trace line holds this
    } cases[] = {
        {"a reply of another length first",
         [](int fd, int) {
             ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(1, {0x0BAD}));
             ScriptedMeter::Send(fd, GoodReply());
         },
         1, "skipped, not the reply to this request (1 register for 2 asked)"},
        {"another device's frame of the same length first",
         [](int fd, int) {
             ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(7, {0x0BAD, 0x0BAD}));
             ScriptedMeter::Send(fd, GoodReply());
         },
         1, "skipped, not the reply to this request (from device 7, not device 1)"},
        {"a frame of another function first",
         [](int fd, int) {
             ScriptedMeter::Send(fd, ScriptedMeter::WithCrc({1, 4, 4, 0x0B, 0xAD, 0x0B, 0xAD}));
             ScriptedMeter::Send(fd, GoodReply());
         },
         1, "skipped, not the reply to this request (function 4 to a function 3 request)"},
        {"the first attempt answered late, with other values",
         [&wrong](int fd, int index) {
             if (index == 0)
                 std::this_thread::sleep_for(std::chrono::milliseconds(600));
             ScriptedMeter::Send(fd, index == 0 ? wrong : GoodReply());
         },
         2, "discarded: arrived while the line settled"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedMeter meter([&c](int fd, const Bytes&, int index) { c.script(fd, index); });
        MeterLink link(Settings(meter.Path(), 1));
        std::ostringstream trace;
        link.SetTrace(&trace);
        ASSERT_TRUE(link.Open()) << link.Failure().message;
        std::vector<int> regs;
        ASSERT_TRUE(link.ReadRegisters(0, 2, regs)) << link.Failure().message;
        EXPECT_EQ(regs, (std::vector<int>{0x1234, 0x5678}));
        EXPECT_EQ(link.Attempts(), c.attempts);
        EXPECT_NE(trace.str().find(c.traced), std::string::npos) << trace.str();
    }
}

// The trace is the station's evidence: a reply that came in pieces is one frame, as taken.
TEST(MeterLinkTest, TraceShowsAReplyInPiecesAsOneFrame)
{
    ScriptedMeter meter(
        [](int fd, const Bytes&, int) { ScriptedMeter::Send(fd, GoodReply(), 3, 100); });
    MeterLink link(Settings(meter.Path(), 0));
    std::ostringstream trace;
    link.SetTrace(&trace);
    ASSERT_TRUE(link.Open());
    std::vector<int> regs;
    ASSERT_TRUE(link.ReadRegisters(0, 2, regs)) << link.Failure().message;
    std::istringstream lines(trace.str());
    std::vector<std::string> rx;
    for (std::string line; std::getline(lines, line);)
        if (line.find("  RX  ") != std::string::npos)
            rx.push_back(line);
    ASSERT_EQ(rx.size(), 1u) << trace.str();
    EXPECT_NE(rx[0].find("  RX  01 03 04 12 34 56 78 "), std::string::npos) << rx[0];
    EXPECT_TRUE(rx[0].ends_with("dev 1 read registers (3) reply, 4 data bytes, CRC ok")) << rx[0];
}

// A Modbus TCP gateway that answers with something other than the reply: the message names
// what it sent instead of saying only that no reply came.
TEST(MeterLinkTest, GatewayFaultsNameTheirCause)
{
    // The ADU of the reply to the request (values 0x1234, 0x5678), then one field changed.
    const auto reply = [](const Bytes& request, int at, int value) {
        Bytes adu = {request.at(0), request.at(1), 0, 0, 0, 7, 1, 3, 4, 0x12, 0x34, 0x56, 0x78};
        if (at >= 0)
            adu[static_cast<size_t>(at)] = static_cast<Byte>(value);
        return adu;
    };
    struct Case
    {
        const char* what;
        int at; // the byte changed, -1 for garbage instead of an ADU
        int value;
        const char* cause;
    } cases[] = {
        {"another unit", 6, 2, "the gateway answered with unit id 2, not 1"},
        {"another transaction", 1, 0x77, "the gateway answered with transaction id 119, not 1"},
        {"length 0", 5, 0, "the gateway sent 13 bytes that are not a reply (MBAP length 0, "},
        {"length too short", 5, 1, "(MBAP length 1, too short for a reply)"},
        {"length 65535", 4, 0xFF, "(MBAP length 65287, longer than any reply)"},
        {"protocol id 1", 3, 1, "the gateway sent 13 bytes that are not a reply (protocol id 1"},
        {"garbage", -1, 0, "the gateway sent 12 bytes that are not a reply (protocol id"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedTcpServer gateway([&](int fd, const std::vector<Byte>& request) {
            if (request.size() < 12)
                return;
            if (c.at < 0)
                ScriptedTcpServer::Send(
                    fd, Bytes{'H', 'E', 'L', 'L', 'O', ' ', 'W', 'O', 'R', 'L', 'D', '\n'});
            else
                ScriptedTcpServer::Send(fd, reply(request, c.at, c.value));
            std::this_thread::sleep_for(std::chrono::milliseconds(900));
        });
        LinkSettings settings = Settings("tcp://127.0.0.1:" + std::to_string(gateway.Port()), 0);
        settings.timeoutMs = 300;
        MeterLink link(settings);
        std::ostringstream trace;
        link.SetTrace(&trace);
        ASSERT_TRUE(link.Open()) << link.Failure().message;
        std::vector<int> regs;
        EXPECT_FALSE(link.ReadRegisters(0, 2, regs));
        EXPECT_TRUE(regs.empty());
        const std::string& message = link.Failure().message;
        EXPECT_EQ(message.rfind("no reply from device 1 on " + settings.port + ": ", 0), 0u)
            << message;
        EXPECT_NE(message.find(c.cause), std::string::npos) << message;
        // The trace shows the bytes that came, with what became of them.
        EXPECT_NE(trace.str().find("dropped by the network port"), std::string::npos)
            << trace.str();
    }
}

} // namespace
