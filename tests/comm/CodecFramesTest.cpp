// Request frames byte for byte, and what each reply check makes of good and bad replies.

#include "FrameBytes.h"
#include "MeterProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Checks MeterProtocol's request builders and reply checks through its CommProtocol base. Builders
// write a frame into the caller's buffer and return its length, or 0 for a refused count. Tests
// fill the buffer with 0xAA first, so any byte written past the returned length, or at all on
// refusal, shows. Reply checks take the received bytes and a length, decode register or bit values
// into an output array, and report a count through an optional pointer. Hex builds frames from
// text, and Sealed adds the two CRC bytes, so only frames under test spell out their CRC.
const MeterProtocol kMeter;
// Every test calls through this base reference, as code holding a CommProtocol would.
const CommProtocol& codec = kMeter;

// Wraps a builder so it takes only the buffer, and pairs it with the exact frame it must produce.
struct BuildCase
{
    const char* name;
    std::function<int(Byte*)> build;
    Frame expected;
};

TEST(RequestFrames, MatchTheWireLayout)
{
    // The value arrays outlive the cases vector, so lambdas may capture them by reference.
    const int value78[] = {78};
    const int value12345[] = {0x12345};
    const int keyed[] = {52, 1};
    const int swapped[] = {0x1234, 0x5678, 0x9ABC};
    // Any nonzero coil state, including 2 and -1, builds the same FF 00 frame as 1. Addresses,
    // starts and values that are too large are cut to their low bits instead of being refused.
    const std::vector<BuildCase> cases = {
        {"read 12 registers from 25", [](Byte* b) { return codec.BuildReadRegs(b, 1, 25, 12); },
         Hex("01 03 00 19 00 0C 94 08")},
        {"link test: 10 registers from 0", [](Byte* b) { return codec.BuildReadRegs(b, 1, 0, 10); },
         Hex("01 03 00 00 00 0A C5 CD")},
        {"write 78 to register 252",
         [&](Byte* b) { return codec.BuildWriteRegs(b, 1, 252, 1, value78); },
         Hex("01 10 00 FC 00 01 02 00 4E 32 58")},
        {"coil 0 on", [](Byte* b) { return codec.BuildWriteCoil(b, 1, 0, 1); },
         Hex("01 05 00 00 FF 00 8C 3A")},
        {"coil state 2 means on", [](Byte* b) { return codec.BuildWriteCoil(b, 1, 0, 2); },
         Hex("01 05 00 00 FF 00 8C 3A")},
        {"negative coil state means on", [](Byte* b) { return codec.BuildWriteCoil(b, 1, 0, -1); },
         Hex("01 05 00 00 FF 00 8C 3A")},
        {"coil 1 off", [](Byte* b) { return codec.BuildWriteCoil(b, 1, 1, 0); },
         Sealed(Hex("01 05 00 01 00 00"))},
        {"only the low 16 bits of a value go out",
         [&](Byte* b) { return codec.BuildWriteRegs(b, 1, 0, 1, value12345); },
         Sealed(Hex("01 10 00 00 00 01 02 23 45"))},
        {"only the low 8 bits of the address and 16 of the start go out",
         [](Byte* b) { return codec.BuildReadRegs(b, 0x1F7, 0x12345, 2); },
         Sealed(Hex("F7 03 23 45 00 02"))},
        {"read coils", [](Byte* b) { return codec.BuildReadCoils(b, 1, 0, 2); },
         Sealed(Hex("01 01 00 00 00 02"))},
        {"read inputs", [](Byte* b) { return codec.BuildReadInputs(b, 3, 0, 2000); },
         Sealed(Hex("03 02 00 00 07 D0"))},
        {"private read", [](Byte* b) { return codec.BuildPrivateRead(b, 1, 1000, 21); },
         Sealed(Hex("01 46 03 E8 00 15"))},
        {"private write", [&](Byte* b) { return codec.BuildPrivateWrite(b, 1, 1023, 2, keyed); },
         Sealed(Hex("01 47 03 FF 00 02 04 00 34 00 01"))},
        {"swapped write sends values after the first low byte first",
         [&](Byte* b) { return codec.BuildWriteRegsSwapped(b, 1, 0, 3, swapped); },
         Sealed(Hex("01 10 00 00 00 03 06 12 34 78 56 BC 9A"))},
    };
    for (const BuildCase& c : cases) {
        SCOPED_TRACE(c.name);
        Byte buf[kMaxFrame];
        // The 0xAA fill marks untouched bytes. len must equal the expected size, and every byte
        // after it must keep the fill.
        std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
        const int len = c.build(buf);
        ASSERT_EQ(len, static_cast<int>(c.expected.size()));
        EXPECT_EQ(Frame(buf, buf + len), c.expected);
        EXPECT_TRUE(std::all_of(buf + len, std::end(buf), [](Byte x) { return x == 0xAA; }))
            << "wrote past the frame";
    }
}

