// What the benchmarks that watch a running program measure: CPU time over a span of wall
// time, the process's resident memory, and run lengths taken from the environment.
#pragma once

#include <chrono>

// CPU time since the span was made: the calling thread's own (the GUI thread's; a simulator's
// thread left out) and the whole process's, against the wall time.
class CpuSpan
{
public:
    CpuSpan();

    double WallSeconds() const;
    double ThreadSeconds() const;
    double ProcessSeconds() const;

private:
    std::chrono::steady_clock::time_point m_wall;
    double m_thread = 0;
    double m_process = 0;
};

// The process's resident set, in bytes.
double ResidentBytes();

// The whole seconds in the environment variable `name`; `fallback` when it is unset, or not a
// positive number.
int SecondsFromEnv(const char* name, int fallback);
