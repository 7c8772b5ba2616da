#pragma once

#include "MqttTopics.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

struct mosquitto;

// Publishes watch's readings to an MQTT broker through libmosquitto. Its network thread
// reconnects by itself when the broker goes away; on every (re)connection the publisher
// and every meter's availability are published again (retained). The last will marks the
// publisher "offline".
class MqttPublisher
{
public:
    MqttPublisher(BrokerAddress broker, std::string pattern);
    ~MqttPublisher(); // "offline" for the publisher, then disconnects
    MqttPublisher(const MqttPublisher&) = delete;
    MqttPublisher& operator=(const MqttPublisher&) = delete;

    // Connects once and starts the network thread; the error text when the broker cannot be
    // reached at all.
    std::optional<std::string> Start();
    void Publish(int address, const std::string& block, const std::string& payload);
    // Retained, published when it changes.
    void SetAvailable(int address, bool online);

private:
    static void OnConnect(mosquitto* client, void* self, int rc);
    void PublishRetained(const std::string& topic, const char* text, int qos);

    BrokerAddress m_broker;
    std::string m_pattern;
    mosquitto* m_client = nullptr;
    bool m_looping = false;
    std::mutex m_mutex;
    std::map<int, bool> m_available;
};
