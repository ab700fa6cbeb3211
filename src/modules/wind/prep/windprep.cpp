/*
 * Turns a flat wind state record into the engine's input and its checks, runs the engine, collects
 * what blocks or annotates the run, and corrects records as they are opened or stored. Small
 * readers (num, numOr, str, flag) take each field with a fallback, so a missing or mistyped field
 * never throws. prepare builds WindInput together with H, VH, the nD and nR0 choices, the Kzt card
 * and the blocking list `pre`. runAll runs the engine only when `pre` is empty, builds face load
 * cases for buildings and hands everything to check. correctOpened clamps an opened file and ends
 * in correctStored, which fills defaults and migrates by record version.
 */
#include "modules/wind/prep/windprep.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/numfmt.h"
#include "data/windregions.h"
#include "modules/wind/prep/windcalc.h"

namespace kesto::wind {

namespace {

constexpr double kPi = 3.14159265358979323846;
// NaN is the "no value" marker: every comparison with it is false, so tests written as !(v > 0)
// treat it as missing.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// A number of the record; NaN when absent, blank or not a number.
double num(const Json& S, const char* key) {
    auto it = S.find(key);
    // Only a JSON number counts, so a numeric string such as "10" also reads as NaN.
    if (it == S.end() || !it->is_number()) return kNaN;
    return it->get<double>();
}
double numOr(const Json& S, const char* key, double def) {
    // Infinite values fall back too, so numOr(S, "B", 0) gives 0 for a missing, string or infinite
    // B.
    const double v = num(S, key);
    return std::isfinite(v) ? v : def;
}
std::string str(const Json& S, const char* key, const std::string& def) {
    auto it = S.find(key);
    return it != S.end() && it->is_string() ? it->get<std::string>() : def;
}
bool flag(const Json& S, const char* key, bool def) {
    auto it = S.find(key);
    return it != S.end() && it->is_boolean() ? it->get<bool>() : def;
}

// An empty vector gives an empty string; {"B", "D"} joined with ", " gives "B, D".
std::string joinWith(const std::vector<std::string>& v, const std::string& sep) {
    std::string out;
    for (std::size_t i = 0; i < v.size(); ++i) out += (i ? sep : std::string()) + v[i];
    return out;
}

// Each kind starts switched on with zero widths, and computable() needs a positive width, so a
// fresh frame has no computable member until widths are entered.
Json memberDefaults() {
    auto m = [](const char* shape, double cd) {
        return Json{{"shape", shape}, {"CD", cd}, {"wx", 0}, {"wy", 0}, {"z", 0}, {"on", true}};
    };
    return Json{{"col", m("H형강", 2.1)}, {"beam", m("H형강", 2.1)}, {"brace", m("원형강관", 1.2)}};
}

// Used by defaultState and by correctStored, which fills only the keys a stored mgt object lacks
// and then pins some of them.
Json mgtDefaults() {
    return Json{{"cpi", "gov"},   {"wlc", true},        {"sym", false}, {"cpiSep", true}, {"freeZoneSep", false},
                {"roof", "abs"},  {"roofDir", "GZ"},    {"prefix", ""}, {"blocks", "both"}};
}

// Adds the keys of `def` missing from `obj` (obj becomes `def` when it is not an object).
void complete(Json& S, const char* key, const Json& def) {
    // Keys already present keep their values; a value that is not an object, including one just
    // created by S[key], is replaced by def whole.
    Json& v = S[key];
    if (!v.is_object()) {
        v = def;
        return;
    }
    for (const auto& [k, d] : def.items())
        if (!v.contains(k)) v[k] = d;
}

// A missing or non-numeric ver reads as 0, so such a record takes every version-gated migration in
// correctStored; the clamp keeps the int cast defined for huge values.
int recordVersion(const Json& S) {
    auto it = S.find("ver");
    if (it == S.end() || !it->is_number()) return 0;
    const double v = it->get<double>();
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, -1e6, 1e6)) : 0;
}

}  // namespace

// The complete record of a new calculation. Its angle 11.31 matches rise 1 over the gable half
// span 5, and ver stamps the current layout so migrations gated on older versions skip it.
Json defaultState() {
    return Json{{"projName", ""},
                {"voMode", "region"},
                {"sido", "경기도"},
                {"sigun", "화성"},
                {"Vo", 30},
                {"R", "C"},
                {"Kzt", 1},
                {"KD", 1},
                {"IwGrade", "1"},
                {"Iw", 1.0},
                {"mode", "building"},
                {"roofType", "gable"},
                {"B", 10},
                {"D", 10},
                {"zEave", 10},
                {"GL", 0},
                {"rise", 1},
                {"angle", 11.31},
                {"l", 10},
                {"b", 5},
                {"bSet", 0},
                {"Aeff", 0},
                {"girderDir", "D"},
                {"enclosure", 4},
                {"encFig", true},
                {"wallCpi", true},
                {"nDmode", "auto"},
                {"nD", 0},
                {"cw", Json{{"AB", 0}, {"walls", Json::array()}}},
                {"nR0mode", "delta"},
                {"nR0", 0},
                {"delta", 20},
                {"zetaR", 0.01},
                {"flow", "open"},
                {"freeShape", "mono"},
                {"freeScope", "roof"},
                {"openM", memberDefaults()},
                {"colN", Json{{"mode", "auto"}, {"nB", 2}, {"nD", 2}, {"row", "front"}, {"u", 0}, {"e", 0}}},
                {"brN", Json{{"mode", "auto"}, {"nS", 1}, {"nG", 1}, {"type", "x"}}},
                {"bmN", Json{{"mode", "auto"}, {"nB", 2}, {"nD", 2}, {"nT", 1}, {"sT", 0}, {"zT", ""}}},
                {"members", Json::array()},
                {"axisSwap", false},
                {"mgt", mgtDefaults()},
                {"ui", Json{{"tab", "X"}, {"cpi", 0}, {"roofAvg", "avg"}}},
                {"ver", kStateVersion}};
}

// ---------------------------------------------------------------------------------------------

double halfSpanOf(std::string_view roofType, double D) { return roofType == "gable" ? D / 2 : D; }

// Any other mode reads as building, so the rest of the code sees only three modes.
std::string modeOf(const Json& S) {
    const std::string m = str(S, "mode", "building");
    return m == "free" || m == "open" ? m : "building";
}

namespace {
// Any shape other than gable or trough reads as mono.
std::string freeShapeOf(const Json& S) {
    const std::string f = str(S, "freeShape", "mono");
    return f == "gable" || f == "trough" ? f : "mono";
}
// The roof type of a building or an open frame; a record switched back from a free roof still says
// "free" until it is corrected.
std::string buildingRoofOf(const Json& S) {
    const std::string r = str(S, "roofType", "gable");
    if (r == "free") return roofTypeFromFree(freeShapeOf(S));
    // An unknown roof type falls back to gable.
    return r == "flat" || r == "gable" || r == "mono" ? r : "gable";
}
}  // namespace

// A trough maps to gable as well; only mono differs.
std::string roofTypeFromFree(std::string_view freeShape) { return freeShape == "mono" ? "mono" : "gable"; }

