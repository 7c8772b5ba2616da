// SerialPort on a real pseudo-terminal; the test plays the meter on the master side.

#include "SerialPort.h"
#include "FrameBytes.h"
#include "PtyPair.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <thread>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <termios.h>
#include <unistd.h>

namespace {

// An 8-byte request and a 7-byte reply used as the traffic on the line; the tests compare them
// byte for byte only.
const Frame kRequest = {0x01, 0x03, 0x00, 0x00, 0x00, 0x0A, 0xC5, 0xCD};
const Frame kReply = {0x01, 0x03, 0x02, 0x27, 0x10, 0xA2, 0x78};

// Read and ReadFrame are expected to zero the whole buffer past what arrived, so the tests
// pre-fill buffers with 0xAA and look for zeros.
bool AllZero(const Byte* buf, int size)
{
    return std::all_of(buf, buf + size, [](Byte b) { return b == 0; });
}

// The descriptors of this process that have `path` open.
std::set<int> FdsOpenOn(const std::string& path)
{
    std::set<int> fds;
    // Each entry is a symlink to the file that descriptor has open. The error_code overload
    // returns an empty path for a descriptor that has closed since listing, so such an entry is
    // simply skipped.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        if (std::filesystem::read_symlink(entry.path(), ec) == path)
            fds.insert(std::stoi(entry.path().filename().string()));
    }
    return fds;
}

class SerialPortTest : public testing::Test
{
protected:
    // Opens with 8 data bits, parity code 0 and stop code 0.
    bool OpenAt(unsigned baud) { return port.Open(pty.SlavePath(), baud, 8, 0, 0); }

    // Sends the reply as the meter and waits until it is queued at the port.
    void MeterReplies(const Frame& reply)
    {
        pty.Send(reply);
        // Read returns once the line falls quiet, so the whole reply must already be queued at the
        // slave before Read is called, or the test would race the meter.
        ASSERT_TRUE(pty.WaitQueuedAtPort(static_cast<int>(reply.size())));
    }

    PtyPair pty;
    SerialPort port;
};

TEST_F(SerialPortTest, ReadWithNothingWaitingGivesZeroAndAZeroedBuffer)
{
    Byte buf[200];
    std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
    EXPECT_EQ(port.Read(buf, 200), 0) << "closed";
    EXPECT_TRUE(AllZero(buf, 200));
    // A closed port writes nothing: the meter side must find no pending bytes.
    EXPECT_EQ(port.Write(kRequest.data(), 8), 0) << "closed";
    EXPECT_EQ(pty.PendingTowardsMeter(), 0);

    ASSERT_TRUE(OpenAt(9600));
    std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
    EXPECT_EQ(port.Read(buf, 200), 0) << "open, line idle";
    EXPECT_TRUE(AllZero(buf, 200));
}

TEST_F(SerialPortTest, RequestAndReplyCrossTheLine)
{
    ASSERT_TRUE(OpenAt(9600));
    ASSERT_EQ(port.Write(kRequest.data(), 8), 8);
    EXPECT_EQ(pty.Receive(8), kRequest);
    MeterReplies(kReply);
    Byte buf[200];
    ASSERT_EQ(port.Read(buf, 200), 7);
    EXPECT_EQ(Frame(buf, buf + 7), kReply);
    // Past the 7 bytes received, all 193 remaining bytes must read as zero.
    EXPECT_TRUE(AllZero(buf + 7, 193));
}

TEST_F(SerialPortTest, ReplyLeftUnreadIsDiscardedByTheNextWrite)
{
    ASSERT_TRUE(OpenAt(9600));
    ASSERT_EQ(port.Write(kRequest.data(), 8), 8);
    ASSERT_EQ(pty.Receive(8), kRequest);
    Byte buf[200];
    EXPECT_EQ(port.Read(buf, 200), 0) << "read before the reply came";
    MeterReplies(kReply); // arrives late: no read before the next request

    ASSERT_EQ(port.Write(kRequest.data(), 8), 8);
    EXPECT_EQ(pty.Receive(8), kRequest);
    // The second Write must drop input left queued at the port before it sends, so the stale reply
    // cannot be taken as the answer to the new request.
    EXPECT_EQ(pty.QueuedAtPort(), 0);
    EXPECT_EQ(port.Read(buf, 200), 0);
}

