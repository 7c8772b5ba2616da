#pragma once

#include <cstdint>
#include <string>

// A TCP listener on 127.0.0.1 that serves one client at a time, for a simulated meter that
// cannot be served on a pseudo-terminal. Every wait is bounded, so a serving loop can check
// its stop flag between calls. One source per platform behind this header.
class LoopbackListener
{
public:
    LoopbackListener() = default;
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // Listens on any free port; false with the reason in error.
    bool Listen(std::string& error);
    unsigned Port() const { return m_port; }
    bool HasClient() const { return m_client != kNone; }
    // Waits up to waitMs for a client; true once one is connected.
    bool Accept(int waitMs);
    // Up to size bytes from the client: the count, 0 when none came within waitMs, -1 when
    // the client has gone (it is dropped).
    int Read(std::uint8_t* buffer, int size, int waitMs);
    // False when the client has gone (it is dropped).
    bool Write(const std::uint8_t* data, int size);
    void DropClient();
    void Close();

private:
    static constexpr long long kNone = -1;
    long long m_listen = kNone; // a socket or descriptor, whichever the platform has
    long long m_client = kNone;
    unsigned m_port = 0;
};
