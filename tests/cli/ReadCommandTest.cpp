// `read` against the simulated meter: each block prints what the meter holds in the texts of
// its form, after asking for exactly the registers the form asks for.

#include "CliTestSupport.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <utility>

namespace {

// One request as the simulator logged it: function code, first register and register count.
struct Request
{
    int function;
    int start;
    int count;
};

struct ReadCase
{
    const char* block;
    std::vector<std::pair<int, int>> registers; // set in the meter before the read
    std::vector<std::string> lines;             // printed, among others
    std::vector<Request> requests;              // sent, in order
};

const ReadCase kReadCases[] = {
    {"measure",
     {{0, 23015}, {6, 5000}, {10, 0xFFFF}, {11, 0xFFFF}, {21, 998}, {40, 2}, {41, 1}},
     {"Va 230.15V", "Ia 10.000A", "Ptot -0.2W", "PFa 0.998"},
     {{3, 0, 51}}},
    {"energy",
     {{29, 0x86A0}, {30, 0x0001}, {25, 0xFFFF}, {26, 0xFFFF}, {35, 0}, {36, 0}},
     {"EPimp 10000.0kWh", "EPtot 429496729.5kWh", "EQexp 0.0kvarh"},
     {{3, 25, 12}}},
    {"demand",
     {{40, 1}, {700, 12345}, {703, 0xFFCE}, {706, 1}, {707, 2}, {714, 0xFFFF}, {715, 0xFFFF}},
     {"DmdIa 12.345A", "DmdPa -5.0W", "DmdPtot 13107.3W", "MaxDmdPtot -0.1W"},
     {{3, 40, 2}, {3, 700, 16}}},
    {"demand", {{40, 100}, {700, 12345}}, {"DmdIa 1234.500A"}, {{3, 40, 2}, {3, 700, 16}}},
    {"thd", {{800, 35}, {805, 0}}, {"THDVa 3.5%", "THDIc 0.0%"}, {{3, 800, 6}}},
    {"harmonics",
     {{806, 12}, {985, 7}},
     {"HRVa2 1.2%", "HRIc31 0.7%"},
     {{3, 806, 30}, {3, 836, 30}, {3, 866, 30}, {3, 896, 30}, {3, 926, 30}, {3, 956, 30}}},
    {"alarms",
     {{39, 0x0080}},
     {"VoltageHigh OFF", "VoltagePhaseLoss ON", "DI1Off OFF"},
     {{3, 39, 1}}},
    {"alarms",
     {{39, 0xFE00}},
     {"VoltageHigh OFF", "VoltagePhaseLoss OFF", "DI1Off OFF"},
     {{3, 39, 1}}},
    {"dio", {{38, 0x0002}}, {"DI0 ON", "DI1 OFF", "DO0 OFF", "DO1 ON"}, {{2, 0, 2}, {3, 38, 1}}},
    {"system",
     {{200, 5}, {201, 100}, {202, 1}, {205, 0}},
     {"ct=100", "wiring=3P3W", "addr=5", "baud=4800"},
     {{3, 200, 6}}},
    {"relay",
     {{212, 1}, {213, 30}, {214, 0}, {215, 120}},
     {"relay1_mode=Alarm", "relay1_return=30", "relay2_mode=Remote", "relay2_return=120"},
     {{3, 212, 4}}},
    {"phase",
     {{209, 0x8002}, {210, 0x0001}, {211, 0x0000}},
     {"voltage1=2ed reverse current", "voltage2=1st forward current", "voltage3=数据有误"},
     {{3, 209, 3}}},
    {"alarm-params",
     {{220, 22000}, {221, 5}, {224, 0x27C0}, {225, 9}, {234, 1}, {237, 0}, {238, 1}},
     {"volt_upper=220.00V", "volt_upper_delay=5s", "curr_upper=60000.0A", "power_upper=0.1kW",
      "phase_loss=ON", "di1_off=ON"},
     {{3, 220, 19}}},
};

class ReadCommandTest : public CliSimTest, public ::testing::WithParamInterface<ReadCase>
{
};

TEST_P(ReadCommandTest, PrintsTheFormTextsOfWhatTheMeterHolds)
{
    const ReadCase& c = GetParam();
    // Each register is set before the command runs, so the read sees these values and zeros
    // elsewhere.
    for (const auto& [reg, value] : c.registers)
        m_sim.SetRegister(reg, value);
    // Discrete input 0 is set only for dio, so that block's DI0 reads ON.
    if (std::string(c.block) == "dio")
        m_sim.SetInput(0, true);

    const CliResult r = Run({"read", c.block});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const std::vector<std::string> lines = Lines(r.out);
    // Only the listed lines are checked, each by membership, so any other lines in the block's
    // output are allowed.
    for (const std::string& expected : c.lines)
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end())
            << expected << " missing from:\n"
            << r.out;

