#pragma once

// A one-connection TCP server on loopback for the network port's fault tests: it accepts one
// client, reads its request and runs the test's script on the connection from its own thread.

#include "FrameTypes.h"

#include <functional>
#include <thread>
#include <vector>

class ScriptedTcpServer
{
public:
    // The script gets the connected socket and the first request's bytes.
    using Script = std::function<void(int fd, const std::vector<Byte>& request)>;

    explicit ScriptedTcpServer(Script script);
    ~ScriptedTcpServer();
    ScriptedTcpServer(const ScriptedTcpServer&) = delete;
    ScriptedTcpServer& operator=(const ScriptedTcpServer&) = delete;

    unsigned Port() const { return m_port; }
    // Waits for the script to end (after the client has gone).
    void Join();

    // Sends the bytes one segment each (a pause between them keeps them apart).
    static void SendEachByte(int fd, const std::vector<Byte>& bytes);
    static void Send(int fd, const std::vector<Byte>& bytes);
    // An unused loopback port: bound, then closed again.
    static unsigned ClosedPort();

private:
    int m_listen = -1;
    unsigned m_port = 0;
    std::thread m_thread;
};
