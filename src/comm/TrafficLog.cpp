#include "TrafficLog.h"

#include "FileReplace.h"
#include "FrameSummary.h"
#include "LocalTime.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

TrafficLog::TrafficLog(std::size_t capacity) : m_capacity(capacity > 0 ? capacity : 1) {}

bool TrafficLog::AddBlock(std::int64_t timeMs, bool sent, const Byte* data, int len)
{
    return Add(MakeBlockLine(timeMs, sent, data, len));
}

TrafficLine MakeBlockLine(std::int64_t timeMs, bool sent, const Byte* data, int len)
{
    TrafficLine line;
    line.timeMs = timeMs;
    line.kind = sent ? TrafficLine::Kind::Sent : TrafficLine::Kind::Received;
    if (data != nullptr && len > 0)
        line.bytes.assign(data, data + len);
    FrameSummary summary = DescribeFrames(data, len, sent);
    line.summary = std::move(summary.text);
    line.bad = summary.bad;
    return line;
}

bool TrafficLog::AddSilence(std::int64_t timeMs)
{
    TrafficLine line;
    line.timeMs = timeMs;
    line.kind = TrafficLine::Kind::Silence;
    line.bad = true;
    line.summary = "no reply";
    return Add(std::move(line));
}

bool TrafficLog::AddNote(std::int64_t timeMs, std::string text, bool bad)
{
    TrafficLine line;
    line.timeMs = timeMs;
    line.kind = TrafficLine::Kind::Note;
    line.bad = bad;
    line.summary = std::move(text);
    return Add(std::move(line));
}

bool TrafficLog::Add(TrafficLine line)
{
    const bool drop = Full();
    if (drop)
        DropOldest();
    m_lines.push_back(std::move(line));
    return drop;
}

void TrafficLog::DropOldest()
{
    if (!m_lines.empty())
        m_lines.pop_front();
}

void TrafficLog::Clear()
{
    // Give the memory back too: a cleared monitor holds nothing.
    std::deque<TrafficLine>().swap(m_lines);
}

std::int64_t WallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string FormatTrafficTime(std::int64_t timeMs)
{
    const std::time_t seconds = static_cast<std::time_t>(timeMs / 1000);
    std::tm local{};
    long offset = 0;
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
    text += direction.empty() ? "  " : direction;
    text += "  ";
    if (!line.bytes.empty())
        text += HexBytes(line.bytes.data(), static_cast<int>(line.bytes.size())) + "  ";
    return text + line.summary;
}

std::optional<std::string> SaveTrafficText(const TrafficLog& log, const std::string& path,
                                           const std::string& header)
{
    const std::string temporary = path + ".part";
    std::error_code ignored;
    {
        std::ofstream out(PathFromUtf8(temporary), std::ios::binary | std::ios::trunc);
        if (!out)
            return std::string(std::strerror(errno));
        out << header;
        for (std::size_t i = 0; i < log.Size(); ++i)
            out << FormatTrafficLine(log.At(i)) << '\n';
        out.flush();
        if (!out) {
            const std::string reason = std::strerror(errno);
            out.close();
            std::filesystem::remove(PathFromUtf8(temporary), ignored);
            return reason;
        }
    }
    if (auto reason = MoveReplacing(temporary, path)) {
        std::filesystem::remove(PathFromUtf8(temporary), ignored);
        return reason;
    }
    return std::nullopt;
}
