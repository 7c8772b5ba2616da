/*
 * Carries the meter's RTU exchanges over a TCP connection to a gateway. Write discards everything
 * still buffered or waiting on the socket, then sends the request either as is or under an MBAP
 * header with the next transaction id. ReadFrame then fills m_in from the socket and either cuts
 * one matching ADU off its front (ReadAdu with TakeAdu) or copies raw bytes until a quiet gap
 * (ReadStream). ADUs that are not the reply are kept through Drop for TakeDropped, and late
 * answers are kept for TakeLateUnits. Every receive or send failure goes through Lost, which marks
 * the gateway gone and closes the port.
 */
#include "NetworkPort.h"

#include "ConnectionTexts.h"
#include "Deadline.h"
#include "MbapFrame.h"
#include "MbapStream.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

using Clock = std::chrono::steady_clock;

// RTU over TCP: a gateway forwards the meter's frame in one or a few segments; this long
// without a byte ends it.
constexpr int kQuietMs = 20;
constexpr int kSendTimeoutMs = 2000;

} // namespace

bool NetworkPort::Open(const std::string& host, unsigned port, Framing framing)
{
    // Closing first means a failed Open leaves no earlier connection open.
    Close();
    if (host.empty() || port == 0 || port > 65535) {
        m_errorPlace = host;
        m_error = host.empty() ? "no host given" : "TCP port must be 1-65535";
        return false;
    }
    std::string reason;
    const std::string name = HostAndPort(host, port);
    // Set before connecting, so LastErrorText names the address even when the connect fails.
    m_errorPlace = name;
    if (!m_socket.Connect(host, port, kConnectTimeoutMs, reason)) {
        m_error = reason;
        return false;
    }
    m_error.clear();
    m_gone = false;
    m_name = name;
    m_framing = framing;
    m_inLen = 0;
    // -1 matches no unit id byte until Write records the address of the first request.
    m_unit = -1;
    // Bumped only on a successful connection.
    ++m_connection;
    return true;
}

void NetworkPort::Close()
{
    m_socket.Close();
    m_name.clear();
    m_inLen = 0;
}

void NetworkPort::Lost()
{
    m_error = "the gateway closed the connection";
    m_gone = true;
    Close();
}

bool NetworkPort::Fill(int waitMs)
{
    // A full buffer reports success without reading, so the caller sees no new bytes.
    if (m_inLen >= static_cast<int>(sizeof m_in))
        return true;
    const int n = m_socket.Receive(m_in + m_inLen, static_cast<int>(sizeof m_in) - m_inLen, waitMs);
    // Only a negative count ends the connection; 0 adds nothing and still returns true, which
    // callers detect by comparing m_inLen.
    if (n < 0) {
        Lost();
        return false;
    }
    m_inLen += n;
    return true;
}

// Only the reply to the latest request is ever read: whatever came before it goes.
int NetworkPort::Write(const Byte* buf, int len)
{
    if (!IsOpen() || len <= 0)
        return 0;
    // Leftover input and stale drop records go, and the zero-wait loop below empties the socket,
    // so a late answer to an earlier request cannot be taken for this one.
    m_inLen = 0;
    m_dropped.clear();
    Byte scrap[kMaxAdu];
    int n = 0;
    while ((n = m_socket.Receive(scrap, sizeof scrap, 0)) > 0) {
    }
    if (n < 0) {
        Lost();
        return 0;
    }
    if (m_framing == Framing::RtuOverTcp) {
        // Any failed send, whatever its cause, is treated as a lost connection.
        if (!m_socket.SendAll(buf, len, kSendTimeoutMs)) {
            Lost();
            return 0;
        }
    } else {
        Byte adu[kMaxAdu];
        // Pre-increment: the first request uses id 1, and after 65535 the 16-bit id wraps to 0.
        // ReadAdu compares replies against this stored value.
        const std::uint16_t transaction = ++m_transaction;
        const int aduLen = WrapRtuAsAdu(buf, len, transaction, adu);
        // A frame WrapRtuAsAdu cannot carry is refused without touching the connection.
        if (aduLen == 0)
            return 0;
        if (!m_socket.SendAll(adu, aduLen, kSendTimeoutMs)) {
            Lost();
            return 0;
        }
        // The RTU address byte becomes the unit id that the reply must carry.
        m_unit = buf[0];
    }
    // The monitor sees the RTU frame, not the ADU that went on the wire.
    Notify(Direction::Written, buf, len);
    return len;
}

