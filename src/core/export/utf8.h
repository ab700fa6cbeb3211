#pragma once
// Just enough UTF-8 for counting and cutting names and widths by character; invalid bytes count as
// one character each so nothing ever reads past the end.
#include <cstddef>
#include <string_view>

namespace kesto::xport::utf8 {

struct Char {
    char32_t cp = 0;
    size_t len = 1;  // bytes taken
};

inline Char next(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
    if (i + len > s.size()) return {c, 1};
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d >> 6) != 0x2) return {c, 1};
        cp = (cp << 6) | (d & 0x3F);
    }
    return {cp, len};
}

// Length in UTF-16 code units, the unit spreadsheet programs count sheet names in.
inline size_t utf16Length(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size();) {
        Char c = next(s, i);
        n += c.cp > 0xFFFF ? 2 : 1;
        i += c.len;
    }
    return n;
}

// The longest prefix of whole characters that is at most max UTF-16 units long.
inline std::string_view cutUtf16(std::string_view s, size_t max) {
    size_t n = 0, i = 0;
    while (i < s.size()) {
        Char c = next(s, i);
        size_t w = c.cp > 0xFFFF ? 2 : 1;
        if (n + w > max) break;
        n += w;
        i += c.len;
    }
    return s.substr(0, i);
}

}  // namespace kesto::xport::utf8
