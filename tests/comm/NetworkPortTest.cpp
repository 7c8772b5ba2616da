// The network port against a scripted server on loopback: framing, segments, stray
// transactions, a closing peer and the reasons a connection fails.

#include "NetworkPort.h"
#include "FrameBytes.h"
#include "MbapFrame.h"
#include "MeterProtocol.h"
#include "ScriptedTcpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

#include <sys/socket.h>

namespace {

using Framing = NetworkPort::Framing;

// The meter's reply to "read 2 registers from 0x19" as an ADU of this transaction.
Frame ReplyAdu(Byte hi, Byte lo)
{
    // The transaction id bytes come from the request, followed by protocol 0 and a length of 7
    // (unit, function, byte count and 4 data bytes), then registers 0x1234 and 0xABCD: 13 bytes in
    // all.
    return {hi, lo, 0x00, 0x00, 0x00, 0x07, 0x01, 0x03, 0x04, 0x12, 0x34, 0xAB, 0xCD};
}

// Blocks the script until the client hangs up, so the server never closes first.
void WaitForClientToLeave(int fd)
{
    // recv returns 0 once the client closes and a negative value on error; anything else received
    // is thrown away.
    Byte scrap[64];
    while (::recv(fd, scrap, sizeof scrap, 0) > 0) {
    }
}

class NetworkPortTest : public testing::Test
{
protected:
    int ReadTwoRegisters(Framing framing, unsigned tcpPort)
    {
        EXPECT_TRUE(port.Open("127.0.0.1", tcpPort, framing)) << port.LastErrorText();
        // Every helper call reads 2 registers from 0x19, the request ReplyAdu answers.
        const int len = meter.BuildReadRegs(request, 1, 0x19, 2);
        EXPECT_EQ(port.Write(request, len), len);
        // 9 bytes is the RTU-shaped reply for 2 registers, 5 + 2 * 2, which the port hands back
        // whatever the framing.
        return port.ReadFrame(reply, sizeof reply, 9, 5000);
    }

    void ExpectRegisters(int got)
    {
        ASSERT_EQ(got, 9);
        int out[2] = {};
        // The decoded values must be the ones ReplyAdu carries.
        ASSERT_TRUE(codec.CheckReadRegsReply(reply, got, out, 2));
        EXPECT_EQ(out[0], 0x1234);
        EXPECT_EQ(out[1], 0xABCD);
    }

