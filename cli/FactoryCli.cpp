/*
 * Builds the `factory` branch of the command line and runs the one sub-command chosen.
 * AddFactoryCommands binds every option to a single FactoryArgs: positional words go to `words`,
 * and test-point options go to `point`, whichever sub-command they follow. RunFactory wraps
 * standard output and error in StationStream buffers for optional time stamps and calls RunChosen.
 * RunChosen checks the password, then dispatches by the sub-command's name. With --json,
 * RunFactory writes a fallback outcome object when the command printed nothing to standard output.
 */
#include "FactoryCli.h"

#include "CommandSupport.h"
#include "FactoryPassword.h"
#include "StationStream.h"

#include <CLI/CLI.hpp>

namespace {

// The exit codes and JSON statuses are given here as plain numbers and words, so this text has to
// follow any change to kExitVerdict, kExitBenchRefused, kExitNotSaved, kExitInterrupted or
// FactoryStatus.
constexpr const char* kFactoryFooter =
    "The factory commands need the internal-mode password: it is read from\n"
    "KRV68_FACTORY_PASSWORD when that is set, otherwise asked on the terminal (never an\n"
    "option). Exit codes: 0 done and every verdict OK; 1 the meter did not answer (or did\n"
    "not confirm a write); 2 bad usage, refused input, a wrong password or a missing --yes\n"
    "(nothing was sent); 3 done, but a verdict is NG; 4 refused by the bench's guards,\n"
    "nothing written (a calibrated quantity more than 10 % from its expected value, no\n"
    "signal, phase factors not neutral: run 'restore phase' first); 5 done, but the report\n"
    "could not be saved (the verdicts are printed); 130 stopped by Ctrl+C or SIGTERM. With\n"
    "--json every outcome is one JSON object on standard output: status (ok, failed,\n"
    "invalid, ng, refused, not-saved, interrupted), message, written (registers and values,\n"
    "or null), rows. A calibration prints 'written: ...' the moment the meter confirms the\n"
    "write, before its closing meter test; progress ('sample 3/10') goes to standard error\n"
    "unless --quiet. 'calibrate gain' judges rows 1-12 after its write, 'calibrate phase'\n"
    "rows 10-18; 'restore user', 'restore defaults' and 'clear' need --yes.\n"
    "\n"
    "A line scripts a meter so (source: what the standard source gives, U,I):\n"
    "  krv68ctl factory restore gain && krv68ctl factory restore phase\n"
    "  krv68ctl factory calibrate gain --source 220,1 --current-step 100%   (source at PF 1.0)\n"
    "  ... move the source to 0.5L (current lagging 60 degrees) ...\n"
    "  krv68ctl factory calibrate phase --source 220,1 --current-step 100%\n"
    "  krv68ctl factory test --source 220,1 --current-step 100% --pf 0.5L\n"
    "  krv68ctl factory report --source 220,1 --current-step 100% --pf 0.5L --out SN.txt";

// test, calibrate and report all bind to the same FactoryPointOptions. This is sound only because
// require_subcommand(1) lets one of them run. Options left out keep the struct's defaults: 100%,
// 20%, an empty pf, count 1 and 800 ms. Each call here passes withPf true, so --pf is added to all
// three.
void AddPointOptions(CLI::App* cmd, FactoryPointOptions& p, bool withPf)
{
    // Required because there is no default source. ParseFactoryPoint later refuses anything that
    // does not split into two or six positive values.
    cmd->add_option("--source", p.source,
                    "What the standard source gives: U,I or Ua,Ub,Uc,Ia,Ib,Ic (V, A)")
        ->required();
    cmd->add_option("--voltage-step", p.voltageStep, "20% 50% 80% 100% 120% (default 100%)");
    cmd->add_option("--current-step", p.currentStep, "5% 20% 50% 80% 100% 120% (default 20%)");
    if (withPf)
        cmd->add_option("--pf", p.pf,
                        "1.0 0.866L 0.5L 0.866C 0.5C (default 1.0; 0.5L for calibrate phase)");
    cmd->add_option("--count", p.count,
                    "Meter-test ticks; the last is printed and judged (default 1)");
    cmd->add_option("--interval", p.intervalMs,
                    "Milliseconds between ticks and calibration samples (default 800)");
}

} // namespace

