// `watch`: rows match the meter, the CSV log stays well formed across runs, a missed poll
// writes no row, and polls keep their beat.

#include "CliTestSupport.h"
#include "ScriptedMeter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace {

// Drives the command-line tool against a simulated meter (m_sim) and, in one test, a scripted
// serial meter, then checks what `watch` writes: CSV files, CSV on standard output, text and JSON
// lines, and trace lines on standard error. Each fixture's SetUp loads known register values, so
// every expected row can be written out in full. Fields and Split cut CSV rows into cells, and
// ExpectThdRows compares each THD row with the values the form shows. The simulator's request log
// shows what was sent, so a test can prove that a refused command sent nothing or that each meter
// was asked once a round.
const std::regex kIsoTime(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d)");
// Header that a single-meter THD log must start with: a time column, then six percentage columns,
// so each data row has seven fields.
const char* const kThdHeader = "time,THDVa (%),THDVb (%),THDVc (%),THDIa (%),THDIb (%),THDIc (%)";

// Splits on every comma and keeps empty fields: "a,,b" gives three fields and "a," gives two, the
// last one empty. A line with no comma gives one field, so a cut or empty line fails the
// seven-field check instead of being skipped.
std::vector<std::string> Fields(const std::string& row)
{
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t comma; (comma = row.find(',', from)) != std::string::npos; from = comma + 1)
        fields.push_back(row.substr(from, comma - from));
    // The text after the last comma is always pushed, so the field count is always the comma count
    // plus one.
    fields.push_back(row.substr(from));
    return fields;
}

class WatchCommandTest : public CliSimTest
{
protected:
    void SetUp() override
    {
        CliSimTest::SetUp();
        // Six THD registers from 800. The rows below expect each value divided by ten and read
        // unsigned, so 35 shows as 3.5 and 65535 as 6553.5.
        m_sim.SetRegisters(800, {35, 0, 1000, 7, 65535, 12});
    }

    // Every data row: a time, then the THD values as the form shows them.
    void ExpectThdRows(const std::vector<std::string>& lines, std::size_t first, std::size_t last,
                       const std::vector<std::string>& values)
    {
        // The range is half-open, so callers pass 1 and 4 for the three rows of a first run.
        for (std::size_t i = first; i < last; ++i) {
            const std::vector<std::string> fields = Fields(lines[i]);
            // A failed ASSERT returns from this helper only. It skips the remaining rows, but the
            // calling test goes on.
            ASSERT_EQ(fields.size(), 7u) << lines[i];
            EXPECT_TRUE(std::regex_match(fields[0], kIsoTime)) << fields[0];
            EXPECT_EQ(std::vector<std::string>(fields.begin() + 1, fields.end()), values);
        }
    }

    // Holds the CSV files that each test creates.
    TempDir m_dir;
};

