#include "FactoryCli.h"

#include "FactoryPassword.h"

#include <CLI/CLI.hpp>

namespace {

constexpr const char* kFactoryFooter =
    "The factory commands need the internal-mode password: it is read from\n"
    "KRV68_FACTORY_PASSWORD when that is set, otherwise asked on the terminal (never an\n"
    "option). Exit codes: 0 done and every verdict OK; 1 the meter did not answer; 2 bad\n"
    "usage, refused input or a wrong password (nothing was sent); 3 done, but a verdict is NG\n"
    "or a calibration was refused (nothing written).\n"
    "\n"
    "A line scripts a meter so (source: what the standard source gives, U,I):\n"
    "  krv68ctl factory restore gain && krv68ctl factory restore phase\n"
    "  krv68ctl factory calibrate gain --source 220,1 --current-step 100%   (source at PF 1.0)\n"
    "  ... move the source to 0.5L (current lagging 60 degrees) ...\n"
    "  krv68ctl factory calibrate phase --source 220,1 --current-step 100%\n"
    "  krv68ctl factory test --source 220,1 --current-step 100% --pf 0.5L\n"
    "  krv68ctl factory report --source 220,1 --current-step 100% --pf 0.5L --out SN.txt";

void AddPointOptions(CLI::App* cmd, FactoryPointOptions& p, bool withPf)
{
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
    f->require_subcommand(1);
    f->fallthrough();
    f->footer(kFactoryFooter);

    f->add_subcommand("info", "Serial number, versions and system configuration");
    f->add_subcommand("set-serial", "Write the serial number, then read it back")
        ->add_option("N", a.words, "The serial number, 0-4294967295")
        ->required()
        ->expected(1);
    CLI::App* config = f->add_subcommand("config", "Write the system configuration");
    config->add_option("--current", a.current, "Current class: 5A or 1A");
    config->add_option("--relay", a.relay, "Relay option fitted: on or off");
    f->add_subcommand("energy-preset", "Preset the four energy counters (kWh, kVarh)")
        ->add_option("ASSIGNMENTS", a.words, "imp=... exp=... imp-var=... exp-var=...")
        ->required();
    f->add_subcommand("deadzones", "Read the ten dead zones (key=value, as set-deadzones takes)");
    f->add_subcommand("set-deadzones", "Write dead zones; the others keep the meter's values")
        ->add_option("ASSIGNMENTS", a.words,
                     "key=value or row=value: va vb vc (0.01 V), ia ib ic io ea eb ec (mA)")
        ->required();
    f->add_subcommand("restore", "Restore coefficients or parameters")
        ->add_option("WHAT", a.words,
                     "gain (default gains), phase (neutral phase factors), user (user "
                     "parameters), defaults (factory defaults)")
        ->required()
        ->expected(1);
    f->add_subcommand("clear", "Clear the energy counters and the demand records");

    CLI::App* test = f->add_subcommand("test", "Meter test: the 19 rows against the source");
    AddPointOptions(test, a.point, true);
    CLI::App* calibrate = f->add_subcommand(
        "calibrate", "Gain (at PF 1.0) or phase (at 0.5L) calibration, then a meter test");
    calibrate->add_option("WHAT", a.words, "gain or phase")->required()->expected(1);
    AddPointOptions(calibrate, a.point, true);
    CLI::App* report =
        f->add_subcommand("report", "Meter test, then its test report appended to a file");
    AddPointOptions(report, a.point, true);
    FactoryReportOptions& r = a.report;
    report->add_option("--out", r.out, "The report file (GBK text, appended to)")->required();
    report->add_flag("--english", r.english, "The English layout");
    report->add_option("--serial", r.serial, "S/N, digits (default: the meter's serial number)");
    report->add_option("--model", r.model, "Model (default KRV68)");
    report->add_option("--rated-voltage", r.ratedVoltage, "100V or 220V (default 220V)");
    report->add_option("--rated-current", r.ratedCurrent, "1A or 5A (default 5A)");
    report->add_option("--tester", r.tester, "Tester 0-9: 检 00 ... 检 09 (default 0)");

    for (CLI::App* sub : f->get_subcommands({}))
        sub->fallthrough();
    return f;
}

int RunFactory(const CLI::App& factory, const GlobalOptions& options, FactoryArgs& a,
               const Streams& io)
{
    const std::vector<CLI::App*> chosen = factory.get_subcommands();
    if (chosen.empty())
        return Fail(io, kExitRefused, "factory needs a command");
    a.command = chosen.front()->get_name();
    if (const int gate = CheckFactoryPassword(io); gate != kExitOk)
        return gate;

    const std::string& c = a.command;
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
        return RunFactoryRestore(options, first, io);
    if (c == "clear")
        return RunFactoryClear(options, io);
    if (c == "test")
        return RunFactoryTest(options, a.point, io);
    if (c == "calibrate")
        return RunFactoryCalibrate(options, first, a.point, io);
    if (c == "report")
        return RunFactoryReport(options, a.point, a.report, io);
    return Fail(io, kExitRefused, "unknown factory command '" + c + "'");
}
