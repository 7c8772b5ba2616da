#include "Commands.h"

#include "CommandSupport.h"
#include "NetworkPort.h"
#include "PortList.h"
#include "StopSignal.h"

#include <algorithm>
#include <chrono>
#include <map>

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

// Behind a gateway that holds every request until its own time-out for a silent address has
// passed, the answer of the next meter comes in after that meter's window, during a later
// exchange. Once such a late answer is seen, each address is given the gateway's time-out (as
// far as the late answer showed it) plus the window, and the addresses asked while the gateway
// was behind are asked again.
class GatewayPace
{
public:
    explicit GatewayPace(int windowMs) : m_windowMs(windowMs) {}

    int WindowMs() const { return m_windowMs + m_gatewayMs; }
    // Long enough for a gateway to finish a silent address and answer one more request.
    int SettleMs() const { return std::max(WindowMs(), kSettleMs); }

    void Asking(int address) { m_asked[address] = Clock::now(); }

    // Late answers of `late` came in while `address` was asked: 0 when nothing changes, else
    // the first address to ask again.
    int Late(const std::vector<int>& late, int address)
    {
        int first = 0;
        for (int unit : late) {
            const auto asked = m_asked.find(unit);
            if (unit >= address || asked == m_asked.end())
                continue;
            const auto behind =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked->second);
            const int needed = static_cast<int>(behind.count()) + m_windowMs / 2;
            if (needed > m_gatewayMs) {
                m_gatewayMs = std::min(needed, kMostGatewayMs);
                first = first == 0 ? unit + 1 : std::min(first, unit + 1);
            }
        }
        return first;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMostGatewayMs = 10000;
    static constexpr int kSettleMs = 5000;

    int m_windowMs;
    int m_gatewayMs = 0;
    std::map<int, Clock::time_point> m_asked;
};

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
    // the whole range 1-247 takes about 11 s.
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
    GatewayPace pace(scanOptions.link.timeoutMs);
    const auto note = [&](int address, unsigned baud, std::string text) {
        for (const Found& f : found)
            if (f.address == address && f.baud == baud)
                return;
        found.push_back({address, baud, std::move(text)});
    };
    // Answers that came in late still prove their meter; the first one tells the scan to wait
    // for the gateway from then on, and to ask again the addresses it may have missed.
    const auto takeLate = [&](int address, unsigned baud) {
        const std::vector<int> late = link->TakeLateAnswers();
        for (int unit : late)
            if (unit >= scan.from && unit <= scan.to)
                note(unit, baud, "");
        return pace.Late(late, address);
    };
    for (unsigned baud : bauds) {
        for (int address = scan.from; address <= scan.to && !stop.Requested(); ++address) {
            ShowProgress(io, network ? 0 : baud, address, scan);
            if (!link->Reconfigure(address, baud))
                return LinkFailed(*link, io);
            link->SetReplyWindowMs(pace.WindowMs());
            pace.Asking(address);
            const bool answered = link->ReadRegisters(kLinkTestStart, kLinkTestCount, regs);
            const LinkFailure f = link->Failure();
            if (const int again = network ? takeLate(address, baud) : 0) {
                address = std::max(scan.from, again) - 1; // ask again from there
                continue;
            }
            if (answered) {
                note(address, baud, "");
                continue;
            }
            if (f.kind == LinkFailure::Exception)
                note(address, baud, f.message);
            else if (f.kind != LinkFailure::NoReply)
                io.err << (io.errIsTerminal ? "\r\033[K" : "") << "krv68ctl: " << f.message << '\n';
        }
    }
    // The gateway may still be waiting out a silent address: the next command would find it
    // busy. Ask a meter that answered once more; its answer says the gateway is free again.
    if (network && !found.empty() && !stop.Requested()) {
        link->Reconfigure(found.front().address, bauds.front());
        link->SetReplyWindowMs(pace.SettleMs());
        link->ReadRegisters(kLinkTestStart, kLinkTestCount, regs);
        for (int unit : link->TakeLateAnswers())
            if (unit >= scan.from && unit <= scan.to)
                note(unit, bauds.front(), "");
    }
    if (network) // late answers join the list out of turn (one rate only)
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return a.address < b.address; });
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
