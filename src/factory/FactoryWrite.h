#pragma once

#include <vector>

// Factory block writes. The meter takes a write to a factory block (coefficients, phase
// factors, dead zones, system configuration, serial number, command registers 503, 9002 and
// 9003) only when its first register is the key word; the data follows it, so on the wire it
// sits one register higher than where the same block is read. A write without the key word is
// refused with exception 3. The energy presets, the clears and the user parameters carry none.
inline constexpr int kFactoryWriteKey = 52;

// The command value written after the key word to 503, 9002 and 9003 (and alone to 251).
inline constexpr int kMeterCommand = 888;

// The registers of a factory write: the key word, then the data.
std::vector<int> WithWriteKey(const std::vector<int>& data);