int NetworkPort::Read(Byte* buf, int size)
{
    return ReadFrame(buf, size, 0, 0);
}

int NetworkPort::ReadFrame(Byte* buf, int size, int expected, int timeoutMs)
{
    if (size <= 0)
        return 0;
    // The buffer is zeroed before the read and again after a failed one, so a caller never sees
    // part of a frame in buf.
    std::memset(buf, 0, static_cast<size_t>(size));
    if (!IsOpen())
        return 0;
    const int got = m_framing == Framing::ModbusTcp ? ReadAdu(buf, size, timeoutMs)
                                                    : ReadStream(buf, size, expected, timeoutMs);
    if (got <= 0) {
        std::memset(buf, 0, static_cast<size_t>(size));
        return 0;
    }
    Notify(Direction::Read, buf, got);
    return got;
}

// Takes ADUs off the stream until one answers the last request, within the reply window once
// the first byte is in. An ADU of another transaction or unit is dropped; a header that cannot
// be Modbus TCP makes the rest of what arrived junk. Each drop is kept with its reason.
int NetworkPort::ReadAdu(Byte* buf, int size, int firstWaitMs)
{
    // The first wait applies only when nothing is buffered; once bytes are in, the reply window
    // counted from here limits the rest.
    if (m_inLen == 0 && (!Fill(firstWaitMs) || m_inLen == 0))
        return 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(m_replyMs);
    for (;;) {
        Byte rtu[kMaxAdu];
        const AduVerdict verdict = TakeAdu(m_in, m_inLen, m_transaction, m_unit, rtu, sizeof rtu);
        if (verdict.kind != AduVerdict::Kind::NeedMore) {
            // This is tested before Drop shifts m_in, while the front still holds this ADU's
            // header. Only a dropped ADU longer than 8 bytes from another transaction records its
            // unit id, and at most kMaxAdu ids are held between calls to TakeLateUnits.
            if (verdict.kind == AduVerdict::Kind::Dropped && verdict.consumed > kMbapHeader + 1 &&
                (m_in[0] << 8 | m_in[1]) != m_transaction &&
                m_lateUnits.size() < static_cast<std::size_t>(kMaxAdu))
                m_lateUnits.push_back(m_in[6]); // a late answer from this unit, for a scan
            if (verdict.kind != AduVerdict::Kind::Reply)
                Drop(verdict.consumed, verdict.why, verdict.kind == AduVerdict::Kind::Junk);
            else
                Consume(verdict.consumed);
            if (verdict.kind == AduVerdict::Kind::Reply) {
                const int n = std::min(size, verdict.rtuLength);
                std::memcpy(buf, rtu, static_cast<size_t>(n));
                return n;
            }
            // Buffered bytes may hold the real reply right behind a dropped ADU, so they are
            // classified before any wait.
            if (m_inLen > 0)
                continue;
        }
        const int left = MsLeft(deadline);
        const int before = m_inLen;
        // The loop ends when the window runs out, when the link fails, or when a wait for the
        // remaining time brings nothing.
        if (left == 0 || !Fill(left))
            break;
        if (m_inLen == before)
            break;
    }
    // The rest never came (or the gateway went): drop the part.
    if (m_inLen > 0)
        Drop(m_inLen, "an ADU cut short at " + std::to_string(m_inLen) + " bytes", true);
    return 0;
}

void NetworkPort::Consume(int n)
{
    // Shifts the unread tail to the front, so m_in always starts at the next unclassified byte.
    m_inLen -= n;
    std::memmove(m_in, m_in + n, static_cast<size_t>(m_inLen));
}

void NetworkPort::Drop(int n, const std::string& why, bool junk)
{
    constexpr std::size_t kMostDrops = 32;
    // Only the first 32 drops since the last Write or TakeDropped are kept, but the bytes are
    // consumed either way.
    if (m_dropped.size() < kMostDrops)
        m_dropped.push_back({std::vector<Byte>(m_in, m_in + n), why, junk});
    Consume(n);
}

