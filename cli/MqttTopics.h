#pragma once

#include <optional>
#include <string>

// Where watch publishes: a topic pattern with {address} and {block} in it, the broker's
// address as the operator gives it.

inline constexpr const char* kDefaultTopicPattern = "krv68/{address}/{block}";
inline constexpr int kDefaultMqttPort = 1883;

// The pattern must name {address} (so meters do not share a topic) and hold no wildcard.
std::optional<std::string> CheckTopicPattern(const std::string& pattern);

// The pattern with {address} and {block} filled in.
std::string MqttTopic(const std::string& pattern, const std::string& address,
                      const std::string& block);
// A meter's retained "online"/"offline": the pattern with "availability" as the block.
std::string AvailabilityTopic(const std::string& pattern, int address);
// The publisher's own "online"/"offline" (its last will): "publisher" as the address.
std::string PublisherTopic(const std::string& pattern);

struct BrokerAddress
{
    std::string host;
    int port = kDefaultMqttPort;
};
// "HOST" or "HOST:PORT"; nullopt with *error set for anything else.
std::optional<BrokerAddress> ParseBrokerAddress(const std::string& text, std::string* error);
