#pragma once

#include <string>
#include <string_view>

#include <iconv.h>

// UTF-8 text to GBK (code page 936) bytes, through the C library's iconv. A character that
// GBK cannot hold, or a byte that is not valid UTF-8, comes out as one '?', as the system's
// wide-to-narrow conversion does with its default character.
class GbkEncoder
{
public:
    GbkEncoder();
    ~GbkEncoder();
    GbkEncoder(const GbkEncoder&) = delete;
    GbkEncoder& operator=(const GbkEncoder&) = delete;

    // False when the C library has no GBK converter; Encode then gives nothing.
    bool IsOpen() const { return m_cd != kNoConverter; }

    std::string Encode(std::string_view utf8);

private:
    static inline const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
    iconv_t m_cd;
};
