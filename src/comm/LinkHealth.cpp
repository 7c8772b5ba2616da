/*
 * Keeps the link's counters and its run of missed replies, and tells the single listener about
 * each change through Notify. The exchange layer calls CountRequest for each request and
 * CountReply once per reply looked for, sorting failures with ClassifyFailedReply.
 */
#include "LinkHealth.h"

#include "FrameSummary.h"

void LinkHealth::CountRequest()
{
    ++m_counters.sent;
    Notify(Event::Counted);
}

void LinkHealth::CountReply(ReplyOutcome outcome)
{
    switch (outcome) {
    case ReplyOutcome::Good:
        ++m_counters.good;
        break;
    case ReplyOutcome::NoReply:
        ++m_counters.noReply;
        break;
    case ReplyOutcome::Damaged:
        ++m_counters.damaged;
        break;
    case ReplyOutcome::Exception:
        ++m_counters.exceptions;
        break;
    case ReplyOutcome::Foreign:
        ++m_counters.foreign;
        break;
    }
    // The counter event comes before any Stale or Fresh, so the listener sees the count move
    // first.
    Notify(outcome == ReplyOutcome::NoReply ? Event::Silence : Event::Counted);
    if (outcome == ReplyOutcome::Good) {
        const bool wasStale = IsStale();
        m_missesInRow = 0;
        if (wasStale)
            Notify(Event::Fresh);
    } else if (m_missesInRow < kStaleAfter && ++m_missesInRow == kStaleAfter) {
        Notify(Event::Stale);
    }
}

void LinkHealth::Note(const std::string& text) const
{
    if (m_noteListener)
        m_noteListener(text);
}

void LinkHealth::ReportLost()
{
    Notify(Event::Lost);
}

void LinkHealth::Reset()
{
    m_counters = {};
    Notify(Event::Reset);
}

void LinkHealth::Notify(Event event) const
{
    if (m_listener)
        m_listener(event);
}

std::string FormatCounterPane(const LinkCounters& c)
{
    return "TX " + std::to_string(c.sent) + "  OK " + std::to_string(c.good) + "  ERR " +
           std::to_string(c.Errors());
}

std::string FormatCounterDetail(const LinkCounters& c)
{
    return "Requests " + std::to_string(c.sent) + "   Good " + std::to_string(c.good) +
           "   No reply " + std::to_string(c.noReply) + "   Damaged " + std::to_string(c.damaged) +
           "   Exceptions " + std::to_string(c.exceptions) + "   Foreign " +
           std::to_string(c.foreign);
}

ReplyOutcome ClassifyFailedReply(int address, int function, const unsigned char* reply,
                                 int received)
{
    if (reply == nullptr || received <= 0)
        return ReplyOutcome::NoReply;
    bool foreign = false;
    // Every offset is tried; the first good frame from the addressed device decides, and frames
    // from other devices only mark the reply as foreign.
    for (int offset = 0; offset + 4 <= received; ++offset) {
        const Byte* frame = reply + offset;
        const int need = AnnouncedFrameLength(frame, received - offset, false);
        if (need <= 0 || offset + need > received || !FrameCrcGood(frame, need))
            continue;
        if (frame[0] == address && frame[1] == (function | 0x80))
            return ReplyOutcome::Exception;
        if (frame[0] == address)
            return ReplyOutcome::Damaged; // a good frame of its own that does not answer
        foreign = true;
    }
    // No good frame at all means damaged bytes.
    return foreign ? ReplyOutcome::Foreign : ReplyOutcome::Damaged;
}
