/*
 * Computes wind loads on a building from one input record. WindEngine::calc validates the input,
 * derives the heights, roof angle, velocity pressure and natural frequency, then fills one
 * WindResult with per-direction wall and roof pressures (or a free-roof record) and optional
 * member loads. The function-local static tables (roughness, importance, enclosure, roof
 * coefficients) feed the helper formulas such as kz, IH, the gust factors and the coefficient
 * interpolation, which calc reaches through calcDirection, calcRoof and calcFree. Each problem is
 * appended to the result's warnings, and the status is ok only while that list stays empty; a
 * final scan refuses any non-finite value. The toJson members write the records under the same key
 * paths that the scans report.
 */
#include "modules/wind/engine/windengine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

#include "base/numfmt.h"

namespace kesto::wind {

// Formats a number for messages. Non-finite values give "-". Magnitudes of 1e9 and above, and
// nonzero magnitudes below 1e-6, use three significant digits in %g form. Everything else goes
// through fmt and loses its trailing zeros, so a text of 2.500 becomes 2.5 and 3.000 becomes 3.
std::string shortNum(double v, int decimals) {
    if (!std::isfinite(v)) return "-";
    if (std::abs(v) >= 1e9 || (v != 0 && std::abs(v) < 1e-6)) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.3g", v);
        return buf;
    }
    std::string s = fmt(v, decimals);
    // Zeros are trimmed only when a decimal point is present, so an integer text such as 100 keeps
    // its zeros; the point itself is removed when nothing is left after it.
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    return s;
}

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Multiplier from degrees to radians for std::sin, std::cos and std::atan; dividing by it converts
// radians back to degrees.
constexpr double kDeg = std::numbers::pi / 180.0;
// Any input beyond this magnitude is a typing or file error; refusing it keeps every product finite.
constexpr double kAbsurd = 1e6;

Json pairJson(const Pair& p) { return Json::array({p[0], p[1]}); }
Json listJson(const std::vector<double>& v) {
    Json a = Json::array();
    for (double x : v) a.push_back(x);
    return a;
}
Json casesJson(const std::vector<RoofCase>& cs) {
    Json a = Json::array();
    for (const auto& c : cs) a.push_back(c.toJson());
    return a;
}

// NaN wins, so a broken candidate cannot hide behind a finite one.
double minOf(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? kNaN : std::min(a, b); }
double maxOf(double a, double b) { return (std::isnan(a) || std::isnan(b)) ? kNaN : std::max(a, b); }

std::vector<Coef> coefsOf(const CoefPair& p) { return {p[0], p[1]}; }

// Starred values leave a list that is used directly; a list of starred values only stays whole.
std::vector<double> dropStars(const std::vector<Coef>& v, bool* dropped) {
    std::vector<double> out;
    for (const auto& c : v)
        if (!c.star) out.push_back(c.v);
    // When every entry is starred, nothing is dropped and the flag is left alone; {-0.7*, -0.3*}
    // gives {-0.7, -0.3}.
    if (out.empty()) {
        for (const auto& c : v) out.push_back(c.v);
        return out;
    }
    // The flag is only ever set, never cleared, so the caller's field must start false; {0.0*,
    // 0.5} gives {0.5} and sets the flag.
    if (dropped && out.size() < v.size()) *dropped = true;
    return out;
}

std::vector<double> valuesOf(const std::vector<Coef>& v) {
    std::vector<double> out;
    for (const auto& c : v) out.push_back(c.v);
    return out;
}

// Pairwise interpolation of two pairs: first values with first values, second with second.
std::vector<double> pairwise(double x, double x0, double x1, const std::vector<double>& a,
                             const std::vector<double>& b) {
    std::vector<double> out;
    // Only the first two entries of each list take part. Because interpSameSign splits a pair
    // whose signs differ, the result holds two to four values, unsorted and not normalised.
    for (size_t i = 0; i < 2 && i < a.size() && i < b.size(); ++i) {
        auto r = WindEngine::interpSameSign(x, x0, x1, a[i], b[i]);
        out.insert(out.end(), r.begin(), r.end());
    }
    return out;
}

// Candidate interpolation between two lists of possibly different length: index by index, the
// shorter list repeating its last element.
std::vector<double> candidateInterp(double x, double x0, double x1, const std::vector<double>& a,
                                    const std::vector<double>& b) {
    std::vector<double> out;
    // The longer list sets the count. For a = {-0.7, 0.2} and b = {-0.5}, index 1 pairs 0.2 with
    // -0.5 and, since the signs differ, yields two candidates. If either list is empty, the result
    // is empty.
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n && !a.empty() && !b.empty(); ++i) {
        auto r = WindEngine::interpSameSign(x, x0, x1, a[std::min(i, a.size() - 1)], b[std::min(i, b.size() - 1)]);
        out.insert(out.end(), r.begin(), r.end());
    }
    // Sorting and merging near-equal values keeps the candidate set small when several index pairs
    // interpolate to the same coefficient.
    return WindEngine::normalise(out);
}

std::vector<RoofCase> roofCases(const std::vector<double>& cpe, const Pair& cpi, double Gpe, double qH,
                                double& mn, double& mx) {
    std::vector<RoofCase> cs;
    mn = kInf;
    mx = -kInf;
    for (double c : cpe)
        for (int k = 0; k < 2; ++k) {
            // Each external coefficient is combined with both internal ones, so n coefficients
            // give 2n cases. With Gpe·qH = 1000, cpe = -0.9 and cpi = {0, -0.4}, P is -900 and
            // -500; the index records which internal value was used.
            RoofCase rc{c, cpi[k], k, Gpe * qH * (c - cpi[k])};
            mn = minOf(mn, rc.P);
            mx = maxOf(mx, rc.P);
            cs.push_back(rc);
        }
    // An empty coefficient list would leave mn at +inf and mx at -inf, so both are reset to 0.
    if (cs.empty()) mn = mx = 0;
    return cs;
}