// A free roof's half span follows its own shape: mono spans the full D, gable and trough half of
// it, so D = 10 gives 5 for a trough.
double halfSpanOfState(const Json& S) {
    const double D = numOr(S, "D", 0);
    if (modeOf(S) == "free") return freeShapeOf(S) == "mono" ? D : D / 2;
    return halfSpanOf(buildingRoofOf(S), D);
}

// Zero, negative or NaN inputs give 0 rather than NaN. Example: rise 1 over half span 5 gives
// atan(0.2) = 11.31°.
double angleFromRise(double rise, double halfSpan) {
    if (!(rise > 0) || !(halfSpan > 0)) return 0;
    return std::atan(rise / halfSpan) * 180 / kPi;
}

// Angles outside (0, 90) give 0, keeping tan away from 90°; 11.31° over 5 m returns about 1.000 m.
double riseFromAngle(double angle, double halfSpan) {
    if (!(angle > 0) || !(angle < 90) || !(halfSpan > 0)) return 0;
    return std::tan(angle * kPi / 180) * halfSpan;
}

// The plan area divided by cos θ gives the sloped area: 10 × 10 at 11.31° gives about 101.98 m².
double roofAreaOf(double B, double D, double thetaDeg) { return B * D / std::cos(thetaDeg * kPi / 180); }

// ---------------------------------------------------------------------------------------------

const std::vector<NdFormula>& ND_FORMULAS() {
    // Built once on first call; ndFormula returns pointers into this static table, which stay
    // valid for the rest of the run. The "input" entry carries no formula and is handled apart in
    // prepare.
    static const std::vector<NdFormula> t = {
        {"auto", "일본건축학회 · 철골조", "1/(0.02H)"},
        {"rc", "일본건축학회 · RC조", "1/(0.015H)"},
        {"ellis", "46/H (KDS 해설 해식 5.6-10)", "46/H"},
        {"asce_s", "ASCE 7 · 철골 모멘트골조", "8.58/H^0.8"},
        {"asce_c", "ASCE 7 · RC 모멘트골조", "14.93/H^0.9"},
        {"asce_o", "ASCE 7 · 기타", "22.86/H"},
        {"asce_w", "ASCE 7 · 전단벽", "117.35√(Cw)/H"},
        {"input", "직접 입력", ""},
    };
    return t;
}

// Returns nullptr for an unknown mode; prepare resets such a mode to auto before it dereferences
// the result.
const NdFormula* ndFormula(std::string_view mode) {
    for (const auto& f : ND_FORMULAS())
        if (f.mode == mode) return &f;
    return nullptr;
}

// substr on a shorter view returns the whole view, so a short mode simply compares unequal.
bool isAsce(std::string_view mode) { return mode.substr(0, 5) == "asce_"; }

// NaN for non-positive or infinite H, for an unknown mode including "input", and for asce_w
// without a positive Cw. Example: auto with H = 10 gives 1/(0.02 × 10) = 5 Hz.
double ndOf(std::string_view mode, double H, double Cw) {
    if (!(H > 0) || !std::isfinite(H)) return kNaN;
    if (mode == "auto") return 1 / (0.02 * H);
    if (mode == "rc") return 1 / (0.015 * H);
    if (mode == "ellis") return 46 / H;
    if (mode == "asce_s") return 8.58 / std::pow(H, 0.8);
    if (mode == "asce_c") return 14.93 / std::pow(H, 0.9);
    if (mode == "asce_o") return 22.86 / H;
    if (mode == "asce_w") return Cw > 0 ? 117.35 * std::sqrt(Cw) / H : kNaN;
    return kNaN;
}

namespace {
// A row counts only when A, D and h are all positive and finite; validWallRows and shearWallCw
// share this test, so the count and the sum agree.
bool wallRowValid(const Json& w) {
    if (!w.is_object()) return false;
    for (const char* k : {"A", "D", "h"}) {
        const double v = num(w, k);
        if (!(v > 0) || !std::isfinite(v)) return false;
    }
    return true;
}
}  // namespace

int validWallRows(const Json& cw) {
    // Returns 0 when walls is absent or not an array; check treats 0 rows as blocking the asce_w
    // formula.
    if (!cw.is_object() || !cw.contains("walls") || !cw["walls"].is_array()) return 0;
    int n = 0;
    for (const auto& w : cw["walls"]) n += wallRowValid(w) ? 1 : 0;
    return n;
}

// Each valid row adds (H/h)² · A / (1 + 0.83 (h/D)²), and the total is scaled by 100/AB. Example:
// AB 100, H 10 and one wall A 2, D 5, h 10 give 2/4.32 ≈ 0.463. A non-finite or non-positive total
// returns 0.
double shearWallCw(const Json& cw, double H) {
    if (!cw.is_object()) return 0;
    const double AB = num(cw, "AB");
    if (!(AB > 0) || !(H > 0)) return 0;
    double sum = 0;
    if (cw.contains("walls") && cw["walls"].is_array())
        for (const auto& w : cw["walls"]) {
            if (!wallRowValid(w)) continue;
            // get<double> cannot throw here because wallRowValid has already required all three to
            // be numbers.
            const double A = w["A"].get<double>(), D = w["D"].get<double>(), h = w["h"].get<double>();
            sum += (H / h) * (H / h) * A / (1 + 0.83 * (h / D) * (h / D));
        }
    const double c = 100 / AB * sum;
    return std::isfinite(c) && c > 0 ? c : 0;
}

double nR0FromDelta(double deltaMm) {
    if (!(deltaMm > 0)) return 0;
    return 0.18 * std::sqrt(9.81 / (deltaMm / 1000));
}

// ---------------------------------------------------------------------------------------------

KztInput KztInput::fromJson(const Json& j, double zDefault) {
    KztInput in;
    // z starts at the caller's reference height and is replaced only by a finite stored z; a
    // non-object record keeps every default.
    in.z = zDefault;
    if (!j.is_object()) return in;
    // Anything other than slope reads as hill, and anything other than down reads as up.
    in.kind = str(j, "kind", in.kind) == "slope" ? "slope" : "hill";
    in.pos = str(j, "pos", in.pos) == "down" ? "down" : "up";
    in.H = numOr(j, "H", in.H);
    in.Lu = numOr(j, "Lu", in.Lu);
    in.x = numOr(j, "x", in.x);
    in.z = numOr(j, "z", in.z);
    in.phid = numOr(j, "phid", in.phid);
    return in;
}

Json KztInput::toJson() const {
    return Json{{"kind", kind}, {"pos", pos}, {"H", H}, {"Lu", Lu}, {"x", x}, {"z", z}, {"phid", phid}};
}

std::string kztKindLabel(std::string_view kind) { return kind == "slope" ? "경사지" : "언덕·산"; }
std::string kztPosLabel(std::string_view pos) { return pos == "down" ? "풍하측" : "풍상측"; }

