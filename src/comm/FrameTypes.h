#pragma once

#include <cstdint>

using Byte = std::uint8_t;

// Largest frame any operation builds or accepts: a 123-register write is 255 bytes.
inline constexpr int kMaxFrame = 256;
inline constexpr int kMaxReadRegs = 125;
inline constexpr int kMaxWriteRegs = 123;
inline constexpr int kMaxBits = 2000;
