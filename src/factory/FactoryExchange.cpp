/*
 * Wraps the blocking register read and write for the factory dialogs. It reads into a temporary
 * buffer so the caller's vector changes only on success.
 */
#include "FactoryExchange.h"

#include "comm/Exchange.h"

#include <utility>

bool ReadFactoryRegs(int start, int count, int waitMs, std::vector<int>& regs)
{
    std::vector<int> got(static_cast<std::size_t>(count), 0);
    if (!ExchangeReadRegs(start, count, waitMs, got.data(), count))
        return false;
    regs = std::move(got);
    return true;
}

bool SendFactoryWrite(const RegisterWrite& write, int waitMs)
{
    const bool sent = SendWriteRegs(write.start, write.Count(), write.values.data());
    // Waits even when the port took nothing.
    SleepMs(waitMs);
    return sent;
}
