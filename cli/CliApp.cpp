/*
 * Builds krv68ctl's command line with CLI11. The global link options come first, then one
 * subcommand per command, with its options bound to local option structs. After parsing it derives
 * defaults: the network reply window, and the address list handed to watch and serve. It then
 * calls the Run function of the one subcommand given. Factory commands are registered only when
 * the arguments may need them. Parse errors print a hint and exit 2, while help and version leave
 * through CLI11 with its own code.
 */
#include "CliApp.h"

#include "AddressList.h"
#include "Commands.h"
#include "ConnectionTexts.h"
#include "FactoryCli.h"
#include "MonitorBlocks.h"
#include "NetworkPort.h"
#include "ServeCli.h"
#include "NumberOptions.h"
#include "SettingGroups.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace {

constexpr const char* kFooter =
    "Exit codes: 0 done; 1 the meter did not answer or answered wrongly; 2 bad usage or\n"
    "refused input (then nothing was sent); (factory) 3 done, but a verdict is NG, 4 refused\n"
    "by the bench's guards (nothing written), 5 the report could not be saved, 130 stopped.\n"
    "Run 'krv68ctl COMMAND --help' for a command; 'krv68ctl factory --help' shows how a\n"
    "production line scripts a meter.";

// a is taken by value, so calls nest, as in Join(Join(x, y), z), without changing their arguments.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Comma-separated names for the help text: {"a","b"} gives "a, b", and an empty list gives "".
std::string List(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

// The connection dialog's check and message for the device address; `watch` also takes a
// list of them ("1,2,5-7").
CLI::Validator DeviceAddresses()
{
    return CLI::Validator(
        [](std::string& text) -> std::string {
            // Any comma or dash, even a leading minus as in "-5", sends the text to the list
            // parser, whose refusal (or "" to accept) is the validator's answer.
            if (text.find_first_of(",-") != std::string::npos) {
                std::vector<int> addresses;
                return ParseAddressList(text, &addresses).value_or("");
            }
            char* end = nullptr;
            const long value = std::strtol(text.c_str(), &end, 10);
            // The explicit empty test is needed: for "" strtol leaves end at the start, where *end
            // is already '\0'. "12a" fails on the trailing 'a'.
            if (text.empty() || *end != '\0')
                return "not a device address: " + text;
            const auto refusal = CheckDeviceAddress(
                value < -1000000 || value > 1000000 ? -1 : static_cast<int>(value));
            return refusal.value_or("");
        },
        "1-247");
}

// --addr is kept as text because it may be a list; it is resolved into o.link.address after
// parsing.
void AddGlobalOptions(CLI::App& app, GlobalOptions& o, std::string& addresses)
{
    // envname lets KRV68CTL_PORT supply the port when --port is not on the command line.
    app.add_option("--port", o.link.port,
                   "Serial port of the meter, e.g. /dev/ttyUSB0, or a gateway: tcp://HOST[:PORT] "
                   "(Modbus TCP), rtu+tcp://HOST[:PORT] (RTU over TCP)")
        ->envname("KRV68CTL_PORT")
        ->check(PortOption());
    app.add_option("--baud", o.link.baud, "Line rate (default 9600)")->check(LineRateOption());
    app.add_option("--addr", addresses,
                   "Device address, 1-247 (default 1); for watch and serve a list, e.g. 1,2,5-7")
        ->check(DeviceAddresses());
    app.add_option("--timeout", o.link.timeoutMs,
                   "Milliseconds to wait for a reply to begin (default 500, network 1000; "
                   "scan: --window)")
        ->check(WholeOption(1, 60000));
    app.add_option("--retries", o.link.retries,
                   "Further attempts after a missing or damaged reply (default 2; scan 0)")
        ->check(WholeOption(0, 10));
    app.add_flag("--json", o.json, "Print JSON instead of text");
    app.add_flag("--trace", o.trace,
                 "Print every frame sent and received, with its summary, on standard error");
}

} // namespace

