/*
 * Keeps traffic lines as 16-byte Entry records in one deque and their bytes back to back in
 * another. Each entry's start is an absolute byte number, and m_firstByte is the number of the
 * front byte. So start - m_firstByte finds a line's bytes however many lines were dropped before
 * it. Add trims a line to LineBytes, asks DropsFor how many of the oldest lines must go, drops
 * them and appends; At decodes a line when asked. SaveTrafficText formats every kept line into a
 * temporary file and moves it over the target.
 */
#include "TrafficLog.h"

#include "FileReplace.h"
#include "FrameSummary.h"
#include "LocalTime.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

// A zero capacity would make DropsFor count one drop more than there are lines, so both limits are
// raised to at least 1.
TrafficLog::TrafficLog(std::size_t capacity, std::size_t byteBudget)
    : m_capacity(capacity > 0 ? capacity : 1), m_byteBudget(byteBudget > 0 ? byteBudget : 1)
{
}

std::size_t TrafficLog::AddBlock(std::int64_t timeMs, bool sent, const Byte* data, int len)
{
    const auto kind = sent ? TrafficLine::Kind::Sent : TrafficLine::Kind::Received;
    // A null pointer or a length of 0 or less is stored as an empty block.
    return Add(timeMs, kind, false, data, data != nullptr && len > 0 ? len : 0);
}

TrafficLine MakeBlockLine(std::int64_t timeMs, bool sent, const Byte* data, int len)
{
    TrafficLine line;
    line.timeMs = timeMs;
    line.kind = sent ? TrafficLine::Kind::Sent : TrafficLine::Kind::Received;
    if (data != nullptr && len > 0)
        line.bytes.assign(data, data + len);
    // Decoded at once here, unlike lines read back through At.
    FrameSummary summary = DescribeFrames(data, len, sent);
    line.summary = std::move(summary.text);
    line.bad = summary.bad;
    return line;
}

std::size_t TrafficLog::AddSilence(std::int64_t timeMs)
{
    // A silence is always stored as bad and carries no bytes.
    return Add(timeMs, TrafficLine::Kind::Silence, true, nullptr, 0);
}

std::size_t TrafficLog::AddNote(std::int64_t timeMs, const std::string& text, bool bad)
{
    // The note's text goes into the byte ring like a frame; At turns it back into the summary.
    return Add(timeMs, TrafficLine::Kind::Note, bad, reinterpret_cast<const Byte*>(text.data()),
               text.size());
}

std::size_t TrafficLog::LineBytes(std::size_t bytes) const
{
    // With the defaults, a 70,000-byte block keeps 65,535 bytes. With a 1,000-byte budget it keeps
    // 1,000, so one line always fits an empty ring.
    return std::min({bytes, kMaxLineBytes, m_byteBudget});
}

std::size_t TrafficLog::DropsFor(std::size_t bytes) const
{
    bytes = LineBytes(bytes);
    // The count limit comes first: a ring holding 10,000 lines at capacity 10,000 drops 1. Then
    // older lines go until the new one fits the budget. With budget 100, lines of 30, 30 and 30
    // and a new line of 25, dropping the first leaves 60 + 25 = 85, so the answer is 1.
    std::size_t drops = m_entries.size() >= m_capacity ? m_entries.size() - m_capacity + 1 : 0;
    std::size_t kept = m_bytes.size();
    for (std::size_t i = 0; i < drops; ++i)
        kept -= m_entries[i].length;
    // Stops once every line is counted. LineBytes caps the new line at the budget, so an emptied
    // ring always has room.
    while (drops < m_entries.size() && kept + bytes > m_byteBudget)
        kept -= m_entries[drops++].length;
    return drops;
}

std::size_t TrafficLog::Add(std::int64_t timeMs, TrafficLine::Kind kind, bool bad, const Byte* data,
                            std::size_t len)
{
    len = LineBytes(len);
    // Dropping before the insert keeps the byte total within the budget at every moment.
    const std::size_t drops = DropsFor(len);
    for (std::size_t i = 0; i < drops; ++i)
        DropOldest();
    Entry entry{};
    entry.timeMs = timeMs;
    // Both numbers are 32-bit and wrap together, so the difference taken in At stays the offset
    // while the ring holds less than 4 GiB.
    entry.start = m_firstByte + static_cast<std::uint32_t>(m_bytes.size());
    // LineBytes capped len at 0xFFFF, which fits the 16-bit field.
    entry.length = static_cast<std::uint16_t>(len);
    entry.kind = kind;
    entry.bad = bad;
    m_entries.push_back(entry);
    if (len > 0)
        m_bytes.insert(m_bytes.end(), data, data + len);
    return drops;
}

