// krv68ctl factory against the simulated meter: the password gate, refusals that send nothing,
// the factory settings and dead zones, a meter with errors calibrated step by step with the
// source moved between the steps, and the test report as the core writes it.

#include "CliTestSupport.h"
#include "FactoryPassword.h"
#include "factory/CalibrationTables.h"
#include "factory/TestReport.h"
#include "factory/WorkbenchCells.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include <iconv.h>

namespace {

// Set for every test by the fixture; the gate test below replaces it with wrong values and with
// the second accepted password.
constexpr const char* kPassword = "torvenlamp";

// The calibration point of the instructions: 220 V and 1 A (100 % of the source's current).
const std::vector<std::string> kPoint = {"--source", "220,1",      "--current-step",
                                         "100%",     "--interval", "0"};

// Takes a by value and appends b: With({"test"}, kPoint) gives "test --source 220,1 --current-step
// 100% --interval 0".
std::vector<std::string> With(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FactoryTest : public CliSimTest
{
protected:
    void SetUp() override
    {
        // The base SetUp starts the simulator first; the password then lets every factory call
        // through unless a test replaces it. TearDown removes it so it does not leak into other
        // suites.
        CliSimTest::SetUp();
        ::setenv(kFactoryPasswordVariable, kPassword, 1);
    }
    void TearDown() override { ::unsetenv(kFactoryPasswordVariable); }

    CliResult Factory(const std::vector<std::string>& args) { return Run(With({"factory"}, args)); }
    CliResult FactoryJson(const std::vector<std::string>& args)
    {
        // --json is a global option, so it goes before the subcommand.
        return Run(With({"--json", "factory"}, args));
    }

    // Function-16 writes the meter received, in order.
    std::vector<SimRequest> Writes() const
    {
        std::vector<SimRequest> writes;
        for (const SimRequest& r : m_sim.Log())
            if (r.function == 16)
                writes.push_back(r);
        return writes;
    }

    // A meter whose front end reads voltages 3 % high, currents 2 % low and lags the currents
    // 1.5° more than the source, fed 220 V, 1 A at PF 1.0.
    void MeterWithErrors()
    {
        // Live mode lets the measured registers follow the source and the error model, unlike the
        // fixed registers the fixture sets by default.
        m_sim.SetLive(true);
        m_sim.SetMeterError(3, -2, 1.5);
        m_sim.SetSource(220, 1, 0, 50);
    }
};

TEST_F(FactoryTest, PasswordGateSendsNothingWhenWrong)
{
    // Empty, a different case, a trailing space, and a prefix of the second accepted password;
    // each must be refused.
    for (const char* wrong : {"", "Torvenlamp", "torvenlamp ", "~~^"}) {
        SCOPED_TRACE(wrong);
        ::setenv(kFactoryPasswordVariable, wrong, 1);
        const CliResult r = Factory({"info"});
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "krv68ctl: 口令错误! nothing was sent\n");
    }
    // Checked after all four attempts: none of them sent a request.
    EXPECT_TRUE(m_sim.Log().empty());

    ::setenv(kFactoryPasswordVariable, "~~^^", 1); // the second password of the mode dialog
    EXPECT_EQ(Factory({"info"}).code, 0);
}

// A factory command line expected to be refused. A null message means only the "krv68ctl: " prefix
// of the error is checked.
struct Refusal
{
    std::vector<std::string> args;
    const char* message; // what err says after "krv68ctl: "
};

// Parse errors, ranges one step out (2147483648 is one more than 2147483647), incomplete option
// sets, bad choices and report options that are not accepted. restore and clear appear here
// without the --yes that the passing tests add.
const Refusal kRefusals[] = {
    {{"set-serial", "68-1"}, "\"68-1\" is not a number!"},
    {{"set-serial", "2147483648"}, "序列号必须在0~2147483647之间!"},
    {{"set-serial", " "}, "Please enter a number!"},
    {{"energy-preset", "imp=12abc", "exp=0", "imp-var=0", "exp-var=0"},
     "\"12abc\" is not a number!"},
    {{"set-deadzones", "ia="}, "Please enter a number!"},
    {{"set-deadzones", "ia=5.9"}, "\"5.9\" is not a whole number!"},
    {{"test", "--source", "nan,1"}, "\"nan\" is not a number!"},
    {{"test", "--source", "-1,1"}, "\"-1\" is not a number!"},
    {{"restore", "defaults"}, nullptr},
    {{"restore", "user"}, nullptr},
    {{"clear"}, nullptr},
    {{"config"}, "config needs --current 5A|1A and/or --relay on|off"},
    {{"config", "--current", "2A"}, "请选择电流等级! (--current takes 5A or 1A, not '2A')"},
    {{"config", "--relay", "yes"}, "--relay takes on or off, not 'yes'"},
    {{"energy-preset", "imp=1", "exp=2", "imp-var=3"}, nullptr},
    {{"energy-preset", "imp=10000000", "exp=0", "imp-var=0", "exp-var=0"},
     "输入有功电度必须小于9999999.9"},
    {{"energy-preset", "imp=1", "exp=abc", "imp-var=0", "exp-var=0"}, "\"abc\" is not a number!"},
    {{"energy-preset", "imp=1", "imp=2"}, "'imp' is given twice"},
    {{"set-deadzones", "va=65536"}, "死区值必须在0~65535之间!"},
    {{"set-deadzones", "3=-1"}, "死区值必须在0~65535之间!"},
    {{"set-deadzones", "ia=ten"}, "\"ten\" is not a number!"},
    {{"set-deadzones", "vz=10"}, nullptr},
    {{"restore", "everything"}, "restore takes gain, phase, user or defaults, not 'everything'"},
    {{"calibrate", "gain", "--source", "220,1", "--pf", "0.5L"},
     "功率因数不为1.0！ (gain calibration runs at --pf 1.0)"},
    {{"calibrate", "phase", "--source", "220,1", "--pf", "1.0"},
     "功率因数不为0.5L！ (phase calibration runs at --pf 0.5L)"},
    {{"calibrate", "offset", "--source", "220,1"}, nullptr},
    {{"test", "--source", "220"}, nullptr},
    {{"test", "--source", "220,0"}, nullptr},
    {{"test", "--source", "volts,1"}, "\"volts\" is not a number!"},
    {{"test", "--source", "220,1", "--voltage-step", "90%"},
     "--voltage-step takes 20%|50%|80%|100%|120%, not '90%'"},
    {{"test", "--source", "220,1", "--pf", "0.7"}, nullptr},
    {{"report", "--source", "220,1", "--out", "/nonexistent/dir/r.txt"}, nullptr},
    {{"report", "--source", "220,1", "--out", "r.txt", "--tester", "10"}, nullptr},
    {{"report", "--source", "220,1", "--out", "r.txt", "--rated-voltage", "380V"}, nullptr},
    {{"report", "--source", "220,1", "--out", "r.txt", "--serial", "SN1"}, nullptr},
};

class FactoryRefusalTest : public FactoryTest, public ::testing::WithParamInterface<Refusal>
{
};

TEST_P(FactoryRefusalTest, ExitsTwoAndSendsNothing)
{
    TempDir dir;
    std::vector<std::string> args = GetParam().args;
    // "r.txt" is a placeholder for a path in this test's own directory, so the report cases write
    // nowhere shared. ReadFile gives an empty string when the file was never created.
    for (std::string& a : args)
        if (a == "r.txt")
            a = dir.File("r.txt");
    const CliResult r = Factory(args);
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.out, "");
    if (GetParam().message)
        EXPECT_EQ(r.err, std::string("krv68ctl: ") + GetParam().message + "\n");
    else
        EXPECT_EQ(r.err.rfind("krv68ctl: ", 0), 0u) << r.err;
    EXPECT_TRUE(m_sim.Log().empty());
    EXPECT_TRUE(ReadFile(dir.File("r.txt")).empty());
}