struct LimitCase
{
    const char* name;
    std::function<int(Byte*, int)> build; // (buffer, count)
    int limit;
    int perItem; // frame bytes per counted item, 0 for the fixed-size read requests
};

// Counts outside the Modbus limits are refused and leave the buffer alone; the largest count
// builds a frame that fits a buffer of exactly its size.
TEST(RequestFrames, BuildersRefuseCountsOutsideTheModbusLimits)
{
    // 300 values cover the largest write count, 123, and 0x0102 makes both bytes of each value
    // nonzero.
    const std::vector<int> values(300, 0x0102);
    const std::vector<LimitCase> cases = {
        {"read registers", [](Byte* b, int n) { return codec.BuildReadRegs(b, 1, 0, n); }, 125, 0},
        {"private read", [](Byte* b, int n) { return codec.BuildPrivateRead(b, 1, 0, n); }, 125, 0},
        {"read coils", [](Byte* b, int n) { return codec.BuildReadCoils(b, 1, 0, n); }, 2000, 0},
        {"read inputs", [](Byte* b, int n) { return codec.BuildReadInputs(b, 1, 0, n); }, 2000, 0},
        {"write registers",
         [&](Byte* b, int n) { return codec.BuildWriteRegs(b, 1, 0, n, values.data()); }, 123, 2},
        {"write registers swapped",
         [&](Byte* b, int n) { return codec.BuildWriteRegsSwapped(b, 1, 0, n, values.data()); },
         123, 2},
        {"private write",
         [&](Byte* b, int n) { return codec.BuildPrivateWrite(b, 1, 0, n, values.data()); }, 123,
         2},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Zero, negatives, one past the limit, and 65537 and -65535, which would both become 1 if
        // cut to 16 bits, must all be refused without writing a byte.
        for (const int bad : {0, -1, c.limit + 1, 65536 + 1, -65535}) {
            Byte buf[kMaxFrame];
            std::fill(std::begin(buf), std::end(buf), Byte{0xAA});
            EXPECT_EQ(c.build(buf, bad), 0) << "count " << bad;
            EXPECT_TRUE(
                std::all_of(std::begin(buf), std::end(buf), [](Byte x) { return x == 0xAA; }))
                << "count " << bad << " touched the buffer";
        }
        for (const int good : {1, c.limit}) {
            // Read requests are always 8 bytes. A write is 9 bytes (address, function, start,
            // count, byte count, CRC) plus two per register, so 123 registers make 9 + 246 = 255.
            const int size = c.perItem ? 9 + c.perItem * good : 8;
            // The heap buffer is exactly the frame's size, so the builder gets no spare room to
            // write into.
            auto exact = std::make_unique<Byte[]>(static_cast<std::size_t>(size));
            ASSERT_EQ(c.build(exact.get(), good), size) << "count " << good;
            // Bytes 4 and 5 hold the count, high byte first, in each of these frames.
            EXPECT_EQ(exact[4] * 256 + exact[5], good);
            // The last two bytes must be the CRC of all bytes before them, low byte first,
            // computed separately by BitwiseCrc.
            const std::uint16_t crc = BitwiseCrc(exact.get(), static_cast<std::size_t>(size - 2));
            EXPECT_EQ(exact[size - 2], crc & 0xFF);
            EXPECT_EQ(exact[size - 1], crc >> 8);
        }
    }
}

TEST(RequestFrames, LargestWriteFitsTheFrameLimit)
{
    std::vector<int> values(kMaxWriteRegs);
    for (int i = 0; i < kMaxWriteRegs; ++i)
        values[i] = 1000 + i;
    Byte buf[kMaxFrame] = {};
    const int len = codec.BuildWriteRegs(buf, 1, 0, kMaxWriteRegs, values.data());
    // 255 bytes is what 123 registers give by the 9 + 2n rule above.
    ASSERT_EQ(len, 255);
    EXPECT_LE(len, kMaxFrame);
    EXPECT_EQ(buf[6], 2 * kMaxWriteRegs);
    // values[122] is 1122. Its bytes sit after the seven header bytes at offset 2 * 122, high byte
    // first.
    EXPECT_EQ(buf[7 + 2 * 122] * 256 + buf[8 + 2 * 122], 1122);
}

