#include "AddressList.h"
#include "BusPoller.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "MqttTopics.h"
#include "Timestamp.h"
#include "ValueOutput.h"
#include "WatchLoop.h"

#include <chrono>
#include <memory>
#include <optional>

#ifdef KRV68_HAVE_MQTT
#include "MqttPublisher.h"
#endif

namespace {

nlohmann::ordered_json JsonRow(const std::string& block, const std::string& time,
                               const BusPoller::Reading& reading)
{
    nlohmann::ordered_json row = {{"time", time}};
    row.update(ValueOutput::BlockJson(reading.address, block, reading.values));
    return row;
}

void PutReading(const GlobalOptions& options, const std::string& block, const std::string& time,
                const BusPoller::Reading& reading, const Streams& io)
{
    if (options.json) {
        io.out << JsonRow(block, time, reading).dump() << '\n' << std::flush;
    } else {
        io.out << "device " << reading.address << ' ' << ValueOutput::TextRow(time, reading.values)
               << '\n'
               << std::flush;
    }
}

} // namespace

int RunBusWatch(const GlobalOptions& options, const WatchOptions& watch, const Streams& io)
{
    std::vector<int> addresses;
    if (!watch.addresses.empty())
        if (const auto refusal = ParseAddressList(watch.addresses, &addresses))
            return Fail(io, kExitRefused, *refusal);
    if (addresses.empty())
        addresses.push_back(options.link.address);
    if (addresses.size() == 1 && watch.mqtt.empty()) {
        GlobalOptions one = options;
        one.link.address = addresses.front();
        WatchOptions single = watch;
        single.addresses.clear();
        return RunWatch(one, single, io);
    }
    const MonitorBlockInfo* info = FindMonitorBlock(watch.block);
    if (info == nullptr)
        return Fail(io, kExitRefused, "unknown block '" + watch.block + "'");
    if (!watch.csv.empty())
        return Fail(io, kExitRefused, "--csv logs one meter: give one address, or use --json");
    const std::string pattern = watch.topic.empty() ? kDefaultTopicPattern : watch.topic;
    std::optional<BrokerAddress> broker;
    if (!watch.mqtt.empty()) {
        std::string error;
        broker = ParseBrokerAddress(watch.mqtt, &error);
        if (!broker)
            return Fail(io, kExitRefused, error);
        if (const auto refusal = CheckTopicPattern(pattern))
            return Fail(io, kExitRefused, *refusal);
    }
#ifdef KRV68_HAVE_MQTT
    std::unique_ptr<MqttPublisher> publisher;
    if (broker) {
        publisher = std::make_unique<MqttPublisher>(*broker, pattern);
        if (const auto error = publisher->Start())
            return Fail(io, kExitFailed, *error);
    }
#else
    if (broker)
        return Fail(io, kExitRefused,
                    "this krv68ctl was built without MQTT: --mqtt is not available");
#endif
    GlobalOptions busOptions = options;
    // A silent meter costs one reply window a round, not the others' turns.
    if (!options.retriesGiven && addresses.size() > 1)
        busOptions.link.retries = 0;
    const int intervalMs = watch.intervalMs >= 0 ? watch.intervalMs : info->periodMs;
    int code = kExitOk;
    const auto link = OpenLink(busOptions, io, &code);
    if (!link)
        return code;

    BusPoller poller(*link, info->block, addresses);
    std::vector<BusPoller::Reading> readings;
    int failures = 0;
    const auto poll = [&]() -> WatchLoop::Step {
        const BusPoller::RoundEnd end = poller.Round(&readings);
        for (const BusPoller::Reading& reading : readings) {
#ifdef KRV68_HAVE_MQTT
            if (publisher)
                publisher->SetAvailable(reading.address, reading.ok);
#endif
            if (reading.ok) {
                const std::string time = IsoLocalTime(std::chrono::system_clock::now());
                PutReading(options, watch.block, time, reading, io);
#ifdef KRV68_HAVE_MQTT
                if (publisher)
                    publisher->Publish(reading.address, watch.block,
                                       JsonRow(watch.block, time, reading).dump());
#endif
            } else {
                ++failures;
                Fail(io, kExitFailed, reading.failure);
            }
        }
        return {kExitOk, end == BusPoller::RoundEnd::LinkLost};
    };
    const auto gap = [&](const std::string& time) {
#ifdef KRV68_HAVE_MQTT
        // No meter on the line can answer until the port is back.
        if (publisher)
            for (int address : addresses)
                publisher->SetAvailable(address, false);
#endif
        io.out << LinkGapLine(options.json, time, link->Settings().port) << '\n' << std::flush;
        return kExitOk;
    };
    if (code = WatchLoop(*link, io, intervalMs, watch.count).Run(poll, gap); code != kExitOk)
        return code;
    return failures > 0 ? kExitFailed : kExitOk;
}
