/*
 * Builds and checks the Modbus RTU frames for the meter. Each builder writes the address, the
 * function code and big-endian fields into the caller's buffer, appends the CRC low byte first,
 * and returns the frame length, or 0 when the count is out of range. Each checker first verifies
 * length and CRC through CheckCountedFrame or CheckFixedReply, then matches the function code and
 * decodes registers or bits into the caller's array. The CRC uses eight tables computed at compile
 * time, so CalcCRC folds in eight bytes per step.
 */
#include "MeterProtocol.h"

#include <array>

namespace {

// Slicing-by-8 tables: kCrcTables[0] is the classic byte table; kCrcTables[k][v] is the CRC
// step of byte v followed by k zero bytes, so eight bytes fold in with eight look-ups.
using CrcTables = std::array<std::array<std::uint16_t, 256>, 8>;

// Row 0 shifts each byte value through eight reflected CRC steps with polynomial 0xA001. Each
// later row advances the previous row's entry by one more zero byte, which is why the rows must be
// built in order.
constexpr CrcTables MakeCrcTables()
{
    CrcTables tables{};
    for (int i = 0; i < 256; ++i) {
        std::uint16_t crc = static_cast<std::uint16_t>(i);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : crc >> 1;
        tables[0][i] = crc;
    }
    for (int k = 1; k < 8; ++k)
        for (int i = 0; i < 256; ++i) {
            const std::uint16_t prev = tables[k - 1][i];
            tables[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ tables[0][prev & 0xFF]);
        }
    return tables;
}

// Computed at compile time, so CalcCRC needs no set-up call before its first use.
constexpr CrcTables kCrcTables = MakeCrcTables();

// The caller must leave two bytes of room after len; the CRC goes in low byte first, as Modbus RTU
// sends it.
void PutCrc(Byte* buf, int len)
{
    const std::uint16_t crc = MeterProtocol::CalcCRC(buf, len);
    buf[len] = static_cast<Byte>(crc & 0xFF);
    buf[len + 1] = static_cast<Byte>(crc >> 8);
}

// True when the CRC over the first len bytes matches the little-endian word that follows.
bool CrcMatches(const Byte* reply, int len)
{
    const std::uint16_t crc = MeterProtocol::CalcCRC(reply, len);
    return reply[len] == (crc & 0xFF) && reply[len + 1] == (crc >> 8);
}

// The caller's buffer needs 8 bytes. Fields are big-endian: start 0x0102 gives bytes 01 02. A
// count of 0, a negative count or one above limit builds nothing and returns 0.
int BuildRequest(Byte* buf, Byte function, int addr, int start, int count, int limit)
{
    if (count <= 0 || count > limit)
        return 0;
    buf[0] = static_cast<Byte>(addr);
    buf[1] = function;
    buf[2] = static_cast<Byte>(start >> 8);
    buf[3] = static_cast<Byte>(start);
    buf[4] = static_cast<Byte>(count >> 8);
    buf[5] = static_cast<Byte>(count);
    PutCrc(buf, 6);
    return 8;
}

// The frame is address, function, start, register count, byte count 2n, the values, then the CRC,
// so n = 2 takes 13 bytes. With swapRest every register after the first goes low byte first:
// values 0x1234 and 0x5678 are sent as 12 34 78 56.
int BuildWrite(Byte* buf, Byte function, int addr, int start, int n, const int* values,
               bool swapRest)
{
    if (n <= 0 || n > kMaxWriteRegs)
        return 0;
    buf[0] = static_cast<Byte>(addr);
    buf[1] = function;
    buf[2] = static_cast<Byte>(start >> 8);
    buf[3] = static_cast<Byte>(start);
    buf[4] = static_cast<Byte>(n >> 8);
    buf[5] = static_cast<Byte>(n);
    buf[6] = static_cast<Byte>(2 * n);
    for (int i = 0; i < n; ++i) {
        const Byte hi = static_cast<Byte>(values[i] >> 8);
        const Byte lo = static_cast<Byte>(values[i]);
        const bool swap = swapRest && i > 0;
        buf[7 + 2 * i] = swap ? lo : hi;
        buf[8 + 2 * i] = swap ? hi : lo;
    }
    PutCrc(buf, 7 + 2 * n);
    return 9 + 2 * n;
}

// A reply that carries a byte count b at byte 2: b + 5 bytes must have arrived and the CRC
// over bytes 0 .. b+2 must match. Returns b, or -1.
int CheckCountedFrame(const Byte* reply, int received)
{
    // Five bytes is the smallest counted frame: address, function, count and two CRC bytes.
    if (reply == nullptr || received < 5)
        return -1;
    const int b = reply[2];
    // Example: b = 4 needs at least 9 bytes received, with the CRC taken over the first 7; bytes
    // past b + 5 are ignored.
    if (b + 5 > received || !CrcMatches(reply, b + 3))
        return -1;
    return b;
}

enum class Order
{
    HighFirst,
    LowFirst
};

// A function code with bit 7 set is an exception reply, whatever follows it.
bool IsException(const Byte* reply)
{
    return (reply[1] & 0x80) != 0;
}

// function < 0: any function code but an exception.
bool DecodeRegisters(const Byte* reply, int received, int* out, int outSize, int* count,
                     int function, Order order, int firstSigned = 0, int numSigned = 0)
{
    // Function 3 requires that exact code; the signed and swapped readers pass -1 and accept any
    // code without bit 7. An odd byte count loses its last byte, since n = b / 2.
    const int b = CheckCountedFrame(reply, received);
    if (b < 0 || (function >= 0 ? reply[1] != function : IsException(reply)))
        return false;
    const int n = b / 2;
    if (n > outSize)
        return false;
    // In 64 bits, so no choice of signed range can overflow.
    const long long signedFrom = firstSigned;
    // Indices from firstSigned up to, but not including, firstSigned + numSigned are read as two's
    // complement. With firstSigned 1 and numSigned 2, the word 0xFFFE at index 1 becomes -2, while
    // the same word at index 0 stays 65534.
    const long long signedTo = signedFrom + numSigned;
    for (int i = 0; i < n; ++i) {
        const int first = reply[3 + 2 * i];
        const int second = reply[4 + 2 * i];
        // LowFirst swaps each pair: bytes 34 12 decode to 0x1234.
        int value = order == Order::HighFirst ? first * 256 + second : first + second * 256;
        if (i >= signedFrom && i < signedTo && (value & 0x8000))
            value -= 65536;
        out[i] = value;
    }
    if (count)
        *count = n;
    return true;
}

bool DecodeBits(const Byte* reply, int received, int* bits, int outSize, int* count, int function)
{
    const int b = CheckCountedFrame(reply, received);
    if (b < 0 || reply[1] != function)
        return false;
    // The count is whole data bytes times eight, not the number of bits requested, so outSize must
    // also hold the padding bits.
    const int n = 8 * b;
    if (n > outSize)
        return false;
    for (int i = 0; i < n; ++i)
        bits[i] = (reply[3 + i / 8] >> (i % 8)) & 1;
    if (count)
        *count = n;
    return true;
}

bool CheckFixedReply(const Byte* reply, int received, Byte function)
{
    // Echo replies (write coil, write registers, private write) are a fixed 8 bytes with the CRC
    // over the first 6; only the function code is compared, not the echoed address or values.
    return reply != nullptr && received >= 8 && CrcMatches(reply, 6) && reply[1] == function;
}

} // namespace