TrafficLine TrafficLog::At(std::size_t i) const
{
    const Entry& entry = m_entries[i];
    const auto first = m_bytes.begin() + static_cast<std::ptrdiff_t>(entry.start - m_firstByte);
    TrafficLine line;
    line.timeMs = entry.timeMs;
    line.kind = entry.kind;
    line.bad = entry.bad;
    switch (entry.kind) {
    case TrafficLine::Kind::Sent:
    case TrafficLine::Kind::Received: {
        line.bytes.assign(first, first + entry.length);
        FrameSummary summary =
            DescribeFrames(line.bytes.data(), static_cast<int>(line.bytes.size()),
                           entry.kind == TrafficLine::Kind::Sent);
        line.summary = std::move(summary.text);
        // For blocks, the stored flag is replaced by the decoder's verdict; only notes keep
        // theirs.
        line.bad = summary.bad;
        break;
    }
    case TrafficLine::Kind::Silence:
        line.summary = "no reply";
        break;
    case TrafficLine::Kind::Note:
        line.summary.assign(first, first + entry.length);
        break;
    }
    return line;
}

void TrafficLog::DropOldest()
{
    if (m_entries.empty())
        return;
    const std::uint16_t length = m_entries.front().length;
    m_entries.pop_front();
    // The oldest line's bytes are at the front. Advancing m_firstByte by their count keeps every
    // remaining start pointing at its own bytes.
    m_bytes.erase(m_bytes.begin(), m_bytes.begin() + length);
    m_firstByte += length;
    ++m_dropped;
}

void TrafficLog::Clear()
{
    // Give the memory back too: a cleared monitor holds nothing.
    m_dropped += m_entries.size();
    // Counting the cleared lines as dropped and their bytes as passed keeps serials and byte
    // numbers running on after the clear.
    m_firstByte += static_cast<std::uint32_t>(m_bytes.size());
    // Swapping with empty deques frees their storage, which clear() might keep.
    std::deque<Entry>().swap(m_entries);
    std::deque<Byte>().swap(m_bytes);
}

std::size_t TrafficLog::MemoryBytes() const
{
    // Counts element storage only, not the deques' own overhead.
    return m_entries.size() * sizeof(Entry) + m_bytes.size();
}

std::int64_t WallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string FormatTrafficTime(std::int64_t timeMs)
{
    // 45296789 ms splits into 45296 s for the clock fields and 789 for the milliseconds.
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm local{};
    long offset = 0;
    // Only the broken-down time is used; the UTC offset that LocalTimeOf fills in is not shown.
    LocalTimeOf(seconds, local, offset);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", local.tm_hour, local.tm_min,
                  local.tm_sec, static_cast<int>(timeMs % 1000));
    return text;
}

const char* TrafficDirection(TrafficLine::Kind kind)
{
    switch (kind) {
    case TrafficLine::Kind::Sent:
        return "TX";
    case TrafficLine::Kind::Received:
        return "RX";
    case TrafficLine::Kind::Silence:
        return "--";
    case TrafficLine::Kind::Note:
        break;
    }
    return "";
}

std::string FormatTrafficLine(const TrafficLine& line)
{
    std::string text = FormatTrafficTime(line.timeMs) + "  ";
    const std::string direction = TrafficDirection(line.kind);
    // A note's empty direction becomes two spaces so its text starts in the same column as TX and
    // RX lines.
    text += direction.empty() ? "  " : direction;
    text += "  ";
    if (!line.bytes.empty())
        text += HexBytes(line.bytes.data(), static_cast<int>(line.bytes.size())) + "  ";
    return text + line.summary;
}

std::optional<std::string> SaveTrafficText(const TrafficLog& log, const std::string& path,
                                           const std::string& header)
{
    // The file is written under path + ".part" and moved over path only once complete, so a
    // failure leaves any earlier file in place.
    const std::string temporary = path + ".part";
    std::error_code ignored;
    {
        std::ofstream out(PathFromUtf8(temporary), std::ios::binary | std::ios::trunc);
        if (!out)
            return std::string(std::strerror(errno));
        out << header;
        for (std::size_t i = 0; i < log.Size(); ++i)
            out << FormatTrafficLine(log.At(i)) << '\n';
        // Flushing first lets a write error show in the stream state before it is checked; on
        // error the partial temporary file is removed.
        out.flush();
        if (!out) {
            const std::string reason = std::strerror(errno);
            out.close();
            std::filesystem::remove(PathFromUtf8(temporary), ignored);
            return reason;
        }
    }
    // The inner block has already closed the stream, so the move sees the whole file; if the move
    // fails, the temporary copy is removed.
    if (auto reason = MoveReplacing(temporary, path)) {
        std::filesystem::remove(PathFromUtf8(temporary), ignored);
        return reason;
    }
    return std::nullopt;
}
