#pragma once

#include "CommPort.h"
#include "MbapFrame.h"
#include "MbapStream.h"
#include "TcpSocket.h"

#include <cstdint>
#include <string>
#include <vector>

// A meter behind an Ethernet gateway. The exchanges above write and read RTU frames as on a
// serial line; with Modbus TCP framing the port sends each request's PDU under an MBAP header
// with a fresh transaction id and hands back the reply as the RTU frame the meter would have
// sent (CRC computed here), dropping any ADU of another transaction or unit. RTU over TCP
// passes bytes through unchanged.
//
// Read returns at once when nothing has arrived, like the serial port; once a reply has begun
// it gathers the rest of it however the network split it, for up to the reply window.
class NetworkPort : public CommPort
{
public:
    enum class Framing
    {
        ModbusTcp,
        RtuOverTcp
    };
    static constexpr int kConnectTimeoutMs = 3000;
    static constexpr int kDefaultReplyMs = 1000;

    NetworkPort() = default;
    NetworkPort(const NetworkPort&) = delete;
    NetworkPort& operator=(const NetworkPort&) = delete;

    // Connects to host:port; a failure keeps nothing open and leaves the reason in
    // LastErrorText().
    bool Open(const std::string& host, unsigned port, Framing framing);
    void Close() override;
    bool IsOpen() const override { return m_socket.IsOpen(); }
    int Write(const Byte* buf, int len) override;
    int Read(Byte* buf, int size) override;
    // Waits up to timeoutMs for a reply to begin, then gathers it: with Modbus TCP one whole
    // ADU of the last request (as an RTU frame), with RTU over TCP until `expected` bytes are
    // in (0: until the line stays quiet) or the buffer is full. The buffer is zeroed first.
    int ReadFrame(Byte* buf, int size, int expected, int timeoutMs) override;
    // True once the gateway closed or reset the connection (the port is closed then); a
    // successful Open clears it. A gateway that merely stops answering is silence, not gone.
    bool DeviceGone() const override { return m_gone; }

    // What the last reads dropped before (or instead of) a reply, with the reasons: ADUs of
    // another transaction or unit, junk. Emptied by the call and by every Write.
    std::vector<DroppedBytes> TakeDropped();

    void SetReplyTimeoutMs(int ms) { m_replyMs = ms > 0 ? ms : kDefaultReplyMs; }
    // The units whose answers to an earlier request came in after their own exchange had ended
    // (Modbus TCP: an ADU of an earlier transaction), since the last call: a gateway that
    // answers late. The exchange drops such answers; a scan learns from them.
    std::vector<int> TakeLateUnits();
    int ReplyTimeoutMs() const { return m_replyMs; }

    // "192.168.1.50:502" while open, empty otherwise.
    const std::string& PortName() const { return m_name; }
    Framing GetFraming() const { return m_framing; }
    unsigned Connection() const { return m_connection; }
    // "192.168.1.50:502: connection refused (...)"; LastReason() without the address.
    std::string LastErrorText() const { return m_errorPlace + ": " + m_error; }
    const std::string& LastReason() const { return m_error; }

private:
    int ReadAdu(Byte* buf, int size, int firstWaitMs);
    int ReadStream(Byte* buf, int size, int expected, int firstWaitMs);
    // Moves bytes from the socket into m_in; false when the peer closed or the link failed.
    bool Fill(int waitMs);
    void Lost();
    void Consume(int n);
    void Drop(int n, const std::string& why, bool junk);

    TcpSocket m_socket;
    Framing m_framing = Framing::ModbusTcp;
    std::string m_name;
    std::string m_error;
    std::string m_errorPlace;
    Byte m_in[2 * kMaxAdu] = {};
    int m_inLen = 0;
    std::uint16_t m_transaction = 0;
    int m_unit = -1;
    int m_replyMs = kDefaultReplyMs;
    std::vector<int> m_lateUnits;
    unsigned m_connection = 0;
    bool m_gone = false;
    std::vector<DroppedBytes> m_dropped;
};

// "tcp://HOST[:PORT]" and "rtu+tcp://HOST[:PORT]" (IPv6 hosts in brackets) name network links
// in krv68ctl; the default TCP port is 502.
struct NetworkAddress
{
    std::string host;
    unsigned port = 502;
    NetworkPort::Framing framing = NetworkPort::Framing::ModbusTcp;
};
// Whether the name has one of the two network prefixes (anything else is a serial port).
bool IsNetworkName(const std::string& name);
// Reads a network name; false with the reason in error for a missing host or a bad port.
bool ParseNetworkAddress(const std::string& name, NetworkAddress& out, std::string& error);

// "Modbus TCP" or "RTU over TCP".
const char* FramingName(NetworkPort::Framing framing);
