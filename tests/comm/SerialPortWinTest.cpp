// SerialPort on Windows against a meter on a COM port: the port's name comes from
// KRV68_TEST_PORT (scripts/windows-test.sh links a COM port of a Wine prefix to the simulated
// meter, device address 1). KRV68_TEST_MISSING_PORT names a port that does not exist.

#include "ConnectionTexts.h"
#include "MeterProtocol.h"
#include "SerialPort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <vector>

#include <windows.h>

namespace {

std::string EnvOr(const char* name, const char* fallback)
{
    const char* value = std::getenv(name);
    // An empty variable counts as unset, so the fallback port name is used.
    return value && *value ? value : fallback;
}

const std::string kPort = EnvOr("KRV68_TEST_PORT", "COM5");
const std::string kMissingPort = EnvOr("KRV68_TEST_MISSING_PORT", "COM77");
constexpr int kAddr = 1;

bool AllZero(const Byte* buf, int size)
{
    return std::all_of(buf, buf + size, [](Byte b) { return b == 0; });
}

// Polls Read until the reply has begun to arrive; generous for a loaded machine.
int ReadWhenArrived(SerialPort& port, Byte* buf, int size)
{
    // Polls for up to 1000 × 10 ms, about 10 s. It returns the first nonzero Read, which takes the
    // whole reply because Read waits out the interval once bytes start to arrive.
    for (int i = 0; i < 1000; ++i) {
        if (const int got = port.Read(buf, size))
            return got;
        ::Sleep(10);
    }
    return 0;
}

class SerialPortWinTest : public testing::Test
{
protected:
    bool OpenAt(unsigned baud) { return port.Open(kPort, baud, 8, 0, 0); }

    // Sends a request for the system-information block (200-205).
    void RequestSystemInfo()
    {
        Byte request[kMaxFrame];
        // BuildReadRegs returns the frame length, and Write must send all of it; the observer test
        // shows this request is 8 bytes.
        const int len = protocol.BuildReadRegs(request, kAddr, 200, 6);
        ASSERT_EQ(port.Write(request, len), len);
    }

    // A whole, valid reply to RequestSystemInfo: 6 registers, register 200 the address.
    void ExpectSystemInfoReply(const Byte* reply, int got)
    {
        // 5 framing bytes (address, function, count and two check bytes) plus 2 bytes for each of
        // the 6 registers.
        EXPECT_EQ(got, 5 + 12);
        int regs[6] = {};
        int count = 0;
        ASSERT_TRUE(protocol.CheckReadRegsReply(reply, got, regs, 6, &count));
        EXPECT_EQ(count, 6);
        EXPECT_EQ(regs[0], kAddr);
    }

