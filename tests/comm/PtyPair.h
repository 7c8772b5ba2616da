#pragma once

// A pseudo-terminal for the serial-port tests: the port under test opens the slave path,
// the test plays the meter on the master side.

#include "CommProtocol.h"

#include <string>
#include <vector>

class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    const std::string& SlavePath() const { return m_slavePath; }
    int Master() const { return m_master; }

    // The meter's side of the line.
    void Send(const std::vector<Byte>& bytes) const;
    // Reads what the port sent until `count` bytes are in or timeoutMs passes.
    std::vector<Byte> Receive(int count, int timeoutMs = 5000) const;
    // Bytes the port has written that the meter has not read yet (waits a moment first).
    int PendingTowardsMeter() const;

    // Waits until at least `count` bytes sent by the meter are queued at the port's side.
    bool WaitQueuedAtPort(int count, int timeoutMs = 5000) const;
    int QueuedAtPort() const;

    // Unplugs the line: the master side goes away.
    void CloseMaster();

    // The baud rate and control flags the port's side is set to.
    unsigned LineBaud() const;
    unsigned LineControlFlags() const;

private:
    int m_master = -1;
    int m_slave = -1; // held open like a second user of the line, so the pty stays alive
    std::string m_slavePath;
};

// Milliseconds on the steady clock since an arbitrary start.
long long NowMs();
