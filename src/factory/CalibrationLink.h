#pragma once

// What the calibration workbench sends on the line, through g_SerialPort to g_nDeviceAddr on
// the calling thread, with the workbench's fixed waits. A run's measurement requests go
// through the owner's PollCycle; everything else here is a one-shot exchange. Writes that
// change the meter are confirmed by the meter's echo.

#include "CalibrationRun.h"

#include <array>
#include <optional>

class PollCycle;

namespace Calib {

// The measurement request of a run (25 registers from 0).
bool SendMeasureRequest(PollCycle& poll);

// Before a gain calibration: the calibration-enable write, twice, 300 ms apart.
void SendCalibrationEnable();

// The coefficient block after the tenth sample; nullopt when the meter did not answer.
std::optional<std::array<int, 21>> ReadCoefficientBlock();

// The phase factors (1017-1022) before a phase calibration; nullopt when the meter did not answer.
std::optional<std::array<int, 6>> ReadPhaseFactors();

// Writes the block, waits and reads the meter's echo: true only when the meter confirmed it.
bool WriteConfirmed(const WriteBlock& block, int waitMs);

// The one-shot commands of the workbench (系数恢复, 角度恢复, 恢复用户系数, 恢复默认系数,
// 电度与需量清除). Returns the notice to show: "清除成功！" for a confirmed clear,
// "无法读取仪表数据!" for any command the meter did not confirm, nothing for a confirmed restore.
std::optional<Notice> RunOneShot(Command command);

} // namespace Calib
