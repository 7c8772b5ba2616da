/*
 * Two meter commands that write to the meter: RunClear puts one clear value into the energy or
 * demand clear register, and RunRelay switches relay coil 0 or 1. Each checks its arguments first,
 * and RunClear also needs confirmation, before OpenLink is called, so refused input never opens
 * the port. Each reports its result as JSON or as one line of text.
 */
#include "Commands.h"

#include "CommandSupport.h"
#include "views/DemandCodec.h"
#include "views/DioCodec.h"
#include "views/EnergyCodec.h"

#include <algorithm>
#include <cctype>

namespace {

// The message the forms confirm a clear with.
constexpr const char* kClearSucceed = "Clear Succeed!";

// Each byte is passed to std::tolower as unsigned char, because a negative char value is undefined
// behaviour there.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

// The register, value and wording are chosen from `what`, so "energy" and "demand" share one path.
// Any other word is refused before any other check runs.
int RunClear(const GlobalOptions& options, const std::string& what, bool confirmed,
             const Streams& io)
{
    int reg = 0;
    int value = 0;
    std::string records;
    if (what == "energy") {
        reg = kEnergyClearRegister;
        value = kEnergyClearValue;
        records = "energy counters";
    } else if (what == "demand") {
        reg = kDemandClearRegister;
        value = kDemandClearValue;
        records = "demand records";
    } else {
        return Fail(io, kExitRefused, "clear takes energy or demand");
    }
    // Without --yes the command fails with kExitRefused and states what would be erased, so
    // nothing is sent to the meter.
    if (!confirmed)
        return Fail(io, kExitRefused,
                    "clear " + what + " erases the meter's " + records + "; add --yes to do it");
    int code = kExitOk;
    // On failure OpenLink returns no link and leaves the exit code in `code`, which is returned
    // unchanged.
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    // A single value goes to a single register, and it succeeds only when the meter's echo of
    // start and count matches the request.
    if (!link->WriteRegisters(reg, {value}))
        return LinkFailed(*link, io);
    if (options.json)
        PrintJson(io, {{"device", options.link.address}, {"cleared", what}});
    else
        io.out << kClearSucceed << '\n' << std::flush;
    return kExitOk;
}

int RunRelay(const GlobalOptions& options, const std::string& relay, const std::string& state,
             const Streams& io)
{
    const std::string name = Lower(relay);
    // The names are matched after lowering, so "0", "do0" and "DO0" give coil 0, and "1", "do1"
    // and "Do1" give coil 1. Anything else gives -1 and is refused.
    const int coil = name == "0" || name == "do0" ? 0 : name == "1" || name == "do1" ? 1 : -1;
    if (coil < 0)
        return Fail(io, kExitRefused, "relay takes 0 (DO0) or 1 (DO1), not '" + relay + "'");
    const std::string wanted = Lower(state);
    if (wanted != "on" && wanted != "off")
        return Fail(io, kExitRefused, "relay takes on or off, not '" + state + "'");
    const bool on = wanted == "on";

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    if (!link->WriteCoil(coil, on)) {
        const LinkFailure& f = link->Failure();
        // A refusal with exception code 3 gets a hint about Alarm mode, and every other failure
        // goes to the general report.
        if (f.kind == LinkFailure::Exception && f.exceptionCode == 3)
            return Fail(io, kExitFailed,
                        f.message + "; a relay in Alarm mode takes no "
                                    "remote command (see: krv68ctl read relay)");
        return LinkFailed(*link, io);
    }
    // coil is 0 or 1 here, so it indexes the relay label table directly.
    const std::string label = kDioRelayLabels[coil];
    const std::string text = RelayCheckText(on);
    if (options.json)
        PrintJson(io, {{"device", options.link.address},
                       {"values",
                        {{{"name", label}, {"value", on ? 1 : 0}, {"unit", ""}, {"text", text}}}}});
    else
        io.out << label << ' ' << text << '\n' << std::flush;
    return kExitOk;
}
