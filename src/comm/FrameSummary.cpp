/*
 * Turns a block of bytes seen on the line into one line of text, frame by frame.
 * AnnouncedFrameLength reads from a frame's first bytes how long it should be, and FrameCrcGood
 * checks its last two bytes. DescribeFrames walks the block with both: each complete frame goes to
 * Body for its fields, and everything else is named as a bad-CRC frame, a short frame or noise.
 * Append joins the parts into a FrameSummary; its bad flag stays set once any part sets it.
 * LinkHealth.cpp also uses AnnouncedFrameLength and FrameCrcGood to find frames among received
 * bytes.
 */
#include "FrameSummary.h"

#include "MeterProtocol.h"

#include <cstdio>

namespace {

// Below this size a frame has no room for the two CRC bytes after device and function;
// FindGoodFrame and FrameCrcGood both use it as their floor.
constexpr int kMinFrame = 4; // device, function, CRC

// Modbus fields are big-endian: the bytes 0x01 0x2C read as 300.
int Word(const Byte* p)
{
    return p[0] << 8 | p[1];
}

// Functions whose reply carries a byte count, and those whose request does.
bool CountedReply(int function)
{
    // Read replies put their byte count at byte 2, right after device and function.
    return function == 1 || function == 2 || function == 3 || function == 4 || function == 0x46;
}

bool CountedRequest(int function)
{
    // These requests put their byte count at byte 6, after the start and count words.
    return function == 15 || function == 16 || function == 0x47;
}

bool FixedFrame(int function)
{
    // Write single coil and write single register are 8 bytes in both directions: device,
    // function, address, value, CRC.
    return function == 5 || function == 6;
}

// Returns nullptr for an unknown code; AnnouncedFrameLength and DescribeFrames use that to decide
// whether a frame can be measured.
const char* FunctionName(int function)
{
    switch (function) {
    case 1:
        return "read coils (1)";
    case 2:
        return "read inputs (2)";
    case 3:
        return "read registers (3)";
    case 4:
        return "read input registers (4)";
    case 5:
        return "write coil (5)";
    case 6:
        return "write register (6)";
    case 15:
        return "write coils (15)";
    case 16:
        return "write registers (16)";
    case 0x46:
        return "private read (0x46)";
    case 0x47:
        return "private write (0x47)";
    default:
        return nullptr;
    }
}

std::string Function(int function)
{
    if (const char* name = FunctionName(function))
        return name;
    return "function " + std::to_string(function);
}

std::string Device(const Byte* frame, bool fromMaster)
{
    // Address 0 is a broadcast only in a request; a reply claiming device 0 is shown as dev 0.
    if (fromMaster && frame[0] == 0)
        return "broadcast ";
    return "dev " + std::to_string(frame[0]) + " ";
}

std::string Plural(int n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// 0xFF00 and 0x0000 are the two values a write-coil frame defines; any other value is shown in
// hex.
std::string CoilState(int value)
{
    if (value == 0xFF00)
        return "ON";
    if (value == 0)
        return "OFF";
    char text[16];
    std::snprintf(text, sizeof text, "value 0x%04X", value);
    return text;
}

// The body of a complete frame of `len` bytes, without the CRC verdict.
std::string Body(const Byte* f, int len, bool fromMaster)
{
    const int function = f[1];
    std::string text = Device(f, fromMaster);
    // An exception reply sets the function's top bit and carries its code in byte 2; the function
    // is named without that bit.
    if (function & 0x80) {
        const int code = f[2];
        const std::string name = ModbusExceptionName(code);
        return text + "exception " + std::to_string(code) +
               (name.empty() ? "" : " (" + name + ")") + " to " + Function(function & 0x7F);
    }
    text += Function(function);
    // An 8-byte request of a counted function is a read, because a counted write is at least 9
    // bytes, so only start and count follow.
    if (fromMaster && len == 8 && (CountedReply(function) || CountedRequest(function)))
        return text + " start " + std::to_string(Word(f + 2)) + " count " +
               std::to_string(Word(f + 4));
    // A write request also names how many data bytes follow.
    if (fromMaster && CountedRequest(function))
        return text + " start " + std::to_string(Word(f + 2)) + " count " +
               std::to_string(Word(f + 4)) + ", " + Plural(f[6], "data byte", "data bytes");
    // A read reply tells only its byte count, for example 4 for two registers.
    if (!fromMaster && CountedReply(function))
        return text + " reply, " + Plural(f[2], "data byte", "data bytes");
    // A multi-write reply echoes start and count without data.
    if (!fromMaster && CountedRequest(function))
        return text + " echo start " + std::to_string(Word(f + 2)) + " count " +
               std::to_string(Word(f + 4));
    if (function == 5)
        return text + (fromMaster ? "" : " echo") + " coil " + std::to_string(Word(f + 2)) + " " +
               CoilState(Word(f + 4));
    if (function == 6)
        return text + (fromMaster ? "" : " echo") + " register " + std::to_string(Word(f + 2)) +
               " value " + std::to_string(Word(f + 4));
    // Any other frame is named only by its length.
    return text + ", " + Plural(len, "byte", "bytes");
}

// The first offset from `from` on where a complete frame with a good CRC starts; -1 if none.
int FindGoodFrame(const Byte* data, int len, int from, bool fromMaster)
{
    // Every offset is tried, so a frame is found behind noise of any length.
    for (int offset = from; offset + kMinFrame <= len; ++offset) {
        const int need = AnnouncedFrameLength(data + offset, len - offset, fromMaster);
        if (need > 0 && offset + need <= len && FrameCrcGood(data + offset, need))
            return offset;
    }
    return -1;
}

std::string NoFrame(int n)
{
    return n == 1 ? std::string("1 byte that forms no frame")
                  : std::to_string(n) + " bytes that form no frame";
}

void Append(FrameSummary& summary, const std::string& part, bool bad)
{
    if (!summary.text.empty())
        summary.text += "; ";
    summary.text += part;
    summary.bad = summary.bad || bad;
}

} // namespace

// Counted lengths: a reply is device, function, byte count, data and CRC, so 5 + count, which is 9
// for two registers. A request is device, function, start, count, byte count, data and CRC, so 9 +
// count, which is 13 for writing two registers. An exception frame is 5 bytes, but only for a
// known function, so a stray byte with the top bit set is not taken for one.
int AnnouncedFrameLength(const Byte* frame, int available, bool fromMaster)
{
    // Two bytes are needed to see the function; 0 asks for more.
    if (available < 2)
        return 0;
    const int function = frame[1];
    if (function & 0x80)
        return FunctionName(function & 0x7F) ? 5 : 0;
    if (fromMaster) {
        if (CountedRequest(function))
            return available >= 7 ? 9 + frame[6] : 0;
        return CountedReply(function) || FixedFrame(function) ? 8 : 0;
    }
    if (CountedReply(function))
        return available >= 3 ? 5 + frame[2] : 0;
    return CountedRequest(function) || FixedFrame(function) ? 8 : 0;
}

bool FrameCrcGood(const Byte* frame, int len)
{
    if (len < kMinFrame)
        return false;
    // The CRC travels low byte first: a CRC of 0x1234 ends the frame with 34 12.
    const std::uint16_t crc = MeterProtocol::CalcCRC(frame, len - 2);
    return frame[len - 2] == (crc & 0xFF) && frame[len - 1] == (crc >> 8);
}

const char* ModbusExceptionName(int code)
{
    switch (code) {
    case 1:
        return "illegal function";
    case 2:
        return "illegal data address";
    case 3:
        return "illegal data value";
    case 4:
        return "slave device failure";
    case 5:
        return "acknowledge";
    case 6:
        return "slave device busy";
    case 8:
        return "memory parity error";
    case 10:
        return "gateway path unavailable";
    case 11:
        return "gateway target device failed to respond";
    default:
        return "";
    }
}

std::string HexBytes(const Byte* data, int len)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    // Three characters per byte cover two digits and a space.
    text.reserve(len > 0 ? static_cast<std::size_t>(len) * 3 : 0);
    for (int i = 0; i < len; ++i) {
        if (i > 0)
            text += ' ';
        text += kDigits[data[i] >> 4];
        text += kDigits[data[i] & 0xF];
    }
    return text;
}

