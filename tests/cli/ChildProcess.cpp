/*
 * Runs a program as a child process whose standard input is read from a file and whose standard
 * output and error go to files in a temporary directory. The constructor sets up those
 * redirections and spawns the process. Wait reaps it and marks it done, so the destructor only
 * kills and reaps a child nobody waited for. WaitUntil is a separate polling helper with a
 * deadline.
 */
#include "ChildProcess.h"

#include <chrono>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

Child::Child(const std::vector<std::string>& args, const TempDir& dir, const Options& o)
    : m_out(dir.File(o.name + ".out")), m_err(dir.File(o.name + ".err"))
{
    // argv[0] is the program path; the c_str pointers stay valid because args outlives the spawn
    // call, and the final nullptr ends the list as exec requires.
    std::vector<char*> argv{const_cast<char*>(o.program)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, o.input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, m_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, m_err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (o.newSession)
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID);
    // On failure m_pid is set to -1, so Started reports false and the destructor does nothing.
    if (posix_spawn(&m_pid, o.program, &actions, &attr, argv.data(), environ) != 0)
        m_pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
}

Child::~Child()
{
    // A child already reaped by Wait is skipped, so a reused pid is never signalled; otherwise the
    // child is killed and reaped so no zombie is left behind.
    if (m_pid > 0 && !m_done) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
}

void Child::Signal(int sig)
{
    ::kill(m_pid, sig);
}

int Child::Wait()
{
    int status = 0;
    ::waitpid(m_pid, &status, 0);
    m_done = true;
    // A child killed by SIGKILL (9) gives 128 + 9 = 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool WaitUntil(const std::function<bool()>& ok)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ok() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The predicate is asked once more after the loop, so a condition that became true during the
    // last sleep still counts.
    return ok();
}