// Written into outputs beforehand; a cell that still holds it was not written.
constexpr int kUntouched = -7777;

TEST(ReadRegsReply, WorkedReplyDecodes)
{
    // A complete frame with CRC: byte count 02 and one register, 27 10, which is 10000.
    const Frame reply = Hex("01 03 02 27 10 A2 78");
    int out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    int count = -1;
    // out has room for four registers, but only the one in the reply is written, and count reports
    // 1.
    ASSERT_TRUE(codec.CheckReadRegsReply(reply.data(), 7, out, 4, &count));
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[1], kUntouched);
    EXPECT_EQ(count, 1);
}

struct DecodeCase
{
    const char* name;
    Frame reply;
    std::vector<int> expected;
};

TEST(ReadRegsReply, DecodesUnsignedHighByteFirst)
{
    // A reply from another device address is accepted. An odd byte count drops its last byte, so 5
    // bytes give two registers.
    const std::vector<DecodeCase> cases = {
        {"reply from another device address", Sealed(Hex("07 03 02 27 10")), {10000}},
        {"odd byte count ignores the odd byte",
         Sealed(Hex("01 03 05 12 34 FF FE 9A")),
         {0x1234, 0xFFFE}},
        {"no registers", Sealed(Hex("01 03 00")), {}},
    };
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int> out(8, kUntouched);
        int count = -1;
        ASSERT_TRUE(codec.CheckReadRegsReply(c.reply.data(), static_cast<int>(c.reply.size()),
                                             out.data(), 8, &count));
        ASSERT_EQ(count, static_cast<int>(c.expected.size()));
        EXPECT_EQ(std::vector<int>(out.begin(), out.begin() + count), c.expected);
        // The cell after the last decoded one keeps the sentinel, so no more than count entries
        // are written.
        EXPECT_EQ(out[count], kUntouched);
    }
}

TEST(ReadRegsReply, BytesAfterTheFrameAreIgnored)
{
    // What a 200-byte Read leaves: the reply, then zero bytes.
    Frame buffer = Sealed(Hex("01 03 04 00 01 00 02"));
    // received covers the frame only. Passing 200 adds trailing zeros, and the reply must still
    // decode, so the frame's own byte count sets the length.
    const int received = static_cast<int>(buffer.size());
    buffer.resize(200, 0);
    int out[2] = {};
    EXPECT_TRUE(codec.CheckReadRegsReply(buffer.data(), received, out, 2));
    EXPECT_TRUE(codec.CheckReadRegsReply(buffer.data(), 200, out, 2));
    EXPECT_EQ(out[1], 2);
}

struct RejectCase
{
    const char* name;
    Frame reply;
};

TEST(ReadRegsReply, RejectsWhatIsNotAFunction3Reply)
{
    Frame badCrc = Sealed(Hex("01 03 02 27 10"));
    // Flipping the low bit of the last CRC byte breaks only the CRC.
    badCrc.back() ^= 0x01;
    const std::vector<RejectCase> cases = {
        {"all-zero buffer", Frame(200, 0)},
        {"bad CRC", badCrc},
        {"write reply", Sealed(Hex("01 10 00 FC 00 01"))},
        {"function 16 shaped like a read reply", Sealed(Hex("01 10 02 27 10"))},
        {"function 4", Sealed(Hex("01 04 02 27 10"))},
        {"exception reply", Sealed(Hex("01 83 02"))},
    };
    // A rejected reply must leave both out and count untouched: a failed check writes nothing.
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.name);
        int out[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
        int count = kUntouched;
        EXPECT_FALSE(codec.CheckReadRegsReply(c.reply.data(), static_cast<int>(c.reply.size()), out,
                                              4, &count));
        EXPECT_TRUE(
            std::all_of(std::begin(out), std::end(out), [](int v) { return v == kUntouched; }));
        EXPECT_EQ(count, kUntouched);
    }
    int out[1] = {kUntouched};
    // A length of 0 fails even though the buffer itself holds 200 bytes.
    EXPECT_FALSE(codec.CheckReadRegsReply(Frame(200, 0).data(), 0, out, 1)) << "nothing read";
}

