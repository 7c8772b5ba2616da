// Which bytes a form takes as the reply to its request: only a good frame that carries exactly
// what was asked for, wherever it starts among the bytes received.
#include "Exchange.h"
#include "FrameBytes.h"

#include <gtest/gtest.h>

namespace {

Frame Concat(std::initializer_list<Frame> parts)
{
    Frame all;
    for (const Frame& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Reply to "read 2 registers from 40": CT ratio 5, PT ratio 1.
const Frame kCtReply = Sealed(Hex("01 03 04 00 05 00 01"));
// A late reply to an earlier 4-register request.
const Frame kStale = Sealed(Hex("01 03 08 00 11 00 22 00 33 00 44"));

TEST(ExchangeReply, TakesOnlyTheFrameThatAnswersTheRequest)
{
    const Frame staleTail(kStale.begin() + 4, kStale.end());
    struct Case
    {
        const char* what;
        Frame bytes;
        bool found;
    } cases[] = {
        {"the reply alone", kCtReply, true},
        {"after a late reply to another request", Concat({kStale, kCtReply}), true},
        {"after the tail of a purged reply", Concat({staleTail, kCtReply}), true},
        {"only a reply to another request", kStale, false},
        {"a reply with one register fewer", Sealed(Hex("01 03 02 00 05")), false},
        {"a reply with one register more", Sealed(Hex("01 03 06 00 05 00 01 00 09")), false},
        {"an exception", Sealed(Hex("01 83 02")), false},
        {"the reply cut short", Frame(kCtReply.begin(), kCtReply.end() - 1), false},
        {"nothing", Frame{}, false},
    };
    for (const Case& c : cases) {
        int out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        const auto bytes = ExactCopy(c.bytes, c.bytes.size());
        const bool found = CheckReply(RequestKind::ReadRegs, bytes.get(),
                                      static_cast<int>(c.bytes.size()), 2, out, 8);
        EXPECT_EQ(found, c.found) << c.what;
        if (found) {
            EXPECT_EQ(out[0], 5) << c.what;
            EXPECT_EQ(out[1], 1) << c.what;
        } else {
            EXPECT_EQ(out[0], -1) << c.what << ": a refused reply writes nothing";
        }
    }
}

TEST(ExchangeReply, BitRepliesCarryWholeBytes)
{
    const Frame inputs = Sealed(Hex("01 02 01 02")); // DI1 on
    int bits[16] = {};
    EXPECT_TRUE(CheckReply(RequestKind::ReadInputs, inputs.data(), static_cast<int>(inputs.size()),
                           2, bits, 16));
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 1);
    EXPECT_FALSE(CheckReply(RequestKind::ReadCoils, inputs.data(), static_cast<int>(inputs.size()),
                            2, bits, 16))
        << "an inputs reply does not answer a coils request";
}

} // namespace
