#pragma once

#include "CliTypes.h"

#include <optional>
#include <string>
#include <vector>

// krv68ctl factory: the factory work of the internal mode from a script, on the same core as
// the factory forms (settings, dead zones, the calibration workbench and its test report).
// Every factory command first passes the internal-mode password gate (FactoryPassword.h).

// The outcomes of a factory command a station tells apart by the exit code alone (with
// kExitOk, kExitFailed and kExitRefused): done, but a verdict is NG; refused by the bench's
// guards, nothing written (wrong bench, no signal, phase factors not neutral); done, but the
// report could not be saved; stopped by Ctrl+C or SIGTERM.
inline constexpr int kExitVerdict = 3;
inline constexpr int kExitBenchRefused = 4;
inline constexpr int kExitNotSaved = 5;
inline constexpr int kExitInterrupted = 130;

// What a factory command's outcome is called in its JSON ("status"): ok, failed, invalid, ng,
// refused, not-saved, interrupted.
const char* FactoryStatus(int code);

// How a factory command prints: progress lines, time stamps, confirmations given.
struct FactoryPrint
{
    bool quiet = false;      // no progress lines ("sample 3/10") on standard error
    bool timestamps = false; // every printed line begins with the local time (ISO 8601)
    bool yes = false;        // the operator confirmed a command that wipes the meter
};

// The workbench's test point and standard source, as typed.
struct FactoryPointOptions
{
    std::string source;               // "U,I" or "Ua,Ub,Uc,Ia,Ib,Ic": what the source gives
    std::string voltageStep = "100%"; // 电压调节
    std::string currentStep = "20%";  // 电流调节
    std::string pf;       // 功率因数调节; empty: the command's own (0.5L for phase)
    int count = 1;        // meter-test ticks; the last one is printed and judged
    int intervalMs = 800; // from one tick (or calibration sample) to the next
};

// What the report dialog asks, as typed.
struct FactoryReportOptions
{
    std::string out;
    bool english = false;
    std::optional<std::string> serial; // none: the meter's serial number
    std::string model = "KRV68";
    std::string ratedVoltage = "220V";
    std::string ratedCurrent = "5A";
    std::string tester = "0"; // 0-9: "检 00" ... "检 09"
};

// Everything the factory sub-commands take.
struct FactoryArgs
{
    std::string command;            // info, set-serial, config, ... as typed
    std::vector<std::string> words; // the positional arguments after it
    std::optional<std::string> current;
    std::optional<std::string> relay;
    FactoryPointOptions point;
    FactoryReportOptions report;
    FactoryPrint print;
};

int RunFactoryInfo(const GlobalOptions& options, const Streams& io);
int RunFactorySetSerial(const GlobalOptions& options, const std::string& serial, const Streams& io);
int RunFactoryConfig(const GlobalOptions& options, const std::optional<std::string>& current,
                     const std::optional<std::string>& relay, const Streams& io);
int RunFactoryEnergyPreset(const GlobalOptions& options,
                           const std::vector<std::string>& assignments, const Streams& io);
int RunFactoryDeadZones(const GlobalOptions& options, const Streams& io);
int RunFactorySetDeadZones(const GlobalOptions& options,
                           const std::vector<std::string>& assignments, const Streams& io);
// what: gain, phase, user or defaults.
// user and defaults, and clear, wipe the meter: refused (exit 2) without `yes`.
int RunFactoryRestore(const GlobalOptions& options, const std::string& what, bool yes,
                      const Streams& io);
int RunFactoryClear(const GlobalOptions& options, bool yes, const Streams& io);

int RunFactoryTest(const GlobalOptions& options, const FactoryPointOptions& point,
                   const FactoryPrint& print, const Streams& io);
// what: gain or phase.
int RunFactoryCalibrate(const GlobalOptions& options, const std::string& what,
                        const FactoryPointOptions& point, const FactoryPrint& print,
                        const Streams& io);
int RunFactoryReport(const GlobalOptions& options, const FactoryPointOptions& point,
                     const FactoryReportOptions& report, const FactoryPrint& print,
                     const Streams& io);
