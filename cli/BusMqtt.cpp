/*
 * Connects the command-line tool to an MQTT broker when one is named. Start checks the broker
 * address and topic pattern, then builds and starts a publisher. After that, readings,
 * availability, discovery configs and removals go to it. Without a publisher, these calls do
 * nothing and Flush returns false.
 */
#include "BusMqtt.h"

#include "HaDiscovery.h"
#include "MqttTopics.h"

#ifdef KRV68_HAVE_MQTT
#include "MqttPublisher.h"
#else
// Without libmosquitto Start refuses --mqtt, so no publisher is ever made.
class MqttPublisher
{
public:
    // This stub only lets the class compile without libmosquitto; none of its calls has any
    // effect.
    void Publish(int, const std::string&, const std::string&) {}
    void SetAvailable(int, bool) {}
    void SetRetained(const std::string&, const std::string&) {}
    bool Flush(int) { return false; }
    std::vector<std::string> TakeMessages() { return {}; }
};
#endif

BusMqtt::BusMqtt() = default;
BusMqtt::~BusMqtt() = default;

int BusMqtt::Start(const Options& options, const Streams& io)
{
    m_options = options;
    // The default pattern is filled in first, so CheckTopicPattern and the discovery topics see
    // the same pattern the publisher gets.
    if (m_options.pattern.empty())
        m_options.pattern = kDefaultTopicPattern;
    // With no broker the tool runs without MQTT, and this still succeeds. Asking for discovery
    // alone is refused.
    if (options.broker.empty()) {
        if (options.discovery)
            return Fail(io, kExitRefused, "--discovery needs --mqtt HOST[:PORT]");
        return kExitOk;
    }
    std::string error;
    const auto broker = ParseBrokerAddress(options.broker, &error);
    if (!broker)
        return Fail(io, kExitRefused, error);
    if (const auto refusal = CheckTopicPattern(m_options.pattern))
        return Fail(io, kExitRefused, *refusal);
#ifdef KRV68_HAVE_MQTT
    m_publisher = std::make_unique<MqttPublisher>(*broker, m_options.pattern);
    // A returned message means the publisher failed to start. Dropping it turns the later calls
    // into no-ops, and the exit code becomes kExitFailed.
    if (const auto failure = m_publisher->Start()) {
        m_publisher.reset();
        return Fail(io, kExitFailed, *failure);
    }
    return kExitOk;
#else
    return Fail(io, kExitRefused, "this krv68ctl was built without MQTT: --mqtt is not available");
#endif
}

void BusMqtt::Reading(int address, const std::string& block, const std::string& json)
{
    if (m_publisher)
        m_publisher->Publish(address, block, json);
}

void BusMqtt::Available(int address, bool online)
{
    if (m_publisher)
        m_publisher->SetAvailable(address, online);
}

void BusMqtt::Identified(int address, const MeterIdentity& identity)
{
    if (!WantsIdentity())
        return;
    for (const HaDiscovery::Message& m :
         HaDiscovery::Configs(identity, address, m_options.pattern, m_options.blocks))
        m_publisher->SetRetained(m.topic, m.payload);
}

void BusMqtt::Remove(const MeterIdentity& identity)
{
    if (m_publisher)
        for (const HaDiscovery::Message& m : HaDiscovery::Removals(identity))
            m_publisher->SetRetained(m.topic, m.payload);
}

bool BusMqtt::Flush(int timeoutMs)
{
    return m_publisher && m_publisher->Flush(timeoutMs);
}

void BusMqtt::Tell(const Streams& io)
{
    // Messages the publisher has queued are drained and written to the error stream, each prefixed
    // and flushed at once.
    if (m_publisher)
        for (const std::string& message : m_publisher->TakeMessages())
            io.err << "krv68ctl: " << message << '\n' << std::flush;
}
