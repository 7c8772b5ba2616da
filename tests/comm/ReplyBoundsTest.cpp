// Every reply check is handed replies of every bad shape in heap blocks of exactly the bytes
// received, so AddressSanitizer catches a check that looks one byte too far. Output arrays
// are exact-size heap blocks too.

#include "FrameBytes.h"
#include "MeterProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The meter protocol is reached only through its CommProtocol base, so each check below calls the
// interface that the ports' users see.
const MeterProtocol kMeter;
const CommProtocol& codec = kMeter;
// Sentinel that fills every output entry and the count before a check runs; a value still equal to
// it afterwards proves the check did not write there.
constexpr int kUntouched = -7777;

using RunCheck = std::function<bool(const Byte*, int, int*, int, int*)>;

// One reply check wrapped to a single signature: reply bytes, bytes received, output array, output
// size and count. The write checks ignore the output and count, so they can share every test
// below.
struct Check
{
    const char* name;
    RunCheck run;
    Frame valid; // a good reply
    int decoded; // entries it decodes; 0 for a write echo
    // Index 2 for the serial replies and 8 for the tcp reply, whose function code sits at 7. The
    // tests use this value to tell the tcp layout apart.
    int countAt; // index of its byte count, or -1 for a fixed-size echo
    Byte function;
};

std::vector<Check> AllChecks()
{
    // One valid register reply serves the three register checks; each of them must decode exactly
    // 3 entries from it.
    const Frame regs = Sealed(Hex("01 03 06 00 01 80 02 00 03"));
    return {
        {"read registers",
         [](const Byte* r, int n, int* o, int s, int* c) {
             return codec.CheckReadRegsReply(r, n, o, s, c);
         },
         regs, 3, 2, 0x03},
        {"signed",
         [](const Byte* r, int n, int* o, int s, int* c) {
             return codec.CheckReadReplySigned(r, n, o, s, 0, 3, c);
         },
         regs, 3, 2, 0x03},
        {"swapped",
         [](const Byte* r, int n, int* o, int s, int* c) {
             return codec.CheckReadReplySwapped(r, n, o, s, c);
         },
         regs, 3, 2, 0x03},
        {"coils",
         [](const Byte* r, int n, int* o, int s, int* c) {
             return codec.CheckReadCoilsReply(r, n, o, s, c);
         },
         Sealed(Hex("01 01 02 FF 01")), 16, 2, 0x01},
        {"inputs",
         [](const Byte* r, int n, int* o, int s, int* c) {
             return codec.CheckReadInputsReply(r, n, o, s, c);
         },
         Sealed(Hex("01 02 01 03")), 8, 2, 0x02},
        {"tcp",
         [](const Byte* r, int n, int* o, int s, int* c) {
             return codec.ParseTcpReadReply(r, n, o, s, c);
         },
         Hex("00 00 00 00 00 0B 01 03 08 00 01 00 02 00 03 00 04"), 2, 8, 0x03},
        {"write registers",
         [](const Byte* r, int n, int*, int, int*) { return codec.CheckWriteRegsReply(r, n); },
         Sealed(Hex("01 10 00 FC 00 01")), 0, -1, 0x10},
        {"write coil",
         [](const Byte* r, int n, int*, int, int*) { return codec.CheckWriteCoilReply(r, n); },
         Sealed(Hex("01 05 00 01 00 00")), 0, -1, 0x05},
        {"private write",
         [](const Byte* r, int n, int*, int, int*) { return codec.CheckPrivateWriteReply(r, n); },
         Sealed(Hex("01 47 03 FF 00 02")), 0, -1, 0x47},
    };
}

// Output block of exactly `size` entries, all kUntouched.
std::unique_ptr<int[]> Output(int size)
{
    // make_unique value-initialises the block, but every entry is then overwritten with the
    // sentinel, so any later write shows up. A size of 0 gives an empty block for the write
    // echoes.
    auto out = std::make_unique<int[]>(static_cast<std::size_t>(size));
    std::fill_n(out.get(), size, kUntouched);
    return out;
}

bool Untouched(const int* out, int size)
{
    return std::all_of(out, out + size, [](int v) { return v == kUntouched; });
}

