#pragma once

#include "SettingBlock.h"

#include <vector>

// The blocking exchanges of the settings forms, on the user-interface thread, through
// g_SerialPort to g_nDeviceAddr.

// A block read waits this long for the reply.
inline constexpr int kSettingReadWaitMs = 400;
// A write is followed by this wait before the block is read back.
inline constexpr int kSettingWriteWaitMs = 300;

// Reads the whole block with function 3: write the request, wait kSettingReadWaitMs, read and
// check the reply. On success regs holds block.Count() registers (regs[0] is block.Start());
// on failure regs is left as it was.
bool ReadSettingBlock(const SettingBlock& block, std::vector<int>& regs);

// Sends the function-16 write and waits kSettingWriteWaitMs. The meter's answer is not read:
// the read-back that follows shows what the meter holds. Returns false when the port took
// nothing (no connection), so that the caller knows the meter cannot have been changed.
bool SendSettingWrite(const RegisterWrite& write);