// A request still on its way to the meter is never cut short by the next one: the 47-byte
// alarm-parameter write at 2400 baud (about 200 ms on the line) followed at once by a read.
TEST_F(SerialPortTest, NextWriteNeverCutsTheRequestBeforeIt)
{
    ASSERT_TRUE(OpenAt(2400));
    Frame write = Hex("01 10 00 DC 00 13 26");
    for (int i = 0; i < 19; ++i)
        write.insert(write.end(), {0x00, static_cast<Byte>(i)});
    write = Sealed(write);
    ASSERT_EQ(write.size(), 47u);

    Frame both = write;
    both.insert(both.end(), kRequest.begin(), kRequest.end());
    // How soon the line takes the bytes varies with the machine: try it many times.
    for (int round = 0; round < 100; ++round) {
        ASSERT_EQ(port.Write(write.data(), 47), 47);
        ASSERT_EQ(port.Write(kRequest.data(), 8), 8);
        // Both frames must reach the meter whole and in order within 2 s. Discarding unsent output
        // on the second Write would lose the tail of the 47-byte frame.
        ASSERT_EQ(pty.Receive(55, 2000), both) << "round " << round;
    }
}

TEST_F(SerialPortTest, FailedOpenKeepsThePortHeld)
{
    ASSERT_TRUE(OpenAt(9600));
    const unsigned connection = port.Connection();
    // A missing path and an empty name both fail with ENOENT. In each case the port keeps its
    // earlier connection and name, and still carries writes.
    for (const std::string& name : {std::string("/dev/does-not-exist"), std::string()}) {
        SCOPED_TRACE("name '" + name + "'");
        EXPECT_FALSE(port.Open(name, 9600, 8, 0, 0));
        EXPECT_EQ(port.LastError(), ENOENT);
        EXPECT_TRUE(port.IsOpen());
        EXPECT_EQ(port.PortName(), pty.SlavePath());
        EXPECT_EQ(port.Connection(), connection) << "a failed open is no new connection";
        ASSERT_EQ(port.Write(kRequest.data(), 8), 8);
        EXPECT_EQ(pty.Receive(8), kRequest);
    }
    ASSERT_TRUE(OpenAt(4800));
    // Connection() counts successful opens only; a reopen that succeeds raises it by exactly one.
    EXPECT_EQ(port.Connection(), connection + 1) << "every successful open is a new one";
}

TEST_F(SerialPortTest, NonTerminalIsRefused)
{
    ASSERT_TRUE(OpenAt(9600));
    const std::string file = ::testing::TempDir() + "krv68-not-a-port";
    {
        // The temporary scope closes the stream before Open, so the file exists and is complete
        // when the port tries it.
        std::ofstream(file) << "keep";
    }
    EXPECT_FALSE(port.Open(file, 9600, 8, 0, 0));
    // An ordinary file is refused with ENOTTY, and the port keeps holding the pty.
    EXPECT_EQ(port.LastError(), ENOTTY);
    EXPECT_EQ(port.PortName(), pty.SlavePath());
    std::remove(file.c_str());
}

TEST_F(SerialPortTest, ReopeningTheHeldNameOnlyReconfigures)
{
    ASSERT_TRUE(OpenAt(9600));
    // Taken after the first open, this set includes the port's descriptor and the PtyPair's own. A
    // reopen of the same name must leave the set unchanged and only change the line settings: 2400
    // baud gives a 15 ms interval.
    const std::set<int> held = FdsOpenOn(pty.SlavePath());
    EXPECT_EQ(pty.LineBaud(), 9600u);

    ASSERT_TRUE(OpenAt(2400));
    EXPECT_EQ(FdsOpenOn(pty.SlavePath()), held) << "the port was opened again";
    EXPECT_EQ(pty.LineBaud(), 2400u);
    EXPECT_EQ(port.IntervalTimeoutMs(), 15);
    EXPECT_EQ(port.PortName(), pty.SlavePath());
}