// Returns the name unchanged for the three fixed-roof types and an empty string for anything else;
// guardInput treats empty as unknown and checks free roofs separately.
std::string roofTypeKnown(std::string_view t) {
    if (t == "flat" || t == "gable" || t == "mono") return std::string(t);
    return {};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tables

const std::vector<Rough>& WindEngine::ROUGH() {
    // Each row lists R, zb, alpha, Zg, coef, low and a hint, in the order Rough::toJson writes
    // them. Kzr uses low up to zb and coef·z^alpha above it; for C at z = 10 the second form gives
    // 0.71·10^0.15 ≈ 1.00, so the two parts meet.
    static const std::vector<Rough> t{
        {"A", 20, 0.33, 550, 0.22, 0.58, "A: 대도시 중심부, 10층 이상 고층 밀집"},
        {"B", 15, 0.22, 450, 0.45, 0.81, "B: 수목·3.5m 주택 밀집, 중층(4~9층) 산재"},
        {"C", 10, 0.15, 350, 0.71, 1.00, "C: 1.5~10m 장애물·저층건물 산재"},
        {"D", 5, 0.10, 250, 0.98, 1.13, "D: 장애물 거의 없음, 해안·초원·비행장"},
    };
    return t;
}

// Linear search by the category letter. The pointer refers into the static table, and nullptr
// marks an unknown category, which each formula below turns into NaN.
const Rough* WindEngine::rough(std::string_view R) {
    for (const auto& r : ROUGH())
        if (r.R == R) return &r;
    return nullptr;
}

const std::vector<Importance>& WindEngine::IW() {
    static const std::vector<Importance> t{
        {"초고층", "초고층", 1.05}, {"특", "특", 1.00}, {"1", "1등급", 1.00}, {"2", "2등급", 0.95}, {"3", "3등급", 0.90},
    };
    return t;
}

// Returns nullopt for an unknown grade rather than a default factor.
std::optional<double> WindEngine::iw(std::string_view grade) {
    for (const auto& r : IW())
        if (r.grade == grade) return r.Iw;
    return std::nullopt;
}

const std::vector<Enclosure>& WindEngine::ENCLOSURE() {
    // Each row holds an id, a group, a description and the pair of internal pressure coefficients.
    // roofCases forms one case for each of the two, and walls use the pair only when wallCpi is
    // on.
    static const std::vector<Enclosure> t{
        {0, "밀폐형", "한 벽면 틈새, 그 외 표면 밀폐", {0.70, -0.40}},
        {1, "밀폐형", "마주보는 두 벽면 틈새, 그 외 표면 밀폐", {0.20, -0.40}},
        {2, "밀폐형", "이웃하는 두 벽면 틈새, 그 외 표면 밀폐", {0.20, -0.30}},
        {3, "밀폐형", "이웃하는 세 벽면 틈새 / 모든 표면 틈새", {0.00, -0.60}},
        {4, "밀폐형", "모든 벽면 틈새, 지붕 밀폐", {0.00, -0.40}},
        {5, "밀폐형", "모든 표면(벽면 및 지붕) 밀폐", {0.00, -0.20}},
        {6, "부분밀폐형", "탁월개구부 1", {0.55, -0.55}},
        {7, "부분밀폐형", "탁월개구부 2", {0.70, -0.70}},
        {8, "부분밀폐형", "윗면이 개방된 사일로, 굴뚝", {-0.60, -0.60}},
        {9, "개방형", "개방형 건축구조물", {0.00, 0.00}},
    };
    return t;
}

const Enclosure& WindEngine::enclosure(int id) {
    const auto& t = ENCLOSURE();
    // An id outside the table falls back to row 4, so any integer from the input gives a usable
    // record.
    return (id >= 0 && id < int(t.size())) ? t[size_t(id)] : t[4];
}

const std::vector<FlatRoofRow>& WindEngine::FLAT_ROOF() {
    // Each row covers distances from lo·H to hi·H from the windward edge. It holds coefficient
    // pairs for H/D ≤ 0.5 (le) and H/D ≥ 1.0 (ge). In a Coef, the second field marks a starred
    // value and the third marks a value scaled by ka. Only -1.3 in the first row carries the ka
    // mark, while rows from 1H on mark their ge values as starred.
    static const std::vector<FlatRoofRow> t{
        {"0~0.5H", 0, 0.5, {{{-0.9}, {-0.4}}}, {{{-1.3, false, true}, {-0.6}}}},
        {"0.5H~1H", 0.5, 1, {{{-0.9}, {-0.4}}}, {{{-0.7}, {-0.3}}}},
        {"1H~2H", 1, 2, {{{-0.5}, {0.0, true}}}, {{{-0.7, true}, {-0.3, true}}}},
        {"2H~3H", 2, 3, {{{-0.3}, {0.1}}}, {{{-0.7, true}, {-0.3, true}}}},
        {">3H", 3, kInf, {{{-0.2}, {0.2}}}, {{{-0.7, true}, {-0.3, true}}}},
    };
    return t;
}

const std::array<std::array<CoefPair, 6>, 3>& WindEngine::WW_ROOF() {
    // Three rows, for H/D ≤ 0.25, 0.5 and ≥ 1.0, each with six angle columns at the WW_THETA
    // positions. Each cell holds a pair of coefficients; dropStars removes a starred entry when
    // the same cell also has an unstarred one.
    static const std::array<std::array<CoefPair, 6>, 3> t{{
        {{{{{-0.7}, {-0.3}}}, {{{-0.5}, {0.0, true}}}, {{{-0.3}, {0.2}}}, {{{-0.2}, {0.3}}}, {{{-0.2}, {0.4}}},
          {{{0.0, true}, {0.5}}}}},
        {{{{{-0.9}, {-0.4}}}, {{{-0.7}, {-0.3}}}, {{{-0.4}, {0.0, true}}}, {{{-0.3}, {0.2}}}, {{{-0.2}, {0.3}}},
          {{{-0.2}, {0.4}}}}},
        {{{{{-1.3}, {-0.6}}}, {{{-1.0}, {-0.5}}}, {{{-0.7}, {-0.3}}}, {{{-0.5}, {0.0}}}, {{{-0.3}, {0.2}}},
          {{{-0.2}, {0.3}}}}},
    }};
    return t;
}

const std::array<std::array<double, 3>, 3>& WindEngine::LW_ROOF() {
    // Rows are the same three H/D bands, and columns are the leeward values at 10°, 15° and 20°.
    // These are the angles leewardSlopeCpe interpolates between before it switches to leewardSteep
    // at 25°.
    static const std::array<std::array<double, 3>, 3> t{{
        {-0.3, -0.5, -0.6},
        {-0.5, -0.5, -0.6},
        {-0.7, -0.6, -0.6},
    }};
    return t;
}

// ---------------------------------------------------------------------------------------------
// Functions

double WindEngine::Kzr(double z, std::string_view R) {
    // For category C at z = 20 this gives 0.71·20^0.15 ≈ 1.11, and at z ≤ 10 the flat 1.00; an
    // unknown category gives NaN.
    const Rough* r = rough(R);
    if (!r) return kNaN;
    return z <= r->zb ? r->low : r->coef * std::pow(z, r->alpha);
}

double WindEngine::kz(double z, double H, std::string_view R) {
    const Rough* r = rough(R);
    if (!r) return kNaN;
    // kz is a ratio normalised to the height H. It is 1 when the building is no taller than zb;
    // otherwise it is (max(z, zb)/H)^2α, capped from z = 0.8H. For C with H = 30, z = 10 gives
    // (1/3)^0.3 ≈ 0.72 and any z ≥ 24 gives 0.8^0.3 ≈ 0.94.
    const double a2 = 2 * r->alpha;
    if (H <= r->zb) return 1.0;
    if (z <= r->zb) return std::pow(r->zb / H, a2);
    if (z < 0.8 * H) return std::pow(z / H, a2);
    // When zb ≥ 0.8H, the value for z ≤ zb exceeds this cap, so the wall and member code take the
    // larger of the two.
    return std::pow(0.8, a2);
}

double WindEngine::IH(double H, std::string_view R) {
    const Rough* r = rough(R);
    if (!r) return kNaN;
    // Heights below zb are raised to zb. For C with H = 30: 0.1·(30/350)^(-0.20) ≈ 0.163.
    return 0.1 * std::pow(std::max(H, r->zb) / r->Zg, -r->alpha - 0.05);
}

GustGD WindEngine::gustGD(double H, double Bw, std::string_view R) {
    GustGD g;
    const Rough* r = rough(R);
    // An unknown category fills every field with NaN, so the non-finite scan refuses the result
    // instead of showing a number.
    if (!r) {
        g.IH = g.gammaD = g.LH = g.k = g.BD = g.GD = g.alpha = kNaN;
        return g;
    }
    g.alpha = r->alpha;
    g.IH = IH(H, R);
    g.gammaD = (3 + 3 * g.alpha) / (2 + g.alpha) * g.IH;
    // LH stays 100 up to H = 30 and grows with √(H/30) above it; H = 120 gives 200.
    g.LH = H > 30 ? 100 * std::sqrt(H / 30) : 100;
    // The exponent's sign follows the proportions: a building at least as tall as its loaded width
    // uses +0.33, a wider one uses -0.33.
    g.k = H >= Bw ? 0.33 : -0.33;
    // Worked case, C with H = Bw = 30: IH ≈ 0.163 and gammaD ≈ 1.605·0.163 ≈ 0.262. LH = 100 and k
    // = 0.33, so the bracket is 1 + 5.1·(100/30)^1.3 ≈ 25.4. That gives BD ≈ 1 − 1/2.94 ≈ 0.66 and
    // GD ≈ 1 + 4·0.262·0.812 ≈ 1.85.
    g.BD = 1 - 1 / std::cbrt(1 + 5.1 * std::pow(g.LH / std::sqrt(H * Bw), 1.3) * std::pow(Bw / H, g.k));
    g.GD = 1 + 4 * g.gammaD * std::sqrt(g.BD);
    return g;
}

GustGpe WindEngine::gustGpe(double H, double l, double b, std::string_view R, std::string_view orient,
                            double VH, double nR0, double zetaR) {
    GustGpe g;
    // Any orientation text other than perp counts as parallel, and the Bpe and Rpe variants chosen
    // below follow this normalised value.
    g.orient = orient == "perp" ? "perp" : "parallel";
    g.l = l;
    g.b = b;
    g.H = H;
    g.IH = IH(H, R);
    g.rpe = 2.2 * g.IH * g.IH + 0.19;
    g.Bpe1 = 0.36 / (std::pow(l / H, 0.84) * std::pow(b / H, 0.09));
    g.Bpe2 = 0.5 * std::pow(b / H, 0.03) / std::pow(l / H, 0.49);
    g.Bpe = g.orient == "perp" ? g.Bpe2 : g.Bpe1;
    g.Gpe55 = 1 + 4 * g.rpe * std::sqrt(g.Bpe);
    // A non-positive frequency is stored as 0 and a non-positive damping as 0.01. The resonant
    // branch then runs only with a positive frequency and a positive VH.
    g.nR0 = nR0 > 0 ? nR0 : 0;
    g.zetaR = zetaR > 0 ? zetaR : 0.01;
    // nStar < 1.3 is the same as nR0 < nLim = 1.3·VH/H. With H = 10 and VH = 30, nLim is 3.9 Hz,
    // so nR0 = 2 Hz gives nStar ≈ 0.67 and selects Gpe56.
    g.nLim = VH > 0 ? 1.3 * VH / H : 0;
    g.hasNR0 = nR0 > 0 && VH > 0;
    if (g.hasNR0) {
        g.nStar = nR0 * H / VH;
        g.resonant = g.nStar < 1.3;
        g.gpe = std::sqrt(2 * std::log(600 * nR0) + 1.2);
        g.Rpe1 = 0.004 / (std::pow(g.nStar, 2.8) * std::pow(l / H, 1.5) * std::pow(b / H, 0.55) * g.zetaR);
        g.Rpe2 = 0.01 * std::pow(b / H, 0.04) / (std::pow(g.nStar, 3.4) * std::pow(l / H, 0.80) * g.zetaR);
        g.Rpe = g.orient == "perp" ? g.Rpe2 : g.Rpe1;
        g.Gpe56 = 1 + g.gpe * g.rpe * std::sqrt(g.Bpe + g.Rpe);
    }
    // Gpe56 and the resonance fields are filled only inside that branch, and toJson writes them
    // only when hasNR0 is set.
    g.Gpe = g.resonant ? g.Gpe56 : g.Gpe55;
    g.eq = g.resonant ? "5.6-6" : "5.6-5";
    return g;
}

double WindEngine::kaFactor(double A) {
    // NaN passes through. Otherwise the factor is piecewise linear in the area: 1.0 up to 10, 0.9
    // at 25 and 0.8 from 100. A = 50 gives 0.9 − 0.1·25/75 ≈ 0.867.
    if (std::isnan(A)) return kNaN;
    if (A <= 10) return 1.0;
    if (A >= 100) return 0.8;
    if (A <= 25) return lerp(A, 10, 25, 1.0, 0.9);
    return lerp(A, 25, 100, 0.9, 0.8);
}

double WindEngine::lerp(double x, double x0, double x1, double a, double b) {
    // Equal end points return a, so a zero-width interval never divides by zero; an x outside [x0,
    // x1] extrapolates.
    if (x1 == x0) return a;
    return a + (b - a) * (x - x0) / (x1 - x0);
}

std::vector<double> WindEngine::interpSameSign(double x, double x0, double x1, double a, double b) {
    // Values of one sign, or with a zero end, interpolate normally. Values of opposite sign are
    // split into a negative and a positive candidate, each interpolated against 0, so they cannot
    // cancel: a = -0.5 and b = 0.2 at the midpoint give {-0.25, 0.1} rather than -0.15.
    if (a == 0 || b == 0 || (a > 0) == (b > 0)) return {lerp(x, x0, x1, a, b)};
    return {lerp(x, x0, x1, std::min(a, 0.0), std::min(b, 0.0)), lerp(x, x0, x1, std::max(a, 0.0), std::max(b, 0.0))};
}

std::vector<double> WindEngine::normalise(std::vector<double> v) {
    // Rounding to 1e-6 removes floating noise left by interpolation, so near-equal candidates
    // compare equal; non-finite values are left as they are.
    for (double& x : v)
        if (std::isfinite(x)) x = std::round(x * 1e6) / 1e6 + 0.0;  // + 0.0 turns −0 into 0
    // NaN sorts after every number, because plain < alone gives no consistent order once a NaN is
    // present.
    std::sort(v.begin(), v.end(), [](double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); });
    std::vector<double> out;
    for (double x : v)
        if (out.empty() || !(std::abs(x - out.back()) <= 1e-9)) out.push_back(x);
    return out;
}

FlatZones WindEngine::flatRoofZones(double H, double Dw, double ka) {
    FlatZones f;
    // Both ratios are kept because rows are chosen by D/H while coefficients are chosen by H/D.
    f.HD = H / Dw;
    f.DH = Dw / H;
    for (const auto& row : FLAT_ROOF()) {
        // Rows are taken while they start inside the roof depth, and a NaN ratio stops at once.
        // With H = 10 and Dw = 25 (D/H = 2.5), four zones result; the last runs from 20 to 25 m
        // and is 5 m long.
        if (!(row.lo < f.DH)) break;
        FlatZone z;
        z.key = row.key;
        z.from = row.lo * H;
        z.to = std::min(row.hi * H, Dw);
        z.len = z.to - z.from;
        std::vector<Coef> le = coefsOf(row.le), ge = coefsOf(row.ge);
        // Only ge coefficients carry the ka mark. The scaled values also feed tableGe, so the
        // table shown and the interpolation both use the reduced value.
        for (auto& c : ge)
            if (c.ka) c.v *= ka;
        z.tableLe = valuesOf(le);
        z.tableGe = valuesOf(ge);
        // At the two bounds, that table column is used with its starred values dropped. Between
        // the bounds, the columns are interpolated pair by pair and no star is dropped.
        if (f.HD <= 0.5) z.cpe = dropStars(le, &z.starDropped);
        else if (f.HD >= 1.0) z.cpe = dropStars(ge, &z.starDropped);
        else z.cpe = pairwise(f.HD, 0.5, 1.0, z.tableLe, z.tableGe);
        z.cpe = normalise(z.cpe);
        f.zones.push_back(std::move(z));
    }
    return f;
}

std::vector<Warning> WindEngine::factorChecks(double Kzt, double KD) {
    std::vector<Warning> out;
    // Kzt not above 0 (NaN included), below 1 and above kKztMax are exclusive cases, so at most
    // one Kzt warning results. KD has its own check, and the negated range test also catches NaN.
    const std::string kzt = shortNum(Kzt, 3);
    if (!(Kzt > 0))
        out.push_back({"Kzt", "2 풍속 보정계수: 지형계수 Kzt = " + kzt + ". 0 이하는 입력할 수 없습니다. 평탄지는 1.0입니다."});
    else if (Kzt < 1)
        out.push_back({"Kzt", "2 풍속 보정계수: 지형계수 Kzt = " + kzt +
                                  " < 1.0: Kzt는 할증 계수이므로 1.0 미만은 입력할 수 없습니다(KDS 41 12 00 5.5.5). 평탄지는 1.0입니다."});
    else if (Kzt > kKztMax)
        out.push_back({"Kzt", "2 풍속 보정계수: 지형계수 Kzt = " + kzt +
                                  " > 1.70. 식 5.5-3의 최대값 1.70을 넘습니다. 「지형계수 산정 (Kzt)」로 다시 산정하십시오."});
    if (!(KD >= kKdMin && KD <= kKdMax))
        out.push_back({"KD", "2 풍속 보정계수: 풍향계수 KD = " + shortNum(KD, 3) +
                                 ". 0.85 ~ 1.0 범위로 입력하십시오(KDS 41 12 00 5.5.3)."});
    return out;
}

double WindEngine::tableAngle(double theta) {
    // An angle within THETA_TOL of a table column snaps to it, so a computed 14.9999° uses the 15°
    // column and the exact-match branches in the coefficient lookups apply; other angles pass
    // unchanged.
    static constexpr double kColumns[] = {0, 7.5, 10, 15, 20, 25, 30, 35, 45};
    for (double c : kColumns)
        if (std::abs(theta - c) < THETA_TOL) return c;
    return theta;
}

