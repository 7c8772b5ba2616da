/*
 * FactoryRunner drives a CalibrationRun over a MeterLink: each tick stamps the request time, reads
 * the measurement block and hands the reply, or its absence, to the run, whose Next value decides
 * what happens next. MeterTest and Calibrate share that tick and pace later ticks with
 * WaitForNextTick, so ticks start one interval apart no matter how long a reply took. A stop comes
 * from the optional StopSignal, either checked between steps or ending a wait early. Calibrate
 * prepares the meter first (enable writes for gain, a check of the phase factors for phase), ticks
 * until the run asks for coefficients, then reads the coefficient block, sends the write Finish
 * computes and reports through Completed.
 */
#include "FactoryRun.h"

#include "StopSignal.h"

#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;

FactoryRunner::FactoryRunner(MeterLink& link, const FactoryPoint& point, int intervalMs,
                             const StopSignal* stop)
    : m_link(link), m_point(point), m_intervalMs(intervalMs), m_stop(stop)
{
}

bool FactoryRunner::Stopped() const
{
    // Without a StopSignal this is always false, so such a run can only end by its own rule or a
    // link failure.
    return m_stop && m_stop->Requested();
}

bool FactoryRunner::Sleep(int ms) const
{
    // A deadline already past needs no wait. For example, with a 500 ms interval and a reply that
    // took 620 ms, the time left is -120 ms, so the next tick goes at once unless a stop is
    // pending.
    if (ms <= 0)
        return !Stopped();
    // WaitFor returning true is read as a stop during the wait and becomes false here.
    if (m_stop)
        return !m_stop->WaitFor(ms);
    // With no signal the sleep cannot be cut short and always reports no stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return true;
}

bool FactoryRunner::WaitForNextTick()
{
    // The interval runs from the last request, not the last reply. ceil rounds up so the wait
    // never ends early: 499.2 ms left becomes 500 ms.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        m_lastRequest + std::chrono::milliseconds(m_intervalMs) - Clock::now());
    return Sleep(static_cast<int>(left.count()));
}

Calib::TickResult FactoryRunner::Tick()
{
    std::vector<int> regs;
    std::optional<std::span<const int>> reply;
    // The stamp is taken before the read so the reply's time on the line counts toward the
    // interval.
    m_lastRequest = Clock::now();
    // A failed read leaves `reply` empty; the run itself turns that into a Stop tick (Calibrate
    // tells it apart by kNoticeNoReply).
    if (m_link.ReadRegisters(Calib::kMeasureBlock.start, Calib::kMeasureBlock.count, regs))
        reply = std::span<const int>(regs);
    return m_run.Tick(m_point.source, m_point.point, reply);
}

FactoryRunner::Test FactoryRunner::MeterTest(int count)
{
    // The status starts as Failed, so a count of zero or less runs no tick and returns Failed with
    // a default tick.
    Test t;
    m_run.StartMeterTest();
    for (int i = 0; i < count; ++i) {
        // The first tick needs no wait; later ones wait one interval from the previous request.
        // The Stopped check also catches a stop that arrives when no wait was needed.
        if ((i > 0 && !WaitForNextTick()) || Stopped()) {
            t.status = Test::Interrupted;
            break;
        }
        t.tick = Tick();
        // A meter test ends early only when the run says Stop, which is reported as Failed.
        if (t.tick.next == Calib::Next::Stop) {
            t.status = Test::Failed;
            break;
        }
        // Set after each tick, so a full loop ends Done with `tick` holding the last result.
        t.status = Test::Done;
    }
    // Reached on every loop exit, including an interrupted or failed test.
    m_run.Stop();
    return t;
}

