#pragma once

#include "FrameTypes.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

// The traffic monitor's lines: every block written or read with its decoded summary, and the
// silences (a request that got no reply) and link events between them. The log keeps the
// newest `capacity` lines; older ones make room, so a week of polling costs no more memory
// than a minute of it.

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

    explicit TrafficLog(std::size_t capacity = kDefaultCapacity);

    // Each returns true when the oldest line was dropped to make room.
    bool AddBlock(std::int64_t timeMs, bool sent, const Byte* data, int len);
    bool AddSilence(std::int64_t timeMs);
    bool AddNote(std::int64_t timeMs, std::string text, bool bad);

    std::size_t Size() const { return m_lines.size(); }
    std::size_t Capacity() const { return m_capacity; }
    bool Full() const { return m_lines.size() >= m_capacity; }
    // Line i, 0 the oldest kept.
    const TrafficLine& At(std::size_t i) const { return m_lines[i]; }
    void DropOldest();
    void Clear();

private:
    bool Add(TrafficLine line);

    std::size_t m_capacity;
    std::deque<TrafficLine> m_lines;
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