// Runs the check on exactly the bytes given, as `received`, with an exact output block.
// Returns the verdict; on failure also requires output and count left alone.
bool RunExact(const Check& check, const Frame& bytes, int outSize)
{
    // The reply is copied into a heap block exactly as long as the bytes received, with no slack.
    // A read one byte past the end therefore lands outside the allocation, where AddressSanitizer
    // reports it.
    const auto reply = ExactCopy(bytes, bytes.size());
    const auto out = Output(outSize);
    int count = kUntouched;
    const bool ok =
        check.run(reply.get(), static_cast<int>(bytes.size()), out.get(), outSize, &count);
    // Contract for every check: a rejected reply leaves the whole output block and the count
    // untouched, so a caller never sees half-decoded values.
    if (!ok) {
        EXPECT_TRUE(Untouched(out.get(), outSize)) << "output written by a failed check";
        EXPECT_EQ(count, kUntouched) << "count written by a failed check";
    } else if (check.decoded > 0) {
        EXPECT_EQ(count, check.decoded);
    }
    return ok;
}

TEST(ReplyBounds, ValidReplyPassesWithAnExactOutput)
{
    for (const Check& check : AllChecks()) {
        SCOPED_TRACE(check.name);
        // The output holds exactly the entries the valid reply decodes, so a check that wants even
        // one spare slot fails here. A check that writes one too many overruns the heap block.
        EXPECT_TRUE(RunExact(check, check.valid, check.decoded));
    }
}

TEST(ReplyBounds, EveryTruncationFails)
{
    for (const Check& check : AllChecks()) {
        SCOPED_TRACE(check.name);
        // Every strict prefix, from 0 bytes up to one byte short of the whole reply, must be
        // refused. The empty prefix also covers a received count of 0.
        for (std::size_t n = 0; n < check.valid.size(); ++n)
            EXPECT_FALSE(
                RunExact(check, Frame(check.valid.begin(), check.valid.begin() + n), check.decoded))
                << n << " of " << check.valid.size() << " bytes";
    }
}

TEST(ReplyBounds, ByteCountRunningPastTheBytesReceivedFails)
{
    for (const Check& check : AllChecks()) {
        if (check.countAt < 0)
            continue;
        SCOPED_TRACE(check.name);
        for (const int extra : {1, 2, 5, 255}) {
            Frame bytes = check.valid;
            // The claimed count grows by 1, 2, 5 or 255 but is capped at 255 so it still fits in a
            // byte. For example, a count of 6 plus 255 becomes 255, reaching far past the bytes
            // actually received.
            const int claimed = std::min(255, bytes[check.countAt] + extra);
            bytes[check.countAt] = static_cast<Byte>(claimed);
            // Serial replies end in two check bytes. Stripping them and sealing again gives a
            // valid checksum, so only the too-large count can cause the refusal. The tcp reply has
            // no check bytes and is used as edited.
            if (check.countAt == 2) // reseal so only the count is wrong
                bytes = Sealed(Frame(bytes.begin(), bytes.end() - 2));
            // A 2100-entry output means a refusal cannot come from lack of room; it must come from
            // the count overrunning the bytes received.
            EXPECT_FALSE(RunExact(check, bytes, 2100)) << "byte count " << claimed;
        }
    }
}

TEST(ReplyBounds, WrongFunctionAndExceptionRepliesFail)
{
    for (const Check& check : AllChecks()) {
        SCOPED_TRACE(check.name);
        // The signed and swapped checks are not held to the function code here, but they still get
        // the exception replies below.
        const bool examinesFunction =
            std::string(check.name) != "signed" && std::string(check.name) != "swapped";
        const int at = check.countAt == 8 ? 7 : 1;
        Frame wrong = check.valid;
        // Swaps in 0x04 for a check expecting 0x03 and 0x03 for every other check, so the byte
        // always differs from the expected function.
        wrong[at] = check.function == 0x03 ? 0x04 : 0x03;
        if (at == 1)
            wrong = Sealed(Frame(wrong.begin(), wrong.end() - 2));
        if (examinesFunction) {
            EXPECT_FALSE(RunExact(check, wrong, 2100)) << "wrong function";
        }

        // Exception replies: function with bit 7 set and a code of 1 to 4, or a bogus 0.
        for (const Byte code : {0, 1, 2, 3, 4}) {
            // The tcp exception reply takes a 7-byte header in front and no check bytes. Serial
            // ones start with the address and are sealed after the code is added.
            Frame exception = check.countAt == 8 ? Hex("00 00 00 00 00 03 01") : Hex("01");
            exception.push_back(static_cast<Byte>(check.function | 0x80));
            exception.push_back(code);
            if (check.countAt != 8)
                exception = Sealed(exception);
            EXPECT_FALSE(RunExact(check, exception, 2100)) << "exception code " << int(code);
        }
    }
}

