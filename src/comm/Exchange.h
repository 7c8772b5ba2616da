#pragma once

#include "CommProtocol.h"

#include <cstdint>

// The two ways a form talks to the meter, both on the user-interface thread, both through
// g_pPort and g_pProtocol to g_nDeviceAddr.
//
// Polling: each tick reads the reply to the request written one period earlier, checks it
// against that request, and writes the next request. PollCycle remembers what was sent.
//
// Both count what they send and what comes back in g_LinkHealth, and report a port whose
// device has gone.
//
// One-shot: write a request, sleep a fixed time (blocking, as the forms expect), read up to
// 200 bytes and check. Only a frame from the addressed device that carries exactly the
// registers or bits asked for is the reply (see ReplySearch.h): a form never shows a value it
// did not receive, nor one meant for an earlier request, nor one another device sent. Frames
// skipped as not belonging to the request are named in the traffic monitor.

enum class RequestKind
{
    None,
    ReadRegs,
    ReadCoils,
    ReadInputs
};

class PollCycle
{
public:
    // Builds and writes a request; false when the port took nothing (closed or failed).
    bool SendReadRegs(int start, int count);
    bool SendReadCoils(int start, int count);
    bool SendReadInputs(int start, int count);

    // Reads up to bufSize bytes (200 or 300) and checks them against the last request sent.
    // On success the registers (or bits) go to out and the call returns true. When another
    // request has gone out since (a form's one-shot write), the reply is gone: false, and
    // nothing read or counted.
    bool ReceiveReply(int* out, int outSize, int bufSize = 200);

    RequestKind LastKind() const { return m_kind; }
    int LastStart() const { return m_start; }

private:
    bool Send(RequestKind kind, int start, int count);

    RequestKind m_kind = RequestKind::None;
    int m_address = 0;
    int m_start = 0;
    int m_count = 0;
    bool m_sent = false;        // the last request went out and its reply has not been looked for
    std::uint64_t m_serial = 0; // the count of requests written when it went out
    Byte m_request[kMaxFrame] = {};
    Byte m_reply[300] = {};
};

// A read whose reply is gathered without ever blocking: the link keeper's test, which must not
// hold the window. Start writes the request; each Poll takes what has arrived so far (without
// waiting) and says whether the reply is in; Abandon counts a request whose time ran out. While
// it waits, the line is busy: no polling request goes out and a one-shot exchange fails.
class PendingRead
{
public:
    enum class State
    {
        Idle,
        Waiting,
        Good
    };
    ~PendingRead();
    bool Start(int address, int start, int count);
    State Poll(int* out, int outSize);
    void Abandon();
    bool Waiting() const { return m_waiting; }

private:
    int m_address = 0;
    int m_count = 0;
    int m_received = 0;
    bool m_waiting = false;
    Byte m_reply[300] = {};
};

// Finds the reply of device `address` to a request of this kind and count among the bytes
// received (a late reply to an earlier request, its tail, or a frame of another device may
// come first) and decodes it into out.
bool CheckReply(RequestKind kind, int address, const Byte* reply, int received, int count, int* out,
                int outSize);

// Whether the bytes received hold the echo of this function-16 or function-5 request: a good
// frame naming the same device, function, start register and count (coil and value).
bool CheckWriteEcho(const Byte* request, const Byte* reply, int received);

// Blocks the calling thread for a fixed time (the forms' fixed waits).
void SleepMs(int ms);

// One-shot read of `count` registers from `start`: write, sleep, read, check.
bool ExchangeReadRegs(int start, int count, int sleepMs, int* out, int outSize);

// The same at another device address: the connection dialog's link test (10 registers from 0)
// before the address is taken.
bool ExchangeReadRegsAt(int address, int start, int count, int sleepMs, int* out, int outSize);

// Writes a function-16 request and does not read its reply (the forms' read-back shows what
// the meter holds). Returns false when the count is refused or the port took nothing.
bool SendWriteRegs(int start, int n, const int* values);

// Writes a function-16 request, sleeps, and reads the meter's answer: true only when it is the
// echo of this write (same device, start register and count; see CheckWriteEcho).
bool ExchangeWriteRegs(int start, int n, const int* values, int sleepMs);

// Writes a function-5 request (coil on or off) and does not read the reply.
bool SendWriteCoil(int coil, bool on);

// After a request without a valid reply, every next request waits until the line has been
// quiet for one reply window (1 s on a serial line, the gateway's reply window behind one;
// Modbus TCP needs no wait, its transaction ids tell replies apart). A polling request that
// would have to wait is not sent at that tick; a one-shot request waits, up to three windows,
// and fails when the line never goes quiet. What arrives meanwhile is discarded, and named so
// in the traffic monitor. This ends such a wait (a new connection, a test's fresh start).
void ForgetQuietWait();
