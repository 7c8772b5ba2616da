// Feeds arbitrary bytes, exactly as many as were "received", to every reply check, with
// output arrays from empty to the largest any reply can fill. Besides memory errors it
// traps on a check that writes output when it fails, writes past the count it reports, or
// accepts a read reply that a plain reading of the frame would refuse.

#include "MeterProtocol.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

constexpr int kSentinel = INT_MIN + 12345;
const int kOutSizes[] = {0, 1, 7, 8, 62, 125, 2040};

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

std::uint16_t BitwiseCrc(const Byte* data, int len)
{
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < len; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001)
                            : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

// What a read reply must satisfy to pass, worked out independently; function -1 means any
// function code but an exception.
bool ReadReplyShouldPass(const Byte* data, int size, int function, bool bits, int outSize)
{
    if (size < 5)
        return false;
    const int b = data[2];
    if (b + 5 > size)
        return false;
    const std::uint16_t crc = BitwiseCrc(data, b + 3);
    if (data[b + 3] != (crc & 0xFF) || data[b + 4] != (crc >> 8))
        return false;
    if (function >= 0 ? data[1] != function : (data[1] & 0x80) != 0)
        return false;
    return (bits ? 8 * b : b / 2) <= outSize;
}

bool EchoShouldPass(const Byte* data, int size, int function)
{
    if (size < 8)
        return false;
    const std::uint16_t crc = BitwiseCrc(data, 6);
    return data[6] == (crc & 0xFF) && data[7] == (crc >> 8) && data[1] == function;
}

// Runs one decoding check and verifies what it did to its output.
template <typename Run> bool Decode(int outSize, Run run)
{
    std::vector<int> out(static_cast<std::size_t>(outSize), kSentinel);
    int count = kSentinel;
    const bool ok = run(out.data(), outSize, &count);
    if (!ok) {
        Require(count == kSentinel);
        Require(std::all_of(out.begin(), out.end(), [](int v) { return v == kSentinel; }));
    } else {
        Require(count >= 0 && count <= outSize);
        Require(std::all_of(out.begin() + count, out.end(), [](int v) { return v == kSentinel; }));
    }
    return ok;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const MeterProtocol codec;
    const CommProtocol& p = codec;
    const int n = static_cast<int>(size);
    const int firstSigned = size > 0 ? data[0] % 130 - 2 : 0;
    const int numSigned = size > 1 ? data[1] % 130 : 0;

    for (const int outSize : kOutSizes) {
        const bool regs = Decode(
            outSize, [&](int* o, int s, int* c) { return p.CheckReadRegsReply(data, n, o, s, c); });
        Require(regs == ReadReplyShouldPass(data, n, 3, false, outSize));
        const bool isSigned = Decode(outSize, [&](int* o, int s, int* c) {
            return p.CheckReadReplySigned(data, n, o, s, firstSigned, numSigned, c);
        });
        Require(isSigned == ReadReplyShouldPass(data, n, -1, false, outSize));
        const bool swapped = Decode(outSize, [&](int* o, int s, int* c) {
            return p.CheckReadReplySwapped(data, n, o, s, c);
        });
        Require(swapped == isSigned);
        const bool coils = Decode(outSize, [&](int* o, int s, int* c) {
            return p.CheckReadCoilsReply(data, n, o, s, c);
        });
        Require(coils == ReadReplyShouldPass(data, n, 1, true, outSize));
        const bool inputs = Decode(outSize, [&](int* o, int s, int* c) {
            return p.CheckReadInputsReply(data, n, o, s, c);
        });
        Require(inputs == ReadReplyShouldPass(data, n, 2, true, outSize));
        Decode(outSize,
               [&](int* o, int s, int* c) { return p.ParseTcpReadReply(data, n, o, s, c); });
    }
    Require(p.CheckWriteRegsReply(data, n) == EchoShouldPass(data, n, 0x10));
    Require(p.CheckWriteCoilReply(data, n) == EchoShouldPass(data, n, 0x05));
    Require(p.CheckPrivateWriteReply(data, n) == EchoShouldPass(data, n, 0x47));
    return 0;
}