TEST(SignedReply, SignsOnlyTheChosenEntries)
{
    // Five registers. With first 1 and num 2, only entries 1 and 2 are signed, so 80 00 becomes
    // -32768 while FF FF at entry 0 stays 65535 and 80 00 at entry 4 stays 32768.
    const Frame reply = Sealed(Hex("01 03 0A FF FF 80 00 7F FF FF FE 80 00"));
    int out[5] = {};
    int count = 0;
    ASSERT_TRUE(codec.CheckReadReplySigned(reply.data(), static_cast<int>(reply.size()), out, 5, 1,
                                           2, &count));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(std::vector<int>(out, out + 5),
              (std::vector<int>{65535, -32768, 32767, 65534, 32768}));

    // The signed range may lie partly or wholly outside the reply, at any extreme.
    const std::vector<std::pair<int, int>> ranges = {
        {-1, 2}, {4, 100}, {2147483647, 2147483647}, {-2147483647 - 1, 2147483647}, {0, -5}};
    // The ranges start before the reply, run past its end, sit at INT_MAX, span the whole int
    // range, or have a negative length. first + num is taken in long long so the expected values
    // cannot overflow.
    for (const auto& [first, num] : ranges) {
        SCOPED_TRACE(testing::Message() << "first " << first << " num " << num);
        ASSERT_TRUE(codec.CheckReadReplySigned(reply.data(), static_cast<int>(reply.size()), out, 5,
                                               first, num));
        for (int i = 0; i < 5; ++i) {
            const long long lo = first, hi = static_cast<long long>(first) + num;
            const int raw = reply[3 + 2 * i] * 256 + reply[4 + 2 * i];
            // An entry is signed only if it lies in [first, first + num) and its raw value has the
            // top bit set.
            const bool sign = i >= lo && i < hi && raw >= 0x8000;
            EXPECT_EQ(out[i], sign ? raw - 65536 : raw) << "entry " << i;
        }
    }
}

TEST(SignedAndSwappedReplies, IgnoreTheFunctionCodeButNotAnException)
{
    // Function 04 with byte count 4. Signed decoding gives 0x1027 and -1. Swapped decoding
    // reverses each register's bytes, so 10 27 reads 0x2710 = 10000 and FF FF stays 0xFFFF.
    const Frame function4 = Sealed(Hex("01 04 04 10 27 FF FF"));
    int out[2] = {};
    ASSERT_TRUE(codec.CheckReadReplySigned(function4.data(), 9, out, 2, 0, 2));
    EXPECT_EQ(out[0], 0x1027);
    EXPECT_EQ(out[1], -1);
    ASSERT_TRUE(codec.CheckReadReplySwapped(function4.data(), 9, out, 2));
    EXPECT_EQ(out[0], 10000);
    EXPECT_EQ(out[1], 0xFFFF);

    // An exception reply whose code byte reads as a zero byte count.
    const Frame exception = Sealed(Hex("01 83 00"));
    int count = kUntouched;
    EXPECT_FALSE(codec.CheckReadReplySigned(exception.data(), 5, out, 2, 0, 2, &count));
    EXPECT_FALSE(codec.CheckReadReplySwapped(exception.data(), 5, out, 2, &count));
    EXPECT_EQ(count, kUntouched);
}

TEST(BitReplies, UnpackEveryBitLeastSignificantFirst)
{
    int bits[16];
    std::fill(std::begin(bits), std::end(bits), kUntouched);
    int count = 0;
    // 0xA5 is 10100101. Read least significant bit first, it gives 1,0,1,0,0,1,0,1, and only those
    // eight entries are written.
    const Frame inputs = Sealed(Hex("01 02 01 A5"));
    ASSERT_TRUE(codec.CheckReadInputsReply(inputs.data(), 6, bits, 16, &count));
    EXPECT_EQ(count, 8);
    EXPECT_EQ(std::vector<int>(bits, bits + 9),
              (std::vector<int>{1, 0, 1, 0, 0, 1, 0, 1, kUntouched}));

    // 01 80 sets bit 0 of the first byte and bit 7 of the second, so entries 0 and 15 are 1.
    const Frame coils = Sealed(Hex("01 01 02 01 80"));
    ASSERT_TRUE(codec.CheckReadCoilsReply(coils.data(), 7, bits, 16, &count));
    EXPECT_EQ(count, 16);
    EXPECT_EQ(bits[0], 1);
    EXPECT_EQ(std::count(bits, bits + 16, 1), 2);
    EXPECT_EQ(bits[15], 1);

    // Each bit check refuses the other's function code and its own exception reply.
    EXPECT_FALSE(codec.CheckReadInputsReply(coils.data(), 7, bits, 16)) << "coil reply";
    EXPECT_FALSE(codec.CheckReadCoilsReply(inputs.data(), 6, bits, 16)) << "input reply";
    EXPECT_FALSE(codec.CheckReadCoilsReply(Sealed(Hex("01 81 02")).data(), 5, bits, 16));
}

