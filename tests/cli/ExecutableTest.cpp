// The krv68ctl program itself: exit codes, Ctrl+C during a logged watch, and no progress
// lines when standard error is not a terminal.

#include "ChildProcess.h"
#include "CliTestSupport.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the built executable as a real child process against the simulator that CliSimTest starts,
// so exit codes and terminal behaviour are checked as a user would see them.
class ExecutableTest : public CliSimTest
{
protected:
    int Exec(const std::vector<std::string>& args)
    {
        // Default Options run krv68ctl with output in krv68ctl.out and krv68ctl.err inside m_dir.
        // The files are truncated on each spawn, so every Exec replaces the previous output.
        Child child(args, m_dir);
        if (!child.Started())
            return -1;
        // Wait comes first, so the output files are complete before they are read.
        const int code = child.Wait();
        m_out = child.Out();
        m_err = child.Err();
        return code;
    }

    TempDir m_dir;
    std::string m_out;
    std::string m_err;
};

TEST_F(ExecutableTest, ExitCodes)
{
    EXPECT_EQ(Exec({"--help"}), 0);
    EXPECT_NE(m_out.find("Exit codes"), std::string::npos);
    EXPECT_EQ(Exec({"watch", "--help"}), 0);
    EXPECT_NE(m_out.find("--interval"), std::string::npos);

    m_sim.SetRegister(0, 23015);
    // The value 23015 in register 0 is printed as 230.15 V, which matches a scaling of hundredths
    // of a volt.
    EXPECT_EQ(Exec({"--port", Port(), "--timeout", "3000", "read", "measure"}), 0) << m_err;
    EXPECT_EQ(Lines(m_out).front(), "Va 230.15V");

    // Usage errors exit 2: an unknown block, address 0 outside 1~247, a bad relay value and a
    // missing --port. None of them reach the meter.
    EXPECT_EQ(Exec({"--port", Port(), "read", "nosuchblock"}), 2);
    EXPECT_EQ(Exec({"--port", Port(), "--addr", "0", "read", "measure"}), 2);
    EXPECT_NE(m_err.find("Device address setting range: 1~247!"), std::string::npos);
    EXPECT_EQ(Exec({"--port", Port(), "set", "relay", "relay1_return=500"}), 2);
    EXPECT_EQ(Exec({"read", "measure"}), 2); // no port
    // The log has not been cleared since SetUp, and --help never opens the port, so one request
    // means the read above was the only traffic.
    EXPECT_TRUE(m_sim.Log().size() == 1u);   // only the good read reached the meter

    m_sim.InjectFault(SimFault::NoReply, -1);
    // With the meter silent and a 100 ms time-out the read fails with exit 1. The message also
    // names the default address 1 and 9600 baud, which were never given on this command line.
    EXPECT_EQ(Exec({"--port", Port(), "--timeout", "100", "read", "energy"}), 1);
    EXPECT_EQ(m_err, "krv68ctl: no reply from device 1 on " + Port() + " at 9600 baud\n");
}

TEST_F(ExecutableTest, CtrlCEndsAWatchWithTheLogComplete)
{
    const std::string file = m_dir.File("live.csv");
    Child child({"--port", Port(), "--timeout", "3000", "watch", "measure", "--interval", "20",
                 "--csv", file},
                m_dir);
    ASSERT_TRUE(child.Started());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits for the header and at least three rows, so the signal arrives while the watch is
    // writing rows.
    while (Lines(ReadFile(file)).size() < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    child.Signal(SIGINT);
    // Ctrl+C is treated as a normal end of the run, so the exit code is 0.
    EXPECT_EQ(child.Wait(), 0) << child.Err();

    const std::string text = ReadFile(file);
    ASSERT_FALSE(text.empty());
    // A final newline shows that no row was cut off part-way by the interrupt.
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0].rfind("time,Va (V),Vb (V),", 0), 0u) << lines[0];
    for (const std::string& line : lines)
        EXPECT_EQ(std::count(line.begin(), line.end(), ','), 31) << line;
}