WindwardSlope WindEngine::windwardSlopeCpe(double H, double Dw, double theta) {
    WindwardSlope w;
    w.HD = H / Dw;
    const auto& T = WW_ROOF();
    std::array<std::vector<Coef>, 3> atTheta;
    for (size_t r = 0; r < 3; ++r) {
        std::vector<Coef> row;
        // From 45° on, the row is built from the angle itself: a starred 0 and 0.8·sinθ, so 60°
        // gives about 0.69.
        if (theta >= 45) {
            row = {{0.0, true}, {0.8 * std::sin(theta * kDeg)}};
        } else if (theta <= WW_THETA[0]) {
            row = coefsOf(T[r][0]);
        } else if (theta <= WW_THETA[5]) {
            // j ends at the column just below θ, with WW_THETA[j+1] ≥ θ. An exact hit keeps the
            // table Coefs and their stars, while an interpolated row holds plain values without
            // stars.
            size_t j = 0;
            while (j + 1 < WW_THETA.size() && WW_THETA[j + 1] < theta) ++j;
            if (WW_THETA[j + 1] == theta) {
                row = coefsOf(T[r][j + 1]);
            } else {
                for (double v : pairwise(theta, WW_THETA[j], WW_THETA[j + 1], valuesOf(coefsOf(T[r][j])),
                                         valuesOf(coefsOf(T[r][j + 1]))))
                    row.push_back({v});
            }
        } else {
            // Between the last column and 45°, the last column is interpolated toward the 45° row
            // {0, 0.8·sin 45° ≈ 0.566}, with that column taken as the 35° value.
            const std::vector<double> at45{0.0, 0.8 * std::sin(45 * kDeg)};
            for (double v : pairwise(theta, 35, 45, valuesOf(coefsOf(T[r][5])), at45)) row.push_back({v});
        }
        atTheta[r] = row;
        // rows keeps each band's normalised candidates for display and for interpolation between
        // bands, while atTheta keeps the star flags for the two outer bands.
        w.rows[r] = normalise(valuesOf(row));
    }
    // H/D up to 0.25, or from 1.0 up, uses a single band with its stars dropped. Values in between
    // interpolate the two neighbouring bands index by index; H/D = 0.375 lies halfway between
    // bands 0 and 1.
    if (w.HD <= 0.25) w.cpe = normalise(dropStars(atTheta[0], &w.starDropped));
    else if (w.HD >= 1.0) w.cpe = normalise(dropStars(atTheta[2], &w.starDropped));
    else if (w.HD <= 0.5) w.cpe = candidateInterp(w.HD, 0.25, 0.5, w.rows[0], w.rows[1]);
    else w.cpe = candidateInterp(w.HD, 0.5, 1.0, w.rows[1], w.rows[2]);
    return w;
}

double WindEngine::leewardSteep(double BD) {
    // Linear in B/D between the constant ends and continuous at both: B/D = 3 gives -0.6, 8 gives
    // -0.9 and 5 gives -0.72.
    if (BD < 3) return -0.6;
    if (BD > 8) return -0.9;
    return -0.06 * (7 + BD);
}

LeewardSlope WindEngine::leewardSlopeCpe(double H, double Dw, double Bw, double theta) {
    LeewardSlope s;
    s.HD = H / Dw;
    s.BD = Bw / Dw;
    const double f = leewardSteep(s.BD);
    const auto& T = LW_ROOF();
    for (size_t r = 0; r < 3; ++r) {
        double v;
        // Up to 10° the first table column applies, and from 25° the B/D value; each 5° step in
        // between interpolates. At 22.5° with B/D = 5 on the first band, the result is halfway
        // from -0.6 to -0.72, which is -0.66.
        if (theta <= 10) v = T[r][0];
        else if (theta >= 25) v = f;
        else if (theta <= 15) v = lerp(theta, 10, 15, T[r][0], T[r][1]);
        else if (theta <= 20) v = lerp(theta, 15, 20, T[r][1], T[r][2]);
        else v = lerp(theta, 20, 25, T[r][2], f);
        s.rows[r] = v;
    }
    double v;
    // The three band values are interpolated in H/D the same way as on the windward face, giving
    // one coefficient that normalise only rounds.
    if (s.HD <= 0.25) v = s.rows[0];
    else if (s.HD >= 1.0) v = s.rows[2];
    else if (s.HD <= 0.5) v = lerp(s.HD, 0.25, 0.5, s.rows[0], s.rows[1]);
    else v = lerp(s.HD, 0.5, 1.0, s.rows[1], s.rows[2]);
    s.cpe = normalise({v});
    return s;
}

WallCpe WindEngine::wallCpe(double DoverB, double kz) {
    WallCpe w;
    // A D/B above 1 switches both the windward formula and the leeward value, and the string
    // records which windward formula applied.
    const bool deep = DoverB > 1;
    w.ww = deep ? 0.8 * kz + 0.05 : 0.8 * kz;
    w.wwFormula = deep ? "0.8kz+0.05" : "0.8kz";
    w.lw = deep ? -0.35 : -0.5;
    // Side zones are fixed bands in multiples of H from the windward edge. The last band has an
    // infinite upper bound, which nonFiniteMessage passes over through the lo and hi keys.
    w.side = {SideZoneRow{"x ≤ H", 0, 1, -0.7}, SideZoneRow{"H < x < 3H", 1, 3, -0.5},
              SideZoneRow{"3H ≤ x", 3, kInf, -0.3}};
    return w;
}

WindEngine::GirderLimits WindEngine::girderLimits(double B, double D, double theta, std::string_view girderDir) {
    GirderLimits g;
    // rl is the sloped roof length along D: θ = 30° and D = 10 give 11.547 m, which down2 floors
    // to 11.54.
    g.rl = D / std::cos(theta * kDeg);
    g.area = B * g.rl;
    // Floors to two decimals. The 1e-7 nudge keeps a value such as 12.35, stored slightly below
    // itself, from falling to 12.34.
    const auto down2 = [](double x) { return std::floor(x * 100 + 1e-7) / 100; };
    const std::string rlName = "지붕면 D 방향 길이 D/cosθ", bName = "폭 B";
    // With girders along B, the span limit is the width B and the spacing limit is the sloped
    // length; any other direction text takes the reverse.
    if (girderDir == "B") {
        g.lMax = down2(B);
        g.lName = bName;
        g.bMax = down2(g.rl);
        g.bName = rlName;
    } else {
        g.lMax = down2(g.rl);
        g.lName = rlName;
        g.bMax = down2(B);
        g.bName = bName;
    }
    return g;
}

std::optional<std::string> WindEngine::nonFiniteMessage(const Json& result) {
    std::optional<std::string> found;
    // Depth-first walk that stops at the first non-finite float and records its path in the form
    // a.b[2], the same form Scan builds.
    auto walk = [&](auto&& self, const Json& node, const std::string& path, int depth) -> void {
        if (found) return;
        // Only float nodes are tested; integers and other scalars end the branch.
        if (node.is_number_float()) {
            const double v = node.get<double>();
            if (!std::isfinite(v))
                found = path + "=" + (std::isnan(v) ? std::string("NaN") : v > 0 ? "Infinity" : "-Infinity");
            return;
        }
        // Containers at depth 7 or deeper are not entered, though a float at that depth is still
        // tested.
        if (depth >= 7) return;
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end() && !found; ++it) {
                // lo and hi are skipped because zone tables hold an infinite hi for their
                // open-ended last band.
                if (it.key() == "hi" || it.key() == "lo") continue;
                self(self, it.value(), path.empty() ? it.key() : path + "." + it.key(), depth + 1);
            }
        } else if (node.is_array()) {
            for (size_t i = 0; i < node.size() && !found; ++i)
                self(self, node[i], path + "[" + std::to_string(i) + "]", depth + 1);
        }
    };
    walk(walk, result, "", 0);
    // The path is appended as an inquiry code, so a report can name the failing field.
    if (!found) return std::nullopt;
    return "계산값 이상. 계산서를 생성할 수 없습니다. 입력값을 확인하고, 그래도 남으면 상태 파일(저장 › JSON)과 함께 "
           "제작자에게 문의하십시오 (문의 코드 " +
           *found + ").";
}

// ---------------------------------------------------------------------------------------------
// Free roofs

const std::vector<FreeMonoRow>& WindEngine::FREE_MONO() {
    // θ, β, open A, open B, obstructed A, obstructed B; each [CNW, CNL]
    static const std::vector<FreeMonoRow> t{
        {0, 0, {1.2, 0.3}, {-1.1, -0.1}, {-0.5, -1.2}, {-1.1, -0.6}},
        {0, 180, {1.2, 0.3}, {-1.1, -0.1}, {-0.5, -1.2}, {-1.1, -0.6}},
        {7.5, 0, {-0.6, -1.0}, {-1.4, 0.0}, {-1.0, -1.5}, {-1.7, -0.8}},
        {7.5, 180, {0.9, 1.5}, {1.6, 0.3}, {-0.2, -1.2}, {0.8, -0.3}},
        {15, 0, {-0.9, -1.3}, {-1.9, 0.0}, {-1.1, -1.5}, {-2.1, -0.6}},
        {15, 180, {1.3, 1.6}, {1.8, 0.6}, {0.4, -1.1}, {1.2, -0.3}},
        {30, 0, {-1.8, -1.8}, {-2.5, -0.5}, {-1.5, -1.8}, {-2.3, -1.1}},
        {30, 180, {2.1, 2.1}, {2.6, 1.0}, {0.6, -1.0}, {1.6, 0.1}},
        {45, 0, {-1.6, -1.8}, {-2.3, -0.7}, {-1.3, -1.8}, {-1.9, -1.2}},
        {45, 180, {2.2, 2.5}, {2.6, 1.4}, {0.8, -0.9}, {2.1, 0.4}},
    };
    return t;
}

const std::vector<FreeZoneRow>& WindEngine::FREE_MONO_90() {
    // Zones across the roof for β = 90, in multiples of H, each with open-flow and obstructed-flow
    // values for states A and B.
    static const std::vector<FreeZoneRow> t{
        {"≤H", 0, 1, -0.8, 0.8, -1.2, 0.5},
        {"H~2H", 1, 2, -0.6, 0.5, -0.9, 0.5},
        {">2H", 2, kInf, -0.3, 0.3, -0.6, 0.3},
    };
    return t;
}

FreeCN WindEngine::freeMonoCN(double theta, std::string_view flow, int beta) {
    const bool obs = flow == "obs";
    const int b = beta == 180 ? 180 : 0;
    // θ is clamped to 0–45, and β becomes 0 unless it is exactly 180; a NaN angle returns all-NaN
    // coefficients.
    const double t = std::isnan(theta) ? theta : std::clamp(theta, 0.0, 45.0);
    std::vector<const FreeMonoRow*> rows;
    for (const auto& r : FREE_MONO())
        if (r.beta == b) rows.push_back(&r);
    const auto stateOf = [&](const FreeMonoRow& r) { return obs ? FreeCN{r.obsA, r.obsB} : FreeCN{r.openA, r.openB}; };
    if (std::isnan(t)) return {{kNaN, kNaN}, {kNaN, kNaN}};
    // Rows for one β come in ascending θ (0, 7.5, 15, 30, 45), and i stops at the first row not
    // below θ. θ = 20 therefore interpolates one third of the way from 15 to 30, so open-flow ga
    // becomes about {-1.2, -1.47}.
    size_t i = 1;
    while (i + 1 < rows.size() && rows[i]->theta < t) ++i;
    const FreeCN a = stateOf(*rows[i - 1]), c = stateOf(*rows[i]);
    const double x0 = rows[i - 1]->theta, x1 = rows[i]->theta;
    FreeCN out;
    for (size_t k = 0; k < 2; ++k) {
        out.ga[k] = lerp(t, x0, x1, a.ga[k], c.ga[k]);
        out.na[k] = lerp(t, x0, x1, a.na[k], c.na[k]);
    }
    return out;
}

