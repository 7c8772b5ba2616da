#include "MqttPublisher.h"

#include <mosquitto.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kReconnectMinSeconds = 1;
constexpr int kReconnectMaxSeconds = 10;
// How long the last message may take to leave before the connection is closed.
constexpr auto kFlushTime = std::chrono::seconds(2);

const char* const kOnline = "online";
const char* const kOffline = "offline";

struct Library
{
    Library() { mosquitto_lib_init(); }
    ~Library() { mosquitto_lib_cleanup(); }
};

void InitLibrary()
{
    static Library library;
}

} // namespace

MqttPublisher::MqttPublisher(BrokerAddress broker, std::string pattern)
    : m_broker(std::move(broker)), m_pattern(std::move(pattern))
{
    InitLibrary();
    m_client = mosquitto_new(nullptr, true, this);
}

MqttPublisher::~MqttPublisher()
{
    if (m_client == nullptr)
        return;
    if (m_looping) {
        int mid = 0;
        const std::string topic = PublisherTopic(m_pattern);
        mosquitto_publish(m_client, &mid, topic.c_str(), static_cast<int>(std::strlen(kOffline)),
                          kOffline, 1, true);
        // Wait (bounded) for what is queued to leave: readings went out before this.
        const auto until = std::chrono::steady_clock::now() + kFlushTime;
        while (mosquitto_want_write(m_client) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        mosquitto_disconnect(m_client);
        mosquitto_loop_stop(m_client, false);
    }
    mosquitto_destroy(m_client);
}

std::optional<std::string> MqttPublisher::Start()
{
    if (m_client == nullptr)
        return std::string("cannot set up an MQTT client");
    const std::string will = PublisherTopic(m_pattern);
    mosquitto_will_set(m_client, will.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline, 1,
                       true);
    mosquitto_connect_callback_set(m_client, &MqttPublisher::OnConnect);
    mosquitto_reconnect_delay_set(m_client, kReconnectMinSeconds, kReconnectMaxSeconds, true);
    const int rc =
        mosquitto_connect(m_client, m_broker.host.c_str(), m_broker.port, kKeepAliveSeconds);
    const std::string where = m_broker.host + ":" + std::to_string(m_broker.port);
    if (rc != MOSQ_ERR_SUCCESS)
        return "can't reach the MQTT broker at " + where + ": " +
               (rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc));
    if (mosquitto_loop_start(m_client) != MOSQ_ERR_SUCCESS)
        return "cannot start the MQTT network thread";
    m_looping = true;
    return std::nullopt;
}

void MqttPublisher::OnConnect(mosquitto*, void* self, int rc)
{
    if (rc != 0)
        return;
    auto* publisher = static_cast<MqttPublisher*>(self);
    publisher->PublishRetained(PublisherTopic(publisher->m_pattern), kOnline, 1);
    std::lock_guard lock(publisher->m_mutex);
    for (const auto& [address, online] : publisher->m_available)
        publisher->PublishRetained(AvailabilityTopic(publisher->m_pattern, address),
                                   online ? kOnline : kOffline, 1);
}

void MqttPublisher::PublishRetained(const std::string& topic, const char* text, int qos)
{
    mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(std::strlen(text)), text,
                      qos, true);
}

void MqttPublisher::Publish(int address, const std::string& block, const std::string& payload)
{
    const std::string topic = MqttTopic(m_pattern, std::to_string(address), block);
    // While the broker is away the reading is dropped: a stale reading has no use later.
    mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                      payload.data(), 0, false);
}

void MqttPublisher::SetAvailable(int address, bool online)
{
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_available.find(address);
        if (it != m_available.end() && it->second == online)
            return;
        m_available[address] = online;
    }
    PublishRetained(AvailabilityTopic(m_pattern, address), online ? kOnline : kOffline, 1);
}
