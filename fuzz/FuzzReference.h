#pragma once

// What the fuzz targets check against: a CRC computed bit by bit, as the protocol describes it,
// rather than by the table the code under test uses, and a check that stops the run.

#include <cstddef>
#include <cstdint>

inline void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

inline std::uint16_t BitwiseCrc(const std::uint8_t* data, std::size_t len)
{
    std::uint16_t crc = 0xFFFF;
    for (std::size_t i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}