FactoryRunner::Calibration
FactoryRunner::Calibrate(Calib::RunMode mode, const std::function<void(int)>& progress,
                         const std::function<void(const Calibration&)>& written)
{
    Calibration c;
    // Any exit after a stop goes through here so the run is stopped before the result is returned.
    // The lambda returns a copy of `c`.
    const auto interrupted = [&] {
        m_run.Stop();
        c.status = Calibration::Interrupted;
        return c;
    };
    // Checked before anything is sent, so an early stop writes nothing to the meter.
    if (Stopped())
        return interrupted();
    if (mode == Calib::RunMode::Gain) {
        const Calib::WriteBlock enable = Calib::CalibrationEnableWrite();
        // A failed enable write returns `c` with its default Failed status; the run has not been
        // started at that point.
        for (int i = 0; i < Calib::kEnableWrites; ++i) {
            if (!m_link.WriteRegisters(enable.start, enable.regs))
                return c;
            // The meter's own settling time after each enable.
            if (!Sleep(Calib::kAfterEnableMs))
                return interrupted();
        }
        // The gain run starts only after every enable write and its settling sleep have succeeded.
        m_run.StartGain(m_point.source, m_point.point);
    } else {
        // A second phase calibration would undo the first: only from neutral factors.
        std::vector<int> factors;
        // A failed read of the phase factors ends the run as Failed before it starts.
        if (!m_link.ReadRegisters(Calib::kPhaseFactorBlock.start, Calib::kPhaseFactorBlock.count,
                                  factors))
            return c;
        // A notice from PhaseStartRefusal means the factors are not neutral; the run is not
        // started and Refused carries the reason.
        if (const auto refusal = Calib::CalibrationRun::PhaseStartRefusal(factors)) {
            c.status = Calibration::Refused;
            c.notice = refusal;
            return c;
        }
        m_run.StartPhase(m_point.source, m_point.point);
    }

    // The first sample is taken at once; each later one waits one interval from the previous
    // request.
    for (bool first = true;; first = false) {
        if (!first && !WaitForNextTick())
            return interrupted();
        const Calib::TickResult tick = Tick();
        // The tick that ends the run is not counted, so `progress` only hears counts of samples
        // the run kept.
        if (progress && tick.next != Calib::Next::Stop)
            progress(static_cast<int>(m_run.Samples().samples));
        if (tick.next == Calib::Next::ReadCoefficients)
            break;
        // Without a notice, or with kNoticeNoReply, `c` stays Failed and the caller reports the
        // link's own failure. `lastTick` is kept only when the tick has verdicts to show.
        if (tick.next == Calib::Next::Stop) {
            // A missing reply is the link's failure; anything else ends the run by its rule.
            if (tick.notice && *tick.notice != Calib::kNoticeNoReply) {
                c.status = Calibration::Refused;
                c.notice = tick.notice;
                if (tick.showVerdicts)
                    c.lastTick = tick;
            }
            return c;
        }
    }
    // The last chance to stop before the meter's coefficients are written.
    if (Stopped())
        return interrupted();

    std::vector<int> block;
    std::optional<std::span<const int>> coefficients;
    // `before` keeps the block as it was read, so the written values can be shown next to the old
    // ones.
    if (m_link.ReadRegisters(Calib::kCoefficientBlock.start, Calib::kCoefficientBlock.count,
                             block)) {
        coefficients = std::span<const int>(block);
        std::copy(block.begin(), block.end(), c.before.begin());
    }
    // Finish receives nullopt when the coefficient read failed and decides from that.
    const Calib::FinishResult finish = m_run.Finish(m_point.source, m_point.point, coefficients);
    if (!finish.write) {
        // Without a write, Refused applies only when the coefficients were read; a failed read
        // stays Failed.
        if (coefficients) {
            c.status = Calibration::Refused;
            c.notice = finish.notice;
        }
        return c;
    }
    c.write = *finish.write;
    // The write is confirmed by the meter's echo, and Completed hears whether it was. The
    // `written` callback runs only on confirmation, before the caller's follow-up meter test.
    const bool confirmed = m_link.WriteRegisters(c.write.start, c.write.regs);
    c.notice = m_run.Completed(confirmed);
    c.status = confirmed ? Calibration::Written : Calibration::Failed;
    if (confirmed && written)
        written(c);
    return c;
}
