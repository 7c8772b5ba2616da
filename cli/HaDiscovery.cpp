/*
 * Builds Home Assistant MQTT discovery messages for one meter from a fixed table of sensors, and
 * keeps no state between calls. Configs walks kSensors in table order and keeps the sensors whose
 * block is in the requested list. It pairs each kept sensor's topic with a JSON payload from
 * Payload. Removals returns the topic of every table entry with an empty payload. Topic, unique_id
 * and object_id all come from ObjectId, so a removal reaches exactly the topic its config was
 * published on.
 */
#include "HaDiscovery.h"

#include "MqttTopics.h"

#include <nlohmann/json.hpp>

#include <cctype>

namespace HaDiscovery {

namespace {

// One discovery sensor: the block its values are published in, the quantity name as it appears in
// the reading's values, and the classification strings copied as they are into the payload.
struct Sensor
{
    const char* block;
    const char* quantity;
    const char* deviceClass;
    const char* unit; // "" for none
    const char* stateClass;
};

// Only the quantities listed here get configs, and the table order is the order of the returned
// messages. Every entry belongs to "measure" or "energy", so a blocks list naming neither yields
// no configs.
const Sensor kSensors[] = {
    {"measure", "Va", "voltage", "V", "measurement"},
    {"measure", "Vb", "voltage", "V", "measurement"},
    {"measure", "Vc", "voltage", "V", "measurement"},
    {"measure", "Vab", "voltage", "V", "measurement"},
    {"measure", "Vbc", "voltage", "V", "measurement"},
    {"measure", "Vca", "voltage", "V", "measurement"},
    {"measure", "Ia", "current", "A", "measurement"},
    {"measure", "Ib", "current", "A", "measurement"},
    {"measure", "Ic", "current", "A", "measurement"},
    {"measure", "Io", "current", "A", "measurement"},
    {"measure", "F", "frequency", "Hz", "measurement"},
    {"measure", "Pa", "power", "W", "measurement"},
    {"measure", "Pb", "power", "W", "measurement"},
    {"measure", "Pc", "power", "W", "measurement"},
    {"measure", "Ptot", "power", "W", "measurement"},
    {"measure", "PFa", "power_factor", "", "measurement"},
    {"measure", "PFb", "power_factor", "", "measurement"},
    {"measure", "PFc", "power_factor", "", "measurement"},
    {"measure", "PFtot", "power_factor", "", "measurement"},
    {"energy", "EPimp", "energy", "kWh", "total_increasing"},
    {"energy", "EPexp", "energy", "kWh", "total_increasing"},
};

// The cast to unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Example: serial 1234 and quantity "PFtot" give "krv68_1234_pftot".
std::string ObjectId(const MeterIdentity& identity, const Sensor& sensor)
{
    return "krv68_" + std::to_string(identity.serial) + "_" + Lower(sensor.quantity);
}

std::string Topic(const MeterIdentity& identity, const Sensor& sensor)
{
    return "homeassistant/sensor/" + ObjectId(identity, sensor) + "/config";
}

// A linear search over the requested block names; an empty list wants nothing.
bool Wanted(const Sensor& sensor, const std::vector<std::string>& blocks)
{
    for (const std::string& block : blocks)
        if (block == sensor.block)
            return true;
    return false;
}

std::string Payload(const MeterIdentity& identity, int address, const std::string& pattern,
                    const Sensor& sensor)
{
    const std::string serial = std::to_string(identity.serial);
    // ordered_json keeps insertion order, so the dumped keys come out in the order written. The
    // value_template picks, from the reading's "values" array, the first entry whose name equals
    // the quantity, and reads its "value".
    nlohmann::ordered_json config = {
        {"name", sensor.quantity},
        {"unique_id", ObjectId(identity, sensor)},
        {"object_id", ObjectId(identity, sensor)},
        {"state_topic", MqttTopic(pattern, std::to_string(address), sensor.block)},
        {"value_template", std::string("{{ (value_json['values'] | selectattr('name', 'eq', '") +
                               sensor.quantity + "') | first)['value'] }}"},
    };
    // The power factor entries have an empty unit, so their payloads carry no unit_of_measurement
    // key.
    if (*sensor.unit != '\0')
        config["unit_of_measurement"] = sensor.unit;
    config["device_class"] = sensor.deviceClass;
    config["state_class"] = sensor.stateClass;
    // With availability_mode "all", a sensor counts as available only while both of these topics
    // say so.
    config["availability"] = {{{"topic", AvailabilityTopic(pattern, address)}},
                              {{"topic", PublisherTopic(pattern)}}};
    config["availability_mode"] = "all";
    // Every sensor of one meter carries the same identifier "krv68_<serial>", which is what puts
    // them under one device.
    config["device"] = {{"identifiers", {"krv68_" + serial}},
                        {"name", "KRV68 " + serial},
                        {"model", "KRV68"},
                        {"serial_number", serial},
                        {"sw_version", std::to_string(identity.software)},
                        {"hw_version", std::to_string(identity.hardware)}};
    return config.dump();
}

} // namespace

// Each sensor's state_topic is built from the pattern and the bus address, while its ids use the
// serial. A meter moved to another address therefore keeps its entities, and its configs point at
// the new topic.
std::vector<Message> Configs(const MeterIdentity& identity, int address, const std::string& pattern,
                             const std::vector<std::string>& blocks)
{
    std::vector<Message> messages;
    for (const Sensor& sensor : kSensors)
        if (Wanted(sensor, blocks))
            messages.push_back(
                {Topic(identity, sensor), Payload(identity, address, pattern, sensor)});
    return messages;
}

// Ignores any block list, so sensors published under an earlier, wider list are removed too.
std::vector<Message> Removals(const MeterIdentity& identity)
{
    std::vector<Message> messages;
    for (const Sensor& sensor : kSensors)
        messages.push_back({Topic(identity, sensor), ""});
    return messages;
}

} // namespace HaDiscovery
