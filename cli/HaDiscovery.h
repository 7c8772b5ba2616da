#pragma once

#include "MeterIdentity.h"

#include <string>
#include <vector>

// Home Assistant's MQTT discovery for the meters watch and serve publish: one sensor per
// quantity, its config retained under homeassistant/sensor/krv68_<serial>_<quantity>/config.
// Each names its device (serial, model, versions), the topic its block is published on with a
// template that picks its value out of the reading's JSON, its unit, device_class and
// state_class, and two availability topics that must both say "online": the meter's own and
// the publisher's (whose last will turns every sensor unavailable when the program dies).
namespace HaDiscovery {

struct Message
{
    std::string topic;
    std::string payload; // empty: removes the sensor
};

// The configs of the quantities of `blocks` that Home Assistant has a device class for.
std::vector<Message> Configs(const MeterIdentity& identity, int address, const std::string& pattern,
                             const std::vector<std::string>& blocks);
// Every sensor topic of the meter, whatever blocks were published, with empty payloads.
std::vector<Message> Removals(const MeterIdentity& identity);

} // namespace HaDiscovery
