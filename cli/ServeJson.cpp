/*
 * Builds the JSON documents the serve routes answer with, from the board's meters. Summary is the
 * common part that Meters, Meter and Event each start from. Meter adds a "blocks" array with each
 * block's latest reading in ValueOutput's form, and History lays out samples under their names and
 * units. Event keeps only the quantities in kCardQuantities, plus the time of the newest reading.
 */
#include "ServeJson.h"

#include "ValueOutput.h"

namespace ServeJson {

namespace {

// The quantities a card on the live page shows, by block.
const char* const kCardQuantities[] = {"Va",   "Vb",   "Vc",    "Ia", "Ib",   "Ic",
                                       "Ptot", "Qtot", "PFtot", "F",  "EPimp"};

} // namespace

nlohmann::ordered_json Summary(const MeterBoard::Meter& meter)
{
    nlohmann::ordered_json json = {{"address", meter.address}};
    // Without an identity the three keys are null, so every summary has the same keys.
    if (meter.identity) {
        json["serial"] = meter.identity->serial;
        json["software"] = meter.identity->software;
        json["hardware"] = meter.identity->hardware;
    } else {
        json["serial"] = nullptr;
        json["software"] = nullptr;
        json["hardware"] = nullptr;
    }
    json["availability"] = meter.online ? "online" : "offline";
    // An empty lastTime means no reading yet, shown as null; the same applies to failure below.
    json["last_reading"] = meter.lastTime.empty() ? nlohmann::ordered_json(nullptr)
                                                  : nlohmann::ordered_json(meter.lastTime);
    json["failure"] = meter.lastFailure.empty() ? nlohmann::ordered_json(nullptr)
                                                : nlohmann::ordered_json(meter.lastFailure);
    json["readings"] = meter.readings;
    json["failures"] = meter.failures;
    return json;
}

nlohmann::ordered_json Meters(const std::vector<MeterBoard::Meter>& meters)
{
    // An empty board gives {"meters":[]}.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MeterBoard::Meter& m : meters)
        list.push_back(Summary(m));
    return {{"meters", list}};
}

nlohmann::ordered_json Meter(const MeterBoard::Meter& meter)
{
    nlohmann::ordered_json json = Summary(meter);
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    for (const auto& [name, block] : meter.blocks) {
        // "time" is set first, so it stays the first key after update merges in ValueOutput's
        // fields.
        nlohmann::ordered_json row = {{"time", block.time}};
        row.update(ValueOutput::BlockJson(meter.address, name, block.values));
        blocks.push_back(row);
    }
    json["blocks"] = blocks;
    return json;
}

nlohmann::ordered_json History(int address, const std::string& block, int minutes,
                               const MeterBoard::History& history)
{
    nlohmann::ordered_json samples = nlohmann::ordered_json::array();
    for (const MeterBoard::Sample& s : history.samples)
        samples.push_back({{"time", s.epochMs}, {"values", s.values}});
    // "limit" is the board's fixed history length, whatever minutes were asked for.
    return {{"device", address},      {"block", block},
            {"minutes", minutes},     {"limit", MeterBoard::kHistoryLength},
            {"names", history.names}, {"units", history.units},
            {"samples", samples}};
}

nlohmann::ordered_json Event(const std::vector<MeterBoard::Meter>& meters)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const MeterBoard::Meter& m : meters) {
        nlohmann::ordered_json json = Summary(m);
        nlohmann::ordered_json values = nlohmann::ordered_json::object();
        // Starts at 0, so a meter with no blocks reports time 0.
        std::int64_t newest = 0;
        for (const auto& [name, block] : m.blocks) {
            newest = std::max(newest, block.epochMs);
            // If two blocks hold the same card quantity, the block that comes later in m.blocks
            // wins.
            for (const DecodedValue& v : block.values)
                for (const char* wanted : kCardQuantities)
                    if (v.name == wanted)
                        values[v.name] = {{"value", v.value}, {"text", v.text}};
        }
        json["time"] = newest;
        json["values"] = values;
        list.push_back(json);
    }
    return {{"meters", list}};
}

} // namespace ServeJson
