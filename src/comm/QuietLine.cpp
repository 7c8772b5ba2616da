/*
 * Tracks the quiet wait after a missed reply: Missed starts it, Heard restarts the quiet, and
 * Ready ends it once the window passes or the connection changes.
 */
#include "QuietLine.h"

void QuietLine::Missed(Clock::time_point now, unsigned connection)
{
    m_waiting = true;
    m_connection = connection;
    m_quietSince = now;
}

void QuietLine::Heard(Clock::time_point now)
{
    if (m_waiting)
        m_quietSince = now;
}

bool QuietLine::Ready(Clock::time_point now, int windowMs, unsigned connection)
{
    if (!m_waiting)
        return true;
    // A new connection ends the wait at once; with windowMs 50, a byte heard 50 ms ago lets the
    // request go.
    if (connection != m_connection || now - m_quietSince >= std::chrono::milliseconds(windowMs))
        m_waiting = false;
    return !m_waiting;
}
