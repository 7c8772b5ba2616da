/*
 * Removes the MQTT discovery entries of each listed meter. The broker connection starts before the
 * link opens. Each address's identity is read over the link, so the removal is addressed by serial
 * number. A meter that cannot be read counts as a failure and is skipped. Removals are flushed
 * only when at least one was queued.
 */
#include "BusMqtt.h"
#include "CommandSupport.h"
#include "Commands.h"

namespace {

constexpr int kFlushMs = 10000;

} // namespace

int RunDiscoveryRemove(const GlobalOptions& options, const std::vector<int>& addresses,
                       const std::string& broker, const std::string& pattern, const Streams& io)
{
    if (broker.empty())
        return Fail(io, kExitRefused, "--discovery-remove needs --mqtt HOST[:PORT]");
    BusMqtt mqtt;
    if (const int code = mqtt.Start({broker, pattern, false, {}}, io); code != kExitOk)
        return code;
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    int failures = 0;
    int removed = 0;
    for (int address : addresses) {
        // The topics carry the serial number: the meter has to say it.
        const auto identity = ReadMeterIdentity(*link, address);
        if (!identity) {
            ++failures;
            LinkFailed(*link, io);
            continue;
        }
        mqtt.Remove(*identity);
        ++removed;
        io.out << "device " << address << " (serial " << identity->serial
               << "): Home Assistant discovery removed\n";
    }
    // Waits up to kFlushMs (10 s) for the queued removals. If they do not reach the broker in
    // time, the run fails even when every meter answered.
    if (removed > 0 && !mqtt.Flush(kFlushMs)) {
        mqtt.Tell(io);
        return Fail(io, kExitFailed, "the removals did not reach the MQTT broker at " + broker);
    }
    mqtt.Tell(io);
    return failures > 0 ? kExitFailed : kExitOk;
}
