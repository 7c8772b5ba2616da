// krv68ctl factory as a test station uses it: a bench set wrong writes no coefficient, every
// outcome has its own exit code and one JSON object, what was written is printed before a
// station can stop the command, and an interrupted report leaves its file as it was.

#include "ChildProcess.h"
#include "CliTestSupport.h"
#include "FactoryPassword.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include <signal.h>

namespace {

// The password the tool looks for in the factory password variable; SetUp exports it and TearDown
// removes it, so every factory run in these fixtures is authorised.
constexpr const char* kPassword = "torvenlamp";
// The calibration point used by most cases: 220 V, 1 A and the current step at 100 %, the same
// bench SetUp gives the simulator.
const std::vector<std::string> kPoint = {"--source", "220,1", "--current-step", "100%"};
// The tool's message for a bench that does not match the command, compared verbatim in the last
// line of standard error.
const std::string kImplausible = "校准偏差过大，请检查标准源与接线!";

// a is taken by value so literals and temporaries can be passed; e.g. With({"test"}, kPoint) gives
// test --source 220,1 --current-step 100%.
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FactoryStationTest : public CliSimTest
{
protected:
    void SetUp() override
    {
        // The base fixture runs first, so the simulator exists before its state is set.
        CliSimTest::SetUp();
        ::setenv(kFactoryPasswordVariable, kPassword, 1);
        // A meter with errors of a few per cent, its calibration at the defaults.
        m_sim.SetLive(true);
        m_sim.SetMeterError(3, -2, 1.5);
        // Volts, amps, lag in degrees, 50 Hz: the bench kPoint describes.
        m_sim.SetSource(220, 1, 0, 50);
    }
    void TearDown() override { ::unsetenv(kFactoryPasswordVariable); }

    CliResult Factory(const std::vector<std::string>& args, bool json = false)
    {
        // --json is a global option, so it has to come before the factory subcommand.
        return Run(With(json ? std::vector<std::string>{"--json", "factory"}
                             : std::vector<std::string>{"factory"},
                        args));
    }

    // Writes to the coefficients (1000) or the phase factors (1017).
    int CoefficientWrites() const
    {
        // Each function-16 (write multiple registers) request that starts at either block adds
        // one; writes elsewhere, such as the clear commands at 251 and 252, are not counted.
        int n = 0;
        for (const SimRequest& r : m_sim.Log())
            n += r.function == 16 && (r.start == 1000 || r.start == 1017);
        return n;
    }
};

TEST_F(FactoryStationTest, BenchMistakesWriteNoCoefficient)
{
    // One bench mistake: the arguments, how the bench is set before the run, the expected message,
    // and an optional change made from another thread while the samples are taken.
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::function<void(MeterSimulator&)> bench; // the source as the bench gives it
        std::string message;
        std::function<void(MeterSimulator&)> midRun; // during the samples, if at all
    };
    // A bench setter for v volts, a amps and a lag in degrees; e.g. source(220, 1, 30) gives the
    // 0.866 lagging power factor of its case, since cos 30° ≈ 0.866.
    const auto source = [](double v, double a, double lag) {
        return [=](MeterSimulator& s) { s.SetSource(v, a, lag, 50); };
    };
    const Case cases[] = {
        {"voltage step 80 % with the source at 100 %",
         {"calibrate", "gain", "--voltage-step", "80%"},
         source(220, 1, 0),
         kImplausible},
        {"voltage step 120 % with the source at 100 %",
         {"calibrate", "gain", "--voltage-step", "120%"},
         source(220, 1, 0),
         kImplausible},
        {"current step 20 % with the source at 100 %",
         {"calibrate", "gain", "--current-step", "20%"},
         source(220, 1, 0),
         kImplausible},
        {"source at 5 A for 1 A", {"calibrate", "gain"}, source(220, 5, 0), kImplausible},
        {"PF left at 1.0 for the phase", {"calibrate", "phase"}, source(220, 1, 0), kImplausible},
        {"source at 0.866L during the gain",
         {"calibrate", "gain"},
         source(220, 1, 30),
         kImplausible},
        {"source moved to 80 % during the samples",
         {"calibrate", "gain", "--interval", "100"},
         source(220, 1, 0),
         kImplausible,
         [](MeterSimulator& s) { s.SetSource(176, 1, 0, 50); }},
        {"second phase calibration without 角度恢复",
         {"calibrate", "phase"},
         [](MeterSimulator& s) {
             s.SetSource(220, 1, 60, 50);
             // Phase factors already moved from the 25000, 0 pairs each case starts from, so the
             // tool sees an earlier phase calibration.
             s.SetRegisters(1017, {24987, 0xFFF3, 25010, 0xFFF0, 24990, 0xFFF5});
         },
         "请先点击“角度恢复”恢复默认角差!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Default phase factors before every case, so only the case that changes them gets the
        // angle-restore message.
        m_sim.SetRegisters(1017, {25000, 0, 25000, 0, 25000, 0});
        c.bench(m_sim);
        // Cleared after the bench is set, so the log and CoefficientWrites hold only this run's
        // requests.
        m_sim.ClearLog();
        std::thread disturb;
        // The thread shares m_sim with the running command; it moves the source only after three
        // function-3 reads from register 0, so the change lands between samples.
        if (c.midRun)
            disturb = std::thread([&] {
                // After the third measurement read.
                WaitUntil([&] {
                    int reads = 0;
                    for (const SimRequest& r : m_sim.Log())
                        reads += r.function == 3 && r.start == 0;
                    return reads >= 3;
                });
                c.midRun(m_sim);
            });
        // The calibration point unless the case gives its own.
        std::vector<std::string> args = With(c.args, {"--source", "220,1"});
        // An option is appended only when the case leaves it out, so --interval 100 and
        // --current-step 20% stay as given; --source is always appended, which is why the 5 A case
        // tells the tool 1 A.
        for (const auto& [option, value] :
             {std::pair{"--interval", "0"}, std::pair{"--current-step", "100%"}})
            if (std::find(args.begin(), args.end(), option) == args.end())
                args = With(args, {option, value});
        const CliResult r = Factory(args, false);
        // Joined before the checks: the thread captures c and m_sim by reference and must finish
        // before the next case resets the simulator.
        if (disturb.joinable())
            disturb.join();
        // Exit code 4 is the refused outcome.
        EXPECT_EQ(r.code, 4) << r.out << r.err;
        EXPECT_EQ(Lines(r.err).back(), "krv68ctl: " + c.message + " nothing was written");
        EXPECT_EQ(CoefficientWrites(), 0);
        // No written block on standard output either.
        EXPECT_EQ(r.out.find("written:"), std::string::npos);
    }
}

// Each outcome: its exit code, and with --json one object on standard output with its status.
TEST_F(FactoryStationTest, OutcomesAreToldApartByExitCodeAndJson)
{
    TempDir dir;
    // A directory where the report file should go makes the save fail, giving exit 5.
    std::filesystem::create_directory(dir.File("folder"));
    struct Case
    {
        const char* what;
        std::vector<std::string> args;
        std::function<void(MeterSimulator&)> setup;
        int code;
        const char* status;
        bool written;
        std::size_t rows;
    };
    const auto nothing = [](MeterSimulator&) {};
    // rows is the number of verdict rows: 19 when the measurement ran, 0 when the command stopped
    // before it; only the gain calibration writes coefficients.
    const Case cases[] = {
        {"done, every row OK", With({"calibrate", "gain", "--interval", "0"}, kPoint), nothing, 0,
         "ok", true, 19},
        {"done, a row NG", With({"test"}, kPoint), nothing, 3, "ng", false, 19},
        {"refused by the bench", With({"calibrate", "gain", "--voltage-step", "80%"}, kPoint),
         nothing, 4, "refused", false, 19},
        {"refused input", {"test", "--source", "12abc,1"}, nothing, 2, "invalid", false, 0},
        {"a wipe without --yes", {"clear"}, nothing, 2, "invalid", false, 0},
        {"no reply", With({"test"}, kPoint),
         [](MeterSimulator& s) { s.InjectFault(SimFault::NoReply, -1); }, 1, "failed", false, 0},
        {"report not saved", With({"report", "--out", dir.File("folder")}, kPoint), nothing, 5,
         "not-saved", false, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset for each case so the no-reply fault does not reach the cases after it.
        m_sim.ClearFaults();
        c.setup(m_sim);
        const CliResult r =
            c.code == 1 ? RunFast(With({"--json", "factory"}, c.args)) : Factory(c.args, true);
        EXPECT_EQ(r.code, c.code) << r.out << r.err;
        nlohmann::json json;
        // ASSERT ends the test if standard output is not exactly one JSON document.
        ASSERT_NO_THROW(json = nlohmann::json::parse(r.out)) << r.out;
        EXPECT_EQ(json["status"], c.status);
        EXPECT_EQ(json["written"].is_null(), !c.written) << json["written"].dump();
        // size() of a missing or null field is 0 in nlohmann::json, so cases stopped before
        // measuring may leave rows out.
        EXPECT_EQ(json["rows"].size(), c.rows);
        // Every outcome but a clean one says why; a calibration says "校准完成!".
        const std::string message = json["message"];
        if (c.code != 0)
            EXPECT_FALSE(message.empty()) << json.dump();
        else if (c.written)
            EXPECT_EQ(message, "校准完成!");
        if (c.written) {
            EXPECT_EQ(json["written"]["start"], 1000);
            // 14 registers from 1000, the block the text output announces.
            EXPECT_EQ(json["written"]["registers"].size(), 14u);
        }
    }
    m_sim.ClearFaults();

    // A wipe confirmed: what it wrote, in order.
    const CliResult cleared = Factory({"clear", "--yes"}, true);
    EXPECT_EQ(cleared.code, 0) << cleared.err;
    const auto clear = nlohmann::json::parse(cleared.out);
    EXPECT_EQ(clear["status"], "ok");
    // The wipe writes 252 before 251, and the array keeps that order.
    EXPECT_EQ(clear["written"][0]["start"], 252);
    EXPECT_EQ(clear["written"][1]["start"], 251);

    // Without --json the verdict table is printed even when the report could not be saved.
    const CliResult r = Factory(With({"report", "--out", dir.File("folder")}, kPoint));
    EXPECT_EQ(r.code, 5);
    EXPECT_NE(r.out.find("\nresult: NG"), std::string::npos) << r.out;
    // rfind at position 0 checks that the last line of standard error begins with the save-failure
    // prefix.
    EXPECT_EQ(Lines(r.err).back().rfind("krv68ctl: 保存失败! ", 0), 0u) << r.err;
}

TEST_F(FactoryStationTest, TimestampsBeginEveryLine)
{
    const CliResult r =
        Factory(With({"--timestamps", "calibrate", "gain", "--interval", "0"}, kPoint));
    EXPECT_EQ(r.code, 0) << r.err;
    for (const std::string& text : {r.out, r.err}) {
        ASSERT_FALSE(Lines(text).empty());
        for (const std::string& line : Lines(text)) {
            // 2026-12-13T14:05:00.250+00:00 and a blank.
            ASSERT_GT(line.size(), 30u) << line;
            EXPECT_EQ(line[4], '-') << line;
            EXPECT_EQ(line[10], 'T') << line;
            EXPECT_EQ(line[19], '.') << line;
            EXPECT_EQ(line[29], ' ') << line;
        }
    }
    // substr(30) drops that prefix from the first line of standard output.
    EXPECT_EQ(Lines(r.out)[0].substr(30), "written: gain calibration, 14 registers from 1000:");
}

class FactoryChildTest : public FactoryStationTest
{
protected:
    // The working directory for each child process.
    TempDir m_dir;
};

// A station that stops the command after the write (Ctrl+C, SIGTERM, its own time-out) still
// has the line that says what was written.
TEST_F(FactoryChildTest, WrittenLineSurvivesAStop)
{
    // Each round resets register 1000, so the JSON round sees its own write rather than the text
    // round's.
    for (const bool json : {false, true}) {
        SCOPED_TRACE(json ? "json" : "text");
        // Known coefficients, so a changed first register proves the write and 18500 is the before
        // value in the output.
        m_sim.SetRegisters(1000, {18500, 18500, 18500, 15400, 15400, 15400});
        std::vector<std::string> args = {"--port", Port(), "--timeout", "3000"};
        if (json)
            args.push_back("--json");
        // The closing test goes on for a long while: the stop comes in the middle of it.
        args = With(
            args,
            With({"factory", "calibrate", "gain", "--interval", "0", "--count", "100000"}, kPoint));
        Child child(args, m_dir);
        ASSERT_TRUE(child.Started());
        // Waits for the write itself, so the signal always comes after it.
        ASSERT_TRUE(WaitUntil([&] { return m_sim.Registers(1000, 1)[0] != 18500; }));
        if (!json)
            ASSERT_TRUE(
                WaitUntil([&] { return child.Out().find("c12 Uca") != std::string::npos; }));
        child.Signal(SIGTERM);
        // 130 for a SIGTERM as well, the same code as for SIGINT below.
        EXPECT_EQ(child.Wait(), 130);
        const std::string out = child.Out();
        const int c0 = m_sim.Registers(1000, 1)[0];
        if (json) {
            const auto doc = nlohmann::json::parse(out);
            EXPECT_EQ(doc["status"], "interrupted");
            // The after value must be what the meter now holds.
            EXPECT_EQ(doc["written"]["values"][0]["after"], c0);
        } else {
            EXPECT_EQ(Lines(out)[0], "written: gain calibration, 14 registers from 1000:");
            EXPECT_EQ(Lines(out)[1], "c0 Ua 18500 -> " + std::to_string(c0));
            EXPECT_EQ(Lines(child.Err()).back(), "krv68ctl: interrupted after the write");
        }
    }
}

TEST_F(FactoryChildTest, InterruptedReportLeavesItsFileAsItWas)
{
    const std::string file = m_dir.File("sn.txt");
    {
        // Binary mode keeps the CRLF, so the comparison after the stop is byte for byte.
        std::ofstream earlier(file, std::ios::binary);
        earlier << "earlier report\r\n";
    }
    Child child({"--port", Port(), "--timeout", "3000", "factory", "report", "--out", file,
                 "--source", "220,1", "--interval", "0", "--count", "100000"},
                m_dir);
    ASSERT_TRUE(child.Started());
    // Three measurement reads: the signal arrives while the report is still measuring, before any
    // save.
    ASSERT_TRUE(WaitUntil([&] {
        int reads = 0;
        for (const SimRequest& r : m_sim.Log())
            reads += r.function == 3 && r.start == 0;
        return reads >= 3;
    }));
    child.Signal(SIGINT);
    EXPECT_EQ(child.Wait(), 130);
    EXPECT_EQ(ReadFile(file), "earlier report\r\n");
    // Nothing left beside it.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.File("")))
        files += entry.path().filename().string().rfind("sn.txt", 0) == 0;
    EXPECT_EQ(files, 1);
}

} // namespace