TEST_F(SerialPortTest, CloseForgetsTheNameSoTheNextOpenIsFresh)
{
    port.Close(); // closed already: nothing happens
    EXPECT_FALSE(port.IsOpen());
    // The baseline counts descriptors held outside the port, such as the PtyPair's own slave
    // descriptor.
    const std::size_t before = FdsOpenOn(pty.SlavePath()).size();
    ASSERT_TRUE(OpenAt(9600));
    EXPECT_EQ(FdsOpenOn(pty.SlavePath()).size(), before + 1);
    port.Close();
    EXPECT_FALSE(port.IsOpen());
    // Close also clears the name, so the next Open of the same path opens a new descriptor instead
    // of just reconfiguring.
    EXPECT_TRUE(port.PortName().empty());
    EXPECT_EQ(FdsOpenOn(pty.SlavePath()).size(), before);
    ASSERT_TRUE(OpenAt(9600));
    EXPECT_EQ(FdsOpenOn(pty.SlavePath()).size(), before + 1);
    EXPECT_EQ(port.Write(kRequest.data(), 8), 8);
}

// Drops CAP_SYS_ADMIN from this thread's effective set, as for an ordinary user, who is
// bound by a terminal's exclusive mode; the permitted set keeps it, so it comes back.
class AsOrdinaryUser
{
public:
    AsOrdinaryUser()
    {
        // With version 3 of the header, the kernel fills two data structs of capability bits. A
        // pid of 0 targets the calling thread.
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        // CAP_SYS_ADMIN is below 32, so its bit is in the first struct. Only the effective set
        // loses it; the permitted set stays, so the destructor's capset may raise it again.
        reduced[0].effective &= ~(1u << CAP_SYS_ADMIN);
        syscall(SYS_capset, &m_header, reduced);
    }
    ~AsOrdinaryUser() { syscall(SYS_capset, &m_header, m_saved); }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2] = {};
};

TEST_F(SerialPortTest, ClosedPortCanBeOpenedAgainWhileAnotherUserKeepsTheLine)
{
    // The pty's own slave descriptor stays open throughout, as a simulator's would.
    AsOrdinaryUser user;
    ASSERT_TRUE(OpenAt(9600));
    port.Close();
    // Without CAP_SYS_ADMIN, a terminal left in exclusive mode would refuse this reopen. Success
    // shows that the reopen is not blocked by the earlier open while another descriptor holds the
    // line.
    EXPECT_TRUE(OpenAt(9600)) << "errno " << port.LastError();
}

TEST_F(SerialPortTest, OpenIsExclusive)
{
    ASSERT_TRUE(OpenAt(9600));
    SerialPort second;
    EXPECT_FALSE(second.Open(pty.SlavePath(), 9600, 8, 0, 0));
    // A second SerialPort on a held line fails with EBUSY both with and without CAP_SYS_ADMIN. The
    // holder still works, and once it closes, the second port can open.
    EXPECT_EQ(second.LastError(), EBUSY);
    EXPECT_FALSE(second.IsOpen());
    {
        AsOrdinaryUser user;
        EXPECT_FALSE(second.Open(pty.SlavePath(), 9600, 8, 0, 0));
        EXPECT_EQ(second.LastError(), EBUSY);
    }
    EXPECT_EQ(port.Write(kRequest.data(), 8), 8);
    port.Close();
    EXPECT_TRUE(second.Open(pty.SlavePath(), 9600, 8, 0, 0));
}

struct TimeoutCase
{
    unsigned baud;
    int intervalMs;
    int perByteMs;
};

TEST_F(SerialPortTest, TimeoutsFollowTheBaudRate)
{
    // Baud rate against interval and per-byte timeouts. In every row the interval is three times
    // the per-byte time, for example 27 and 9 ms at 1200 baud; 19200 and 115200 share the floor of
    // 3 and 1 ms.
    const TimeoutCase cases[] = {{2400, 15, 5}, {4800, 9, 3},  {9600, 6, 2},
                                 {1200, 27, 9}, {19200, 3, 1}, {115200, 3, 1}};
    for (const TimeoutCase& c : cases) {
        SCOPED_TRACE(c.baud);
        ASSERT_TRUE(OpenAt(c.baud));
        EXPECT_EQ(port.IntervalTimeoutMs(), c.intervalMs);
        EXPECT_EQ(port.PerByteTimeoutMs(), c.perByteMs);
        EXPECT_EQ(pty.LineBaud(), c.baud);
    }
}