GableCN WindEngine::freeGableCN(double theta) {
    if (std::isnan(theta)) return {{kNaN, kNaN}, {kNaN, kNaN}};
    // Three linear pieces meet at ±10°, where W is {0.6, -0.9} and L is {0.3, -0.9}. θ = 20 gives
    // W = {0.9, -0.65} and L = {0.3, -1.2}.
    const double t = std::clamp(theta, -30.0, 30.0);
    if (t <= -10) return {{0.7 + 0.01 * t, -0.6 + 0.03 * t}, {0.05 - 0.025 * t, -1.2 - 0.03 * t}};
    if (t < 10) return {{0.6, -0.9}, {0.3, -0.9}};
    return {{0.3 + 0.03 * t, -1.15 + 0.025 * t}, {0.3, -0.6 - 0.03 * t}};
}

// ---------------------------------------------------------------------------------------------
// Members

std::vector<MemberInput> memberInputs(const Json& rows, std::vector<Warning>* bad) {
    std::vector<MemberInput> out;
    const auto warn = [&](const std::string& key, const std::string& msg) {
        if (bad) bad->push_back({key, msg});
    };
    // A null value means no rows and no warning; a value that is not an array is reported and
    // yields an empty list.
    if (rows.is_null()) return out;
    if (!rows.is_array()) {
        warn("members", "'members' 는 부재 행의 배열이어야 합니다");
        return out;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        const Json& o = rows[i];
        const std::string at = "members[" + std::to_string(i) + "]";
        if (!o.is_object()) {
            warn(at, "'" + at + "' 은(는) 객체여야 합니다");
            continue;
        }
        MemberInput m;
        bool ok = true;
        // text, number and integer leave the default when the key is absent or null. On a wrong
        // type they clear ok and add a warning, so one bad field drops the whole row.
        const auto text = [&](const char* k, std::string& v) {
            auto it = o.find(k);
            if (it == o.end() || it->is_null()) return;
            if (it->is_string()) v = it->get<std::string>();
            else ok = false, warn(at + "." + k, "'" + at + "." + k + "' 은(는) 문자열이어야 합니다");
        };
        const auto number = [&](const char* k, double& v) {
            auto it = o.find(k);
            if (it == o.end() || it->is_null()) return;
            if (it->is_number()) v = it->get<double>();
            else ok = false, warn(at + "." + k, "'" + at + "." + k + "' 은(는) 숫자여야 합니다");
        };
        const auto integer = [&](const char* k, int& v) {
            // integer starts from the current value, so an absent key re-checks the default. When
            // number has already reported a wrong type, d keeps that default and no second warning
            // appears. Values such as 2.5 or 1e7 are rejected.
            double d = v;
            number(k, d);
            if (std::isfinite(d) && d == std::floor(d) && std::abs(d) < 1e6) v = int(d);
            else ok = false, warn(at + "." + k, "'" + at + "." + k + "' 은(는) 정수여야 합니다");
        };
        text("name", m.name);
        text("kind", m.kind);
        integer("tier", m.tier);
        number("CD", m.CD);
        number("wx", m.wx);
        number("wy", m.wy);
        number("z", m.z);
        integer("n", m.n);
        number("Lx", m.Lx);
        number("Ly", m.Ly);
        number("Ltot", m.Ltot);
        // A row that failed any field is dropped whole, never partly filled.
        if (ok) out.push_back(std::move(m));
    }
    return out;
}

Members WindEngine::memberLoads(const std::vector<MemberInput>& rows, double H, double qH, double GL, double B,
                                double D, bool axisSwap, std::string_view R) {
    Members m;
    // With axisSwap the widths facing X and Y trade places, so each direction's GD uses its own
    // loaded width; GD keeps the larger of the two.
    m.BwX = axisSwap ? D : B;
    m.BwY = axisSwap ? B : D;
    m.gdX = gustGD(H, m.BwX, R);
    m.gdY = gustGD(H, m.BwY, R);
    m.GDX = m.gdX.GD;
    m.GDY = m.gdY.GD;
    m.GD = maxOf(m.GDX, m.GDY);
    const Rough* rg = rough(R);
    const double zb = rg ? rg->zb : kNaN;
    for (const auto& in : rows) {
        // Rows without a positive CD, or with neither width positive, are listed by name in
        // excluded and get no load, and calc reports them; a NaN CD also lands here.
        if (!(in.CD > 0) || !(in.wx > 0 || in.wy > 0)) {
            m.excluded.push_back(in.name);
            continue;
        }
        MemberLoad r;
        r.name = in.name;
        r.kind = in.kind;
        r.tier = in.tier;
        r.CD = in.CD;
        // A negative width counts as 0, so a row with wx = 0.3 and wy = -1 loads only in X.
        r.wx = std::max(in.wx, 0.0);
        r.wy = std::max(in.wy, 0.0);
        // A given height is measured above the G.L offset. An unset or non-positive z places the
        // member at H, which already includes G.L.
        r.z = in.z > 0 ? in.z + GL : H;
        // Columns and braces run over the full height: with zb above 0.8H the constant part below zb
        // gives more than the top, so the larger of the two governs.
        r.kz = in.kind == "beam" ? kz(r.z, H, R) : maxOf(kz(r.z, H, R), kz(std::min(r.z, zb), H, R));
        // Each direction's pressure uses that direction's GD; the line loads wX and wY scale it by
        // the member width divided by 1e6.
        r.pX = r.kz * qH * m.GDX * r.CD;
        r.pY = r.kz * qH * m.GDY * r.CD;
        r.wX = r.pX * r.wx / 1e6;
        r.wY = r.pY * r.wy / 1e6;
        r.w = maxOf(r.wX, r.wY);
        r.n = in.n;
        r.Lx = in.Lx;
        r.Ly = in.Ly;
        r.Ltot = in.Ltot;
        // Fx and Fy multiply each line load by the loaded length in that direction and add into
        // the totals over all included rows.
        r.Fx = r.wX * r.Lx;
        r.Fy = r.wY * r.Ly;
        m.Fx += r.Fx;
        m.Fy += r.Fy;
        m.rows.push_back(std::move(r));
    }
    return m;
}

// ---------------------------------------------------------------------------------------------
// calc

