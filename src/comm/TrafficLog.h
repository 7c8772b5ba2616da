#pragma once

#include "FrameTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The traffic monitor's lines: every block written or read, and the silences (a request that got
// no reply) and link events between them. The log keeps the raw lines only (time, kind, bytes or
// a note's text) in a compact ring; a line's decoded summary and its texts are made when asked
// for (the monitor shows the line, or the log is saved). The newest `capacity` lines are kept
// within a byte budget; older ones make room, so a week of polling costs no more memory than a
// minute of it.

struct TrafficLine
{
    enum class Kind : std::uint8_t
    {
        Sent,
        Received,
        Silence,
        Note
    };
    std::int64_t timeMs = 0; // wall clock, milliseconds since 1970
    Kind kind = Kind::Note;
    bool bad = false; // shown in red: a damaged frame, noise, a silence, a lost link
    std::vector<Byte> bytes;
    std::string summary;
};

class TrafficLog
{
public:
    static constexpr std::size_t kDefaultCapacity = 10000;
    // Bytes of frames and notes kept at most: 10,000 lines of typical polling fit.
    static constexpr std::size_t kDefaultByteBudget = 768 * 1024;
    // A longer block or note keeps its first this many bytes (or the budget's, if smaller).
    static constexpr std::size_t kMaxLineBytes = 0xFFFF;

    explicit TrafficLog(std::size_t capacity = kDefaultCapacity,
                        std::size_t byteBudget = kDefaultByteBudget);

    // Each returns how many of the oldest lines were dropped to make room.
    std::size_t AddBlock(std::int64_t timeMs, bool sent, const Byte* data, int len);
    std::size_t AddSilence(std::int64_t timeMs);
    std::size_t AddNote(std::int64_t timeMs, const std::string& text, bool bad);

    // How many of the oldest lines a line of `bytes` bytes (frame or note text) pushes out.
    std::size_t DropsFor(std::size_t bytes) const;

    std::size_t Size() const { return m_entries.size(); }
    std::size_t Capacity() const { return m_capacity; }
    bool Full() const { return m_entries.size() >= m_capacity; }
    // Line i, 0 the oldest kept, decoded now.
    TrafficLine At(std::size_t i) const;
    // A number that names line i for as long as it is kept (it counts every line ever added).
    std::uint64_t SerialAt(std::size_t i) const { return m_dropped + i; }
    void DropOldest();
    void Clear();

    // What the ring holds now, in bytes (its lines' records and their bytes).
    std::size_t MemoryBytes() const;

private:
    struct Entry
    {
        std::int64_t timeMs;
        std::uint32_t start; // of its bytes, counted from the first byte ever stored
        std::uint16_t length;
        TrafficLine::Kind kind;
        bool bad; // notes only: a frame's is decoded with it
    };
    static_assert(sizeof(Entry) == 16);

    std::size_t LineBytes(std::size_t bytes) const;
    std::size_t Add(std::int64_t timeMs, TrafficLine::Kind kind, bool bad, const Byte* data,
                    std::size_t len);

    std::size_t m_capacity;
    std::size_t m_byteBudget;
    std::deque<Entry> m_entries;
    std::deque<Byte> m_bytes;
    std::uint32_t m_firstByte = 0; // the number of m_bytes.front()
    std::uint64_t m_dropped = 0;
};

// The line of one block written (sent) or read.
TrafficLine MakeBlockLine(std::int64_t timeMs, bool sent, const Byte* data, int len);

std::int64_t WallClockMs();

// "14:03:27.512" in local time.
std::string FormatTrafficTime(std::int64_t timeMs);

// "TX", "RX", "--" (silence), "" (note).
const char* TrafficDirection(TrafficLine::Kind kind);

// One line of the saved text: time, direction, the bytes in hex and the summary.
std::string FormatTrafficLine(const TrafficLine& line);

// Writes `header`, then every line to `path` (through a temporary file renamed on success, so
// a failed save never leaves half a file behind). Returns the reason when it could not be
// written.
std::optional<std::string> SaveTrafficText(const TrafficLog& log, const std::string& path,
                                           const std::string& header = {});
