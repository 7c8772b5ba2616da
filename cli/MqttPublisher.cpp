/*
 * Keeps an MQTT connection to one broker on a network thread of its own, while the caller's thread
 * publishes readings and retained state through the same libmosquitto client. Run connects and
 * pumps mosquitto_loop, retrying with a doubling pause. OnConnect, called from inside that loop,
 * republishes the publisher's "online" and every retained topic. Flags shared between the threads
 * are atomics, and the retained topics, availability and messages are guarded by m_mutex, with
 * m_wake waking Start's wait and Run's pause. Start must run before anything is published; the
 * destructor announces "offline", flushes, disconnects and joins the thread.
 */
#include "MqttPublisher.h"

#include <mosquitto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace {

constexpr int kKeepAliveSeconds = 30;
constexpr int kRetryMinSeconds = 1;
constexpr int kRetryMaxSeconds = 30;
// This is the mosquitto_loop timeout, so Run notices m_stopping within about this long.
constexpr int kLoopWaitMs = 100;
// How long the last messages may take to leave before the connection is closed.
constexpr int kFlushMs = 2000;
// How long the start waits for the first connection.
constexpr int kFirstConnectMs = 2000;

const char* const kOnline = "online";
const char* const kOffline = "offline";

struct Library
{
    // Wraps lib_init and lib_cleanup. Held as a function-local static, init happens with the first
    // publisher and cleanup at program exit.
    Library() { mosquitto_lib_init(); }
    ~Library() { mosquitto_lib_cleanup(); }
};

void InitLibrary()
{
    static Library library;
}

std::string Reason(int rc)
{
    // MOSQ_ERR_ERRNO means the cause is in errno, so the system's text is used instead of the
    // library's.
    return rc == MOSQ_ERR_ERRNO ? std::strerror(errno) : mosquitto_strerror(rc);
}

} // namespace

MqttPublisher::MqttPublisher(BrokerAddress broker, std::string pattern)
    : m_broker(std::move(broker)), m_pattern(std::move(pattern))
{
    InitLibrary();
    // `this` becomes the client's user data, which every callback casts back. A null id with a
    // clean session lets the library choose the client id.
    m_client = mosquitto_new(nullptr, true, this);
}