TEST_F(SerialPortTest, BaudZeroIsRefused)
{
    EXPECT_FALSE(OpenAt(0));
    EXPECT_EQ(port.LastError(), EINVAL);
    EXPECT_FALSE(port.IsOpen());

    ASSERT_TRUE(OpenAt(4800));
    // Baud 0 is refused with EINVAL whether the port is closed or open. An open port keeps its
    // 4800 baud rate and its 9 ms interval.
    EXPECT_FALSE(OpenAt(0));
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.IntervalTimeoutMs(), 9);
    EXPECT_EQ(pty.LineBaud(), 4800u);
}

TEST_F(SerialPortTest, EmptyNameWhileClosedSucceedsAndStaysClosed)
{
    // An empty name while closed reports success but opens nothing, and later writes and reads on
    // the port move no bytes.
    EXPECT_TRUE(port.Open("", 9600, 8, 0, 0));
    EXPECT_FALSE(port.IsOpen());
    EXPECT_TRUE(port.PortName().empty());
    Byte buf[16];
    EXPECT_EQ(port.Write(kRequest.data(), 8), 0);
    EXPECT_EQ(port.Read(buf, 16), 0);
}

struct LineCase
{
    int parity, stopBits;
    bool odd, twoStops;
};

// A pty always carries 8 bits without parity (its driver overrides the byte size and the
// parity enable), so what shows there is the odd/even choice and the stop bits.
TEST_F(SerialPortTest, LineSettingsReachTheDriver)
{
    // The cases show parity code 1 selects odd parity while codes 0 and 2 do not. Stop code 0
    // gives one stop bit, and codes 1 and 2 both give two.
    const LineCase cases[] = {
        {0, 0, false, false}, {2, 2, false, true}, {1, 1, true, true},
        {1, 0, true, false},  {0, 2, false, true},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "parity " << c.parity << ", stop code " << c.stopBits);
        ASSERT_TRUE(port.Open(pty.SlavePath(), 9600, 8, c.parity, c.stopBits));
        const unsigned flags = pty.LineControlFlags();
        EXPECT_EQ((flags & PARODD) != 0, c.odd);
        EXPECT_EQ((flags & CSTOPB) != 0, c.twoStops);
    }
    // A rate the driver cannot take keeps the previous one; Open still succeeds.
    ASSERT_TRUE(port.Open(pty.SlavePath(), 2400, 8, 0, 0));
    // Even with a driver that keeps 2400 baud, the port's interval follows the requested 12345,
    // giving 3 ms as at 19200 and above; byte size 9 does not make Open fail.
    EXPECT_TRUE(port.Open(pty.SlavePath(), 12345, 9, 0, 0));
    EXPECT_EQ(pty.LineBaud(), 2400u);
    EXPECT_EQ(port.IntervalTimeoutMs(), 3);
}

// The meter sends a frame in two pieces with a pause between them.
void SendInTwoPieces(const PtyPair& pty, const Frame& first, const Frame& second, int gapMs)
{
    pty.Send(first);
    std::this_thread::sleep_for(std::chrono::milliseconds(gapMs));
    pty.Send(second);
}