std::uint16_t MeterProtocol::CalcCRC(const Byte* data, int len)
{
    const auto& t = kCrcTables;
    // The Modbus start value; len 0 returns it unchanged.
    std::uint16_t crc = 0xFFFF;
    int i = 0;
    // In each block, only the first two bytes meet the running CRC, through the tables for seven
    // and six following bytes. The other six bytes need no CRC term, because the 16-bit state
    // reaches only two bytes.
    for (; i + 8 <= len; i += 8) {
        const Byte* p = data + i;
        crc = static_cast<std::uint16_t>(t[7][p[0] ^ (crc & 0xFF)] ^ t[6][p[1] ^ (crc >> 8)] ^
                                         t[5][p[2]] ^ t[4][p[3]] ^ t[3][p[4]] ^ t[2][p[5]] ^
                                         t[1][p[6]] ^ t[0][p[7]]);
    }
    // The 0 to 7 leftover bytes go in one at a time through the classic table.
    for (; i < len; ++i)
        crc = static_cast<std::uint16_t>((crc >> 8) ^ t[0][(crc ^ data[i]) & 0xFF]);
    return crc;
}

bool MeterProtocol::CheckReadInputsReply(const Byte* reply, int received, int* bits, int outSize,
                                         int* count) const
{
    return DecodeBits(reply, received, bits, outSize, count, 2);
}