// An unknown roughness falls back to C. Without positive finite H and Lu the result stays not
// ready with only a prompt in rangeText; otherwise every field is filled.
KztResult kztCalc(const KztInput& in, std::string_view R) {
    KztResult r;
    const Rough* rg = WindEngine::rough(R);
    if (!rg) rg = WindEngine::rough("C");
    if (!(in.H > 0) || !(in.Lu > 0) || !std::isfinite(in.H) || !std::isfinite(in.Lu)) {
        r.rangeText = "H · Lu 를 입력하면 대입식이 나옵니다";
        return r;
    }
    r.ready = true;
    const bool hill = in.kind != "slope";
    const bool up = in.pos != "down";
    // φ is H/(2 Lu) and φ′ caps it at 0.3: H 20, Lu 50 gives φ = φ′ = 0.2.
    r.phi = in.H / (2 * in.Lu);
    r.phiP = std::min(r.phi, 0.3);
    // For a hill kt grows with phid and stops at 3.2; a slope keeps 1.4.
    r.kt = hill ? std::min(1.4 + 3.6 * (in.phid - 0.05), 3.2) : 1.4;
    // Upwind, L* becomes 1.7 H once φ exceeds 0.3, else Lu; downwind it is the larger of two
    // lengths whose factors differ by kind.
    if (up)
        r.Lstar = r.phi > 0.3 ? 1.7 * in.H : in.Lu;
    else
        r.Lstar = hill ? std::max(in.Lu, 1.7 * in.H) : std::max(2 * in.Lu, 3.33 * in.H);
    const double ax = std::abs(in.x);
    // The height term switches form at φ = 0.3, and both it and the distance term are floored at
    // 0, so s never goes negative.
    const double s1 = r.phi <= 0.3 ? 1 - in.z / in.Lu : 1 - 0.6 * in.z / in.H;
    r.s = std::max(0.0, 1 - ax / (1.5 * r.Lstar)) * std::max(0.0, s1);
    // The height used for Iz is floored at the roughness's zb.
    r.Iz = 0.1 * std::pow(std::max(in.z, rg->zb) / rg->Zg, -rg->alpha - 0.05);
    r.Kzt = 1 + r.kt * r.s * r.phiP / (1 + 3.7 * r.Iz);
    // Beyond this horizontal distance, or with a non-finite Kzt, the result is out of range and
    // the applied value falls back to 1.
    const double lim = (up || hill) ? std::max(1.5 * in.Lu, 1.6 * in.H) : std::max(3.5 * in.Lu, 4 * in.H);
    r.inRange = ax <= lim && std::isfinite(r.Kzt);
    // Rounded to three decimals, the same value prepare compares with the stored Kzt to recognise
    // this derivation as the one applied.
    r.applied = r.inRange ? std::round(r.Kzt * 1000) / 1000 : 1;
    r.formula = "Kzt = 1 + kt·s·φ′/(1 + 3.7·Iz) = 1 + " + fmt(r.kt, 3) + "·" + fmt(r.s, 3) + "·" + fmt(r.phiP, 3) +
                "/(1 + 3.7·" + fmt(r.Iz, 3) + ") = " + fmt(r.Kzt, 3);
    r.rangeText = r.inRange ? "표 5.5-4 적용범위 이내" : "표 5.5-4 적용범위 초과 · Kzt 1.0";
    return r;
}

// snap records R and zH (rounded to the millimetre) at derivation time; prepare compares them with
// the current values to flag a stale Kzt.
Json kztRecord(const KztInput& in, std::string_view R, double zH) {
    Json j = in.toJson();
    j["snap"] = Json{{"R", std::string(R)}, {"zH", std::round(zH * 1000) / 1000}};
    return j;
}

// ---------------------------------------------------------------------------------------------

namespace {

// One row of the magnitude table: the record key, its label, the largest accepted |value| and
// whether negatives are refused.
struct Limit {
    const char* key;
    const char* label;
    double max;        // magnitude above this blocks
    bool nonNegative;  // a negative value blocks
};
// Inputs with the largest magnitude a real building can have; beyond it a value is a typing or
// file error and would only overflow the formulas.
const Limit kLimits[] = {
    {"Vo", "기본풍속 Vo", 1000, false},     {"B", "폭 B", 10000, false},
    {"D", "깊이 D", 10000, false},          {"zEave", "처마높이 z", 10000, false},
    {"GL", "G.L 보정", 10000, false},       {"rise", "물매 높이 h", 10000, false},
    {"l", "지붕보 경간 ℓ", 10000, true},    {"b", "하중분담폭 b", 10000, true},
    {"Aeff", "유효수압면적 Aeff", 1e8, true}, {"Kzt", "지형계수 Kzt", 1000, false},
    {"KD", "풍향계수 KD", 1000, false},      {"nD", "고유진동수 nD", 10000, true},
    {"nR0", "지붕보 고유진동수 nR0", 10000, true}, {"delta", "지붕보 처짐 Δ", 1e6, true},
    {"zetaR", "감쇠비 ζR", 1000, false},
};

// Absent or non-numeric values are skipped, leaving absence to the other checks. Example: Vo =
// 1500 exceeds 1000 and adds one warning keyed Vo; l = −2 passes the magnitude test but is refused
// as negative.
void limitChecks(const Json& S, std::vector<Warning>& out) {
    for (const Limit& l : kLimits) {
        const double v = num(S, l.key);
        if (!std::isfinite(v)) continue;
        if (std::abs(v) > l.max)
            out.push_back({l.key, std::string(l.label) + " = " + shortNum(v, 3) +
                                      ": 입력할 수 있는 범위를 넘는 값입니다. 실제 값을 입력하십시오."});
        else if (l.nonNegative && v < 0)
            out.push_back({l.key, std::string(l.label) + " = " + shortNum(v, 3) + ": 음수는 입력할 수 없습니다."});
    }
    const Json cw = S.value("cw", Json::object());
    // Every out-of-range AB or wall cell feeds this one flag, so the shear-wall table yields at
    // most one warning keyed cw.
    bool cwBad = false;
    if (cw.is_object()) {
        const double AB = num(cw, "AB");
        cwBad = std::isfinite(AB) && (AB < 0 || AB > 1e8);
        if (cw.contains("walls") && cw["walls"].is_array())
            for (const auto& w : cw["walls"])
                for (const char* k : {"A", "D", "h"}) {
                    const double v = w.is_object() ? num(w, k) : kNaN;
                    if (std::isfinite(v) && (v < 0 || v > 1e6)) cwBad = true;
                }
    }
    if (cwBad)
        out.push_back({"cw", "동적 특성: 전단벽 제원에 음수이거나 범위를 넘는 값이 있습니다. AB·Ai·Di·hi를 확인하십시오."});
}

}  // namespace

