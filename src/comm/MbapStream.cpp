/*
 * Classifies the front of the bytes received from a Modbus TCP gateway, one ADU per call, and
 * turns the network port's drop records into text. TakeAdu checks the header in a fixed order:
 * protocol id, length field, completeness, transaction, then unit. That order reports junk as soon
 * as seven bytes are in, before the rest of a bogus frame could arrive. DescribeDropped and
 * ExplainDropped then word what was dropped, for the traffic monitor and for an error message.
 */
#include "MbapStream.h"

#include "FrameSummary.h"
#include "MbapFrame.h"

namespace {

int Word(const Byte* p)
{
    // Big-endian 16-bit word, as every MBAP field is sent: bytes 00 07 give 7.
    return p[0] << 8 | p[1];
}

// Junk always covers the whole len received, since no frame boundary can be found after a header
// that is not Modbus TCP.
AduVerdict Junk(int len, std::string why)
{
    return {AduVerdict::Kind::Junk, len, 0, std::move(why)};
}

} // namespace

AduVerdict TakeAdu(const Byte* in, int len, std::uint16_t transaction, int unit, Byte* rtu,
                   int rtuSize)
{
    if (len < kMbapHeader)
        return {};
    if (Word(in + 2) != 0)
        return Junk(len, "protocol id " + std::to_string(Word(in + 2)) + ", not 0");
    const int field = Word(in + 4);
    // A length field below 2 cannot hold both the unit id and a function code.
    if (field < 2)
        return Junk(len, "MBAP length " + std::to_string(field) + ", too short for a reply");
    const int whole = AduLength(in, len);
    if (whole < 0)
        return Junk(len, "MBAP length " + std::to_string(field) + ", longer than any reply");
    if (len < whole)
        return {};
    // A whole ADU is consumed even when dropped, so the next call starts at the following header.
    if (Word(in) != transaction)
        return {AduVerdict::Kind::Dropped, whole, 0,
                "transaction id " + std::to_string(Word(in)) + ", not " +
                    std::to_string(transaction)};
    if (in[6] != static_cast<Byte>(unit))
        return {AduVerdict::Kind::Dropped, whole, 0,
                "unit id " + std::to_string(in[6]) + ", not " + std::to_string(unit)};
    const int n = UnwrapAduAsRtu(in, whole, transaction, unit, rtu, rtuSize);
    // UnwrapAduAsRtu gives 0 when the RTU frame with its CRC would not fit in rtuSize bytes.
    if (n <= 0)
        return {AduVerdict::Kind::Dropped, whole, 0, "a reply too long to take"};
    return {AduVerdict::Kind::Reply, whole, n, {}};
}

std::string DescribeDropped(const DroppedBytes& dropped)
{
    const int n = static_cast<int>(dropped.bytes.size());
    std::string text =
        std::to_string(n) + (n == 1 ? " byte" : " bytes") + " dropped (" + dropped.why + ")";
    if (n > 0)
        text += ": " + HexBytes(dropped.bytes.data(), n);
    return text;
}

std::string ExplainDropped(const std::vector<DroppedBytes>& dropped)
{
    if (dropped.empty())
        return {};
    // Junk says most: the gateway does not speak Modbus TCP (or not to us).
    int junkBytes = 0;
    std::string junkWhy;
    for (const DroppedBytes& d : dropped)
        if (d.junk) {
            junkBytes += static_cast<int>(d.bytes.size());
            if (junkWhy.empty())
                junkWhy = d.why;
        }
    // Reports the summed size of all junk with the first junk reason; only when there is no junk
    // does it quote the first drop, e.g. "the gateway answered with transaction id 5, not 7".
    if (junkBytes > 0)
        return "the gateway sent " + std::to_string(junkBytes) + " bytes that are not a reply (" +
               junkWhy + ")";
    return "the gateway answered with " + dropped.front().why;
}
