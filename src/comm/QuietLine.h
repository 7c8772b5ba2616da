#pragma once

#include <chrono>

// After a request that got no valid reply, its reply may still be on its way (a slow meter, a
// gateway that answers late). Over RTU nothing tells it from the reply to the next request, so
// the next request waits until the line has been quiet for one reply window; whatever arrives
// in the meantime is discarded. This keeps that rule's state: the caller reports the miss, the
// bytes it hears while waiting, and asks whether the next request may go.
class QuietLine
{
public:
    using Clock = std::chrono::steady_clock;

    // A request got no valid reply at `now`; `connection` names the port's connection (a reply
    // to a request on an earlier connection cannot arrive on a new one).
    void Missed(Clock::time_point now, unsigned connection);
    // Bytes arrived while waiting: the quiet starts again.
    void Heard(Clock::time_point now);
    // Whether a request may go now on this connection; once it may, the wait is over.
    bool Ready(Clock::time_point now, int windowMs, unsigned connection);
    bool Waiting() const { return m_waiting; }
    void Clear() { m_waiting = false; }

private:
    bool m_waiting = false;
    unsigned m_connection = 0;
    Clock::time_point m_quietSince{};
};