namespace {

std::string troughMessage(double h, double z) {
    return "골지붕 골 깊이 h = " + shortNum(h, 3) + " m ≥ 처마높이 z = " + shortNum(z, 3) +
           " m. 골 바닥이 지반 아래에 놓입니다. h를 z보다 작게 입력하십시오.";
}

// Rounds before clamping, so 2.6 gives 3; the clamp keeps the int cast defined.
int intOr(const Json& S, const char* key, int def) {
    const double v = num(S, key);
    return std::isfinite(v) ? static_cast<int>(std::clamp(std::round(v), -1e6, 1e6)) : def;
}

// A missing or non-object kind keeps MemberKindInput's own defaults; a present one reads on as
// true and numbers as 0 when absent.
MemberKindInput memberKind(const Json& openM, const char* kind) {
    MemberKindInput m;
    const Json k = openM.is_object() ? openM.value(kind, Json::object()) : Json::object();
    if (!k.is_object()) return m;
    m.on = flag(k, "on", true);
    m.shape = str(k, "shape", "");
    m.CD = numOr(k, "CD", 0);
    m.wx = numOr(k, "wx", 0);
    m.wy = numOr(k, "wy", 0);
    m.z = numOr(k, "z", 0);
    return m;
}

// A positive CD and at least one positive width are needed: CD 2.1 with wx 0 and wy 0 is excluded.
bool computable(const MemberKindInput& m) { return m.CD > 0 && (m.wx > 0 || m.wy > 0); }

// Any kind other than col or beam is named as a brace.
const char* kindName(std::string_view kind) { return kind == "col" ? "기둥" : kind == "beam" ? "보" : "가새"; }

// The member layout and its checks: an open frame always, a free roof when its columns are checked.
void prepareMembers(const Json& S, Prepared& p) {
    const bool free = p.mode == "free";
    // withMembers alone decides whether members are built; a free roof whose scope is not legs
    // gets none.
    p.withMembers = p.mode == "open" || (free && str(S, "freeScope", "roof") == "legs");
    p.in.members.clear();
    if (!p.withMembers) return;
    p.memberCard = free ? "3 지지 부재" : "3 개방 구조물 부재";
    const LayoutInput li = layoutInput(S);
    // Nothing to lay out on a frame without its size; the dimension checks already block.
    if (!(li.B > 0) || !(li.D > 0) || !(li.zEave > 0) || !p.pre.empty()) return;
    p.layout = buildLayout(li);
    const Layout& L = *p.layout;
    // A fault is added once per message, so a repeated layout warning shows a single time.
    auto block = [&](const std::string& key, const std::string& msg) {
        if (std::none_of(p.memberChecks.begin(), p.memberChecks.end(), [&](const Warning& w) { return w.message == msg; }))
            p.memberChecks.push_back({key, msg});
    };
    // The layout names its own faults (spacing, storey heights, tier spacing) with the card they belong to.
    for (const auto& w : L.warnings) block(w.key, w.message);

    // A free roof's columns always count; its beams are the roof's own.
    std::vector<std::pair<std::string, const MemberKindInput*>> kinds{{"col", &li.col}};
    if (!free) kinds.push_back({"beam", &li.beam});
    kinds.push_back({"brace", &li.brace});
    bool anyOn = false, anyComputable = false;
    std::vector<std::string> excluded;
    for (const auto& [kind, m] : kinds) {
        // A free roof's columns count even when switched off, as layoutInput also forces col.on.
        const bool on = m->on || (free && kind == "col");
        if (!on) continue;
        anyOn = true;
        if (computable(*m))
            anyComputable = true;
        else
            excluded.push_back(kindName(kind));
    }
    // One of three outcomes: nothing switched on blocks, nothing computable blocks, and some kinds
    // excluded only adds a note naming them joined by a middle dot.
    if (!anyOn) {
        p.memberChecks.push_back({"openM", p.memberCard + ": 켜진 부재가 없습니다. 부재를 하나 이상 켜십시오."});
    } else if (!anyComputable) {
        std::string msg = p.memberCard + ": 계산할 부재가 없습니다: 부재마다 폭(X 또는 Y)과 CD를 0보다 크게 입력하십시오.";
        if (free) msg += " 기둥을 제외하려면 검토 범위를 「지붕만」으로 선택하십시오.";
        p.memberChecks.push_back({"openM", msg});
    } else if (!excluded.empty()) {
        p.memberNotes.push_back({"openM", joinWith(excluded, "·") +
                                              ". 폭이 둘 다 0이거나 CD가 0이므로 계산에서 제외했습니다. 부재 풍하중·밑면전단 합계에 포함되지 않습니다."});
    }
    for (const auto& n : L.notes) p.memberNotes.push_back(n);

    // Only rows whose kind is on, with a positive CD and a positive width, reach the engine; a
    // free roof's beam rows are skipped because the roof carries them.
    for (const LayoutRow& row : L.rows) {
        const MemberKindInput* m = row.kind == "col" ? &li.col : row.kind == "beam" ? &li.beam : &li.brace;
        const bool on = m->on || (free && row.kind == "col");
        if (free && row.kind == "beam") continue;
        if (!on || !(row.CD > 0) || !(row.wx > 0 || row.wy > 0)) continue;
        MemberInput mi;
        mi.name = row.name;
        mi.kind = row.kind;
        mi.tier = row.tier;
        mi.CD = row.CD;
        mi.wx = row.wx;
        mi.wy = row.wy;
        mi.z = row.z;
        mi.n = row.n;
        mi.Lx = row.Lx;
        mi.Ly = row.Ly;
        mi.Ltot = row.Ltot;
        p.in.members.push_back(mi);
    }
}

}  // namespace

LayoutInput layoutInput(const Json& S) {
    LayoutInput li;
    // Anything that is not a free roof is laid out as an open frame.
    li.mode = modeOf(S) == "free" ? "free" : "open";
    li.B = numOr(S, "B", 0);
    li.D = numOr(S, "D", 0);
    li.zEave = numOr(S, "zEave", 0);
    li.freeShape = freeShapeOf(S);
    li.roofType = buildingRoofOf(S);
    const bool flatTop = li.mode == "open" && li.roofType == "flat";
    // A flat-topped open frame has zero rise; otherwise a negative rise is floored at 0.
    li.rise = flatTop ? 0 : std::max(0.0, numOr(S, "rise", 0));
    li.axisSwap = flag(S, "axisSwap", false);
    li.b = numOr(S, "b", 0);
    const Json colN = S.value("colN", Json::object()), bmN = S.value("bmN", Json::object()), brN = S.value("brN", Json::object());
    if (colN.is_object()) {
        // Only the exact value "set" selects fixed counts; anything else is auto.
        li.colN.mode = str(colN, "mode", "auto") == "set" ? "set" : "auto";
        li.colN.nB = intOr(colN, "nB", 2);
        li.colN.nD = intOr(colN, "nD", 2);
        li.colN.row = str(colN, "row", "front");
        li.colN.u = numOr(colN, "u", 0);
        li.colN.e = numOr(colN, "e", 0);
    }
    if (bmN.is_object()) {
        li.bmN.mode = str(bmN, "mode", "auto") == "set" ? "set" : "auto";
        li.bmN.nB = intOr(bmN, "nB", 2);
        li.bmN.nD = intOr(bmN, "nD", 2);
        // At least one tier, so nT of 0 or below reads as 1.
        li.bmN.nT = std::max(1, intOr(bmN, "nT", 1));
        li.bmN.sT = numOr(bmN, "sT", 0);
        li.bmN.zT = str(bmN, "zT", "");
    }
    if (brN.is_object()) {
        li.brN.mode = str(brN, "mode", "auto") == "set" ? "set" : "auto";
        li.brN.nS = intOr(brN, "nS", 1);
        li.brN.nG = intOr(brN, "nG", 1);
        const std::string t = str(brN, "type", "x");
        // An unknown brace type reads as x.
        li.brN.type = t == "chev" || t == "single" ? t : "x";
    }
    const Json openM = S.value("openM", Json::object());
    li.col = memberKind(openM, "col");
    li.beam = memberKind(openM, "beam");
    li.brace = memberKind(openM, "brace");
    if (li.mode == "free") li.col.on = true;
    return li;
}

