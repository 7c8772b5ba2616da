/*
 * Holds the state of one workbench run and decides each step. The Start functions set the mode and
 * state. Tick checks the test point and the reply, then polls again, stops with a notice, or moves
 * to Finishing after ten accepted samples. Finish turns the averages into a write block or a
 * refusal, and Completed ends the step after the owner's write. A calibration keeps the source and
 * test point it began with, and Tick and Finish compare the owner's current values against them,
 * so the owner must pass the dialog's present values on every call.
 */
#include "CalibrationRun.h"

namespace Calib {

// A meter test records no source or point because it never compares them, and it leaves m_acc as
// it is.
void CalibrationRun::StartMeterTest()
{
    m_mode = RunMode::MeterTest;
    m_state = State::Running;
}

void CalibrationRun::StartCalibration(RunMode mode, const SourceSettings& source,
                                      const TestPoint& point)
{
    m_mode = mode;
    // Clearing here keeps the partial sums of a stopped calibration out of the next one.
    m_acc.Clear();
    m_source = source;
    m_point = point;
    m_state = State::Running;
}

void CalibrationRun::StartGain(const SourceSettings& source, const TestPoint& point)
{
    StartCalibration(RunMode::Gain, source, point);
}

void CalibrationRun::StartPhase(const SourceSettings& source, const TestPoint& point)
{
    StartCalibration(RunMode::Phase, source, point);
}

std::optional<Notice> CalibrationRun::PhaseStartRefusal(std::optional<std::span<const int>> factors)
{
    // A missing reply, or one that ReplyCovers rejects for the six-register block, counts as a
    // failed read before the factors are inspected.
    if (!factors || !ReplyCovers(static_cast<int>(factors->size()), kPhaseFactorBlock.count))
        return kNoticeCommFailed;
    if (!NeutralPhaseFactors(*factors))
        return kNoticeRestorePhaseFirst;
    return std::nullopt;
}

void CalibrationRun::Stop()
{
    m_state = State::Idle;
}

TickResult CalibrationRun::Tick(const SourceSettings& source, const TestPoint& point,
                                std::optional<std::span<const int>> reply)
{
    TickResult r;
    // In Idle or Finishing, a tick returns an empty result with Next::Stop and no notice, so a
    // stray timer tick changes nothing.
    if (m_state != State::Running)
        return r;
    // Every stopping path of a tick goes through here, so the run is Idle whenever Next::Stop
    // comes with a notice.
    const auto end = [&](const Notice& notice) {
        m_state = State::Idle;
        r.next = Next::Stop;
        r.notice = notice;
        return r;
    };

    // A calibration only means something at the test point it started with: a changed radio
    // button or standard source stops it at the next tick.
    const bool calibrating = m_mode != RunMode::MeterTest;
    if (calibrating && (point != m_point || !(source == m_source)))
        return end(kNoticePointChanged);
    // The point comparison runs first, so these angle checks only catch a calibration that was
    // started at the wrong angle.
    if (m_mode == RunMode::Gain && point.angle != kAngleUnity)
        return end(kNoticeNotUnity);
    if (m_mode == RunMode::Phase && point.angle != kAngle05L)
        return end(kNoticeNot05L);

    if (!reply || !ReplyCovers(static_cast<int>(reply->size()), kMeasureBlock.count))
        return end(kNoticeNoReply);
    r.meter = MeterTexts(*reply);
    r.showMeter = true;
    // A meter test keeps showing all-zero readings; only a calibration stops on them.
    if (m_mode != RunMode::MeterTest && NoSignal(r.meter))
        return end(kNoticeNoSignal);

    r.expected = ExpectedTexts(ExpectedValues(source, point));
    r.verdicts = JudgeRows(r.meter, r.expected);
    r.showVerdicts = true;
    if (m_mode == RunMode::MeterTest) {
        r.next = Next::Poll;
        return r;
    }

    const RowValues values = MeterValues(*reply);
    if (CalibratedQuantityOff(m_mode == RunMode::Phase, values, ExpectedValues(source, point)))
        return end(kNoticeImplausible);
    // Only readings that passed every check are counted. The tenth accepted reading brings samples
    // to 10 and switches the run to Finishing instead of polling.
    m_acc.Add(values);
    if (m_acc.samples < kSamplesPerCalibration) {
        r.next = Next::Poll;
        return r;
    }
    m_state = State::Finishing;
    r.next = Next::ReadCoefficients;
    return r;
}

FinishResult CalibrationRun::Finish(const SourceSettings& source, const TestPoint& point,
                                    std::optional<std::span<const int>> coefficients)
{
    FinishResult f;
    // Only a calibration in Finishing gets a result; in any other case f holds no write and no
    // notice.
    if (m_state != State::Finishing || m_mode == RunMode::MeterTest)
        return f;
    if (point != m_point || !(source == m_source)) {
        m_state = State::Idle;
        f.notice = kNoticePointChanged;
        return f;
    }
    if (!coefficients ||
        !ReplyCovers(static_cast<int>(coefficients->size()), kCoefficientBlock.count)) {
        m_state = State::Idle;
        f.notice = kNoticeCommFailed;
        return f;
    }

    const std::array<float, 15> averages = m_acc.Averages();
    const RowValues expected = ExpectedValues(source, point);
    // When the verdict is Ok, the state stays Finishing until Completed() receives the echo
    // result.
    CalibVerdict verdict;
    if (m_mode == RunMode::Gain) {
        const GainResult g = NewGains(*coefficients, averages, expected);
        verdict = g.verdict;
        f.write = GainWrite(g.gains);
    } else {
        // The block read only confirms that the meter answers.
        const PhaseResult p = NewPhaseFactors(averages, expected);
        verdict = p.verdict;
        f.write = PhaseWrite(p.factors);
    }
    if (verdict != CalibVerdict::Ok) {
        // The block is built before the verdict is checked, so it is dropped here for any refusal.
        f.write.reset();
        f.notice = verdict == CalibVerdict::InvalidData ? kNoticeInvalid : kNoticeImplausible;
        m_state = State::Idle;
    }
    return f;
}

Notice CalibrationRun::Completed(bool confirmed)
{
    m_state = State::Idle;
    if (!confirmed)
        return kNoticeCommFailed;
    // Samples are cleared only after a confirmed write. An unconfirmed one keeps them until the
    // next StartGain or StartPhase clears them.
    m_acc.Clear();
    return kNoticeDone;
}

} // namespace Calib
