// `set`: the forms' checks and refusal texts, nothing written on a refusal, and exactly the
// forms' block written when the input is accepted, with the keys not given as the meter holds
// them.

#include "CliTestSupport.h"
#include "ScriptedMeter.h"

#include <algorithm>

namespace {

struct RefusalCase
{
    std::vector<std::string> args;
    const char* message;
};

// Judged before the meter is asked anything.
const RefusalCase kOfflineRefusals[] = {
    {{"relay", "relay1_return=121"}, "Release time of Relay setting range: 0~120S!"},
    {{"relay", "relay2_return=-1"}, "Release time of Relay setting range: 0~120s!"},
    {{"system", "ct=10001"}, "CT setting range: 1 ~ 10000!"},
    {{"sysinfo", "ct=0"}, "CT setting range: 1 ~ 10000!"},
    {{"system", "addr=248"}, "Device address setting range: 1~247!"},
    {{"alarm-params", "volt_upper=400.01"},
     "Value of Voltage Upper limit setting range 110.00V ~ 400.00V!"},
    {{"alarm-params", "power_upper=0.09"},
     "Value of Power Upper limit setting range 0.1Kw ~ 40000.0Kw!"},
    {{"alarm-params", "curr_upper_delay=121s"},
     "Delay time of Current Upper limit setting range 0s ~ 120s!"},
    {{"alarm-params", "volt_upper=220", "volt_lower=230"},
     "Value of Voltage Upper limit should > Value of Voltage Lower limit!"},
    {{"alarm", "freq_upper=50", "freq_lower=50"},
     "Value of Frequency Upper limit should > Value of Frequency Lower limit!"},
    {{"phase", "voltage1=1F", "voltage2=1R", "voltage3=3F"},
     "Should not Set Two way Current for one way Voltage!"},
    // Text that is not a number would read 0: a limit of 0 switches its alarm off.
    {{"relay", "relay1_return=abc"}, "\"abc\" is not a number!"},
    {{"alarm", "volt_upper=abc"}, "\"abc\" is not a number!"},
    {{"alarm", "curr_lower_delay=-"}, "\"-\" is not a number!"},
    {{"system", "addr=."}, "\".\" is not a number!"},
    // Numbers are read whole: no leading part of a text is ever written.
    {{"system", "ct=2e3"}, "\"2e3\" is not a whole number!"},
    {{"system", "ct=5abc"}, "\"5abc\" is not a number!"},
    {{"system", "ct=5.9"}, "\"5.9\" is not a whole number!"},
    {{"system", "ct=5=6"}, "\"5=6\" is not a number!"},
    {{"system", "ct="}, "Please enter a number!"},
    {{"relay", "relay1_return=1e9"}, "\"1e9\" is not a whole number!"},
    {{"alarm", "volt_upper=230,5"}, "\"230,5\" is not a number!"},
    {{"alarm", "volt_upper=inf"}, "\"inf\" is not a number!"},
    {{"alarm", "volt_upper=1e309"}, "\"1e309\" is not a number!"},
    {{"relay", "relay3_mode=Alarm"}, nullptr},
    {{"relay", "relay1_mode=sometimes"}, nullptr},
};

// Refused once the meter's values of the keys not given are known.
const RefusalCase kMeterRefusals[] = {
    // the meter's voltage upper limit is 264.00 V
    {{"alarm-params", "volt_lower=270"},
     "Value of Voltage Upper limit should > Value of Voltage Lower limit!"},
    // the meter pairs the second voltage with the second current
    {{"phase", "voltage1=2F"}, "Should not Set Two way Current for one way Voltage!"},
};

class SetRefusalTest : public CliSimTest, public ::testing::WithParamInterface<RefusalCase>
{
protected:
    CliResult RunSet()
    {
        std::vector<std::string> args = {"set"};
        args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
        return Run(args);
    }

    void ExpectRefused(const CliResult& r)
    {
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.out, "");
        if (GetParam().message)
            EXPECT_EQ(r.err, std::string("krv68ctl: ") + GetParam().message + "\n");
        else
            EXPECT_FALSE(r.err.empty());
    }
};

using SetOfflineRefusalTest = SetRefusalTest;

