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
// A line that never goes quiet (a flood) ends the wait after this many reply windows.
constexpr int kMostSettleWindows = 3;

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
    // Requests as they go out; what came back is traced once the exchange has taken it apart,
    // so that a reply that arrived in pieces is one frame and only what was discarded says so.
    const CommPort::Observer print = [this](CommPort::Direction direction, const Byte* data,
                                            int len) {
        if (direction == CommPort::Direction::Written)
            TraceLine("TX", data, len, DescribeFrames(data, len, true).text);
    };
    m_serial.SetObserver(print);
    m_network.SetObserver(print);
}

void MeterLink::TraceLine(const char* direction, const Byte* data, int len,
                          const std::string& summary) const
{
    if (!m_trace)
        return;
    std::string line = FormatTrafficTime(WallClockMs()) + "  " + direction + "  ";
    if (len > 0)
        line += HexBytes(data, len) + "  ";
    *m_trace << line << summary << '\n' << std::flush;
}

void MeterLink::TraceDropped()
{
    std::vector<DroppedBytes> dropped =
        IsNetwork() ? m_network.TakeDropped() : std::vector<DroppedBytes>{};
    for (const DroppedBytes& d : dropped)
        TraceLine("RX", d.bytes.data(), static_cast<int>(d.bytes.size()),
                  "dropped by the network port (" + d.why + ")");
    m_dropped.insert(m_dropped.end(), dropped.begin(), dropped.end());
}

void MeterLink::TraceReply(const ReplySearch& search, const Byte* reply, int received) const
{
    for (const ReplyPart& part : search.parts) {
        const int length = std::min(part.length, received - part.offset);
        TraceLine("RX", reply + part.offset, length, DescribeReplyPart(part, reply));
    }
}

