/*
 * Records wall-clock, calling-thread and whole-process CPU readings when a CpuSpan is built, and
 * reports the time elapsed since then. Also reads the process's resident memory from /proc and a
 * positive whole-second count from the environment.
 */
#include "CpuSpan.h"

#include <sys/resource.h>
#include <time.h>

#include <cstdlib>
#include <fstream>

namespace {

// This clock counts only the calling thread, so a span must be read on the thread that made it.
double ThreadCpuSeconds()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double ProcessCpuSeconds()
{
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    return seconds(ru.ru_utime) + seconds(ru.ru_stime);
}

} // namespace

CpuSpan::CpuSpan()
    : m_wall(std::chrono::steady_clock::now()), m_thread(ThreadCpuSeconds()),
      m_process(ProcessCpuSeconds())
{
}

double CpuSpan::WallSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_wall).count();
}

double CpuSpan::ThreadSeconds() const
{
    return ThreadCpuSeconds() - m_thread;
}

double CpuSpan::ProcessSeconds() const
{
    return ProcessCpuSeconds() - m_process;
}

// The second statm field is resident pages, scaled by 4096 bytes per page. If the file cannot be
// read, both stay 0 and the result is 0.
double ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * 4096.0;
}

// For example "90" gives 90, while "abc" or "-5" give the fallback, because atoi returns 0 or a
// negative number for them.
int SecondsFromEnv(const char* name, int fallback)
{
    const char* text = std::getenv(name);
    const int seconds = text ? std::atoi(text) : 0;
    return seconds > 0 ? seconds : fallback;
}
