/*
 * Gives the local time and its offset from UTC, which localtime_r reports as tm_gmtoff seconds.
 */
#include "LocalTime.h"

bool LocalTimeOf(std::time_t moment, std::tm& local, long& minutesEastOfUtc)
{
    if (localtime_r(&moment, &local) == nullptr)
        return false;
    minutesEastOfUtc = local.tm_gmtoff / 60;
    return true;
}
