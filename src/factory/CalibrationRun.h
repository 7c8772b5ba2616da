#pragma once

#include <string_view>

// A run of the calibration workbench as a plain object: the meter test, the gain calibration
// and the phase calibration, each driven tick by tick by whoever owns the timer and the port
// (the workbench form, or a command-line front end). The run decides; the owner sends the
// requests and writes it is told to, waits, and shows the notices.
//
// One tick: the owner reads the reply to the previous request and hands it to Tick(). The
// result says what to show and what to do next: poll again (send the measurement request),
// read the coefficient block (a calibration has its ten samples; pass the block to Finish()),
// or stop (the run has ended; show the notice, if any). Finish() gives the block to write;
// once written, Completed() says whether the meter confirmed it, and a confirmed calibration
// continues as a meter test.

#include "CalibrationCodec.h"

#include <optional>
#include <span>

namespace Calib {

enum class RunMode
{
    MeterTest = 0,
    Gain = 1,
    Phase = 2,
};

enum class NoticeIcon
{
    None,
    Information,
    Exclamation,
    Stop,
};

// A message box the run asks its owner to show.
struct Notice
{
    const char* text;
    const char* caption;
    NoticeIcon icon;

    // Equal texts, not equal pointers: a compiler need not merge the copies of one literal.
    friend bool operator==(const Notice& a, const Notice& b)
    {
        return std::string_view(a.text) == b.text && std::string_view(a.caption) == b.caption &&
               a.icon == b.icon;
    }
};

inline constexpr Notice kNoticeNotUnity{"功率因数不为1.0！", "警告", NoticeIcon::Stop};
inline constexpr Notice kNoticeNot05L{"功率因数不为0.5L！", "警告", NoticeIcon::Stop};
inline constexpr Notice kNoticeNoReply{"无法读取仪表数据！", "警告", NoticeIcon::Stop};
inline constexpr Notice kNoticeNoSignal{"未加载信号！", "警告", NoticeIcon::Stop};
inline constexpr Notice kNoticeCommFailed{"无法读取仪表数据!", "警告", NoticeIcon::Stop};
inline constexpr Notice kNoticeInvalid{"校准数据无效!", "警告", NoticeIcon::Stop};
inline constexpr Notice kNoticeImplausible{"校准偏差过大，请检查标准源与接线!", "警告",
                                           NoticeIcon::Stop};
inline constexpr Notice kNoticePointChanged{"测试点已改变，校准已停止!", "警告", NoticeIcon::Stop};
inline constexpr Notice kNoticeRestorePhaseFirst{"请先点击“角度恢复”恢复默认角差!", "警告",
                                                 NoticeIcon::Exclamation};
inline constexpr Notice kNoticeDone{"校准完成!", "提示", NoticeIcon::Information};
inline constexpr Notice kNoticeCleared{"清除成功！", "KRV68", NoticeIcon::None};

// Waits of a run, in milliseconds.
inline constexpr int kTickMs = 800;            // timer period
inline constexpr int kAfterRequestMs = 500;    // after each measurement request of a tick
inline constexpr int kAfterEnableMs = 300;     // after each calibration-enable write
inline constexpr int kEnableWrites = 2;        // the enable write goes twice before a gain run
inline constexpr int kCoefficientWaitMs = 200; // between the coefficient request and its reply
inline constexpr int kCalibWriteWaitMs = 100;  // between a calibration write and its echo
inline constexpr int kClearGapMs = 200;        // from the energy clear to the demand clear

enum class Next
{
    Poll,             // send the measurement request again
    ReadCoefficients, // stop the timer, read the coefficient block and call Finish()
    Stop,             // the run is over: stop the timer, enable the commands
};

struct TickResult
{
    Next next = Next::Stop;
    std::optional<Notice> notice;
    bool showMeter = false;    // column 3 holds new meter texts
    bool showVerdicts = false; // columns 2, 6, 7 and 8 hold new texts
    std::array<std::string, kQuantities> meter;
    std::array<std::string, kQuantities> expected;
    std::array<RowVerdict, kQuantities> verdicts;
};

struct FinishResult
{
    std::optional<WriteBlock> write; // the coefficients to write; none when refused
    std::optional<Notice> notice;    // why nothing is written
};

class CalibrationRun
{
public:
    enum class State
    {
        Idle,
        Running,   // the timer ticks
        Finishing, // ten samples taken: coefficients to read, then a write to confirm
    };

    State GetState() const { return m_state; }
    bool IsRunning() const { return m_state == State::Running; }
    RunMode Mode() const { return m_mode; }
    const Accumulator& Samples() const { return m_acc; }

    // 仪表测试: a meter test from the next tick; the samples stay as they are.
    void StartMeterTest();
    // 仪表校准 and 角度校准: sample count and sums back to 0. The standard source and the test
    // point are fixed for the run: a tick or Finish() with others stops it, nothing written.
    void StartGain(const SourceSettings& source, const TestPoint& point);
    void StartPhase(const SourceSettings& source, const TestPoint& point);

    // Before 角度校准: the phase factors (kPhaseFactorBlock) as read from the meter, or nullopt
    // when it did not answer. A phase calibration starts only from the neutral factors; the
    // notice to show instead, if any ("请先点击“角度恢复”恢复默认角差!", "无法读取仪表数据!").
    static std::optional<Notice> PhaseStartRefusal(std::optional<std::span<const int>> factors);
    // 停止, 死区设置: the run ends; partial sums are kept until the next start.
    void Stop();

    // `reply`: the 25 registers of the measurement block, or nullopt when the meter did not
    // answer (or answered with something else). A calibration also stops on a reading of a
    // quantity it calibrates more than 10 % from its expected value (a bench set wrong).
    TickResult Tick(const SourceSettings& source, const TestPoint& point,
                    std::optional<std::span<const int>> reply);

    // After Next::ReadCoefficients: the coefficient block (21 registers from 1000), or nullopt.
    FinishResult Finish(const SourceSettings& source, const TestPoint& point,
                        std::optional<std::span<const int>> coefficients);

    // After the write of Finish(): whether the meter echoed it. Confirmed: sample count and sums
    // back to 0 and "校准完成!"; the owner then starts a meter test. Otherwise the run ends.
    Notice Completed(bool confirmed);

private:
    State m_state = State::Idle;
    void StartCalibration(RunMode mode, const SourceSettings& source, const TestPoint& point);

    RunMode m_mode = RunMode::MeterTest;
    Accumulator m_acc;
    SourceSettings m_source; // of the running calibration
    TestPoint m_point;
};

} // namespace Calib