namespace {

// Bundles the input, the result under construction and the girder span, spacing, area and ka
// computed once in calc; the references require both records to outlive each call.
struct Ctx {
    const WindInput& in;
    WindResult& r;
    double l, b, ka, A;
};

void calcRoof(Direction& d, const Ctx& c, bool sloped, int faces /* 1 windward, 2 leeward, 3 both */) {
    const WindResult& r = c.r;
    Roof& roof = d.roof;
    // faces is a bit set: 1 builds the windward face and 2 the leeward face. With sloped false it
    // is ignored and the flat zones are used.
    roof.HD = r.H / d.Dw;
    const double Gpe = d.Gpe.Gpe;
    if (!sloped) {
        roof.mode = "flat";
        FlatZones f = WindEngine::flatRoofZones(r.H, d.Dw, c.ka);
        roof.DH = f.DH;
        // L, sMin and sMax accumulate zone lengths and length-weighted extremes, so zones of 5 m
        // at -900 and 5 m at -500 give avgMin = -700.
        double L = 0, sMin = 0, sMax = 0;
        // The governing values start at the infinities so the first zone sets them, and minOf and
        // maxOf carry any NaN through.
        roof.govMin = kInf;
        roof.govMax = -kInf;
        for (auto& z : f.zones) {
            z.cases = roofCases(z.cpe, r.cpiRoof, Gpe, r.qH, z.min, z.max);
            L += z.len;
            sMin += z.min * z.len;
            sMax += z.max * z.len;
            roof.govMin = minOf(roof.govMin, z.min);
            roof.govMax = maxOf(roof.govMax, z.max);
        }
        // With no zones (zero total length) the averages stay NaN, which the later scan turns into
        // a warning.
        roof.avgMin = L > 0 ? sMin / L : kNaN;
        roof.avgMax = L > 0 ? sMax / L : kNaN;
        roof.zones = std::move(f.zones);
        return;
    }
    roof.mode = "slope";
    roof.theta = r.theta;
    roof.govMin = kInf;
    roof.govMax = -kInf;
    // Each face adds its own extremes to govMin and govMax; a face not requested stays empty in
    // its optional.
    if (faces & 1) {
        WindwardSlope w = WindEngine::windwardSlopeCpe(r.H, d.Dw, r.theta);
        SlopeFace f;
        f.cpe = w.cpe;
        for (const auto& row : w.rows) f.rows.push_back(row);
        f.starDropped = w.starDropped;
        f.cases = roofCases(f.cpe, r.cpiRoof, Gpe, r.qH, f.min, f.max);
        roof.govMin = minOf(roof.govMin, f.min);
        roof.govMax = maxOf(roof.govMax, f.max);
        roof.windward = std::move(f);
    }
    if (faces & 2) {
        LeewardSlope s = WindEngine::leewardSlopeCpe(r.H, d.Dw, d.Bw, r.theta);
        SlopeFace f;
        f.cpe = s.cpe;
        for (double v : s.rows) f.rows.push_back({v});
        f.BD = s.BD;
        f.cases = roofCases(f.cpe, r.cpiRoof, Gpe, r.qH, f.min, f.max);
        roof.govMin = minOf(roof.govMin, f.min);
        roof.govMax = maxOf(roof.govMax, f.max);
        roof.leeward = std::move(f);
    }
}

Direction calcDirection(const Ctx& c, const std::string& key, const std::string& label, double Bw, double Dw,
                        bool sloped, int faces, const std::string& orient) {
    const WindResult& r = c.r;
    const Rough& rg = r.rg;
    Direction d;
    d.key = key;
    d.label = label;
    d.Bw = Bw;
    d.Dw = Dw;
    d.DoverB = Dw / Bw;
    d.HD = r.H / Dw;
    d.GD = WindEngine::gustGD(r.H, Bw, r.R);
    // The auto flags mark a span or spacing that was not supplied and was replaced by calc's
    // assumed value.
    d.roofBeam = {c.l, c.b, !(c.in.l > 0), !(c.in.b > 0)};
    d.Gpe = WindEngine::gustGpe(r.H, c.l, c.b, r.R, orient, r.VH, c.in.nR0, c.in.zetaR);
    d.ka = {c.A, c.ka};

    // Walls
    Wall& w = d.wall;
    // The wall kz is the larger of the value at H and the value at min(zE, zb), because when zb ≥
    // 0.8H the low constant part exceeds the top cap.
    const double kzH = WindEngine::kz(r.H, r.H, r.R);
    const double kzLow = WindEngine::kz(std::min(r.zE, rg.zb), r.H, r.R);
    w.kz = maxOf(kzH, kzLow);
    w.kzEave = WindEngine::kz(r.zE, r.H, r.R);
    // The note names the governing case of kz, tested in the same order as kz's branches.
    if (r.H <= rg.zb) w.kzNote = "H ≤ zb → 1.0";
    else if (rg.zb >= 0.8 * r.H) w.kzNote = "(zb/H)^2α (zb ≥ 0.8H 이므로 z≤zb 값이 최대)";
    else w.kzNote = "0.8^(2α) (z ≥ 0.8H)";
    const WallCpe wc = WindEngine::wallCpe(d.DoverB, w.kz);
    w.ww = wc.ww;
    w.wwFormula = wc.wwFormula;
    w.lw = wc.lw;
    w.side = wc.side;
    const double gq = d.GD.GD * r.qH;
    // PF gives the net pressure for both internal coefficients. With wallCpi off, cpiWall is {0,
    // 0}, so both entries equal gq·cpe.
    const auto PF = [&](double cpe) { return Pair{gq * (cpe - r.cpiWall[0]), gq * (cpe - r.cpiWall[1])}; };
    w.P.ww = PF(w.ww);
    w.P.lw = PF(w.lw);
    for (size_t i = 0; i < 3; ++i) w.P.side[i] = PF(w.side[i].cpe);
    // total is windward minus leeward, so internal pressure cancels out of it.
    w.P.total = gq * (w.ww - w.lw);
    double sumL = 0, sumC = 0;
    const double DH = Dw / r.H;
    for (const auto& z : w.side) {
        // Side zones along Dw are cut like the flat roof zones: Dw = 25 and H = 10 give 0–10 and
        // 10–25, and no third band because 3 is not below 2.5.
        if (!(DH > z.lo)) break;
        SideZone s;
        s.key = z.key;
        s.cpe = z.cpe;
        s.from = z.lo * r.H;
        s.to = std::min(z.hi * r.H, Dw);
        s.len = s.to - s.from;
        s.P = PF(s.cpe);
        sumL += s.len;
        sumC += s.cpe * s.len;
        w.sideZones.push_back(s);
    }
    // Length-weighted average coefficient over the zones present; with the zones above it is
    // (-0.7·10 − 0.5·15)/25 = -0.58.
    w.sideAvg = sumL > 0 ? sumC / sumL : kNaN;
    w.sideAvgP = PF(w.sideAvg);

    std::vector<double> zs;
    // Eleven evenly spaced heights from 0 to the eave, plus zb and 0.8H when they lie below the
    // eave, each added once. For zE = 10 and H = 11, 8.8 is added, and a zb of 5 is already
    // present.
    for (int i = 0; i <= 10; ++i) zs.push_back(r.zE * i / 10.0);
    const auto addZ = [&](double z) {
        for (double x : zs)
            if (std::abs(x - z) <= 1e-9) return;
        zs.push_back(z);
    };
    if (rg.zb < r.zE) addZ(rg.zb);
    if (0.8 * r.H < r.zE) addZ(0.8 * r.H);
    std::sort(zs.begin(), zs.end());
    for (double z : zs) {
        HeightRow h;
        h.z = z;
        h.kz = WindEngine::kz(z, r.H, r.R);
        h.cpe = WindEngine::wallCpe(d.DoverB, h.kz).ww;
        h.P = PF(h.cpe);
        // Pnet pairs the windward value at this height with the leeward suction, without internal
        // pressure.
        h.Pnet = gq * (h.cpe - w.lw);
        w.heightTable.push_back(h);
    }

    calcRoof(d, c, sloped, faces);
    // monoNote marks only mono-roof directions: X when sloped, and Xr, which calc creates only for
    // a sloped mono roof.
    if (key == "X" && r.roofType == "mono" && sloped)
        d.roof.monoNote = "낮은쪽→높은쪽 바람: 전면 풍상면 (표 5.7-1 주4)";
    if (key == "Xr") d.roof.monoNote = "높은쪽→낮은쪽 바람: 전면 풍하면 (표 5.7-1 주4)";

    // Across-wind combination
    d.WLC.gamma0 = 0.35 * Dw / Bw;
    // The across-wind factor is 0.35·Dw/Bw but never below 0.2: Dw/Bw = 0.5 gives 0.175, which is
    // raised to 0.2.
    d.WLC.gamma = std::max(d.WLC.gamma0, 0.2);
    d.WLC.WDww = gq * w.ww;
    d.WLC.WDlw = gq * w.lw;
    d.WLC.ww = d.WLC.gamma * d.WLC.WDww;
    d.WLC.lw = d.WLC.gamma * d.WLC.WDlw;
    // The combination applies only for aspect ratios below 3, but the values are still filled so
    // the report can show them.
    d.WLC.applicable = r.aspect < 3;
    return d;
}

// Refuses what cannot be computed: unknown choices, non-finite or absurd numbers, and the sizes
// without which nothing is defined. Returns false when the calculation must stop here.
bool guardInput(const WindInput& in, WindResult& r) {
    const std::pair<const char*, double> nums[] = {
        {"Vo", in.Vo},   {"Kzt", in.Kzt}, {"KD", in.KD},     {"Iw", in.Iw}, {"B", in.B},         {"D", in.D},
        {"zEave", in.zEave}, {"GL", in.GL}, {"rise", in.rise}, {"l", in.l}, {"b", in.b},         {"Aeff", in.Aeff},
        {"nD", in.nD},   {"nR0", in.nR0}, {"zetaR", in.zetaR},
    };
    bool ok = true;
    // Every listed number must be finite and at most 1e6 in magnitude. The function returns here
    // if any fails, so the checks below see only finite values.
    for (const auto& [key, v] : nums) {
        if (!std::isfinite(v)) {
            r.warnings.push_back({key, std::string(key) + " 값이 숫자가 아닙니다(빈 값·NaN·무한대). 입력값을 확인하십시오."});
            ok = false;
        } else if (std::abs(v) > kAbsurd) {
            r.warnings.push_back({key, std::string(key) + " = " + shortNum(v, 3) +
                                           ": 값이 비정상적으로 큽니다. 입력값(단위)을 확인하십시오."});
            ok = false;
        }
    }
    if (!ok) return false;
    // From here on every check runs, so all remaining problems are reported together.
    std::vector<std::pair<std::string, std::string>> missing;
    // Each missing size gets its own warning keyed to its field, and all of them carry the same
    // message listing every missing name.
    if (!(in.B > 0)) missing.push_back({"B", "폭 B"});
    if (!(in.D > 0)) missing.push_back({"D", "깊이 D"});
    if (!(in.zEave > 0)) missing.push_back({"zEave", "처마높이 z"});
    if (!(in.Vo > 0)) missing.push_back({"Vo", "기본풍속 Vo"});
    if (!missing.empty()) {
        std::string names;
        for (const auto& [k, n] : missing) names += (names.empty() ? "" : ", ") + n;
        for (const auto& [k, n] : missing)
            r.warnings.push_back({k, names + " 입력이 필요합니다. 0 이하는 입력할 수 없습니다."});
        ok = false;
    }
    if (!WindEngine::rough(in.R)) {
        r.warnings.push_back({"R", "지표면조도구분 '" + in.R + "'을(를) 알 수 없습니다. A, B, C, D 중 하나를 선택하십시오."});
        ok = false;
    }
    // A free roof is refused on an open structure and needs a known shape and flow; the fixed-roof
    // types go through roofTypeKnown instead.
    if (in.roofType == "free") {
        if (in.open) {
            r.warnings.push_back({"roofType", "개방 구조물의 지붕 형식은 평지붕·박공지붕·편지붕 중 하나입니다. 독립지붕은 구조물 "
                                              "형식에서 선택하십시오."});
            ok = false;
        }
        if (in.freeShape != "mono" && in.freeShape != "gable" && in.freeShape != "trough") {
            r.warnings.push_back({"freeShape", "독립지붕 형식 '" + in.freeShape +
                                                   "'을(를) 알 수 없습니다. 편지붕·경사지붕·골지붕 중 하나를 선택하십시오."});
            ok = false;
        }
        if (in.flow != "open" && in.flow != "obs") {
            r.warnings.push_back({"flow", "지붕 아래 흐름 '" + in.flow + "'을(를) 알 수 없습니다. 개방흐름·장애흐름 중 하나를 선택하십시오."});
            ok = false;
        }
    } else if (roofTypeKnown(in.roofType).empty()) {
        r.warnings.push_back({"roofType", "지붕 형식 '" + in.roofType +
                                              "'을(를) 알 수 없습니다. 평지붕·박공지붕·편지붕 중 하나를 선택하십시오."});
        ok = false;
    }
    if (in.girderDir != "D" && in.girderDir != "B") {
        r.warnings.push_back({"girderDir", "지붕보 방향 '" + in.girderDir + "'을(를) 알 수 없습니다. D 또는 B를 선택하십시오."});
        ok = false;
    }
    // Kzt, KD and Iw must be positive; NaN cannot reach this point, because the first stage
    // already refused it.
    if (!(in.Kzt > 0) || !(in.KD > 0) || !(in.Iw > 0)) {
        // The wording of the Kzt/KD range checks belongs to the input panel; here only a guard.
        if (!(in.Kzt > 0)) r.warnings.push_back({"Kzt", "2 풍속 보정계수: 지형계수 Kzt = " + fmt(in.Kzt, 2) + ". 0 이하는 입력할 수 없습니다. 평탄지는 1.0입니다."});
        if (!(in.KD > 0)) r.warnings.push_back({"KD", "2 풍속 보정계수: 풍향계수 KD = " + fmt(in.KD, 2) + ". 0.85 ~ 1.0 범위로 입력하십시오(KDS 41 12 00 5.5.3)."});
        if (!(in.Iw > 0)) r.warnings.push_back({"Iw", "중요도계수 Iw = " + fmt(in.Iw, 2) + ". 0보다 커야 합니다."});
        ok = false;
    }
    for (size_t i = 0; i < in.members.size(); ++i) {
        const MemberInput& m = in.members[i];
        const std::string at = "members[" + std::to_string(i) + "].";
        const std::string who = m.name.empty() ? "부재 " + std::to_string(i + 1) : m.name;
        // Member numbers share the finite and magnitude test and must not be negative, except z,
        // whose non-positive values memberLoads replaces with H.
        for (const auto& [key, v] : {std::pair<const char*, double>{"CD", m.CD}, {"wx", m.wx}, {"wy", m.wy}, {"z", m.z},
                                    {"Lx", m.Lx}, {"Ly", m.Ly}, {"Ltot", m.Ltot}}) {
            if (!std::isfinite(v) || std::abs(v) > kAbsurd) {
                r.warnings.push_back({at + key, who + ": " + key + " 값이 숫자가 아니거나 비정상적으로 큽니다. 입력값(단위)을 확인하십시오."});
                ok = false;
            } else if (v < 0 && std::string_view(key) != "z") {
                r.warnings.push_back({at + key, who + ": " + key + " = " + fmt(v, 2) + ". 음수는 입력할 수 없습니다."});
                ok = false;
            }
        }
        // kind must be one of the three member kinds; memberLoads handles beam alone at its own
        // height and the others over the full height.
        if (m.kind != "col" && m.kind != "beam" && m.kind != "brace") {
            r.warnings.push_back({at + "kind", who + ": 부재 종류 '" + m.kind + "'을(를) 알 수 없습니다. col, beam, brace 중 하나입니다."});
            ok = false;
        }
    }
    return ok;
}

// The non-finite scan over the record itself: the same paths as in toJson, without building it
// (a JSON tree of the whole result costs several times the calculation).
class Scan {
public:
    // Records only the first non-finite value; once one is found later calls do nothing, and the
    // path string is built only for the failing value.
    void num(const char* key, double v) {
        if (!m_found && !std::isfinite(v)) m_found = path(key) + "=" + (std::isnan(v) ? "NaN" : v > 0 ? "Infinity" : "-Infinity");
    }
    void pair(const char* key, const Pair& p) {
        for (size_t i = 0; i < 2; ++i) num((std::string(key) + "[" + std::to_string(i) + "]").c_str(), p[i]);
    }
    // Only non-finite entries reach num, so finite lists build no key strings.
    void list(const char* key, const std::vector<double>& v) {
        for (size_t i = 0; i < v.size(); ++i)
            if (!std::isfinite(v[i])) num((std::string(key) + "[" + std::to_string(i) + "]").c_str(), v[i]);
    }
    void push(std::string s) { m_stack.push_back(std::move(s)); }
    void pop() { m_stack.pop_back(); }
    static std::string idx(const char* key, size_t i) { return std::string(key) + "[" + std::to_string(i) + "]"; }
    const std::optional<std::string>& found() const { return m_found; }

private:
    // Joins the pushed segments with dots, giving paths such as dirs[0].wall.P.ww[1], the same
    // form nonFiniteMessage writes.
    std::string path(const char* key) const {
        std::string p;
        for (const auto& s : m_stack) p += s + ".";
        return p + key;
    }
    std::vector<std::string> m_stack;
    std::optional<std::string> m_found;
};

void scanCases(Scan& s, const std::vector<RoofCase>& cs) {
    for (size_t i = 0; i < cs.size(); ++i) {
        s.push(Scan::idx("cases", i));
        s.num("cpe", cs[i].cpe);
        s.num("P", cs[i].P);
        s.pop();
    }
}

std::optional<std::string> scanResult(const WindResult& r) {
    // Walks the result in the order of its JSON form. The direction loop stops after the direction
    // that holds the first hit, and every push has a matching pop so the paths stay correct.
    Scan s;
    for (auto [k, v] : {std::pair{"zE", r.zE}, {"theta", r.theta}, {"H", r.H}, {"KzrH", r.KzrH}, {"VH", r.VH},
                        {"qH", r.qH}, {"nD", r.nD}, {"aspect", r.aspect}, {"roofArea", r.roofArea}})
        s.num(k, v);
    for (size_t i = 0; i < r.dirs.size() && !s.found(); ++i) {
        const Direction& d = r.dirs[i];
        s.push(Scan::idx("dirs", i));
        for (auto [k, v] : {std::pair{"Bw", d.Bw}, {"Dw", d.Dw}, {"DoverB", d.DoverB}, {"HD", d.HD}}) s.num(k, v);
        s.push("GD");
        for (auto [k, v] : {std::pair{"IH", d.GD.IH}, {"gammaD", d.GD.gammaD}, {"LH", d.GD.LH}, {"BD", d.GD.BD},
                            {"GD", d.GD.GD}})
            s.num(k, v);
        s.pop();
        s.push("Gpe");
        for (auto [k, v] : {std::pair{"rpe", d.Gpe.rpe}, {"Bpe1", d.Gpe.Bpe1}, {"Bpe2", d.Gpe.Bpe2}, {"Bpe", d.Gpe.Bpe},
                            {"Gpe55", d.Gpe.Gpe55}, {"nLim", d.Gpe.nLim}, {"nStar", d.Gpe.nStar}, {"gpe", d.Gpe.gpe},
                            {"Rpe1", d.Gpe.Rpe1}, {"Rpe2", d.Gpe.Rpe2}, {"Rpe", d.Gpe.Rpe}, {"Gpe56", d.Gpe.Gpe56},
                            {"Gpe", d.Gpe.Gpe}})
            s.num(k, v);
        s.pop();
        s.push("ka");
        s.num("A", d.ka.A);
        s.num("ka", d.ka.ka);
        s.pop();
        const Wall& w = d.wall;
        s.push("wall");
        for (auto [k, v] : {std::pair{"ww", w.ww}, {"lw", w.lw}, {"kz", w.kz}, {"kzEave", w.kzEave}, {"sideAvg", w.sideAvg}})
            s.num(k, v);
        s.push("P");
        s.pair("ww", w.P.ww);
        s.pair("lw", w.P.lw);
        for (size_t j = 0; j < 3; ++j) s.pair(Scan::idx("side", j).c_str(), w.P.side[j]);
        s.num("total", w.P.total);
        s.pop();
        for (size_t j = 0; j < w.sideZones.size(); ++j) {
            s.push(Scan::idx("sideZones", j));
            s.num("len", w.sideZones[j].len);
            s.pair("P", w.sideZones[j].P);
            s.pop();
        }
        s.pair("sideAvgP", w.sideAvgP);
        for (size_t j = 0; j < w.heightTable.size(); ++j) {
            const HeightRow& h = w.heightTable[j];
            s.push(Scan::idx("heightTable", j));
            s.num("z", h.z);
            s.num("kz", h.kz);
            s.num("cpe", h.cpe);
            s.pair("P", h.P);
            s.num("Pnet", h.Pnet);
            s.pop();
        }
        s.pop();
        const Roof& rf = d.roof;
        s.push("roof");
        for (auto [k, v] : {std::pair{"HD", rf.HD}, {"DH", rf.DH}, {"avgMin", rf.avgMin}, {"avgMax", rf.avgMax},
                            {"govMin", rf.govMin}, {"govMax", rf.govMax}})
            s.num(k, v);
        for (size_t j = 0; j < rf.zones.size(); ++j) {
            const FlatZone& z = rf.zones[j];
            s.push(Scan::idx("zones", j));
            s.num("len", z.len);
            s.list("cpe", z.cpe);
            scanCases(s, z.cases);
            s.num("min", z.min);
            s.num("max", z.max);
            s.pop();
        }
        // Both slope faces are optional; an absent one is skipped, just as its JSON form is null.
        for (auto [k, f] : {std::pair{"windward", &rf.windward}, {"leeward", &rf.leeward}}) {
            if (!*f) continue;
            s.push(k);
            s.list("cpe", (*f)->cpe);
            scanCases(s, (*f)->cases);
            s.num("min", (*f)->min);
            s.num("max", (*f)->max);
            s.pop();
        }
        s.pop();
        s.push("WLC");
        for (auto [k, v] : {std::pair{"gamma", d.WLC.gamma}, {"WDww", d.WLC.WDww}, {"WDlw", d.WLC.WDlw}, {"ww", d.WLC.ww},
                            {"lw", d.WLC.lw}})
            s.num(k, v);
        s.pop();
        s.pop();
    }
    if (!s.found()) return std::nullopt;
    // The message uses the same text as nonFiniteMessage, so both routes report a bad value alike.
    return "계산값 이상. 계산서를 생성할 수 없습니다. 입력값을 확인하고, 그래도 남으면 상태 파일(저장 › JSON)과 함께 "
           "제작자에게 문의하십시오 (문의 코드 " +
           *s.found() + ").";
}

// Pairs the coefficients with their pressures Gq·cn; cn = {1.2, 0.3} with Gq = 800 gives P = {960,
// 240}.
FreeState freeState(const Pair& cn, double Gq) { return {cn, {Gq * cn[0], Gq * cn[1]}}; }

FreeRoof calcFree(const WindInput& in, WindResult& r, double l, double b, const std::string& oX,
                  const std::string& oY) {
    FreeRoof f;
    f.flow = in.flow;
    f.freeShape = in.freeShape;
    f.roofBeam = {l, b, !(in.l > 0), !(in.b > 0)};
    // Both directions take Gpe from the same girder span and spacing and differ only in
    // orientation.
    f.GpeX = WindEngine::gustGpe(r.H, l, b, r.R, oX, r.VH, in.nR0, in.zetaR);
    f.GpeY = WindEngine::gustGpe(r.H, l, b, r.R, oY, r.VH, in.nR0, in.zetaR);
    // gX drives the β = 0 and 180 states, and gY the β = 90 zones.
    const double gX = f.GpeX.Gpe * r.qH, gY = f.GpeY.Gpe * r.qH;
    const std::string t1 = fmt(r.theta, 1);
    if (in.freeShape == "mono") {
        // thetaCN records the angle the table was read at; freeMonoCN applies the same 45° cap
        // internally.
        f.thetaCN = std::min(r.theta, 45.0);
        const FreeCN c0 = WindEngine::freeMonoCN(r.theta, in.flow, 0), c180 = WindEngine::freeMonoCN(r.theta, in.flow, 180);
        f.beta0 = {freeState(c0.ga, gX), freeState(c0.na, gX)};
        f.beta180 = {freeState(c180.ga, gX), freeState(c180.na, gX)};
        // Above 45° the values are taken at 45°, a note is added and the case is listed as
        // reference only.
        if (r.theta > 45) {
            r.notes.push_back({"angle", "독립편지붕 경사각 θ = " + t1 +
                                            "°. KDS 41 12 00 표 5.7-6의 적용범위(≤ 45°)를 벗어나므로 45° 값으로 산정했습니다. "
                                            "별도 검토가 필요합니다."});
            r.refOnly.push_back("θ " + t1 + "° > 45° 표 5.7-6 적용범위 밖 (45° 값 적용)");
        }
    } else {
        // A trough uses the gable formula at a negative angle, so θ = 20° reads the table at -20°.
        const double signed_ = in.freeShape == "trough" ? -r.theta : r.theta;
        f.thetaCN = std::clamp(signed_, -30.0, 30.0);
        const GableCN g = WindEngine::freeGableCN(signed_);
        f.cnTable = g;
        // State ga takes the first entry of W and of L, and state na the second entry of each.
        f.beta0 = {freeState({g.W[0], g.L[0]}, gX), freeState({g.W[1], g.L[1]}, gX)};
        f.beta180 = f.beta0;  // symmetric
        if (r.theta > 30) {
            r.notes.push_back({"angle", "독립경사지붕 경사각 θ = " + t1 +
                                            "°. KDS 41 12 00 표 5.7-7의 적용범위(|θ| ≤ 30°)를 벗어나므로 30° 값으로 "
                                            "산정했습니다. 별도 검토가 필요합니다."});
            r.refOnly.push_back("θ " + t1 + "° > 30° 표 5.7-7 적용범위 밖 (30° 값 적용)");
        }
    }
    const bool obs = in.flow == "obs";
    const double BH = in.B / r.H;
    for (const auto& z : WindEngine::FREE_MONO_90()) {
        // β = 90 zones run along B in multiples of H: B/H = 1.5 gives a full zone up to H and a
        // second from H to B.
        if (!(BH > z.lo)) break;
        FreeZone fz;
        fz.key = z.key;
        fz.from = z.lo * r.H;
        fz.to = std::min(z.hi * r.H, in.B);
        fz.len = fz.to - fz.from;
        fz.ga = obs ? z.obsA : z.openA;
        fz.na = obs ? z.obsB : z.openB;
        fz.Pga = gY * fz.ga;
        fz.Pna = gY * fz.na;
        f.beta90.push_back(fz);
    }
    f.GDX = WindEngine::gustGD(r.H, in.B, r.R);
    f.GDY = WindEngine::gustGD(r.H, in.D, r.R);
    return f;
}

}  // namespace

