/*
 * Forwards each character to the target stream one at a time, with overflow and xsputn both going
 * through Put. Put stamps each new line when asked and keeps the last complete line, and sync
 * flushes the target.
 */
#include "StationStream.h"

#include "Timestamp.h"

StationStream::StationStream(std::ostream& target, bool timestamps)
    : m_target(target), m_timestamps(timestamps)
{
}

void StationStream::Put(char c)
{
    m_used = true;
    if (m_lineStart && m_timestamps)
        m_target << IsoLocalTime(std::chrono::system_clock::now()) << ' ';
    // The stamp waits for the next character, so output that ends in a newline leaves no stamp
    // behind.
    m_lineStart = c == '\n';
    m_target.put(c);
    if (c == '\n') {
        m_last = m_line;
        m_line.clear();
    } else {
        m_line += c;
    }
}

int StationStream::overflow(int c)
{
    if (c != traits_type::eof())
        Put(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

std::streamsize StationStream::xsputn(const char* s, std::streamsize n)
{
    for (std::streamsize i = 0; i < n; ++i)
        Put(s[i]);
    return n;
}

int StationStream::sync()
{
    m_target.flush();
    return m_target ? 0 : -1;
}
