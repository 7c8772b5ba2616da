// Which bytes a form takes as the reply to its request: only a good frame from the addressed
// device that carries exactly what was asked for, wherever it starts among the bytes received;
// and which bytes confirm a write.
#include "Exchange.h"
#include "FrameBytes.h"
#include "ReplySearch.h"

#include <gtest/gtest.h>

namespace {

// Joins frames end to end, as they would arrive back to back in one receive buffer.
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

// Each case hands CheckReply the bytes received for a read of 2 registers at device 1, with room
// for 8 values. Found is expected only where a whole kCtReply sits somewhere among the bytes, and
// then the two values must come out as 5 and 1.
TEST(ExchangeReply, TakesOnlyTheFrameThatAnswersTheRequest)
{
    // The stale reply without its first four bytes, as if its start had been dropped and only its
    // tail left in the buffer.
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
        {"after an earlier reply of the same length (late)",
         Concat({Sealed(Hex("01 03 04 00 09 00 09")), kCtReply}), true},
        {"after bytes that look like the start of a long reply",
         Concat({Hex("01 03 F0 00"), kCtReply}), true},
        {"nothing", Frame{}, false},
    };
    for (const Case& c : cases) {
        // Every slot starts at -1 so that a refused reply which wrote any value would show.
        int out[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
        // The bytes sit in a heap block of exactly their length, so a read past the count given
        // lands outside the block, where AddressSanitizer reports it.
        const auto bytes = ExactCopy(c.bytes, c.bytes.size());
        // The request kind, device address, bytes and their count, the count asked (2 here), and
        // the output buffer with its capacity.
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

// A bit reply packs bits into whole bytes. Here the data byte 02 has bit 0 clear and bit 1 set, so
// with 2 bits asked bits[0] is 0 and bits[1] is 1.
TEST(ExchangeReply, BitRepliesCarryWholeBytes)
{
    const Frame inputs = Sealed(Hex("01 02 01 02")); // DI1 on
    int bits[16] = {};
    EXPECT_TRUE(CheckReply(RequestKind::ReadInputs, 1, inputs.data(),
                           static_cast<int>(inputs.size()), 2, bits, 16));
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 1);
    // The frame carries function 2, so a coils request, which expects another function, refuses
    // it.
    EXPECT_FALSE(CheckReply(RequestKind::ReadCoils, 1, inputs.data(),
                            static_cast<int>(inputs.size()), 2, bits, 16))
        << "an inputs reply does not answer a coils request";
}

// CheckWriteEcho compares what arrived with the request frame itself. A write-registers echo must
// repeat device, function, start and count. A coil echo must repeat the coil and its state. An
// exception, a bad CRC or no bytes confirm nothing, while noise before a good echo is passed over.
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
        // The same exact-size copy as above, so the echo check is also caught if it reads past the
        // bytes it was given.
        const auto bytes = ExactCopy(c.bytes, c.bytes.size());
        EXPECT_EQ(CheckWriteEcho(c.request.data(), bytes.get(), static_cast<int>(c.bytes.size())),
                  c.confirmed)
            << c.what;
    }
}

// What the search makes of each part of the bytes: the words the traffic monitor and the trace
// show for frames that do not belong to the request.
TEST(ExchangeReply, NamesEveryPartOfWhatArrived)
{
    using K = ReplyPart::Kind;
    struct Part
    {
        K kind;
        const char* why;
    };
    // Each case answers a read of 2 registers at device 1. The parts must name every stretch of
    // bytes: skipped frames with their reason, noise, an incomplete tail, a refusal or the reply.
    struct Case
    {
        const char* what;
        Frame bytes;
        std::vector<Part> parts;
    } cases[] = {
        {"a reply of another length first",
         Concat({Sealed(Hex("01 03 02 00 09")), kCtReply}),
         {{K::Skipped, "1 register for 2 asked"}, {K::Reply, ""}}},
        {"another device's frame first",
         Concat({Sealed(Hex("07 03 04 00 09 00 09")), kCtReply}),
         {{K::Skipped, "from device 7, not device 1"}, {K::Reply, ""}}},
        {"another function first",
         Concat({Sealed(Hex("01 04 04 00 09 00 09")), kCtReply}),
         {{K::Skipped, "function 4 to a function 3 request"}, {K::Reply, ""}}},
        {"two frames like the reply",
         Concat({Sealed(Hex("01 03 04 00 09 00 09")), kCtReply}),
         {{K::Skipped, "late reply"}, {K::Reply, ""}}},
        {"noise, then the reply",
         Concat({Hex("FF 00 55"), kCtReply}),
         {{K::Noise, ""}, {K::Reply, ""}}},
        {"the reply still arriving",
         Frame(kCtReply.begin(), kCtReply.begin() + 5),
         {{K::Incomplete, ""}}},
        {"the meter's refusal",
         Sealed(Hex("01 83 02")),
         {{K::Refusal, "exception 2 (illegal data address)"}}},
        {"another device's refusal",
         Sealed(Hex("05 83 02")),
         {{K::Skipped, "from device 5, not device 1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto bytes = ExactCopy(c.bytes, c.bytes.size());
        // The request is given as {1, 3, 2}, which matches the wording the parts use: device 1,
        // function 3, 2 registers asked.
        const ReplySearch search =
            SearchReply({1, 3, 2}, bytes.get(), static_cast<int>(c.bytes.size()));
        // Parts are compared in order. Each why only needs to contain the expected words, so an
        // empty expected why accepts any text.
        ASSERT_EQ(search.parts.size(), c.parts.size());
        int covered = 0;
        for (std::size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(search.parts[i].kind, c.parts[i].kind) << i;
            EXPECT_NE(search.parts[i].why.find(c.parts[i].why), std::string::npos)
                << search.parts[i].why;
            // Each part must start where the previous one ended. For example, the 3 noise bytes
            // cover offsets 0 to 2 and the reply starts at offset 3.
            EXPECT_EQ(search.parts[i].offset, covered) << "the parts cover the bytes in order";
            covered += search.parts[i].length;
        }
    }
}

} // namespace
