#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

// Whether a text is well-formed UTF-8: the offset of the first byte that does not belong to a
// well-formed sequence (a stray continuation byte, a cut sequence, an overlong form, a
// surrogate, a code point above U+10FFFF), or nothing when all of it is UTF-8.
std::optional<std::size_t> FirstInvalidUtf8(std::string_view text);
