#pragma once

// Text fields of the records: fixed-size byte arrays padded with zero bytes. A text shorter than
// its field ends at the first zero byte; a text that fills the field has no terminator and ends at
// the field's end, so a reader must never look past the field.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace records {

// The text held in a field, up to its first zero byte or the field's end.
template <std::size_t N> std::string_view TextOf(const char (&field)[N]) {
    const void* end = std::memchr(field, 0, N);
    return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : N};
}

// The longest prefix of UTF-8 `text` of at most `maxBytes` bytes that does not end inside a
// character (continuation bytes 10xxxxxx never start the cut-off part).
inline std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    std::size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Replaces the field's content with at most `maxBytes` bytes of `text` (and never more than the
// field holds), zero-filling the rest. Most writers keep room for a terminator: N - 1 by default.
// The bytes are stored as given; encoding-aware cutting is the caller's (see CutUtf8, TextQt.h).
template <std::size_t N> void SetText(char (&field)[N], std::string_view text, std::size_t maxBytes = N - 1) {
    const std::size_t n = std::min({text.size(), maxBytes, N});
    std::memset(field, 0, N);
    std::memcpy(field, text.data(), n);
}

// A field's text as an owned string (for logging and comparison).
template <std::size_t N> std::string TextString(const char (&field)[N]) {
    return std::string(TextOf(field));
}

// True when two fields hold the same text (bytes after the terminator do not count).
template <std::size_t N> bool SameText(const char (&a)[N], const char (&b)[N]) {
    return TextOf(a) == TextOf(b);
}

} // namespace records
