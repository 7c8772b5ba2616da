// krv68ctl factory test, calibrate and report: the calibration workbench's runs from a script.

#include "CommandSupport.h"
#include "FactoryCommands.h"
#include "FactoryOutput.h"
#include "FactoryRun.h"
#include "ReportFile.h"
#include "StopSignal.h"
#include "factory/TestReport.h"
#include "factory/WorkbenchCells.h"
#include "settings/MeterInfoCodec.h"

#include <algorithm>
#include <cstdint>

namespace {

// The JSON every run command prints, whatever its outcome: the device, the command, "status"
// (FactoryStatus), "message", what was "written" (null for nothing) and the test's "rows"
// (empty when no test ran), with the test point and verdicts when it did.
nlohmann::ordered_json Outcome(const GlobalOptions& options, const std::string& command, int code,
                               const std::string& message)
{
    // The status comes from the code at construction; Finish overwrites "status" and "message"
    // with the final values, and AddTest may replace "rows".
    return {{"device", options.link.address},
            {"command", command},
            {"status", FactoryStatus(code)},
            {"message", message},
            {"written", nullptr},
            {"rows", nlohmann::ordered_json::array()}};
}

void AddTest(nlohmann::ordered_json& doc, const FactoryPoint& point, const Calib::TickResult& tick,
             FactoryOutput::JudgedRows judged = {})
{
    const nlohmann::ordered_json test = FactoryOutput::TestJson(point, tick, judged);
    // The test's keys are merged into the outcome, so any key the test JSON shares with it, such
    // as "rows", replaces the outcome's value.
    for (const auto& [key, value] : test.items())
        doc[key] = value;
}

// Ends a run command: with --json its outcome as one object on standard output, otherwise the
// message (if any) on standard error. Returns the code.
int Finish(const GlobalOptions& options, const Streams& io, nlohmann::ordered_json doc, int code,
           const std::string& message)
{
    // The final code replaces the one the document was built with, so "status" always matches the
    // returned exit code.
    if (options.json) {
        doc["status"] = FactoryStatus(code);
        doc["message"] = message;
        PrintJson(io, doc);
    }
    // Success and an NG verdict print nothing on standard error: the verdict shows in the table or
    // in "status". Other messages go to standard error even when --json printed them too.
    if (!message.empty() && code != kExitOk && code != kExitVerdict)
        io.err << "krv68ctl: " << message << '\n' << std::flush;
    return code;
}

// The verdict table of a test on standard output (not with --json).
void PrintTable(const GlobalOptions& options, const Streams& io, const FactoryPoint& point,
                const Calib::TickResult& tick, FactoryOutput::JudgedRows judged = {})
{
    // With --json the same verdicts reach the output only through AddTest.
    if (!options.json)
        io.out << FactoryOutput::TestText(point, tick, judged) << std::flush;
}

std::string LinkMessage(const MeterLink& link)
{
    // Used after a failed read, write or open, when the link's recorded failure explains it.
    return link.Failure().message;
}

// The index of `typed` in a report dialog list; -1 for none.
int ListIndex(std::span<const std::string_view> list, const std::string& typed)
{
    // The match is exact and case-sensitive: "220v" is not found, so the caller refuses it.
    const auto it = std::find(list.begin(), list.end(), typed);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool AllDigits(const std::string& text)
{
    // An empty text is not all digits.
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The report dialog's settings from the options; the refusal when one is not in its lists.
std::optional<std::string> ReadReportSettings(const FactoryReportOptions& o, ReportSettings& s)
{
    // Each check returns the first refusal found; `s` may already be partly filled when one is
    // returned.
    if (o.out.empty())
        return "report needs --out FILE";
    // An empty --serial skips the digit check and leaves the serial empty. An absent --serial also
    // leaves it empty here, and the caller then reads it from the meter.
    if (o.serial && !o.serial->empty() && !AllDigits(*o.serial))
        return "--serial takes digits only, not '" + *o.serial + "'";
    s.serial = o.serial.value_or("");
    s.model = o.model;
    s.english = o.english;
    s.ratedVoltageIndex = ListIndex(kRatedVoltageTexts, o.ratedVoltage);
    if (s.ratedVoltageIndex < 0)
        return "--rated-voltage takes 100V or 220V, not '" + o.ratedVoltage + "'";
    s.ratedCurrentIndex = ListIndex(kRatedCurrentTexts, o.ratedCurrent);
    if (s.ratedCurrentIndex < 0)
        return "--rated-current takes 1A or 5A, not '" + o.ratedCurrent + "'";
    const std::string& t = o.tester;
    // One digit or a zero and a digit is accepted: "7" and "07" both give tester 7, while "10",
    // "007" and "" are refused.
    const bool tester = (t.size() == 1 || (t.size() == 2 && t[0] == '0')) && AllDigits(t);
    if (!tester)
        return "--tester takes 0-9 (检 00 ... 检 09), not '" + t + "'";
    // The last character is the digit, so both accepted forms give an index from 0 to 9.
    s.testerIndex = t.back() - '0';
    return std::nullopt;
}

// The meter's serial number as the report's S/N: its digits.
bool ReadSerial(MeterLink& link, std::string& serial)
{
    std::vector<int> regs;
    if (!link.ReadRegisters(kSerialStart, kSerialCount, regs))
        return false;
    // Word 0 is the low half and word 1 the high half: regs {0x5678, 0x1234} give 0x12345678,
    // printed as 305419896. Each word is masked to 16 bits first.
    const std::uint32_t value = static_cast<std::uint32_t>(regs[1] & 0xFFFF) << 16 |
                                static_cast<std::uint32_t>(regs[0] & 0xFFFF);
    serial = std::to_string(value);
    return true;
}

} // namespace

// kExitRefused (options rejected before anything is sent) reads "invalid", while kExitBenchRefused
// (a run that ended by its own rule) reads "refused". Unknown codes read "failed".
const char* FactoryStatus(int code)
{
    switch (code) {
    case kExitOk:
        return "ok";
    case kExitFailed:
        return "failed";
    case kExitRefused:
        return "invalid";
    case kExitVerdict:
        return "ng";
    case kExitBenchRefused:
        return "refused";
    case kExitNotSaved:
        return "not-saved";
    case kExitInterrupted:
        return "interrupted";
    default:
        return "failed";
    }
}

int RunFactoryTest(const GlobalOptions& options, const FactoryPointOptions& pointOptions,
                   const FactoryPrint&, const Streams& io)
{
    FactoryPoint point;
    // A test without --pf uses the power factor the angle group starts on.
    if (auto error = ParseFactoryPoint(pointOptions, Calib::kAngleGroup.initial, point))
        return Fail(io, kExitRefused, *error);
    int code = kExitOk;
    // When no link comes back, OpenLink has set `code`, and that code is returned as it stands.
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    const StopSignal stop;
    FactoryRunner runner(*link, point, pointOptions.intervalMs, &stop);
    const FactoryRunner::Test test = runner.MeterTest(pointOptions.count);
    // The document is built even without --json, but Finish prints it only with --json.
    nlohmann::ordered_json doc = Outcome(options, "test", code, "");
    // A failed or interrupted test adds no rows, so its JSON keeps the empty "rows".
    if (test.status == FactoryRunner::Test::Failed)
        return Finish(options, io, doc, kExitFailed, LinkMessage(*link));
    if (test.status == FactoryRunner::Test::Interrupted)
        return Finish(options, io, doc, kExitInterrupted, "interrupted");
    AddTest(doc, point, test.tick);
    PrintTable(options, io, point, test.tick);
    // Without a judged-row list, every verdict of the tick counts toward the NG exit code.
    const bool ok = FactoryOutput::AllOk(test.tick);
    return Finish(options, io, doc, ok ? kExitOk : kExitVerdict, ok ? "" : "a verdict is NG");
}

int RunFactoryCalibrate(const GlobalOptions& options, const std::string& what,
                        const FactoryPointOptions& pointOptions, const FactoryPrint& print,
                        const Streams& io)
{
    Calib::RunMode mode;
    int angle;
    Calib::Notice guard;
    // Each kind of calibration fixes its power factor: gain at unity, phase at 0.5L. The matching
    // notice is the text of the refusal below.
    if (what == "gain") {
        mode = Calib::RunMode::Gain;
        angle = Calib::kAngleUnity;
        guard = Calib::kNoticeNotUnity;
    } else if (what == "phase") {
        mode = Calib::RunMode::Phase;
        angle = Calib::kAngle05L;
        guard = Calib::kNoticeNot05L;
    } else {
        return Fail(io, kExitRefused, "calibrate takes gain or phase, not '" + what + "'");
    }
    FactoryPoint point;
    // The calibration's angle is the default, so omitting --pf picks the right one; an explicit
    // different --pf parses and is then refused.
    if (auto error = ParseFactoryPoint(pointOptions, angle, point))
        return Fail(io, kExitRefused, *error);
    // A calibration means something only at its own power factor: refused before it starts.
    if (point.point.angle != angle)
        return Fail(io, kExitRefused,
                    std::string(guard.text) + " (" + what + " calibration runs at --pf " +
                        StepText(Calib::kAngleGroup, angle) + ")");

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    const StopSignal stop;
    FactoryRunner runner(*link, point, pointOptions.intervalMs, &stop);
    std::function<void(int)> progress;
    // --quiet drops the per-sample lines; the calibration runs the same either way.
    if (!print.quiet)
        progress = [&](int samples) {
            // Each line shows the samples taken so far against the number the calibration needs.
            io.err << "sample " << samples << '/' << Calib::kSamplesPerCalibration << '\n'
                   << std::flush;
        };
    const std::string command = "calibrate " + what;
    nlohmann::ordered_json doc = Outcome(options, command, code, "");
    // What was written is printed the moment the meter confirms it: a station that stops the
    // command afterwards still has it.
    const auto written = [&](const FactoryRunner::Calibration& c) {
        // "written" is set even with --json, so the final JSON carries the write whatever happens
        // after it.
        doc["written"] = FactoryOutput::WrittenJson(mode, c.write, c.before);
        if (options.json)
            return;
        io.out << "written: " << what << " calibration, " << c.write.regs.size()
               << " registers from " << c.write.start << ":\n"
               << FactoryOutput::WrittenText(mode, c.write, c.before)
               << (c.notice ? c.notice->text : "") << '\n'
               << std::flush;
    };
    // Every status is handled below; only Written goes on to the meter test.
    const FactoryRunner::Calibration c = runner.Calibrate(mode, progress, written);
    switch (c.status) {
    // The ending tick's verdicts are added only for the rows this calibration judges, and only
    // when the runner kept that tick.
    case FactoryRunner::Calibration::Refused: {
        if (c.lastTick)
            AddTest(doc, point, *c.lastTick, FactoryOutput::RowsOf(mode));
        return Finish(options, io, doc, kExitBenchRefused,
                      std::string(c.notice ? c.notice->text : "") + " nothing was written");
    }
    // Failed covers no reply, no confirmation and a failed read, so the link's failure gives the
    // message.
    case FactoryRunner::Calibration::Failed:
        return Finish(options, io, doc, kExitFailed, LinkMessage(*link));
    case FactoryRunner::Calibration::Interrupted:
        return Finish(options, io, doc, kExitInterrupted, "interrupted; nothing was written");
    case FactoryRunner::Calibration::Written:
        break;
    }

    // As on the workbench, the calibration goes on as a meter test, at once.
    const FactoryRunner::Test test = runner.MeterTest(pointOptions.count);
    // On success the final message is the Completed notice, with any NG verdict added after it.
    const std::string done = c.notice ? c.notice->text : "";
    // Interrupted or failed here, the exit code loses the success, but "written" already records
    // the write in the JSON.
    if (test.status == FactoryRunner::Test::Interrupted)
        return Finish(options, io, doc, kExitInterrupted, "interrupted after the write");
    if (test.status == FactoryRunner::Test::Failed)
        return Finish(options, io, doc, kExitFailed,
                      "written, but the meter test after it failed: " + LinkMessage(*link));
    // Only the rows this mode calibrates decide the NG verdict of the follow-up test.
    const FactoryOutput::JudgedRows judged = FactoryOutput::RowsOf(mode);
    AddTest(doc, point, test.tick, judged);
    PrintTable(options, io, point, test.tick, judged);
    const bool ok = FactoryOutput::AllOk(test.tick, judged);
    return Finish(options, io, doc, ok ? kExitOk : kExitVerdict,
                  ok ? done : done + " but a verdict is NG");
}

int RunFactoryReport(const GlobalOptions& options, const FactoryPointOptions& pointOptions,
                     const FactoryReportOptions& reportOptions, const FactoryPrint&,
                     const Streams& io)
{
    FactoryPoint point;
    if (auto error = ParseFactoryPoint(pointOptions, Calib::kAngleGroup.initial, point))
        return Fail(io, kExitRefused, *error);
    ReportSettings settings;
    // The report settings are checked before the file is opened or the meter is asked anything.
    if (auto error = ReadReportSettings(reportOptions, settings))
        return Fail(io, kExitRefused, *error);
    // A place that cannot take the report is found out before the meter is asked anything.
    ReportFile file(reportOptions.out);
    // A file that cannot be opened is refused with kExitRefused and no link is opened.
    if (auto error = file.Open())
        return Fail(io, kExitRefused, "保存失败! " + *error);

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    const StopSignal stop;
    nlohmann::ordered_json doc = Outcome(options, "report", code, "");
    // The report path is in the JSON for every outcome after this point, including failures.
    doc["report"] = reportOptions.out;
    // The meter's serial is read only when --serial was not given at all; a given empty serial is
    // kept.
    if (!reportOptions.serial && !ReadSerial(*link, settings.serial))
        return Finish(options, io, doc, kExitFailed, LinkMessage(*link));
    FactoryRunner runner(*link, point, pointOptions.intervalMs, &stop);
    const FactoryRunner::Test test = runner.MeterTest(pointOptions.count);
    if (test.status == FactoryRunner::Test::Failed)
        return Finish(options, io, doc, kExitFailed, LinkMessage(*link));
    if (test.status == FactoryRunner::Test::Interrupted)
        return Finish(options, io, doc, kExitInterrupted, "interrupted; no report was saved");

    // The verdicts are printed whether or not the report can be saved.
    AddTest(doc, point, test.tick);
    PrintTable(options, io, point, test.tick);
    const bool ok = FactoryOutput::AllOk(test.tick);
    // The report cells start from their initial texts and take this test's values.
    ReportCells cells = Calib::InitialCells();
    Calib::ApplyTick(cells, test.tick);
    // An empty result is reported as the missing GBK converter.
    const std::optional<std::string> report = BuildTestReport(
        cells, settings, point.point.voltageStep, point.point.currentStep, LocalTimeNow());
    std::optional<std::string> error;
    if (!report)
        error = "the system has no GBK text converter";
    else if (stop.Requested())
        return Finish(options, io, doc, kExitInterrupted, "interrupted; no report was saved");
    else
        error = file.Append(*report);
    // The verdicts have already been printed, so kExitNotSaved follows a visible table.
    if (error)
        return Finish(options, io, doc, kExitNotSaved, "保存失败! " + *error);
    if (!options.json)
        io.out << "保存成功! report appended to " << reportOptions.out << '\n' << std::flush;
    // A saved report with an NG verdict still exits with kExitVerdict.
    return Finish(options, io, doc, ok ? kExitOk : kExitVerdict, ok ? "" : "a verdict is NG");
}
