#include "Exchange.h"

#include "CommGlobals.h"
#include "LinkHealth.h"
#include "QuietLine.h"
#include "ReplySearch.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

namespace {

constexpr int kOneShotBuffer = 200;
// Over a serial line (or RTU over TCP through a serial port) a reply later than this is taken
// for none; the quiet wait after a missing reply lasts as long.
constexpr int kSerialReplyWindowMs = 1000;
// A one-shot request waits at most this many reply windows for the line to go quiet.
constexpr int kMostWindowsToSettle = 3;
constexpr int kSettlePollMs = 20;

using Clock = QuietLine::Clock;

// Counts the requests the port took. A write clears what came in before it, so a poll's
// reply that had not been read when another request went out is gone.
std::uint64_t s_requestsWritten = 0;

// The wait for a quiet line after a request that got no valid reply.
QuietLine s_quiet;

// Modbus TCP tells replies apart by their transaction id: a late one never passes for another.
bool RepliesCarryTheirRequest()
{
    return g_pPort == &g_NetworkPort &&
           g_NetworkPort.GetFraming() == NetworkPort::Framing::ModbusTcp;
}

int ReplyWindowMs()
{
    return g_pPort == &g_NetworkPort ? g_NetworkPort.ReplyTimeoutMs() : kSerialReplyWindowMs;
}

unsigned PortConnection()
{
    return CurrentLink().connection;
}

// The gateway's words about what it dropped before handing over a reply (another transaction
// or unit, a header that is not Modbus TCP) go to the traffic monitor.
void NoteDropped()
{
    if (g_pPort != &g_NetworkPort)
        return;
    for (const DroppedBytes& dropped : g_NetworkPort.TakeDropped())
        g_LinkHealth.Note(DescribeDropped(dropped));
}

// Reads and discards whatever has arrived while the line settles.
void DiscardArrivals()
{
    Byte scrap[300];
    int total = 0;
    for (int n = 0; total < 64 * 1024 && (n = g_pPort->Read(scrap, sizeof scrap)) > 0;)
        total += n;
    NoteDropped();
    if (total == 0)
        return;
    s_quiet.Heard(Clock::now());
    g_LinkHealth.Note(std::to_string(total) + (total == 1 ? " byte" : " bytes") +
                      " discarded: arrived while the line settled after a request without a "
                      "valid reply");
}

// A pending read waits for its reply: the line is not free.
bool s_lineBusy = false;

// Whether the next request may go now (it never waits here).
bool LineReady()
{
    if (s_lineBusy)
        return false;
    if (!s_quiet.Waiting())
        return true;
    if (!g_pPort->IsOpen()) {
        s_quiet.Clear();
        return true;
    }
    DiscardArrivals();
    return s_quiet.Ready(Clock::now(), ReplyWindowMs(), PortConnection());
}

// The one-shot exchanges block anyway: they wait for the quiet line, up to a few windows.
bool WaitForQuietLine()
{
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(kMostWindowsToSettle * ReplyWindowMs());
    while (!LineReady()) {
        if (s_lineBusy || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(kSettlePollMs));
    }
    return true;
}

// Every request the port took is counted; a port that reports its device gone is reported.
bool WriteFrame(const Byte* frame, int len)
{
    if (len <= 0)
        return false;
    if (g_pPort->Write(frame, len) == len) {
        ++s_requestsWritten;
        g_LinkHealth.CountRequest();
        return true;
    }
    if (g_pPort->DeviceGone())
        g_LinkHealth.ReportLost();
    return false;
}

// Counts what the bytes received were for a request of `function` to `address`; after a
// request without a valid reply the next one waits for a quiet line.
void CountReply(bool good, int address, int function, const Byte* reply, int received)
{
    g_LinkHealth.CountReply(good ? ReplyOutcome::Good
                                 : ClassifyFailedReply(address, function, reply, received));
    if (!good && !RepliesCarryTheirRequest())
        s_quiet.Missed(Clock::now(), PortConnection());
    if (g_pPort->DeviceGone())
        g_LinkHealth.ReportLost();
}

int FunctionOf(RequestKind kind)
{
    switch (kind) {
    case RequestKind::ReadRegs:
        return 3;
    case RequestKind::ReadCoils:
        return 1;
    case RequestKind::ReadInputs:
        return 2;
    case RequestKind::None:
        break;
    }
    return 0;
}

bool CheckFrame(RequestKind kind, const Byte* frame, int received, int* out, int outSize)
{
    switch (kind) {
    case RequestKind::ReadRegs:
        return g_pProtocol->CheckReadRegsReply(frame, received, out, outSize);
    case RequestKind::ReadCoils:
        return g_pProtocol->CheckReadCoilsReply(frame, received, out, outSize);
    case RequestKind::ReadInputs:
        return g_pProtocol->CheckReadInputsReply(frame, received, out, outSize);
    case RequestKind::None:
        break;
    }
    return false;
}

// Tells the traffic monitor which complete frames were not the reply to the request.
void NoteSkipped(const ReplySearch& search, const Byte* reply)
{
    for (const ReplyPart& part : search.parts)
        if (part.kind == ReplyPart::Kind::Skipped)
            g_LinkHealth.Note(DescribeReplyPart(part, reply));
}

// Takes the reply to a read among the bytes received and decodes it into out.
bool TakeReadReply(RequestKind kind, int address, const Byte* reply, int received, int count,
                   int* out, int outSize, bool note)
{
    if (kind == RequestKind::None || count <= 0 || received <= 0)
        return false;
    const ReplySearch search = SearchReply({address, FunctionOf(kind), count}, reply, received);
    if (note) {
        NoteDropped();
        NoteSkipped(search, reply);
    }
    const ReplyPart* taken = search.Reply();
    return taken != nullptr && CheckFrame(kind, reply + taken->offset, taken->length, out, outSize);
}

} // namespace

