#pragma once

#include <csignal>

// Ctrl+C (SIGINT) and SIGTERM (on Windows: Ctrl+C, Ctrl+Break and closing the console, in
// StopSignalWin32.cpp) as a request to stop: while an instance lives, either signal
// only marks the request, so a command finishes the exchange and the row it is on and ends
// cleanly. Waits wake as soon as the signal arrives, whichever thread took it. One instance
// at a time; the previous handlers come back when it ends.
class StopSignal
{
public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    bool Requested() const;
    // Waits up to ms milliseconds; true when a stop was requested (before or during the wait).
    bool WaitFor(int ms) const;
    // The same as the signal, from the program itself.
    void Request();

#ifndef _WIN32
private:
    struct sigaction m_oldInt
    {
    };
    struct sigaction m_oldTerm
    {
    };
#endif
};
