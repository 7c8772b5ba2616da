#include "MeterLink.h"

#include "ConnectionTexts.h"
#include "FrameSummary.h"
#include "TrafficLog.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr int kDataBits = 8;
constexpr int kParityNone = 0;
constexpr int kOneStopBit = 0;

} // namespace

MeterLink::MeterLink(LinkSettings settings) : m_settings(std::move(settings)) {}

LinkPlace MeterLink::Place() const
{
    return {m_settings.port, m_settings.baud, m_settings.address};
}

bool MeterLink::OpenNetwork()
{
    NetworkAddress address;
    std::string error;
    if (ParseNetworkAddress(m_settings.port, address, error)) {
        m_network.SetReplyTimeoutMs(m_settings.timeoutMs);
        if (m_network.Open(address.host, address.port, address.framing))
            return true;
        error = m_network.LastReason();
    }
    m_failure.kind = LinkFailure::OpenFailed;
    m_failure.message = "can't connect to " + m_settings.port + ": " + error;
    return false;
}

bool MeterLink::Open()
{
    m_failure = {};
    if (IsNetworkName(m_settings.port)) {
        m_port = &m_network;
        return OpenNetwork();
    }
    m_port = &m_serial;
    if (m_serial.Open(m_settings.port, m_settings.baud, kDataBits, kParityNone, kOneStopBit))
        return true;
    m_failure.kind = LinkFailure::OpenFailed;
    m_failure.message = "can't open " + m_settings.port;
    const std::string reason = DescribeOpenError(m_serial.LastError());
    if (!reason.empty())
        m_failure.message += ": " + reason;
    return false;
}

bool MeterLink::Reopen()
{
    m_port->Close();
    return Open();
}

void MeterLink::SetTrace(std::ostream* out)
{
    m_trace = out;
    if (!out) {
        m_serial.SetObserver({});
        m_network.SetObserver({});
        return;
    }
    const CommPort::Observer print = [out](CommPort::Direction direction, const Byte* data,
                                           int len) {
        const bool written = direction == CommPort::Direction::Written;
        *out << FormatTrafficLine(MakeBlockLine(WallClockMs(), written, data, len)) << '\n'
             << std::flush;
    };
    m_serial.SetObserver(print);
    m_network.SetObserver(print);
}

bool MeterLink::Reconfigure(int address, unsigned baud)
{
    m_settings.address = address;
    if ((baud == m_settings.baud || IsNetwork()) && m_port->IsOpen())
        return true;
    m_settings.baud = baud;
    return Open();
}

void MeterLink::SetReplyWindowMs(int ms)
{
    m_settings.timeoutMs = ms;
    m_network.SetReplyTimeoutMs(ms);
}

std::vector<int> MeterLink::TakeLateAnswers()
{
    std::vector<int> late = m_network.TakeLateUnits();
    late.insert(late.end(), m_lateAnswers.begin(), m_lateAnswers.end());
    m_lateAnswers.clear();
    return late;
}

int FirstByteWaitMs(int windowMs, int requestLength, unsigned baud, int writeMs)
{
    // The window starts once the request has left the line. Write returns when the driver has
    // sent it (writeMs is then about its time on the wire), but a driver that cannot tell (a
    // pseudo-terminal, some network adapters) returns at once: allow what is left of that time.
    const int sendMs = static_cast<int>((requestLength * 10 * 1000 + baud - 1) / baud);
    return windowMs + std::max(0, sendMs - writeMs);
}

int MeterLink::SkipLateFrames(Byte* reply, int received, int request0, int function, int expected,
                              int waitMs)
{
    while (received >= 5 && reply[0] != request0) {
        const int length = AnnouncedFrameLength(reply, received, false);
        if (length < 5 || length > received || !FrameCrcGood(reply, length))
            break;
        m_lateAnswers.push_back(reply[0]);
        std::memmove(reply, reply + length, static_cast<std::size_t>(received - length));
        received -= length;
        if (received == 0)
            received = Receive(reply, kMaxFrame, function, expected, waitMs);
    }
    return received;
}

bool MeterLink::Exchange(const Byte* request, int length, int expected, const Check& check)
{
    m_attempts = 0;
    const int attempts = 1 + std::max(0, m_settings.retries);
    Byte reply[kMaxFrame];
    for (int i = 0; i < attempts; ++i) {
        ++m_attempts;
        m_failure = {};
        if (IsNetwork() && !m_network.IsOpen() && !OpenNetwork())
            return false;
        const auto writeStart = std::chrono::steady_clock::now();
        if (m_port->Write(request, length) != length) {
            m_failure.kind = LinkFailure::WriteFailed;
            m_failure.message =
                IsNetwork()
                    ? "cannot send to " + m_settings.port + ": " + m_network.LastReason()
                    : "cannot send to " + m_settings.port + " (is the adapter still plugged in?)";
            if (m_port->DeviceGone())
                return false; // no attempt can reach a device that has gone
            continue;
        }
        const int writeMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                 std::chrono::steady_clock::now() - writeStart)
                                                 .count());
        const int waitMs = FirstByteWaitMs(m_settings.timeoutMs, length, m_settings.baud, writeMs);
        int received = Receive(reply, sizeof reply, request[1], expected, waitMs);
        if (IsNetwork())
            received = SkipLateFrames(reply, received, request[0], request[1], expected, waitMs);
        if (received <= 0 && m_trace) {
            TrafficLog silence(1);
            silence.AddSilence(WallClockMs());
            *m_trace << FormatTrafficLine(silence.At(0)) << '\n' << std::flush;
        }
        if (received >= 4 && reply[0] == request[0] && check(reply, received))
            return true;
        if (m_failure.kind == LinkFailure::None && IsNetwork() && !m_network.IsOpen()) {
            m_failure.kind = LinkFailure::Incomplete;
            m_failure.message = m_settings.port + ": " + m_network.LastReason();
        }
        if (m_failure.kind == LinkFailure::None)
            m_failure = DiagnoseReply(reply, received, request[1], expected, Place());
        if (received > 0 && m_failure.kind != LinkFailure::Exception)
            LetLineSettle();
        if (!m_failure.Retryable())
            return false;
    }
    return false;
}

