// Options read whole or refused with their reason, before anything is sent.

#include "CliTestSupport.h"

#include <filesystem>

namespace {

// Adds a temporary directory to the simulator fixture for tests that need real paths.
class ArgumentRefusalTest : public CliSimTest
{
protected:
    TempDir m_dir;
};

// Each case pairs a command line with the text its refusal must contain. The cases cover a value
// too big to read, trailing letters, exponents, a zero timeout, a fraction for a count, a NaN, a
// letter O for zero in a list, and hex.
TEST_F(ArgumentRefusalTest, BadOptionsExitTwoWithTheirReasonAndSendNothing)
{
    const struct
    {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"--baud", "99999999999999999999", "read", "measure"},
         "99999999999999999999 is not 2400, 4800 or 9600"},
        {{"--baud", "9600x", "read", "measure"}, "\"9600x\" is not a number!"},
        {{"--baud", "96e2", "read", "measure"}, "\"96e2\" is not a whole number!"},
        {{"--timeout", "5abc", "read", "measure"}, "\"5abc\" is not a number!"},
        {{"--timeout", "0", "read", "measure"}, "0 is not in 1-60000"},
        {{"--retries", "1.5", "read", "measure"}, "\"1.5\" is not a whole number!"},
        {{"watch", "thd", "--count", "1e3"}, "\"1e3\" is not a whole number!"},
        {{"watch", "thd", "--interval", "nan"}, "\"nan\" is not a number!"},
        {{"scan", "--bauds", "9600,48OO"}, "\"48OO\" is not a number!"},
        {{"scan", "--to", "0x10"}, "\"0x10\" is not a number!"},
    };
    for (const auto& c : cases) {
        const CliResult r = Run(c.args);
        // Exit code 2 marks a refused argument; the reason is printed with the output to show
        // which case failed.
        EXPECT_EQ(r.code, 2) << c.reason << ": " << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
    }
    // The simulator saw no traffic from any of the cases, so each refusal came before anything was
    // sent.
    EXPECT_TRUE(m_sim.Log().empty());
}

TEST_F(ArgumentRefusalTest, MalformedNetworkPortsExitTwoWithTheirReason)
{
    // Ports with letters in the port, an empty port, a port above 65535 and an empty host are all
    // refused.
    for (const std::string port :
         {"tcp://127.0.0.1:5x", "tcp://127.0.0.1:", "rtu+tcp://[::1]:70000", "tcp://:502"}) {
        const CliResult r = RunCommand({"--port", port, "read", "measure"});
        EXPECT_EQ(r.code, 2) << port << ": " << r.err;
        // The message has to name both the option and the exact text given.
        EXPECT_NE(r.err.find("--port"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(port), std::string::npos) << r.err;
    }
}

TEST_F(ArgumentRefusalTest, CsvLogToADirectorySaysSo)
{
    const std::string dir = m_dir.File("logs");
    // The path is made to exist as a directory, so the CSV log cannot be opened there as a file.
    std::filesystem::create_directory(dir);
    const CliResult r = Run({"watch", "thd", "--count", "1", "--csv", dir});
    EXPECT_EQ(r.code, 2);
    // The whole stderr is checked, including the tool's prefix and the trailing newline.
    EXPECT_EQ(r.err, "krv68ctl: " + dir + " is a directory; give a file name for the log\n");
    EXPECT_TRUE(m_sim.Log().empty());
}

} // namespace
