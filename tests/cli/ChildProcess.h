#pragma once

#include "CliTestSupport.h"

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// A program (krv68ctl unless told) as a child process with its output in files.
class Child
{
public:
    struct Options
    {
        const char* program = KRV68CTL_PATH;
        std::string name = "krv68ctl"; // its output files are name.out and name.err
        std::string input = "/dev/null";
        bool newSession = false; // without a controlling terminal
    };

    Child(const std::vector<std::string>& args, const TempDir& dir) : Child(args, dir, Options()) {}
    Child(const std::vector<std::string>& args, const TempDir& dir, const Options& o);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return m_pid > 0; }
    void Signal(int sig);

    // The exit code, or 128 + the signal that ended it.
    int Wait();

    std::string Out() const { return ReadFile(m_out); }
    std::string Err() const { return ReadFile(m_err); }

private:
    std::string m_out;
    std::string m_err;
    pid_t m_pid = -1;
    bool m_done = false;
};

// Polls `ok` every 20 ms for up to 30 s (generous for a loaded machine); its last answer.
bool WaitUntil(const std::function<bool()>& ok);