    NetworkPort port;
    MeterProtocol meter;
    const CommProtocol& codec = meter;
    Byte request[kMaxFrame] = {};
    Byte reply[300] = {};
};

TEST_F(NetworkPortTest, SendsThePduUnderAnMbapHeaderAndGathersAReplySentByteByByte)
{
    std::vector<Byte> seen;
    ScriptedTcpServer server([&](int fd, const std::vector<Byte>& req) {
        seen = req;
        // The first two request bytes are the transaction id, so they must be there before the
        // reply can copy them.
        if (req.size() >= 2)
            ScriptedTcpServer::SendEachByte(fd, ReplyAdu(req[0], req[1]));
        WaitForClientToLeave(fd);
    });
    ExpectRegisters(ReadTwoRegisters(Framing::ModbusTcp, server.Port()));
    // Closing first lets WaitForClientToLeave return, so Join ends; after the join, seen, written
    // on the server thread, can be read.
    port.Close();
    server.Join();
    // Transaction id, protocol 0, length 6, unit 1, then the PDU without a CRC.
    ASSERT_EQ(seen.size(), 12u);
    // The first two bytes, the transaction id, are left to the port and so are skipped.
    EXPECT_EQ(Frame(seen.begin() + 2, seen.end()), Hex("00 00 00 06 01 03 00 19 00 02"));
}

TEST_F(NetworkPortTest, DropsRepliesOfOtherTransactionsAndTakesItsOwn)
{
    ScriptedTcpServer server([](int fd, const std::vector<Byte>& req) {
        // Without the full 7-byte header there is no transaction to answer.
        if (req.size() < 7)
            return;
        // The stray reply's transaction id is one higher, and its first data byte is changed to
        // 0x99, so taking it by mistake would fail the 0x1234 check.
        Frame stray = ReplyAdu(req[0], static_cast<Byte>(req[1] + 1));
        stray[10] = 0x99;
        Frame otherUnit = ReplyAdu(req[0], req[1]);
        // This one has our transaction id but unit 2, so it must be dropped too.
        otherUnit[6] = 2;
        Frame all = stray;
        all.insert(all.end(), otherUnit.begin(), otherUnit.end());
        const Frame own = ReplyAdu(req[0], req[1]);
        all.insert(all.end(), own.begin(), own.end());
        // All three ADUs go out in one send, so the port must split a single stream into frames
        // and skip the first two.
        ScriptedTcpServer::Send(fd, all);
        WaitForClientToLeave(fd);
    });
    ExpectRegisters(ReadTwoRegisters(Framing::ModbusTcp, server.Port()));
    port.Close();
}

TEST_F(NetworkPortTest, APeerClosingMidReplyGivesNothingAndTheReason)
{
    ScriptedTcpServer server([](int fd, const std::vector<Byte>& req) {
        if (req.size() >= 2) {
            const Frame whole = ReplyAdu(req[0], req[1]);
            // Only the first 8 bytes of the 13 are sent, then the script returns without the rest.
            ScriptedTcpServer::Send(fd, Frame(whole.begin(), whole.begin() + 8));
        }
    });
    EXPECT_EQ(ReadTwoRegisters(Framing::ModbusTcp, server.Port()), 0);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_NE(port.LastErrorText().find("closed the connection"), std::string::npos)
        << port.LastErrorText();
    // Write must give 0 once the link is closed.
    EXPECT_EQ(port.Write(request, 8), 0) << "nothing goes out on a closed link";
    EXPECT_TRUE(port.DeviceGone()) << "the link keeper must hear that the gateway went";

    // A new connection clears it; a silent gateway is no gone one.
    ScriptedTcpServer silent([](int fd, const std::vector<Byte>&) { WaitForClientToLeave(fd); });
    ASSERT_TRUE(port.Open("127.0.0.1", silent.Port(), Framing::ModbusTcp));
    EXPECT_FALSE(port.DeviceGone());
    const int len = meter.BuildReadRegs(request, 1, 0, 2);
    ASSERT_EQ(port.Write(request, len), len);
    // A 100 ms wait with no reply returns 0 but does not mark the device gone; here only a closed
    // connection does that.
    EXPECT_EQ(port.ReadFrame(reply, sizeof reply, 9, 100), 0);
    EXPECT_FALSE(port.DeviceGone());
    port.Close();
}

TEST_F(NetworkPortTest, AReplyThatNeverComesEndsAtTheTimeOutWithoutSpinning)
{
    ScriptedTcpServer server([](int fd, const std::vector<Byte>&) { WaitForClientToLeave(fd); });
    ASSERT_TRUE(port.Open("127.0.0.1", server.Port(), Framing::ModbusTcp));
    const int len = meter.BuildReadRegs(request, 1, 0, 2);
    ASSERT_EQ(port.Write(request, len), len);
    // CPU time of this thread is measured around the wait, so a busy loop shows up even when the
    // wall time looks right.
    timespec cpu0{}, cpu1{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.ReadFrame(reply, sizeof reply, 9, 400), 0);
    const auto waited = std::chrono::steady_clock::now() - start;
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu1);
    // 350 ms leaves 50 ms of slack under the 400 ms time-out.
    EXPECT_GE(waited, std::chrono::milliseconds(350)) << "gave up before the time-out";
    const double cpuMs = (cpu1.tv_sec - cpu0.tv_sec) * 1e3 + (cpu1.tv_nsec - cpu0.tv_nsec) / 1e6;
    EXPECT_LT(cpuMs, 100.0) << "the wait burned the processor";
    EXPECT_TRUE(port.IsOpen());
    // Read must return at once with 0 and must not wait for data.
    EXPECT_EQ(port.Read(reply, sizeof reply), 0) << "Read returns at once with nothing there";
    port.Close();
}

TEST_F(NetworkPortTest, RtuOverTcpPassesBytesThroughAndGathersSegments)
{
    std::vector<Byte> seen;
    // In RTU over TCP the frame keeps its CRC and has no MBAP header, and the reply goes out one
    // byte at a time.
    const Frame rtuReply = Sealed(Hex("01 03 04 12 34 AB CD"));
    ScriptedTcpServer server([&](int fd, const std::vector<Byte>& req) {
        seen = req;
        ScriptedTcpServer::SendEachByte(fd, rtuReply);
        WaitForClientToLeave(fd);
    });
    ExpectRegisters(ReadTwoRegisters(Framing::RtuOverTcp, server.Port()));
    port.Close();
    server.Join();
    // The request must go out unchanged, CRC included.
    EXPECT_EQ(seen, Sealed(Hex("01 03 00 19 00 02")));
}