// Reads each input with its fallback, derives H and VH, settles the nD, nR0 and Kzt texts, then
// fills p.pre in a fixed order: unknown choices, missing dimensions or one height fault, and limit
// violations. prepareMembers runs last because it reads p.pre to decide whether to lay out
// members.
Prepared prepare(const Json& S) {
    Prepared p;
    WindInput& in = p.in;
    const std::string voMode = str(S, "voMode", "region");
    const std::string sido = str(S, "sido", ""), sigun = str(S, "sigun", "");
    const double typedVo = numOr(S, "Vo", 0);
    // A region Vo is used only when the table knows the pair; otherwise, or in direct mode, the
    // typed Vo applies and the place reads as direct input.
    if (voMode == "region") {
        if (auto v = data::windSpeedOf(sido, sigun)) {
            p.Vo = *v;
            p.voFromTable = true;
            p.place = sido + " " + sigun;
        }
    }
    if (!p.voFromTable) {
        p.Vo = typedVo;
        p.place = "직접입력";
    }
    in.Vo = p.Vo;
    in.R = str(S, "R", "C");
    if (!WindEngine::rough(in.R)) in.R = "C";
    // Absent Kzt or KD read as 0 here, not 1.
    in.Kzt = numOr(S, "Kzt", 0);
    in.KD = numOr(S, "KD", 0);
    // An unknown grade gives Iw 1.0.
    in.Iw = WindEngine::iw(str(S, "IwGrade", "1")).value_or(1.0);
    in.B = numOr(S, "B", 0);
    in.D = numOr(S, "D", 0);
    in.zEave = numOr(S, "zEave", 0);
    in.GL = numOr(S, "GL", 0);
    p.mode = modeOf(S);
    const bool free = p.mode == "free";
    in.roofType = free ? "free" : buildingRoofOf(S);
    in.freeShape = freeShapeOf(S);
    in.girderDir = str(S, "girderDir", "D") == "B" ? "B" : "D";
    in.axisSwap = flag(S, "axisSwap", false);
    in.rise = in.roofType == "flat" ? 0 : numOr(S, "rise", 0);
    // A roof given by angle keeps its angle: h was derived from it and rounded to the 3 decimals the
    // screen shows, so θ recomputed from h would fall just off a typed 10° or 15°. An angle that does
    // not give the stored h (h typed, or an edited file) leaves θ to h.
    if (const double a = num(S, "angle"); in.rise > 0 && a > 0 && a < 90) {
        // Example: 10° over half span 5 gives h = 0.8816…, rounded to 0.882; a stored rise of
        // 0.882 keeps θ = 10, while a stored 0.9 leaves in.angle untouched.
        const double h = std::round(riseFromAngle(a, halfSpanOfState(S)) * 1000) / 1000;
        if (std::abs(h - in.rise) < 5e-7) in.angle = a;
    }
    in.l = numOr(S, "l", 0);
    in.b = numOr(S, "b", 0);
    in.Aeff = numOr(S, "Aeff", 0);
    // Clamped to [−1, 100] before the int cast.
    in.enclosure = static_cast<int>(std::clamp(numOr(S, "enclosure", 4), -1.0, 100.0));
    in.wallCpi = true;
    const double zeta = numOr(S, "zetaR", 0);
    // A zero or absent ζR becomes 0.01; a negative one passes through to the engine.
    in.zetaR = zeta > 0 ? zeta : (zeta < 0 ? zeta : 0.01);
    in.flow = str(S, "flow", "open") == "obs" ? "obs" : "open";
    in.open = p.mode == "open";
    const bool trough = free && in.freeShape == "trough";

    // Half the rise is added to eave height and G.L, or subtracted for a trough: z 10, G.L 0, rise
    // 1 gives 10.5, or 9.5 for a trough.
    p.H = in.zEave + in.GL + (trough ? -in.rise / 2 : in.rise / 2);
    const Rough* rg = WindEngine::rough(in.R);
    p.VH = in.Vo * in.KD * WindEngine::Kzr(p.H, in.R) * in.Kzt * in.Iw;

    // nD choice
    NdInfo& nd = p.nd;
    nd.mode = str(S, "nDmode", "auto");
    // Resetting an unknown mode to auto guarantees the ndFormula lookup below is not null.
    if (!ndFormula(nd.mode)) nd.mode = "auto";
    const std::string Hs = fmt(p.H, 2);
    if (nd.mode == "input") {
        const double v = num(S, "nD");
        // A non-positive or non-finite typed nD becomes 0, which check later blocks.
        nd.nD = v > 0 && std::isfinite(v) ? v : 0;
        nd.source = "직접 입력";
        nd.line = "직접 입력 · H " + Hs + " m 기준";
    } else {
        nd.Cw = nd.mode == "asce_w" ? shearWallCw(S.value("cw", Json::object()), p.H) : 0;
        const double v = ndOf(nd.mode, p.H, nd.Cw);
        nd.nD = std::isfinite(v) && v > 0 ? v : 0;
        const NdFormula* f = ndFormula(nd.mode);
        std::string formula = f->formula;
        if (nd.mode == "asce_w") formula += " (Cw = " + fmt(nd.Cw, 3) + ")";
        nd.source = "약산식 " + formula;
        nd.line = "nD = " + f->formula + " = " + fmt(nd.nD, 2) + " Hz · H " + Hs + " m";
        // Except with the shear-wall formula, when all six other formulas exceed 1 Hz the line is
        // folded to their range. Example: H 10 gives 5, 6.67, 4.6, about 1.36, 1.88 and 2.29 Hz,
        // so lo 1.36 and hi 6.67.
        if (nd.mode != "asce_w") {
            double lo = std::numeric_limits<double>::infinity(), hi = -lo;
            bool all = true;
            for (const char* m : {"auto", "rc", "ellis", "asce_s", "asce_c", "asce_o"}) {
                const double n = ndOf(m, p.H, 0);
                // NaN also clears `all`, since the comparison fails.
                if (!(n > 1.0) || !std::isfinite(n)) all = false;
                lo = std::min(lo, n);
                hi = std::max(hi, n);
            }
            if (all) {
                nd.folded = true;
                nd.lo = lo;
                nd.hi = hi;
                nd.line = "약산식 " + std::to_string(nd.count) + "종 " + fmt(lo, 2) + " ~ " + fmt(hi, 2) +
                          " Hz · 모두 nD > 1 Hz (KDS 41 12 00 5.6.1)";
            }
        }
    }
    in.nD = nd.nD;
    in.nDsource = nd.source;

    // nR0 choice
    Nr0Info& r0 = p.nr0;
    r0.mode = str(S, "nR0mode", "none");
    // An absent or unknown mode reads as none.
    if (r0.mode != "none" && r0.mode != "delta" && r0.mode != "input") r0.mode = "none";
    if (r0.mode == "delta") r0.nR0 = nR0FromDelta(numOr(S, "delta", 0));
    if (r0.mode == "input") {
        const double v = num(S, "nR0");
        r0.nR0 = v > 0 && std::isfinite(v) ? v : 0;
    }
    // A non-positive H leaves nLim and dLim NaN, so resonance below can never be found.
    r0.nLim = p.H > 0 ? 1.3 * p.VH / p.H : kNaN;
    r0.dLim = r0.nLim > 0 ? 0.0324 * 9.81 / (r0.nLim * r0.nLim) * 1000 : kNaN;
    // Resonance needs a chosen mode and a positive nR0 below nLim.
    r0.resonant = r0.mode != "none" && r0.nR0 > 0 && r0.nR0 < r0.nLim;
    r0.showZeta = r0.resonant;
    if (r0.mode == "none") {
        r0.line = "생략 조건 · nR0 ≥ 1.3·VH/H = " + fmt(r0.nLim, 2) + " Hz (식 5.6-4)";
        r0.dLimLine = "Δ ≤ " + fmt(r0.dLim, 1) + " mm";
    } else {
        r0.line = "nR0 " + fmt(r0.nR0, 2) + " Hz · " + (r0.resonant ? "공진 고려 · 식 5.6-6" : "공진 미고려 · 식 5.6-5");
    }
    // An open frame has no roof girder: its Gpe is never used.
    in.nR0 = in.open ? 0 : r0.nR0;

    // Kzt card, derivation and staleness
    const double zH = in.zEave + (trough ? -in.rise / 2 : in.rise / 2);
    const Json kztIn = S.value("kztIn", Json());
    // Only an exact 1 reads as flat terrain.
    if (in.Kzt == 1) {
        p.kztCard = "지형 할증 없음 (평탄지) · Kzt " + fmt(1.0, 2);
    } else {
        p.kztCard = "Kzt " + fmt(in.Kzt, 3);
    }
    // A stored derivation replaces the card only when it is ready, in range, and reproduces the
    // applied Kzt to within 1e-9.
    if (kztIn.is_object() && in.Kzt != 1) {
        const KztInput ki = KztInput::fromJson(kztIn, zH);
        const KztResult kr = kztCalc(ki, in.R);
        const std::string head = kztKindLabel(ki.kind) + " · " + kztPosLabel(ki.pos) + " · H " + shortNum(ki.H, 2) +
                                 " m · Lu " + shortNum(ki.Lu, 2) + " m · x " + shortNum(ki.x, 2) + " m";
        if (kr.ready && kr.inRange && std::abs(kr.applied - in.Kzt) < 1e-9) {
            p.kztCard = head + " → Kzt " + fmt(in.Kzt, 3);
            p.kztDerivation = head + " → φ′ " + fmt(kr.phiP, 3) + ", kt " + fmt(kr.kt, 3) + ", L* " + fmt(kr.Lstar, 2) +
                              " m, s " + fmt(kr.s, 3) + ", Iz " + fmt(kr.Iz, 3) + " → Kzt " + fmt(in.Kzt, 3) +
                              " (KDS 41 12 00 식 5.5-3, 표 5.5-4)";
        }
        const Json snap = kztIn.value("snap", Json());
        // A changed R, or zH drifting more than 0.05 m from the snapped value, builds one stale
        // message naming each change.
        if (snap.is_object()) {
            std::vector<std::string> changes;
            const std::string sR = str(snap, "R", in.R);
            if (sR != in.R) changes.push_back("지표면조도 구분(" + sR + " → " + in.R + ")");
            const double sz = num(snap, "zH");
            if (std::isfinite(sz) && std::abs(sz - zH) > 0.05)
                changes.push_back("기준높이 z(" + fmt(sz, 3) + " → " + fmt(zH, 3) + " m)");
            if (!changes.empty())
                p.kztStale = "Kzt = " + fmt(in.Kzt, 3) + "를 산정한 뒤 " + joinWith(changes, ", ") +
                             "이(가) 바뀌었습니다. s와 Iz가 달라지므로 「지형계수 산정 (Kzt)」에서 다시 계산하십시오.";
        }
    }
    (void)rg;

    // Blocking before the engine
    std::vector<std::string> names;
    std::string firstKey;
    // need records the first missing key, for the screen's focus, and each missing name; zero,
    // negative and NaN all count as missing.
    auto need = [&](double v, const char* key, const char* name) {
        if (v > 0) return;
        if (firstKey.empty()) firstKey = key;
        names.push_back(name);
    };
    // A choice the record holds but the screen does not offer is never guessed at.
    for (auto& w : unknownChoices(S)) p.pre.push_back(std::move(w));
    need(in.B, "B", "폭 B");
    need(in.D, "D", "깊이 D");
    need(in.zEave, "zEave", "처마높이 z");
    // Points at Vo whenever the typed value was used, and at the region only when the table's own
    // value is not positive.
    need(in.Vo, voMode == "direct" || !p.voFromTable ? "Vo" : "sigun", "기본풍속 Vo");
    // At most one of these three: missing inputs, a trough at least as deep as the eave, or a
    // non-positive H; the later ones are tested only once all dimensions are present.
    if (!names.empty()) {
        const std::string list = joinWith(names, ", ");
        p.pre.push_back({firstKey, list + " 입력이 필요합니다. 0 이하는 입력할 수 없습니다."});
        p.preReason = list + " 입력 필요";
    } else if (trough && in.rise >= in.zEave) {
        p.pre.push_back({"rise", troughMessage(in.rise, in.zEave)});
    } else if (!(p.H > 0)) {
        const std::string z = shortNum(in.zEave, 3), gl = shortNum(in.GL, 3), H = shortNum(p.H, 3);
        if (in.roofType == "flat")
            p.pre.push_back({"GL", "기준높이 H = z + G.L = " + z + " + (" + gl + ") = " + H +
                                       " m ≤ 0. 처마높이 z와 G.L 보정을 확인하십시오."});
        else
            p.pre.push_back({"GL", std::string("기준높이 H = z + G.L ") + (trough ? "−" : "+") + " h/2 = " + z + " + (" + gl +
                                       ") " + (trough ? "−" : "+") + " " + shortNum(in.rise, 3) + "/2 = " + H +
                                       " m ≤ 0. 처마높이 z·G.L 보정·물매 h를 확인하십시오."});
    }
    // Magnitude checks run whatever the earlier outcome.
    limitChecks(S, p.pre);
    prepareMembers(S, p);
    // A missing-input reason wins; otherwise the reason counts the items, for example 2 items.
    if (p.preReason.empty() && !p.pre.empty()) p.preReason = "수정할 항목 " + std::to_string(p.pre.size()) + "건";
    return p;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Engine warnings with these keys lead the list in check, ahead of member and dynamic-property
// items.
bool isEarlyEngineKey(const std::string& k) {
    return k == "zEave" || k == "GL" || k == "zetaR" || k == "rise" || k == "angle";
}

}  // namespace