int RunCli(int argc, const char* const* argv, const Streams& io)
{
    CLI::App app{"krv68ctl: reads, watches and sets a KRV68 panel meter over Modbus RTU.",
                 "krv68ctl"};
    app.footer(kFooter);
    // Exactly one command per run. fallthrough lets global options such as --port also follow the
    // command name.
    app.require_subcommand(1);
    app.fallthrough();
    app.set_version_flag("--version", KRV68_VERSION);
    GlobalOptions o;
    std::string addresses;
    AddGlobalOptions(app, o, addresses);

    CLI::App* ports = app.add_subcommand("ports", "List the serial ports of this machine");

    ScanOptions scan;
    CLI::App* scanCmd = app.add_subcommand("scan", "Find the devices that answer on the port");
    scanCmd->add_option("--from", scan.from, "First address (default 1)")
        ->check(WholeOption(1, 247));
    scanCmd->add_option("--to", scan.to, "Last address (default 247)")->check(WholeOption(1, 247));
    scanCmd->add_option("--bauds", scan.bauds, "Rates to try, e.g. 9600,4800 (default --baud)")
        ->delimiter(',')
        ->check(LineRateOption());
    scanCmd
        ->add_option("--window", scan.windowMs,
                     "Milliseconds a silent address is given to begin its reply, after the "
                     "request's time on the wire (default 35, 300 behind a gateway, or "
                     "--timeout)")
        ->check(WholeOption(1, 60000));

    std::string block;
    const std::vector<std::string> settingNames = SettingBlockNames();
    CLI::App* read = app.add_subcommand("read", "Read a block once and print it");
    // The check also accepts sysinfo and alarm, which the help list does not name.
    read->add_option("BLOCK", block, List(Join(MonitorBlockNames(), settingNames)))
        ->required()
        ->check(CLI::IsMember(Join(Join(MonitorBlockNames(), settingNames), {"sysinfo", "alarm"})));

    WatchOptions watch;
    CLI::App* watchCmd = app.add_subcommand("watch", "Poll a block and print or log each reading");
    watchCmd->add_option("BLOCK", watch.block, List(MonitorBlockNames()))
        ->required()
        ->check(CLI::IsMember(MonitorBlockNames()));
    watchCmd
        ->add_option("--interval", watch.intervalMs,
                     "Milliseconds from one poll to the next (default: the block's form "
                     "period; 0 back to back)")
        ->check(WholeOption(0, 86400000));
    watchCmd->add_option("--count", watch.count, "Polls to make (default: until Ctrl+C)")
        ->check(WholeOption(1, 1000000000));
    watchCmd->add_option("--csv", watch.csv, "Append CSV rows to FILE ('-': standard output)");
    // watch has its own --addr string, apart from the global one; a global list is copied in only
    // when this one is empty.
    watchCmd->add_option("--addr", watch.addresses,
                         "Device addresses to poll in turn, e.g. 1,2,5-7 (default: the global "
                         "--addr)");
    watchCmd->add_option("--mqtt", watch.mqtt,
                         "Publish each reading as JSON to the MQTT broker at HOST[:PORT]");
    watchCmd->add_option("--topic", watch.topic,
                         "Topic pattern for --mqtt (default krv68/{address}/{block})");
    watchCmd->add_flag("--discovery", watch.discovery,
                       "Announce the meters to Home Assistant (MQTT discovery)");
    watchCmd->add_flag("--discovery-remove", watch.discoveryRemove,
                       "Remove the meters' Home Assistant discovery configs, then end");

    ServeOptions serve;
    CLI::App* serveCmd = AddServeCommand(app, serve);

    std::vector<std::string> assignments;
    CLI::App* set = app.add_subcommand("set", "Check and write parameters, then read them back");
    // set, read and clear share `block`; only one subcommand runs, so they never clash.
    set->add_option("GROUP", block, List(settingNames))
        ->required()
        ->check(CLI::IsMember(Join(settingNames, {"sysinfo", "alarm"})));
    set->add_option("ASSIGNMENTS", assignments, "key=value ... (keys as 'read GROUP' prints)")
        ->required();

    bool yes = false;
    CLI::App* clear = app.add_subcommand("clear", "Clear the energy counters or demand records");
    clear->add_option("WHAT", block, "energy or demand")
        ->required()
        ->check(CLI::IsMember({"energy", "demand"}));
    clear->add_flag("--yes", yes, "Confirm: without it nothing is sent");

    std::string relay;
    std::string state;
    CLI::App* relayCmd = app.add_subcommand("relay", "Switch a relay output (coil) on or off");
    // N and STATE get no check here; RunRelay receives the text as given.
    relayCmd->add_option("N", relay, "0 (DO0) or 1 (DO1)")->required();
    relayCmd->add_option("STATE", state, "on or off")->required();

    CLI::App* dump =
        app.add_subcommand("dump", "Print every parameter group and the meter's identity as JSON");
    RestoreOptions restore;
    CLI::App* restoreCmd = app.add_subcommand(
        "restore", "Check a dump file, then write the groups that differ and read them back");
    restoreCmd->add_option("FILE", restore.file, "A file written by dump")->required();
    restoreCmd->add_flag("--dry-run", restore.dryRun, "Show what would change; write nothing");
    restoreCmd->add_flag("--include-link", restore.includeLink,
                         "Also restore the device address and baud rate");

    // The factory commands' many options are set up only for a command line that may need them
    // (a factory command, or help): the others start faster without.
    FactoryArgs factoryArgs;
    // No arguments at all shows help, so it counts as needing the factory commands, as does a
    // "factory" or help argument anywhere on the line.
    const bool factoryNeeded =
        argc < 2 || std::any_of(argv + 1, argv + argc, [](const char* arg) {
            const std::string_view a(arg);
            return a == "factory" || a == "-h" || a == "--help" || a == "--help-all";
        });
    // Left null otherwise; the dispatch below tests it before use.
    CLI::App* factory = factoryNeeded ? AddFactoryCommands(app, factoryArgs) : nullptr;

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // Exit code 0 is help or version: CLI11 prints it and gives the code.
        if (e.get_exit_code() == 0)
            return app.exit(e, io.out, io.err);
        io.err << "krv68ctl: " << e.what() << "\nRun 'krv68ctl --help' for the commands.\n";
        return kExitRefused;
    }
    // Counted rather than compared with the default, since a default value cannot tell given from
    // not given.
    o.timeoutGiven = app.count("--timeout") > 0;
    // A gateway forwarding to a 9600-baud line needs a wider reply window than a local port.
    if (!o.timeoutGiven && IsNetworkName(o.link.port))
        o.link.timeoutMs = kNetworkTimeoutMs;
    if (!addresses.empty()) {
        std::vector<int> list;
        // The validator already accepted the text, so the list is never empty here and its result
        // can be ignored.
        ParseAddressList(addresses, &list); // checked while parsing
        // For example, --addr 1,2 with read is refused with exit 2 before anything is sent.
        if (list.size() > 1 && !app.got_subcommand(watchCmd) && !app.got_subcommand(serveCmd))
            return Fail(io, kExitRefused,
                        "--addr takes a list of addresses for watch and serve only");
        // The global list fills the subcommand's own --addr only when that one is empty, so the
        // subcommand's list wins.
        if (list.size() > 1 && watch.addresses.empty())
            watch.addresses = addresses;
        if (list.size() > 1 && serve.addresses.empty())
            serve.addresses = addresses;
        // The first address becomes the single meter: "5-7" gives 5.
        o.link.address = list.front();
    }
    o.retriesGiven = app.count("--retries") > 0;

    if (app.got_subcommand(ports))
        return RunPorts(o, io);
    if (app.got_subcommand(scanCmd))
        return RunScan(o, scan, io);
    if (app.got_subcommand(read))
        return RunRead(o, block, io);
    // The list copied in above also sends watch to the bus variant.
    if (app.got_subcommand(watchCmd))
        return watch.addresses.empty() && watch.mqtt.empty() && !watch.discovery &&
                       !watch.discoveryRemove
                   ? RunWatch(o, watch, io)
                   : RunBusWatch(o, watch, io);
    if (app.got_subcommand(serveCmd))
        return RunServe(o, serve, io);
    if (app.got_subcommand(set))
        return RunSet(o, block, assignments, io);
    if (app.got_subcommand(clear))
        return RunClear(o, block, yes, io);
    if (app.got_subcommand(relayCmd))
        return RunRelay(o, relay, state, io);
    if (app.got_subcommand(dump))
        return RunDump(o, io);
    if (app.got_subcommand(restoreCmd))
        return RunRestore(o, restore, io);
    if (factory && app.got_subcommand(factory))
        return RunFactory(*factory, o, factoryArgs, io);
    // Kept as a fallback that returns the usage code.
    return kExitRefused;
}

int RunCli(const std::vector<std::string>& args, const Streams& io)
{
    // The program name fills argv[0]; the pointers stay valid because args outlives the call.
    std::vector<const char*> argv{"krv68ctl"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    return RunCli(static_cast<int>(argv.size()), argv.data(), io);
}