TEST_F(NetworkPortTest, FailedConnectionsSayWhy)
{
    struct Case
    {
        std::string host;
        unsigned port;
        const char* reason;
    };
    // The first case expects refusal on loopback; the second uses a .invalid host, which never
    // resolves.
    const Case cases[] = {
        {"127.0.0.1", ScriptedTcpServer::ClosedPort(), "connection refused"},
        {"no-such-gateway.invalid", 502, "unknown host \"no-such-gateway.invalid\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_FALSE(port.Open(c.host, c.port, Framing::ModbusTcp));
        EXPECT_FALSE(port.IsOpen());
        EXPECT_NE(port.LastErrorText().find(c.reason), std::string::npos) << port.LastErrorText();
        // rfind(host, 0) == 0 means the error text starts with the host it tried.
        EXPECT_EQ(port.LastErrorText().rfind(c.host, 0), 0u) << "names the address";
    }
}

TEST(MbapFrameTest, RefusesHeadersThatCannotBeModbusTcp)
{
    // The header says 6 bytes follow, giving a 12-byte ADU; a 7th header byte is needed before any
    // answer.
    EXPECT_EQ(AduLength(Hex("00 01 00 00 00 06 01").data(), 7), 12);
    EXPECT_EQ(AduLength(Hex("00 01 00 00 00 06").data(), 6), 0) << "header incomplete";
    // Here the protocol id is 1 where 0 is needed.
    EXPECT_EQ(AduLength(Hex("00 01 00 01 00 06 01").data(), 7), -1) << "protocol id";
    // A length of 1 covers the unit byte only and leaves no function code.
    EXPECT_EQ(AduLength(Hex("00 01 00 00 00 01 01").data(), 7), -1) << "no function";
    // A length of 0x0100 is 256, longer than any Modbus PDU.
    EXPECT_EQ(AduLength(Hex("00 01 00 00 01 00 01").data(), 7), -1) << "longer than any PDU";
}

TEST(NetworkAddressTest, ReadsTheTwoSchemes)
{
    struct Case
    {
        const char* name;
        bool ok;
        const char* host;
        unsigned port;
        Framing framing;
    };
    // Without a port, 502 is used; brackets around an IPv6 host are removed. The failures are an
    // empty host, an empty port, 0, above 65535, trailing characters, an unclosed bracket and a
    // path with no scheme.
    const Case cases[] = {
        {"tcp://192.168.1.50", true, "192.168.1.50", 502, Framing::ModbusTcp},
        {"tcp://gw.plant:1502", true, "gw.plant", 1502, Framing::ModbusTcp},
        {"rtu+tcp://10.0.0.7:4001", true, "10.0.0.7", 4001, Framing::RtuOverTcp},
        {"tcp://[::1]:503", true, "::1", 503, Framing::ModbusTcp},
        {"tcp://[::1]", true, "::1", 502, Framing::ModbusTcp},
        {"tcp://", false, "", 0, Framing::ModbusTcp},
        {"tcp://host:", false, "", 0, Framing::ModbusTcp},
        {"tcp://host:0", false, "", 0, Framing::ModbusTcp},
        {"tcp://host:65536", false, "", 0, Framing::ModbusTcp},
        {"tcp://host:12x", false, "", 0, Framing::ModbusTcp},
        {"tcp://[::1", false, "", 0, Framing::ModbusTcp},
        {"/dev/ttyUSB0", false, "", 0, Framing::ModbusTcp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkAddress a;
        std::string error;
        ASSERT_EQ(ParseNetworkAddress(c.name, a, error), c.ok) << error;
        if (!c.ok) {
            // Every refused address must come with a reason.
            EXPECT_FALSE(error.empty());
            continue;
        }
        EXPECT_EQ(a.host, c.host);
        EXPECT_EQ(a.port, c.port);
        EXPECT_EQ(a.framing, c.framing);
    }
}

} // namespace
