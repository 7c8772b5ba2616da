#include "LocalTime.h"

bool LocalTimeOf(std::time_t moment, std::tm& local, long& minutesEastOfUtc)
{
    if (localtime_s(&local, &moment) != 0)
        return false;
    // The local clock read as if it were UTC, less the moment itself: the offset east of UTC.
    std::tm asUtc = local;
    minutesEastOfUtc = static_cast<long>((_mkgmtime(&asUtc) - moment) / 60);
    return true;
}
