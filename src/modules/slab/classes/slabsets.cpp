/*
 * Implements the slab class model: turning spacing triples into effective face spacings and a
 * steel index, naming and colouring classes, formatting their one-line text, reading saved JSON
 * back into valid classes and writing them out, and picking a bar from a fixed ladder. Loading
 * goes through number and normaliseSet, so each stored value is checked, defaulted or zeroed
 * before setAs, setText or toJson see it. kBars serves both barRank and nextBar, and barArea,
 * through concrete::bar, feeds setAs and the ladder's areas.
 */
#include "modules/slab/classes/slabsets.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "base/concrete.h"

namespace kesto::slab {
namespace {

// barRank returns the index into this list, so nextBar's "next larger" bar depends on this order.
constexpr std::array<std::string_view, 6> kBars{"D10", "D13", "D16", "D19", "D22", "D25"};
// One colour per class index 0 … kMaxSets−1; setColour returns kFailColour outside that range.
constexpr std::array<std::string_view, kMaxSets> kColours{"#1d4ed8", "#15803d", "#7e22ce", "#0e7490",
                                                          "#4338ca", "#4d7c0f", "#0369a1", "#475569"};

// Area of one bar from concrete::bar; an unknown bar gives 0, so setAs of a class with such a bar
// is 0 and a ladder step with it would have zero area.
double barArea(std::string_view bar) {
    const auto b = concrete::bar(bar);
    return b ? b->area : 0.0;
}

// Spacings and thicknesses are whole millimetres in practice; a 62.5 still shows as such.
std::string mm(double v) {
    // Values within 1e-9 of a whole number print without a decimal point, 200.0 → "200"; others go
    // through to_chars, which writes the shortest form that reads back exactly, 62.5 → "62.5".
    if (std::abs(v - std::round(v)) < 1e-9) return std::to_string(static_cast<long long>(std::llround(v)));
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// A saved number, also when written as text; nullopt when it is not one.
std::optional<double> number(const Json& j, const char* key) {
    // Anything but an object, including null, gives nullopt for every key, which normaliseSet
    // relies on when a list element is not an object.
    if (!j.is_object()) return std::nullopt;
    auto it = j.find(key);
    if (it == j.end()) return std::nullopt;
    if (it->is_number()) {
        const double v = it->get<double>();
        // NaN and infinities are refused, so later arithmetic and the > 0 tests never see them.
        return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
    }
    if (it->is_string()) {
        const std::string s = it->get<std::string>();
        double v = 0;
        const char* b = s.data();
        const char* e = s.data() + s.size();
        while (b < e && std::isspace(static_cast<unsigned char>(*b))) ++b;
        while (e > b && std::isspace(static_cast<unsigned char>(e[-1]))) --e;
        // Blanks are trimmed first because from_chars rejects leading spaces; the whole trimmed
        // text must be consumed, so "125" reads but "125mm" or "abc" gives nullopt.
        auto r = std::from_chars(b, e, v);
        if (r.ec == std::errc() && r.ptr == e && std::isfinite(v)) return v;
    }
    return std::nullopt;
}

// A missing, zero or negative value takes the fallback.
double positiveOr(std::optional<double> v, double dflt) { return v && *v > 0 ? *v : dflt; }

}  // namespace

// The returns after each switch cover a value outside the enum.
std::string_view typeLetter(SetType t) {
    switch (t) {
        case SetType::A: return "A";
        case SetType::B: return "B";
        case SetType::C: return "C";
    }
    return "C";
}

std::string_view typeName(SetType t) {
    switch (t) {
        case SetType::A: return "벤트근";
        case SetType::B: return "벤트근 + 온도철근";
        case SetType::C: return "직선근";
    }
    return "직선근";
}

std::optional<SetType> typeOf(std::string_view s) {
    if (s == "A") return SetType::A;
    if (s == "B") return SetType::B;
    if (s == "C") return SetType::C;
    return std::nullopt;
}

// Example, A with {200, 200, 100}: bottom combined(200, 200) = 100, top combined(200, 100) = 66.7.
// For C the third spacing is ignored, so {250, 125, 100} gives bottom 250 and top 125.
FaceSpacing effS(SetType type, const std::array<double, 3>& k) {
    auto combined = [](double a, double b) {
        // Two bar rows at spacings a and b on one face act as one row at the harmonic spacing,
        // because the bars per metre, 1000/a and 1000/b, add.
        if (a > 0 && b > 0) return 1.0 / (1.0 / a + 1.0 / b);
        // A spacing of 0 or less means no bars, so the other one stands alone; both empty gives 0.
        return a > 0 ? a : (b > 0 ? b : 0.0);
    };
    FaceSpacing f;
    if (type == SetType::C) {
        f.bottom = k[0] > 0 ? k[0] : 0;
        f.top = k[1] > 0 ? k[1] : 0;
    } else {
        f.bottom = combined(k[0], k[1]);
        f.top = combined(k[1], k[2]);
    }
    return f;
}

double setAs(const SlabSet& s, Dir d) {
    const double Ab = barArea(s.bar);
    const FaceSpacing f = effS(s, d);
    double a = 0;
    // Ab·1000/s is the steel area per metre width; a face with spacing 0 adds nothing instead of
    // dividing by zero.
    if (f.bottom > 0) a += Ab * 1000.0 / f.bottom;
    if (f.top > 0) a += Ab * 1000.0 / f.top;
    return a;
}

// X and Y are summed with equal weight.
double setAs(const SlabSet& s) { return setAs(s, Dir::X) + setAs(s, Dir::Y); }

char setLetter(int i) { return i >= 0 && i < kMaxSets ? char('A' + i) : '?'; }

std::optional<int> setIndexOf(std::string_view letter) {
    if (letter.size() != 1) return std::nullopt;
    // Case-insensitive, so "c" gives 2; only A … H pass the range check.
    const char c = char(std::toupper(static_cast<unsigned char>(letter[0])));
    if (c < 'A' || c >= 'A' + kMaxSets) return std::nullopt;
    return c - 'A';
}

std::string_view setColour(int i) { return i >= 0 && i < kMaxSets ? kColours[size_t(i)] : kFailColour; }

std::optional<SetScope> setScopeOf(std::string_view name) {
    if (name == "story") return SetScope::story;
    if (name == "building") return SetScope::building;
    return std::nullopt;
}

std::string_view toString(SetScope s) { return s == SetScope::story ? "story" : "building"; }

std::string storyPrefix(std::string_view name) {
    auto upper = [](std::string_view s) {
        std::string o(s);
        for (auto& c : o) c = char(std::toupper(static_cast<unsigned char>(c)));
        return o;
    };
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    auto up = [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); };
    const size_t n = name.size();
    // B and digits.
    if (n >= 2 && up(name[0]) == 'B' && isDigit(name[1])) {
        size_t e = 1;
        while (e < n && isDigit(name[e])) ++e;
        // Only the B and its digits are kept, so "B1F" → "B1"; a lone "B" without a digit does not
        // match and falls to the later rules.
        return upper(name.substr(0, e));
    }
    // PH and optional digits.
    if (n >= 2 && up(name[0]) == 'P' && up(name[1]) == 'H') {
        // PH needs no digits, so "PH" alone gives "PH" and "PH1F" gives "PH1".
        size_t e = 2;
        while (e < n && isDigit(name[e])) ++e;
        return upper(name.substr(0, e));
    }
    // Any name starting with R, such as "RF" or "roof", gives "R" before digits are searched.
    if (n >= 1 && up(name[0]) == 'R') return "R";
    // The first run of digits anywhere, "12F" → "12".
    for (size_t i = 0; i < n; ++i) {
        if (isDigit(name[i])) {
            size_t e = i;
            while (e < n && isDigit(name[e])) ++e;
            return std::string(name.substr(i, e - i));
        }
    }
    // With no digits the trailing F is dropped, "GF" → "G"; otherwise the name is returned whole,
    // in its own case.
    if (n >= 1 && up(name[n - 1]) == 'F') return std::string(name.substr(0, n - 1));
    return std::string(name);
}

std::string setName(int i, SetScope scope, std::string_view storey) {
    // Names count from 1, so index 0 is S1.
    const std::string num = "S" + std::to_string(i + 1);
    return scope == SetScope::story ? storyPrefix(storey) + num : num;
}

std::string panelLabel(int i, SetScope scope, std::string_view storey, std::string_view suffix) {
    return setName(i, scope, storey) + std::string(suffix);
}

std::string setText(const SlabSet& s, const SlabSet& first) {
    auto dir = [&](char axis, const std::array<double, 3>& k) {
        std::string o(1, axis);
        o += mm(k[0]) + "/" + mm(k[1]) + "/";
        // "-" for C whatever its third spacing holds, and for A and B when the third is 0.
        o += (s.type != SetType::C && k[2] > 0) ? mm(k[2]) : "-";
        return o;
    };
    std::string o = std::string(typeLetter(s.type)) + " " + s.bar + " " + dir('X', s.x) + " " + dir('Y', s.y);
    // Thickness and cover appear only when they differ from the first class, so the first class's
    // own text never shows them.
    if (s.t != first.t) o += " t" + mm(s.t);
    if (s.cv != first.cv) o += " 피복 " + mm(s.cv);
    return o;
}

SlabSet normaliseSet(const Json& j, double storeyT, double storeyCv) {
    SlabSet s;
    if (j.is_object()) {
        auto it = j.find("type");
        if (it != j.end() && it->is_string())
            if (auto t = typeOf(it->get<std::string>())) s.type = *t;
        it = j.find("bar");
        if (it != j.end() && it->is_string()) {
            const std::string b = it->get<std::string>();
            if (barRank(b) >= 0) s.bar = b;
        }
    }
    // Older classes kept one set of spacings for both directions.
    const auto s1 = number(j, "s1"), s2 = number(j, "s2"), s3 = number(j, "s3");
    // Legacy form only when an s key holds a number and neither x1 nor y1 does; a record with both
    // old and new keys reads the new ones.
    const bool legacy = (s1 || s2 || s3) && !number(j, "x1") && !number(j, "y1");
    auto spacing = [&](const char* key, std::optional<double> old, double dflt) {
        // In legacy form each s value feeds both X and Y, so s1 becomes x1 and y1.
        const auto v = legacy ? old : number(j, key);
        if (!v) return dflt;
        // A present but non-positive number gives 0, meaning none; only a missing or unreadable
        // key takes the default.
        return *v > 0 ? *v : 0.0;
    };
    s.x = {spacing("x1", s1, 200), spacing("x2", s2, 200), spacing("x3", s3, 0)};
    s.y = {spacing("y1", s1, 200), spacing("y2", s2, 200), spacing("y3", s3, 0)};
    // 1 and 2 are never empty.
    for (auto* k : {&s.x, &s.y}) {
        // The negated test also catches NaN; a 0 that came from a negative input becomes 200 here.
        if (!((*k)[0] > 0)) (*k)[0] = 200;
        if (!((*k)[1] > 0)) (*k)[1] = 200;
    }
    // Runs after the defaults, so any third spacing read for C is discarded.
    if (s.type == SetType::C) s.x[2] = s.y[2] = 0;
    // Saved t if positive, else the storey thickness if finite and positive, else 150; cv follows
    // the same chain with 20.
    s.t = positiveOr(number(j, "t"), positiveOr(std::isfinite(storeyT) ? std::optional(storeyT) : std::nullopt, 150));
    s.cv = positiveOr(number(j, "cv"),
                      positiveOr(std::isfinite(storeyCv) ? std::optional(storeyCv) : std::nullopt, 20));
    return s;
}

std::vector<SlabSet> normaliseSets(const Json& j, double storeyT, double storeyCv) {
    std::vector<SlabSet> out;
    if (j.is_array())
        for (const auto& e : j) {
            // Entries past kMaxSets are dropped without notice.
            if (int(out.size()) == kMaxSets) break;
            out.push_back(normaliseSet(e, storeyT, storeyCv));
        }
    // A non-array or empty array yields one class built from an empty object, so it still takes
    // the storey t and cv.
    if (out.empty()) out.push_back(normaliseSet(Json::object(), storeyT, storeyCv));
    return out;
}

Json toJson(const SlabSet& s) {
    // Only the x and y keys are written, so a legacy record read and written again loses s1–s3 yet
    // reads back as the same class.
    return Json{{"type", typeLetter(s.type)}, {"bar", s.bar}, {"t", s.t},       {"cv", s.cv},
                {"x1", s.x[0]},               {"x2", s.x[1]}, {"x3", s.x[2]},   {"y1", s.y[0]},
                {"y2", s.y[1]},               {"y3", s.y[2]}};
}

Json toJson(const std::vector<SlabSet>& sets) {
    Json a = Json::array();
    for (const auto& s : sets) a.push_back(toJson(s));
    return a;
}

std::span<const LadderStep> ladder() {
    // Built once on first call by a static initialiser; the returned span points into this static
    // vector and stays valid for the rest of the run.
    static const std::vector<LadderStep> steps = [] {
        const std::pair<std::string_view, double> raw[] = {
            {"D10", 300}, {"D10", 250}, {"D10", 200}, {"D10", 150}, {"D13", 250}, {"D13", 200},
            {"D13", 150}, {"D16", 200}, {"D16", 150}, {"D16", 100}, {"D19", 150}, {"D19", 100},
            {"D22", 150}, {"D22", 100}, {"D25", 150}, {"D25", 100}};
        std::vector<LadderStep> v;
        // Each step's area is barArea·1000/s, e.g. 475.5 mm²/m for D10@150.
        for (const auto& [bar, s] : raw) v.push_back({bar, s, barArea(bar) * 1000.0 / s});
        return v;
    }();
    return steps;
}

std::optional<LadderStep> ladderFor(double area, double sMax) {
    // Rejects +∞ and NaN; the loop then returns the first step in table order that reaches the
    // area within the spacing limit.
    if (!(area < std::numeric_limits<double>::infinity()) || std::isnan(area)) return std::nullopt;
    for (const auto& st : ladder())
        if (st.area >= area && st.s <= sMax) return st;
    return std::nullopt;
}

std::string ladderText(const std::optional<LadderStep>& step) {
    if (!step) return "불가";
    // The spacing goes through mm, giving e.g. "D13@200".
    return std::string(step->bar) + "@" + mm(step->s);
}

std::span<const std::string_view> setBars() { return kBars; }

int barRank(std::string_view bar) {
    for (size_t i = 0; i < kBars.size(); ++i)
        if (kBars[i] == bar) return int(i);
    return -1;
}

std::optional<std::string> nextBar(std::string_view bar) {
    const int r = barRank(bar);
    // Unknown bars and the largest bar have no next one.
    if (r < 0 || r + 1 >= int(kBars.size())) return std::nullopt;
    return std::string(kBars[size_t(r + 1)]);
}

}  // namespace kesto::slab
