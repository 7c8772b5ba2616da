#pragma once

#include <ctime>

// The local time of a moment, and how far local time is ahead of UTC at that moment, in
// minutes (negative west of Greenwich). False when the system cannot tell.
bool LocalTimeOf(std::time_t moment, std::tm& local, long& minutesEastOfUtc);