std::vector<DroppedBytes> NetworkPort::TakeDropped()
{
    std::vector<DroppedBytes> taken;
    // Swapping leaves m_dropped empty, so each drop is reported once.
    taken.swap(m_dropped);
    return taken;
}

int NetworkPort::ReadStream(Byte* buf, int size, int expected, int firstWaitMs)
{
    // Bytes beyond limit stay in m_in for a later read.
    const int limit = expected > 0 ? std::min(size, expected) : size;
    int got = 0;
    int wait = firstWaitMs;
    // The overall deadline covers the first wait plus the reply window.
    const auto deadline = Clock::now() + std::chrono::milliseconds(firstWaitMs + m_replyMs);
    while (got < limit) {
        if (m_inLen == 0) {
            if (!Fill(wait) || m_inLen == 0)
                break;
        }
        const int n = std::min(limit - got, m_inLen);
        std::memcpy(buf + got, m_in, static_cast<size_t>(n));
        m_inLen -= n;
        std::memmove(m_in, m_in + n, static_cast<size_t>(m_inLen));
        got += n;
        // After the first bytes, each further wait is at most kQuietMs. With expected 0 and a
        // gateway that sends 8 bytes and stops, the next Fill brings nothing within 20 ms and the
        // read returns 8.
        wait = std::min(kQuietMs, MsLeft(deadline));
        if (wait == 0)
            break;
    }
    return got;
}

std::vector<int> NetworkPort::TakeLateUnits()
{
    std::vector<int> units;
    units.swap(m_lateUnits);
    return units;
}

bool IsNetworkName(const std::string& name)
{
    // rfind from position 0 can match only at the start, so each test is a prefix check.
    return name.rfind("tcp://", 0) == 0 || name.rfind("rtu+tcp://", 0) == 0;
}

bool ParseNetworkAddress(const std::string& name, NetworkAddress& out, std::string& error)
{
    std::string rest;
    if (name.rfind("tcp://", 0) == 0) {
        out.framing = NetworkPort::Framing::ModbusTcp;
        // 6 and 10 are the lengths of the two prefixes.
        rest = name.substr(6);
    } else if (name.rfind("rtu+tcp://", 0) == 0) {
        out.framing = NetworkPort::Framing::RtuOverTcp;
        rest = name.substr(10);
    } else {
        error = "\"" + name + "\" is not a network address (tcp://HOST[:PORT])";
        return false;
    }
    std::string portText;
    bool hasPort = false;
    // A bracketed host such as "[::1]:1502" gives host ::1 and port 1502; any text after ] must be
    // empty or start with a colon.
    if (!rest.empty() && rest.front() == '[') {
        const auto close = rest.find(']');
        if (close == std::string::npos) {
            error = "missing ] in \"" + name + "\"";
            return false;
        }
        out.host = rest.substr(1, close - 1);
        const std::string after = rest.substr(close + 1);
        if (!after.empty() && after.front() != ':') {
            error = "unexpected text after the host in \"" + name + "\"";
            return false;
        }
        hasPort = !after.empty();
        if (hasPort)
            portText = after.substr(1);
    } else {
        // The last colon splits host from port; with no colon, substr up to npos keeps the whole
        // text as the host and the default port stays.
        const auto colon = rest.rfind(':');
        out.host = rest.substr(0, colon);
        hasPort = colon != std::string::npos;
        if (hasPort)
            portText = rest.substr(colon + 1);
    }
    if (out.host.empty() || out.host.find('/') != std::string::npos) {
        error = "no host in \"" + name + "\"";
        return false;
    }
    out.port = 502;
    if (hasPort) {
        unsigned long port = 0;
        // Requiring one to five digits means stoul cannot throw; 0 and values above 65535 are then
        // rejected.
        const bool digits = !portText.empty() && portText.size() <= 5 &&
                            std::all_of(portText.begin(), portText.end(),
                                        [](char c) { return c >= '0' && c <= '9'; });
        if (digits)
            port = std::stoul(portText);
        if (!digits || port == 0 || port > 65535) {
            error = "TCP port must be 1-65535 in \"" + name + "\"";
            return false;
        }
        out.port = static_cast<unsigned>(port);
    }
    return true;
}

const char* FramingName(NetworkPort::Framing framing)
{
    return framing == NetworkPort::Framing::ModbusTcp ? "Modbus TCP" : "RTU over TCP";
}
