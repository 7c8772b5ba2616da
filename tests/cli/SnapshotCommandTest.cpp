// dump and restore between two meters on one line: only the groups that differ are written,
// a file with a bad value or of another version sends nothing; a file is checked merged over
// what the meter holds before anything is written, and a write failing midway names the groups
// already written.

#include "CliTestSupport.h"
#include "ScriptedMeter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace {

// These are the register numbers read back from the simulated meters. The system block starts at
// 200 with the device address and then the CT ratio, the relay block starts at 212, and the alarm
// block starts at 220.
constexpr int kCtRatio = 201;
constexpr int kAddress = 200;
constexpr int kRelay1Return = 213;
constexpr int kVoltUpper = 220;

class SnapshotTest : public CliSimTest
{
protected:
    // Meter 1 gets a CT ratio of 30 and a relay 1 return of 7, while the added meter 2 keeps its
    // defaults. This means a dump of meter 1 differs from meter 2 in exactly two groups.
    void SetUp() override
    {
        CliSimTest::SetUp();
        ASSERT_TRUE(m_sim.AddMeter(2));
        m_sim.SetRegister(kCtRatio, 30);
        m_sim.SetRegister(kRelay1Return, 7);
        const CliResult dump = Run({"dump"});
        ASSERT_EQ(dump.code, 0) << dump.err;
        m_dump = nlohmann::json::parse(dump.out);
        // Clearing the log drops dump's reads, so each test sees only its own requests.
        m_sim.ClearLog();
    }

    // Each call overwrites the same meter.json with the document, indented by two.
    std::string Save(const nlohmann::json& doc)
    {
        const std::string path = m_dir.File("meter.json");
        std::ofstream(path) << doc.dump(2);
        return path;
    }

    // The log is kept apart from function-3 reads; whatever remains is a write or another request.
    std::vector<SimRequest> Writes() const
    {
        std::vector<SimRequest> writes;
        for (const SimRequest& r : m_sim.Log())
            if (r.function != 3)
                writes.push_back(r);
        return writes;
    }

    TempDir m_dir;
    nlohmann::json m_dump;
};

TEST_F(SnapshotTest, DumpHoldsIdentityAndEveryGroupWithReadKeys)
{
    EXPECT_EQ(m_dump["format"], "krv68-parameters");
    EXPECT_EQ(m_dump["version"], 1);
    EXPECT_EQ(m_dump["identity"]["serial"], 68012345);
    EXPECT_EQ(m_dump["groups"]["system"]["ct"], "30");
    EXPECT_EQ(m_dump["groups"]["relay"]["relay1_return"], "7");
    // Register 220 holds 26400, shown with two decimals as 264.00V.
    EXPECT_EQ(m_dump["groups"]["alarm-params"]["volt_upper"], "264.00V");
    EXPECT_TRUE(m_dump["groups"].contains("phase"));
}

