// The network port's Modbus TCP stream reader: arbitrary bytes arrive in arbitrary pieces and
// are taken off the front one ADU at a time, as NetworkPort::ReadAdu does. Checked against a
// reading of the header by hand: a reply comes only from a whole ADU with protocol id 0, a
// length of 2-254, the request's transaction and unit; it becomes an RTU frame of that unit
// and PDU with a good (bitwise) CRC; every other verdict covers bytes received, and junk covers
// all of them.

#include "MbapFrame.h"
#include "MbapStream.h"

#include "FuzzReference.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 4 || size > 4096)
        return 0;
    const std::uint16_t transaction = static_cast<std::uint16_t>(data[0] << 8 | data[1]);
    const int unit = data[2];
    const int piece = 1 + data[3] % 64;
    std::size_t at = 4;
    std::vector<Byte> in;
    while (at < size || !in.empty()) {
        const std::size_t n = std::min<std::size_t>(piece, size - at);
        in.insert(in.end(), data + at, data + at + n);
        at += n;
        for (;;) {
            Byte rtu[kMaxAdu];
            std::memset(rtu, 0xEE, sizeof rtu);
            const int len = static_cast<int>(in.size());
            const AduVerdict v = TakeAdu(in.data(), len, transaction, unit, rtu, sizeof rtu);
            const int field = len >= 6 ? (in[4] << 8 | in[5]) : -1;
            const bool headerOk =
                len >= kMbapHeader && in[2] == 0 && in[3] == 0 && field >= 2 && field <= 254;
            if (v.kind == AduVerdict::Kind::NeedMore) {
                Require(len < kMbapHeader || (headerOk && len < 6 + field));
                break;
            }
            Require(v.consumed > 0 && v.consumed <= len);
            if (v.kind == AduVerdict::Kind::Junk) {
                Require(!headerOk && v.consumed == len && !v.why.empty());
            } else {
                Require(headerOk && v.consumed == 6 + field);
                const bool ours = (in[0] << 8 | in[1]) == transaction && in[6] == unit;
                if (v.kind == AduVerdict::Kind::Reply) {
                    Require(ours && v.rtuLength == field + 2);
                    Require(std::memcmp(rtu, in.data() + 6, static_cast<size_t>(field)) == 0);
                    Require(BitwiseCrc(rtu, static_cast<size_t>(field)) ==
                            (rtu[field] | rtu[field + 1] << 8));
                } else {
                    Require(!ours && !v.why.empty());
                }
            }
            in.erase(in.begin(), in.begin() + v.consumed);
            if (in.empty())
                break;
        }
        if (at >= size)
            break;
    }
    return 0;
}