TEST(ReplyBounds, OutputTooSmallFails)
{
    for (const Check& check : AllChecks()) {
        if (check.decoded == 0)
            continue;
        SCOPED_TRACE(check.name);
        // One entry too few and no room at all must both be refused, with the block untouched.
        EXPECT_FALSE(RunExact(check, check.valid, check.decoded - 1));
        EXPECT_FALSE(RunExact(check, check.valid, 0));
    }
}

TEST(ReplyBounds, OddByteCountsStayInsideTheFrame)
{
    // Uses the first check in the list, the plain register read.
    const Check regs = AllChecks()[0];
    // Byte counts 1, 3, 5, 7 and 9 are tried. The check must accept each one and report b/2
    // registers, for example 2 for a count of 5. The odd trailing data byte is not paired with a
    // check byte into a register.
    for (int b = 1; b <= 9; b += 2) {
        Frame body = Hex("01 03");
        body.push_back(static_cast<Byte>(b));
        for (int i = 0; i < b; ++i)
            body.push_back(static_cast<Byte>(0x10 + i));
        const Frame reply = Sealed(body);
        const auto exact = ExactCopy(reply, reply.size());
        const auto out = Output(b / 2);
        int count = -1;
        ASSERT_TRUE(
            regs.run(exact.get(), static_cast<int>(reply.size()), out.get(), b / 2, &count));
        EXPECT_EQ(count, b / 2);
    }
}

TEST(ReplyBounds, NegativeOrNoBytesReceivedFail)
{
    const Frame zeros(300, 0);
    for (const Check& check : AllChecks()) {
        SCOPED_TRACE(check.name);
        // A plain array and a null count suffice here, because each of these inputs must be
        // refused before anything is written.
        int out[2100];
        for (const int received : {-1, -300, 0})
            EXPECT_FALSE(check.run(check.valid.data(), received, out, 2100, nullptr));
        EXPECT_FALSE(check.run(nullptr, 0, out, 2100, nullptr));
        // 300 zero bytes of data, long enough that length alone cannot be the reason for refusing
        // them.
        EXPECT_FALSE(check.run(zeros.data(), 300, out, 2100, nullptr)) << "all-zero buffer";
    }
}

TEST(ReplyBounds, LargestReadReplyFitsExactly)
{
    // The byte count 0xFA is 250 data bytes. With the 3 header bytes and 2 check bytes, the reply
    // comes to the asserted 255, so kMaxReadRegs is 125.
    Frame body = Hex("01 03 FA");
    for (int i = 0; i < kMaxReadRegs; ++i) {
        body.push_back(static_cast<Byte>(i));
        body.push_back(static_cast<Byte>(0xFF - i));
    }
    const Frame reply = Sealed(body);
    ASSERT_EQ(reply.size(), 255u);
    const auto exact = ExactCopy(reply, reply.size());
    const auto out = Output(kMaxReadRegs);
    int count = 0;
    ASSERT_TRUE(codec.CheckReadRegsReply(exact.get(), 255, out.get(), kMaxReadRegs, &count));
    EXPECT_EQ(count, kMaxReadRegs);
    // Each register is read high byte first. For register 124 that is 124 as the high byte and
    // 0xFF-124 as the low byte.
    EXPECT_EQ(out[124], 124 * 256 + 0xFF - 124);
}

} // namespace
