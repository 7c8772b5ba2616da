/*
 * Converts between RTU frames and Modbus TCP ADUs. Going out, the RTU frame's CRC is dropped and
 * an MBAP header is put in front. Coming in, the header, transaction and unit are checked, and an
 * RTU frame with a fresh CRC is given back.
 */
#include "MbapFrame.h"

#include "MeterProtocol.h"

#include <cstring>

int WrapRtuAsAdu(const Byte* rtu, int len, std::uint16_t transaction, Byte* adu)
{
    // Address, function, CRC at the least; unit id and PDU fill at most 254 bytes.
    if (rtu == nullptr || len < 4 || len - 2 > kMaxAdu - kMbapHeader + 1)
        return 0;
    // The header carries the count of unit id plus PDU: an 8-byte RTU request gives 6, and so a
    // 12-byte ADU.
    const int unitAndPdu = len - 2;
    adu[0] = static_cast<Byte>(transaction >> 8);
    adu[1] = static_cast<Byte>(transaction & 0xFF);
    adu[2] = 0;
    adu[3] = 0;
    adu[4] = static_cast<Byte>(unitAndPdu >> 8);
    adu[5] = static_cast<Byte>(unitAndPdu & 0xFF);
    std::memcpy(adu + 6, rtu, static_cast<size_t>(unitAndPdu));
    return 6 + unitAndPdu;
}

int AduLength(const Byte* buf, int got)
{
    if (got < kMbapHeader)
        return 0;
    const int unitAndPdu = buf[4] << 8 | buf[5];
    // 0 asks for more bytes; -1 rejects the header for a nonzero protocol id or an impossible
    // length.
    if (buf[2] != 0 || buf[3] != 0 || unitAndPdu < 2 || unitAndPdu > kMaxAdu - kMbapHeader + 1)
        return -1;
    return 6 + unitAndPdu;
}

int UnwrapAduAsRtu(const Byte* adu, int len, std::uint16_t transaction, int unit, Byte* rtu,
                   int size)
{
    const int whole = AduLength(adu, len);
    if (whole <= 0 || whole != len)
        return 0;
    if ((adu[0] << 8 | adu[1]) != transaction || adu[6] != static_cast<Byte>(unit))
        return 0;
    const int unitAndPdu = len - 6;
    if (unitAndPdu + 2 > size)
        return 0;
    std::memcpy(rtu, adu + 6, static_cast<size_t>(unitAndPdu));
    // A new CRC lets the RTU-side checks take the unwrapped frame unchanged.
    const unsigned crc = MeterProtocol::CalcCRC(rtu, unitAndPdu);
    rtu[unitAndPdu] = static_cast<Byte>(crc & 0xFF);
    rtu[unitAndPdu + 1] = static_cast<Byte>(crc >> 8);
    return unitAndPdu + 2;
}
