/*
 * Helpers shared by the CLI tests. RunCommand calls the CLI entry point in-process with string
 * streams and returns the exit code and both outputs. CliSimTest starts a simulated meter before
 * each test and puts its port and a time-out in front of each command. TempDir creates a scratch
 * directory and removes it afterwards. ReadFile and Lines read files and split text.
 * FreeLoopbackPort asks the kernel for an unused port.
 */
#include "CliTestSupport.h"

#include "CliApp.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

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
    // Global options go before the subcommand: {"read", "measure"} becomes {"--port", P,
    // "--timeout", "3000", "read", "measure"}.
    args.insert(args.begin(), {"--port", Port(), "--timeout", "3000"});
    return RunCommand(args);
}

CliResult CliSimTest::RunFast(std::vector<std::string> args, int retries)
{
    // 250 ms with no retries by default lets a command that is meant to get no reply fail quickly.
    args.insert(args.begin(),
                {"--port", Port(), "--timeout", "250", "--retries", std::to_string(retries)});
    return RunCommand(args);
}

TempDir::TempDir()
{
    char pattern[] = "/tmp/krv68ctl-test-XXXXXX";
    // If mkdtemp fails, m_path stays empty and the destructor removes nothing.
    if (::mkdtemp(pattern) != nullptr)
        m_path = pattern;
}

TempDir::~TempDir()
{
    std::error_code ec;
    // The error_code overload keeps a removal failure from throwing out of a destructor.
    if (!m_path.empty())
        std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that is missing or not yet created gives an empty string rather than an error; the
    // polling loops and the refusal tests rely on this.
    text << in.rdbuf();
    return text.str();
}

unsigned FreeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    unsigned port = 0;
    // The address has port 0, so bind lets the kernel choose a port, and getsockname reads back
    // which one. The port is released at close, so another process could take it before the test
    // uses it.
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}