MqttPublisher::~MqttPublisher()
{
    // m_client is null when mosquitto_new failed. Start then refused, so there is no thread to
    // stop.
    if (m_client == nullptr)
        return;
    if (m_thread.joinable()) {
        // Still connecting: what was queued for the broker (discovery configs) waits for it.
        if (!m_connected && !m_failing)
            Flush(kFlushMs);
        if (m_connected) {
            std::vector<int> meters;
            {
                // Addresses are copied under the lock and published after it, so PublishNow never
                // runs while m_mutex is held here.
                std::lock_guard lock(m_mutex);
                for (const auto& [address, online] : m_available)
                    if (online)
                        meters.push_back(address);
            }
            for (int address : meters)
                PublishNow(AvailabilityTopic(m_pattern, address), kOffline, true);
            PublishNow(PublisherTopic(m_pattern), kOffline, true);
            Flush(kFlushMs);
            mosquitto_disconnect(m_client);
            // The network thread sends the disconnection, then finds the link closed.
            const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
            while (m_connected && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // m_stopping is set before notifying so that Pause's predicate sees it. Run's inner loop
        // then ends within one kLoopWaitMs.
        m_stopping = true;
        m_wake.notify_all();
        m_thread.join();
    }
    mosquitto_destroy(m_client);
}

std::string MqttPublisher::Where() const
{
    return m_broker.host + ":" + std::to_string(m_broker.port);
}

std::optional<std::string> MqttPublisher::Start()
{
    if (m_client == nullptr)
        return std::string("cannot set up an MQTT client");
    const std::string will = PublisherTopic(m_pattern);
    // The will must be set before connecting. The broker publishes "offline", retained at QoS 1,
    // on the publisher topic if the client vanishes without a disconnect.
    mosquitto_will_set(m_client, will.c_str(), static_cast<int>(std::strlen(kOffline)), kOffline, 1,
                       true);
    mosquitto_connect_callback_set(m_client, &MqttPublisher::OnConnect);
    mosquitto_disconnect_callback_set(m_client, [](mosquitto*, void* self, int) {
        static_cast<MqttPublisher*>(self)->m_connected = false;
    });
    mosquitto_publish_callback_set(m_client, [](mosquitto*, void* self, int) {
        // Runs on the network thread each time the library reports a publish complete, lowering
        // the count that Flush waits on.
        --static_cast<MqttPublisher*>(self)->m_unacked;
    });
    // Publishing happens on the caller's thread, the network on ours.
    mosquitto_threaded_set(m_client, true);
    m_thread = std::thread([this] { Run(); });
    // The first readings go out when the broker is there: wait (bounded) for the first
    // attempt's outcome. Polling starts either way.
    std::unique_lock lock(m_mutex);
    // Returns after the first connection, the first reported failure, or kFirstConnectMs,
    // whichever comes first. The predicate also covers spurious wakeups.
    m_wake.wait_for(lock, std::chrono::milliseconds(kFirstConnectMs),
                    [this] { return m_connected || m_failing; });
    return std::nullopt;
}

void MqttPublisher::Run()
{
    // The pause between attempts runs 1, 2, 4, 8, 16, then 30 s (32 capped), and returns to 1
    // after a connection.
    int pause = kRetryMinSeconds;
    bool wasConnected = false;
    while (!m_stopping) {
        // Cleared on each attempt so that a refusal code from an earlier attempt is not reported
        // for this one.
        m_refusal = 0;
        int rc =
            mosquitto_connect(m_client, m_broker.host.c_str(), m_broker.port, kKeepAliveSeconds);
        // This records whether mosquitto_connect itself succeeded. The broker's answer comes
        // later, through OnConnect.
        const bool reached = rc == MOSQ_ERR_SUCCESS;
        while (rc == MOSQ_ERR_SUCCESS && !m_stopping) {
            // Handles up to one packet per call, waiting up to kLoopWaitMs. Any error code ends
            // the inner loop.
            rc = mosquitto_loop(m_client, kLoopWaitMs, 1);
            // This becomes true on the first pass after OnConnect set m_connected. Recovery is
            // reported only if a failure was reported before.
            if (m_connected && !wasConnected) {
                wasConnected = true;
                pause = kRetryMinSeconds;
                if (m_failing)
                    Report("connected to the MQTT broker at " + Where() + " again");
                m_failing = false;
            }
        }
        m_connected = false;
        if (m_stopping)
            break;
        const std::string again = "; trying again in " + std::to_string(pause) + " s";
        // Picks one of four texts: the connect call failed, the broker refused in its reply, an
        // established connection dropped, or the link closed before any connection was accepted.
        if (!reached)
            Report("can't reach the MQTT broker at " + Where() + ": " + Reason(rc) + again);
        else if (m_refusal != 0)
            Report("the MQTT broker at " + Where() +
                   " refused the connection: " + mosquitto_connack_string(m_refusal) + again);
        else if (wasConnected)
            Report("lost the connection to the MQTT broker at " + Where() + ": " + Reason(rc) +
                   again);
        else
            Report("the MQTT broker at " + Where() + " closed the connection: " + Reason(rc) +
                   again);
        {
            // Set under m_mutex so that Start's wait cannot miss it between checking its predicate
            // and sleeping.
            std::lock_guard lock(m_mutex);
            m_failing = true;
        }
        m_wake.notify_all();
        wasConnected = false;
        if (!Pause(pause))
            break;
        pause = std::min(pause * 2, kRetryMaxSeconds);
    }
}

// Called from inside mosquitto_loop on the network thread. A nonzero rc is the broker's refusal,
// kept for Run's message.
void MqttPublisher::OnConnect(mosquitto*, void* self, int rc)
{
    auto* publisher = static_cast<MqttPublisher*>(self);
    if (rc != 0) {
        publisher->m_refusal = rc;
        return;
    }
    // "online" goes out before any retained topic.
    publisher->PublishNow(PublisherTopic(publisher->m_pattern), kOnline, true);
    std::map<std::string, std::string> retained;
    {
        // Connected before the copy: what SetRetained adds after it is published by SetRetained.
        std::lock_guard lock(publisher->m_mutex);
        publisher->m_unacked = 0; // what was in flight on a lost connection is not counted on
        publisher->m_connected = true;
        retained = publisher->m_retained;
    }
    publisher->m_wake.notify_all();
    for (const auto& [topic, payload] : retained)
        publisher->PublishNow(topic, payload, true);
}

void MqttPublisher::Report(std::string message)
{
    std::lock_guard lock(m_mutex);
    m_messages.push_back(std::move(message));
}

bool MqttPublisher::Pause(int seconds)
{
    std::unique_lock lock(m_mutex);
    // wait_for with a predicate returns true once m_stopping is set, so Pause gives false. A plain
    // timeout gives true.
    return !m_wake.wait_for(lock, std::chrono::seconds(seconds),
                            [this] { return m_stopping.load(); });
}

std::vector<std::string> MqttPublisher::TakeMessages()
{
    std::lock_guard lock(m_mutex);
    // Hands over everything reported so far and leaves the list empty.
    return std::exchange(m_messages, {});
}

bool MqttPublisher::Flush(int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    // Retained messages (QoS 1) beyond the client's in-flight window wait in the library for
    // acknowledgements, out of want_write's sight: they are counted until acknowledged.
    while (!m_connected || mosquitto_want_write(m_client) || m_unacked > 0) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

void MqttPublisher::PublishNow(const std::string& topic, const std::string& payload, bool retain)
{
    // The count goes up before the call because the acknowledgement can arrive on the network
    // thread before mosquitto_publish returns. A publish the library refuses takes its count back.
    if (retain)
        ++m_unacked;
    if (mosquitto_publish(m_client, nullptr, topic.c_str(), static_cast<int>(payload.size()),
                          payload.data(), retain ? 1 : 0, retain) != MOSQ_ERR_SUCCESS &&
        retain)
        --m_unacked;
}

// Readings go out at QoS 0 and are not retained.
void MqttPublisher::Publish(int address, const std::string& block, const std::string& payload)
{
    // While the broker is away the reading is dropped: a stale reading has no use later.
    if (m_connected)
        PublishNow(MqttTopic(m_pattern, std::to_string(address), block), payload, false);
}

void MqttPublisher::SetAvailable(int address, bool online)
{
    const std::string topic = AvailabilityTopic(m_pattern, address);
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_available.find(address);
        // An unchanged state publishes nothing. The first call for an address always records and
        // publishes.
        if (it != m_available.end() && it->second == online)
            return;
        m_available[address] = online;
        // Kept in m_retained so that OnConnect sends it again after a reconnection.
        m_retained[topic] = online ? kOnline : kOffline;
    }
    if (m_connected)
        PublishNow(topic, online ? kOnline : kOffline, true);
}

void MqttPublisher::SetRetained(const std::string& topic, const std::string& payload)
{
    {
        std::lock_guard lock(m_mutex);
        m_retained[topic] = payload;
    }
    // When the client is not connected, OnConnect publishes this from m_retained on the next
    // connection.
    if (m_connected)
        PublishNow(topic, payload, true);
}