// The meter goes away mid-watch (the simulator stopped, its link path removed) and comes back
// on the same path: rows before, one empty row for the gap, rows after, and the run ends at
// --count with success.
TEST_F(ExecutableTest, WatchRidesThroughALostLink)
{
    // The simulator is stopped before its link path is changed and then restarted, so the meter is
    // served on a path inside m_dir that the test controls.
    const std::string link = m_dir.File("meter-link");
    m_sim.Stop();
    m_sim.SetLinkPath(link);
    ASSERT_TRUE(m_sim.Start());
    const std::string file = m_dir.File("gap.csv");
    Child child({"--port", link, "--timeout", "2000", "watch", "thd", "--interval", "100",
                 "--count", "8", "--csv", file},
                m_dir);
    ASSERT_TRUE(child.Started());
    // Works like WaitUntil, but re-reads and splits the CSV file on every poll.
    const auto waitForLines = [&](const std::function<bool(const std::vector<std::string>&)>& ok) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!ok(Lines(ReadFile(file))) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return ok(Lines(ReadFile(file)));
    };
    const auto isGap = [](const std::string& line) {
        // True when nothing but commas follows the first comma, e.g. "t,,,". A line with no comma
        // also counts, because find_first_not_of from npos returns npos.
        return line.find_first_not_of(',', line.find(',')) == std::string::npos;
    };
    // The header plus at least two rows must be written before the link is taken away.
    ASSERT_TRUE(waitForLines([](const auto& lines) { return lines.size() >= 3; }));
    m_sim.Stop();
    ASSERT_TRUE(waitForLines(
        [&](const auto& lines) { return std::any_of(lines.begin(), lines.end(), isGap); }));
    ASSERT_TRUE(m_sim.Start());
    // The run stops by itself at --count 8 and must still succeed after the outage.
    EXPECT_EQ(child.Wait(), 0) << child.Err();

    const std::vector<std::string> lines = Lines(ReadFile(file));
    ASSERT_EQ(lines.size(), 10u) << ReadFile(file); // header, 8 rows, 1 gap
    const auto gap = std::find_if(lines.begin(), lines.end(), isGap);
    ASSERT_NE(gap, lines.end());
    // The header is at index 0 and the last line at 9. An index from 2 to 8 means at least one row
    // before the gap and one after it.
    EXPECT_GE(gap - lines.begin(), 2);
    EXPECT_LT(gap - lines.begin(), 9);
    // Six commas means the gap row has seven fields.
    EXPECT_EQ(std::count(gap->begin(), gap->end(), ','), 6);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isGap), 1);
    EXPECT_NE(child.Err().find("connection lost: reconnecting to " + link), std::string::npos)
        << child.Err();
    EXPECT_NE(child.Err().find("connection back on " + link), std::string::npos);
}

// The same with several meters on the line: one gap line, and the round the link was lost
// in is taken up again at the meter that found it lost, so the meters keep their turns and
// each has --count readings.
TEST_F(ExecutableTest, BusWatchRidesThroughALostLink)
{
    const std::string link = m_dir.File("bus-link");
    m_sim.Stop();
    m_sim.SetLinkPath(link);
    ASSERT_TRUE(m_sim.AddMeter(2));
    ASSERT_TRUE(m_sim.Start());
    // Two meters are polled in turn and there is no --csv, so each reading and the gap notice go
    // to standard output.
    Child child({"--port", link, "--timeout", "2000", "watch", "thd", "--addr", "1,2", "--interval",
                 "100", "--count", "6"},
                m_dir);
    ASSERT_TRUE(child.Started());
    // The leading space matters: the gap line carries this text after some prefix, not at its
    // start.
    const std::string gapText = " connection lost: reconnecting to " + link;
    const auto isGap = [&](const std::string& line) {
        return line.find(gapText) != std::string::npos;
    };
    ASSERT_TRUE(WaitUntil([&] { return Lines(child.Out()).size() >= 3; }));
    m_sim.Stop();
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<std::string> lines = Lines(child.Out());
        return std::any_of(lines.begin(), lines.end(), isGap);
    }));
    ASSERT_TRUE(m_sim.Start());
    EXPECT_EQ(child.Wait(), 0) << child.Err();

    const std::vector<std::string> lines = Lines(child.Out());
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), isGap), 1) << child.Out();
    std::vector<std::string> turns;
    for (const std::string& line : lines)
        if (!isGap(line))
            turns.push_back(line.substr(0, line.find(' ', 7)));
    // Six readings per meter, strictly alternating. Any repeat or skip around the outage would
    // break the pairing.
    const std::vector<std::string> expected = {"device 1", "device 2", "device 1", "device 2",
                                               "device 1", "device 2", "device 1", "device 2",
                                               "device 1", "device 2", "device 1", "device 2"};
    EXPECT_EQ(turns, expected) << child.Out();
    EXPECT_NE(child.Err().find("connection back on " + link), std::string::npos) << child.Err();
}