// Walks the block: a good frame is named and the walk goes on after it; bytes before the next
// good frame are noise (or a damaged frame, named with its fault when its start reads as one).
FrameSummary DescribeFrames(const Byte* data, int len, bool fromMaster)
{
    FrameSummary summary;
    // An empty or absent block counts as bad, so a read that brought nothing is flagged.
    if (data == nullptr || len <= 0)
        return {"no bytes", true};
    int at = 0;
    while (at < len) {
        const Byte* f = data + at;
        const int left = len - at;
        const int need = AnnouncedFrameLength(f, left, fromMaster);
        // A complete frame with a good CRC is named and skipped whole.
        if (need > 0 && need <= left && FrameCrcGood(f, need)) {
            Append(summary, Body(f, need, fromMaster) + ", CRC ok", false);
            at += need;
            continue;
        }
        // An unknown function: the whole rest is one frame when its CRC says so.
        if (need == 0 && left >= kMinFrame && FrameCrcGood(f, left) && !FunctionName(f[1] & 0x7F)) {
            Append(summary,
                   Device(f, fromMaster) + Function(f[1]) + ", " + Plural(left, "byte", "bytes") +
                       ", CRC ok",
                   false);
            break;
        }
        // Everything up to the next good frame, or to the end, belongs to the faulty part. For
        // example, a 3-byte tail of a cut reply before a good 9-byte reply gives a span of 3,
        // named as 3 bytes that form no frame, and the next turn names the reply.
        const int next = FindGoodFrame(data, len, at + 1, fromMaster);
        const int span = (next < 0 ? len : next) - at;
        // A frame whose announced length fits before the next good frame is taken as that frame
        // with a damaged CRC; its length is consumed and the walk goes on after it.
        if (need > 0 && need <= span) {
            Append(summary, Body(f, need, fromMaster) + ", CRC bad", true);
            at += need;
            continue;
        }
        // A start that announces more bytes than lie before the next good frame is a short frame;
        // a start from which no length can be read makes the span noise. Either way the whole span
        // is consumed, so the loop always advances.
        if (need > span)
            Append(summary,
                   Device(f, fromMaster) + Function(f[1] & 0x7F) + ": short frame, " +
                       std::to_string(span) + " of " + Plural(need, "byte", "bytes"),
                   true);
        else
            Append(summary, NoFrame(span), true);
        at += span;
    }
    return summary;
}
