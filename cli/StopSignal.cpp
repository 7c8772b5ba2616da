/*
 * Turns SIGINT and SIGTERM into a flag plus a byte on a non-blocking self-pipe, so WaitFor can
 * sleep in poll and wake as soon as the handler writes. The constructor resets the flag, creates
 * the pipe once per process and empties it before installing the handler. The destructor restores
 * the saved handlers and drains the pipe again, so the next instance starts without a stale
 * wake-up.
 */
#include "StopSignal.h"

#include <atomic>
#include <cerrno>
#include <chrono>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

std::atomic<bool> g_requested{false};
int g_wakePipe[2] = {-1, -1};

void DrainWakePipe()
{
    char drain[64];
    while (g_wakePipe[0] >= 0 && ::read(g_wakePipe[0], drain, sizeof drain) > 0) {
    }
}

void OnSignal(int)
{
    // The handler saves and restores errno so the interrupted code still sees its own error value
    // after the write.
    const int saved = errno;
    g_requested.store(true);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_wakePipe[1], &byte, 1);
    errno = saved;
}

} // namespace

StopSignal::StopSignal()
{
    g_requested.store(false);
    if (g_wakePipe[0] < 0 && ::pipe2(g_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        g_wakePipe[0] = g_wakePipe[1] = -1;
    DrainWakePipe();
    struct sigaction action
    {
    };
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART; // writes to stdout and files carry on; poll still wakes
    ::sigaction(SIGINT, &action, &m_oldInt);
    ::sigaction(SIGTERM, &action, &m_oldTerm);
}

StopSignal::~StopSignal()
{
    ::sigaction(SIGINT, &m_oldInt, nullptr);
    ::sigaction(SIGTERM, &m_oldTerm, nullptr);
    DrainWakePipe();
}

bool StopSignal::Requested() const
{
    return g_requested.load();
}

void StopSignal::Request()
{
    OnSignal(SIGINT);
}

bool StopSignal::WaitFor(int ms) const
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!Requested()) {
        // Rounded up: the wait never ends before its time.
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return false;
        // With no pipe, poll gets zero descriptors and acts as a plain sleep for the time left.
        pollfd pfd{g_wakePipe[0], POLLIN, 0};
        ::poll(&pfd, g_wakePipe[0] >= 0 ? 1 : 0, static_cast<int>(left));
    }
    return true;
}
