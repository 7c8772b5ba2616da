#include "FactoryRun.h"

#include <chrono>
#include <thread>
#include <vector>

FactoryRunner::FactoryRunner(MeterLink& link, const FactoryPoint& point, int intervalMs)
    : m_link(link), m_point(point), m_intervalMs(intervalMs)
{
}

void FactoryRunner::Wait() const
{
    if (m_intervalMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(m_intervalMs));
}

Calib::TickResult FactoryRunner::Tick()
{
    std::vector<int> regs;
    std::optional<std::span<const int>> reply;
    if (m_link.ReadRegisters(Calib::kMeasureBlock.start, Calib::kMeasureBlock.count, regs))
        reply = std::span<const int>(regs);
    return m_run.Tick(m_point.source, m_point.point, reply);
}

std::optional<Calib::TickResult> FactoryRunner::MeterTest(int count, bool settle)
{
    m_run.StartMeterTest();
    Calib::TickResult tick;
    for (int i = 0; i < count; ++i) {
        if (i > 0 || settle)
            Wait();
        tick = Tick();
        if (tick.next == Calib::Next::Stop)
            return std::nullopt;
    }
    m_run.Stop();
    return tick;
}

FactoryRunner::Calibration FactoryRunner::Calibrate(Calib::RunMode mode,
                                                    const std::function<void(int)>& progress)
{
    Calibration c;
    if (mode == Calib::RunMode::Gain) {
        const Calib::WriteBlock enable = Calib::CalibrationEnableWrite();
        for (int i = 0; i < Calib::kEnableWrites; ++i) {
            if (!m_link.WriteRegisters(enable.start, enable.regs))
                return c;
            std::this_thread::sleep_for(std::chrono::milliseconds(Calib::kAfterEnableMs));
        }
        m_run.StartGain();
    } else {
        m_run.StartPhase();
    }

    for (bool first = true;; first = false) {
        if (!first)
            Wait();
        const Calib::TickResult tick = Tick();
        if (progress && tick.showVerdicts)
            progress(static_cast<int>(m_run.Samples().samples));
        if (tick.next == Calib::Next::ReadCoefficients)
            break;
        if (tick.next == Calib::Next::Stop) {
            // A missing reply is the link's failure; anything else ends the run by its rule.
            if (tick.notice && *tick.notice != Calib::kNoticeNoReply) {
                c.status = Calibration::Refused;
                c.notice = tick.notice;
            }
            return c;
        }
    }

    std::vector<int> block;
    std::optional<std::span<const int>> coefficients;
    if (m_link.ReadRegisters(Calib::kCoefficientBlock.start, Calib::kCoefficientBlock.count,
                             block)) {
        coefficients = std::span<const int>(block);
        std::copy(block.begin(), block.end(), c.before.begin());
    }
    const Calib::FinishResult finish = m_run.Finish(m_point.source, m_point.point, coefficients);
    if (!finish.write) {
        if (coefficients) {
            c.status = Calibration::Refused;
            c.notice = finish.notice;
        }
        return c;
    }
    c.write = *finish.write;
    const bool confirmed = m_link.WriteRegisters(c.write.start, c.write.regs);
    c.notice = m_run.Completed(confirmed);
    c.status = confirmed ? Calibration::Written : Calibration::Failed;
    return c;
}