TEST_F(ExecutableTest, ScanShowsNoProgressWhenStandardErrorIsAFile)
{
    // Only address 1 answers the scan. Standard error is a file, so no carriage-return progress
    // lines may appear.
    EXPECT_EQ(Exec({"--port", Port(), "--timeout", "1000", "scan", "--from", "1", "--to", "2"}), 0)
        << m_err;
    EXPECT_EQ(m_out, "device 1 at 9600 baud\n");
    EXPECT_EQ(m_err.find('\r'), std::string::npos);
}

TEST_F(ExecutableTest, FactoryWithoutPasswordOrTerminalSendsNothing)
{
    ::unsetenv("KRV68_FACTORY_PASSWORD");
    Child::Options o;
    // A new session gives the child no controlling terminal, so it cannot ask for the password.
    o.newSession = true;
    Child child({"--port", Port(), "factory", "info"}, m_dir, o);
    ASSERT_TRUE(child.Started());
    EXPECT_EQ(child.Wait(), 2);
    EXPECT_EQ(child.Err(), "krv68ctl: the factory commands need the internal-mode password: type "
                           "it when asked on a terminal, or set KRV68_FACTORY_PASSWORD\n");
    // The refusal happens before any request goes to the meter.
    EXPECT_TRUE(m_sim.Log().empty());

    // Help needs neither the password nor a port.
    EXPECT_EQ(Exec({"factory", "--help"}), 0);
    EXPECT_NE(m_out.find("krv68ctl factory calibrate phase"), std::string::npos);
}

// The simulator's options take finite decimal numbers only: "inf" as a time scale would run
// the energy model into undefined behaviour.
TEST_F(ExecutableTest, SimulatorRefusesNumbersThatAreNotFinite)
{
    Child::Options simOptions;
    // The simulator's output goes to sim.out and sim.err, not to the krv68ctl files.
    simOptions.program = KRV68SIM_PATH;
    simOptions.name = "sim";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"--time-scale", "inf"},
                                               {"--time-scale", "nan"},
                                               {"--time-scale", "1e999"},
                                               {"--source", "nan,1,0,50"},
                                               {"--source", "220,1,0,inf"},
                                               {"--meter-error", "3,-2,0x1p3"}}) {
        Child sim(args, m_dir, simOptions);
        ASSERT_TRUE(sim.Started());
        // Each value that is not a finite decimal, including the hex float "0x1p3", is refused
        // with exit 2 before the simulator starts serving.
        EXPECT_EQ(sim.Wait(), 2) << args[0] << " " << args[1];
        EXPECT_NE(sim.Err().find("krv68-sim: " + args[0] + " takes"), std::string::npos)
            << sim.Err();
    }
}

