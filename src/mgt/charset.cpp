#include "mgt/charset.h"

#include <iconv.h>

#include <array>
#include <vector>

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

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A CP949 character is one ASCII byte or a lead byte 0x81..0xFE with a trail byte 0x41..0xFE.
constexpr unsigned kLeadFirst = 0x81, kLeadLast = 0xFE, kTrailFirst = 0x41, kTrailLast = 0xFE;
constexpr size_t kTrails = kTrailLast - kTrailFirst + 1;

struct Cp949Table {
    struct Entry {
        std::array<char, 7> utf8{};
        unsigned char size = 0;  // 0: the pair is no character
    };
    bool available = false;
    std::vector<Entry> pairs;
    const Entry& at(unsigned char lead, unsigned char trail) const {
        return pairs[(lead - kLeadFirst) * kTrails + (trail - kTrailFirst)];
    }
};

// Every two-byte character is asked of the system's converter once. Decoding then needs no
// converter state and one bad character cannot stop the rest; glibc stops at the first bad
// character and does not always leave its input pointer on it.
const Cp949Table& cp949Table() {
    static const Cp949Table table = [] {
        Cp949Table t;
        iconv_t cd = iconv_open("UTF-8", "CP949");
        if (cd == reinterpret_cast<iconv_t>(-1)) return t;
        t.available = true;
        t.pairs.resize((kLeadLast - kLeadFirst + 1) * kTrails);
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                char* src = in;
                size_t srcLeft = 2;
                Cp949Table::Entry e;
                char* dst = e.utf8.data();
                size_t dstLeft = e.utf8.size();
                if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1) && srcLeft == 0)
                    e.size = static_cast<unsigned char>(dst - e.utf8.data());
                else
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
                t.pairs[(lead - kLeadFirst) * kTrails + (trail - kTrailFirst)] = e;
            }
        }
        iconv_close(cd);
        return t;
    }();
    return table;
}

class Output {
public:
    Output(Encoding e, size_t reserve) {
        m_d.encoding = e;
        m_d.text.reserve(reserve);
    }
    void put(char c) { m_d.text += c; }
    void put(std::string_view s) { m_d.text += s; }
    void bad(size_t at) {
        m_d.text += kReplacementChar;
        if (m_d.replaced++ == 0) m_d.firstReplaced = at;
    }
    Decoded take() { return std::move(m_d); }

private:
    Decoded m_d;
};

Decoded fromCp949(std::string_view b, const Cp949Table& t) {
    // Hangul takes 2 bytes in CP949 and 3 in UTF-8; ASCII stays 1.
    Output out(Encoding::Cp949, b.size() * 3 / 2 + 16);
    size_t i = 0;
    while (i < b.size()) {
        unsigned char c = static_cast<unsigned char>(b[i]);
        if (c < 0x80) {
            out.put(static_cast<char>(c));
            ++i;
            continue;
        }
        if (c < kLeadFirst || c > kLeadLast || i + 1 == b.size()) {
            out.bad(i);
            ++i;
            continue;
        }
        unsigned char trail = static_cast<unsigned char>(b[i + 1]);
        if (trail >= kTrailFirst && trail <= kTrailLast) {
            const Cp949Table::Entry& e = t.at(c, trail);
            if (e.size > 0) {
                out.put(std::string_view(e.utf8.data(), e.size));
                i += 2;
                continue;
            }
        }
        out.bad(i);
        // An ASCII byte after a bad lead is read on its own: a stray lead byte must not swallow the
        // digit, comma or line feed after it.
        i += trail < 0x80 ? 1 : 2;
    }
    return out.take();
}

// The length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
size_t utf8Sequence(std::string_view s, size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    size_t len;
    unsigned cp;
    if (c >= 0xC2 && c <= 0xDF) len = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) len = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) len = 4, cp = c & 0x07;
    else return 0;
    if (i + len > s.size()) return 0;
    for (size_t k = 1; k < len; ++k) {
        unsigned char d = static_cast<unsigned char>(s[i + k]);
        if ((d & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

// Each byte that starts no well-formed sequence becomes U+FFFD; `offset` places them in the file.
Decoded fromUtf8(std::string_view b, size_t offset) {
    Output out(Encoding::Utf8, b.size() + 16);
    size_t i = 0;
    while (i < b.size()) {
        size_t len = utf8Sequence(b, i);
        if (len == 0) {
            out.bad(offset + i);
            ++i;
            continue;
        }
        out.put(b.substr(i, len));
        i += len;
    }
    return out.take();
}

}  // namespace

bool validUtf8(std::string_view s) {
    for (size_t i = 0, len; i < s.size(); i += len)
        if ((len = utf8Sequence(s, i)) == 0) return false;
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
    if (bytes.substr(0, 3) == kBom) return fromUtf8(bytes.substr(3), 3);
    const Cp949Table& table = cp949Table();
    if (!table.available) {
        if (validUtf8(bytes)) return {std::string(bytes), Encoding::Utf8};
        return {latin1ToUtf8(bytes), Encoding::Latin1};
    }
    Decoded cp = fromCp949(bytes, table);
    if (cp.replaced == 0) return cp;
    Decoded utf = fromUtf8(bytes, 0);
    return utf.replaced < cp.replaced ? std::move(utf) : std::move(cp);
}

std::optional<std::string> encodeCp949(std::string_view utf8) {
    if (!validUtf8(utf8)) return std::nullopt;
    iconv_t cd = iconv_open("CP949", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(utf8.size() + 8, '\0');  // CP949 never takes more bytes than UTF-8
    char* src = const_cast<char*>(utf8.data());
    size_t srcLeft = utf8.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (rc == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace kesto::mgt
