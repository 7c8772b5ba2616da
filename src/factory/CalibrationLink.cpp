/*
 * Turns the workbench's register blocks into exchanges on the line. The measurement request goes
 * through the caller's PollCycle. The enable write is sent without reading an echo. The
 * coefficient and phase-factor reads and every confirmed write go through the Exchange functions
 * with a fixed wait. RunOneShot maps each command to its write block and wait, and turns an
 * exchange that was not confirmed into the communication-failure notice.
 */
#include "CalibrationLink.h"

#include "comm/Exchange.h"

#include <chrono>

namespace Calib {

namespace {

constexpr int kRestoreGainsWaitMs = 100;
constexpr int kRestorePhaseWaitMs = 100;
constexpr int kRestoreCommandWaitMs = 300;
// Each clear write waits for its echo as long as the gap between the two clears, 200 ms.
constexpr int kClearWaitMs = kClearGapMs;

} // namespace

bool SendMeasureRequest(PollCycle& poll)
{
    return poll.SendReadRegs(kMeasureBlock.start, kMeasureBlock.count);
}

void SendCalibrationEnable()
{
    const WriteBlock enable = CalibrationEnableWrite();
    // The enable write is sent kEnableWrites (two) times, with kAfterEnableMs (300 ms) after each,
    // including the last. A gain run's next request therefore follows the final enable by 300 ms.
    // No echo is read here.
    for (int i = 0; i < kEnableWrites; ++i) {
        SendWriteRegs(enable.start, static_cast<int>(enable.regs.size()), enable.regs.data());
        SleepMs(kAfterEnableMs);
    }
}

// Returns the 21 registers c0-c20 only when ExchangeReadRegs reports success; otherwise nullopt.
std::optional<std::array<int, 21>> ReadCoefficientBlock()
{
    std::array<int, 21> regs{};
    if (!ExchangeReadRegs(kCoefficientBlock.start, kCoefficientBlock.count, kCoefficientWaitMs,
                          regs.data(), static_cast<int>(regs.size())))
        return std::nullopt;
    return regs;
}

std::optional<std::array<int, 6>> ReadPhaseFactors()
{
    std::array<int, 6> regs{};
    if (!ExchangeReadRegs(kPhaseFactorBlock.start, kPhaseFactorBlock.count, kCoefficientWaitMs,
                          regs.data(), static_cast<int>(regs.size())))
        return std::nullopt;
    return regs;
}

bool WriteConfirmed(const WriteBlock& block, int waitMs)
{
    return ExchangeWriteRegs(block.start, static_cast<int>(block.regs.size()), block.regs.data(),
                             waitMs);
}

std::optional<Notice> RunOneShot(Command command)
{
    // This stays false on any path that breaks out of the switch without a confirmed exchange, so
    // the failure notice follows below.
    bool confirmed = false;
    switch (command) {
    case Command::RestoreGains:
        // The block read first: a meter that does not answer gets no write.
        confirmed =
            ReadCoefficientBlock() && WriteConfirmed(DefaultGainWrite(), kRestoreGainsWaitMs);
        break;
    case Command::RestorePhase:
        confirmed = WriteConfirmed(NeutralPhaseWrite(), kRestorePhaseWaitMs);
        break;
    case Command::RestoreUser:
        confirmed = WriteConfirmed(RestoreUserWrite(), kRestoreCommandWaitMs);
        break;
    case Command::RestoreFactory:
        confirmed = WriteConfirmed(RestoreFactoryWrite(), kRestoreCommandWaitMs);
        break;
    case Command::ClearEnergy:
        // Energy first, then demand 200 ms after it; a clear the meter did not confirm stops
        // the sequence.
        {
            // The time is taken before the energy write, so the 200 ms gap counts from the send,
            // not from the echo.
            const auto sent = std::chrono::steady_clock::now();
            if (!WriteConfirmed(EnergyClearWrite(), kClearWaitMs))
                return kNoticeCommFailed;
            // The echo may come before the gap is over: the demand clear waits for the rest.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                sent + std::chrono::milliseconds(kClearGapMs) - std::chrono::steady_clock::now());
            // ceil rounds up to whole milliseconds. For example, an echo after 130 ms leaves 70 ms
            // to sleep, while an echo that used the full 200 ms wait leaves nothing.
            if (left.count() > 0)
                SleepMs(static_cast<int>(left.count()));
            if (WriteConfirmed(DemandClearWrite(), kClearWaitMs))
                return kNoticeCleared;
            return kNoticeCommFailed;
        }
    // Any other command sends nothing and shows no notice.
    default:
        return std::nullopt;
    }
    if (!confirmed)
        return kNoticeCommFailed;
    return std::nullopt;
}

} // namespace Calib