    MeterProtocol protocol;
    SerialPort port;
};

TEST_F(SerialPortWinTest, NothingWaitingGivesZeroAtOnceAndAZeroedBuffer)
{
    Byte buf[200];
    std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
    EXPECT_EQ(port.Read(buf, 200), 0) << "closed";
    EXPECT_TRUE(AllZero(buf, 200));
    EXPECT_EQ(port.Write(buf, 8), 0) << "closed";

    ASSERT_TRUE(OpenAt(9600)) << "errno " << port.LastError();
    std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
    EXPECT_EQ(port.Read(buf, 200), 0) << "open, line idle";
    EXPECT_TRUE(AllZero(buf, 200));
    // With nothing coming, ReadFrame returns 0 after its 200 ms wait and leaves the buffer zeroed.
    EXPECT_EQ(port.ReadFrame(buf, 200, 17, 200), 0) << "nothing comes";
    EXPECT_TRUE(AllZero(buf, 200));
}

TEST_F(SerialPortWinTest, TimeOutsAndWholeReplyAtEachBaud)
{
    struct Case
    {
        unsigned baud;
        int intervalMs;
        int perByteMs;
    };
    for (const Case c : {Case{2400, 15, 5}, Case{4800, 9, 3}, Case{9600, 6, 2}}) {
        SCOPED_TRACE(c.baud);
        ASSERT_TRUE(OpenAt(c.baud)) << "errno " << port.LastError();
        EXPECT_EQ(port.IntervalTimeoutMs(), c.intervalMs);
        EXPECT_EQ(port.PerByteTimeoutMs(), c.perByteMs);

        RequestSystemInfo();
        Byte reply[200];
        ExpectSystemInfoReply(reply, ReadWhenArrived(port, reply, 200));
        // The reply fills only the first 17 bytes; Read must zero the other 183.
        EXPECT_TRUE(AllZero(reply + 17, 200 - 17)) << "the rest of the buffer stays zero";

        RequestSystemInfo();
        // The same reply read through ReadFrame, which stops at the 17 expected bytes.
        ExpectSystemInfoReply(reply, port.ReadFrame(reply, 200, 17, 10000));
    }
}

TEST_F(SerialPortWinTest, AReplyLeftUnreadIsPurgedByTheNextWrite)
{
    ASSERT_TRUE(OpenAt(9600));
    Byte request[kMaxFrame];
    const int len = protocol.BuildReadRegs(request, kAddr, 0, 10);
    ASSERT_EQ(port.Write(request, len), len);
    Byte first[200];
    // The first reply's head is taken, so the rest of it is surely queued or on its way.
    ASSERT_EQ(port.ReadFrame(first, 200, 1, 10000), 1);
    ::Sleep(200);

    // The next Write must purge those leftover bytes, or the system-information reply would be
    // read behind them and fail its check.
    RequestSystemInfo();
    Byte reply[200];
    ExpectSystemInfoReply(reply, port.ReadFrame(reply, 200, 17, 10000));
}

TEST_F(SerialPortWinTest, ObserverSeesWhatCrossesTheLine)
{
    std::vector<std::pair<CommPort::Direction, int>> seen;
    // Only the direction and byte count of each block are recorded, since the reply's content
    // depends on the simulated meter.
    port.SetObserver([&](CommPort::Direction d, const Byte*, int n) { seen.emplace_back(d, n); });
    ASSERT_TRUE(OpenAt(9600));
    RequestSystemInfo();
    Byte reply[200];
    ASSERT_EQ(port.ReadFrame(reply, 200, 17, 10000), 17);
    const std::vector<std::pair<CommPort::Direction, int>> expected = {
        {CommPort::Direction::Written, 8}, {CommPort::Direction::Read, 17}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SerialPortWinTest, OpenFailuresGiveTheirReasonAndKeepThePortHeld)
{
    SerialPort lone;
    EXPECT_FALSE(lone.Open(kMissingPort, 9600, 8, 0, 0));
    EXPECT_FALSE(lone.IsOpen());
    EXPECT_EQ(lone.LastError(), ENOENT);
    // DescribeOpenError turns the error code into the message shown to the user; the two texts
    // checked here must match exactly.
    EXPECT_EQ(DescribeOpenError(lone.LastError()),
              "The port does not exist. Check that the adapter is plugged in.");

    // NUL exists but is not a serial device, so the open fails with ENOTTY instead of ENOENT.
    EXPECT_FALSE(lone.Open("NUL", 9600, 8, 0, 0)) << "a device that is not a port";
    EXPECT_EQ(lone.LastError(), ENOTTY);
    EXPECT_FALSE(lone.Open(kPort, 0, 8, 0, 0)) << "baud 0";
    EXPECT_EQ(lone.LastError(), EINVAL);

    // A port that never opened successfully reports connection 0.
    EXPECT_EQ(lone.Connection(), 0u) << "no open succeeded";

    ASSERT_TRUE(OpenAt(9600));
    const unsigned connection = port.Connection();
    EXPECT_FALSE(port.Open(kMissingPort, 9600, 8, 0, 0));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.PortName(), kPort);
    EXPECT_EQ(port.Connection(), connection) << "a failed open is no new connection";
    ASSERT_TRUE(OpenAt(9600));
    EXPECT_EQ(port.Connection(), connection + 1) << "every successful open is a new one";
    RequestSystemInfo();
    Byte reply[200];
    ExpectSystemInfoReply(reply, port.ReadFrame(reply, 200, 17, 10000));
}

TEST_F(SerialPortWinTest, ASecondOpenOfAHeldPortFails)
{
    ASSERT_TRUE(OpenAt(9600));
    SerialPort second;
    EXPECT_FALSE(second.Open(kPort, 9600, 8, 0, 0));
    EXPECT_EQ(second.LastError(), EBUSY);
    EXPECT_EQ(DescribeOpenError(second.LastError()), "The port is in use by another program.");

    // The port that holds the line may open the same name again; this only reconfigures it, and
    // 4800 baud gives a 9 ms interval.
    EXPECT_TRUE(OpenAt(4800)) << "the holder reconfigures its own port";
    EXPECT_EQ(port.IntervalTimeoutMs(), 9);

    port.Close();
    EXPECT_FALSE(port.IsOpen());
    EXPECT_EQ(port.PortName(), "");
    // A second Close on a closed port does nothing.
    port.Close();
    ASSERT_TRUE(second.Open(kPort, 9600, 8, 0, 0)) << "free once closed";
    second.Close();
    // Close cleared the name, so this Open opens the device afresh instead of only reconfiguring.
    EXPECT_TRUE(OpenAt(9600)) << "the same name opens afresh after Close";
}

} // namespace
