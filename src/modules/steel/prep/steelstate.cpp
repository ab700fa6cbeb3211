/*
 * Describes the steel inputs and turns a saved record into typed inputs and range errors.
 * steelSchema lists every field with its kind and default. loadSteelState puts non-numeric number
 * fields back to their defaults before kit::loadState fills in the schema. inputsOf reads the
 * values with fallbacks and converts percentages to fractions, and parseLocks turns the lock text
 * into id ranges. inputErrors checks the raw values separately and is what blocks a run. The word
 * functions turn stored codes into the words shown on screen.
 */
#include "modules/steel/prep/steelstate.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "core/gen/genmodel.h"
#include "mgt/idlist.h"
#include "modules/steel/engine/steelbase.h"

namespace kesto::steel {

namespace {

using kit::FieldKind;
using kit::FieldSpec;
using kit::Option;

// affectsResult defaults to true; in the schema below only projName passes false.
FieldSpec plain(const char* key, FieldKind kind, Json def, bool affects = true) {
    FieldSpec f;
    f.key = key;
    f.kind = kind;
    f.def = std::move(def);
    f.affectsResult = affects;
    return f;
}

FieldSpec choice(const char* key, Json def, std::vector<Option> options) {
    FieldSpec f = plain(key, FieldKind::Choice, std::move(def));
    f.options = std::move(options);
    return f;
}

double numberOr(const Json& S, const char* key, double def) {
    const Json& v = gen::member(S, key);
    const auto d = gen::numberOf(v);
    return d ? *d : def;
}

std::string textOr(const Json& S, const char* key, const std::string& def) {
    const Json& v = gen::member(S, key);
    return v.is_string() ? v.get<std::string>() : def;
}

}  // namespace

// The grade options are built from GRADES, with each grade used as both value and label.
kit::Schema steelSchema() {
    kit::Schema s;
    s.ver = 1;
    std::vector<Option> grades;
    for (const auto& g : GRADES()) grades.push_back({g, g});
    s.fields = {
        plain("projName", FieldKind::Text, "", false),
        plain("model", FieldKind::Text, ""),
        plain("story", FieldKind::Text, ""),
        choice("target", "all", {{"all", "층 전체"}, {"sel", "젠 선택"}}),
        choice("kinds", "both", {{"both", "기둥·보"}, {"col", "기둥"}, {"beam", "보"}}),
        choice("grade", "SM355", grades),
        plain("ratio", FieldKind::Number, 0.95),
        choice("depth", "free", {{"free", "자유"}, {"down", "기존 이하"}, {"keep", "춤 유지"}}),
        plain("keepCol", FieldKind::Number, 0),
        plain("keepBeam", FieldKind::Number, 100),
        plain("Kx", FieldKind::Number, 1.0),
        plain("Ky", FieldKind::Number, 1.0),
        choice("colLb", "elem", {{"elem", "절점 간"}, {"full", "부재 전체"}}),
        choice("beamLb", "elem", {{"elem", "절점 간"}, {"full", "부재 전체"}, {"user", "직접"}}),
        plain("beamLbU", FieldKind::Number, 3),
        plain("Cb", FieldKind::Number, 1.0),
        plain("locks", FieldKind::Text, ""),
        plain("nPre", FieldKind::Number, 8),
    };
    return s;
}

// A non-object record is treated as empty. A number field that is present but unreadable takes the
// schema default; a readable one is rewritten with the number numberOf reads.
Json loadSteelState(const Json& flat) {
    const kit::Schema schema = steelSchema();
    Json in = flat.is_object() ? flat : Json::object();
    // A value that is not a number goes back to its default rather than to 0.
    for (const auto& f : schema.fields) {
        if (f.kind != FieldKind::Number || !in.contains(f.key)) continue;
        if (!gen::numberOf(in[f.key])) in[f.key] = f.def;
        else in[f.key] = *gen::numberOf(in[f.key]);
    }
    return kit::loadState(schema, in);
}

// Checks the ranges in order and returns at the first one that contains the id.
bool LockList::has(long long id) const {
    for (const auto& [a, b] : ranges)
        if (id >= a && id <= b) return true;
    return false;
}

// Adds up inclusive lengths, so 10-12 counts 3; overlapping ranges are counted once for each
// range.
long long LockList::count() const {
    long long n = 0;
    for (const auto& [a, b] : ranges) n += b - a + 1;
    return n;
}

// Tokens are split on comma, space, tab, newline, carriage return and semicolon, and each token is
// one id or a range "a-b". Unreadable tokens are skipped without error. A reversed range is put in
// order: "12-10" gives {10,12}. When the running total passes the id-list cap, tooMany is set and
// every range is dropped at the end.
LockList parseLocks(const std::string& text) {
    LockList out;
    auto whole = [](std::string_view t) -> std::optional<long long> {
        // Accepts only 1 to 10 characters, all digits, with a value from 0 to 2147483647.
        if (t.empty() || t.size() > 10) return std::nullopt;
        long long v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        if (ec != std::errc() || end != t.data() + t.size() || v < 0 || v > 2147483647LL) return std::nullopt;
        return v;
    };
    std::string tok;
    long long total = 0;
    auto flush = [&] {
        if (tok.empty()) return;
        std::string_view t = tok;
        std::optional<long long> a, b;
        // The dash search starts at index 1, so a leading "-" is not taken as a range separator.
        // "-5" then fails as a negative number.
        const auto dash = t.find('-', 1);
        if (dash == std::string_view::npos) {
            a = b = whole(t);
        } else {
            a = whole(t.substr(0, dash));
            // "3-" has an empty right side, which is unreadable, so the whole token is skipped.
            b = whole(t.substr(dash + 1));
        }
        tok.clear();
        if (!a || !b) return;
        const long long lo = std::min(*a, *b), hi = std::max(*a, *b);
        // The same cap as an id list of the model file: no real model has more elements.
        total += hi - lo + 1;
        if (total > static_cast<long long>(mgt::kMaxIdsPerList)) {
            out.tooMany = true;
            return;
        }
        out.ranges.push_back({lo, hi});
    };
    for (char c : text) {
        if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ';') flush();
        else tok.push_back(c);
    }
    flush();
    if (out.tooMany) out.ranges.clear();
    return out;
}

