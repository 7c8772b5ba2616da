#pragma once

#include <ostream>
#include <streambuf>
#include <string>

// What krv68ctl factory prints, on its way to standard output or error: each line stamped with
// the local time (ISO 8601) when asked, every flush passed on at once (a station reading the
// pipe sees a line as soon as it is printed), and a note of what went through, so that the
// command can tell whether it printed anything and what its last message was.
class StationStream : public std::streambuf
{
public:
    StationStream(std::ostream& target, bool timestamps);

    bool Used() const { return m_used; }
    // The last complete line that went through, without its time stamp and line end.
    const std::string& LastLine() const { return m_last; }

protected:
    int overflow(int c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;
    int sync() override;

private:
    void Put(char c);

    std::ostream& m_target;
    bool m_timestamps;
    bool m_lineStart = true;
    bool m_used = false;
    std::string m_line;
    std::string m_last;
};
