#pragma once

#include "CliTypes.h"
#include "MeterLink.h"

#include <functional>
#include <string>

// The beat both watch commands poll on. Polls start on a fixed interval (a poll that overran
// starts the next one at once) until Ctrl+C or `count` polls (0: no limit). A poll that finds
// the link lost is no poll: it costs one gap row, then the port is opened again once a second
// until it is back (polling goes on at once) or a stop is requested.
class WatchLoop
{
public:
    // What came of one poll: kExitOk to go on, else the code the watch ends with; linkLost
    // when the port went away during it.
    struct Step
    {
        int code = kExitOk;
        bool linkLost = false;
    };
    using PollFn = std::function<Step()>;
    // Writes the row or line that says the link was lost at `time`: kExitOk, or the code to
    // end with.
    using GapFn = std::function<int(const std::string& time)>;

    WatchLoop(MeterLink& link, const Streams& io, int intervalMs, int count);

    // kExitOk once stopped or counted out; otherwise the first other code of a poll or gap.
    int Run(const PollFn& poll, const GapFn& gap);

private:
    MeterLink& m_link;
    const Streams& m_io;
    int m_intervalMs;
    int m_count;
};

// The line a text or JSON watch prints for a lost link, without its line end:
// "TIME connection lost: reconnecting to PORT", or {"time":...,"link":"lost","port":...}.
std::string LinkGapLine(bool json, const std::string& time, const std::string& port);