TEST_F(SnapshotTest, RestoreOntoAnotherMeterWritesExactlyTheDifferingGroups)
{
    const std::string file = Save(m_dump);
    // The dry run prints each differing key as meter value -> file value and sends no write.
    const CliResult dry = Run({"--addr", "2", "restore", file, "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.out, "system ct: 1 -> 30\nrelay relay1_return: 0 -> 7\n"
                       "dry run: nothing written\n");
    EXPECT_TRUE(Writes().empty());

    const CliResult r = Run({"--addr", "2", "restore", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), "2 group(s) written");
    const std::vector<SimRequest> writes = Writes();
    // One function-16 write is made for each differing group, both addressed to meter 2.
    ASSERT_EQ(writes.size(), 2u);
    for (const SimRequest& w : writes) {
        EXPECT_EQ(w.address, 2);
        EXPECT_EQ(w.function, 16);
    }
    EXPECT_EQ(m_sim.RegistersAt(2, kCtRatio, 1), std::vector<int>{30});
    EXPECT_EQ(m_sim.RegistersAt(2, kRelay1Return, 1), std::vector<int>{7});
    // The link settings stay the meter's own without --include-link.
    EXPECT_EQ(m_sim.RegistersAt(2, kAddress, 1), std::vector<int>{2});

    m_sim.ClearLog();
    // A second restore of the same file finds nothing to change, so it writes nothing.
    const CliResult again = Run({"--addr", "2", "restore", file});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(Writes().empty()); // nothing differs any more
}

TEST_F(SnapshotTest, IncludeLinkRestoresTheDeviceAddress)
{
    // With --include-link, the file's device address 1 is written into meter 2's address register.
    const CliResult r = Run({"--addr", "2", "restore", Save(m_dump), "--include-link"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(m_sim.RegistersAt(2, kAddress, 1), std::vector<int>{1});
}

TEST_F(SnapshotTest, BadFilesSendNothing)
{
    // An empty message is found at position 0 of any text, so those cases check only the exit
    // code.
    const struct
    {
        const char* pointer;
        nlohmann::json value;
        const char* message;
    } cases[] = {
        {"/groups/system/ct", "0", "CT"},
        {"/groups/alarm-params/volt_upper", "999.00V", ""},
        {"/groups/relay/relay1_mode", "Sometimes", ""},
        {"/version", 2, "another format version (2)"},
        {"/format", "other", "not a parameter file"},
        {"/groups/energy", nlohmann::json::object(), "unknown group 'energy'"},
        {"/groups/relay/relay1_return", 5, "must be a text"},
    };
    for (const auto& c : cases) {
        nlohmann::json doc = m_dump;
        // Assigning through a JSON pointer creates a missing member, which is how the unknown
        // group "energy" is added.
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        const CliResult r = Run({"--addr", "2", "restore", Save(doc)});
        EXPECT_EQ(r.code, 2) << c.pointer << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // No case sends any request, not even a read, so each file is refused before the meter is
    // asked anything.
    EXPECT_TRUE(m_sim.Log().empty());
    EXPECT_EQ(m_sim.RegistersAt(2, kVoltUpper, 1), std::vector<int>{26400});
}

TEST_F(SnapshotTest, NumbersAreReadWholeOrTheFileIsRefused)
{
    const struct
    {
        const char* pointer;
        const char* value;
        const char* message;
    } cases[] = {
        {"/groups/system/ct", "1e309", "system: \"1e309\" is not a whole number!"},
        {"/groups/system/ct", "5abc", "system: \"5abc\" is not a number!"},
        {"/groups/system/ct", "2e3", "system: \"2e3\" is not a whole number!"},
        {"/groups/relay/relay1_return", "5.9", "relay: \"5.9\" is not a whole number!"},
        {"/groups/alarm-params/volt_upper", "1e309", "alarm-params: \"1e309\" is not a number!"},
        {"/groups/alarm-params/volt_upper", "230,5V", "alarm-params: \"230,5V\" is not a number!"},
        {"/groups/alarm-params/volt_upper_delay", "", "alarm-params: Please enter a number!"},
    };
    for (const auto& c : cases) {
        nlohmann::json doc = m_dump;
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        const std::string file = Save(doc);
        const CliResult r = Run({"--addr", "2", "restore", file});
        EXPECT_EQ(r.code, 2) << c.pointer << ": " << r.err;
        // The message is prefixed with the file path and then the group, ahead of the same refusal
        // text that set gives.
        EXPECT_EQ(r.err, "krv68ctl: " + file + ": " + c.message + "\n");
    }
    EXPECT_TRUE(m_sim.Log().empty());
}

TEST_F(SnapshotTest, FilesThatAreNoParameterFilesSayWhy)
{
    const std::string text = m_dump.dump(2);
    // Cutting the text at half its length ends the document partway through one of its lines.
    const std::string cut = text.substr(0, text.size() / 2);
    // The two adjacent literals form one document in which the key ct appears twice in the system
    // group.
    const std::string twice = R"({"format":"krv68-parameters","version":1,"groups":{"system":)"
                              R"({"ct":"30","ct":"1"}}})";
    const struct
    {
        std::string name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"empty.json", "", "empty.json is empty"},
        {"cut.json", cut, "cut.json: damaged JSON at line "},
        {"latin1.json", "{\"format\":\"krv68-param\xe8tres\"}", "latin1.json: not UTF-8 text"},
        {"twice.json", twice, "twice.json: the key \"groups/system/ct\" is given twice"},
        {"huge.json", text + std::string(1024 * 1024, ' '), "huge.json is larger than 1 MB"},
        {"array.json", "[1,2]", "array.json: not a parameter file (not a JSON object)"},
        {"overflow.json", R"({"format":"krv68-parameters","version":1e999})",
         "overflow.json: damaged JSON: number overflow"},
    };
    for (const auto& c : cases) {
        const std::string path = m_dir.File(c.name);
        // The file is written in binary mode, so the bytes reach the file exactly as given,
        // including the non-UTF-8 byte.
        std::ofstream(path, std::ios::binary) << c.bytes;
        const CliResult r = Run({"--addr", "2", "restore", path});
        EXPECT_EQ(r.code, 2) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // The damaged file's line and column: the document is cut in its middle line.
    const CliResult damaged = Run({"restore", m_dir.File("cut.json")});
    const auto lines = static_cast<int>(std::count(cut.begin(), cut.end(), '\n'));
    EXPECT_NE(damaged.err.find("at line " + std::to_string(lines + 1) + ", column "),
              std::string::npos)
        << damaged.err;

    const std::string dir = m_dir.File("dumps");
    std::filesystem::create_directory(dir);
    // A directory passed as the file is refused with its own message, and without sending any
    // request.
    const CliResult r = Run({"restore", dir});
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "krv68ctl: " + dir + " is a directory; give the file written by dump\n");
    EXPECT_TRUE(m_sim.Log().empty());
}

// The file's voltage lower limit (270 V) passes on its own and against the form's defaults,
// but not under the meter's upper limit (264 V): nothing is written, not even the CT ratio
// that comes first.
TEST_F(SnapshotTest, ACheckFailingOnlyOverTheMetersValuesWritesNothing)
{
    nlohmann::json doc = m_dump;
    // Once volt_upper is dropped, the meter's 264 V is merged in, and the file's 270 V lower limit
    // fails against it.
    doc["groups"]["alarm-params"].erase("volt_upper");
    doc["groups"]["alarm-params"]["volt_lower"] = "270.00V";
    const std::string file = Save(doc);
    const CliResult r = Run({"--addr", "2", "restore", file});
    EXPECT_EQ(r.code, 2) << r.err;
    EXPECT_EQ(r.err, "krv68ctl: " + file +
                         ": alarm-params: Value of Voltage Upper limit should > Value of "
                         "Voltage Lower limit!\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Writes().empty());
    // The CT ratio on meter 2 is still 1, even though the system group comes before the alarm
    // group.
    EXPECT_EQ(m_sim.RegistersAt(2, kCtRatio, 1), std::vector<int>{1});
    // Every group the file holds was read first.
    EXPECT_EQ(m_sim.Log().size(), 4u);
}

// A meter that holds its parameter registers, echoes writes, and refuses any write to the
// alarm block (exception 4).
class RefusingMeter
{
public:
    // The scripted meter calls Answer for each request. Registers 200-239 start at 0, apart from
    // the address, the CT ratio and the three phase pairings.
    RefusingMeter() : m_meter([this](int fd, const Bytes& request, int) { Answer(fd, request); })
    {
        for (int reg = 200; reg < 240; ++reg)
            m_regs[reg] = 0;
        m_regs[200] = 1; // address
        m_regs[201] = 1; // CT
        m_regs[209] = 1; // phase pairing 1F, 2F, 3F
        m_regs[210] = 2;
        m_regs[211] = 3;
    }
    const std::string& Path() const { return m_meter.Path(); }
    // The list is copied under the lock, because Answer runs from the scripted meter's side while
    // the test reads it.
    std::vector<int> WrittenStarts()
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }
    int Register(int reg)
    {
        std::lock_guard lock(m_mutex);
        return m_regs[reg];
    }

private:
    // Start and count are read as big-endian 16-bit words: bytes 0x00 0xDC give 220. This meter
    // answers any device address. A read of a register never set yields 0, because
    // std::map::operator[] inserts a zero for it.
    void Answer(int fd, const Bytes& request)
    {
        std::lock_guard lock(m_mutex);
        const int start = request[2] * 256 + request[3];
        const int count = request[4] * 256 + request[5];
        if (request[1] == 3) {
            std::vector<int> regs;
            for (int i = 0; i < count; ++i)
                regs.push_back(m_regs[start + i]);
            ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(request[0], regs));
        } else if (request[1] == 16 && start == 220) {
            // A write at 220 gets an exception reply, the function code with its high bit set
            // (0x90) and code 4, and changes no register.
            ScriptedMeter::Send(fd, ScriptedMeter::WithCrc({request[0], 0x90, 4}));
        } else if (request[1] == 16) {
            // Other writes record their start and store each value from byte 7 on, two bytes per
            // register. The meter then echoes the request's first six bytes with a CRC.
            m_written.push_back(start);
            for (int i = 0; i < count; ++i)
                m_regs[start + i] = request[7 + 2 * i] * 256 + request[8 + 2 * i];
            ScriptedMeter::Send(
                fd, ScriptedMeter::WithCrc(Bytes(request.begin(), request.begin() + 6)));
        }
    }

    // The mutex guards m_regs and m_written between the test's reads and Answer.
    std::mutex m_mutex;
    std::map<int, int> m_regs;
    std::vector<int> m_written;
    // Declared last, m_meter is built after the map and mutex it uses, and it is destroyed before
    // them.
    ScriptedMeter m_meter;
};

TEST(RestoreMidwayTest, AWriteFailingMidwayNamesTheGroupsAlreadyWritten)
{
    RefusingMeter meter;
    TempDir dir;
    const std::string file = dir.File("meter.json");
    // The file holds three groups, which are written in the order system, relay, alarm-params, so
    // the refused alarm write comes last.
    std::ofstream(file) << R"({"format":"krv68-parameters","version":1,"groups":{)"
                           R"("system":{"ct":"30"},"relay":{"relay1_return":"7"},)"
                           R"("alarm-params":{"volt_upper":"300.00V"}}})";
    // With no retries, the refused alarm write fails at once.
    const CliResult r =
        RunCommand({"--port", meter.Path(), "--timeout", "300", "--retries", "0", "restore", file});
    // Exit code 1 marks a failure at the meter, where a refused file gives 2.
    EXPECT_EQ(r.code, 1) << r.err;
    EXPECT_NE(r.err.find("writing alarm-params: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("; groups written: system, relay\n"), std::string::npos) << r.err;
    // Only the system and relay writes landed, and the alarm register keeps its 0.
    EXPECT_EQ(meter.WrittenStarts(), (std::vector<int>{200, 212}));
    EXPECT_EQ(meter.Register(201), 30);
    EXPECT_EQ(meter.Register(213), 7);
    EXPECT_EQ(meter.Register(220), 0);
}

} // namespace