// scripts/factory-line.sh drives krv68-sim, a meter with errors, from restore to report; the
// standard source is the simulator's, moved through its standard input. The script runs with
// the password in its environment and no terminal. A meter that passes gets its report and
// exit 0; one with a row NG (the frequency, which no calibration sets) gets its report too, and
// the line exits 3.
TEST_F(ExecutableTest, FactoryLineScriptWritesTheReportAndExitsWithTheVerdict)
{
    // At 50 Hz the meter passes; at 50.5 Hz the frequency row is NG, which no calibration can
    // correct.
    for (const char* hz : {"50", "50.5"}) {
        SCOPED_TRACE(hz);
        const bool passes = std::string(hz) == "50";
        // A fresh directory for each pass, so the source-line count in sim.err starts from this
        // simulator alone.
        TempDir dir;
        const std::string fifo = dir.File("source");
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        // Opening read-write does not block, and it gives the FIFO a writer before the simulator's
        // read-only open at spawn, which would otherwise wait for one.
        const int keepOpen = ::open(fifo.c_str(), O_RDWR); // the simulator's input never ends
        ASSERT_GE(keepOpen, 0);
        Child::Options simOptions;
        simOptions.program = KRV68SIM_PATH;
        simOptions.name = "sim";
        simOptions.input = fifo;
        Child sim({"--meter-error", "3,-2,1.5", "--source", std::string("220,1,0,") + hz}, dir,
                  simOptions);
        ASSERT_TRUE(sim.Started());
        // The simulator prints its port path as its first line of standard output.
        ASSERT_TRUE(WaitUntil([&] { return !Lines(sim.Out()).empty(); }));
        const std::string port = Lines(sim.Out()).front();

        // Plays the operator at the standard source: one command, then wait for it to be taken.
        const std::string setSource = dir.File("set-source");
        {
            // The helper counts the "krv68-sim: source" lines in sim.err, writes a source command
            // with the script's first three arguments and this pass's frequency into the FIFO, and
            // then polls up to 600 × 0.05 s = 30 s for the count to grow. It exits 1 if it never
            // does.
            std::ofstream helper(setSource);
            helper << "#!/bin/sh\n"
                   << "log=" << dir.File("sim.err") << "\n"
                   << "n=$(grep -c '^krv68-sim: source' \"$log\" || true)\n"
                   << "printf 'source %s,%s,%s," << hz << "\\n' \"$1\" \"$2\" \"$3\" > " << fifo
                   << "\n"
                   << "for i in $(seq 600); do\n"
                   << "  [ \"$(grep -c '^krv68-sim: source' \"$log\" || true)\" -gt \"$n\" ] && "
                      "exit 0\n"
                   << "  sleep 0.05\n"
                   << "done\n"
                   << "exit 1\n";
        }
        ::chmod(setSource.c_str(), 0755);
        ::setenv("KRV68CTL_PORT", port.c_str(), 1);
        ::setenv("KRV68_FACTORY_PASSWORD", "torvenlamp", 1);
        ::setenv("KRV68CTL", KRV68CTL_PATH, 1);
        ::setenv("KRV68_SET_SOURCE", setSource.c_str(), 1);
        ::setenv("KRV68_INTERVAL_MS", "0", 1);
        const std::string report = dir.File("68012345.txt");
        Child::Options scriptOptions;
        scriptOptions.program = "/bin/sh";
        scriptOptions.name = "script";
        scriptOptions.newSession = true; // no terminal
        // /bin/sh runs the script with the report path as its argument; the variables set above
        // reach it through environ.
        Child script({KRV68_SCRIPT_DIR "/factory-line.sh", report}, dir, scriptOptions);
        ASSERT_TRUE(script.Started());
        const int code = script.Wait();
        // The variables are removed once the script is done, so later tests in the same process do
        // not inherit them.
        for (const char* name : {"KRV68CTL_PORT", "KRV68_FACTORY_PASSWORD", "KRV68CTL",
                                 "KRV68_SET_SOURCE", "KRV68_INTERVAL_MS"})
            ::unsetenv(name);
        // The simulator is expected to treat SIGTERM as a normal end and exit 0.
        sim.Signal(SIGTERM);
        EXPECT_EQ(sim.Wait(), 0);
        ::close(keepOpen);

        // 0 for a pass, 3 when a row is NG.
        EXPECT_EQ(code, passes ? 0 : 3) << script.Out() << script.Err();
        const std::vector<std::string> out = Lines(script.Out());
        ASSERT_FALSE(out.empty());
        EXPECT_EQ(out.back(), "保存成功! report appended to " + report);
        const std::string all = script.Out();
        EXPECT_NE(all.find(passes ? "\nresult: OK\n" : "\nresult: NG Fre\n"), std::string::npos)
            << all;
        const std::string text = ReadFile(report);
        // "NG" appears in the report exactly when the meter fails.
        EXPECT_EQ(text.find("NG") == std::string::npos, passes);
        EXPECT_NE(text.find("S/N:68012345"), std::string::npos);
    }
}

} // namespace