// Orders warnings as early engine items, member checks, dynamic-property blocks, factor checks,
// non-finite values, then the remaining engine items without duplicate messages; load-case items
// join only when nothing else fired. Reference-only items are always kept, but notes survive only
// when no warning remains.
Checked check(const Json& S, const Prepared& p, const WindResult& r, const LoadCaseResult* lc) {
    Checked c;
    const WindInput& in = p.in;
    // The engine's early items (eave, damping, rise) lead, as the screen lists them.
    for (const auto& w : r.warnings)
        if (isEarlyEngineKey(w.key)) c.warnings.push_back(w);
    for (const auto& w : p.memberChecks) c.warnings.push_back(w);

    // Dynamic properties
    const std::string ndMode = p.nd.mode;
    bool dynBlock = false;
    if (ndMode == "input" && !(p.nd.nD > 0)) {
        c.warnings.push_back({"nD", "동적 특성: nD가 「직접 입력」인데 값이 비어 있습니다. nD (Hz)를 입력하거나 ASCE 7·일본건축학회·46/H 중 하나를 선택하십시오."});
        dynBlock = true;
    }
    // The nR0 and Δ checks apply only when there is a roof girder, which an open frame lacks.
    const bool girder = !in.open;
    if (girder && p.nr0.mode == "input" && !(p.nr0.nR0 > 0)) {
        c.warnings.push_back({"nR0", "동적 특성: nR0가 「직접 입력」인데 값이 비어 있습니다. nR0 (Hz)를 입력하거나 「처짐(Δ)으로 산정」·「생략」을 선택하십시오."});
        dynBlock = true;
    }
    if (girder && p.nr0.mode == "delta" && !(numOr(S, "delta", 0) > 0)) {
        c.warnings.push_back({"delta", "동적 특성: 지붕보 처짐 Δ가 비어 있습니다. Δ (mm, 고정하중에 의한 지붕보 중앙 처짐)를 입력하거나 「직접 입력」·「생략」을 선택하십시오."});
        dynBlock = true;
    }
    if (ndMode == "asce_w") {
        const Json cw = S.value("cw", Json::object());
        const double AB = cw.is_object() ? numOr(cw, "AB", 0) : 0;
        if (!(AB > 0))
            c.warnings.push_back({"cw", "동적 특성: ASCE 7 전단벽 약산식을 선택했는데 건물 밑면적 AB가 비어 있습니다. AB (m²)를 입력하거나 다른 약산식을 선택하십시오."});
        else if (validWallRows(cw) == 0)
            c.warnings.push_back({"cw", "동적 특성: 전단벽 제원이 없습니다. 벽 하나 이상에 수평단면적 Ai (m²)·길이 Di (m)·높이 hi (m)를 0보다 크게 입력하십시오."});
        else if (!(p.nd.Cw > 0))
            c.warnings.push_back({"cw", "동적 특성: 전단벽 제원으로 Cw를 구할 수 없습니다. Ai·Di·hi·AB 값을 확인하십시오."});
        // Any one of the three shear-wall failures blocks, while only the first is reported.
        if (!(AB > 0) || validWallRows(cw) == 0 || !(p.nd.Cw > 0)) dynBlock = true;
    }

    // Correction factors
    for (auto& w : WindEngine::factorChecks(in.Kzt, in.KD)) c.warnings.push_back(std::move(w));

    // A number that went wrong anywhere in the result
    if (auto bad = WindEngine::nonFiniteMessage(r.toJson())) c.warnings.push_back({"", *bad});

    // The engine's remaining items (roof girder and the rest). When the member layout already blocks,
    // the engine saw no member rows and its "no member" item would only mislead.
    for (const auto& w : r.warnings)
        if (!isEarlyEngineKey(w.key) && !(w.key == "members" && !p.memberChecks.empty()) && std::find_if(c.warnings.begin(), c.warnings.end(), [&](const Warning& x) {
                                            return x.message == w.message;
                                        }) == c.warnings.end())
            c.warnings.push_back(w);

    // Load-case consistency, only on an otherwise sound result
    if (c.warnings.empty() && lc)
        for (const auto& w : lc->warnings) c.warnings.push_back(w);

    // Reference-only items and notes
    c.refOnly = r.refOnly;
    // The engine's H is preferred when positive; a blocked engine result falls back to the
    // prepared H.
    const double H = r.H > 0 ? r.H : p.H;
    const std::string Hs = fmt(H, 2);
    std::vector<Warning> notes;
    // ASCE limits are noted only when dynamics do not already block: H over 91 m, or H at least
    // four times the smaller plan side, as with B 10, D 20, H 40.
    if (isAsce(ndMode) && !dynBlock) {
        const std::string nDs = fmt(p.nd.nD, 2);
        if (H > 91) {
            notes.push_back({"nDmode", "ASCE 7 약산식 적용한계(ASCE 7-16 26.11.2.1). 건물높이 H = " + Hs +
                                           " m가 한계 91 m(300 ft)를 넘습니다. 약산식의 적용 범위 밖이므로 nD = " + nDs +
                                           " Hz를 강체·유연 판정에 사용할 수 없습니다. 고유치해석으로 구한 nD를 「직접 입력」에 입력하십시오."});
            c.refOnly.push_back("H " + Hs + " m > 91 m: ASCE 7 약산식 적용한계(26.11.2.1) 밖");
        }
        const double L = std::min(in.B, in.D);
        if (L > 0 && H >= 4 * L) {
            notes.push_back({"nDmode", "ASCE 7 약산식 적용한계(ASCE 7-16 26.11.2.1). 건물높이 H = " + Hs +
                                           " m가 풍방향 평면 길이(B·D 중 작은 쪽) " + fmt(L, 2) + " m의 4배 = " + fmt(4 * L, 2) +
                                           " m 이상입니다. 약산식의 적용 범위 밖이므로 nD = " + nDs +
                                           " Hz를 강체·유연 판정에 사용할 수 없습니다. 고유치해석으로 구한 nD를 「직접 입력」에 입력하십시오."});
            c.refOnly.push_back("H " + Hs + " m ≥ 4 × 평면 길이 " + fmt(L, 2) + " m: ASCE 7 약산식 적용한계(26.11.2.1) 밖");
        }
    }
    const double delta = numOr(S, "delta", 0);
    // A Δ between 0 and 1 mm draws a unit note; 0.02 entered would be shown alongside 20 mm.
    if (girder && p.nr0.mode == "delta" && delta > 0 && delta < 1)
        notes.push_back({"delta", "지붕보 처짐 Δ = " + shortNum(delta, 3) + " mm. 단위는 mm입니다. m로 입력했다면 " +
                                      shortNum(delta * 1000, 1) + " mm로 수정하십시오. 현재 값으로는 nR0 = " +
                                      fmt(p.nr0.nR0, 2) + " Hz가 되어 공진 판정을 통과합니다."});
    // A typed Vo outside 28 to 50 m/s draws a note; a table Vo never does.
    if (!p.voFromTable && (p.Vo < 28 || p.Vo > 50))
        notes.push_back({"Vo", "기본풍속 Vo = " + shortNum(p.Vo, 2) +
                                   " m/s(직접 입력). 지역별 기본풍속(KDS 41 12 00 5.5.2) 범위(28 ~ 50 m/s)를 벗어납니다. 값을 확인하십시오."});
    for (const auto& n : r.notes) notes.push_back(n);
    // Member notes are dropped when the same message is already among the notes.
    for (const auto& n : p.memberNotes)
        if (std::none_of(notes.begin(), notes.end(), [&](const Warning& x) { return x.message == n.message; })) notes.push_back(n);
    if (c.warnings.empty()) c.notes = std::move(notes);
    return c;
}