WindResult WindEngine::calc(const WindInput& in) {
    WindResult r;
    r.roofType = in.roofType;
    r.freeShape = in.freeShape;
    r.girderDir = in.girderDir;
    r.axisSwap = in.axisSwap;
    r.R = in.R;
    r.nDsource = in.nDsource;
    // enclosure() returns a row for any id, so the internal coefficients are set before
    // validation; walls use them only when wallCpi is on.
    r.enclosure = enclosure(in.enclosure);
    r.cpiRoof = r.enclosure.cpi;
    r.wallCpiApplied = in.wallCpi;
    r.cpiWall = in.wallCpi ? r.enclosure.cpi : Pair{0, 0};
    r.open = in.open;
    // A refused input returns at once with status input, before the sizes are echoed.
    if (!guardInput(in, r)) {
        r.status = Status::input;
        return r;
    }
    // Echoed only once known to be finite, so a refused input never carries a NaN to the screen.
    r.B = in.B;
    r.D = in.D;
    r.GL = in.GL;
    r.zEave = in.zEave;
    r.Vo = in.Vo;
    r.Kzt = in.Kzt;
    r.KD = in.KD;
    r.Iw = in.Iw;
    // The lookup is known to succeed here because guardInput refuses unknown categories.
    r.rg = *rough(in.R);

    // Geometry and reference height
    const bool free = in.roofType == "free";
    const bool trough = free && in.freeShape == "trough";
    r.zE = in.zEave + in.GL;
    // A flat roof, or a rise not above 0, counts as no rise and makes θ 0, even when an angle was
    // typed.
    r.rise = (in.roofType == "flat" || !(in.rise > 0)) ? 0 : in.rise;
    // halfSpan is the horizontal run of one slope: half the depth for a gable or a two-sided free
    // roof, and the whole depth otherwise.
    r.halfSpan = (in.roofType == "gable" || (free && in.freeShape != "mono")) ? in.D / 2 : in.D;
    const bool typed = in.angle > 0 && in.angle < 90;
    // A typed angle strictly between 0° and 90° takes priority over the rise; otherwise the slope
    // is atan(rise/halfSpan). A rise of 2.68 on a 10 m run gives about 15.0°, which tableAngle
    // snaps to the 15° column when within THETA_TOL.
    r.theta = r.rise > 0 ? tableAngle(typed ? in.angle : std::atan(r.rise / r.halfSpan) / kDeg) : 0;
    // A trough's mean roof height lies below its eaves.
    r.H = trough ? r.zE - r.rise / 2 : r.zE + r.rise / 2;
    const auto f2 = [](double v) { return fmt(v, 2); };
    if (r.zE <= 0)
        r.warnings.push_back({"zEave", "처마높이 z + G.L 보정 = " + f2(in.zEave) + " + (" + f2(in.GL) + ") = " + f2(r.zE) +
                                           " m ≤ 0. 처마가 지표면 아래에 놓입니다. z 또는 G.L 보정을 수정하십시오."});
    // The trough checks are exclusive: a depth reaching the eave height is reported first, and
    // only otherwise is a non-positive H blamed on the combination of inputs.
    if (trough && r.rise >= in.zEave)
        r.warnings.push_back({"rise", "골지붕 골 깊이 h = " + f2(r.rise) + " m ≥ 처마높이 z = " + f2(in.zEave) +
                                          " m. 골 바닥이 지반 아래에 놓입니다. h를 z보다 작게 입력하십시오."});
    else if (trough && !(r.H > 0) && r.zE > 0)
        r.warnings.push_back({"rise", "기준높이 H = z + G.L − h/2 = " + f2(in.zEave) + " + (" + f2(in.GL) + ") − " +
                                          f2(r.rise) + "/2 = " + f2(r.H) + " m ≤ 0. 처마높이 z·G.L 보정·물매 h를 확인하십시오."});
    // A non-positive or NaN reference height stops the calculation here with status input.
    if (!(r.H > 0)) {
        r.status = Status::input;
        return r;
    }

    // Velocity pressure
    r.KzrH = Kzr(r.H, r.R);
    // VH multiplies the basic speed by every factor; with all factors 1 and Vo = 30, qH is
    // 450·RHO.
    r.VH = in.Vo * in.KD * r.KzrH * in.Kzt * in.Iw;
    r.qH = 0.5 * RHO * r.VH * r.VH;

    // Natural frequency
    if (in.nD > 0) {
        r.nD = in.nD;
    } else {
        // Without a given frequency, 1/(0.02H) is used. H = 25 gives 2 Hz, which counts as rigid;
        // H = 60 gives about 0.83 Hz and adds the flexible-structure note.
        r.nD = 1 / (0.02 * r.H);
        if (r.nDsource.empty()) r.nDsource = "약산식 1/(0.02H)";
    }
    r.rigid = r.nD > 1.0;
    if (!r.rigid && !free) {
        r.notes.push_back({"nD", "풍방향 고유진동수 nD = " + f2(r.nD) +
                                     " Hz ≤ 1 Hz. 유연구조물(KDS 41 12 00 5.6.1)에 해당하며 공진을 포함한 식 5.6-1을 적용해야 "
                                     "합니다. GD는 강체식(식 5.6-2)으로 산정했으므로 별도 검토가 필요합니다."});
        r.refOnly.push_back("nD " + f2(r.nD) + " Hz ≤ 1 Hz 유연구조물(5.6.1). GD는 강체식(식 5.6-2) 적용");
    }

    // Shape ratio
    r.aspect = r.H / std::sqrt(in.B * in.D);
    // aspect is H/√(BD); H = 60 with B = D = 15 gives 4 and code 1. Codes 1 and 2 exclude each
    // other, and code 3 is added on top of code 1 above 8.
    r.special.s = r.aspect;
    const std::string s2 = f2(r.aspect);
    if (r.aspect >= 4) {
        r.special.codes.push_back(1);
        r.special.lines.push_back("형상비 H/√(BD) = " + s2 +
                                  " ≥ 4 (와류진동 검토 조건 해당). 풍동실험 또는 KDS 5.9~5.11 별도 산정 대상");
    } else if (r.aspect >= 3) {
        r.special.codes.push_back(2);
        r.special.lines.push_back("형상비 " + s2 + " ≥ 3: 저층·중층 조합(5.13.1) 범위 외. 5.9/5.10 산정 + 5.13.2 조합 대상");
    }
    if (r.aspect > 8) {
        r.special.codes.push_back(3);
        r.special.lines.push_back("형상비 " + s2 + " > 8 (표 5.7-1 외압계수 적용조건 위반)");
    }

    // Blocking items on the file's damping, the roof rise and the roof girder
    if (in.zetaR < 0)
        r.warnings.push_back({"zetaR", "감쇠비 ζR = " + fmt(in.zetaR, 3) +
                                           "(파일 값). 음수는 입력할 수 없습니다. 파일의 zetaR을 0(기본값 0.01 적용)으로 "
                                           "수정한 뒤 다시 여십시오."});
    // Gable and mono roofs, and free roofs other than mono, need a rise. The calculation
    // continues, but the warning blocks the report.
    const bool pitched = in.roofType == "gable" || in.roofType == "mono";
    if (pitched && !(in.rise > 0))
        r.warnings.push_back({"rise", "물매 높이 h 또는 경사각 θ를 입력하십시오. 이 지붕 형식은 0을 입력할 수 없습니다. "
                                      "경사가 없으면 지붕 형식을 평지붕으로 선택하십시오."});
    if (free && in.freeShape != "mono" && !(in.rise > 0))
        r.warnings.push_back({"rise", std::string(trough ? "골 깊이 h" : "물매 높이 h") +
                                          " 또는 경사각 θ를 입력하십시오. 이 지붕 형식은 0을 입력할 수 없습니다. 경사가 없으면 "
                                          "지붕 형식을 편지붕(θ = 0)으로 선택하십시오."});
    const bool lAuto = !(in.l > 0), bAuto = !(in.b > 0);
    // A missing span or spacing falls back to D and 5 m so the calculation can run, but where
    // girders exist the warning below blocks the report.
    const double l = lAuto ? in.D : in.l, b = bAuto ? 5.0 : in.b;
    // An open frame has no roof girder card: its b is the frame spacing, checked with the layout.
    const bool girders = !in.open;
    if (girders && (lAuto || bAuto)) {
        const std::string what = lAuto && bAuto ? "경간 ℓ·분담폭 b" : lAuto ? "경간 ℓ" : "분담폭 b";
        const std::string assumed = lAuto && bAuto ? "ℓ = D, b = 5 m" : lAuto ? "ℓ = D" : "b = 5 m";
        r.warnings.push_back({lAuto ? "l" : "b", "4 지붕보: " + what + "가 비어 있습니다. 실제 값을 입력하십시오. 가정값(" +
                                                     assumed + ")으로는 계산서를 출력할 수 없습니다."});
    }
    const GirderLimits lim = girderLimits(in.B, in.D, r.theta, in.girderDir);
    r.roofArea = lim.area;
    const std::string dirName = in.girderDir == "B" ? "B 방향" : "D 방향";
    // The 0.005 margin lets a value pass when it equals the limit at two decimals.
    if (girders && !lAuto && in.l > lim.lMax + 0.005)
        r.warnings.push_back({"l", "4 지붕보: 경간 ℓ = " + f2(in.l) + " m가 " + lim.lName + " " + f2(lim.lMax) +
                                       " m를 넘습니다(지붕보 " + dirName + ", θ " + f2(r.theta) +
                                       "°). 실제 경간을 입력하십시오."});
    if (girders && !bAuto && in.b > lim.bMax + 0.005)
        r.warnings.push_back({"b", "4 지붕보: 분담폭 b = " + f2(in.b) + " m가 " + lim.bName + " " + f2(lim.bMax) +
                                       " m를 넘습니다(지붕보 " + dirName + "). 실제 골조 간격을 입력하십시오."});
    // Aeff is checked against the sloped roof area even on an open structure, where the girder
    // checks are skipped.
    if (in.Aeff > lim.area + 0.005)
        r.warnings.push_back({"Aeff", "유효수압면적 Aeff = " + f2(in.Aeff) + " m²(파일 값)가 지붕 면적 " + f2(lim.area) +
                                          " m²를 넘습니다. 파일의 Aeff를 0(자동 산정)으로 수정한 뒤 다시 여십시오."});
    if (r.theta > 45 && !free && !in.open)
        r.notes.push_back({"angle", "지붕경사각 θ = " + fmt(r.theta, 1) +
                                        "° > 45°. 풍상지붕면 외압계수는 표 5.7-1 ②의 ≥45° 열(0.8·sinθ)을 적용했습니다."});

    // Directions
    const double A = in.Aeff > 0 ? in.Aeff : l * b;
    // A positive user Aeff overrides the tributary area l·b for the ka reduction.
    const Ctx c{in, r, l, b, kaFactor(A), A};
    // Slopes below 10° use the flat-roof zones, and the Y direction always does.
    const bool sloped = in.roofType != "flat" && r.theta >= 10;
    const bool alongD = in.girderDir != "B";
    const std::string oX = alongD ? "parallel" : "perp", oY = alongD ? "perp" : "parallel";
    const bool mono = in.roofType == "mono";
    if (free) {
        r.free = calcFree(in, r, l, b, oX, oY);
    } else {
        // For X, a gable builds both slope faces and a mono roof only the windward one. The mono
        // roof's leeward face comes from the reversed Xr direction, which exists only when the
        // roof is sloped.
        r.dirs.push_back(calcDirection(c, "X", "용마루 직각방향", in.B, in.D, sloped, mono ? 1 : 3, oX));
        r.dirs.push_back(calcDirection(c, "Y", "용마루 방향", in.D, in.B, false, 0, oY));
        if (mono && sloped)
            r.dirs.push_back(calcDirection(c, "Xr", "용마루 직각방향(높은쪽→낮은쪽)", in.B, in.D, true, 2, oX));
    }

    // Members: every row of an open frame, and the supporting columns of a free roof when given.
    if (in.open || (free && !in.members.empty())) {
        // Loads are computed for every row of an open frame, and for a free roof only when rows
        // exist. The three messages cover no rows, no loadable rows and some excluded rows.
        const std::string card = in.open ? "3 개방 구조물 부재" : "3 지지 부재";
        Members m = memberLoads(in.members, r.H, r.qH, in.GL, in.B, in.D, in.axisSwap, in.R);
        if (in.members.empty()) {
            r.warnings.push_back({"members", card + ": 켜진 부재가 없습니다. 부재를 하나 이상 켜십시오."});
        } else if (m.rows.empty()) {
            r.warnings.push_back({"members", card + ": 계산할 부재가 없습니다: 부재마다 폭(X 또는 Y)과 CD를 0보다 크게 "
                                                    "입력하십시오." +
                                                 (free ? " 기둥을 제외하려면 검토 범위를 「지붕만」으로 선택하십시오." : "")});
        } else if (!m.excluded.empty()) {
            std::string names;
            for (const auto& n : m.excluded) names += (names.empty() ? "" : "·") + n;
            r.notes.push_back({"members", names + ". 폭이 둘 다 0이거나 CD가 0이므로 계산에서 제외했습니다. 부재 풍하중·밑면전단 "
                                                  "합계에 포함되지 않습니다."});
        }
        r.members = std::move(m);
    }

    // The non-finite scan runs only when nothing else has been reported, so a blocked input does
    // not also produce an inquiry code.
    if (r.warnings.empty()) {
        std::optional<std::string> msg = scanResult(r);
        // The free-roof and member records are small: their JSON form is scanned directly.
        if (!msg && r.free) msg = nonFiniteMessage(r.free->toJson());
        if (!msg && r.members) msg = nonFiniteMessage(Json{{"members", r.members->toJson()}});
        if (msg) r.warnings.push_back({"result", *msg});
    }
    // Notes never change the status; any warning, whether from validation or from the scan, makes
    // it input.
    r.status = r.warnings.empty() ? Status::ok : Status::input;
    return r;
}

