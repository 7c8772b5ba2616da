#pragma once

#include "MeterSimulator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Runs krv68ctl commands in-process against a simulated meter on a pseudo-terminal.

struct CliResult
{
    int code = -1;
    std::string out;
    std::string err;
};

// Runs the command line `args` (no program name) with string streams.
CliResult RunCommand(const std::vector<std::string>& args);

// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);

// A simulated meter at address 1 whose measured registers stay as the test sets them.
class CliSimTest : public ::testing::Test
{
protected:
    void SetUp() override;

    // The command against the simulator, with a time-out generous for a loaded machine.
    CliResult Run(std::vector<std::string> args);
    // The same with a short time-out, for replies that are not meant to come.
    CliResult RunFast(std::vector<std::string> args, int retries = 0);

    std::string Port() const { return m_sim.PortPath(); }

    MeterSimulator m_sim;
};

// A file in a fresh temporary directory, removed with the fixture.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

std::string ReadFile(const std::string& path);

// A loopback TCP port that nobody listens on now (0 if none could be had).
unsigned FreeLoopbackPort();
