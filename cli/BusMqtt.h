#pragma once

#include "CliTypes.h"
#include "MeterIdentity.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class MqttPublisher;

// The MQTT side of watch and serve over a bus of meters: readings and availability through
// the publisher, Home Assistant discovery configs once each meter's identity is known, and the
// publisher's connection news on standard error. Idle when no broker was given.
class BusMqtt
{
public:
    struct Options
    {
        std::string broker;  // HOST[:PORT]; "": no MQTT
        std::string pattern; // "": the default topic pattern
        bool discovery = false;
        std::vector<std::string> blocks; // the blocks published, for the discovery configs
    };

    BusMqtt();
    ~BusMqtt();
    BusMqtt(const BusMqtt&) = delete;
    BusMqtt& operator=(const BusMqtt&) = delete;

    // Checks the options and starts publishing: kExitOk, else the code to end with (the
    // message written).
    int Start(const Options& options, const Streams& io);
    bool Active() const { return m_publisher != nullptr; }
    // Discovery wants each meter's identity once.
    bool WantsIdentity() const { return Active() && m_options.discovery; }

    void Reading(int address, const std::string& block, const std::string& json);
    void Available(int address, bool online);
    void Identified(int address, const MeterIdentity& identity);
    // Empties the retained discovery configs of the meter.
    void Remove(const MeterIdentity& identity);
    // Waits (bounded) until what was published has left; false if it could not.
    bool Flush(int timeoutMs);
    // The publisher's connection news since the last call, each as a line on err.
    void Tell(const Streams& io);

private:
    Options m_options;
    std::unique_ptr<MqttPublisher> m_publisher;
};