CLI::App* AddFactoryCommands(CLI::App& app, FactoryArgs& a)
{
    CLI::App* f = app.add_subcommand(
        "factory", "Factory settings, calibration, meter test and test report (internal mode)");
    // With CLI11 a count of 1 sets both the minimum and the maximum, so exactly one sub-command
    // must be named.
    f->require_subcommand(1);
    // Options that `factory` does not define are passed up to the parent app rather than refused
    // here.
    f->fallthrough();
    f->footer(kFactoryFooter);
    f->add_flag("--quiet", a.print.quiet, "No progress lines on standard error");
    f->add_flag("--timestamps", a.print.timestamps,
                "Begin every printed line with the local time (ISO 8601)");
    f->add_flag("--yes", a.print.yes, "Confirm restore user, restore defaults or clear");

    f->add_subcommand("info", "Serial number, versions and system configuration");
    // N is stored as text in `words`, with expected(1) allowing one word. The range in the help
    // text is not checked in this file; RunChosen passes the word on unchanged.
    f->add_subcommand("set-serial", "Write the serial number, then read it back")
        ->add_option("N", a.words, "The serial number, 0-2147483647")
        ->required()
        ->expected(1);
    // Each of --current and --relay that is left out stays std::nullopt in FactoryArgs and is
    // passed to RunFactoryConfig that way.
    CLI::App* config = f->add_subcommand("config", "Write the system configuration");
    config->add_option("--current", a.current, "Current class: 5A or 1A");
    config->add_option("--relay", a.relay, "Relay option fitted: on or off");
    // energy-preset and set-deadzones take any number of words into the shared `words` vector, and
    // RunChosen passes the whole vector on.
    f->add_subcommand("energy-preset", "Preset the four energy counters (kWh, kVarh)")
        ->add_option("ASSIGNMENTS", a.words, "imp=... exp=... imp-var=... exp-var=...")
        ->required();
    f->add_subcommand("deadzones", "Read the ten dead zones (key=value, as set-deadzones takes)");
    f->add_subcommand("set-deadzones", "Write dead zones; the others keep the meter's values")
        ->add_option("ASSIGNMENTS", a.words,
                     "key=value or row=value: va vb vc (0.01 V), ia ib ic io ea eb ec (mA)")
        ->required();
    // The parser only takes one word. The --yes requirement for user and defaults is enforced by
    // RunFactoryRestore, which receives a.print.yes.
    f->add_subcommand("restore", "Restore coefficients or parameters")
        ->add_option("WHAT", a.words,
                     "gain (default gains), phase (neutral phase factors), user (user "
                     "parameters, needs --yes), defaults (factory defaults: also clears energy "
                     "and demand, needs --yes)")
        ->required()
        ->expected(1);
    f->add_subcommand("clear",
                      "Clear the energy counters, then 200 ms later the demand records (--yes)");

    CLI::App* test = f->add_subcommand("test", "Meter test: the 19 rows against the source");
    AddPointOptions(test, a.point, true);
    CLI::App* calibrate = f->add_subcommand(
        "calibrate", "Gain (at PF 1.0) or phase (at 0.5L, from neutral phase factors) "
                     "calibration, then a meter test of the rows it sets");
    // No --pf default is set here: the field stays empty, so the command's own angle applies later
    // (0.5L for calibrate phase).
    calibrate->add_option("WHAT", a.words, "gain or phase")->required()->expected(1);
    AddPointOptions(calibrate, a.point, true);
    CLI::App* report =
        f->add_subcommand("report", "Meter test, then its test report appended to a file");
    AddPointOptions(report, a.point, true);
    FactoryReportOptions& r = a.report;
    // --serial is optional: left out, it stays std::nullopt, which the report reads as the meter's
    // own serial number.
    report->add_option("--out", r.out, "The report file (GBK text, appended to)")->required();
    report->add_flag("--english", r.english, "The English layout");
    report->add_option("--serial", r.serial, "S/N, digits (default: the meter's serial number)");
    report->add_option("--model", r.model, "Model (default KRV68)");
    report->add_option("--rated-voltage", r.ratedVoltage, "100V or 220V (default 220V)");
    report->add_option("--rated-current", r.ratedCurrent, "1A or 5A (default 5A)");
    report->add_option("--tester", r.tester, "Tester 0-9: 检 00 ... 检 09 (default 0)");

    // An empty filter returns every sub-command of factory. Each one then passes unknown options
    // up, so --quiet, --timestamps and --yes also match after the sub-command's own arguments, as
    // in "factory restore user --yes".
    for (CLI::App* sub : f->get_subcommands({}))
        sub->fallthrough();
    return f;
}

