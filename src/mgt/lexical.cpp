/*
 * Lexical helpers for MGT lines: trimming, ASCII upper-casing, classifying a line by its first
 * non-blank character, cutting a header's keyword and arguments, splitting data fields and
 * recognising numbers. Most functions build on trimView and dataPart, so neither a ";" remark nor
 * surrounding blanks ever reach a field. number() converts only what isNumber has already matched
 * in full, and integerId narrows that further to whole ids.
 */
#include "mgt/lexical.h"

#include <charconv>
#include <cmath>

namespace kesto::mgt {

// Line feed is left out of the set; parseIdList tests for it separately as a separator.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trimView(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b])) ++b;
    while (e > b && isBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string trim(std::string_view s) { return std::string(trimView(s)); }

// Only ASCII letters change; bytes of 0x80 and above, such as those of a CP949 name, pass through
// untouched.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// A line of blanks only, including a lone CR left from a CR LF ending, is Empty.
LineKind classify(std::string_view line) {
    std::string_view t = trimView(line);
    if (t.empty()) return LineKind::Empty;
    if (t.front() == ';') return LineKind::Comment;
    if (t.front() == '*') return LineKind::Header;
    return LineKind::Data;
}

namespace {
// Index just past the keyword of a header line (whose first non-blank is at `star`).
size_t keywordEnd(std::string_view line, size_t star) {
    // The keyword runs from the star to the first blank, ";" or ",", so "*REBAR-BEAM;x" ends
    // before the ";".
    size_t e = star + 1;
    while (e < line.size() && !isBlank(line[e]) && line[e] != ';' && line[e] != ',') ++e;
    return e;
}
}  // namespace

std::string keyword(std::string_view line) {
    if (classify(line) != LineKind::Header) return {};
    // Because classify found "*" as the first non-blank, the first "*" in the line is that one.
    size_t star = line.find('*');
    return upper(line.substr(star, keywordEnd(line, star) - star));
}

std::vector<std::string> headerArgs(std::string_view line) {
    if (classify(line) != LineKind::Header) return {};
    size_t star = line.find('*');
    // Example: "*USE-STLD, DL ; dead" leaves ", DL " once the keyword and remark are cut; trimming
    // and dropping the leading comma give {"DL"}.
    std::string_view rest = dataPart(line.substr(keywordEnd(line, star)));
    rest = trimView(rest);
    if (rest.empty()) return {};
    if (rest.front() == ',') rest.remove_prefix(1);
    std::vector<std::string> args = splitFields(rest);
    return args;
}

std::string_view dataPart(std::string_view line) {
    size_t semi = line.find(';');
    return semi == std::string_view::npos ? line : line.substr(0, semi);
}

std::vector<std::string> splitFields(std::string_view line) {
    std::vector<std::string> fields;
    std::string_view d = dataPart(line);
    // A line of blanks or of only a remark yields no fields rather than one empty field.
    if (trimView(d).empty()) return fields;
    size_t start = 0;
    while (true) {
        size_t comma = d.find(',', start);
        // Each comma closes a field, so "a,,b," gives {"a", "", "b", ""}, ending in an empty
        // field.
        if (comma == std::string_view::npos) {
            fields.push_back(trim(d.substr(start)));
            break;
        }
        fields.push_back(trim(d.substr(start, comma - start)));
        start = comma + 1;
    }
    return fields;
}

bool isNumber(std::string_view field) {
    std::string_view s = trimView(field);
    size_t i = 0, n = s.size();
    if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
    size_t intDigits = 0, fracDigits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++intDigits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++fracDigits;
    }
    // A sign or "." alone has no digits and fails here, while "5." and ".5" pass.
    if (intDigits + fracDigits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++expDigits;
        // "1e" and "1e+" fail because the exponent needs at least one digit.
        if (expDigits == 0) return false;
    }
    // Any trailing text, as in "2F" or "1 2", leaves i short of n.
    return i == n;
}

std::optional<double> number(std::string_view field) {
    if (!isNumber(field)) return std::nullopt;
    std::string_view s = trimView(field);
    // from_chars does not accept a leading "+", so it is removed; a "-" stays.
    if (s.front() == '+') s.remove_prefix(1);
    // from_chars, not strtod: the desktop program runs under the user's locale, and a locale with a
    // decimal comma must not turn "1.5" into 1.
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec == std::errc::result_out_of_range) {
        // Too small to represent is a zero written oddly; too large is not a value we can carry.
        bool tiny = false;
        size_t e = s.find_first_of("eE");
        // Only a "-" after the exponent marker counts as underflow: "1e-400" becomes 0, while
        // "1e999" and "-1e999" find none there and give nothing.
        if (e != std::string_view::npos) tiny = s.find('-', e) != std::string_view::npos;
        if (!tiny) return std::nullopt;
        return 0.0;
    }
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<long> integerId(std::string_view field) {
    std::optional<double> v = number(field);
    // Example: " 12.0 " gives 12, while "12.5", "-1", "2147483648" and "1e20" give nothing.
    if (!v || *v < 0 || *v > 2147483647.0 || std::floor(*v) != *v) return std::nullopt;
    return static_cast<long>(*v);
}

}  // namespace kesto::mgt