// ---------------------------------------------------------------------------------------------
// toJson

Json Rough::toJson() const {
    return Json{{"R", R}, {"zb", zb}, {"alpha", alpha}, {"Zg", Zg}, {"coef", coef}, {"low", low}, {"hint", hint}};
}

Json Enclosure::toJson() const {
    return Json{{"id", id}, {"group", group}, {"name", name}, {"cpi", pairJson(cpi)}};
}

namespace {
// Writes the input rows under the same keys that memberInputs reads.
Json membersJson(const std::vector<MemberInput>& ms) {
    Json a = Json::array();
    for (const auto& m : ms)
        a.push_back(Json{{"name", m.name}, {"kind", m.kind}, {"tier", m.tier}, {"CD", m.CD}, {"wx", m.wx}, {"wy", m.wy},
                         {"z", m.z},       {"n", m.n},       {"Lx", m.Lx},     {"Ly", m.Ly}, {"Ltot", m.Ltot}});
    return a;
}
}  // namespace

Json WindInput::toJson() const {
    return Json{{"Vo", Vo},         {"R", R},
                {"Kzt", Kzt},       {"KD", KD},
                {"Iw", Iw},         {"B", B},
                {"D", D},           {"zEave", zEave},
                {"GL", GL},         {"roofType", roofType},
                {"freeShape", freeShape}, {"girderDir", girderDir},
                {"axisSwap", axisSwap}, {"rise", rise}, {"angle", angle},
                {"l", l},           {"b", b},
                {"Aeff", Aeff},     {"enclosure", enclosure},
                {"wallCpi", wallCpi}, {"nD", nD},
                {"nDsource", nDsource}, {"nR0", nR0},
                {"zetaR", zetaR},   {"flow", flow},
                {"open", open},     {"members", membersJson(members)}};
}

