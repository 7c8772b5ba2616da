#pragma once

#include <cstdint>
#include <functional>
#include <string>

// How the link is doing, counted where the exchange layer decides about each reply: requests
// sent, and for every reply looked for whether it was the reply, none came, it was damaged
// (CRC, length, a frame that does not answer), an exception, or a frame of another device.

enum class ReplyOutcome
{
    Good,
    NoReply,
    Damaged,
    Exception,
    Foreign
};

struct LinkCounters
{
    std::uint64_t sent = 0;
    std::uint64_t good = 0;
    std::uint64_t noReply = 0;
    std::uint64_t damaged = 0;
    std::uint64_t exceptions = 0;
    std::uint64_t foreign = 0;

    std::uint64_t Errors() const { return noReply + damaged + exceptions + foreign; }
    bool operator==(const LinkCounters&) const = default;
};

class LinkHealth
{
public:
    enum class Event
    {
        Counted, // a counter moved
        Silence, // a request got no reply at all
        Lost,    // the port reports the device gone
        Reset,   // the counters went back to 0
        Stale,   // kStaleAfter requests in a row got no valid reply
        Fresh    // a valid reply came after the link had gone stale
    };
    using Listener = std::function<void(Event)>;
    // Words about what the exchange made of the bytes received (a frame skipped as not
    // belonging to the request, bytes discarded while the line settled).
    using NoteListener = std::function<void(const std::string&)>;

    // This many requests in a row without a valid reply make the values shown stale.
    static constexpr int kStaleAfter = 3;

    void CountRequest();
    void CountReply(ReplyOutcome outcome);
    void ReportLost();
    // The counters back to 0 (the stale count stays: it is the link's, not the counters').
    void Reset();
    // A new connection: no requests missed yet.
    void ForgetMisses() { m_missesInRow = 0; }

    const LinkCounters& Counters() const { return m_counters; }
    // Whether the last kStaleAfter (or more) requests went without a valid reply.
    bool IsStale() const { return m_missesInRow >= kStaleAfter; }
    int MissesInRow() const { return m_missesInRow; }

    void Note(const std::string& text) const;
    void SetNoteListener(NoteListener listener) { m_noteListener = std::move(listener); }

    // One listener (the user interface's link keeper); it is called on the exchange's thread
    // and should only take note.
    void SetListener(Listener listener) { m_listener = std::move(listener); }

private:
    void Notify(Event event) const;

    LinkCounters m_counters;
    int m_missesInRow = 0;
    Listener m_listener;
    NoteListener m_noteListener;
};

// "TX 1234  OK 1230  ERR 4": the status bar's pane.
std::string FormatCounterPane(const LinkCounters& counters);

// "Requests 1234   Good 1230   No reply 2   Damaged 1   Exceptions 1   Foreign 0".
std::string FormatCounterDetail(const LinkCounters& counters);

// Which counter a failed reply moves: the bytes received for a request of `function` to
// device `address` (0 bytes: no reply). An exception from that device counts as an exception,
// a good frame from another device with nothing of the addressed one as foreign, anything else
// as damaged.
ReplyOutcome ClassifyFailedReply(int address, int function, const unsigned char* reply,
                                 int received);
