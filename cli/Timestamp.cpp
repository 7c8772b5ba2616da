/*
 * Formats a time point as local ISO 8601 with milliseconds and the UTC offset. It takes the local
 * broken-down time and offset from LocalTimeOf and returns an empty string when that fails.
 */
#include "Timestamp.h"

#include "LocalTime.h"

#include <cstdio>
#include <ctime>

std::string IsoLocalTime(std::chrono::system_clock::time_point time)
{
    using namespace std::chrono;
    const auto sinceEpoch = time.time_since_epoch();
    auto seconds = duration_cast<std::chrono::seconds>(sinceEpoch);
    auto millis = duration_cast<milliseconds>(sinceEpoch - seconds).count();
    // For 1.25 s before the epoch, seconds is -1 and millis -250; this makes them -2 and 750.
    if (millis < 0) { // before 1970: keep the milliseconds positive
        seconds -= std::chrono::seconds(1);
        millis += 1000;
    }
    const std::time_t t = static_cast<std::time_t>(seconds.count());
    std::tm local{};
    long offset = 0; // minutes east of UTC
    if (!LocalTimeOf(t, local, offset))
        return {};
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    // An offset of -330 minutes prints as -05:30.
    const long magnitude = offset < 0 ? -offset : offset;
    char text[64];
    std::snprintf(text, sizeof text, "%s.%03d%c%02ld:%02ld", date, static_cast<int>(millis),
                  offset < 0 ? '-' : '+', magnitude / 60, magnitude % 60);
    return text;
}
