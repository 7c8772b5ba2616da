#pragma once

#include "MqttTopics.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;

// Publishes watch's and serve's readings to an MQTT broker through libmosquitto, from a
// network thread of its own: a broker that cannot be reached, refuses the client or goes away
// is tried again with a growing pause (1 s doubling to 30 s) while polling goes on, and each
// failure, loss and recovery is told in Messages(). On every (re)connection the publisher's
// "online" and every retained message (each meter's availability, discovery configs) are
// published again. The last will marks the publisher "offline" when the program dies; a clean
// end marks it and every meter "offline" itself.
class MqttPublisher
{
public:
    MqttPublisher(BrokerAddress broker, std::string pattern);
    ~MqttPublisher(); // "offline" for the meters and the publisher, then disconnects
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Starts the network thread; the error text when no client can be set up at all.
    std::optional<std::string> Start();
    void Publish(int address, const std::string& block, const std::string& payload);
    // Retained, published when it changes.
    void SetAvailable(int address, bool online);
    // Retained, kept to publish again after a reconnection; an empty payload deletes the
    // broker's retained message on that topic.
    void SetRetained(const std::string& topic, const std::string& payload);
    // What happened to the connection since the last call, one line each without the
    // program's name: "can't reach the MQTT broker at HOST:PORT: REASON; trying again in 2 s".
    std::vector<std::string> TakeMessages();
    // Waits until connected and everything queued so far has left; false after `timeoutMs`.
    bool Flush(int timeoutMs);

private:
    static void OnConnect(mosquitto* client, void* self, int rc);
    void Run();
    void Report(std::string message);
    bool Pause(int seconds); // false when stopped meanwhile
    void PublishNow(const std::string& topic, const std::string& payload, bool retain);
    std::string Where() const;

    BrokerAddress m_broker;
    std::string m_pattern;
    mosquitto* m_client = nullptr;
    std::thread m_thread;
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_failing{false}; // a failure was told and no recovery since
    std::atomic<int> m_unacked{0};      // QoS 1 messages the broker has not acknowledged
    int m_refusal = 0;                  // the broker's reason code when it refused the last attempt
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<int, bool> m_available;
    std::map<std::string, std::string> m_retained;
    std::vector<std::string> m_messages;
};