TEST_F(WatchCommandTest, CsvLogGetsOneHeaderAndRowsThatMatchTheMeter)
{
    const std::string file = m_dir.File("thd.csv");
    // Interval 0 runs the three polls back to back. With --csv naming a file, nothing goes to
    // standard output.
    CliResult r = Run({"watch", "thd", "--interval", "0", "--count", "3", "--csv", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "");

    // Changing the first register between runs sets the second run's rows apart from the first: 36
    // shows as 3.6.
    m_sim.SetRegister(800, 36);
    r = Run({"watch", "thd", "--interval", "0", "--count", "2", "--csv", file});
    ASSERT_EQ(r.code, 0) << r.err;

    const std::string text = ReadFile(file);
    ASSERT_FALSE(text.empty());
    // The file must end with a newline so that the next run's first row starts on a line of its
    // own.
    EXPECT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = Lines(text);
    // Two runs appending to one file give one header and 3 + 2 rows. A second header would make
    // seven lines.
    ASSERT_EQ(lines.size(), 6u) << text;
    EXPECT_EQ(lines[0], kThdHeader);
    ExpectThdRows(lines, 1, 4, {"3.5", "0.0", "100.0", "0.7", "6553.5", "1.2"});
    ExpectThdRows(lines, 4, 6, {"3.6", "0.0", "100.0", "0.7", "6553.5", "1.2"});
}

TEST_F(WatchCommandTest, CsvToStandardOutput)
{
    // "-" as the CSV file sends the log, header included, to standard output.
    const CliResult r = Run({"watch", "thd", "--interval", "0", "--count", "2", "--csv", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kThdHeader);
    ExpectThdRows(lines, 1, 3, {"3.5", "0.0", "100.0", "0.7", "6553.5", "1.2"});
}

TEST_F(WatchCommandTest, FileOfAnotherBlockIsRefusedBeforeAnythingIsSent)
{
    const std::string file = m_dir.File("log.csv");
    ASSERT_EQ(Run({"watch", "thd", "--count", "1", "--csv", file}).code, 0);
    const std::string before = ReadFile(file);
    // Clearing the request log after the first run means only the energy run's requests are
    // counted below.
    m_sim.ClearLog();

    const CliResult r = Run({"watch", "energy", "--count", "1", "--csv", file});
    // Code 2 goes with a refused command, as in the bad-list cases, while an unanswered poll gives
    // 1.
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("holds other columns"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFile(file), before);
    // The unchanged file and the empty log show that the header was compared before any request
    // went to the meter.
    EXPECT_TRUE(m_sim.Log().empty());
}

TEST_F(WatchCommandTest, RowCutShortByACrashStaysOnItsOwnLine)
{
    const std::string file = m_dir.File("cut.csv");
    {
        std::ofstream out(file);
        // No final newline is written, as if a write had stopped partway through a row.
        out << kThdHeader << "\n2024-01-01T00:00:00.000+00:00,3.5,0.0";
    }
    ASSERT_EQ(Run({"watch", "thd", "--count", "1", "--csv", file}).code, 0);
    const std::vector<std::string> lines = Lines(ReadFile(file));
    // Header, cut row, new row: the new row must start on its own line and must not extend the cut
    // one.
    ASSERT_EQ(lines.size(), 3u);
    ExpectThdRows(lines, 2, 3, {"3.5", "0.0", "100.0", "0.7", "6553.5", "1.2"});
}

TEST_F(WatchCommandTest, MissedPollWritesNoRowAndFailsTheRun)
{
    const std::string file = m_dir.File("gap.csv");
    m_sim.InjectFault(SimFault::NoReply, 1);
    const CliResult r = RunFast({"watch", "thd", "--interval", "0", "--count", "3", "--csv", file});
    // The answered polls still get rows and the unanswered one is left out rather than written as
    // an empty row. The run then ends with code 1.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("no reply from device 1"), std::string::npos) << r.err;
    const std::vector<std::string> lines = Lines(ReadFile(file));
    ASSERT_EQ(lines.size(), 3u); // the header and the two polls that were answered
    ExpectThdRows(lines, 1, 3, {"3.5", "0.0", "100.0", "0.7", "6553.5", "1.2"});
}

// A meter on a line with frames that answer other requests: before each reply comes a reply of
// another length, another device's frame of the same length, or the meter answers one request
// late with other values. Every row still shows the meter's values for the block watched.
TEST_F(WatchCommandTest, NoRowShowsAReplyToAnotherRequest)
{
    const std::vector<int> thd = {35, 0, 1000, 7, 65535, 12};
    const std::vector<int> other = {111, 222, 333, 444, 555, 666};
    // The callback gets each request's index, and index % 4 cycles through four disturbances.
    // Every branch except the late one then sends the proper reply.
    ScriptedMeter meter([&](int fd, const Bytes&, int index) {
        switch (index % 4) {
        case 0:
            // Right device but two registers, the wrong length for a six-register request.
            ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(1, {999, 999}));
            break;
        case 1:
            // Right length, but from device 2.
            ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(2, other));
            break;
        case 2: // late: the tool has given up on this request
            // 600 ms is past the 400 ms --timeout, so this frame, with the right address and
            // length but other values, arrives after the tool has stopped waiting. No proper reply
            // follows for this request.
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(1, other));
            return;
        default:
            break;
        }
        ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(1, thd));
    });
    // With --retries 1, a request that timed out is asked again, so all six polls still give rows
    // and the run succeeds.
    const CliResult r =
        RunCommand({"--port", meter.Path(), "--timeout", "400", "--retries", "1", "watch", "thd",
                    "--interval", "0", "--count", "6", "--csv", "-"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 7u) << r.out;
    ExpectThdRows(lines, 1, 7, {"3.5", "0.0", "100.0", "0.7", "6553.5", "1.2"});
}

