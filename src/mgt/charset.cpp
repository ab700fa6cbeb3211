#include "mgt/charset.h"

#include <iconv.h>

#include <cerrno>

#include <optional>

namespace kesto::mgt {

const char* encodingName(Encoding e) {
    switch (e) {
        case Encoding::Cp949: return "CP949";
        case Encoding::Utf8: return "UTF-8";
        case Encoding::Latin1: return "Latin-1";
    }
    return "";
}

namespace {

// glibc's converter; nothing when it is missing or the bytes are not CP949.
std::optional<std::string> fromCp949(std::string_view bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP949");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    // Hangul takes 2 bytes in CP949 and 3 in UTF-8; ASCII stays 1.
    out.resize(bytes.size() * 3 / 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    size_t inLeft = bytes.size();
    char* dst = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
        if (r != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = static_cast<size_t>(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            outLeft = out.size() - used;
            continue;
        }
        ok = false;  // EILSEQ or EINVAL (a lead byte cut off at the end)
        break;
    }
    if (ok) {
        // Flush any shift state (none for CP949, but the call is cheap and correct).
        if (iconv(cd, nullptr, nullptr, &dst, &outLeft) == static_cast<size_t>(-1)) ok = false;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(static_cast<size_t>(dst - out.data()));
    return out;
}

}  // namespace

bool validUtf8(std::string_view s) {
    size_t i = 0, n = s.size();
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
        else return false;
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

Decoded decode(std::string_view bytes) {
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";
    if (bytes.substr(0, 3) == kBom && validUtf8(bytes.substr(3)))
        return {std::string(bytes.substr(3)), Encoding::Utf8};
    if (auto t = fromCp949(bytes)) return {std::move(*t), Encoding::Cp949};
    if (validUtf8(bytes)) return {std::string(bytes), Encoding::Utf8};
    return {latin1ToUtf8(bytes), Encoding::Latin1};
}

}  // namespace kesto::mgt