namespace {

// a.command is set before the password gate, so RunFactory's fallback JSON names the command even
// when the password is refused. The gate runs before any word is read or any link opened, so a
// refusal sends nothing.
int RunChosen(const CLI::App& factory, const GlobalOptions& options, FactoryArgs& a,
              const Streams& io)
{
    // With require_subcommand(1) the list should hold exactly one entry. The empty case is still
    // guarded because front() would be undefined on it.
    const std::vector<CLI::App*> chosen = factory.get_subcommands();
    if (chosen.empty())
        return Fail(io, kExitRefused, "factory needs a command");
    a.command = chosen.front()->get_name();
    if (const int gate = CheckFactoryPassword(io); gate != kExitOk)
        return gate;

    const std::string& c = a.command;
    // Commands that take one word get its first element, or "" when none was given. For example,
    // "restore gain" passes "gain".
    const std::string first = a.words.empty() ? std::string() : a.words.front();
    if (c == "info")
        return RunFactoryInfo(options, io);
    if (c == "set-serial")
        return RunFactorySetSerial(options, first, io);
    if (c == "config")
        return RunFactoryConfig(options, a.current, a.relay, io);
    if (c == "energy-preset")
        return RunFactoryEnergyPreset(options, a.words, io);
    if (c == "deadzones")
        return RunFactoryDeadZones(options, io);
    if (c == "set-deadzones")
        return RunFactorySetDeadZones(options, a.words, io);
    if (c == "restore")
        return RunFactoryRestore(options, first, a.print.yes, io);
    if (c == "clear")
        return RunFactoryClear(options, a.print.yes, io);
    if (c == "test")
        return RunFactoryTest(options, a.point, a.print, io);
    if (c == "calibrate")
        return RunFactoryCalibrate(options, first, a.point, a.print, io);
    if (c == "report")
        return RunFactoryReport(options, a.point, a.report, a.print, io);
    // Reached only by a sub-command added in AddFactoryCommands without a matching branch above.
    return Fail(io, kExitRefused, "unknown factory command '" + c + "'");
}

} // namespace

int RunFactory(const CLI::App& factory, const GlobalOptions& options, FactoryArgs& a,
               const Streams& io)
{
    // JSON on standard output is never stamped; its lines are one object.
    StationStream outBuf(io.out, a.print.timestamps && !options.json);
    // Standard error is stamped whenever --timestamps is given, even with --json, because the JSON
    // object only ever goes to standard output.
    StationStream errBuf(io.err, a.print.timestamps);
    std::ostream out(&outBuf);
    std::ostream err(&errBuf);
    // Every command writes through these wrapped streams, so time stamps, Used() and LastLine()
    // see all of its output. errIsTerminal is passed through unchanged.
    const Streams station{out, err, io.errIsTerminal};
    const int code = RunChosen(factory, options, a, station);
    // With --json a command that stopped before printing its outcome (refused input, a wrong
    // password, a link that failed) still gives one object, with its message.
    if (options.json && !outBuf.Used()) {
        // The last error line becomes the JSON message, minus any leading "krv68ctl: ". For
        // example, "krv68ctl: --count takes 1 or more ticks" becomes "--count takes 1 or more
        // ticks".
        std::string message = errBuf.LastLine();
        if (const std::string prefix = "krv68ctl: "; message.rfind(prefix, 0) == 0)
            message.erase(0, prefix.size());
        // A successful command reaching here printed nothing, so its message is empty. Since no
        // outcome was printed, "written" is null and "rows" is empty.
        PrintJson(station, {{"device", options.link.address},
                            {"command", a.command},
                            {"status", FactoryStatus(code)},
                            {"message", code == kExitOk ? std::string() : message},
                            {"written", nullptr},
                            {"rows", nlohmann::ordered_json::array()}});
    }
    // Pushes whatever the StationStream buffers still hold to io.out and io.err before they go out
    // of scope.
    out.flush();
    err.flush();
    return code;
}
