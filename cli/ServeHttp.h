#pragma once

#include "ListenAddress.h"
#include "MeterBoard.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace httplib {
class Server;
}

// serve's HTTP side: the live page, the JSON API, the Prometheus endpoint and the page's event
// stream, all read from the board on the server's own threads. Read-only: there is no route
// that reaches a meter. A client that reads slowly or vanishes holds one of the server's
// threads until the write time-out, never the board's lock nor the polling.
class ServeHttp
{
public:
    // Connections served at once; event streams (one per open page) take at most
    // kMaxEventStreams of them, so the API and metrics always have threads left.
    static constexpr int kThreads = 32;
    static constexpr int kMaxEventStreams = 24;

    explicit ServeHttp(MeterBoard& board);
    ~ServeHttp(); // stops the server
    ServeHttp(const ServeHttp&) = delete;
    ServeHttp& operator=(const ServeHttp&) = delete;

    // Binds and starts serving on a thread of its own; the reason when it cannot bind.
    std::optional<std::string> Start(const ListenAddress& listen);
    void Stop();

private:
    void AddRoutes();

    MeterBoard& m_board;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<int> m_streams{0};
};