int MeterLink::Receive(Byte* reply, int size, int function, int expected, int firstWaitMs)
{
    int got = m_port->ReadFrame(reply, size, expected, firstWaitMs);
    while (got > 0 && got < size) {
        const int wanted = std::min(size, AnnouncedReplyLength(reply, got, function, expected));
        if (got >= wanted)
            break;
        const int more =
            m_port->ReadFrame(reply + got, size - got, wanted - got, m_settings.timeoutMs);
        if (more <= 0)
            break;
        got += more;
    }
    return got;
}

void MeterLink::LetLineSettle()
{
    // Quiet for this long ends whatever the meter was still sending.
    constexpr int kQuietMs = 50;
    Byte scrap[kMaxFrame];
    for (int i = 0; i < 100 && m_port->ReadFrame(scrap, sizeof scrap, 0, kQuietMs) > 0; ++i) {
    }
}

LinkFailure MeterLink::ShortReply(int got, int asked, const char* what) const
{
    LinkFailure f;
    f.kind = LinkFailure::Mismatch;
    f.message = "device " + std::to_string(m_settings.address) + " sent " + std::to_string(got) +
                " " + what + " for " + std::to_string(asked) + " asked";
    return f;
}

bool MeterLink::CheckEcho(const Byte* request, const Byte* reply, int received)
{
    const bool framed = request[1] == 16 ? m_protocol.CheckWriteRegsReply(reply, received)
                                         : m_protocol.CheckWriteCoilReply(reply, received);
    if (!framed)
        return false;
    if (std::memcmp(reply + 2, request + 2, 4) == 0)
        return true;
    m_failure.kind = LinkFailure::Mismatch;
    m_failure.message = "device " + std::to_string(m_settings.address) +
                        " did not confirm the write (its echo differs from the request)";
    return false;
}

bool MeterLink::ReadRegisters(int start, int count, std::vector<int>& out)
{
    Byte request[kMaxFrame];
    const int length = m_protocol.BuildReadRegs(request, m_settings.address, start, count);
    std::vector<int> regs(kMaxReadRegs);
    const auto check = [&](const Byte* reply, int received) {
        int decoded = 0;
        if (!m_protocol.CheckReadRegsReply(reply, received, regs.data(), kMaxReadRegs, &decoded))
            return false;
        if (decoded != count)
            m_failure = ShortReply(decoded, count, "registers");
        return decoded == count;
    };
    if (length == 0 || !Exchange(request, length, 5 + 2 * count, check))
        return false;
    out.assign(regs.begin(), regs.begin() + count);
    return true;
}

bool MeterLink::ReadBits(int function, int start, int count, std::vector<int>& out)
{
    Byte request[kMaxFrame];
    const int length = function == 2
                           ? m_protocol.BuildReadInputs(request, m_settings.address, start, count)
                           : m_protocol.BuildReadCoils(request, m_settings.address, start, count);
    std::vector<int> bits(kMaxBits + 8);
    const int size = static_cast<int>(bits.size());
    const auto check = [&](const Byte* reply, int received) {
        int decoded = 0;
        const bool ok =
            function == 2
                ? m_protocol.CheckReadInputsReply(reply, received, bits.data(), size, &decoded)
                : m_protocol.CheckReadCoilsReply(reply, received, bits.data(), size, &decoded);
        if (ok && decoded < count)
            m_failure = ShortReply(decoded, count, "bits");
        return ok && decoded >= count;
    };
    if (length == 0 || !Exchange(request, length, 5 + (count + 7) / 8, check))
        return false;
    out.assign(bits.begin(), bits.begin() + count);
    return true;
}

bool MeterLink::ReadInputs(int start, int count, std::vector<int>& out)
{
    return ReadBits(2, start, count, out);
}

bool MeterLink::ReadCoils(int start, int count, std::vector<int>& out)
{
    return ReadBits(1, start, count, out);
}

bool MeterLink::WriteRegisters(int start, const std::vector<int>& values)
{
    Byte request[kMaxFrame];
    const int length = m_protocol.BuildWriteRegs(request, m_settings.address, start,
                                                 static_cast<int>(values.size()), values.data());
    const auto check = [&](const Byte* reply, int received) {
        return CheckEcho(request, reply, received);
    };
    return length > 0 && Exchange(request, length, 8, check);
}

bool MeterLink::WriteCoil(int coil, bool on)
{
    Byte request[kMaxFrame];
    const int length = m_protocol.BuildWriteCoil(request, m_settings.address, coil, on ? 1 : 0);
    const auto check = [&](const Byte* reply, int received) {
        return CheckEcho(request, reply, received);
    };
    return length > 0 && Exchange(request, length, 8, check);
}
