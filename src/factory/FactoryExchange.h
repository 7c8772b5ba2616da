#pragma once

#include "settings/SettingBlock.h"

#include <vector>

// The blocking exchanges of the factory forms and dialogs, on the user-interface thread,
// through g_SerialPort to g_nDeviceAddr.

// Reads count registers from start with function 3: write the request, wait waitMs, read and
// check the reply. On success regs holds the count registers (regs[0] is register start); on
// failure regs is left as it was.
bool ReadFactoryRegs(int start, int count, int waitMs, std::vector<int>& regs);

// Sends the function-16 write and waits waitMs. The meter's answer is not read: the read-back
// that follows shows what the meter holds. Returns false when the port took nothing.
bool SendFactoryWrite(const RegisterWrite& write, int waitMs);
