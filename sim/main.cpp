// krv68-sim: a simulated KRV68 meter on a pseudo-terminal. Prints the port path, then
// answers Modbus RTU requests on it until SIGINT or SIGTERM.

#include "MeterSimulator.h"
#include "SimCommand.h"
#include "TcpGateway.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Printed to standard output for --help, and to standard error after the message for any bad
// option.
const char kUsage[] =
    "usage: krv68-sim [options]\n"
    "A simulated KRV68 panel meter: a Modbus RTU slave on a pseudo-terminal.\n"
    "Prints the port path on the first line of standard output, then serves until\n"
    "SIGINT or SIGTERM.\n"
    "\n"
    "  --addr LIST         device addresses to answer, 1-247 (default 1): one\n"
    "                      meter each, on the same line, e.g. 3 or 1-10 or 1,4,7-9\n"
    "  --pace              send replies at the line's baud rate (10 bits per byte)\n"
    "  --delay MS          extra delay before every reply\n"
    "  --fault NAME[:N]    fault for the next N replies (default 1; -1: every reply):\n"
    "                      no-reply, bad-crc, wrong-function, exception, late,\n"
    "                      truncated, garbage, other-address, other-echo,\n"
    "                      unplug\n"
    "  --source V,A,DEG,HZ standard source (default 230,5,0,50; DEG: current lag)\n"
    "  --meter-error V%,I%,DEG  hidden errors of the meter's front end, all phases\n"
    "                      (default 0,0,0): voltage and current gain in per cent, lag\n"
    "  --time-scale X      model seconds per real second (energy, demand, delays)\n"
    "  --link PATH         keep a symbolic link to the pty at PATH\n"
    "  --tcp PORT          also serve the meter as Modbus TCP on this TCP port\n"
    "  --rtu-tcp PORT      also serve it as RTU over TCP on this TCP port\n"
    "  --bind ADDR         address the TCP ports listen on (default 127.0.0.1)\n"
    "  --gateway-timeout MS  how long the gateway waits for the meter's reply before\n"
    "                      it takes the next request (default 3000)\n"
    "  --tcp-fault NAME    every network reply: split (two segments), wrong-tid\n"
    "                      (another transaction id), none\n"
    "  --verbose           print every request received on standard error\n"
    "  --help              this text\n"
    "\n"
    "Commands on standard input, one a line (acknowledged on standard error):\n"
    "  source V,A,DEG,HZ   set the standard source of every meter on the line\n"
    "  source@N V,A,DEG,HZ set the standard source of the meter at address N\n"
    "  fault NAME[:N]      fault the next N replies; 'fault clear' ends them\n"
    "  input N on|off      discrete input 0 or 1\n"
    "  error V%,I%,DEG     the meter's hidden errors\n";

// Accepts only the whole text as a base-10 number: empty text, trailing characters or overflow
// fail. The limit of ±1000000 keeps the cast to int exact.
bool ParseInt(const char* text, int* value)
{
    char* end = nullptr;
    // errno is cleared first so that only this call's ERANGE is seen.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || v < -1000000 || v > 1000000)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// "1-10", "1,4,7-9": every address once, in the order given.
bool ParseAddresses(const std::string& text, std::vector<int>* addresses)
{
    // Splits the text at commas; the loop runs while at <= size, so a trailing comma gives an
    // empty last item, which fails, and so does empty text. For example, "1,4,7-9" gives items
    // "1", "4" and "7-9", which append 1, 4, 7, 8 and 9.
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t comma = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, comma - at);
        const std::size_t dash = item.find('-');
        int first = 0;
        int last = 0;
        // A leading dash leaves an empty first part, so "-5" fails here.
        if (!ParseInt(item.substr(0, dash).c_str(), &first))
            return false;
        // An item without a dash is one address, so last equals first.
        last = first;
        if (dash != std::string::npos && !ParseInt(item.substr(dash + 1).c_str(), &last))
            return false;
        // "9-7" fails because first is greater than last; "0" and "248" fail the range check.
        if (first < 1 || last > 247 || first > last)
            return false;
        for (int a = first; a <= last; ++a) {
            // The vector is appended to, not cleared, so an address already present, even from an
            // earlier item, fails the whole list.
            if (std::find(addresses->begin(), addresses->end(), a) != addresses->end())
                return false;
            addresses->push_back(a);
        }
        at = comma + 1;
    }
    return !addresses->empty();
}

// Exit status 2 marks a usage error, while main returns 1 for a failure at run time.
int Fail(const std::string& message)
{
    std::fprintf(stderr, "krv68-sim: %s\n%s", message.c_str(), kUsage);
    return 2;
}

void PrintRequest(const SimRequest& r)
{
    std::string hex;
    char byte[4];
    for (std::uint8_t b : r.raw) {
        // Four bytes hold two hex digits, a space and the terminator.
        std::snprintf(byte, sizeof byte, "%02X ", b);
        hex += byte;
    }
    std::fprintf(stderr, "addr %d fn %d start %d count %d: %s\n", r.address, r.function, r.start,
                 r.count, hex.c_str());
}

