/*
 * Runs the serve command. It checks the address list, the polled blocks and the listen address
 * before anything is opened, then starts the MQTT side, opens the meter link, and starts the HTTP
 * server on a MeterBoard. It then hands a poll step and a reconnect step to WatchLoop. Each round
 * runs one BusPoller per block over all addresses, records each reading or failure on the board
 * and publishes it over MQTT. Each meter's identity is read once, after its first answer. The
 * board is the state shared with the HTTP threads, and the HTTP server is stopped before RunServe
 * returns.
 */
#include "AddressList.h"
#include "BusMqtt.h"
#include "BusPoller.h"
#include "CommandSupport.h"
#include "Commands.h"
#include "ListenAddress.h"
#include "MeterBoard.h"
#include "ServeHttp.h"
#include "Timestamp.h"
#include "ValueOutput.h"
#include "WatchLoop.h"

#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

// Milliseconds since the Unix epoch. The board keeps this number beside the readable time of each
// reading.
std::int64_t EpochMs(std::chrono::system_clock::time_point time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// The blocks of a "measure,energy" list, each known and once; an error text otherwise.
std::optional<std::string> ParseBlocks(const std::string& text, std::vector<std::string>* blocks)
{
    // getline yields no item after a trailing comma, so "measure," gives just "measure". An empty
    // text gives no items at all and ends in the empty-list refusal below.
    std::istringstream in(text);
    for (std::string name; std::getline(in, name, ',');) {
        if (FindMonitorBlock(name) == nullptr)
            return "--blocks takes a list of monitoring blocks, e.g. measure,energy: unknown "
                   "block '" +
                   name + "'";
        // A repeated name is refused, not dropped, because RunServe builds one poller per listed
        // block.
        for (const std::string& known : *blocks)
            if (known == name)
                return "--blocks names '" + name + "' twice";
        blocks->push_back(name);
    }
    // Reached only when the text held no items.
    if (blocks->empty())
        return std::string("--blocks takes a list of monitoring blocks, e.g. measure,energy");
    return std::nullopt;
}

// Tells the operator when a meter stops answering and when it is back, once each, rather
// than a line every round.
class AvailabilityNews
{
public:
    void Answered(int address, const Streams& io)
    {
        // erase returns 1 only for an address in the silent set. So only a meter that failed since
        // its last answer prints "answers again"; one that never failed prints nothing.
        if (m_silent.erase(address) > 0)
            io.err << "krv68ctl: device " << address << " answers again\n" << std::flush;
    }
    void Failed(int address, const std::string& failure, const Streams& io)
    {
        // insert reports true only when the address was not already silent. A meter failing three
        // rounds in a row prints one line, then nothing until Answered removes it.
        if (m_silent.insert(address).second)
            io.err << "krv68ctl: " << failure << '\n' << std::flush;
    }

private:
    // Addresses whose latest reading failed.
    std::set<int> m_silent;
};

} // namespace