// Without an mgt object the options keep LoadOptions' own defaults.
LoadOptions loadOptions(const Json& S) {
    LoadOptions o;
    const Json m = S.value("mgt", Json::object());
    if (m.is_object()) {
        o.wlc = flag(m, "wlc", true);
        o.sym = flag(m, "sym", false);
    }
    return o;
}

// When prepare blocks, its pre list becomes the warnings and the engine never runs, leaving
// engineRan false. Otherwise cases are built only for a building with an ok result, and check
// receives null cases for everything else, skipping load-case checks.
WindRun runAll(const Json& S) {
    WindRun run;
    run.prep = prepare(S);
    if (!run.prep.pre.empty()) {
        run.checked.warnings = run.prep.pre;
        return run;
    }
    run.result = WindEngine::calc(run.prep.in);
    run.engineRan = true;
    // Face load cases belong to buildings; free roofs and open frames have their own loads.
    const bool faces = run.result.ok() && run.prep.mode == "building";
    if (faces) run.cases = WindLoadCases::build(run.result, loadOptions(S));
    run.checked = check(S, run.prep, run.result, faces ? &run.cases : nullptr);
    return run;
}

// ---------------------------------------------------------------------------------------------

void correctStored(Json& S) {
    if (!S.is_object()) S = Json::object();
    tidyChoices(S);
    const int ver = recordVersion(S);
    const Json def = defaultState();
    // Zero and negative ζR both become 0.01 here, without a toast item.
    if (S.contains("zetaR") && S["zetaR"].is_number() && !(S["zetaR"].get<double>() > 0)) S["zetaR"] = 0.01;
    if (ver < 15 && !S.contains("axisSwap")) S["axisSwap"] = false;
    for (const char* k : {"mgt", "cw", "colN", "brN", "bmN"}) complete(S, k, def[k]);
    // cpiSep is forced only for records before version 16, while roofDir and sym below are forced
    // for every record.
    if (ver < 16) S["mgt"]["cpiSep"] = true;
    S["mgt"]["roofDir"] = "GZ";
    S["mgt"]["sym"] = false;
    // Any scope other than legs becomes roof.
    if (str(S, "freeScope", "") != "legs") S["freeScope"] = "roof";
    // The roof type follows the structure type: "free" only on a free roof, where the shape says the rest.
    if (modeOf(S) == "free")
        S["roofType"] = "free";
    else if (str(S, "roofType", "") == "free")
        S["roofType"] = roofTypeFromFree(freeShapeOf(S));
    // Member widths were once stored in metres. Only records written before the switch to
    // millimetres hold them; a current record's 16 means 16 mm.
    if (S.contains("openM") && S["openM"].is_object()) {
        for (auto& [kind, m] : S["openM"].items()) {
            if (!m.is_object()) continue;
            // Before version 17, a single w or width fills both wx and wy, and a width between 0
            // and 20 is taken as metres: 0.3 becomes 300. A width of 20 or more is left as
            // millimetres.
            if (ver < 17) {
                for (const char* old : {"w", "width"})
                    if (m.contains(old)) {
                        if (!m.contains("wx")) m["wx"] = m[old];
                        if (!m.contains("wy")) m["wy"] = m[old];
                        m.erase(old);
                    }
                for (const char* k : {"wx", "wy"})
                    if (m.contains(k) && m[k].is_number()) {
                        const double w = m[k].get<double>();
                        if (w > 0 && w < 20) m[k] = w * 1000;
                    }
            }
        }
    }
    complete(S, "openM", def["openM"]);
    // A member record missing a field (an older or hand-written file) takes the field's default, so a
    // missing CD does not silently drop the member from the sums.
    for (const auto& [kind, d] : def["openM"].items()) {
        Json& m = S["openM"][kind];
        if (!m.is_object()) m = d;
        for (const auto& [k, v] : d.items())
            if (!m.contains(k)) m[k] = v;
    }
}