TEST_F(WatchCommandTest, TextAndJsonRowsLeadWithTheTime)
{
    CliResult r = Run({"watch", "thd", "--interval", "0", "--count", "2"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        // The ISO time with milliseconds and offset is exactly 29 characters, for example
        // 2024-01-01T00:00:00.000+00:00, so the values start with a space after it.
        EXPECT_TRUE(std::regex_match(line.substr(0, 29), kIsoTime)) << line;
        EXPECT_EQ(line.substr(29),
                  " THDVa 3.5% THDVb 0.0% THDVc 100.0% THDIa 0.7% THDIb 6553.5% THDIc 1.2%");
    }

    // --json writes each reading as one JSON object per line with a time and a values array. The
    // alarms block has nine values.
    r = Run({"watch", "alarms", "--interval", "0", "--count", "2", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    lines = Lines(r.out);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) {
        const nlohmann::json row = nlohmann::json::parse(line);
        EXPECT_TRUE(std::regex_match(row["time"].get<std::string>(), kIsoTime));
        EXPECT_EQ(row["values"].size(), 9u);
    }
}

TEST_F(WatchCommandTest, PollsKeepTheirInterval)
{
    // Three polls are two intervals apart at least. The meter's arrival times jitter with the
    // machine's load (a late first arrival shortens the gap to the next), so the bound is taken
    // on the whole run, which cannot end before both intervals have passed.
    const auto start = std::chrono::steady_clock::now();
    const CliResult r = Run({"watch", "alarms", "--interval", "150", "--count", "3"});
    const auto elapsed = std::chrono::steady_clock::now() - start;
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(m_sim.Log().size(), 3u);
    // 300 ms is two intervals of 150 ms. Startup time also counts toward the run, so only a lower
    // bound is checked.
    EXPECT_GE(elapsed, std::chrono::milliseconds(300));
}

TEST_F(WatchCommandTest, DemandReadsItsCtRatioOnceAsTheFormDoes)
{
    // The request log below shows register 40 read first, and with 2 there a raw 1000 at register
    // 700 shows as DmdIa 2.000A.
    m_sim.SetRegister(40, 2);
    m_sim.SetRegister(700, 1000);
    const CliResult r = Run({"watch", "demand", "--interval", "0", "--count", "3"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("DmdIa 2.000A"), std::string::npos);
    const std::vector<SimRequest> log = m_sim.Log();
    // One read of register 40 plus three polls makes four requests. Reading it again on every poll
    // would make six.
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0].start, 40);
    for (std::size_t i = 1; i < log.size(); ++i)
        EXPECT_EQ(log[i].start, 700);
}

} // namespace

