// krv68ctl factory test, calibrate and report: the calibration workbench's runs from a script.

#include "CommandSupport.h"
#include "FactoryCommands.h"
#include "FactoryOutput.h"
#include "FactoryRun.h"
#include "factory/TestReport.h"
#include "factory/WorkbenchCells.h"
#include "settings/MeterInfoCodec.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace {

// Prints the tick; kExitOk when every row is OK, kExitVerdict otherwise.
int PrintTest(const GlobalOptions& options, const FactoryPoint& point,
              const Calib::TickResult& tick, const Streams& io)
{
    if (options.json)
        PrintJson(
            io, {{"device", options.link.address}, {"test", FactoryOutput::TestJson(point, tick)}});
    else
        io.out << FactoryOutput::TestText(point, tick) << std::flush;
    return FactoryOutput::AllOk(tick) ? kExitOk : kExitVerdict;
}

// The index of `typed` in a report dialog list; -1 for none.
int ListIndex(std::span<const std::string_view> list, const std::string& typed)
{
    const auto it = std::find(list.begin(), list.end(), typed);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

bool AllDigits(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return c >= '0' && c <= '9'; });
}

// The report dialog's settings from the options; the refusal when one is not in its lists.
std::optional<std::string> ReadReportSettings(const FactoryReportOptions& o, ReportSettings& s)
{
    if (o.out.empty())
        return "report needs --out FILE";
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
    const bool tester = (t.size() == 1 || (t.size() == 2 && t[0] == '0')) && AllDigits(t);
    if (!tester)
        return "--tester takes 0-9 (检 00 ... 检 09), not '" + t + "'";
    s.testerIndex = t.back() - '0';
    return std::nullopt;
}

// The meter's serial number as the report's S/N: its digits.
bool ReadSerial(MeterLink& link, std::string& serial)
{
    std::vector<int> regs;
    if (!link.ReadRegisters(kSerialStart, kSerialCount, regs))
        return false;
    const std::uint32_t value = static_cast<std::uint32_t>(regs[1] & 0xFFFF) << 16 |
                                static_cast<std::uint32_t>(regs[0] & 0xFFFF);
    serial = std::to_string(value);
    return true;
}

// A report file created empty to learn early that it can be written is removed again when no
// report reaches it.
class NewFileGuard
{
public:
    explicit NewFileGuard(std::string path) : m_path(std::move(path))
    {
        std::error_code ec;
        m_existed = std::filesystem::exists(m_path, ec) || ec;
    }
    ~NewFileGuard()
    {
        std::error_code ec;
        if (!m_existed && !m_kept && std::filesystem::is_empty(m_path, ec) && !ec)
            std::filesystem::remove(m_path, ec);
    }
    NewFileGuard(const NewFileGuard&) = delete;
    NewFileGuard& operator=(const NewFileGuard&) = delete;
    void Keep() { m_kept = true; }

private:
    std::string m_path;
    bool m_existed = true;
    bool m_kept = false;
};

} // namespace

int RunFactoryTest(const GlobalOptions& options, const FactoryPointOptions& pointOptions,
                   const Streams& io)
{
    FactoryPoint point;
    if (auto error = ParseFactoryPoint(pointOptions, Calib::kAngleGroup.initial, point))
        return Fail(io, kExitRefused, *error);
    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    FactoryRunner runner(*link, point, pointOptions.intervalMs);
    const std::optional<Calib::TickResult> tick = runner.MeterTest(pointOptions.count, false);
    if (!tick)
        return LinkFailed(*link, io);
    return PrintTest(options, point, *tick, io);
}

