/*
 * Turns names into sheet names and ZIP entry names that are unique when ASCII letter case is
 * ignored. Sheet names go through cleanSheetName one by one, then through uniqueNames with a
 * 31-unit limit and "History" reserved. entryNames does its own work: it removes characters,
 * splits off an extension, guards against device names and cuts by bytes. The local helpers step
 * through UTF-8 with utf8::next, so their removals and cuts fall on character boundaries as that
 * function reports them.
 */
#include "core/export/names.h"

#include <algorithm>
#include <set>

#include "core/export/utf8.h"

namespace kesto::xport {

namespace {

std::string lowerAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view s, std::string_view also = {}) {
    auto drop = [&](char c) { return isBlank(c) || also.find(c) != std::string_view::npos; };
    while (!s.empty() && drop(s.front())) s.remove_prefix(1);
    while (!s.empty() && drop(s.back())) s.remove_suffix(1);
    return s;
}

// Removes control characters and the given ASCII characters.
std::string without(std::string_view s, std::string_view chars) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        utf8::Char ch = utf8::next(s, i);
        // Control code points (below U+0020, and DEL) are always removed. A listed character is
        // removed only when it is a single byte, so a byte inside a multibyte character never
        // matches.
        bool drop = ch.cp < 0x20 || ch.cp == 0x7F ||
                    (ch.len == 1 && chars.find(char(ch.cp)) != std::string_view::npos);
        if (!drop) out.append(s.substr(i, ch.len));
        i += ch.len;
    }
    return out;
}

// The longest prefix of whole characters within max bytes.
std::string_view cutBytes(std::string_view s, size_t max) {
    size_t i = 0;
    while (i < s.size()) {
        utf8::Char ch = utf8::next(s, i);
        // Stops at the first character that would pass max. With max 230 and three-byte
        // characters, 76 fit (228 bytes), and the 77th, which would end at byte 231, is dropped
        // whole.
        if (i + ch.len > max) break;
        i += ch.len;
    }
    return s.substr(0, i);
}

}  // namespace

std::string cleanSheetName(std::string_view name, int number) {
    std::string s = without(name, "[]:*?/\\");
    // A leading or trailing apostrophe is refused too; cutting may expose a new one, so trim again.
    std::string_view v = trimmed(trimmed(s, "'"), "'");
    v = trimmed(utf8::cutUtf16(v, 28), "'");
    if (v.empty()) return "표" + std::to_string(number);
    return std::string(v);
}

std::vector<std::string> uniqueNames(const std::vector<std::string>& names, size_t maxUnits,
                                     const std::vector<std::string>& reserved) {
    std::set<std::string> taken;
    for (const auto& r : reserved) taken.insert(lowerAscii(r));
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        std::string candidate = maxUnits ? std::string(utf8::cutUtf16(name, maxUnits)) : name;
        // Counting starts again from the base each time. With "단면" and "단면 (2)" already taken, a
        // third "단면 (2)" becomes "단면 (2) (2)".
        for (int k = 2; taken.count(lowerAscii(candidate)); ++k) {
            std::string suffix = " (" + std::to_string(k) + ")";
            std::string_view base = name;
            // The base is cut again from the original name for each suffix. With maxUnits 31, "
            // (2)" leaves 27 units and " (12)" leaves 26. Blanks and apostrophes that the cut
            // leaves at either end are trimmed. The min stops the subtraction from wrapping when
            // the suffix is longer than maxUnits.
            if (maxUnits) base = trimmed(utf8::cutUtf16(name, maxUnits - std::min(maxUnits, suffix.size())), "'");
            candidate = std::string(base) + suffix;
        }
        taken.insert(lowerAscii(candidate));
        out.push_back(candidate);
    }
    return out;
}

std::vector<std::string> sheetNames(const std::vector<std::string>& names) {
    std::vector<std::string> cleaned;
    cleaned.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) cleaned.push_back(cleanSheetName(names[i], int(i) + 1));
    return uniqueNames(cleaned, kSheetNameMax, {"History"});
}

std::vector<std::string> entryNames(const std::vector<std::string>& names) {
    static const std::set<std::string> devices = {"con", "prn", "aux", "nul", "com1", "com2", "com3", "com4", "com5",
                                                  "com6", "com7", "com8", "com9", "lpt1", "lpt2", "lpt3", "lpt4",
                                                  "lpt5", "lpt6", "lpt7", "lpt8", "lpt9"};
    constexpr size_t kMaxBytes = 240;
    std::set<std::string> taken;
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& raw : names) {
        std::string clean = without(raw, "\\/:*?\"<>|");
        std::string stem = clean, ext;
        size_t dot = clean.rfind('.');
        // An extension is a dot and one to eight letters or digits.
        if (dot != std::string::npos && dot > 0 && clean.size() - dot >= 2 && clean.size() - dot <= 9 &&
            std::all_of(clean.begin() + std::ptrdiff_t(dot) + 1, clean.end(),
                        [](char c) { return (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'); })) {
            stem = clean.substr(0, dot);
            ext = clean.substr(dot);
        }
        // Leading dots are trimmed along with blanks. After the slashes are removed,
        // "../../etc.png" is "....etc.png", so its stem "....etc" becomes "etc". An empty stem, as
        // from " .png" or "..", becomes "파일".
        std::string_view s = trimmed(stem, ".");
        std::string base(s.empty() ? std::string_view("파일") : s);
        // Only the part before the first dot is compared with the device names. So "CON.png"
        // becomes "_CON.png", while "CONSOLE.png" is left alone.
        std::string head = lowerAscii(base.substr(0, base.find('.')));
        if (devices.count(head)) base = "_" + base;
        // Leave room for " (99)" so the unique form still fits.
        base = std::string(trimmed(cutBytes(base, kMaxBytes - ext.size() - 6), "."));
        if (base.empty()) base = "파일";
        // With a four-byte ".png", the base may use 240 − 4 − 6 = 230 bytes, so 120 three-byte "단"
        // keep 76 characters.
        std::string candidate = base + ext;
        for (int k = 2; taken.count(lowerAscii(candidate)); ++k) candidate = base + " (" + std::to_string(k) + ")" + ext;
        taken.insert(lowerAscii(candidate));
        out.push_back(candidate);
    }
    return out;
}

}  // namespace kesto::xport
