#pragma once

#include "CliTypes.h"

#include <string>
#include <vector>

// The krv68ctl commands, each returning its exit code. They write results to io.out and
// messages to io.err, so tests run them in-process on string streams.

int RunPorts(const GlobalOptions& options, const Streams& io);

struct ScanOptions
{
    int from = 1;
    int to = 247;
    std::vector<unsigned> bauds; // empty: the --baud rate only
    int windowMs = 0; // wait for a reply to begin; 0: --timeout if given, else ScanWindowMs
};
// The window a silent address costs when neither --window nor --timeout is given, counted from
// the moment the request has left the line: short on a serial line, where a meter that answers
// at all begins within a few character times; longer behind a gateway, where the request
// crosses the network and the gateway's serial line both ways.
inline constexpr int kScanWindowMs = 35;
inline constexpr int kNetworkScanWindowMs = 300;
// The reply window scan gives each address: --window, else --timeout, else the default for
// the kind of port.
int ScanWindowMs(const GlobalOptions& options, const ScanOptions& scan);
int RunScan(const GlobalOptions& options, const ScanOptions& scan, const Streams& io);

// block: a monitoring block (measure ... dio) or a setting block (system ... alarm-params).
int RunRead(const GlobalOptions& options, const std::string& block, const Streams& io);

struct WatchOptions
{
    std::string block;
    int intervalMs = -1;          // -1: the period of the block's form
    int count = 0;                // 0: until Ctrl+C
    std::string csv;              // "": print; "-": CSV to io.out; else a CSV file appended to
    std::string addresses;        // "1,2,5-7": several meters on the line, in turn; "": --addr
    std::string mqtt;             // HOST[:PORT] of a broker to publish each reading to; "": none
    std::string topic;            // the topic pattern; "": krv68/{address}/{block}
    bool discovery = false;       // Home Assistant discovery configs for the meters
    bool discoveryRemove = false; // empty the meters' discovery configs, then end
};
int RunWatch(const GlobalOptions& options, const WatchOptions& watch, const Streams& io);
// watch over the meters of watch.addresses, one round after the other; each reading names
// its meter. --count counts rounds.
int RunBusWatch(const GlobalOptions& options, const WatchOptions& watch, const Streams& io);

struct ServeOptions
{
    std::string addresses;                 // as for watch; "": --addr
    std::string listen = "127.0.0.1:8068"; // HOST:PORT of the web server
    std::string blocks = "measure,energy"; // the blocks polled each round
    int intervalMs = 1000;                 // from one round to the next
    std::string mqtt;                      // as for watch
    std::string topic;
    bool discovery = false;
    bool discoveryRemove = false;
};
// Polls the meters of serve.addresses and serves their readings over HTTP (a live page, a
// JSON API, Prometheus metrics) until Ctrl+C; optionally publishes them over MQTT as watch does.
int RunServe(const GlobalOptions& options, const ServeOptions& serve, const Streams& io);

// Reads each meter's serial number and empties its retained Home Assistant discovery configs
// on the broker.
int RunDiscoveryRemove(const GlobalOptions& options, const std::vector<int>& addresses,
                       const std::string& broker, const std::string& pattern, const Streams& io);

int RunSet(const GlobalOptions& options, const std::string& group,
           const std::vector<std::string>& assignments, const Streams& io);

// what: "energy" or "demand". Without `confirmed` nothing is sent.
int RunClear(const GlobalOptions& options, const std::string& what, bool confirmed,
             const Streams& io);

// relay: "0", "1", "DO0" or "DO1"; state: "on" or "off".
int RunRelay(const GlobalOptions& options, const std::string& relay, const std::string& state,
             const Streams& io);

// Every parameter group and the meter's identity, as JSON on out.
int RunDump(const GlobalOptions& options, const Streams& io);

struct RestoreOptions
{
    std::string file;
    bool dryRun = false;      // show what would change; send no write
    bool includeLink = false; // also the device address and baud rate
};
// Checks the whole file first, then writes only the groups that differ and reads them back.
int RunRestore(const GlobalOptions& options, const RestoreOptions& restore, const Streams& io);