// The reply to the request may follow a reply to an earlier request (or the tail of one that
// the purge cut), when the meter answered that one late, or a frame of another device on the
// bus: take the frame from the addressed device with the request's function and length.
bool CheckReply(RequestKind kind, int address, const Byte* reply, int received, int count, int* out,
                int outSize)
{
    return TakeReadReply(kind, address, reply, received, count, out, outSize, false);
}

// A write's echo repeats the request's first six bytes: device, function, then start and count
// (function 16) or coil and value (function 5); the CRC makes the frame.
bool CheckWriteEcho(const Byte* request, const Byte* reply, int received)
{
    if (received < 8)
        return false;
    return SearchReply({request[0], request[1], 0, request}, reply, received).Found();
}

bool PollCycle::Send(RequestKind kind, int start, int count)
{
    int len = 0;
    switch (kind) {
    case RequestKind::ReadRegs:
        len = g_pProtocol->BuildReadRegs(m_request, g_nDeviceAddr, start, count);
        break;
    case RequestKind::ReadCoils:
        len = g_pProtocol->BuildReadCoils(m_request, g_nDeviceAddr, start, count);
        break;
    case RequestKind::ReadInputs:
        len = g_pProtocol->BuildReadInputs(m_request, g_nDeviceAddr, start, count);
        break;
    case RequestKind::None:
        break;
    }
    m_kind = kind;
    m_address = g_nDeviceAddr;
    m_start = start;
    m_count = count;
    m_sent = false;
    // After a missing reply the request waits for a quiet line: this tick sends nothing, and
    // the next reply looked for is none (nothing counted).
    if (len > 0 && !LineReady())
        return g_pPort->IsOpen();
    m_sent = WriteFrame(m_request, len);
    m_serial = s_requestsWritten;
    return m_sent;
}

bool PollCycle::SendReadRegs(int start, int count)
{
    return Send(RequestKind::ReadRegs, start, count);
}

bool PollCycle::SendReadCoils(int start, int count)
{
    return Send(RequestKind::ReadCoils, start, count);
}

bool PollCycle::SendReadInputs(int start, int count)
{
    return Send(RequestKind::ReadInputs, start, count);
}

bool PollCycle::ReceiveReply(int* out, int outSize, int bufSize)
{
    // A one-shot request (a relay test, a Clear) went out after this one: its reply was
    // cleared away with the input, and what is there now answers the other request. Nothing
    // to read and no failure of the link to count.
    if (!m_sent || m_serial != s_requestsWritten) {
        m_sent = false;
        return false;
    }
    if (bufSize > static_cast<int>(sizeof m_reply))
        bufSize = static_cast<int>(sizeof m_reply);
    const int received = g_pPort->Read(m_reply, bufSize);
    const bool good =
        TakeReadReply(m_kind, m_address, m_reply, received, m_count, out, outSize, true);
    CountReply(good, m_address, FunctionOf(m_kind), m_reply, received);
    m_sent = false;
    return good;
}

void SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool ExchangeReadRegs(int start, int count, int sleepMs, int* out, int outSize)
{
    return ExchangeReadRegsAt(g_nDeviceAddr, start, count, sleepMs, out, outSize);
}

namespace {

// Writes a function-3 request and takes its reply with `receive`, checked and counted.
template <typename Receive>
bool ReadRegsOnce(int address, int start, int count, int* out, int outSize, Receive receive)
{
    Byte request[kMaxFrame];
    const int len = g_pProtocol->BuildReadRegs(request, address, start, count);
    if (len <= 0 || !WaitForQuietLine() || !WriteFrame(request, len))
        return false;
    Byte reply[kOneShotBuffer];
    const int received = receive(reply);
    const bool good =
        TakeReadReply(RequestKind::ReadRegs, address, reply, received, count, out, outSize, true);
    CountReply(good, address, 3, reply, received);
    return good;
}

} // namespace

bool ExchangeReadRegsAt(int address, int start, int count, int sleepMs, int* out, int outSize)
{
    return ReadRegsOnce(address, start, count, out, outSize, [sleepMs](Byte* reply) {
        SleepMs(sleepMs);
        return g_pPort->Read(reply, kOneShotBuffer);
    });
}

bool SendWriteRegs(int start, int n, const int* values)
{
    Byte request[kMaxFrame];
    const int len = g_pProtocol->BuildWriteRegs(request, g_nDeviceAddr, start, n, values);
    return len > 0 && WaitForQuietLine() && WriteFrame(request, len);
}

bool ExchangeWriteRegs(int start, int n, const int* values, int sleepMs)
{
    Byte request[kMaxFrame];
    const int len = g_pProtocol->BuildWriteRegs(request, g_nDeviceAddr, start, n, values);
    if (len <= 0 || !WaitForQuietLine() || !WriteFrame(request, len))
        return false;
    SleepMs(sleepMs);
    Byte reply[kOneShotBuffer];
    const int received = g_pPort->Read(reply, kOneShotBuffer);
    const ReplySearch search = SearchReply({request[0], request[1], 0, request}, reply, received);
    NoteDropped();
    NoteSkipped(search, reply);
    const bool good = search.Found();
    CountReply(good, request[0], request[1], reply, received);
    return good;
}

bool SendWriteCoil(int coil, bool on)
{
    Byte request[kMaxFrame];
    const int len = g_pProtocol->BuildWriteCoil(request, g_nDeviceAddr, coil, on ? 1 : 0);
    return len > 0 && WaitForQuietLine() && WriteFrame(request, len);
}

void ForgetQuietWait()
{
    s_quiet.Clear();
}

PendingRead::~PendingRead()
{
    if (m_waiting)
        s_lineBusy = false;
}

bool PendingRead::Start(int address, int start, int count)
{
    Abandon();
    Byte request[kMaxFrame];
    const int len = g_pProtocol->BuildReadRegs(request, address, start, count);
    if (len <= 0 || !LineReady() || !WriteFrame(request, len))
        return false;
    m_address = address;
    m_count = count;
    m_received = 0;
    m_waiting = true;
    s_lineBusy = true;
    return true;
}

PendingRead::State PendingRead::Poll(int* out, int outSize)
{
    if (!m_waiting)
        return State::Idle;
    const int room = static_cast<int>(sizeof m_reply) - m_received;
    const int n = room > 0 ? g_pPort->Read(m_reply + m_received, room) : 0;
    if (n > 0)
        m_received += n;
    if (g_pPort->DeviceGone()) {
        Abandon();
        return State::Idle;
    }
    if (n <= 0 || !TakeReadReply(RequestKind::ReadRegs, m_address, m_reply, m_received, m_count,
                                 out, outSize, false))
        return State::Waiting;
    m_waiting = false;
    s_lineBusy = false;
    NoteSkipped(SearchReply({m_address, 3, m_count}, m_reply, m_received), m_reply);
    CountReply(true, m_address, 3, m_reply, m_received);
    return State::Good;
}

void PendingRead::Abandon()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    s_lineBusy = false;
    NoteSkipped(SearchReply({m_address, 3, m_count}, m_reply, m_received), m_reply);
    CountReply(false, m_address, 3, m_reply, m_received);
}