TEST_F(SerialPortTest, PauseShorterThanTheIntervalKeepsTheFrameWhole)
{
    // At 1200 baud the interval is 27 ms, so a 4 ms pause should not end the read.
    ASSERT_TRUE(OpenAt(1200)); // 27 ms interval
    const Frame first(kReply.begin(), kReply.begin() + 3);
    const Frame second(kReply.begin() + 3, kReply.end());
    // A busy machine can stretch the 4 ms pause; one whole read in a few tries shows the
    // port waits out the interval.
    bool whole = false;
    for (int attempt = 0; attempt < 5 && !whole; ++attempt) {
        std::thread meter(SendInTwoPieces, std::cref(pty), first, second, 4);
        // Waiting for the first piece to be queued makes Read start while the gap is still open.
        ASSERT_TRUE(pty.WaitQueuedAtPort(3));
        Byte buf[64];
        const int got = port.Read(buf, 64);
        meter.join();
        whole = got == 7 && Frame(buf, buf + 7) == kReply;
        if (!whole) {
            // A split attempt drains the other 7-got bytes, so the next attempt starts with an
            // empty queue.
            ASSERT_TRUE(pty.WaitQueuedAtPort(7 - got));
            port.Read(buf, 64);
        }
    }
    EXPECT_TRUE(whole);
}

TEST_F(SerialPortTest, PauseLongerThanTheIntervalSplitsTheFrame)
{
    // A 64-byte read lasts at most 64 × 5 = 320 ms, which outlasts the 250 ms gap. Only the
    // interval can therefore end the first read after 3 bytes.
    ASSERT_TRUE(OpenAt(2400)); // 15 ms interval, 5 ms per byte: 320 ms for 64 bytes
    const Frame first(kReply.begin(), kReply.begin() + 3);
    const Frame second(kReply.begin() + 3, kReply.end());
    std::thread meter(SendInTwoPieces, std::cref(pty), first, second, 250);
    ASSERT_TRUE(pty.WaitQueuedAtPort(3));
    Byte buf[64];
    EXPECT_EQ(port.Read(buf, 64), 3);
    EXPECT_EQ(Frame(buf, buf + 3), first);
    meter.join();
    ASSERT_TRUE(pty.WaitQueuedAtPort(4));
    EXPECT_EQ(port.Read(buf, 64), 4);
    EXPECT_EQ(Frame(buf, buf + 4), second);
}

TEST_F(SerialPortTest, UnpluggedLineGivesNothingPromptlyAndStaysOpen)
{
    ASSERT_TRUE(OpenAt(9600));
    pty.CloseMaster();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const long long start = NowMs();
        Byte buf[200];
        std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
        EXPECT_EQ(port.Write(kRequest.data(), 8), 0);
        EXPECT_EQ(port.Read(buf, 200), 0);
        EXPECT_TRUE(AllZero(buf, 200));
        std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
        // ReadFrame is asked to wait 4000 ms, but a dead line must return at once; all three calls
        // together must take under 2 s.
        EXPECT_EQ(port.ReadFrame(buf, 200, 7, 4000), 0);
        EXPECT_TRUE(AllZero(buf, 200));
        EXPECT_LT(NowMs() - start, 2000) << "waited out the time-out on a dead line";
        EXPECT_TRUE(port.IsOpen());
    }
}