Json GustGD::toJson() const {
    return Json{{"IH", IH}, {"gammaD", gammaD}, {"LH", LH}, {"k", k}, {"BD", BD}, {"GD", GD}, {"alpha", alpha}};
}

Json GustGpe::toJson() const {
    Json j{{"orient", orient}, {"l", l},       {"b", b},       {"H", H},         {"IH", IH},
           {"rpe", rpe},       {"Bpe1", Bpe1}, {"Bpe2", Bpe2}, {"Bpe", Bpe},     {"Gpe55", Gpe55},
           {"nR0", nR0},       {"zetaR", zetaR}, {"nLim", nLim}, {"hasNR0", hasNR0}};
    // The resonance fields appear only when a frequency was given; resonant, Gpe and eq are always
    // written.
    if (hasNR0) {
        j["nStar"] = nStar;
        j["gpe"] = gpe;
        j["Rpe1"] = Rpe1;
        j["Rpe2"] = Rpe2;
        j["Rpe"] = Rpe;
        j["Gpe56"] = Gpe56;
    }
    j["resonant"] = resonant;
    j["Gpe"] = Gpe;
    j["eq"] = eq;
    return j;
}

Json WallCpe::toJson() const {
    Json s = Json::array();
    for (const auto& z : side) s.push_back(Json{{"key", z.key}, {"lo", z.lo}, {"hi", z.hi}, {"cpe", z.cpe}});
    return Json{{"ww", ww}, {"wwFormula", wwFormula}, {"lw", lw}, {"side", s}};
}

Json RoofCase::toJson() const { return Json{{"cpe", cpe}, {"cpi", cpi}, {"cpiIdx", cpiIdx}, {"P", P}}; }

Json FlatZone::toJson() const {
    return Json{{"key", key},         {"from", from},         {"to", to},
                {"len", len},         {"cpe", listJson(cpe)}, {"tableLe", listJson(tableLe)},
                {"tableGe", listJson(tableGe)}, {"starDropped", starDropped}, {"cases", casesJson(cases)},
                {"min", min},         {"max", max}};
}

Json Wall::toJson() const {
    Json sideRows = Json::array();
    for (const auto& z : side) sideRows.push_back(Json{{"key", z.key}, {"lo", z.lo}, {"hi", z.hi}, {"cpe", z.cpe}});
    Json pSide = Json::array();
    for (const auto& p : P.side) pSide.push_back(pairJson(p));
    Json zones = Json::array();
    for (const auto& z : sideZones)
        zones.push_back(Json{{"key", z.key}, {"cpe", z.cpe}, {"from", z.from}, {"to", z.to}, {"len", z.len},
                             {"P", pairJson(z.P)}});
    Json ht = Json::array();
    for (const auto& h : heightTable)
        ht.push_back(Json{{"z", h.z}, {"kz", h.kz}, {"cpe", h.cpe}, {"P", pairJson(h.P)}, {"Pnet", h.Pnet}});
    return Json{{"ww", ww},
                {"wwFormula", wwFormula},
                {"lw", lw},
                {"side", sideRows},
                {"kz", kz},
                {"kzEave", kzEave},
                {"kzNote", kzNote},
                {"P", Json{{"ww", pairJson(P.ww)}, {"lw", pairJson(P.lw)}, {"side", pSide}, {"total", P.total}}},
                {"sideZones", zones},
                {"sideAvg", sideAvg},
                {"sideAvgP", pairJson(sideAvgP)},
                {"heightTable", ht}};
}

Json SlopeFace::toJson() const {
    Json rs = Json::array();
    for (const auto& r : rows) rs.push_back(listJson(r));
    Json j{{"cpe", listJson(cpe)}, {"rows", rs}, {"cases", casesJson(cases)}, {"min", min}, {"max", max}};
    // Only leeward faces carry BD, so its presence decides between writing BD and writing the
    // windward face's starDropped flag.
    if (BD) j["BD"] = *BD;
    else j["starDropped"] = starDropped;
    return j;
}

bool Roof::starDropped() const {
    // True when any flat zone or the windward face dropped a starred coefficient; the leeward face
    // never drops one.
    for (const auto& z : zones)
        if (z.starDropped) return true;
    return windward && windward->starDropped;
}

Json Roof::toJson() const {
    Json j{{"mode", mode}, {"HD", HD}};
    // Flat mode writes the zones and length-weighted averages; slope mode writes the angle and
    // both faces, each null when absent.
    if (mode == "flat") {
        j["DH"] = DH;
        Json zs = Json::array();
        for (const auto& z : zones) zs.push_back(z.toJson());
        j["zones"] = zs;
        j["avgMin"] = avgMin;
        j["avgMax"] = avgMax;
    } else {
        j["theta"] = theta;
        j["windward"] = windward ? windward->toJson() : Json(nullptr);
        j["leeward"] = leeward ? leeward->toJson() : Json(nullptr);
    }
    j["govMin"] = govMin;
    j["govMax"] = govMax;
    if (!monoNote.empty()) j["monoNote"] = monoNote;
    return j;
}

Json Wlc::toJson() const {
    return Json{{"gamma0", gamma0}, {"gamma", gamma}, {"applicable", applicable}, {"WDww", WDww},
                {"WDlw", WDlw},     {"ww", ww},       {"lw", lw}};
}

Json Direction::toJson() const {
    return Json{{"key", key},
                {"label", label},
                {"Bw", Bw},
                {"Dw", Dw},
                {"DoverB", DoverB},
                {"HD", HD},
                {"GD", GD.toJson()},
                {"roofBeam", Json{{"l", roofBeam.l}, {"b", roofBeam.b}, {"lAuto", roofBeam.lAuto}, {"bAuto", roofBeam.bAuto}}},
                {"Gpe", Gpe.toJson()},
                {"ka", Json{{"A", ka.A}, {"ka", ka.ka}}},
                {"wall", wall.toJson()},
                {"roof", roof.toJson()},
                {"WLC", WLC.toJson()}};
}

Json Special::toJson() const {
    Json c = Json::array();
    for (int x : codes) c.push_back(x);
    Json l = Json::array();
    for (const auto& x : lines) l.push_back(x);
    return Json{{"s", s}, {"codes", c}, {"lines", l}};
}

const Direction* WindResult::dir(std::string_view key) const {
    // Returns the first direction with the key, or nullptr; Xr exists only for a sloped mono roof.
    for (const auto& d : dirs)
        if (d.key == key) return &d;
    return nullptr;
}

Json WindResult::toJson() const {
    const auto warnList = [](const std::vector<Warning>& ws) {
        Json a = Json::array();
        for (const auto& w : ws) a.push_back(Json{{"key", w.key}, {"message", w.message}});
        return a;
    };
    Json ro = Json::array();
    for (const auto& x : refOnly) ro.push_back(x);
    Json ds = Json::array();
    for (const auto& d : dirs) ds.push_back(d.toJson());
    Json j{{"status", statusName(status)},
           {"warnings", warnList(warnings)},
           {"notes", warnList(notes)},
           {"refOnly", ro},
           {"B", B},
           {"D", D},
           {"GL", GL},
           {"zEave", zEave},
           {"zE", zE},
           {"rise", rise},
           {"theta", theta},
           {"halfSpan", halfSpan},
           {"H", H},
           {"roofType", roofType},
           {"freeShape", freeShape},
           {"girderDir", girderDir},
           {"axisSwap", axisSwap},
           {"R", R},
           {"rg", rg.toJson()},
           {"Vo", Vo},
           {"Kzt", Kzt},
           {"KD", KD},
           {"Iw", Iw},
           {"KzrH", KzrH},
           {"VH", VH},
           {"qH", qH},
           {"nD", nD},
           {"nDsource", nDsource},
           {"rigid", rigid},
           {"aspect", aspect},
           {"special", special.toJson()},
           {"enclosure", enclosure.toJson()},
           {"cpiRoof", pairJson(cpiRoof)},
           {"cpiWall", pairJson(cpiWall)},
           {"wallCpiApplied", wallCpiApplied},
           {"roofArea", roofArea},
           {"dirs", ds},
                {"members", members ? members->toJson() : Json(nullptr)}};
    // The free-roof record's keys are copied to the top level and replace same-named keys already
    // written, such as freeShape.
    if (free) {
        const Json f = free->toJson();  // kept alive: items() only refers to it
        for (auto it = f.begin(); it != f.end(); ++it) j[it.key()] = it.value();
    }
    return j;
}

Json GableCN::toJson() const { return Json{{"W", pairJson(W)}, {"L", pairJson(L)}}; }

Json FreeState::toJson() const { return Json{{"cn", pairJson(cn)}, {"P", pairJson(P)}}; }

Json FreeBeta::toJson() const { return Json{{"ga", ga.toJson()}, {"na", na.toJson()}}; }

Json FreeZone::toJson() const {
    return Json{{"key", key}, {"from", from}, {"to", to},   {"len", len},
                {"ga", ga},   {"na", na},     {"Pga", Pga}, {"Pna", Pna}};
}

Json FreeRoof::toJson() const {
    Json zones = Json::array();
    for (const auto& z : beta90) zones.push_back(z.toJson());
    return Json{{"flow", flow},
                {"freeShape", freeShape},
                {"roofBeam", Json{{"l", roofBeam.l}, {"b", roofBeam.b}, {"lAuto", roofBeam.lAuto}, {"bAuto", roofBeam.bAuto}}},
                {"GpeX", GpeX.toJson()},
                {"GpeY", GpeY.toJson()},
                {"thetaCN", thetaCN},
                {"beta0", beta0.toJson()},
                {"beta180", beta180.toJson()},
                {"cnTable", cnTable ? cnTable->toJson() : Json(nullptr)},
                {"stateNames", Json::array({stateNames[0], stateNames[1]})},
                {"beta90", Json{{"zones", zones}}},
                {"GDX", GDX.toJson()},
                {"GDY", GDY.toJson()}};
}

Json MemberLoad::toJson() const {
    return Json{{"name", name}, {"kind", kind}, {"tier", tier}, {"CD", CD}, {"wx", wx},     {"wy", wy},
                {"z", z},       {"kz", kz},     {"pX", pX},     {"pY", pY}, {"wX", wX},     {"wY", wY},
                {"w", w},       {"n", n},       {"Lx", Lx},     {"Ly", Ly}, {"Ltot", Ltot}, {"Fx", Fx},
                {"Fy", Fy}};
}

Json Members::toJson() const {
    Json rs = Json::array();
    for (const auto& r : rows) rs.push_back(r.toJson());
    return Json{{"BwX", BwX}, {"BwY", BwY}, {"gdX", gdX.toJson()}, {"gdY", gdY.toJson()}, {"GDX", GDX}, {"GDY", GDY},
                {"GD", GD},   {"rows", rs}, {"excluded", excluded}, {"Fx", Fx}, {"Fy", Fy}};
}

}  // namespace kesto::wind
