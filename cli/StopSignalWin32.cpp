/*
 * Does the same on Windows: a console control handler sets the flag and a manual-reset event, and
 * WaitFor blocks on that event for the time left. The event is created once and reset by each
 * constructor; the destructor only removes the handler.
 */
#include "StopSignal.h"

#include <atomic>
#include <chrono>

#include <windows.h>

namespace {

std::atomic<bool> g_requested{false};
HANDLE g_wake = nullptr; // manual-reset event, set by a stop request

// Ctrl+C, Ctrl+Break and closing the console window ask the command to stop.
BOOL WINAPI OnConsoleEvent(DWORD event)
{
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
        g_requested.store(true);
        if (g_wake)
            ::SetEvent(g_wake);
        // TRUE marks the event as handled, so the default action of ending the process does not
        // run; other events pass to the next handler.
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

StopSignal::StopSignal()
{
    g_requested.store(false);
    if (!g_wake)
        g_wake = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (g_wake)
        ::ResetEvent(g_wake);
    ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

StopSignal::~StopSignal()
{
    ::SetConsoleCtrlHandler(OnConsoleEvent, FALSE);
}

bool StopSignal::Requested() const
{
    return g_requested.load();
}

void StopSignal::Request()
{
    OnConsoleEvent(CTRL_C_EVENT);
}

bool StopSignal::WaitFor(int ms) const
{
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(ms);
    while (!Requested()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0)
            return false;
        // Without the event, it sleeps in slices of at most 50 ms so a request is still noticed
        // soon.
        if (g_wake)
            ::WaitForSingleObject(g_wake, static_cast<DWORD>(left));
        else
            ::Sleep(static_cast<DWORD>(left < 50 ? left : 50));
    }
    return true;
}
