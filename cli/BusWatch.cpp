/*
 * Runs watch over several meters, or with MQTT, round by round through BusPoller inside a
 * WatchLoop. A single meter without MQTT is handed back to the plain watch. Each good reading is
 * written to CSV, JSON or text and published. A failed reading is reported on err and counted, so
 * the run ends with kExitFailed even though the polling goes on. When the link is lost, every
 * meter is marked offline and a gap line or empty CSV row marks the gap.
 */
#include "AddressList.h"
#include "BusMqtt.h"
#include "BusPoller.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "CsvLog.h"
#include "Timestamp.h"
#include "ValueOutput.h"
#include "WatchLoop.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace {

// The time comes first, then the block's fields merged in; the same row is printed with --json and
// published over MQTT.
nlohmann::ordered_json JsonRow(const std::string& block, const std::string& time,
                               const BusPoller::Reading& reading)
{
    nlohmann::ordered_json row = {{"time", time}};
    row.update(ValueOutput::BlockJson(reading.address, block, reading.values));
    return row;
}

// kExitOk, or the code to end with.
int PutReading(const GlobalOptions& options, const std::string& block, const std::string& time,
               const BusPoller::Reading& reading, CsvLog* csv, const Streams& io)
{
    // --csv wins over --json: with a log, the reading goes only to the log.
    if (csv != nullptr) {
        if (!csv->Append(time, reading.values, reading.address))
            return Fail(io, kExitFailed, "can't write " + csv->Path());
    } else if (options.json) {
        io.out << JsonRow(block, time, reading).dump() << '\n' << std::flush;
    } else {
        io.out << "device " << reading.address << ' ' << ValueOutput::TextRow(time, reading.values)
               << '\n'
               << std::flush;
    }
    return kExitOk;
}

} // namespace

int RunBusWatch(const GlobalOptions& options, const WatchOptions& watch, const Streams& io)
{
    std::vector<int> addresses;
    if (!watch.addresses.empty())
        if (const auto refusal = ParseAddressList(watch.addresses, &addresses))
            return Fail(io, kExitRefused, *refusal);
    // Without a list, the global --addr is the one meter polled.
    if (addresses.empty())
        addresses.push_back(options.link.address);
    if (watch.discoveryRemove)
        return RunDiscoveryRemove(options, addresses, watch.mqtt, watch.topic, io);
    // One meter with no MQTT takes the single-meter watch, with the global address set to that
    // meter.
    if (addresses.size() == 1 && watch.mqtt.empty() && !watch.discovery) {
        GlobalOptions one = options;
        one.link.address = addresses.front();
        WatchOptions single = watch;
        single.addresses.clear();
        return RunWatch(one, single, io);
    }
    const MonitorBlockInfo* info = FindMonitorBlock(watch.block);
    if (info == nullptr)
        return Fail(io, kExitRefused, "unknown block '" + watch.block + "'");
    BusMqtt mqtt;
    // Start has already written its message when it fails, so its code is returned as is.
    if (const int code = mqtt.Start({watch.mqtt, watch.topic, watch.discovery, {watch.block}}, io);
        code != kExitOk)
        return code;
    std::optional<CsvLog> csv;
    if (!watch.csv.empty()) {
        csv.emplace(watch.csv, io.out, true);
        if (const auto error = csv->Open(MonitorReader::Template(info->block)))
            return Fail(io, kExitRefused, *error);
    }
    GlobalOptions busOptions = options;
    // A silent meter costs one reply window a round, not the others' turns.
    if (!options.retriesGiven && addresses.size() > 1)
        busOptions.link.retries = 0;
    // intervalMs stays -1 unless --interval was given, so a given value, 0 included, overrides the
    // block's period.
    const int intervalMs = watch.intervalMs >= 0 ? watch.intervalMs : info->periodMs;
    int code = kExitOk;
    const auto link = OpenLink(busOptions, io, &code);
    if (!link)
        return code;

    BusPoller poller(*link, info->block, addresses);
    std::vector<BusPoller::Reading> readings;
    std::map<int, bool> identified; // discovery reads each meter's identity once
    int failures = 0;
    const auto poll = [&]() -> WatchLoop::Step {
        // Round clears the vector, so only this round's readings are handled; after a lost link,
        // these are the meters read before it.
        const BusPoller::RoundEnd end = poller.Round(&readings);
        for (const BusPoller::Reading& reading : readings) {
            // Availability is published for each reading, so a meter that fails is marked offline
            // in every round it fails.
            mqtt.Available(reading.address, reading.ok);
            if (reading.ok) {
                const std::string time = IsoLocalTime(std::chrono::system_clock::now());
                if (const int put =
                        PutReading(options, watch.block, time, reading, csv ? &*csv : nullptr, io);
                    put != kExitOk)
                    return {put};
                mqtt.Reading(reading.address, watch.block,
                             JsonRow(watch.block, time, reading).dump());
            } else {
                ++failures;
                // The message goes to err, but the run goes on; the count decides the exit code at
                // the end.
                Fail(io, kExitFailed, reading.failure);
            }
        }
        // A lost link ends the step only after the readings taken before it are out, and it skips
        // the identity reads because the link cannot answer.
        if (end == BusPoller::RoundEnd::LinkLost)
            return {kExitOk, true};
        if (mqtt.WantsIdentity())
            for (const BusPoller::Reading& reading : readings) {
                // identified[] inserts false for a new address, and it is set true only on
                // success, so a meter whose identity read fails is asked again next round.
                if (!reading.ok || identified[reading.address])
                    continue;
                if (const auto identity = ReadMeterIdentity(*link, reading.address)) {
                    identified[reading.address] = true;
                    mqtt.Identified(reading.address, *identity);
                }
            }
        mqtt.Tell(io);
        return {kExitOk, false};
    };
    // Called with the time of the gap; it answers kExitOk, or kExitFailed when the CSV gap row
    // cannot be written.
    const auto gap = [&](const std::string& time) {
        // No meter on the line can answer until the port is back.
        for (int address : addresses)
            mqtt.Available(address, false);
        mqtt.Tell(io);
        if (csv) {
            if (!csv->AppendGap(time))
                return Fail(io, kExitFailed, "can't write " + csv->Path());
        } else {
            io.out << LinkGapLine(options.json, time, link->Settings().port) << '\n' << std::flush;
        }
        return kExitOk;
    };
    code = WatchLoop(*link, io, intervalMs, watch.count).Run(poll, gap);
    mqtt.Tell(io);
    if (code != kExitOk)
        return code;
    // Failed readings only set the exit code when the loop itself ended with kExitOk.
    return failures > 0 ? kExitFailed : kExitOk;
}
