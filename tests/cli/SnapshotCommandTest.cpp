// dump and restore between two meters on one line: only the groups that differ are written,
// a file with a bad value or of another version sends nothing.

#include "CliTestSupport.h"

#include <nlohmann/json.hpp>

#include <fstream>

namespace {

constexpr int kCtRatio = 201;
constexpr int kAddress = 200;
constexpr int kRelay1Return = 213;
constexpr int kVoltUpper = 220;

class SnapshotTest : public CliSimTest
{
protected:
    void SetUp() override
    {
        CliSimTest::SetUp();
        ASSERT_TRUE(m_sim.AddMeter(2));
        m_sim.SetRegister(kCtRatio, 30);
        m_sim.SetRegister(kRelay1Return, 7);
        const CliResult dump = Run({"dump"});
        ASSERT_EQ(dump.code, 0) << dump.err;
        m_dump = nlohmann::json::parse(dump.out);
        m_sim.ClearLog();
    }

    std::string Save(const nlohmann::json& doc)
    {
        const std::string path = m_dir.File("meter.json");
        std::ofstream(path) << doc.dump(2);
        return path;
    }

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
    EXPECT_EQ(m_dump["groups"]["alarm-params"]["volt_upper"], "264.00V");
    EXPECT_TRUE(m_dump["groups"].contains("phase"));
}

TEST_F(SnapshotTest, RestoreOntoAnotherMeterWritesExactlyTheDifferingGroups)
{
    const std::string file = Save(m_dump);
    const CliResult dry = Run({"--addr", "2", "restore", file, "--dry-run"});
    ASSERT_EQ(dry.code, 0) << dry.err;
    EXPECT_EQ(dry.out, "system ct: 1 -> 30\nrelay relay1_return: 0 -> 7\n"
                       "dry run: nothing written\n");
    EXPECT_TRUE(Writes().empty());

    const CliResult r = Run({"--addr", "2", "restore", file});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).back(), "2 group(s) written");
    const std::vector<SimRequest> writes = Writes();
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
    const CliResult again = Run({"--addr", "2", "restore", file});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_TRUE(Writes().empty()); // nothing differs any more
}

TEST_F(SnapshotTest, IncludeLinkRestoresTheDeviceAddress)
{
    const CliResult r = Run({"--addr", "2", "restore", Save(m_dump), "--include-link"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(m_sim.RegistersAt(2, kAddress, 1), std::vector<int>{1});
}

TEST_F(SnapshotTest, BadFilesSendNothing)
{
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
        doc[nlohmann::json::json_pointer(c.pointer)] = c.value;
        const CliResult r = Run({"--addr", "2", "restore", Save(doc)});
        EXPECT_EQ(r.code, 2) << c.pointer << ": " << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    EXPECT_TRUE(m_sim.Log().empty());
    EXPECT_EQ(m_sim.RegistersAt(2, kVoltUpper, 1), std::vector<int>{26400});
}

} // namespace
