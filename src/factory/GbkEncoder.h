#pragma once

#include <memory>
#include <string>
#include <string_view>

// UTF-8 text to GBK (code page 936) bytes: the C library's iconv on POSIX, the system's code
// page 936 on Windows. A character that GBK cannot hold, or a byte that is not valid UTF-8,
// comes out as one '?', as the system's wide-to-narrow conversion does with its default
// character.
class GbkEncoder
{
public:
    GbkEncoder();
    ~GbkEncoder();
    GbkEncoder(const GbkEncoder&) = delete;
    GbkEncoder& operator=(const GbkEncoder&) = delete;

    // False when the system has no GBK converter; Encode then gives nothing.
    bool IsOpen() const;

    std::string Encode(std::string_view utf8);

private:
    struct Converter;
    std::unique_ptr<Converter> m_converter;
};
