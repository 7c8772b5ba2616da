#pragma once

#include "CliTestSupport.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>

struct mosquitto;

// A real mosquitto broker and a libmosquitto subscriber for the MQTT tests.

// Polls `done` every 20 ms for up to timeoutMs.
bool WaitFor(const std::function<bool()>& done, int timeoutMs);

// A mosquitto of our own on a loopback port; `anonymous` false makes it refuse every client
// (no password file: nobody is authorised).
class Broker
{
public:
    explicit Broker(const TempDir& dir, bool anonymous = true);
    ~Broker();

    bool Start();
    void Stop();
    int Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }

private:
    int m_port;
    std::string m_config;
    std::string m_log; // the broker's own messages, out of the test's output
    pid_t m_pid = -1;
};

struct Message
{
    std::string topic;
    std::string payload;
    bool retained = false;
};

// Subscribes to `filter` and keeps what arrives; resubscribes on reconnect.
class Subscriber
{
public:
    explicit Subscriber(int port, std::string filter = "krv68/#");
    ~Subscriber();

    bool Ready() const;
    std::vector<Message> Messages() const;
    void Clear();
    // The payloads on `topic`, in arrival order.
    std::vector<std::string> On(const std::string& topic) const;

private:
    mosquitto* m_client;
    std::string m_filter;
    bool m_connected = false;
    std::atomic<bool> m_subscribed{false};
    mutable std::mutex m_mutex;
    std::vector<Message> m_messages;
};
