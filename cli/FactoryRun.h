#pragma once

#include "FactoryPoint.h"
#include "MeterLink.h"
#include "factory/CalibrationRun.h"

#include <array>
#include <functional>
#include <optional>

// The workbench's runs on a MeterLink: the same CalibrationRun decides, tick by tick; here a
// tick is a measurement read that waits for its reply, and the ticks are `intervalMs` apart.
class FactoryRunner
{
public:
    FactoryRunner(MeterLink& link, const FactoryPoint& point, int intervalMs);

    // A meter test of `count` ticks. The first comes at once, or after one interval when
    // `settle` (the meter has just taken new coefficients). The last tick; nothing when the
    // meter did not answer (the link's failure says why).
    std::optional<Calib::TickResult> MeterTest(int count, bool settle);

    struct Calibration
    {
        enum Status
        {
            Written, // the meter confirmed the new coefficients
            Refused, // the run ended without writing: `notice` says why
            Failed,  // the meter did not answer or did not confirm (the link's failure)
        };
        Status status = Failed;
        std::optional<Calib::Notice> notice;
        Calib::WriteBlock write{0, {}};
        std::array<int, 21> before{}; // the coefficient block read after the tenth sample
    };

    // A gain (RunMode::Gain) or phase (RunMode::Phase) calibration: the enable writes for a
    // gain run, ten samples, the coefficient block, the write the run computes. `progress`,
    // when given, hears the number of samples taken after each one.
    Calibration Calibrate(Calib::RunMode mode, const std::function<void(int)>& progress = {});

private:
    // One tick: the measurement block read and handed to the run.
    Calib::TickResult Tick();
    void Wait() const;

    MeterLink& m_link;
    FactoryPoint m_point;
    int m_intervalMs;
    Calib::CalibrationRun m_run;
};
