// The table-driven CRC must agree with the bitwise definition on any data and alignment.

#include "FrameBytes.h"
#include "MeterProtocol.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The fixed points are the nine-digit check string, the empty input, and three zero bytes. The
// empty input must leave the CRC at its starting value 0xFFFF without reading the null pointer.
TEST(Crc, KnownValues)
{
    const std::string check = "123456789";
    EXPECT_EQ(MeterProtocol::CalcCRC(reinterpret_cast<const Byte*>(check.data()), 9), 0x4B37);
    EXPECT_EQ(MeterProtocol::CalcCRC(nullptr, 0), 0xFFFF);
    const Byte zeros[3] = {};
    EXPECT_EQ(MeterProtocol::CalcCRC(zeros, 3), 0xC071);
}

TEST(Crc, AgreesWithTheBitwiseDefinitionOnRandomData)
{
    // A fixed seed keeps the data, offsets and lengths the same on every run, so a failure can be
    // replayed.
    std::mt19937 rng(20240611);
    std::vector<Byte> data(5000);
    for (Byte& b : data)
        b = static_cast<Byte>(rng());
    std::uniform_int_distribution<int> offset(0, 15);
    std::uniform_int_distribution<int> length(0, 4000);
    // The first 64 trials take lengths 0 to 63 in turn, so every short length, including zero, is
    // checked; the rest draw up to 4000 bytes. With offsets 0 to 15, the farthest end is 4015,
    // inside the 5000-byte buffer.
    for (int trial = 0; trial < 400; ++trial) {
        const int at = offset(rng);
        const int len = trial < 64 ? trial : length(rng);
        // ASSERT stops at the first disagreement, and the message gives the offset and length to
        // reproduce it.
        ASSERT_EQ(MeterProtocol::CalcCRC(data.data() + at, len),
                  BitwiseCrc(data.data() + at, static_cast<std::size_t>(len)))
            << "offset " << at << " length " << len;
    }
}

} // namespace
