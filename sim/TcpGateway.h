#pragma once

#include "FrameTypes.h"
#include "SerialPort.h"

#include <atomic>
#include <string>
#include <thread>

// A serial-to-Ethernet gateway in front of a simulated meter: listens on a TCP port and
// forwards each request to the meter's pseudo-terminal as a serial client would, then the
// reply back. Modbus TCP: the ADU becomes an RTU frame and the reply an ADU of the same
// transaction (a reply with a bad CRC is dropped, as gateways do); RTU over TCP: bytes pass
// unchanged. One client at a time: a second waits in the listen queue and is served when the
// first leaves. The meter's own faults (late, no reply, ...) pass through; the gateway adds
// its own (a reply split in two segments, a reply with another transaction id).
class TcpGateway
{
public:
    enum class Framing
    {
        ModbusTcp,
        RtuOverTcp
    };
    enum class Fault
    {
        None,
        SplitReply,       // the reply in two segments, 20 ms apart
        WrongTransaction, // the ADU carries the next transaction id (Modbus TCP)
    };

    TcpGateway() = default;
    ~TcpGateway();
    TcpGateway(const TcpGateway&) = delete;
    TcpGateway& operator=(const TcpGateway&) = delete;

    // Listens on bindAddress:port (port 0: any free port) and serves meterPort from a thread.
    // False with the reason in error.
    bool Start(const std::string& bindAddress, unsigned port, Framing framing,
               const std::string& meterPort, std::string& error);
    void Stop();
    unsigned Port() const { return m_port; }
    // Every reply from now on (until set to None).
    void SetFault(Fault fault) { m_fault = fault; }
    // How long the gateway waits for the meter's reply before it takes the next request (a
    // gateway's "response time-out"); kDefaultReplyTimeoutMs unless set. While it waits, the
    // client's next request waits in the socket.
    void SetReplyTimeoutMs(int ms) { m_replyTimeoutMs = ms; }
    // Longer than the meter's late reply, so that a late reply arrives late rather than never.
    static constexpr int kDefaultReplyTimeoutMs = 3000;

private:
    void Serve();
    void ServeClient(int client);
    bool Forward(int client, const Byte* request, int len, unsigned transaction);
    bool SendReply(int client, const Byte* bytes, int len);
    int ReadClient(int client, Byte* buf, int size, int waitMs);

    Framing m_framing = Framing::ModbusTcp;
    std::string m_meterPort;
    SerialPort m_meter; // the serving thread's line to the meter, open during an exchange
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    unsigned m_port = 0;
    std::atomic<Fault> m_fault{Fault::None};
    std::atomic<int> m_replyTimeoutMs{kDefaultReplyTimeoutMs};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// "--tcp-fault" names: "split", "wrong-tid", "none".
bool ParseGatewayFault(const std::string& name, TcpGateway::Fault* fault);
