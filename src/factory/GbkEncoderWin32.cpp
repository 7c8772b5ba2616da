/*
 * Windows version of GbkEncoder. It decodes UTF-8 itself, one code point at a time, and converts
 * each non-ASCII code point alone through WideCharToMultiByte with code page 936. That way a bad
 * sequence or an unmappable character costs one '?' and leaves its neighbours untouched. The
 * Converter holds nothing, and IsOpen asks the system each time whether code page 936 is
 * installed.
 */
#include "GbkEncoder.h"

#include <windows.h>

#include <cstdint>

namespace {

constexpr UINT kGbkCodePage = 936;

// The code point of the UTF-8 sequence at text[i], and its length; -1 for a byte that does not
// start a valid sequence (it then counts as one byte with its continuation bytes).
std::int32_t NextCodePoint(std::string_view text, std::size_t i, std::size_t& length)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t need = 0;
    std::int32_t cp = 0;
    if (lead < 0x80) {
        length = 1;
        return lead;
    }
    // 110xxxxx needs one more byte, 1110xxxx two and 11110xxx three. A stray continuation byte or
    // a lead of 0xF8 or above leaves need at 0 and is rejected below.
    if ((lead & 0xE0) == 0xC0) {
        need = 1;
        cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        need = 2;
        cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        need = 3;
        cp = lead & 0x07;
    }
    length = 1;
    // Counts every continuation byte that follows, whatever need is, so a bad sequence is skipped
    // whole. For example, E4 B8 followed by 'A' gives length 2 where 3 is needed. That yields one
    // '?', and 'A' is kept.
    while (i + length < text.size() && (byte(i + length) & 0xC0) == 0x80)
        ++length;
    if (need == 0 || length != need + 1)
        return -1;
    for (std::size_t k = 1; k <= need; ++k)
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    // Rejects overlong forms, such as C0 80 decoding to 0, which is below 0x80. It also rejects
    // surrogate code points and anything above 0x10FFFF.
    static constexpr std::int32_t kShortest[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[need] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return -1;
    return cp;
}

} // namespace

struct GbkEncoder::Converter
{
};

GbkEncoder::GbkEncoder() : m_converter(std::make_unique<Converter>()) {}

GbkEncoder::~GbkEncoder() = default;

bool GbkEncoder::IsOpen() const
{
    return IsValidCodePage(kGbkCodePage) != FALSE;
}

std::string GbkEncoder::Encode(std::string_view utf8)
{
    std::string out;
    if (!IsOpen())
        return out;
    // length is at least 1, so i always advances and the loop ends.
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t length = 1;
        const std::int32_t cp = NextCodePoint(utf8, i, length);
        i += length;
        if (cp < 0) {
            out.push_back('?');
            continue;
        }
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        wchar_t wide[2];
        int units = 1;
        // Code points above the BMP become a surrogate pair. For example, 0x1F600 gives 0xD83D,
        // 0xDE00.
        if (cp >= 0x10000) {
            wide[0] = static_cast<wchar_t>(0xD800 + ((cp - 0x10000) >> 10));
            wide[1] = static_cast<wchar_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
            units = 2;
        } else {
            wide[0] = static_cast<wchar_t>(cp);
        }
        char narrow[8];
        BOOL usedDefault = FALSE;
        // WC_NO_BEST_FIT_CHARS stops lookalike substitutes, so an unmappable character sets
        // usedDefault rather than turning silently into a similar one.
        const int n = WideCharToMultiByte(kGbkCodePage, WC_NO_BEST_FIT_CHARS, wide, units, narrow,
                                          sizeof narrow, "?", &usedDefault);
        if (n <= 0 || usedDefault)
            out.push_back('?');
        else
            out.append(narrow, static_cast<std::size_t>(n));
    }
    return out;
}