// A write-reply check, its good 8-byte echo, and an exception reply for the same function.
struct FixedCase
{
    const char* name;
    std::function<bool(const Byte*, int)> check;
    Frame good;
    Frame exception;
};

TEST(WriteReplies, PassTheEchoAndFailAnythingElse)
{
    const std::vector<FixedCase> cases = {
        {"write registers", [](const Byte* r, int n) { return codec.CheckWriteRegsReply(r, n); },
         Sealed(Hex("01 10 00 FC 00 01")), Sealed(Hex("01 90 02"))},
        {"write coil", [](const Byte* r, int n) { return codec.CheckWriteCoilReply(r, n); },
         Hex("01 05 00 00 FF 00 8C 3A"), Sealed(Hex("01 85 02"))},
        {"private write", [](const Byte* r, int n) { return codec.CheckPrivateWriteReply(r, n); },
         Sealed(Hex("01 47 03 FF 00 02")), Sealed(Hex("01 C7 01"))},
    };
    for (const FixedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Good replies are 8 bytes: the echoed address, function, start, and count or value, then
        // the CRC.
        EXPECT_TRUE(c.check(c.good.data(), 8));
        Frame other = c.good;
        other[0] = 0x09;
        // A different address, resealed with a fresh CRC, still passes, so these checks do not
        // compare the device address.
        EXPECT_TRUE(c.check(Sealed(Frame(other.begin(), other.begin() + 6)).data(), 8))
            << "another device address";
        Frame badCrc = c.good;
        // Flips the top bit of the CRC's second byte.
        badCrc[7] ^= 0x80;
        EXPECT_FALSE(c.check(badCrc.data(), 8));
        Frame wrongFunction(c.good.begin(), c.good.begin() + 6);
        // Function 06 with a valid CRC must still fail.
        wrongFunction[1] = 0x06;
        EXPECT_FALSE(c.check(Sealed(wrongFunction).data(), 8));
        EXPECT_FALSE(c.check(c.exception.data(), 5));
        EXPECT_FALSE(c.check(Frame(200, 0).data(), 200));
    }
}

TEST(TcpReply, DecodesLowWordFirstValues)
{
    // A 6-byte TCP header, then unit 01, function 03 and byte count 8. Values are register pairs,
    // low word first, so 00 01 00 02 decodes to 0x00020001 and FF FF 80 00 to 0x8000FFFF.
    Frame reply = Hex("00 00 00 00 00 0B 01 03 08 00 01 00 02 FF FF 80 00");
    int out[3] = {kUntouched, kUntouched, kUntouched};
    int count = 0;
    ASSERT_TRUE(codec.ParseTcpReadReply(reply.data(), 17, out, 3, &count));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(out[0], 0x00020001);
    EXPECT_EQ(out[1], static_cast<int>(0x8000FFFFu));
    EXPECT_EQ(out[2], kUntouched);

    reply[5] = 0x7E; // length low byte and unit id are not examined
    reply[6] = 0x09;
    EXPECT_TRUE(codec.ParseTcpReadReply(reply.data(), 17, out, 3));

    // Changing any of the first five header bytes, or setting the function to 04 or to exception
    // 0x83, must fail the parse.
    const std::vector<std::pair<int, Byte>> breaks = {{0, 1}, {1, 1}, {2, 1},   {3, 1},
                                                      {4, 1}, {7, 4}, {7, 0x83}};
    for (const auto& [index, value] : breaks) {
        Frame bad = reply;
        bad[index] = value;
        EXPECT_FALSE(codec.ParseTcpReadReply(bad.data(), 17, out, 3)) << "byte " << index;
    }
}

} // namespace