int MeterProtocol::BuildReadInputs(Byte* buf, int addr, int start, int count) const
{
    return BuildRequest(buf, 2, addr, start, count, kMaxBits);
}

bool MeterProtocol::CheckReadCoilsReply(const Byte* reply, int received, int* bits, int outSize,
                                        int* count) const
{
    return DecodeBits(reply, received, bits, outSize, count, 1);
}

int MeterProtocol::BuildReadCoils(Byte* buf, int addr, int start, int count) const
{
    return BuildRequest(buf, 1, addr, start, count, kMaxBits);
}

bool MeterProtocol::CheckReadReplySigned(const Byte* reply, int received, int* out, int outSize,
                                         int firstSigned, int numSigned, int* count) const
{
    return DecodeRegisters(reply, received, out, outSize, count, -1, Order::HighFirst, firstSigned,
                           numSigned);
}

bool MeterProtocol::CheckReadReplySwapped(const Byte* reply, int received, int* out, int outSize,
                                          int* count) const
{
    return DecodeRegisters(reply, received, out, outSize, count, -1, Order::LowFirst);
}

bool MeterProtocol::CheckWriteCoilReply(const Byte* reply, int received) const
{
    return CheckFixedReply(reply, received, 5);
}

int MeterProtocol::BuildWriteCoil(Byte* buf, int addr, int coil, int state) const
{
    buf[0] = static_cast<Byte>(addr);
    buf[1] = 5;
    buf[2] = static_cast<Byte>(coil >> 8);
    buf[3] = static_cast<Byte>(coil);
    // Any nonzero state is sent as FF 00 (coil on); zero is sent as 00 00.
    buf[4] = state ? 0xFF : 0x00;
    buf[5] = 0x00;
    PutCrc(buf, 6);
    return 8;
}

bool MeterProtocol::CheckPrivateWriteReply(const Byte* reply, int received) const
{
    return CheckFixedReply(reply, received, 0x47);
}

int MeterProtocol::BuildPrivateRead(Byte* buf, int addr, int start, int count) const
{
    return BuildRequest(buf, 0x46, addr, start, count, kMaxReadRegs);
}

int MeterProtocol::BuildPrivateWrite(Byte* buf, int addr, int start, int n, const int* values) const
{
    return BuildWrite(buf, 0x47, addr, start, n, values, false);
}

bool MeterProtocol::CheckWriteRegsReply(const Byte* reply, int received) const
{
    return CheckFixedReply(reply, received, 0x10);
}

bool MeterProtocol::ParseTcpReadReply(const Byte* reply, int received, int* out, int outSize,
                                      int* count) const
{
    // Expects an MBAP-style header: bytes 0 to 4 must all be zero, byte 7 must be function 3, and
    // byte 8 is the byte count. No CRC is checked.
    if (reply == nullptr || received < 9)
        return false;
    for (int i = 0; i < 5; ++i)
        if (reply[i] != 0)
            return false;
    if (reply[7] != 3)
        return false;
    const int b = reply[8];
    if (9 + b > received)
        return false;
    const int n = b / 4;
    if (n > outSize)
        return false;
    // Each value takes 4 bytes, two big-endian words with the low word first, so 00 01 00 02 gives
    // 0x00020001, which is 131073. Leftover bytes of a count not divisible by four are ignored.
    for (int i = 0; i < n; ++i) {
        const Byte* p = reply + 9 + 4 * i;
        const std::uint32_t low = static_cast<std::uint32_t>(p[0] << 8 | p[1]);
        const std::uint32_t high = static_cast<std::uint32_t>(p[2] << 8 | p[3]);
        out[i] = static_cast<int>(high << 16 | low);
    }
    if (count)
        *count = n;
    return true;
}

bool MeterProtocol::CheckReadRegsReply(const Byte* reply, int received, int* out, int outSize,
                                       int* count) const
{
    return DecodeRegisters(reply, received, out, outSize, count, 3, Order::HighFirst);
}

int MeterProtocol::BuildWriteRegs(Byte* buf, int addr, int start, int n, const int* values) const
{
    return BuildWrite(buf, 0x10, addr, start, n, values, false);
}

int MeterProtocol::BuildWriteRegsSwapped(Byte* buf, int addr, int start, int n,
                                         const int* values) const
{
    return BuildWrite(buf, 0x10, addr, start, n, values, true);
}

int MeterProtocol::BuildReadRegs(Byte* buf, int addr, int start, int count) const
{
    return BuildRequest(buf, 3, addr, start, count, kMaxReadRegs);
}
