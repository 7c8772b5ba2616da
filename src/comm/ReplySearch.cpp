#include "ReplySearch.h"

#include "FrameSummary.h"

namespace {

constexpr int kMinFrame = 4; // device, function, CRC

bool ReadFunction(int function)
{
    return function == 1 || function == 2 || function == 3;
}

// "2 registers for 51 asked", "8 bits for 10 asked".
std::string CountMismatch(int function, int byteCount, int asked)
{
    std::string got;
    if (function != 3)
        got = std::to_string(8 * byteCount) + " bits";
    else if (byteCount == 2)
        got = "1 register";
    else if (byteCount % 2 == 0)
        got = std::to_string(byteCount / 2) + " registers";
    else
        got = std::to_string(byteCount) + " data bytes";
    return got + " for " + std::to_string(asked) + " asked";
}

// Whether the complete frame answers the request; otherwise why not, in words.
ReplyPart::Kind Judge(const ReplyRequest& request, const Byte* f, int len, std::string& why)
{
    if (f[0] != request.address) {
        why = "from device " + std::to_string(f[0]) + ", not device " +
              std::to_string(request.address);
        return ReplyPart::Kind::Skipped;
    }
    if (f[1] == (request.function | 0x80)) {
        const std::string name = ModbusExceptionName(f[2]);
        why = "exception " + std::to_string(f[2]) + (name.empty() ? "" : " (" + name + ")");
        return ReplyPart::Kind::Refusal;
    }
    if (f[1] != request.function) {
        why = "function " + std::to_string(f[1] & 0x7F) + (f[1] & 0x80 ? " exception" : "") +
              " to a function " + std::to_string(request.function) + " request";
        return ReplyPart::Kind::Skipped;
    }
    if (ReadFunction(request.function)) {
        const int expected = ReplyByteCount(request.function, request.count);
        if (f[2] == expected)
            return ReplyPart::Kind::Reply;
        why = CountMismatch(request.function, f[2], request.count);
        return ReplyPart::Kind::Skipped;
    }
    if (request.echo != nullptr && len == 8) {
        bool same = true;
        for (int i = 0; i < 6; ++i)
            same = same && f[i] == request.echo[i];
        if (same)
            return ReplyPart::Kind::Reply;
    }
    why = "the echo of another write";
    return ReplyPart::Kind::Skipped;
}

// The length of the complete frame with a good CRC that starts at `offset`; 0 for none.
int GoodFrameAt(const Byte* data, int received, int offset)
{
    const int left = received - offset;
    const int need = left >= 2 ? AnnouncedFrameLength(data + offset, left, false) : 0;
    return need >= kMinFrame && need <= left && FrameCrcGood(data + offset, need) ? need : 0;
}

// The first offset from `from` on where a complete good frame starts; -1 for none.
int NextGoodFrame(const Byte* data, int received, int from)
{
    for (int offset = from; offset + kMinFrame <= received; ++offset)
        if (GoodFrameAt(data, received, offset) > 0)
            return offset;
    return -1;
}

void AddNoise(ReplySearch& search, int offset)
{
    if (!search.parts.empty() && search.parts.back().kind == ReplyPart::Kind::Noise &&
        search.parts.back().offset + search.parts.back().length == offset) {
        ++search.parts.back().length;
        return;
    }
    search.parts.push_back({ReplyPart::Kind::Noise, offset, 1, {}});
}

} // namespace

int ReplyByteCount(int function, int count)
{
    if (function == 3)
        return 2 * count;
    if (function == 1 || function == 2)
        return (count + 7) / 8;
    return 0;
}

const ReplyPart* ReplySearch::Refusal() const
{
    if (Found())
        return nullptr;
    for (const ReplyPart& part : parts)
        if (part.kind == ReplyPart::Kind::Refusal)
            return &part;
    return nullptr;
}

int ReplySearch::Missing(int received) const
{
    if (!EndsIncomplete())
        return 0;
    const ReplyPart& last = parts.back();
    return last.length > received - last.offset ? last.length - (received - last.offset) : 0;
}

// Walks the bytes: a complete frame with a good CRC is judged and the walk goes on after it;
// a byte that starts none is noise. A frame of the addressed device whose announced end lies
// beyond the bytes received is still arriving when nothing after its start forms a frame.
ReplySearch SearchReply(const ReplyRequest& request, const Byte* data, int received)
{
    ReplySearch search;
    if (data == nullptr || received <= 0)
        return search;
    int at = 0;
    int nextGood = -1; // where the next good frame after a begun one starts, once looked up
    while (at < received) {
        const Byte* f = data + at;
        const int left = received - at;
        if (const int need = GoodFrameAt(data, received, at)) {
            ReplyPart part{ReplyPart::Kind::Noise, at, need, {}};
            part.kind = Judge(request, f, need, part.why);
            if (part.kind == ReplyPart::Kind::Reply)
                search.reply = static_cast<int>(search.parts.size());
            search.parts.push_back(std::move(part));
            at += need;
            continue;
        }
        // The frame the request waits for, begun and not yet whole, when no good frame starts
        // after its first byte: the rest may follow.
        const int need = left >= 2 ? AnnouncedFrameLength(f, left, false) : 0;
        const bool stillComing = need > left || (need == 0 && left < 3);
        if (stillComing && f[0] == request.address &&
            (left < 2 || (f[1] & 0x7F) == request.function)) {
            if (nextGood <= at)
                nextGood = NextGoodFrame(data, received, at + 1);
            if (nextGood < 0) {
                search.parts.push_back(
                    {ReplyPart::Kind::Incomplete, at, need > left ? need : left + 1, {}});
                break;
            }
        }
        AddNoise(search, at);
        ++at;
    }
    // A meter answers in order: a frame like the reply before the last one answered an
    // earlier request.
    for (int i = 0; i < search.reply; ++i) {
        ReplyPart& part = search.parts[static_cast<size_t>(i)];
        if (part.kind == ReplyPart::Kind::Reply) {
            part.kind = ReplyPart::Kind::Skipped;
            part.why = "a later frame of the same kind followed: this one is a late reply";
        }
    }
    return search;
}

std::string DescribeReplyPart(const ReplyPart& part, const Byte* data)
{
    const Byte* f = data + part.offset;
    switch (part.kind) {
    case ReplyPart::Kind::Reply:
    case ReplyPart::Kind::Refusal:
        return DescribeFrames(f, part.length, false).text;
    case ReplyPart::Kind::Skipped:
        return DescribeFrames(f, part.length, false).text +
               ": skipped, not the reply to this request (" + part.why + ")";
    case ReplyPart::Kind::Incomplete:
        return "dev " + std::to_string(f[0]) + ": short frame, discarded";
    case ReplyPart::Kind::Noise:
        break;
    }
    return std::to_string(part.length) + (part.length == 1
                                              ? " byte that forms no frame, discarded"
                                              : " bytes that form no frame, discarded");
}
