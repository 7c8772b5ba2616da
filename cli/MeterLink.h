#pragma once

#include "CliTypes.h"
#include "LinkFailure.h"
#include "MeterProtocol.h"
#include "NetworkPort.h"
#include "ReplySearch.h"
#include "SerialPort.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// How long to wait for a reply to begin after Write returned: the window, counted from the
// moment the request of requestLength bytes has left the line at `baud` (10 bits a byte), when
// Write took writeMs.
int FirstByteWaitMs(int windowMs, int requestLength, unsigned baud, int writeMs);

// One meter on one serial line (or behind a gateway: tcp://, rtu+tcp://), exchanged with as a
// command-line tool should: every request waits for its complete reply (no fixed sleeps), a missing
// or damaged reply is retried, and a failure leaves a message that names the device, the port and
// what went wrong.
class MeterLink
{
public:
    explicit MeterLink(LinkSettings settings);

    bool Open();
    // Closes the port and opens the same path again (an adapter that was pulled and plugged
    // back in).
    bool Reopen();
    // The port reports its device gone (or it is closed): no exchange can succeed until Reopen.
    bool Lost() const { return !m_port->IsOpen() || m_port->DeviceGone(); }
    // Every frame sent and received, and every silence, as a line on `out` (nullptr: none).
    void SetTrace(std::ostream* out);
    // A network link that the gateway closed is connected again before the next attempt.
    bool IsNetwork() const { return m_port == &m_network; }
    // Another device address or rate on the same port (scan, read-back after a change).
    bool Reconfigure(int address, unsigned baud);
    // How long a reply may take to begin once the request has left the line.
    void SetReplyWindowMs(int ms);
    // Behind a gateway: the addresses whose answers to an earlier request came in while a
    // later exchange waited (they were dropped there), since the last call.
    std::vector<int> TakeLateAnswers();

    // Function 3: exactly `count` registers from `start` (0 ... 65535 each).
    bool ReadRegisters(int start, int count, std::vector<int>& out);
    // Function 2 / 1: at least `count` bits from `start`; out holds exactly `count`.
    bool ReadInputs(int start, int count, std::vector<int>& out);
    bool ReadCoils(int start, int count, std::vector<int>& out);
    // Function 16: true only when the meter echoed the start and count written.
    bool WriteRegisters(int start, const std::vector<int>& values);
    // Function 5: true only when the meter echoed the coil and state.
    bool WriteCoil(int coil, bool on);

    const LinkFailure& Failure() const { return m_failure; }
    const LinkSettings& Settings() const { return m_settings; }
    LinkPlace Place() const;
    // Attempts made by the last exchange (1 when the first one was answered).
    int Attempts() const { return m_attempts; }

private:
    static constexpr int kReplyBuffer = 768; // a foreign frame or two, then the reply

    // Takes a reply from the right address; false (and maybe a failure set) to refuse it.
    using Check = std::function<bool(const Byte* reply, int received)>;
    // Sends the request until a reply passes `check`, up to 1 + retries times. `count` is the
    // registers or bits a read asks for (0 for a write).
    bool Exchange(const Byte* request, int length, int count, const Check& check);
    // Reads until the bytes hold the reply or the meter's refusal: waits firstWaitMs for a reply
    // to begin, then up to the time-out per pause for the rest of a frame, and for the next
    // frame after complete ones that answer something else. Returns the bytes received.
    int Receive(const ReplyRequest& wanted, Byte* reply, int size, int expected, int firstWaitMs);
    // Before a request that follows one without a valid reply: quiet for one reply window.
    void SettleLine();
    bool RepliesCarryTheirRequest() const;
    LinkFailure Diagnose(const ReplySearch& search, const Byte* reply, int received, int function,
                         int expected) const;
    void TraceLine(const char* direction, const Byte* data, int len,
                   const std::string& summary) const;
    void TraceDropped();
    void TraceReply(const ReplySearch& search, const Byte* reply, int received) const;
    bool CheckEcho(const Byte* request, const Byte* reply, int received);
    bool ReadBits(int function, int start, int count, std::vector<int>& out);
    LinkFailure ShortReply(int got, int asked, const char* what) const;
    // RTU over TCP: answers of other addresses at the head of a reply, taken off it and noted.
    void NoteLateAnswers(const ReplySearch& search, const Byte* reply, int address);

    LinkSettings m_settings;
    bool OpenNetwork();
    SerialPort m_serial;
    NetworkPort m_network;
    CommPort* m_port = &m_serial;
    MeterProtocol m_protocol;
    LinkFailure m_failure;
    int m_attempts = 0;
    std::ostream* m_trace = nullptr;
    bool m_settle = false;               // the last request got no valid reply
    std::vector<DroppedBytes> m_dropped; // what the network port dropped in this attempt
    std::vector<int> m_lateAnswers;
};