// The network side: --tcp, --rtu-tcp, --bind, --gateway-timeout, --tcp-fault.
struct NetworkOptions
{
    // A value of -1 means the port was not asked for, and StartGateways starts no gateway for it.
    int tcpPort = -1;
    int rtuTcpPort = -1;
    std::string bind = "127.0.0.1";
    TcpGateway::Fault fault = TcpGateway::Fault::None;
    int replyTimeoutMs = TcpGateway::kDefaultReplyTimeoutMs;
    // Set by ParseNetworkOption on a bad value, and main stops with this message.
    std::string error;
};

// Takes one network option and its value; false for any other option.
bool ParseNetworkOption(const std::string& arg, const char* value, NetworkOptions& o)
{
    // Without a value the option is not taken, so main reports it as incomplete.
    if (value == nullptr)
        return false;
    if (arg == "--tcp" || arg == "--rtu-tcp") {
        int port = 0;
        // Port 0 is refused here. An out-of-range port is still stored, but main stops on the
        // error before using it.
        if (!ParseInt(value, &port) || port < 1 || port > 65535)
            o.error = arg + " takes a TCP port from 1 to 65535";
        (arg == "--tcp" ? o.tcpPort : o.rtuTcpPort) = port;
    } else if (arg == "--bind") {
        o.bind = value;
    } else if (arg == "--gateway-timeout") {
        // A bad value is stored too, but the error ends the run.
        if (!ParseInt(value, &o.replyTimeoutMs) || o.replyTimeoutMs < 1)
            o.error = "--gateway-timeout takes milliseconds, 1 or more";
    } else if (arg == "--tcp-fault") {
        if (!ParseGatewayFault(value, &o.fault))
            o.error = std::string("unknown network fault '") + value + "'";
    } else {
        // For any other option it returns false, and main goes on matching the remaining options.
        return false;
    }
    return true;
}

