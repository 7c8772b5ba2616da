/*
 * Fills topic patterns and parses the broker address given with --mqtt, using plain string
 * functions with no shared state.
 */
#include "MqttTopics.h"

#include <charconv>

namespace {

constexpr const char* kAddressField = "{address}";
constexpr const char* kBlockField = "{block}";

void ReplaceAll(std::string* text, const std::string& field, const std::string& value)
{
    // The search resumes after the inserted value, so a value that itself contains the field is
    // not expanded again.
    for (auto at = text->find(field); at != std::string::npos;
         at = text->find(field, at + value.size()))
        text->replace(at, field.size(), value);
}

} // namespace

std::optional<std::string> CheckTopicPattern(const std::string& pattern)
{
    if (pattern.find(kAddressField) == std::string::npos)
        return "--topic must contain {address}, e.g. " + std::string(kDefaultTopicPattern);
    if (pattern.find_first_of("+#") != std::string::npos)
        return "--topic must not contain the wildcards + or #";
    // The pattern cannot be empty here, because it contains {address}. A leading '/' or a "//"
    // makes an empty level.
    if (pattern.front() == '/' || pattern.find("//") != std::string::npos)
        return "--topic must not have empty levels";
    return std::nullopt;
}

std::string MqttTopic(const std::string& pattern, const std::string& address,
                      const std::string& block)
{
    std::string topic = pattern;
    ReplaceAll(&topic, kAddressField, address);
    ReplaceAll(&topic, kBlockField, block);
    return topic;
}

std::string AvailabilityTopic(const std::string& pattern, int address)
{
    return MqttTopic(pattern, std::to_string(address), "availability");
}

std::string PublisherTopic(const std::string& pattern)
{
    return MqttTopic(pattern, "publisher", "availability");
}

std::optional<BrokerAddress> ParseBrokerAddress(const std::string& text, std::string* error)
{
    BrokerAddress broker;
    // The last colon splits host from port: "broker:8883" gives host broker and port 8883. With no
    // colon, substr takes the whole text and the port stays 1883.
    const auto colon = text.rfind(':');
    broker.host = text.substr(0, colon);
    if (colon != std::string::npos) {
        const std::string port = text.substr(colon + 1);
        const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), broker.port);
        // "broker:", "broker:12x" and "broker:0" are all refused here.
        if (port.empty() || ec != std::errc() || end != port.data() + port.size() ||
            broker.port < 1 || broker.port > 65535) {
            *error = "--mqtt takes HOST or HOST:PORT, a port from 1 to 65535: " + text;
            return std::nullopt;
        }
    }
    if (broker.host.empty()) {
        *error = "--mqtt takes HOST or HOST:PORT: " + text;
        return std::nullopt;
    }
    return broker;
}
