/*
 * Parses and prints id lists. parseIdList splits text at blanks, commas and line feeds, lowercases
 * each token and hands it to parseToken, which accepts a bare id, "AtoB" or "AtoBbyS" made of
 * digits. Each accepted range is only counted against the cap at first; ids are produced in a
 * second pass, once the whole list is known to fit, and none are produced if any range went over.
 * formatIdList goes the other way, folding runs of consecutive ids into ranges.
 */
#include "mgt/idlist.h"

#include <algorithm>
#include <optional>

#include "mgt/lexical.h"

namespace kesto::mgt {

namespace {

constexpr long kMaxId = 2147483647;

// Digits only: a sign, a decimal point or an exponent makes the token something other than an id.
std::optional<long> digits(std::string_view s) {
    // More than ten digits is always above kMaxId, so such tokens are refused before any
    // arithmetic.
    if (s.empty() || s.size() > 10) return std::nullopt;
    long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    if (v > kMaxId) return std::nullopt;
    return v;
}

struct Range {
    long a = 0, b = 0, step = 1;
};

std::optional<Range> parseToken(const std::string& low) {
    Range r;
    size_t to = low.find("to");
    if (to == std::string::npos) {
        auto v = digits(low);
        if (!v) return std::nullopt;
        r.a = r.b = *v;
        return r;
    }
    // Text before "to" must be digits: "to7" has an empty A and is refused, as "1to" is for its
    // empty B.
    auto a = digits(std::string_view(low).substr(0, to));
    std::string_view rest = std::string_view(low).substr(to + 2);
    size_t by = rest.find("by");
    // With no "by", substr with npos takes the whole rest as B.
    auto b = digits(rest.substr(0, by));
    if (!a || !b) return std::nullopt;
    r.a = *a;
    r.b = *b;
    if (by != std::string_view::npos) {
        // Only the sign is judged: "by0" and "by-2" mean every id, a huge step just the first.
        std::string_view s = rest.substr(by + 2);
        bool negative = !s.empty() && s.front() == '-';
        if (negative) s.remove_prefix(1);
        if (s.empty() || s.size() > 20 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        auto step = digits(s);
        // Trace: "1to3by99999999999999999999" passes the digit check, digits() refuses it, the
        // step becomes kMaxId, and the count 2 / kMaxId + 1 = 1 yields just {1}.
        long st = step ? *step : kMaxId;  // beyond any id span: the same list as the largest step
        r.step = (negative || st < 1) ? 1 : st;
    }
    return r;
}

}  // namespace

IdList parseIdList(std::string_view text, size_t cap) {
    IdList out;
    std::vector<Range> ranges;
    size_t total = 0;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (isBlank(text[i]) || text[i] == ',' || text[i] == '\n')) ++i;
        size_t start = i;
        while (i < text.size() && !(isBlank(text[i]) || text[i] == ',' || text[i] == '\n')) ++i;
        if (start == i) break;
        std::string_view tok = text.substr(start, i - start);
        std::string low(tok);
        for (char& c : low)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        auto r = parseToken(low);
        if (!r) {
            // The token is kept in its original case.
            out.ignored.emplace_back(tok);
            continue;
        }
        // Counted before anything is expanded, so the cap holds for any one list.
        size_t span = static_cast<size_t>(r->a > r->b ? r->a - r->b : r->b - r->a);
        // Example: "1to2000000000by10000" has span 1999999999, so count is 199999 + 1 = 200000,
        // and the last id is 1 + 199999 * 10000 = 1999990001.
        size_t count = span / static_cast<size_t>(r->step) + 1;
        // Testing count alone first keeps total + count a sum of two values no larger than the
        // cap. With cap 10, "1to6 11to16" counts 6 + 6 = 12 and is refused, while "1to5 11to15"
        // reaches exactly 10 and is kept. Later tokens are still scanned, so ignored ones are
        // still reported.
        if (count > cap || total + count > cap) {
            out.tooMany = true;
        } else if (!out.tooMany) {
            total += count;
            ranges.push_back(*r);
        }
    }
    if (out.tooMany) return out;
    out.ids.reserve(total);
    for (const Range& r : ranges) {
        if (r.a <= r.b)
            for (long v = r.a; v <= r.b; v += r.step) out.ids.push_back(v);
        else
            for (long v = r.a; v >= r.b; v -= r.step) out.ids.push_back(v);
    }
    return out;
}

std::string formatIdList(const std::vector<long>& ids) {
    std::string out;
    size_t i = 0;
    while (i < ids.size()) {
        size_t j = i;
        while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
        if (!out.empty()) out += ' ';
        // Runs of three or more become "AtoB"; a pair stays as two ids, so {1, 2, 3, 5, 12, 13}
        // gives "1to3 5 12 13".
        if (j - i >= 2) {
            out += std::to_string(ids[i]) + "to" + std::to_string(ids[j]);
        } else {
            for (size_t k = i; k <= j; ++k) {
                if (k > i) out += ' ';
                out += std::to_string(ids[k]);
            }
        }
        i = j + 1;
    }
    return out;
}

}  // namespace kesto::mgt
