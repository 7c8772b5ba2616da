// Which bytes a form takes as the reply to its request: only a good frame from the addressed
// device that carries exactly what was asked for, wherever it starts among the bytes received;
// and which bytes confirm a write.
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
        {"the same reply from device 7", Sealed(Hex("07 03 04 00 05 00 01")), false},
        {"after a reply from device 7", Concat({Sealed(Hex("07 03 04 00 63 00 63")), kCtReply}),
         true},
        {"the reply cut short", Frame(kCtReply.begin(), kCtReply.end() - 1), false},
        {"nothing", Frame{}, false},
    };
    for (const Case& c : cases) {
        int out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        const auto bytes = ExactCopy(c.bytes, c.bytes.size());
        const bool found = CheckReply(RequestKind::ReadRegs, 1, bytes.get(),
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
    EXPECT_TRUE(CheckReply(RequestKind::ReadInputs, 1, inputs.data(),
                           static_cast<int>(inputs.size()), 2, bits, 16));
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 1);
    EXPECT_FALSE(CheckReply(RequestKind::ReadCoils, 1, inputs.data(),
                            static_cast<int>(inputs.size()), 2, bits, 16))
        << "an inputs reply does not answer a coils request";
}

TEST(ExchangeReply, OnlyTheEchoOfTheSameWriteConfirmsIt)
{
    const Frame clearEnergy = Sealed(Hex("01 10 00 FC 00 01 02 00 4E")); // 78 to register 252
    const Frame relayOn = Sealed(Hex("01 05 00 01 FF 00"));
    struct Case
    {
        const char* what;
        const Frame& request;
        Frame bytes;
        bool confirmed;
    } cases[] = {
        {"the echo", clearEnergy, Sealed(Hex("01 10 00 FC 00 01")), true},
        {"the echo after noise", clearEnergy,
         Concat({Hex("00 FF 5A"), Sealed(Hex("01 10 00 FC 00 01"))}), true},
        {"an echo of another register", clearEnergy, Sealed(Hex("01 10 00 FB 00 01")), false},
        {"an echo of another count", clearEnergy, Sealed(Hex("01 10 00 FC 00 02")), false},
        {"an echo from device 2", clearEnergy, Sealed(Hex("02 10 00 FC 00 01")), false},
        {"an exception", clearEnergy, Sealed(Hex("01 90 03")), false},
        {"the echo with a bad CRC", clearEnergy, Hex("01 10 00 FC 00 01 00 00"), false},
        {"the coil echo", relayOn, Sealed(Hex("01 05 00 01 FF 00")), true},
        {"an echo of the other coil", relayOn, Sealed(Hex("01 05 00 00 FF 00")), false},
        {"an echo of the other state", relayOn, Sealed(Hex("01 05 00 01 00 00")), false},
        {"nothing", clearEnergy, Frame{}, false},
    };
    for (const Case& c : cases) {
        const auto bytes = ExactCopy(c.bytes, c.bytes.size());
        EXPECT_EQ(CheckWriteEcho(c.request.data(), bytes.get(), static_cast<int>(c.bytes.size())),
                  c.confirmed)
            << c.what;
    }
}

} // namespace
