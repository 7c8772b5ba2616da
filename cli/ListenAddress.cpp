/*
 * Parses the --listen text into host and port. The bracketed form carries an IPv6 host; otherwise
 * exactly one colon is required. Every failure writes the same usage message through error, which
 * must not be null.
 */
#include "ListenAddress.h"

#include "settings/WholeNumber.h"

std::optional<ListenAddress> ParseListenAddress(const std::string& text, std::string* error)
{
    const std::string usage = "--listen takes HOST:PORT, a port from 1 to 65535: " + text;
    ListenAddress listen;
    std::string port;
    // Example: "[::1]:8068" gives host "::1" and port "8068". "[::1]" alone fails, because nothing
    // follows the bracket.
    if (!text.empty() && text.front() == '[') {
        const auto close = text.find(']');
        if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != ':') {
            *error = usage;
            return std::nullopt;
        }
        listen.host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        // Requiring a single colon refuses unbracketed IPv6 text such as "::1:80".
        if (colon == std::string::npos || text.find(':') != colon) {
            *error = usage;
            return std::nullopt;
        }
        listen.host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    // ":8068" listens on every IPv4 interface.
    if (listen.host.empty())
        listen.host = "0.0.0.0";
    const WholeNumber::Reading number = WholeNumber::Read(port, WholeNumber::Shape::Whole);
    // Blanks in the port are refused even if WholeNumber reads past them. Port 0 and values above
    // 65535 are refused too.
    if (!number.Ok() || port.find_first_of(" \t") != std::string::npos || number.whole < 1 ||
        number.whole > 65535) {
        *error = usage;
        return std::nullopt;
    }
    listen.port = static_cast<int>(number.whole);
    return listen;
}

bool IsLoopback(const std::string& host)
{
    // A comparison of the text only, with no name lookup. Any host starting with "127." matches.
    return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}
