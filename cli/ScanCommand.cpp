#include "Commands.h"

#include "CommandSupport.h"
#include "NetworkPort.h"
#include "PortList.h"
#include "StopSignal.h"

namespace {

// What the connection dialog asks to prove that a meter answers: 10 registers from 0.
constexpr int kLinkTestStart = 0;
constexpr int kLinkTestCount = 10;
struct Found
{
    int address;
    unsigned baud;
    std::string note;
};

// baud 0: a network link, whose line rate is the gateway's.
void ShowProgress(const Streams& io, unsigned baud, int address, const ScanOptions& scan)
{
    if (io.errIsTerminal)
        io.err << "\rscanning" << (baud > 0 ? " at " + std::to_string(baud) + " baud" : "")
               << ": device " << address << " (" << scan.from << "-" << scan.to << ")\033[K"
               << std::flush;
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

int ScanWindowMs(const GlobalOptions& options, const ScanOptions& scan)
{
    if (scan.windowMs > 0)
        return scan.windowMs;
    if (options.timeoutGiven)
        return options.link.timeoutMs;
    // A silent address costs the request's time on the wire plus this window, so at 9600 baud
    // the whole range 1-247 takes under 15 s.
    return IsNetworkName(options.link.port) ? kNetworkScanWindowMs : kScanWindowMs;
}

int RunScan(const GlobalOptions& options, const ScanOptions& scan, const Streams& io)
{
    if (scan.from < 1 || scan.to > 247 || scan.from > scan.to)
        return Fail(io, kExitRefused, "scan takes addresses 1 to 247, --from not above --to");
    // Behind a gateway the rate of the meters' line is the gateway's: one pass is all there is.
    const bool network = IsNetworkName(options.link.port);
    if (network && scan.bauds.size() > 1)
        return Fail(io, kExitRefused,
                    "--bauds tries rates of a serial port; behind a gateway the line's rate is "
                    "set in the gateway");
    GlobalOptions scanOptions = options;
    scanOptions.link.timeoutMs = ScanWindowMs(options, scan);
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
            ShowProgress(io, network ? 0 : baud, address, scan);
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
        for (const Found& f : found) {
            nlohmann::ordered_json device = {{"address", f.address}};
            if (!network)
                device["baud"] = f.baud;
            device["note"] = f.note;
            devices.push_back(device);
        }
        PrintJson(io, {{"port", options.link.port}, {"devices", devices}});
    } else {
        for (const Found& f : found)
            io.out << "device " << f.address
                   << (network ? "" : " at " + std::to_string(f.baud) + " baud")
                   << (f.note.empty() ? "" : " (" + f.note + ")") << '\n';
        io.out << std::flush;
    }
    if (found.empty())
        return Fail(io, kExitFailed, "no device answered on " + options.link.port);
    return kExitOk;
}
