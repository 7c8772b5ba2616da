#include "CliTestSupport.h"

#include "CliApp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <stdlib.h>

CliResult RunCommand(const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    CliResult result;
    result.code = RunCli(args, Streams{out, err, false});
    result.out = out.str();
    result.err = err.str();
    return result;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

void CliSimTest::SetUp()
{
    ASSERT_TRUE(m_sim.Start());
    m_sim.SetLive(false);
}

CliResult CliSimTest::Run(std::vector<std::string> args)
{
    args.insert(args.begin(), {"--port", Port(), "--timeout", "3000"});
    return RunCommand(args);
}

CliResult CliSimTest::RunFast(std::vector<std::string> args, int retries)
{
    args.insert(args.begin(),
                {"--port", Port(), "--timeout", "250", "--retries", std::to_string(retries)});
    return RunCommand(args);
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/krv68ctl-test-XXXXXX";
    if (::mkdtemp(pattern) != nullptr)
        m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
