#pragma once

#include "MeterBoard.h"

#include <nlohmann/json.hpp>

// The JSON documents serve's API answers with.
namespace ServeJson {

// One meter's address, identity, availability, last reading time and link counters:
//   {"address":1,"serial":68012346,"software":4101,"hardware":8448,"availability":"online",
//    "last_reading":"2026-...","failure":null,"readings":12,"failures":0}
nlohmann::ordered_json Summary(const MeterBoard::Meter& meter);
// {"meters":[Summary, ...]}
nlohmann::ordered_json Meters(const std::vector<MeterBoard::Meter>& meters);
// Summary plus "readings_by_block": the latest reading of every block polled, each as
// watch --json prints it ({"time":...,"device":1,"block":"measure","values":[...]}).
nlohmann::ordered_json Meter(const MeterBoard::Meter& meter);
// {"device":1,"block":"measure","minutes":5,"limit":3600,"names":[...],"units":[...],
//  "samples":[{"time":EPOCH_MS,"values":[...]}, ...]}
nlohmann::ordered_json History(int address, const std::string& block, int minutes,
                               const MeterBoard::History& history);
// What the live page gets on every change: each meter's summary with the numbers of the
// quantities its card shows ("values":{"Va":{"value":230.15,"text":"230.15V"},...}) and the
// time of its newest reading ("time": milliseconds since 1970).
nlohmann::ordered_json Event(const std::vector<MeterBoard::Meter>& meters);

} // namespace ServeJson