TEST_P(SetOfflineRefusalTest, SendsNothing)
{
    ExpectRefused(RunSet());
    EXPECT_TRUE(m_sim.Log().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SetOfflineRefusalTest, ::testing::ValuesIn(kOfflineRefusals));

using SetMeterRefusalTest = SetRefusalTest;

TEST_P(SetMeterRefusalTest, ReadsButWritesNothing)
{
    const std::vector<int> before = m_sim.Registers(200, 39);
    ExpectRefused(RunSet());
    for (const SimRequest& request : m_sim.Log())
        EXPECT_EQ(request.function, 3);
    EXPECT_EQ(m_sim.Registers(200, 39), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetMeterRefusalTest, ::testing::ValuesIn(kMeterRefusals));

struct WriteCase
{
    std::vector<std::string> args;
    std::vector<std::pair<int, std::vector<int>>> meter; // registers before the set
    int start;
    std::vector<int> values; // the function-16 write the form would send
    std::string shown;       // a line of the read-back
};

const WriteCase kWrites[] = {
    {{"relay", "relay1_return=30"}, {{212, {0, 0, 1, 7}}}, 212, {0, 30, 1, 7}, "relay1_return=30"},
    {{"relay", "relay2_mode=alarm", "relay2_return=120s"},
     {},
     212,
     {0, 0, 1, 120},
     "relay2_mode=Alarm"},
    // registers 203 and 204, which no form shows, go back as the meter holds them
    {{"system", "ct=100"},
     {{200, {1, 1, 0, 0x1234, 0x5678, 1}}},
     200,
     {1, 100, 0, 0x1234, 0x5678, 1},
     "ct=100"},
    // a meter at address 5 and 4800 baud keeps both when only the CT ratio is given
    {{"system", "ct=40"}, {{200, {5, 1, 1, 7, 8, 0}}}, 200, {5, 40, 1, 7, 8, 0}, "addr=5"},
    {{"system", "wiring=3P3W", "baud=4800"}, {}, 200, {1, 1, 1, 0, 0, 0}, "baud=4800"},
    {{"phase", "voltage1=2R", "voltage2=1F"},
     {},
     209,
     {0x8002, 0x0001, 0x0003},
     "voltage1=2ed reverse current"},
    {{"alarm-params", "curr_upper=60000"},
     {},
     220,
     {26400, 0, 17600, 0, 0x27C0, 9, 0, 0, 0, 0, 5500, 0, 4500, 0, 0, 0, 0, 1, 0},
     "curr_upper=60000.0A"},
    {{"alarm-params", "volt_upper=220.009", "power_upper=0.1", "phase_loss=ON"},
     {},
     220,
     {22000, 0, 17600, 0, 0, 0, 0, 0, 0, 0, 5500, 0, 4500, 0, 1, 0, 0, 0, 0},
     "volt_upper=220.00V"},
};

class SetWriteTest : public CliSimTest, public ::testing::WithParamInterface<WriteCase>
{
};

TEST_P(SetWriteTest, WritesTheFormsBlockAndPrintsTheReadBack)
{
    const WriteCase& c = GetParam();
    for (const auto& [start, values] : c.meter)
        m_sim.SetRegisters(start, values);
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());

    const CliResult r = Run(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.shown), lines.end()) << r.out;

    const std::vector<SimRequest> log = m_sim.Log();
    ASSERT_EQ(log.size(), 3u);
    const int count = static_cast<int>(c.values.size());
    EXPECT_EQ(log[0].function, 3); // what the meter holds
    EXPECT_EQ(log[0].start, c.start);
    EXPECT_EQ(log[0].count, count);
    EXPECT_EQ(log[1].function, 16);
    EXPECT_EQ(log[1].start, c.start);
    EXPECT_EQ(log[1].count, count);
    EXPECT_EQ(log[1].values, c.values);
    EXPECT_EQ(log[2].function, 3); // the read-back
    EXPECT_EQ(log[2].start, c.start);
    EXPECT_EQ(m_sim.Registers(c.start, count), c.values);
}

INSTANTIATE_TEST_SUITE_P(Cases, SetWriteTest, ::testing::ValuesIn(kWrites));

} // namespace

namespace {

// A meter that takes a new device address as soon as it has echoed the write.
class MovingMeter
{
public:
    MovingMeter() : m_meter([this](int fd, const Bytes& request, int) { Answer(fd, request); }) {}
    const std::string& Path() const { return m_meter.Path(); }

private:
    void Answer(int fd, const Bytes& request)
    {
        if (request[0] != m_address)
            return;
        if (request[1] == 3) {
            ScriptedMeter::Send(fd, ScriptedMeter::ReadReply(m_address, m_block));
        } else if (request[1] == 16) {
            for (std::size_t i = 0; i < m_block.size(); ++i)
                m_block[i] = request[7 + 2 * i] * 256 + request[8 + 2 * i];
            ScriptedMeter::Send(
                fd, ScriptedMeter::WithCrc(Bytes(request.begin(), request.begin() + 6)));
            m_address = m_block[0];
        }
    }

    int m_address = 1;
    std::vector<int> m_block = {1, 1, 0, 0, 0, 1}; // registers 200-205
    ScriptedMeter m_meter;
};

TEST(SetLinkChangeTest, ReadBackFollowsTheMeterToItsNewAddress)
{
    MovingMeter meter;
    const CliResult r = RunCommand(
        {"--port", meter.Path(), "--timeout", "300", "--retries", "0", "set", "system", "addr=7"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.err, "krv68ctl: the meter now answers as device 7 at 9600 baud\n");
    const std::vector<std::string> lines = Lines(r.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "addr=7"), lines.end()) << r.out;
}

} // namespace