// One test instance for each entry in kRefusals.
INSTANTIATE_TEST_SUITE_P(Cases, FactoryRefusalTest, ::testing::ValuesIn(kRefusals));

TEST_F(FactoryTest, InfoAndDeadZonesPrintWhatTheMeterHolds)
{
    // Low word first: 0x1170 + 0x0001 × 65536 = 4464 + 65536 = 70000.
    m_sim.SetRegisters(9000, {0x1170, 0x0001}); // 70000
    m_sim.SetRegister(9004, 0x2A05);
    // 1 in register 1033 prints as current=1A and 0 in 1034 as relay=off.
    m_sim.SetRegister(1033, 1);
    m_sim.SetRegister(1034, 0);
    // Registers 1023 to 1032 hold ea, eb, ec, va, vb, vc, ia, ib, ic, io, but the printed order
    // starts at va. So ea's 51 is the eighth row printed, which is index 7 in the JSON.
    m_sim.SetRegisters(1023, {51, 52, 53, 101, 102, 103, 11, 12, 13, 31});

    CliResult r = Factory({"info"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "serial=70000\nsoftware=V2.10.5\nhardware=V2.1.0\ncurrent=1A\nrelay=off\n");

    r = Factory({"deadzones"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "va=101\nvb=102\nvc=103\nia=11\nib=12\nic=13\nio=31\nea=51\neb=52\nec=53\n");

    r = FactoryJson({"deadzones"});
    const auto json = nlohmann::json::parse(r.out);
    EXPECT_EQ(json["deadzones"][7]["register"], 1023);
    EXPECT_EQ(json["deadzones"][7]["value"], 51);
    EXPECT_EQ(json["deadzones"][7]["item"], "A相电流电能死区(mA)");
}

TEST_F(FactoryTest, SettingsReachTheMeterAndAreReadBack)
{
    CliResult r = Factory({"set-serial", "70000"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).front(), "serial=70000");
    // The serial follows the leading 52 as low word 0x1170, then high word 0x0001.
    EXPECT_EQ(Writes().back().values, (std::vector<int>{52, 0x1170, 0x0001}));

    // Only the setting given changes; the relay option stays as the meter holds it (on).
    r = Factory({"config", "--current", "1A"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Writes().back().start, 1033);
    // The current field becomes 1 (1A), and the relay field keeps the 1 the meter held.
    EXPECT_EQ(Writes().back().values, (std::vector<int>{52, 1, 1}));

    // Rows by key or by number; the others are written back as the meter holds them.
    r = Factory({"set-deadzones", "va=120", "8=60"});
    EXPECT_EQ(r.code, 0) << r.err;
    // Row 8 is ea at register 1023, so it gets 60 and va gets 120. The other rows are the values
    // the meter already held, written back in register order.
    EXPECT_EQ(Writes().back().values,
              (std::vector<int>{52, 60, 50, 50, 120, 100, 100, 10, 10, 10, 30}));
    EXPECT_EQ(Lines(r.out).front(), "va=120");

    m_sim.ClearLog();
    r = Factory({"energy-preset", "imp=9999999.9", "exp=0", "imp-var=1.25", "exp-var=0"});
    EXPECT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(Writes().size(), 1u);
    EXPECT_EQ(Writes()[0].start, 253);
    // 9999999.9 × 10 = 99999999 = 0x05F5E0FF, sent low word first. imp-var 1.25 is sent as 12, a
    // single register in tenths.
    EXPECT_EQ(Writes()[0].values, (std::vector<int>{0xE0FF, 0x05F5, 0, 0, 12, 0, 0, 0}));
    EXPECT_EQ(Lines(r.out).front(), "imp=9999999.9");

    // The energy clear, then 200 ms later the demand clear (the workbench's gap).
    m_sim.ClearLog();
    EXPECT_EQ(Factory({"clear", "--yes"}).out, "清除成功！\n");
    ASSERT_EQ(Writes().size(), 2u);
    EXPECT_EQ(Writes()[0].start, 252);
    EXPECT_EQ(Writes()[0].values, std::vector<int>{78});
    EXPECT_EQ(Writes()[1].start, 251);
    EXPECT_EQ(Writes()[1].values, std::vector<int>{888});
    // Timestamps from the simulator show that at least 200 ms passed between the two writes.
    EXPECT_GE(Writes()[1].time - Writes()[0].time, std::chrono::milliseconds(200));
    // After the clear, the eight registers from 29 read zero.
    EXPECT_EQ(m_sim.Registers(29, 8), std::vector<int>(8, 0));
}

TEST_F(FactoryTest, RestoresSendTheWorkbenchCommands)
{
    struct Case
    {
        const char* what;
        int start;
        std::vector<int> values;
    };
    // Each restore target is expected as one write: its start register and its values.
    const Case cases[] = {
        {"gain",
         1000,
         {52, 18500, 18500, 18500, 15400, 15400, 15400, 18000, 18000, 18000, 1521, 18500, 18500,
          18500}},
        {"phase", 1017, {52, 25000, 0, 25000, 0, 25000, 0}},
        {"user", 9002, {52, 888}},
        {"defaults", 9003, {52, 888}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_sim.ClearLog();
        const CliResult r = Factory({"restore", c.what, "--yes"});
        EXPECT_EQ(r.code, 0) << r.err;
        ASSERT_EQ(Writes().size(), 1u);
        EXPECT_EQ(Writes()[0].start, c.start);
        EXPECT_EQ(Writes()[0].values, c.values);
    }
}

TEST_F(FactoryTest, CalibratesAMeterWithErrorsStepByStep)
{
    MeterWithErrors();
    // Gain factors set wrong beforehand, so the restore has to rewrite them.
    m_sim.SetRegisters(1000, {17000, 17000, 17000}); // a meter calibrated wrongly before
    ASSERT_EQ(Factory({"restore", "gain"}).code, 0);
    ASSERT_EQ(Factory({"restore", "phase"}).code, 0);

    CliResult r = Factory(With({"test"}, kPoint));
    // Exit 3 means the test ran and some rows failed. Before calibration, every voltage, current
    // and power row misses.
    EXPECT_EQ(r.code, 3);
    EXPECT_EQ(Lines(r.out).back(), "result: NG Ua Ub Uc Uab Ubc Uca Ia Ib Ic Pa Pb Pc Qa Qb Qc");

    // The gain step corrects rows 1-12; the reactive rows wait for the phase step.
    r = Factory(With({"calibrate", "gain"}, kPoint));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Lines(r.out)[0], "written: gain calibration, 14 registers from 1000:");
    // The restored 18500 becomes 17961, about 18500 / 1.03, which fits a voltage read 3 % high.
    EXPECT_EQ(Lines(r.out)[1], "c0 Ua 18500 -> 17961");
    // Ten samples give ten progress lines on standard error.
    EXPECT_EQ(Lines(r.err).size(), 10u); // one progress line per sample
    EXPECT_EQ(Lines(r.err).back(), "sample 10/10");
    EXPECT_EQ(Lines(r.out).back(), "result (rows 1-12): OK");
    EXPECT_NE(r.out.find("校准完成!"), std::string::npos);

    // A 60° angle gives cos 60° = 0.5 lagging, the point the phase step requires.
    m_sim.SetSource(220, 1, 60, 50); // the source moved to 0.5L
    r = Factory(With({"calibrate", "phase"}, kPoint));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(Writes().back().start, 1017);

    r = FactoryJson(With({"test", "--pf", "0.5L"}, kPoint));
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    const auto json = nlohmann::json::parse(r.out);
    // All 19 rows, the reactive rows included, must be OK after both steps.
    ASSERT_EQ(json["rows"].size(), 19u);
    for (const auto& row : json["rows"])
        EXPECT_EQ(row["verdict"], "OK") << row.dump();
    EXPECT_EQ(json["ok"], true);
    EXPECT_EQ(json["status"], "ok");
}

TEST_F(FactoryTest, PhaseStepAtTheWrongAngleWritesNothing)
{
    MeterWithErrors();
    ASSERT_EQ(Factory(With({"calibrate", "gain"}, kPoint)).code, 0);
    const std::vector<int> factors = m_sim.Registers(1017, 6);

    m_sim.ClearLog();
    // The source is still at PF 1.0, which is far from the 0.5L the phase step expects.
    const CliResult r = Factory(With({"calibrate", "phase"}, kPoint)); // source still at 1.0
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "krv68ctl: 校准偏差过大，请检查标准源与接线! nothing was written\n");
    EXPECT_TRUE(Writes().empty());
    // The phase factors read the same as they did before the refused step.
    EXPECT_EQ(m_sim.Registers(1017, 6), factors);
}

TEST_F(FactoryTest, NoSignalEndsACalibrationWithoutWriting)
{
    m_sim.SetLive(true);
    m_sim.SetSource(0, 0, 0, 50);
    // With 0 V and 0 A there is no signal. The only writes allowed are the calibration enable at
    // 503, and none to the factors.
    const CliResult r = Factory(With({"calibrate", "gain", "--quiet"}, kPoint));
    EXPECT_EQ(r.code, 4);
    EXPECT_EQ(r.err, "krv68ctl: 未加载信号！ nothing was written\n");
    for (const SimRequest& w : Writes())
        EXPECT_EQ(w.start, 503); // only the calibration enable
}

TEST_F(FactoryTest, SilentMeterExitsOne)
{
    m_sim.InjectFault(SimFault::NoReply, -1);
    // Plain, test and calibration commands all end with exit 1. RunFast keeps each one at 250 ms
    // with no retries.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"info"}, With({"test"}, kPoint),
          With({"calibrate", "phase"}, kPoint)}) {
        const CliResult r = RunFast(With({"factory"}, args));
        EXPECT_EQ(r.code, 1) << args[0];
        // Only the prefix is checked; it must start the error text.
        EXPECT_EQ(r.err.rfind("krv68ctl: no reply from device 1", 0), 0u) << r.err;
    }
}