int RunFactoryCalibrate(const GlobalOptions& options, const std::string& what,
                        const FactoryPointOptions& pointOptions, const Streams& io)
{
    Calib::RunMode mode;
    int angle;
    Calib::Notice guard;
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
    FactoryRunner runner(*link, point, pointOptions.intervalMs);
    // The samples counted on a terminal; the line is ended however the run ends.
    bool counting = false;
    std::function<void(int)> progress;
    if (io.errIsTerminal)
        progress = [&](int samples) {
            io.err << "\rsample " << samples << '/' << Calib::kSamplesPerCalibration << std::flush;
            counting = true;
        };
    const FactoryRunner::Calibration c = runner.Calibrate(mode, progress);
    if (counting)
        io.err << '\n' << std::flush;
    if (c.status == FactoryRunner::Calibration::Refused)
        return Fail(io, kExitVerdict,
                    std::string(c.notice ? c.notice->text : "") + " nothing was written");
    if (c.status == FactoryRunner::Calibration::Failed)
        return LinkFailed(*link, io);

    // As on the workbench, the calibration goes on as a meter test.
    const std::optional<Calib::TickResult> tick = runner.MeterTest(pointOptions.count, true);
    const FactoryOutput::JudgedRows judged = FactoryOutput::RowsOf(mode);
    if (options.json) {
        nlohmann::ordered_json doc = {
            {"device", options.link.address},
            {"calibration", what},
            {"written", FactoryOutput::WrittenJson(mode, c.write, c.before)},
            {"notice", c.notice ? c.notice->text : ""}};
        if (tick)
            doc["test"] = FactoryOutput::TestJson(point, *tick, judged);
        PrintJson(io, doc);
    } else {
        io.out << what << " calibration written (" << c.write.regs.size() << " registers from "
               << c.write.start << "):\n"
               << FactoryOutput::WrittenText(mode, c.write, c.before)
               << (c.notice ? c.notice->text : "") << '\n';
        if (tick)
            io.out << FactoryOutput::TestText(point, *tick, judged);
        io.out << std::flush;
    }
    if (!tick)
        return Fail(io, kExitFailed,
                    "written, but the meter test after it failed: " + link->Failure().message);
    return FactoryOutput::AllOk(*tick, judged) ? kExitOk : kExitVerdict;
}

int RunFactoryReport(const GlobalOptions& options, const FactoryPointOptions& pointOptions,
                     const FactoryReportOptions& reportOptions, const Streams& io)
{
    FactoryPoint point;
    if (auto error = ParseFactoryPoint(pointOptions, Calib::kAngleGroup.initial, point))
        return Fail(io, kExitRefused, *error);
    ReportSettings settings;
    if (auto error = ReadReportSettings(reportOptions, settings))
        return Fail(io, kExitRefused, *error);
    // A file that cannot take the report is found out before the meter is asked anything.
    std::string reason;
    NewFileGuard file(reportOptions.out);
    if (!AppendReportFile(reportOptions.out, "", reason))
        return Fail(io, kExitRefused, "保存失败! " + reason);

    int code = kExitOk;
    const auto link = OpenLink(options, io, &code);
    if (!link)
        return code;
    if (!reportOptions.serial && !ReadSerial(*link, settings.serial))
        return LinkFailed(*link, io);
    FactoryRunner runner(*link, point, pointOptions.intervalMs);
    const std::optional<Calib::TickResult> tick = runner.MeterTest(pointOptions.count, false);
    if (!tick)
        return LinkFailed(*link, io);

    ReportCells cells = Calib::InitialCells();
    Calib::ApplyTick(cells, *tick);
    const std::optional<std::string> report = BuildTestReport(
        cells, settings, point.point.voltageStep, point.point.currentStep, LocalTimeNow());
    if (!report)
        return Fail(io, kExitFailed, "保存失败! the system has no GBK text converter");
    if (!AppendReportFile(reportOptions.out, *report, reason))
        return Fail(io, kExitFailed, "保存失败! " + reason);
    file.Keep();
    if (options.json) {
        PrintJson(io, {{"device", options.link.address},
                       {"test", FactoryOutput::TestJson(point, *tick)},
                       {"report", reportOptions.out}});
    } else {
        io.out << FactoryOutput::TestText(point, *tick) << "保存成功! report appended to "
               << reportOptions.out << '\n'
               << std::flush;
    }
    return FactoryOutput::AllOk(*tick) ? kExitOk : kExitVerdict;
}
