#include "Exchange.h"

#include "CommGlobals.h"
#include "LinkHealth.h"

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <thread>

namespace {

constexpr int kOneShotBuffer = 200;

// Counts the requests the port took. A write clears what came in before it, so a poll's
// reply that had not been read when another request went out is gone.
std::uint64_t s_requestsWritten = 0;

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

// Counts what the bytes received were for a request of `function` to `address`.
void CountReply(bool good, int address, int function, const Byte* reply, int received)
{
    g_LinkHealth.CountReply(good ? ReplyOutcome::Good
                                 : ClassifyFailedReply(address, function, reply, received));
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

} // namespace

namespace {

// The byte count a reply to the request carries.
int ExpectedByteCount(RequestKind kind, int count)
{
    return kind == RequestKind::ReadRegs ? 2 * count : (count + 7) / 8;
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

} // namespace

// The reply to the request may follow a reply to an earlier request (or the tail of one that
// the purge cut), when the meter answered that one late, or a frame of another device on the
// bus: take the first good frame from the addressed device that carries exactly what was
// asked for.
bool CheckReply(RequestKind kind, int address, const Byte* reply, int received, int count, int* out,
                int outSize)
{
    if (kind == RequestKind::None || count <= 0)
        return false;
    const int expected = ExpectedByteCount(kind, count);
    for (int offset = 0; offset + expected + 5 <= received; ++offset) {
        const Byte* frame = reply + offset;
        if (frame[0] == static_cast<Byte>(address) && frame[2] == expected &&
            CheckFrame(kind, frame, received - offset, out, outSize))
            return true;
    }
    return false;
}

// A write's echo repeats the request's first six bytes: device, function, then start and count
// (function 16) or coil and value (function 5); the CRC makes the frame.
bool CheckWriteEcho(const Byte* request, const Byte* reply, int received)
{
    constexpr int kEchoLength = 8;
    for (int offset = 0; offset + kEchoLength <= received; ++offset) {
        const Byte* frame = reply + offset;
        if (std::equal(frame, frame + 6, request) &&
            MeterProtocol::CalcCRC(frame, 6) == (frame[6] | frame[7] << 8))
            return true;
    }
    return false;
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
    if (m_sent && m_serial != s_requestsWritten) {
        m_sent = false;
        return false;
    }
    if (bufSize > static_cast<int>(sizeof m_reply))
        bufSize = static_cast<int>(sizeof m_reply);
    const int received = g_pPort->Read(m_reply, bufSize);
    const bool good =
        received > 0 && CheckReply(m_kind, m_address, m_reply, received, m_count, out, outSize);
    // Only a request that went out is waited for: a closed port counts nothing.
    if (m_sent)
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
    if (!WriteFrame(request, len))
        return false;
    Byte reply[kOneShotBuffer];
    const int received = receive(reply);
    const bool good = received > 0 && CheckReply(RequestKind::ReadRegs, address, reply, received,
                                                 count, out, outSize);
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

bool ExchangeReadRegsWithin(int address, int start, int count, int timeoutMs, int* out,
                            int outSize)
{
    return ReadRegsOnce(address, start, count, out, outSize, [count, timeoutMs](Byte* reply) {
        return g_pPort->ReadFrame(reply, kOneShotBuffer, 5 + 2 * count, timeoutMs);
    });
}

bool SendWriteRegs(int start, int n, const int* values)
{
    Byte request[kMaxFrame];
    return WriteFrame(request,
                      g_pProtocol->BuildWriteRegs(request, g_nDeviceAddr, start, n, values));
}

bool ExchangeWriteRegs(int start, int n, const int* values, int sleepMs)
{
    Byte request[kMaxFrame];
    if (!WriteFrame(request, g_pProtocol->BuildWriteRegs(request, g_nDeviceAddr, start, n, values)))
        return false;
    SleepMs(sleepMs);
    Byte reply[kOneShotBuffer];
    const int received = g_pPort->Read(reply, kOneShotBuffer);
    const bool good = received > 0 && CheckWriteEcho(request, reply, received);
    CountReply(good, request[0], request[1], reply, received);
    return good;
}

bool SendWriteCoil(int coil, bool on)
{
    Byte request[kMaxFrame];
    return WriteFrame(request,
                      g_pProtocol->BuildWriteCoil(request, g_nDeviceAddr, coil, on ? 1 : 0));
}