// positive() puts zero or negative values back to the default. keepCol and keepBeam are clamped at
// 0 and divided by 100, so 80 becomes 0.8 and 0 stays a floor of 0. nPre is rounded: 7.6 becomes
// 8.
SteelInputs inputsOf(const Json& S) {
    SteelInputs in;
    in.story = textOr(S, "story", "");
    in.target = textOr(S, "target", "all");
    in.kinds = textOr(S, "kinds", "both");
    in.grade = textOr(S, "grade", "SM355");
    auto positive = [&](const char* key, double def) {
        const double v = numberOr(S, key, def);
        return v > 0 ? v : def;
    };
    in.ratio = positive("ratio", 0.95);
    in.depth = textOr(S, "depth", "free");
    in.keepCol = std::max(0.0, numberOr(S, "keepCol", 0)) / 100.0;
    in.keepBeam = std::max(0.0, numberOr(S, "keepBeam", 100)) / 100.0;
    in.Kx = positive("Kx", 1);
    in.Ky = positive("Ky", 1);
    in.Cb = positive("Cb", 1);
    in.colLb = textOr(S, "colLb", "elem");
    in.beamLb = textOr(S, "beamLb", "elem");
    in.beamLbU = positive("beamLbU", 3);
    in.nPre = static_cast<int>(std::lround(positive("nPre", 8)));
    in.locks = parseLocks(textOr(S, "locks", ""));
    return in;
}

// Checks the raw values: zero skips each range check, and the bounds allow a tolerance of 1e-9.
// The ratio check excludes 0.3 itself but accepts 1.2, so 1.3 is rejected. beamLbU is checked only
// when beamLb is "user".
std::vector<kit::Warning> inputErrors(const Json& S) {
    std::vector<kit::Warning> out;
    // Zero or blank means the default; anything else must lie in the field's range.
    auto range = [&](const char* key, const char* label, double lo, double hi, const char* shown, double def) {
        const double v = numberOr(S, key, def);
        if (v == 0) return;
        if (v < lo - 1e-9 || v > hi + 1e-9)
            out.push_back({key, std::string(label) + "은(는) " + shown + " 범위로 입력하십시오"});
    };
    const double ratio = numberOr(S, "ratio", 0.95);
    if (ratio != 0 && (ratio <= 0.3 || ratio > 1.2 + 1e-9))
        out.push_back({"ratio", "목표 검토비는 0.3 ~ 1.20 범위로 입력하십시오"});
    range("keepCol", "기둥 강성 유지 (%)", 0, 120, "0 ~ 120", 0);
    range("keepBeam", "보 강성 유지 (%)", 0, 120, "0 ~ 120", 100);
    range("Kx", "강축 K", 0.5, 3, "0.5 ~ 3", 1);
    range("Ky", "약축 K", 0.5, 3, "0.5 ~ 3", 1);
    range("Cb", "Cb", 1, 3, "1 ~ 3", 1);
    if (textOr(S, "beamLb", "elem") == "user") range("beamLbU", "보 Lb 값 (m)", 0.5, 1000, "0.5 ~ 1000", 3);
    range("nPre", "선별 조합 수", 1, 40, "1 ~ 40", 8);
    // The lock list is parsed again here so that an overly wide range blocks the run instead of
    // silently locking nothing.
    if (parseLocks(textOr(S, "locks", "")).tooMany)
        out.push_back({"locks", "잠금 요소: 범위가 너무 넓습니다 (요소 1,000,000개 이하로 적으십시오)"});
    return out;
}

// An unknown kind is returned unchanged.
std::string kindWord(const std::string& kind) {
    if (kind == "col") return "기둥";
    if (kind == "beam") return "보";
    if (kind == "brace") return "가새";
    return kind;
}

// Any depth other than "down" or "keep" shows the word for "free".
std::string depthWord(const std::string& depth) {
    if (depth == "down") return "기존 이하";
    if (depth == "keep") return "춤 유지";
    return "자유";
}

// Any policy other than "full" or "user" shows the word for "elem".
std::string lbWord(const std::string& policy) {
    if (policy == "full") return "부재 전체";
    if (policy == "user") return "직접";
    return "절점 간";
}

}  // namespace kesto::steel
