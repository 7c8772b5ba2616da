#pragma once

#include "FrameTypes.h"

#include <string>

// A TCP client connection: POSIX sockets and poll on Linux (TcpSocket.cpp), Winsock on
// Windows (TcpSocketWin32.cpp). Blocking calls only in the sense of bounded waits: every call
// that waits takes its limit.
class TcpSocket
{
public:
    TcpSocket();
    ~TcpSocket();
    TcpSocket(const TcpSocket&) = delete;
    TcpSocket& operator=(const TcpSocket&) = delete;

    // Resolves host and connects within timeoutMs, without the Nagle delay. On failure the
    // reason ("connection refused", "unknown host", "no answer within 3 s") is in error.
    bool Connect(const std::string& host, unsigned port, int timeoutMs, std::string& error);
    void Close();
    bool IsOpen() const;
    // Sends all len bytes within timeoutMs; false (and the connection closed) otherwise.
    bool SendAll(const Byte* buf, int len, int timeoutMs);
    // Waits up to waitMs for bytes and reads what is there (up to size). Returns the count,
    // 0 when nothing came in time, -1 when the peer closed the connection or it failed.
    int Receive(Byte* buf, int size, int waitMs);

private:
#ifdef _WIN32
    unsigned long long m_socket; // SOCKET; ~0 when closed
#else
    int m_fd = -1;
#endif
};
