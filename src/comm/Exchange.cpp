#include "Exchange.h"

#include "CommGlobals.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kOneShotBuffer = 200;

bool WriteFrame(const Byte* frame, int len)
{
    return len > 0 && g_SerialPort.Write(frame, len) == len;
}

} // namespace

bool CheckReply(RequestKind kind, const Byte* reply, int received, int count, int* out, int outSize)
{
    int decoded = 0;
    bool ok = false;
    switch (kind) {
    case RequestKind::ReadRegs:
        ok = g_pProtocol->CheckReadRegsReply(reply, received, out, outSize, &decoded);
        break;
    case RequestKind::ReadCoils:
        ok = g_pProtocol->CheckReadCoilsReply(reply, received, out, outSize, &decoded);
        break;
    case RequestKind::ReadInputs:
        ok = g_pProtocol->CheckReadInputsReply(reply, received, out, outSize, &decoded);
        break;
    case RequestKind::None:
        break;
    }
    return ok && decoded >= count;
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
    m_start = start;
    m_count = count;
    return WriteFrame(m_request, len);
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
    if (bufSize > static_cast<int>(sizeof m_reply))
        bufSize = static_cast<int>(sizeof m_reply);
    const int received = g_SerialPort.Read(m_reply, bufSize);
    return received > 0 && CheckReply(m_kind, m_reply, received, m_count, out, outSize);
}

void SleepMs(int ms)
{
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool ExchangeReadRegs(int start, int count, int sleepMs, int* out, int outSize)
{
    Byte request[kMaxFrame];
    const int len = g_pProtocol->BuildReadRegs(request, g_nDeviceAddr, start, count);
    if (!WriteFrame(request, len))
        return false;
    SleepMs(sleepMs);
    Byte reply[kOneShotBuffer];
    const int received = g_SerialPort.Read(reply, kOneShotBuffer);
    return received > 0 && CheckReply(RequestKind::ReadRegs, reply, received, count, out, outSize);
}

bool SendWriteRegs(int start, int n, const int* values)
{
    Byte request[kMaxFrame];
    return WriteFrame(request,
                      g_pProtocol->BuildWriteRegs(request, g_nDeviceAddr, start, n, values));
}

bool ExchangeWriteRegs(int start, int n, const int* values, int sleepMs)
{
    if (!SendWriteRegs(start, n, values))
        return false;
    SleepMs(sleepMs);
    Byte reply[kOneShotBuffer];
    const int received = g_SerialPort.Read(reply, kOneShotBuffer);
    return received > 0 && g_pProtocol->CheckWriteRegsReply(reply, received);
}

bool SendWriteCoil(int coil, bool on)
{
    Byte request[kMaxFrame];
    return WriteFrame(request,
                      g_pProtocol->BuildWriteCoil(request, g_nDeviceAddr, coil, on ? 1 : 0));
}
