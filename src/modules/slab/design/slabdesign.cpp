/*
 * Designs reinforced-concrete slab panels: two-way panels from moment-coefficient tables, one-way
 * strips by approximate coefficients or a simple-span fallback, and helpers that turn a
 * four-cornered polygon into spans and edge continuity. Each design first checks every input
 * against fixed ranges, collecting keyed warnings instead of stopping at the first one. It then
 * builds factored loads and moments and passes each moment to makeSection for required steel, bar
 * spacing and capacity, followed by shear and minimum-thickness ratios. Polygons go through
 * sidesOf, then continuity, then contOf to yield a Cont and the spans l1 and l2. The toJson
 * methods write non-finite numbers as null, and the result status decides how much is written.
 */
#include "modules/slab/design/slabdesign.h"

#include <algorithm>
#include <cmath>

#include "modules/slab/engine/slabcoefficients.h"

namespace kesto::slab {
namespace {

// Used absolutely for table-row snapping and spacing rounding, and as a relative factor (1 + kTol)
// when comparing spans and loads.
constexpr double kTol = 1e-9;
// Marks a section that cannot carry its moment; jsonNumber writes it as null.
constexpr double kInf = std::numeric_limits<double>::infinity();

// These notes are also used as reason and warning text; the CLI test compares kNoteOver literally.
const char* const kNoteClamped = "m 이 표 범위 밖이라 끝 행 값을 썼다";
const char* const kNoteOver = "단면이 모멘트를 못 받음 (두께를 키울 것)";
const char* const kNoteSwap = "l1 은 단변이어야 한다";

// JSON has no infinity or NaN; such a value is written as null.
using kesto::jsonNumber;

// Accepted ranges. The upper bounds only catch values no slab can have (a typo of units or digits).
struct Range {
    double lo;
    // True excludes lo itself: a span or thickness of 0 is refused, whereas a load or cover of 0
    // is accepted.
    bool loOpen;
    double hi;
    const char* text;
};
constexpr Range kSpan{0, true, 100, "0 m 초과 100 m 이하"};
constexpr Range kLoad{0, false, 1000, "0 kN/m² 이상 1000 kN/m² 이하"};
constexpr Range kThick{0, true, 3000, "0 mm 초과 3000 mm 이하"};
constexpr Range kCover{0, false, 3000, "0 mm 이상 3000 mm 이하"};
constexpr Range kFck{0, true, 100, "0 MPa 초과 100 MPa 이하"};
constexpr Range kFy{0, true, 1000, "0 MPa 초과 1000 MPa 이하"};
constexpr Range kPhi{0, true, 1, "0 초과 1 이하"};

// Adds at most one warning under key and returns whether v passed; NaN or infinity (also how a
// missing value arrives) gets the "no valid number" message, and anything else outside the range
// gets the range text.
bool check(std::vector<Warning>& w, const std::string& key, double v, const Range& r) {
    if (!std::isfinite(v)) {
        w.push_back({key, "'" + key + "' 값이 없거나 올바른 숫자가 아니다"});
        return false;
    }
    if ((r.loOpen ? v <= r.lo : v < r.lo) || v > r.hi) {
        w.push_back({key, "'" + key + "' 은(는) " + r.text + "여야 한다"});
        return false;
    }
    return true;
}

// What both designs need of the section, checked once.
struct Material {
    // Lengths in mm and strengths in MPa, as the ranges state; phiF and phiV are the reduction
    // factors for flexure and shear.
    double t, cover, fck, fy, phiF, phiV;
    bool wet;
    concrete::Bar bar;
};

// depthBars: how many bar diameters lie between the cover and the centroid of the deepest layer
// designed (two-way: 1.5, the inner layer; one-way: 0.5).
std::optional<Material> checkMaterial(std::vector<Warning>& w, double t, double cover, double fck, double fy,
                                      const std::string& barName, bool wet, double phiF, double phiV,
                                      double depthBars) {
    // Each step is written check(...) && ok, with check first, so every check runs and adds its
    // warning; ok && check(...) would skip warnings after the first failure.
    bool ok = check(w, "t", t, kThick);
    const bool coverOk = check(w, "cover", cover, kCover);
    ok = coverOk && ok;
    ok = check(w, "fck", fck, kFck) && ok;
    const bool fyOk = check(w, "fy", fy, kFy);
    ok = fyOk && ok;
    ok = check(w, "phiF", phiF, kPhi) && ok;
    ok = check(w, "phiV", phiV, kPhi) && ok;
    // Looked up even when numbers failed, so a wrong bar name is reported together with them.
    auto bar = SlabDesign::barOf(barName);
    if (!bar) {
        w.push_back({"bar", "철근 '" + barName + "' 은(는) D10, D13, D16, D19, D22, D25 중 하나여야 한다"});
        ok = false;
    }
    // The geometry checks below need valid numbers, so they run only when every range passed, and
    // each returns on its own failure.
    if (!ok) return std::nullopt;
    // Effective depth of the deepest layer; for example, with depthBars 1.5, a 20 mm bar and t −
    // cover = 30 mm, it comes to 0 and is refused.
    if (t - cover - depthBars * bar->db <= 0) {
        w.push_back({"cover", "피복과 철근 지름이 두께를 넘어 유효깊이가 0 이하이다"});
        return std::nullopt;
    }
    // The first term of sCrack, 375·kcr/fs − 2.5·cover, falls to zero or below for a large cover.
    if (SlabDesign::sCrack(fy, cover, wet) <= 0) {
        w.push_back({"cover", "피복이 너무 커서 균열 제어 철근 간격이 0 이하가 된다"});
        return std::nullopt;
    }
    return Material{t, cover, fck, fy, phiF, phiV, wet, *bar};
}

// Works per metre width: Mu in kN·m, d in mm, areas in mm² per metre. Required steel is raised to
// AsMin, spacing is capped at sMax, and capacity is recomputed from the area that spacing actually
// gives.
Section makeSection(double Mu, double d, double AsMin, const Material& mat) {
    Section s;
    s.Mu = Mu;
    s.d = d;
    s.AsMin = AsMin;
    const double Ab = mat.bar.area;
    const auto req = SlabDesign::asReq(Mu, d, mat.fck, mat.fy, mat.phiF);
    if (!req) {
        // No area carries the moment: infinite steel at zero spacing, so the spacing and the
        // ratio both read as failure.
        s.over = true;
        s.As = kInf;
        s.sReq = 0;
        const Spacing sp = SlabDesign::spacing(kInf, Ab, mat.t, mat.fy, mat.cover, mat.wet);
        s.s = sp.s;
        s.sMax = sp.sMax;
        s.sUse = sp.sUse;
        s.sShow = sp.sShow;
        s.AsUse = kInf;
        s.phiMn = kNaN;
        s.ratio = kInf;
        s.rhoUse = kInf;
        return s;
    }
    // For Mu ≤ 0 asReq returns 0, so As becomes AsMin and sReq divides to infinity, which is
    // written as null.
    s.AsReq = *req;
    s.As = std::max(*req, AsMin);
    s.sReq = Ab * 1000.0 / *req;
    const Spacing sp = SlabDesign::spacing(s.As, Ab, mat.t, mat.fy, mat.cover, mat.wet);
    s.s = sp.s;
    s.sMax = sp.sMax;
    s.sUse = sp.sUse;
    s.sShow = sp.sShow;
    // sUse ≤ s, so AsUse is at least As, and the capacity below is never less than the required
    // area gives.
    s.AsUse = Ab * 1000.0 / sp.sUse;
    s.phiMn = SlabDesign::phiMn(s.AsUse, d, mat.fck, mat.fy, mat.phiF);
    // Demand over capacity, where above 1 fails; 0 when there is no moment, infinity when d − a/2
    // leaves no positive capacity.
    s.ratio = Mu <= 0 ? 0.0 : (s.phiMn > 0 ? Mu / s.phiMn : kInf);
    s.rhoUse = s.AsUse / (1000.0 * d);
    return s;
}

double interp(const CoefTable& t, int i, int j, double w, int col) {
    // Linear between rows i and j of one case column; w = 0 returns row i exactly.
    return t[i][col] + w * (t[j][col] - t[i][col]);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Small operations

std::optional<concrete::Bar> SlabDesign::barOf(std::string_view name) {
    // Only names listed in BAR reach concrete::bar; any other name gives nullopt.
    for (auto b : BAR)
        if (b == name) return concrete::bar(name);
    return std::nullopt;
}

std::optional<PhiSet> SlabDesign::phiSet(std::string_view name) {
    for (const auto& p : PHI)
        if (p.name == name) return p;
    return std::nullopt;
}

int SlabDesign::caseOf(const Cont& c) {
    // Counts continuous edges in each pair, 0 to 2. For example, all four continuous gives
    // kCase[2][2] = 2, all free gives 1, and both L edges only gives kCase[2][0] = 5.
    const int nL = int(c.L[0]) + int(c.L[1]);
    const int nS = int(c.S[0]) + int(c.S[1]);
    // [nL][nS]
    static constexpr int kCase[3][3] = {{1, 7, 3}, {6, 4, 8}, {5, 9, 2}};
    return kCase[nL][nS];
}

std::optional<Coeffs> SlabDesign::coeffs(double m, int caseNo) {
    // Rejects a case out of range or a NaN ratio; row i of each table stands for m = 1 − 0.05·i.
    if (caseNo < 1 || caseNo > kCases || std::isnan(m)) return std::nullopt;
    const int col = caseNo - 1;
    int i = 0, j = 0;
    double w = 0;
    Coeffs c;
    if (m >= 1.0) {
        // m ≥ 1 uses row 0 as is (i = j = 0, w = 0) and is flagged clamped only beyond tolerance;
        // m ≤ 0.5 likewise uses the last row.
        c.clamped = m > 1.0 + kTol;
    } else if (m <= 0.5) {
        i = j = kRows - 1;
        c.clamped = m < 0.5 - kTol;
    } else {
        // For example, m = 0.83 gives x = 3.4, so i = 3, j = 4 and w = 0.4: 60 % of row 3 plus 40
        // % of row 4.
        const double x = (1.0 - m) / 0.05;
        // (1 - 0.9)/0.05 is 1.999…: the tolerance keeps an m on a row on that row, and the weight is
        // snapped so that the tabulated value comes back exactly.
        i = int(std::floor(x + kTol));
        j = std::min(i + 1, kRows - 1);
        w = x - i;
        // Snapping also covers a slightly negative w, which x just under a whole number gives
        // after the kTol nudge.
        if (w < kTol) w = 0;
    }
    // A NaN in either row means the case has no negative coefficient in that direction; the design
    // then uses a third of the positive moment instead.
    auto neg = [&](const CoefTable& t) -> std::optional<double> {
        if (std::isnan(t[i][col]) || std::isnan(t[j][col])) return std::nullopt;
        return interp(t, i, j, w, col);
    };
    c.negA = neg(NEG_A);
    c.negB = neg(NEG_B);
    c.dlA = interp(DL_A, i, j, w, col);
    c.dlB = interp(DL_B, i, j, w, col);
    c.llA = interp(LL_A, i, j, w, col);
    c.llB = interp(LL_B, i, j, w, col);
    c.wA = interp(W_A, i, j, w, col);
    c.wB = interp(W_B, i, j, w, col);
    return c;
}

std::optional<double> SlabDesign::asReq(double Mu, double d, double fck, double fy, double phi) {
    // Also catches NaN: no moment needs no steel.
    if (!(Mu > 0)) return 0.0;
    // Solves φ·fy·As·(d − As·fy/(1.7·fck·1000)) = Mu·10⁶ for As per 1000 mm width, a quadratic
    // a·As² − b·As + c = 0.
    const double a = phi * fy * fy / (1.7 * fck * 1000.0);
    const double b = phi * fy * d;
    const double c = Mu * 1e6;
    const double disc = b * b - 4 * a * c;
    // A negative (or NaN) discriminant means no amount of steel reaches Mu; makeSection treats
    // that as failure.
    if (!(disc >= 0)) return std::nullopt;
    // The smaller root, written so that it does not lose digits to cancellation when Mu is small.
    return 2 * c / (b + std::sqrt(disc));
}

double SlabDesign::phiMn(double As, double d, double fck, double fy, double phi) {
    // Stress-block depth in mm for a 1000 mm wide strip; the result is in kN·m per metre.
    const double a = As * fy / (0.85 * fck * 1000.0);
    return phi * As * fy * (d - a / 2) / 1e6;
}

double SlabDesign::rhoSt(double fy) {
    // Above fy = 400 the ratio falls in proportion 400/fy, but never below K.rhoStMin.
    const double rho = fy <= 400.0 ? K.rhoSt : K.rhoSt * 400.0 / fy;
    return std::max(rho, K.rhoStMin);
}

double SlabDesign::sCrack(double fy, double cc, bool wet) {
    // Steel stress in service taken as two thirds of fy.
    const double fs = 2.0 / 3.0 * fy;
    const double kcr = wet ? K.kcrWet : K.kcrDry;
    return std::min(375.0 * kcr / fs - 2.5 * cc, 300.0 * kcr / fs);
}

double SlabDesign::spacingLimit(double h, double fy, double cc, bool wet) {
    // The tightest of a multiple of the thickness, an absolute cap and the crack-control spacing.
    return std::min({K.sMaxCritH * h, K.sMaxCritAbs, sCrack(fy, cc, wet)});
}

Spacing SlabDesign::spacing(double As, double Ab, double h, double fy, double cc, bool wet) {
    Spacing sp;
    sp.sMax = spacingLimit(h, fy, cc, wet);
    // Spacing in mm that gives As with bars of area Ab in each metre; an infinite As gives 0.
    sp.s = Ab * 1000.0 / As;
    sp.sUse = std::min(sp.s, sp.sMax);
    // The tolerance keeps a spacing that is 315 mm in exact arithmetic (2/3·fy is not exact in
    // binary) from being shown as 310.
    sp.sShow = std::floor(sp.sUse / K.sRound + kTol) * K.sRound;
    return sp;
}

// With a 1000 mm strip, N converts to kN and the width cancels, so the result is kN per metre.
double SlabDesign::phiVc(double d, double fck, double phi) { return phi * std::sqrt(fck) / 6.0 * d; }

double SlabDesign::hMin(double l1, double l2, double fy) {
    // Uses the long span. For example, l1 = l2 = 4 m and fy = 400 give 4000·1.0857/45 ≈ 96.5 mm
    // before the floor K.hMinLow.
    const double ln = l2 * 1000.0;
    const double beta = l2 / l1;
    return std::max(ln * (0.8 + fy / 1400.0) / (36.0 + 9.0 * beta), K.hMinLow);
}

// ---------------------------------------------------------------------------------------------
// Two-way panel

std::string_view toString(TwoWayStatus s) {
    switch (s) {
        case TwoWayStatus::ok: return "ok";
        case TwoWayStatus::badSpan: return "badSpan";
        case TwoWayStatus::swapSpan: return "swapSpan";
        case TwoWayStatus::oneWay: return "oneWay";
        case TwoWayStatus::badCase: return "badCase";
        case TwoWayStatus::input: return "input";
    }
    // Reached only for a value outside the listed enumerators.
    return "input";
}

// Warnings are gathered for all fields first, then statuses are taken in order: badSpan, swapSpan,
// oneWay, badCase, input, ok. The input status comes after the case is resolved so that case, cont
// and coef can still be written.
TwoWayResult SlabDesign::design(const TwoWayInput& in) {
    TwoWayResult r;
    r.phiF = in.phiF;
    r.phiV = in.phiV;
    auto& w = r.warnings;

    // Every input is checked up front so that the screen can mark all wrong fields at once.
    bool spansOk = check(w, "l1", in.l1, kSpan);
    spansOk = check(w, "l2", in.l2, kSpan) && spansOk;
    bool loadsOk = check(w, "DL", in.DL, kLoad);
    loadsOk = check(w, "LL", in.LL, kLoad) && loadsOk;
    const auto mat = checkMaterial(w, in.t, in.cover, in.fck, in.fy, in.bar, in.wet, in.phiF, in.phiV, 1.5);

    if (!spansOk) {
        r.status = TwoWayStatus::badSpan;
        return r;
    }
    // A relative tolerance so that spans measured equal but computed a hair apart are not refused.
    if (in.l1 > in.l2 * (1 + kTol)) {
        r.status = TwoWayStatus::swapSpan;
        r.notes.push_back(kNoteSwap);
        w.push_back({"l1", kNoteSwap});
        return r;
    }
    r.m = in.l1 / in.l2;
    // For example, 2/5 = 0.4; material and load warnings already gathered stay in the result.
    if (r.m < 0.5 - kTol) {
        r.status = TwoWayStatus::oneWay;
        return r;
    }

    // An explicit case wins but must agree with cont when both are given; it must be a whole
    // number from 1 to kCases.
    if (in.caseNo) {
        if (*in.caseNo < 1 || *in.caseNo > kCases) {
            w.push_back({"case", "'case' 는 1 에서 9 사이의 정수여야 한다"});
            r.status = TwoWayStatus::badCase;
            return r;
        }
        r.caseNo = *in.caseNo;
        // A case that contradicts the given edges would put negative moments on free edges.
        if (in.cont && caseOf(*in.cont) != r.caseNo) {
            w.push_back({"case", "case 와 연속 조건(cont)이 맞지 않는다"});
            r.status = TwoWayStatus::badCase;
            return r;
        }
    } else if (in.cont) {
        r.caseNo = caseOf(*in.cont);
    } else {
        w.push_back({"cont", "연속 조건(cont) 또는 case 를 주어야 한다"});
        r.status = TwoWayStatus::badCase;
        return r;
    }
    // Cannot be empty here: the case is in range and m is finite after the span checks.
    r.coef = coeffs(r.m, r.caseNo);
    const Coeffs& c = *r.coef;
    if (in.cont) {
        r.cont = *in.cont;
    } else {
        // The second edge is continuous only in the cases whose kCase row (L) or column (S) index
        // is 2, so the inferred edges give back the same case through caseOf.
        r.cont.L = {c.negA.has_value(), c.negA.has_value() && (r.caseNo == 2 || r.caseNo == 5 || r.caseNo == 9)};
        r.cont.S = {c.negB.has_value(), c.negB.has_value() && (r.caseNo == 2 || r.caseNo == 3 || r.caseNo == 8)};
    }
    // Warnings from the case path return earlier, so this stop covers material and load failures.
    if (!w.empty() || !mat || !loadsOk) {
        r.status = TwoWayStatus::input;
        return r;
    }

    const double l1 = in.l1, l2 = in.l2;
    // Self weight is thickness in m times the unit weight K.gammaRC, added to the dead load.
    r.DL = in.DL + (in.selfWeight ? in.t / 1000.0 * K.gammaRC : 0.0);
    r.LL = in.LL;
    // For example, DL 6 and LL 3 give 7.2 + 4.8 = 12 kN/m².
    const double DLu = 1.2 * r.DL;
    const double LLu = 1.6 * r.LL;
    r.wu = DLu + LLu;

    // Direction A spans the short way (l1) and B the long way (l2); both moments are per metre
    // width.
    const double MaPos = (c.dlA * DLu + c.llA * LLu) * l1 * l1;
    const double MbPos = (c.dlB * DLu + c.llB * LLu) * l2 * l2;
    // A discontinuous edge still gets a third of the positive moment of its direction.
    const double MaNeg = c.negA ? *c.negA * r.wu * l1 * l1 : MaPos / 3;
    const double MbNeg = c.negB ? *c.negB * r.wu * l2 * l2 : MbPos / 3;

    const double db = mat->bar.db;
    // A bars lie outermost (half a diameter in), and B bars lie under them (1.5 diameters), which
    // matches the depthBars 1.5 checked earlier.
    r.dA = in.t - in.cover - db / 2;
    r.dB = in.t - in.cover - db - db / 2;
    r.rhoSt = rhoSt(in.fy);
    // Shrinkage steel over the full thickness per metre, the floor for every section.
    const double AsMin = r.rhoSt * 1000.0 * in.t;

    r.A.pos = makeSection(MaPos, r.dA, AsMin, *mat);
    r.B.pos = makeSection(MbPos, r.dB, AsMin, *mat);
    for (int e = 0; e < 2; ++e) {
        // Edge e follows cont.L[e] or cont.S[e]; a discontinuous edge gets a third of the positive
        // moment.
        r.A.edge[e] = makeSection(r.cont.L[e] ? MaNeg : MaPos / 3, r.dA, AsMin, *mat);
        r.B.edge[e] = makeSection(r.cont.S[e] ? MbNeg : MbPos / 3, r.dB, AsMin, *mat);
    }

    // wA and wB are the shares of the load carried each way; the shear is that share times wu
    // times half the span.
    r.A.V = c.wA * r.wu * l1 / 2;
    r.B.V = c.wB * r.wu * l2 / 2;
    r.A.phiVc = phiVc(r.dA, in.fck, in.phiV);
    r.B.phiVc = phiVc(r.dB, in.fck, in.phiV);
    r.A.vRatio = r.A.V / r.A.phiVc;
    r.B.vRatio = r.B.V / r.B.phiVc;

    r.hMin = hMin(l1, l2, in.fy);
    r.hRatio = r.hMin / in.t;

    if (c.clamped) r.notes.push_back(kNoteClamped);
    const bool over = r.A.pos.over || r.B.pos.over || r.A.edge[0].over || r.A.edge[1].over || r.B.edge[0].over ||
                      r.B.edge[1].over;
    if (over) {
        r.notes.push_back(kNoteOver);
        r.reason = kNoteOver;
    }
    // ok depends only on flexure; the shear and thickness ratios are reported but not folded in.
    r.ok = !over;
    r.status = TwoWayStatus::ok;
    return r;
}

// ---------------------------------------------------------------------------------------------
// One-way panel

std::optional<EndKind> endKindOf(std::string_view name) {
    if (name == "spandrel") return EndKind::spandrel;
    if (name == "column") return EndKind::column;
    if (name == "free") return EndKind::free;
    return std::nullopt;
}

std::string_view toString(EndKind e) {
    switch (e) {
        case EndKind::spandrel: return "spandrel";
        case EndKind::column: return "column";
        case EndKind::free: return "free";
    }
    return "free";
}

OneWayMoments SlabDesign::oneWayMoments(const Strip& strip) {
    OneWayMoments r;
    const auto& sp = strip.spans;
    const int N = int(sp.size());
    const int i = strip.idx;
    // Each early return leaves ok as it was, since ok is set true only at the end; designOneWay
    // checks the same conditions first.
    if (N == 0 || i < 0 || i >= N) return r;
    for (const auto& s : sp)
        if (!(std::isfinite(s.ln) && s.ln > 0)) return r;
    const StripSpan& p = sp[i];
    if (!(std::isfinite(p.DL) && std::isfinite(p.LL))) return r;

    // Only the designed span's loads count, even at supports shared with neighbours.
    const double wu = 1.2 * p.DL + 1.6 * p.LL;
    r.wu = wu;
    r.ln = p.ln;

    bool approx = true;
    if (N < 2) {
        approx = false;
        r.notes.push_back("단경간");
    }
    for (int k = 0; k + 1 < N; ++k) {
        const double a = sp[k].ln, b = sp[k + 1].ln;
        // Decided with a relative tolerance: 4.0 and 4.8 m sit exactly on the limit, and the
        // floating-point difference must not tip them either way.
        if (std::abs(a - b) > 0.2 * std::min(a, b) * (1 + kTol)) {
            approx = false;
            r.notes.push_back("인접 경간 차가 20% 를 넘는다");
            break;
        }
    }
    // Live load above three times dead load (with relative tolerance) rules out the coefficients.
    if (p.LL > 3 * p.DL * (1 + kTol)) {
        approx = false;
        r.notes.push_back("활하중이 고정하중의 3배를 넘는다");
    }
    r.method = approx ? "approx" : "fallback";

    // Moment at an outer support: none for a free end, wu·l²/16 at a column, wu·l²/24 at a
    // spandrel.
    auto outer = [&](EndKind e, double l) {
        switch (e) {
            case EndKind::free: return 0.0;
            case EndKind::column: return wu * l * l / 16;
            case EndKind::spandrel: return wu * l * l / 24;
        }
        return 0.0;
    };
    // Support k lies between span k−1 and span k (0 and N are the outer ends); interior supports
    // use the mean of the two adjacent spans. For example, 4.0 and 4.8 m give l = 4.4, and with N
    // = 2 the moment is 13.6·4.4²/9 ≈ 29.3.
    auto support = [&](int k) {
        if (k == 0) return outer(strip.ends[0], sp[0].ln);
        if (k == N) return outer(strip.ends[1], sp[N - 1].ln);
        const double l = (sp[k - 1].ln + sp[k].ln) / 2;
        if (!approx) return wu * l * l / 9;
        if (k == 1 || k == N - 1) return N == 2 ? wu * l * l / 9 : wu * l * l / 10;
        return wu * l * l / 11;
    };
    r.neg = {support(i), support(i + 1)};

    const double ln = p.ln;
    if (!approx) {
        r.pos = wu * ln * ln / 8;
        // Fallback: a simple-span positive moment, with 15 % more shear at each end that has a
        // neighbouring span.
        r.V = {(i > 0 ? 1.15 : 1.0) * wu * ln / 2, (i < N - 1 ? 1.15 : 1.0) * wu * ln / 2};
    } else {
        if (i == 0 || i == N - 1) {
            const EndKind outerEnd = i == 0 ? strip.ends[0] : strip.ends[1];
            // An end span takes wu·ln²/11 with a free outer end and /14 otherwise; interior spans
            // take /16.
            r.pos = outerEnd == EndKind::free ? wu * ln * ln / 11 : wu * ln * ln / 14;
        } else {
            r.pos = wu * ln * ln / 16;
        }
        // The larger shear sits on the end-span face of each first interior support.
        r.V = {(i == N - 1 ? 1.15 : 1.0) * wu * ln / 2, (i == 0 ? 1.15 : 1.0) * wu * ln / 2};
    }
    r.ok = true;
    return r;
}

// Checks strip shape and every span length, then the loads and lc of the designed span only, and
// then the material. status becomes "ok" only at the end, so an early return writes just warnings.
OneWayResult SlabDesign::designOneWay(const OneWayInput& in) {
    OneWayResult r;
    r.phiF = in.phiF;
    r.phiV = in.phiV;
    auto& w = r.warnings;
    const auto& sp = in.strip.spans;
    const int N = int(sp.size());
    const int i = in.strip.idx;

    bool stripOk = true;
    if (N == 0) {
        w.push_back({"spans", "경간(spans)이 하나도 없다"});
        stripOk = false;
    } else if (i < 0 || i >= N) {
        w.push_back({"idx", "'idx' 는 0 에서 " + std::to_string(N - 1) + " 사이여야 한다"});
        stripOk = false;
    }
    for (int k = 0; k < N; ++k) {
        const std::string key = "spans[" + std::to_string(k) + "]";
        stripOk = check(w, key + ".ln", sp[k].ln, kSpan) && stripOk;
    }
    if (stripOk) {
        const StripSpan& p = sp[i];
        const std::string key = "spans[" + std::to_string(i) + "]";
        stripOk = check(w, key + ".DL", p.DL, kLoad) && stripOk;
        stripOk = check(w, key + ".LL", p.LL, kLoad) && stripOk;
        // lc = 0 is allowed and means the clear span ln is used for thickness.
        if (!(std::isfinite(p.lc) && p.lc >= 0 && p.lc <= kSpan.hi)) {
            w.push_back({key + ".lc", "'" + key + ".lc' 은(는) 0 m 이상 100 m 이하여야 한다 (0 은 순경간을 쓴다)"});
            stripOk = false;
        }
    }
    const auto mat = checkMaterial(w, in.t, in.cover, in.fck, in.fy, in.bar, in.wet, in.phiF, in.phiV, 0.5);
    if (!stripOk || !mat) return r;

    r.mom = oneWayMoments(in.strip);
    r.wu = r.mom.wu;
    r.ln = r.mom.ln;
    // A single layer, centroid half a diameter inside the cover, which matches depthBars 0.5.
    r.d = in.t - in.cover - mat->bar.db / 2;
    r.rhoSt = rhoSt(in.fy);
    const double AsMin = r.rhoSt * 1000.0 * in.t;
    r.pos = makeSection(r.mom.pos, r.d, AsMin, *mat);
    r.neg = {makeSection(r.mom.neg[0], r.d, AsMin, *mat), makeSection(r.mom.neg[1], r.d, AsMin, *mat)};
    r.V = r.mom.V;
    r.phiVc = phiVc(r.d, in.fck, in.phiV);
    // The larger of the two end shears is checked against one capacity.
    r.vRatio = std::max(r.V[0], r.V[1]) / r.phiVc;

    const int neighbours = int(i > 0) + int(i < N - 1);
    // Neighbours on both sides give 28, on one side 24, none 20. For example, lc = 4 m with one
    // neighbour gives 4000/24 ≈ 167 mm times hFactor.
    r.hDiv = neighbours == 2 ? 28 : neighbours == 1 ? 24 : 20;
    const double lc = sp[i].lc > 0 ? sp[i].lc : sp[i].ln;
    r.hFactor = concrete::thicknessFactor(in.fy);
    r.hMin = lc * 1000.0 / r.hDiv * r.hFactor;
    r.hRatio = r.hMin / in.t;
    r.sCrack = sCrack(in.fy, in.cover, in.wet);
    const bool over = r.pos.over || r.neg[0].over || r.neg[1].over;
    if (over) {
        r.notes.push_back(kNoteOver);
        r.reason = kNoteOver;
    }
    r.ok = !over;
    r.status = "ok";
    return r;
}

// ---------------------------------------------------------------------------------------------
// Four-sided polygons

std::optional<std::vector<Side>> SlabDesign::sidesOf(const std::vector<P2>& pts,
                                                     const std::vector<std::int64_t>& ids) {
    // pts run around the outline with ids as the parallel node numbers. A vertex is a corner when
    // the sine of its turn exceeds 1e-6, and exactly four corners are required.
    const size_t n = pts.size();
    if (n < 4 || ids.size() != n) return std::nullopt;
    std::vector<size_t> corners;
    for (size_t k = 0; k < n; ++k) {
        const P2& a = pts[(k + n - 1) % n];
        const P2& b = pts[k];
        const P2& c = pts[(k + 1) % n];
        const double ix = b.x - a.x, iy = b.y - a.y, ox = c.x - b.x, oy = c.y - b.y;
        // Normalised so that a vertex on a straight edge is not a corner, whatever the units.
        const double s = (ix * oy - iy * ox) / (std::hypot(ix, iy) * std::hypot(ox, oy));
        if (std::abs(s) > 1e-6) corners.push_back(k);
    }
    if (corners.size() != 4) return std::nullopt;
    std::vector<Side> sides(4);
    for (size_t k = 0; k < 4; ++k) {
        // Each side lists ids from its corner to the next, both included, so mid-edge vertices are
        // kept and neighbouring sides share their corner id.
        const size_t from = corners[k], to = corners[(k + 1) % 4];
        for (size_t v = from;; v = (v + 1) % n) {
            sides[k].nodes.push_back(ids[v]);
            if (v == to) break;
        }
        // Straight corner-to-corner length, whatever the vertices in between.
        sides[k].length = std::hypot(pts[to].x - pts[from].x, pts[to].y - pts[from].y);
    }
    return sides;
}

// A side counts as continuous when at least two of its node ids appear in one other outline; a
// single shared corner does not count.
std::vector<bool> SlabDesign::continuity(const std::vector<Side>& sides,
                                         const std::vector<std::vector<std::int64_t>>& others) {
    std::vector<bool> out;
    out.reserve(sides.size());
    for (const auto& side : sides) {
        bool shared = false;
        for (const auto& other : others) {
            int hits = 0;
            for (auto id : side.nodes)
                if (std::find(other.begin(), other.end(), id) != other.end()) ++hits;
            if (hits >= 2) {
                shared = true;
                break;
            }
        }
        out.push_back(shared);
    }
    return out;
}

std::optional<SideSpans> SlabDesign::contOf(const std::vector<Side>& sides, const std::vector<bool>& flags) {
    if (sides.size() != 4 || flags.size() != 4) return std::nullopt;
    // Opposite sides pair as 0/2 and 1/3; the pair with the larger total is long, and a tie goes
    // to 0/2.
    const double sum02 = sides[0].length + sides[2].length;
    const double sum13 = sides[1].length + sides[3].length;
    const bool longIs02 = sum02 >= sum13;
    const int l0 = longIs02 ? 0 : 1, l1 = l0 + 2;
    const int s0 = longIs02 ? 1 : 0, s1 = s0 + 2;
    SideSpans r;
    r.cont.L = {flags[l0], flags[l1]};
    r.cont.S = {flags[s0], flags[s1]};
    // l1 is the mean length of the short sides. For example, sides 5, 4, 5, 4 make 0/2 long, so l1
    // = 4 and l2 = 5.
    r.l1 = (sides[s0].length + sides[s1].length) / 2;
    r.l2 = (sides[l0].length + sides[l1].length) / 2;
    return r;
}

// ---------------------------------------------------------------------------------------------
// JSON

Json toJson(const Cont& c) {
    return Json{{"L", Json::array({c.L[0], c.L[1]})}, {"S", Json::array({c.S[0], c.S[1]})}};
}

Json toJson(const std::vector<Warning>& ws) {
    Json a = Json::array();
    for (const auto& w : ws) a.push_back(Json{{"key", w.key}, {"message", w.message}});
    return a;
}

namespace {
Json notesJson(const std::vector<std::string>& notes) {
    Json a = Json::array();
    for (const auto& n : notes) a.push_back(n);
    return a;
}
Json opt(const std::optional<double>& v) { return jsonNumber(v); }
}  // namespace

Json Coeffs::toJson() const {
    // A direction without a negative coefficient writes null for it.
    return Json{{"negA", opt(negA)}, {"negB", opt(negB)}, {"dlA", dlA}, {"dlB", dlB}, {"llA", llA},
                {"llB", llB},        {"wA", wA},          {"wB", wB},   {"clamped", clamped}};
}

Json Section::toJson() const {
    return Json{{"Mu", jsonNumber(Mu)},       {"d", jsonNumber(d)},         {"AsReq", jsonNumber(AsReq)}, {"AsMin", jsonNumber(AsMin)},
                {"As", jsonNumber(As)},       {"sReq", jsonNumber(sReq)},   {"s", jsonNumber(s)},         {"sMax", jsonNumber(sMax)},
                {"sUse", jsonNumber(sUse)},   {"sShow", jsonNumber(sShow)}, {"AsUse", jsonNumber(AsUse)}, {"phiMn", jsonNumber(phiMn)},
                {"ratio", jsonNumber(ratio)}, {"rhoUse", jsonNumber(rhoUse)}, {"over", over}};
}

Json Direction::toJson() const {
    return Json{{"pos", pos.toJson()},
                {"edge", Json::array({edge[0].toJson(), edge[1].toJson()})},
                {"V", jsonNumber(V)},
                {"phiVc", jsonNumber(phiVc)},
                {"vRatio", jsonNumber(vRatio)}};
}

// Failures before the case is resolved write only flags, notes, warnings and m; input adds case,
// cont and coef; only ok writes sections, shear and thickness.
Json TwoWayResult::toJson() const {
    Json j{{"way", "two"}, {"ok", ok}, {"status", toString(status)}, {"notes", notesJson(notes)},
           {"warnings", slab::toJson(warnings)}, {"m", jsonNumber(m)}};
    if (status == TwoWayStatus::ok || status == TwoWayStatus::input) {
        if (caseNo) j["case"] = caseNo;
        if (caseNo) j["cont"] = slab::toJson(cont);
        if (coef) j["coef"] = coef->toJson();
    }
    if (status != TwoWayStatus::ok) return j;
    if (!ok) j["reason"] = reason;
    j["A"] = A.toJson();
    j["B"] = B.toJson();
    j["phiF"] = phiF;
    j["phiV"] = phiV;
    j["hMin"] = jsonNumber(hMin);
    j["hRatio"] = jsonNumber(hRatio);
    j["wu"] = jsonNumber(wu);
    j["DL"] = jsonNumber(DL);
    j["LL"] = jsonNumber(LL);
    j["dA"] = jsonNumber(dA);
    j["dB"] = jsonNumber(dB);
    j["rhoSt"] = jsonNumber(rhoSt);
    return j;
}

Json OneWayMoments::toJson() const {
    return Json{{"ok", ok},
                {"method", method},
                {"wu", jsonNumber(wu)},
                {"ln", jsonNumber(ln)},
                {"pos", jsonNumber(pos)},
                {"neg", Json::array({jsonNumber(neg[0]), jsonNumber(neg[1])})},
                {"V", Json::array({jsonNumber(V[0]), jsonNumber(V[1])})},
                {"notes", notesJson(notes)}};
}

// Any status but "ok" writes only flags, notes and warnings.
Json OneWayResult::toJson() const {
    Json j{{"way", "one"}, {"ok", ok}, {"status", status}, {"notes", notesJson(notes)},
           {"warnings", slab::toJson(warnings)}};
    if (status != "ok") return j;
    if (!ok) j["reason"] = reason;
    j["mom"] = mom.toJson();
    j["pos"] = pos.toJson();
    j["neg"] = Json::array({neg[0].toJson(), neg[1].toJson()});
    j["V"] = Json::array({jsonNumber(V[0]), jsonNumber(V[1])});
    j["phiVc"] = jsonNumber(phiVc);
    j["vRatio"] = jsonNumber(vRatio);
    j["d"] = jsonNumber(d);
    j["wu"] = jsonNumber(wu);
    j["ln"] = jsonNumber(ln);
    j["hMin"] = jsonNumber(hMin);
    j["hDiv"] = hDiv;
    j["hRatio"] = jsonNumber(hRatio);
    j["hFactor"] = jsonNumber(hFactor);
    j["sCrack"] = jsonNumber(sCrack);
    j["rhoSt"] = jsonNumber(rhoSt);
    j["phiF"] = phiF;
    j["phiV"] = phiV;
    return j;
}

}  // namespace kesto::slab
