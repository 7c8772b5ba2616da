/*
 * Two blocking helpers: one whole-block read and one write followed by a fixed settle wait.
 */
#include "SettingExchange.h"

#include "comm/Exchange.h"

#include <utility>

bool ReadSettingBlock(const SettingBlock& block, std::vector<int>& regs)
{
    // The reply lands in a scratch vector, so a failed exchange leaves the caller's regs
    // untouched.
    std::vector<int> got(static_cast<std::size_t>(block.Count()), 0);
    if (!ExchangeReadRegs(block.Start(), block.Count(), kSettingReadWaitMs, got.data(),
                          static_cast<int>(got.size())))
        return false;
    regs = std::move(got);
    return true;
}

bool SendSettingWrite(const RegisterWrite& write)
{
    const bool sent = SendWriteRegs(write.start, write.Count(), write.values.data());
    SleepMs(kSettingWriteWaitMs);
    return sent;
}