// Each way of meeting the unplugged line tells that the device has gone; a live line that is
// merely quiet does not, and a fresh open forgets it.
TEST_F(SerialPortTest, UnpluggedLineReportsTheDeviceGone)
{
    Byte buf[200];
    // Each way runs on its own new PtyPair and port, so DeviceGone can only have been set by that
    // one way.
    const struct
    {
        const char* name;
        std::function<void(SerialPort&)> meet;
    } ways[] = {
        {"write", [](SerialPort& p) { p.Write(kRequest.data(), 8); }},
        {"read", [&](SerialPort& p) { p.Read(buf, 200); }},
        {"read frame", [&](SerialPort& p) { p.ReadFrame(buf, 200, 7, 1000); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        PtyPair line;
        SerialPort p;
        ASSERT_TRUE(p.Open(line.SlavePath(), 9600, 8, 0, 0));
        EXPECT_EQ(p.Read(buf, 200), 0);
        // A short ReadFrame on a quiet live line times out without marking the device gone.
        EXPECT_EQ(p.ReadFrame(buf, 200, 7, 50), 0);
        EXPECT_FALSE(p.DeviceGone()) << "a quiet line is no lost device";
        line.CloseMaster();
        way.meet(p);
        EXPECT_TRUE(p.DeviceGone());
        EXPECT_TRUE(p.IsOpen());
        p.Close();
        // Close clears the gone flag, so a later open starts fresh.
        EXPECT_FALSE(p.DeviceGone());
    }
}

TEST_F(SerialPortTest, ReadFrameWaitsForTheExpectedCount)
{
    ASSERT_TRUE(OpenAt(9600));
    // The reply comes only after 150 ms, so ReadFrame must keep waiting until the 7 expected bytes
    // have arrived.
    std::thread meter([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        pty.Send(kReply);
    });
    Byte buf[200];
    EXPECT_EQ(port.ReadFrame(buf, 200, 7, 10000), 7);
    EXPECT_EQ(Frame(buf, buf + 7), kReply);
    meter.join();

    // Stops at the expected count; what follows stays for the next read.
    Frame twoReplies = kReply;
    twoReplies.insert(twoReplies.end(), kReply.begin(), kReply.end());
    // Two replies are queued back to back. ReadFrame takes only the first 7 bytes and zeroes the
    // rest of the buffer, a 4-byte buffer then caps the next call at 4, and the last 3 bytes come
    // from a plain Read.
    MeterReplies(twoReplies);
    EXPECT_EQ(port.ReadFrame(buf, 200, 7, 10000), 7);
    EXPECT_EQ(Frame(buf, buf + 7), kReply);
    EXPECT_TRUE(AllZero(buf + 7, 193));
    EXPECT_EQ(port.ReadFrame(buf, 4, 7, 10000), 4) << "stops when the buffer is full";
    EXPECT_EQ(port.Read(buf, 200), 3);
}

TEST_F(SerialPortTest, ReadFrameEndsOnSilenceAfterAShortReply)
{
    ASSERT_TRUE(OpenAt(9600));
    // A 5-byte reply is shorter than the 7 expected. ReadFrame must end on the silence after it,
    // well before the 8000 ms timeout.
    const Frame exception = {0x01, 0x83, 0x02, 0xC0, 0xF1};
    MeterReplies(exception);
    const long long start = NowMs();
    Byte buf[200];
    EXPECT_EQ(port.ReadFrame(buf, 200, 7, 8000), 5);
    EXPECT_LT(NowMs() - start, 4000);
    EXPECT_EQ(Frame(buf, buf + 5), exception);
}

TEST_F(SerialPortTest, ReadFrameTimesOutWithNothing)
{
    ASSERT_TRUE(OpenAt(9600));
    Byte buf[200];
    std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
    const long long start = NowMs();
    EXPECT_EQ(port.ReadFrame(buf, 200, 7, 200), 0);
    // With nothing arriving, ReadFrame waits out roughly the whole 200 ms; the 10 ms margin allows
    // for clock granularity.
    EXPECT_GE(NowMs() - start, 190);
    EXPECT_TRUE(AllZero(buf, 200));
}

TEST_F(SerialPortTest, ObserverSeesEveryBlockWrittenAndRead)
{
    // The observer records each direction with its bytes. A Read that finds nothing must not call
    // it, and each write or read must appear exactly once.
    std::vector<std::pair<CommPort::Direction, Frame>> seen;
    port.SetObserver([&](CommPort::Direction d, const Byte* b, int n) {
        seen.emplace_back(d, Frame(b, b + n));
    });
    ASSERT_TRUE(OpenAt(9600));
    Byte buf[200];
    port.Read(buf, 200); // nothing there: nothing to see
    ASSERT_EQ(port.Write(kRequest.data(), 8), 8);
    MeterReplies(kReply);
    ASSERT_EQ(port.Read(buf, 200), 7);
    ASSERT_EQ(port.Write(kRequest.data(), 8), 8);
    MeterReplies(kReply);
    ASSERT_EQ(port.ReadFrame(buf, 200, 7, 5000), 7);

    using D = CommPort::Direction;
    const std::vector<std::pair<D, Frame>> expected = {
        {D::Written, kRequest}, {D::Read, kReply}, {D::Written, kRequest}, {D::Read, kReply}};
    EXPECT_EQ(seen, expected);
}

} // namespace
