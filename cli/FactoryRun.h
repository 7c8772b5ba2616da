#pragma once

#include "FactoryPoint.h"
#include "MeterLink.h"
#include "factory/CalibrationRun.h"

#include <array>
#include <chrono>
#include <functional>
#include <optional>

class StopSignal;

// The workbench's runs on a MeterLink: the same CalibrationRun decides, tick by tick; here a
// tick is a measurement read that waits for its reply. Ticks are `intervalMs` apart from
// request to request (the reply's time on the line is part of the interval, as on the
// workbench's timer), and a stop request (Ctrl+C, SIGTERM) ends a run at its next wait.
class FactoryRunner
{
public:
    FactoryRunner(MeterLink& link, const FactoryPoint& point, int intervalMs,
                  const StopSignal* stop = nullptr);

    struct Test
    {
        enum Status
        {
            Done,        // `tick` is the last tick
            Failed,      // the meter did not answer (the link's failure says why)
            Interrupted, // a stop was requested
        };
        Status status = Failed;
        Calib::TickResult tick;
    };

    // A meter test of `count` ticks; the first at once.
    Test MeterTest(int count);

    struct Calibration
    {
        enum Status
        {
            Written,     // the meter confirmed the new coefficients
            Refused,     // the run ended without writing: `notice` says why
            Failed,      // the meter did not answer or did not confirm (the link's failure)
            Interrupted, // a stop was requested before anything was written
        };
        Status status = Failed;
        std::optional<Calib::Notice> notice;
        Calib::WriteBlock write{0, {}};
        std::array<int, 21> before{}; // the coefficient block read after the tenth sample
        std::optional<Calib::TickResult> lastTick; // the tick that ended a refused run
    };

    // A gain (RunMode::Gain) or phase (RunMode::Phase) calibration: for a phase run the phase
    // factors read first (only neutral ones let it start), for a gain run the enable writes;
    // ten samples, the coefficient block, the write the run computes. `progress`, when given,
    // hears the number of samples taken after each one; `written` hears of a confirmed write
    // the moment its echo is in.
    Calibration Calibrate(Calib::RunMode mode, const std::function<void(int)>& progress = {},
                          const std::function<void(const Calibration&)>& written = {});

private:
    // One tick: the measurement block read and handed to the run.
    Calib::TickResult Tick();
    // Until one interval after the last request; false when a stop was requested.
    bool WaitForNextTick();
    bool Sleep(int ms) const;
    bool Stopped() const;

    MeterLink& m_link;
    FactoryPoint m_point;
    int m_intervalMs;
    const StopSignal* m_stop;
    Calib::CalibrationRun m_run;
    std::chrono::steady_clock::time_point m_lastRequest;
};