// gateways[0] serves Modbus TCP and gateways[1] serves RTU over TCP, in the order of kinds. The
// function stops at the first gateway that fails; one already started keeps running until main
// returns and its destructor stops it.
bool StartGateways(const NetworkOptions& o, const std::string& meterPort, TcpGateway* gateways)
{
    const struct
    {
        int port;
        TcpGateway::Framing framing;
        const char* name;
    } kinds[] = {{o.tcpPort, TcpGateway::Framing::ModbusTcp, "Modbus TCP"},
                 {o.rtuTcpPort, TcpGateway::Framing::RtuOverTcp, "RTU over TCP"}};
    for (int k = 0; k < 2; ++k) {
        if (kinds[k].port < 0)
            continue;
        std::string error;
        if (!gateways[k].Start(o.bind, static_cast<unsigned>(kinds[k].port), kinds[k].framing,
                               meterPort, error)) {
            std::fprintf(stderr, "krv68-sim: %s\n", error.c_str());
            return false;
        }
        // These are set after Start, while the thread already runs, because both are atomics that
        // the thread reads on each exchange.
        gateways[k].SetFault(o.fault);
        gateways[k].SetReplyTimeoutMs(o.replyTimeoutMs);
        // The port printed is the one asked for; since 0 is refused, it equals Port().
        std::fprintf(stderr, "krv68-sim: %s on %s:%d\n", kinds[k].name, o.bind.c_str(),
                     kinds[k].port);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<int> addresses;
    int delay = 0;
    bool pace = false;
    bool verbose = false;
    SimFault fault = SimFault::None;
    int faultTimes = 1;
    double source[4] = {230.0, 5.0, 0.0, 50.0};
    double timeScale = 1.0;
    double meterError[3] = {0, 0, 0};
    std::string link;
    NetworkOptions network;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that takes a value but is the last argument falls through to the unknown or
        // incomplete message.
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (arg == "--pace") {
            pace = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else if (arg == "--addr" && hasValue) {
            // A repeated --addr replaces the earlier list.
            addresses.clear();
            if (!ParseAddresses(argv[++i], &addresses))
                return Fail("--addr takes addresses from 1 to 247, each once: 3, 1-10, 1,4,7-9");
        } else if (arg == "--delay" && hasValue) {
            if (!ParseInt(argv[++i], &delay) || delay < 0)
                return Fail("--delay takes milliseconds, 0 or more");
        } else if (arg == "--fault" && hasValue) {
            std::string spec = argv[++i];
            // For example, "late:3" means the fault late for three replies. Without a colon the
            // count stays 1, or whatever an earlier --fault set; a count of 0 passes the check.
            const auto colon = spec.find(':');
            if (colon != std::string::npos) {
                if (!ParseInt(spec.c_str() + colon + 1, &faultTimes) || faultTimes < -1)
                    return Fail("--fault NAME:N takes a count, or -1 for every reply");
                spec.resize(colon);
            }
            if (!ParseSimFault(spec, &fault))
                return Fail("unknown fault '" + spec + "'");
        } else if (arg == "--source" && hasValue) {
            // Volts and amperes must not be negative and the frequency must be positive; the angle
            // may have either sign.
            if (!ParseSimNumbers(argv[++i], source, 4) || source[0] < 0 || source[1] < 0 ||
                source[3] <= 0)
                return Fail("--source takes V,A,DEG,HZ, for example 220,5,60,50");
        } else if (arg == "--meter-error" && hasValue) {
            if (!ParseSimNumbers(argv[++i], meterError, 3))
                return Fail("--meter-error takes V%,I%,DEG, for example 3,-2,1.5");
        } else if (arg == "--time-scale" && hasValue) {
            // Written as !(x > 0) so that a NaN fails too.
            if (!ParseSimNumbers(argv[++i], &timeScale, 1) || !(timeScale > 0))
                return Fail("--time-scale takes a positive number");
        } else if (ParseNetworkOption(arg, hasValue ? argv[i + 1] : nullptr, network)) {
            if (!network.error.empty())
                return Fail(network.error);
            ++i;
        } else if (arg == "--link" && hasValue) {
            link = argv[++i];
        } else {
            return Fail("unknown or incomplete option '" + arg + "'");
        }
    }

    // The serving thread inherits this mask; the signals are taken here with sigtimedwait.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The mask is set before sim.Start and the gateways create their threads, so every thread
    // inherits it and the two signals stay pending for sigtimedwait instead of ending the process.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Without --addr there is a single meter at address 1.
    if (addresses.empty())
        addresses.push_back(1);
    // The first address goes to the constructor, and the rest are added after it.
    MeterSimulator sim(addresses.front());
    for (std::size_t k = 1; k < addresses.size(); ++k)
        sim.AddMeter(addresses[k]);
    sim.SetPacing(pace);
    sim.SetReplyDelayMs(delay);
    // Each further meter carries 0.1 A more than the one before, so their readings differ.
    for (std::size_t k = 0; k < addresses.size(); ++k)
        sim.SetSourceAt(addresses[k], source[0], source[1] + 0.1 * static_cast<double>(k),
                        source[2], source[3]);
    sim.SetTimeScale(timeScale);
    sim.SetMeterError(meterError[0], meterError[1], meterError[2]);
    sim.SetLinkPath(link);
    // A fault given as an option is injected with its count.
    if (fault != SimFault::None)
        sim.InjectFault(fault, faultTimes);
    if (!sim.Start()) {
        std::fprintf(stderr, "krv68-sim: cannot open a pseudo-terminal: %s\n",
                     std::strerror(errno));
        return 1;
    }
    // The path is the first line of output and is flushed at once, so a script reading it can open
    // the port right away. The gateways start after this because they need the path.
    std::printf("%s\n", sim.PortPath().c_str());
    std::fflush(stdout);
    // Both gateways are destroyed, and so stopped, whenever main returns, including on the error
    // just below.
    TcpGateway gateways[2];
    if (!StartGateways(network, sim.PortPath(), gateways))
        return 1;

    // Standard input carries commands until it ends; signals are looked at between polls.
    const timespec now{0, 0};
    bool reading = true;
    std::string pending;
    while (true) {
        pollfd in{STDIN_FILENO, POLLIN, 0};
        // Once input has ended, poll gets no descriptors and just sleeps for 200 ms.
        if (poll(&in, reading ? 1 : 0, 200) > 0) {
            char chunk[512];
            const ssize_t n = read(STDIN_FILENO, chunk, sizeof chunk);
            // End of input or a read error stops reading, and a last line without a newline is
            // never applied.
            if (n <= 0)
                reading = false;
            else
                pending.append(chunk, static_cast<std::size_t>(n));
            // A chunk can hold several commands, which are applied in turn; a partial line waits
            // in pending for the next chunk.
            for (auto eol = pending.find('\n'); eol != std::string::npos;
                 eol = pending.find('\n')) {
                const SimCommandResult r = ApplySimCommand(sim, pending.substr(0, eol));
                pending.erase(0, eol + 1);
                if (!r.message.empty())
                    std::fprintf(stderr, "krv68-sim: %s\n", r.message.c_str());
            }
        }
        const int sig = sigtimedwait(&signals, nullptr, &now);
        if (sig == SIGINT || sig == SIGTERM)
            break;
        // The log is drained on every pass, whether verbose or not.
        const auto log = sim.TakeLog(); // nothing piles up in a long run
        if (verbose) {
            for (const SimRequest& request : log)
                PrintRequest(request);
        }
        // When the simulator is no longer running, the process reports it unplugged and ends with
        // status 0.
        if (!sim.IsRunning()) {
            std::fprintf(stderr, "krv68-sim: unplugged\n");
            break;
        }
    }
    // The gateways stop first, since each may hold the simulator's pty open during an exchange.
    for (TcpGateway& gateway : gateways)
        gateway.Stop();
    sim.Stop();
    return 0;
}