    const std::vector<SimRequest> log = m_sim.Log();
    // The log must hold exactly the listed requests in order, each one to address 1. Extra or
    // missing reads fail here.
    ASSERT_EQ(log.size(), c.requests.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].address, 1);
        EXPECT_EQ(log[i].function, c.requests[i].function) << "request " << i;
        EXPECT_EQ(log[i].start, c.requests[i].start) << "request " << i;
        EXPECT_EQ(log[i].count, c.requests[i].count) << "request " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Blocks, ReadCommandTest, ::testing::ValuesIn(kReadCases));

using ReadOutputTest = CliSimTest;

TEST_F(ReadOutputTest, EveryMeasurementQuantityHasOneLine)
{
    const CliResult r = Run({"read", "measure"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Read measure prints 31 lines, one for each measurement quantity.
    EXPECT_EQ(Lines(r.out).size(), 31u);
}

TEST_F(ReadOutputTest, JsonCarriesNumbersWithTheirUnits)
{
    m_sim.SetRegister(0, 23015);
    // With 10 in register 41, 23015 hundredths of a volt scale to 2301.5 V.
    m_sim.SetRegister(41, 10); // PT ratio
    const CliResult r = Run({"--json", "read", "measure"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["device"], 1);
    EXPECT_EQ(doc["block"], "measure");
    const nlohmann::json& va = doc["values"][0];
    EXPECT_EQ(va["name"], "Va");
    EXPECT_DOUBLE_EQ(va["value"].get<double>(), 2301.5);
    EXPECT_EQ(va["unit"], "V");
    EXPECT_EQ(va["text"], "2301.50V");
}

TEST_F(ReadOutputTest, JsonOfASettingBlockGivesPositionsAndNumbers)
{
    // The JSON of a setting block also carries the raw registers from 212, together with each
    // value's name, text, menu position and number.
    m_sim.SetRegisters(212, {1, 30, 0, 0});
    const CliResult r = Run({"read", "relay", "--json"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["start"], 212);
    EXPECT_EQ(doc["registers"], nlohmann::json({1, 30, 0, 0}));
    EXPECT_EQ(doc["values"][0]["name"], "relay1_mode");
    EXPECT_EQ(doc["values"][0]["text"], "Alarm");
    EXPECT_EQ(doc["values"][0]["position"], 1);
    EXPECT_DOUBLE_EQ(doc["values"][1]["value"].get<double>(), 30.0);
}

TEST_F(ReadOutputTest, ReadOutputOfASettingBlockIsAcceptedBySet)
{
    m_sim.SetRegisters(212, {0, 30, 1, 120});
    const CliResult read = Run({"read", "relay"});
    ASSERT_EQ(read.code, 0) << read.err;
    std::vector<std::string> args = {"set", "relay"};
    // Each printed "name=value" line is passed back as an argument to set. The log is cleared so
    // that only set's requests are checked.
    for (const std::string& line : Lines(read.out))
        args.push_back(line);
    m_sim.ClearLog();
    const CliResult set = Run(args);
    ASSERT_EQ(set.code, 0) << set.err;
    EXPECT_EQ(set.out, read.out);
    const std::vector<SimRequest> log = m_sim.Log();
    ASSERT_GE(log.size(), 2u);
    // The write is the second request, and it must carry the same four registers the read found.
    EXPECT_EQ(log[1].function, 16);
    EXPECT_EQ(log[1].values, (std::vector<int>{0, 30, 1, 120}));
}

} // namespace
