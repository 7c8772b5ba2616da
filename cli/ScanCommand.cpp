#include "Commands.h"

#include "CommandSupport.h"
#include "NetworkPort.h"
#include "PortList.h"
#include "StopSignal.h"

namespace {

// What the connection dialog asks to prove that a meter answers: 10 registers from 0.
constexpr int kLinkTestStart = 0;
constexpr int kLinkTestCount = 10;
// A scan waits less than a command: a meter that answers at all answers at once. A silent
// address costs the request's time on the wire plus this window, so at 9600 baud the whole
// range 1-247 takes under 15 s.
constexpr int kScanWindowMs = 50;
// Behind a gateway the request crosses the network and the serial line both ways.
constexpr int kNetworkScanWindowMs = 300;

struct Found
{
    int address;
    unsigned baud;
    std::string note;
};

void ShowProgress(const Streams& io, unsigned baud, int address, const ScanOptions& scan)
{
    if (io.errIsTerminal)
        io.err << "\rscanning at " << baud << " baud: device " << address << " (" << scan.from
               << "-" << scan.to << ")\033[K" << std::flush;
}

} // namespace

int RunPorts(const GlobalOptions& options, const Streams& io)
{
    const std::vector<std::string> ports = ListSerialPorts();
    if (options.json)
        PrintJson(io, nlohmann::ordered_json(ports));
    else
        for (const std::string& port : ports)
            io.out << port << '\n';
    io.out << std::flush;
    return kExitOk;
}

int RunScan(const GlobalOptions& options, const ScanOptions& scan, const Streams& io)
{
    if (scan.from < 1 || scan.to > 247 || scan.from > scan.to)
        return Fail(io, kExitRefused, "scan takes addresses 1 to 247, --from not above --to");
    GlobalOptions scanOptions = options;
    if (scan.windowMs > 0)
        scanOptions.link.timeoutMs = scan.windowMs;
    else if (!options.timeoutGiven)
        scanOptions.link.timeoutMs =
            IsNetworkName(options.link.port) ? kNetworkScanWindowMs : kScanWindowMs;
    if (!options.retriesGiven)
        scanOptions.link.retries = 0;
    const std::vector<unsigned> bauds =
        scan.bauds.empty() ? std::vector<unsigned>{options.link.baud} : scan.bauds;
    scanOptions.link.baud = bauds.front();
    int code = kExitOk;
    const auto link = OpenLink(scanOptions, io, &code);
    if (!link)
        return code;

    const StopSignal stop;
    std::vector<Found> found;
    std::vector<int> regs;
    for (unsigned baud : bauds) {
        for (int address = scan.from; address <= scan.to && !stop.Requested(); ++address) {
            ShowProgress(io, baud, address, scan);
            if (!link->Reconfigure(address, baud))
                return LinkFailed(*link, io);
            if (link->ReadRegisters(kLinkTestStart, kLinkTestCount, regs)) {
                found.push_back({address, baud, ""});
                continue;
            }
            const LinkFailure& f = link->Failure();
            if (f.kind == LinkFailure::Exception)
                found.push_back({address, baud, f.message});
            else if (f.kind != LinkFailure::NoReply)
                io.err << (io.errIsTerminal ? "\r\033[K" : "") << "krv68ctl: " << f.message << '\n';
        }
    }
    if (io.errIsTerminal)
        io.err << "\r\033[K" << std::flush;

    if (options.json) {
        nlohmann::ordered_json devices = nlohmann::ordered_json::array();
        for (const Found& f : found)
            devices.push_back({{"address", f.address}, {"baud", f.baud}, {"note", f.note}});
        PrintJson(io, {{"port", options.link.port}, {"devices", devices}});
    } else {
        for (const Found& f : found)
            io.out << "device " << f.address << " at " << f.baud << " baud"
                   << (f.note.empty() ? "" : " (" + f.note + ")") << '\n';
        io.out << std::flush;
    }
    if (found.empty())
        return Fail(io, kExitFailed, "no device answered on " + options.link.port);
    return kExitOk;
}