bool MeterLink::Reconfigure(int address, unsigned baud)
{
    // A late reply of the device asked before carries its address, which the next device's
    // reply check refuses: a scan or a bus round need not wait for the line to settle.
    if (address != m_settings.address)
        m_settle = false;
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

// Complete frames from another device that came before this request's reply: a gateway that
// answered an earlier address after its window. A scan asks those addresses again.
void MeterLink::NoteLateAnswers(const ReplySearch& search, const Byte* reply, int address)
{
    for (const ReplyPart& part : search.parts)
        if (part.kind == ReplyPart::Kind::Skipped && reply[part.offset] != address &&
            m_lateAnswers.size() < 256)
            m_lateAnswers.push_back(reply[part.offset]);
}

bool MeterLink::Exchange(const Byte* request, int length, int count, const Check& check)
{
    m_attempts = 0;
    const int attempts = 1 + std::max(0, m_settings.retries);
    const bool write = request[1] == 5 || request[1] == 16;
    const ReplyRequest wanted{request[0], request[1], count, write ? request : nullptr};
    const int expected = write ? 8 : 5 + ReplyByteCount(request[1], count);
    Byte reply[kReplyBuffer];
    for (int i = 0; i < attempts; ++i) {
        ++m_attempts;
        m_failure = {};
        if (IsNetwork() && !m_network.IsOpen() && !OpenNetwork())
            return false;
        if (m_settle)
            SettleLine();
        m_dropped.clear();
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
        const int received = Receive(wanted, reply, sizeof reply, expected, waitMs);
        const ReplySearch search = SearchReply(wanted, reply, received);
        NoteLateAnswers(search, reply, request[0]);
        TraceDropped();
        TraceReply(search, reply, received);
        if (received <= 0)
            TraceLine("--", nullptr, 0, "no reply");
        if (const ReplyPart* taken = search.Reply()) {
            if (check(reply + taken->offset, taken->length)) {
                m_settle = false;
                return true;
            }
        }
        if (m_failure.kind == LinkFailure::None)
            m_failure = Diagnose(search, reply, received, request[1], expected);
        // A late reply to this request must not pass for the next one's: unless the meter gave
        // its considered answer (an exception), the next request waits for a quiet line.
        m_settle = m_failure.kind != LinkFailure::Exception && !RepliesCarryTheirRequest();
        if (!m_failure.Retryable())
            return false;
    }
    return false;
}

bool MeterLink::RepliesCarryTheirRequest() const
{
    return IsNetwork() && m_network.GetFraming() == NetworkPort::Framing::ModbusTcp;
}

LinkFailure MeterLink::Diagnose(const ReplySearch& search, const Byte* reply, int received,
                                int function, int expected) const
{
    if (IsNetwork() && !m_network.IsOpen()) {
        LinkFailure f;
        f.kind = LinkFailure::Incomplete;
        f.message = m_settings.port + ": " + m_network.LastReason();
        return f;
    }
    // The meter's refusal, or else the first complete frame that came, says most.
    const ReplyPart* frame = search.Refusal();
    for (const ReplyPart& part : search.parts)
        if (frame == nullptr && part.kind == ReplyPart::Kind::Skipped)
            frame = &part;
    if (frame != nullptr && frame->kind == ReplyPart::Kind::Skipped &&
        reply[frame->offset] == m_settings.address && reply[frame->offset + 1] == function) {
        LinkFailure f;
        f.kind = LinkFailure::Mismatch;
        const std::string device = "device " + std::to_string(m_settings.address);
        f.message = function == 3 || function == 1 || function == 2
                        ? device + " sent " + frame->why
                        : device + " did not confirm the write (its echo differs from the request)";
        return f;
    }
    if (frame != nullptr)
        return DiagnoseReply(reply + frame->offset, frame->length, function, expected, Place());
    if (received <= 0 && !m_dropped.empty()) {
        LinkFailure f;
        f.kind = LinkFailure::Mismatch;
        f.message = "no reply from device " + std::to_string(m_settings.address) + " on " +
                    m_settings.port + ": " + ExplainDropped(m_dropped);
        return f;
    }
    return DiagnoseReply(reply, received, function, expected, Place());
}

// Gathers bytes until they hold the reply (or the meter's refusal), reading on while a frame
// has begun and is not whole, and while complete frames that answer something else came first;
// each read waits up to the time-out for more.
int MeterLink::Receive(const ReplyRequest& wanted, Byte* reply, int size, int expected,
                       int firstWaitMs)
{
    int got = m_port->ReadFrame(reply, size, expected, firstWaitMs);
    while (got > 0 && got < size) {
        const ReplySearch search = SearchReply(wanted, reply, got);
        if (search.Found() || search.Refusal() != nullptr)
            break;
        const int missing = search.Missing(got);
        const int more = m_port->ReadFrame(reply + got, size - got,
                                           missing > 0 ? missing : expected, m_settings.timeoutMs);
        if (more <= 0)
            break;
        got += more;
    }
    return got;
}

// After a request without a valid reply: waits until the line has been quiet for one reply
// window, discarding (and tracing) whatever still arrives, so that the next request reads only
// its own reply.
void MeterLink::SettleLine()
{
    m_settle = false;
    Byte scrap[kReplyBuffer];
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(kMostSettleWindows * m_settings.timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const int n = m_port->ReadFrame(scrap, sizeof scrap, 0, m_settings.timeoutMs);
        TraceDropped();
        if (n <= 0)
            break;
        TraceLine("RX", scrap, n,
                  std::to_string(n) + (n == 1 ? " byte" : " bytes") +
                      " discarded: arrived while the line settled after a request without a "
                      "valid reply");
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
    if (length == 0 || !Exchange(request, length, count, check))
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
    if (length == 0 || !Exchange(request, length, count, check))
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
    return length > 0 && Exchange(request, length, 0, check);
}

bool MeterLink::WriteCoil(int coil, bool on)
{
    Byte request[kMaxFrame];
    const int length = m_protocol.BuildWriteCoil(request, m_settings.address, coil, on ? 1 : 0);
    const auto check = [&](const Byte* reply, int received) {
        return CheckEcho(request, reply, received);
    };
    return length > 0 && Exchange(request, length, 0, check);
}