namespace {

// --trace: every frame on standard error, with the monitor's summary, and the silences.
TEST_F(WatchCommandTest, TraceShowsEveryFrameAndSilence)
{
    // --trace writes one line per frame to standard error: TX for the request, RX for the reply,
    // each with its bytes and a decoded summary.
    CliResult r = Run({"--trace", "read", "thd"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::vector<std::string> lines = Lines(r.err);
    ASSERT_EQ(lines.size(), 2u) << r.err;
    // The two CRC bytes are matched as any hex digits, while the decoded summary must read CRC ok.
    const std::regex tx(R"(\d\d:\d\d:\d\d\.\d{3}  TX  01 03 03 20 00 06 [0-9A-F]{2} [0-9A-F]{2}  )"
                        R"(dev 1 read registers \(3\) start 800 count 6, CRC ok)");
    EXPECT_TRUE(std::regex_match(lines[0], tx)) << lines[0];
    // 0C is twelve data bytes for six registers, and 00 23 is the first register, 35.
    EXPECT_NE(lines[1].find("  RX  01 03 0C 00 23 "), std::string::npos) << lines[1];
    EXPECT_TRUE(lines[1].ends_with("dev 1 read registers (3) reply, 12 data bytes, CRC ok"))
        << lines[1];

    m_sim.InjectFault(SimFault::NoReply, 1);
    r = RunFast({"--trace", "read", "thd"}, 1);
    ASSERT_EQ(r.code, 0) << r.err;
    lines = Lines(r.err);
    // Request, no-reply line, retried request and its reply make four lines, and the command still
    // succeeds.
    ASSERT_EQ(lines.size(), 4u) << r.err;
    EXPECT_TRUE(lines[1].ends_with("  --  no reply")) << lines[1];
}

// Several meters on one line: each reading names its meter, a silent one costs only its own
// turn and is asked again every round.
class BusWatchTest : public CliSimTest
{
protected:
    void SetUp() override
    {
        CliSimTest::SetUp();
        // Adds meter 2. Address 3 is never added, so polls to it go unanswered.
        ASSERT_TRUE(m_sim.AddMeter(2));
        m_sim.SetLiveAt(2, false);
        // Different Va values per meter let each row be matched to the meter that answered it.
        m_sim.SetRegister(0, 23015);      // Va of meter 1: 230.15 V
        m_sim.SetRegisterAt(2, 0, 22150); // Va of meter 2: 221.50 V
    }

    TempDir m_dir;
};

// Unlike Fields, getline drops a trailing empty cell, so "a,b," gives two cells. That is why the
// column check below counts commas instead.
std::vector<std::string> Split(const std::string& row)
{
    std::vector<std::string> cells;
    std::istringstream in(row);
    for (std::string cell; std::getline(in, cell, ',');)
        cells.push_back(cell);
    return cells;
}

TEST_F(BusWatchTest, PollsTheMetersInTurnAndRetriesTheSilentOneEveryRound)
{
    // --addr 1,3,2 sets the order of each round. The silent meter 3 costs only its own turns and
    // does not end the watch.
    const CliResult r = RunFast(
        {"--json", "watch", "measure", "--addr", "1,3,2", "--count", "2", "--interval", "0"});
    EXPECT_EQ(r.code, 1); // meter 3 never answered
    const std::vector<std::string> rows = Lines(r.out);
    // Two rounds of the two answering meters give four rows, alternating 1 and 2.
    ASSERT_EQ(rows.size(), 4u) << r.out;
    const int devices[] = {1, 2, 1, 2};
    const char* const va[] = {"230.15V", "221.50V", "230.15V", "221.50V"};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto row = nlohmann::json::parse(rows[i]);
        EXPECT_EQ(row["device"], devices[i]);
        EXPECT_EQ(row["block"], "measure");
        EXPECT_EQ(row["values"][0]["name"], "Va");
        EXPECT_EQ(row["values"][0]["text"], va[i]);
    }
    const std::vector<std::string> errors = Lines(r.err);
    // One error line per round for meter 3, so two in all.
    ASSERT_EQ(errors.size(), 2u) << r.err;
    for (const std::string& e : errors)
        EXPECT_NE(e.find("device 3"), std::string::npos) << e;

    // Requests starting at register 0 list which meter was polled and in what order. Meter 3
    // appearing in both rounds shows it is asked again after being silent.
    std::vector<int> asked;
    for (const SimRequest& request : m_sim.Log())
        if (request.start == 0)
            asked.push_back(request.address);
    EXPECT_EQ(asked, (std::vector<int>{1, 3, 2, 1, 3, 2})); // once a round each, in order
}

TEST_F(BusWatchTest, TextRowsNameTheirMeterAndTheGlobalAddrTakesTheList)
{
    const CliResult r =
        Run({"--addr", "2,1", "watch", "measure", "--count", "1", "--interval", "0"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> rows = Lines(r.out);
    ASSERT_EQ(rows.size(), 2u) << r.out;
    // rfind from position 0 returns 0 only when the row starts with the text, so this is a prefix
    // check.
    EXPECT_EQ(rows[0].rfind("device 2 ", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find(" Va 221.50V "), std::string::npos) << rows[0];
    EXPECT_EQ(rows[1].rfind("device 1 ", 0), 0u) << rows[1];
    EXPECT_NE(rows[1].find(" Va 230.15V "), std::string::npos) << rows[1];
}

// Each row names its meter in the device column; a silent meter writes no row, and the file
// that already holds a one-meter log of the block is not mixed with the bus log.
TEST_F(BusWatchTest, CsvOfSeveralMetersHasADeviceColumn)
{
    const std::string file = m_dir.File("bus.csv");
    const CliResult r = RunFast(
        {"watch", "measure", "--addr", "2,3,1", "--count", "2", "--interval", "0", "--csv", file});
    EXPECT_EQ(r.code, 1) << r.err; // meter 3 is silent
    const std::vector<std::string> rows = Lines(ReadFile(file));
    ASSERT_EQ(rows.size(), 5u) << ReadFile(file);
    // With several meters, a device column follows time.
    EXPECT_EQ(rows[0].rfind("time,device,Va (V),Vb (V),", 0), 0u) << rows[0];
    // Every row must have as many commas as the header, so no row may be short or padded.
    const std::size_t columns = std::count(rows[0].begin(), rows[0].end(), ',');
    const char* devices[] = {"2", "1", "2", "1"};
    for (std::size_t i = 1; i < rows.size(); ++i) {
        const auto cells = Split(rows[i]);
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), ','), columns) << rows[i];
        ASSERT_GE(cells.size(), 3u);
        EXPECT_EQ(cells[1], devices[i - 1]) << rows[i];
        // The third cell, Va, shows which meter answered.
        EXPECT_EQ(cells[2], std::string(devices[i - 1]) == "2" ? "221.50" : "230.15") << rows[i];
    }

    const std::string single = m_dir.File("single.csv");
    // This file gets a one-meter header without a device column, so the two-meter run below is
    // refused with code 2.
    ASSERT_EQ(Run({"watch", "measure", "--count", "1", "--csv", single}).code, 0);
    const CliResult mixed =
        Run({"watch", "measure", "--addr", "1,2", "--count", "1", "--csv", single});
    EXPECT_EQ(mixed.code, 2);
    EXPECT_NE(mixed.err.find("holds other columns"), std::string::npos) << mixed.err;
}

TEST_F(BusWatchTest, BadListsAndListsForOtherCommandsSendNothing)
{
    const struct
    {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"watch", "measure", "--addr", "1,1"}, "device address 1 is listed twice"},
        {{"watch", "measure", "--addr", "5-3"}, "not a device address or range: '5-3'"},
        {{"watch", "measure", "--addr", "1,248"}, "not a device address or range: '248'"},
        {{"--addr", "1,2", "read", "measure"},
         "--addr takes a list of addresses for watch and serve only"},
        {{"watch", "measure", "--addr", "1,2", "--discovery"}, "--discovery needs --mqtt"},
        {{"watch", "measure", "--addr", "1,2", "--discovery-remove"},
         "--discovery-remove needs --mqtt"},
        {{"--addr", "1,x", "watch", "measure"}, "not a device address or range: 'x'"},
    };
    // Each bad argument list must give code 2 and its message. The empty log after all of them
    // shows that none reached the line.
    for (const auto& c : cases) {
        const CliResult r = Run(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(m_sim.Log().empty());
}

} // namespace