// GBK bytes back to UTF-8 through iconv.
std::string FromGbk(const std::string& gbk)
{
    iconv_t cd = ::iconv_open("UTF-8", "GBK");
    // A two-byte GBK character becomes at most three UTF-8 bytes and a one-byte character stays
    // one, so twice the input size plus some slack is enough room.
    std::string out(gbk.size() * 2 + 16, '\0');
    char* in = const_cast<char*>(gbk.data());
    std::size_t inLeft = gbk.size();
    char* to = out.data();
    std::size_t outLeft = out.size();
    const std::size_t done = ::iconv(cd, &in, &inLeft, &to, &outLeft);
    ::iconv_close(cd);
    // iconv returns (size_t)-1 on an invalid or incomplete sequence; it is checked after the
    // descriptor is closed.
    EXPECT_NE(done, static_cast<std::size_t>(-1));
    // Trims to the bytes actually written.
    out.resize(out.size() - outLeft);
    return out;
}

TEST_F(FactoryTest, ReportIsWhatTheCoreWritesForTheTest)
{
    m_sim.SetRegisters(0, {22001, 22000, 21990, 38104, 38104, 38104, 1000, 1010, 999});
    m_sim.SetRegisters(15, {2200, 2201, 2200, 0, 0, 0, 1000, 1000, 1000, 5001});
    TempDir dir;
    const std::string file = dir.File("sn.txt");
    // The report is appended, so the file starts out existing and empty.
    std::ofstream(file).close(); // an empty file made by the station beforehand
    const std::vector<std::string> report = With(
        {"report", "--out", file, "--model", "KRV68-A", "--tester", "3", "--rated-voltage", "100V"},
        kPoint);

    const CliResult test = FactoryJson(With({"test"}, kPoint));
    ASSERT_EQ(test.code, 3) << test.err; // Ib reads 1 % high
    CliResult r = Factory(report);
    // The report carries the test's verdict, so it also exits 3.
    EXPECT_EQ(r.code, 3) << r.err;
    EXPECT_EQ(Lines(r.out).back(), "保存成功! report appended to " + file);
    // A second report, in English with serial 42, is appended after the first.
    r = Factory(With(report, {"--english", "--serial", "42"}));
    EXPECT_EQ(r.code, 3) << r.err;

    // The cells the test showed, as the workbench grid holds them.
    ReportCells cells = Calib::InitialCells();
    const auto json = nlohmann::json::parse(test.out);
    for (const auto& row : json["rows"]) {
        // Each JSON row is put back into the grid cell it came from, so the report can be rebuilt
        // independently.
        auto& line = cells[row["row"].get<std::size_t>()];
        line[Calib::kColExpected] = row["expected"];
        line[Calib::kColMeter] = row["meter"];
        line[Calib::kColRelative] = row["relative"];
        line[Calib::kColReference] = row["reference"];
        line[Calib::kColVerdict] = row["verdict"];
    }

    // Two reports back to back, each ending in its date; the date is the one the file holds.
    const std::string bytes = ReadFile(file);
    const std::string text = FromGbk(bytes);
    std::tm when{};
    // The date is read from the Chinese report itself, so the rebuild does not depend on the
    // clock.
    ASSERT_EQ(std::sscanf(text.c_str() + text.find("日  期：  ") + std::strlen("日  期：  "),
                          "%d年%d月%d日%d时%d分%d秒", &when.tm_year, &when.tm_mon, &when.tm_mday,
                          &when.tm_hour, &when.tm_min, &when.tm_sec),
              6);
    // struct tm counts years from 1900 and months from 0.
    when.tm_year -= 1900;
    when.tm_mon -= 1;
    ReportSettings settings;
    settings.serial = "68012345"; // the meter's, when --serial is not given
    settings.model = "KRV68-A";
    settings.testerIndex = 3;
    settings.ratedVoltageIndex = 0;
    const std::string chinese = *BuildTestReport(cells, settings, 3, 4, when);
    // Compared as raw bytes: the file must start with exactly what BuildTestReport produces for
    // these cells, settings and date.
    ASSERT_EQ(bytes.substr(0, chinese.size()), chinese);

    std::tm later{};
    // rfind finds the date of the English report, which is the last one in the file.
    const std::size_t date = text.rfind("Date：  ");
    ASSERT_NE(date, std::string::npos);
    ASSERT_EQ(std::sscanf(text.c_str() + date + std::strlen("Date：  "), "%d-%d-%d %d:%d:%d",
                          &later.tm_year, &later.tm_mon, &later.tm_mday, &later.tm_hour,
                          &later.tm_min, &later.tm_sec),
              6);
    later.tm_year -= 1900;
    later.tm_mon -= 1;
    settings.english = true;
    settings.serial = "42";
    // Everything after the Chinese report must equal the English report built with serial 42 and
    // its own date.
    EXPECT_EQ(bytes.substr(chinese.size()), *BuildTestReport(cells, settings, 3, 4, later));
    // Tester index 3 is shown as "检 03" and "Test 03", with CRLF line ends.
    EXPECT_NE(text.find("    测试员：  检 03\r\n"), std::string::npos);
    EXPECT_NE(text.find("    Tester：  Test 03\r\n"), std::string::npos);
}

} // namespace
