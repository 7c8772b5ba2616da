// The simulator's line framer fed arbitrary bytes in arbitrary pieces. Checked against an
// independent reading: every frame it gives ends in a good CRC (computed here bit by bit),
// has the length its function code sets where the code sets one, and no byte is lost or
// made up (frames + discarded = bytes fed once the line has gone quiet).

#include "RtuFramer.h"

#include "FuzzReference.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

bool GoodCrc(const std::vector<std::uint8_t>& f)
{
    if (f.size() < 4)
        return false;
    const std::uint16_t crc = BitwiseCrc(f.data(), f.size() - 2);
    return f[f.size() - 2] == (crc & 0xFF) && f[f.size() - 1] == (crc >> 8);
}

// The length a request of this function code has, or 0 when the code sets none.
std::size_t LengthOf(const std::vector<std::uint8_t>& f)
{
    const int function = f[1];
    if ((function >= 1 && function <= 6) || function == 0x46)
        return 8;
    if ((function == 15 || function == 16 || function == 0x47) && f.size() >= 7)
        return 9 + f[6];
    return 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::size_t piece = 1 + data[0] % 16;
    RtuFramer framer;
    std::size_t framed = 0;
    std::vector<std::uint8_t> frame;
    const auto check = [&] {
        if (!GoodCrc(frame))
            __builtin_trap();
        const std::size_t length = LengthOf(frame);
        if (length != 0 && frame.size() != length)
            __builtin_trap();
        framed += frame.size();
    };
    for (std::size_t at = 1; at < size; at += piece) {
        const std::size_t n = at + piece <= size ? piece : size - at;
        framer.Feed(data + at, n);
        while (framer.Next(&frame))
            check();
    }
    // The line goes quiet: whatever is left is dropped a byte at a time.
    for (std::size_t guard = 0; framer.Pending() && guard <= size; ++guard) {
        framer.DropStale();
        while (framer.Next(&frame))
            check();
    }
    if (framer.Pending() || framed + framer.Discarded() != size - 1)
        __builtin_trap();
    return 0;
}