// Each option error is refused with kExitRefused before the link, MQTT or HTTP is opened. After
// that the order is MQTT, link, HTTP, then the loop.
int RunServe(const GlobalOptions& options, const ServeOptions& serve, const Streams& io)
{
    std::vector<int> addresses;
    if (!serve.addresses.empty())
        if (const auto refusal = ParseAddressList(serve.addresses, &addresses))
            return Fail(io, kExitRefused, *refusal);
    // With no --addresses, only the global link address is polled.
    if (addresses.empty())
        addresses.push_back(options.link.address);
    std::vector<std::string> blocks;
    if (const auto refusal = ParseBlocks(serve.blocks, &blocks))
        return Fail(io, kExitRefused, *refusal);
    std::string error;
    const auto listen = ParseListenAddress(serve.listen, &error);
    if (!listen)
        return Fail(io, kExitRefused, error);
    // Discovery removal returns here, before MQTT is started or the link is opened by this
    // function.
    if (serve.discoveryRemove)
        return RunDiscoveryRemove(options, addresses, serve.mqtt, serve.topic, io);

    BusMqtt mqtt;
    if (const int code = mqtt.Start({serve.mqtt, serve.topic, serve.discovery, blocks}, io);
        code != kExitOk)
        return code;
    // Copied so the retry change affects only this link. With one address, or retries given
    // explicitly, the configured retries stay.
    GlobalOptions busOptions = options;
    // A silent meter costs one reply window a round, not the others' turns.
    if (!options.retriesGiven && addresses.size() > 1)
        busOptions.link.retries = 0;
    int code = kExitOk;
    const auto link = OpenLink(busOptions, io, &code);
    if (!link)
        return code;

    // Shared with the HTTP threads, which only read it; this thread records into it.
    MeterBoard board(addresses, blocks);
    ServeHttp http(board);
    if (const auto failure = http.Start(*listen))
        return Fail(io, kExitFailed, *failure);
    // The warning does not stop serving.
    if (!IsLoopback(listen->host))
        io.err << "krv68ctl: warning: listening on " << serve.listen
               << ": anyone on that network can read the meters\n";
    io.out << "serving " << addresses.size() << (addresses.size() == 1 ? " meter" : " meters")
           << " on http://"
           << (listen->host.find(':') != std::string::npos ? "[" + listen->host + "]"
                                                           : listen->host)
           << ':' << listen->port << "/\n"
           << std::flush;

    // pollers[b] polls blocks[b], so the index b names the same block in both vectors.
    // FindMonitorBlock cannot return null here, because ParseBlocks accepted every name.
    std::vector<std::unique_ptr<BusPoller>> pollers;
    for (const std::string& name : blocks)
        pollers.push_back(
            std::make_unique<BusPoller>(*link, FindMonitorBlock(name)->block, addresses));
    std::map<int, MeterIdentity> identities;
    AvailabilityNews news;
    // Reused across blocks and rounds, and filled by each Round call.
    std::vector<BusPoller::Reading> readings;
    // The poll step returns {kExitOk, true} as soon as the link is lost, and {kExitOk, false}
    // after a full round.
    const auto poll = [&]() -> WatchLoop::Step {
        std::set<int> answered;
        for (std::size_t b = 0; b < pollers.size(); ++b) {
            const BusPoller::RoundEnd end = pollers[b]->Round(&readings);
            for (const BusPoller::Reading& reading : readings) {
                // Availability is published for every reading, whether it failed or not.
                mqtt.Available(reading.address, reading.ok);
                if (!reading.ok) {
                    board.RecordFailure(reading.address, reading.failure);
                    news.Failed(reading.address, reading.failure, io);
                    continue;
                }
                // The time is taken per reading, so each block records when its own reading was
                // handled.
                const auto now = std::chrono::system_clock::now();
                const std::string time = IsoLocalTime(now);
                board.Record(reading.address, blocks[b], time, EpochMs(now), reading.values);
                news.Answered(reading.address, io);
                answered.insert(reading.address);
                // The MQTT row is built only while MQTT is active.
                if (mqtt.Active()) {
                    nlohmann::ordered_json row = {{"time", time}};
                    row.update(ValueOutput::BlockJson(reading.address, blocks[b], reading.values));
                    mqtt.Reading(reading.address, blocks[b], row.dump());
                }
            }
            // On link loss the remaining blocks of this round are skipped, and no identities are
            // read.
            if (end == BusPoller::RoundEnd::LinkLost)
                return {kExitOk, true};
        }
        // Each meter's identity is read once, after its first answer.
        for (int address : answered) {
            if (identities.count(address) > 0)
                continue;
            if (const auto identity = ReadMeterIdentity(*link, address)) {
                identities[address] = *identity;
                board.SetIdentity(address, *identity);
                mqtt.Identified(address, *identity);
            } else if (link->Lost()) {
                return {kExitOk, true};
            }
        }
        mqtt.Tell(io);
        return {kExitOk, false};
    };
    // The reconnect step ignores its text argument. It marks the board as lost and publishes every
    // polled address as unavailable.
    const auto gap = [&](const std::string&) {
        board.RecordLinkLost("connection lost: reconnecting to " + link->Settings().port);
        for (int address : addresses)
            mqtt.Available(address, false);
        mqtt.Tell(io);
        return kExitOk;
    };
    // Blocks until the loop ends. Stopping HTTP afterwards also closes the board, so open event
    // streams stop waiting.
    code = WatchLoop(*link, io, serve.intervalMs, 0).Run(poll, gap);
    http.Stop();
    mqtt.Tell(io);
    return code;
}