// Reports each change an opened file needs as a toast item, then hands the record to
// correctStored. Tidied choices, negative ζR, KD outside [0.85, 1] and an oversize Aeff are
// reported; the later defaults and migrations are silent.
std::vector<std::string> correctOpened(Json& S) {
    if (!S.is_object()) S = Json::object();
    std::vector<std::string> items = tidyChoices(S);
    // An absent nR0mode becomes none, unlike a new record's delta.
    if (!S.contains("nR0mode")) S["nR0mode"] = "none";
    if (S.contains("zetaR") && S["zetaR"].is_number() && S["zetaR"].get<double>() < 0) {
        S["zetaR"] = 0.01;
        items.push_back("ζR 음수 → 기본값 0.01");
    }
    const double KD = num(S, "KD");
    // KD 0.5 becomes 0.85 and 1.2 becomes 1.0; zero, negative and absent KD are left alone.
    if (KD > 0 && KD < 0.85) {
        S["KD"] = 0.85;
        items.push_back("KD < 0.85 → 0.85");
    } else if (KD > 1 && std::isfinite(KD)) {
        S["KD"] = 1.0;
        items.push_back("KD > 1.0 → 1.0");
    }
    const bool flat = modeOf(S) != "free" && buildingRoofOf(S) == "flat";
    // Missing B or D read as 10 for the area check.
    const double D = numOr(S, "D", 10), B = numOr(S, "B", 10);
    const double rise = flat ? 0 : numOr(S, "rise", 0);
    const double hs = halfSpanOfState(S);
    // An absent or null angle is filled from the rise, rounded to two decimals: rise 1 over half
    // span 5 gives 11.31.
    if (!S.contains("angle") || S["angle"].is_null()) S["angle"] = std::round(angleFromRise(rise, hs) * 100) / 100;
    const double Aeff = num(S, "Aeff");
    const double area = roofAreaOf(B, D, angleFromRise(rise, hs));
    // An Aeff larger than the sloped roof area is reset to 0, meaning automatic: 150 m² against
    // 101.98 m² is reset.
    if (Aeff > 0 && std::isfinite(area) && area > 0 && Aeff > area) {
        items.push_back("Aeff " + shortNum(Aeff, 2) + " m² > 지붕 면적 " + fmt(area, 2) + " m² → 자동");
        S["Aeff"] = 0;
    }
    correctStored(S);
    return items;
}

std::string correctionToast(const std::vector<std::string>& items) {
    // No items give an empty string, so no toast is shown.
    if (items.empty()) return {};
    return "불러온 파일의 값을 보정했습니다. " + joinWith(items, ", ");
}

}  // namespace kesto::wind
