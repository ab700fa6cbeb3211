/*
 * Sizes and checks a rectangular reinforced-concrete beam over three zones, each with a top face,
 * a bottom face and a stirrup set, and computes its service deflection; the results serialize to
 * JSON. design runs design1 once per main bar size from diaMin to diaMax. design1 sizes each face
 * from its moment (flexure, then pickBars, then a second pass at the real depth) and lends
 * compression steel between opposite faces. It then settles strength by strain compatibility in
 * capacity and picks stirrups with shear. verify takes fixed bars and spacings instead and runs
 * the same face and shear checks. design, design1, verify and deflect first validate their input,
 * and on any failure return a Status::input result carrying keyed warnings and nothing computed.
 */
#include "modules/beam/engine/beamengine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kesto::beam {
namespace kc = kesto::concrete;

namespace {

// A face passes a hair above its strength so that a design sized exactly to Mu is not failed by
// the last bit of floating-point noise.
constexpr double kTol = 1.0001;
// totalAs counts a face nothing fits as this much steel, so any size that fits wins over it.
constexpr double kNoBarsAs = 1e9;

// Bounds of a believable beam; anything outside is a typing slip, not a design.
constexpr double kMaxDim = 10000.0;    // b, h, mm
constexpr double kMaxSpan = 200000.0;  // L, mm
constexpr double kMaxMoment = 1e13;    // N·mm (10⁷ kN·m)
constexpr double kMaxShear = 1e10;     // N (10⁷ kN)

using kesto::jsonNumber;

bool finite(double v) { return std::isfinite(v); }

std::optional<kc::Bar> barOf(std::string_view name) { return kc::bar(name); }

// Position of name in MAIN, or -1 when absent; design loops over the indices between diaMin and
// diaMax, so the two bound a contiguous run of MAIN entries.
int mainIndex(std::string_view name) {
    for (size_t i = 0; i < MAIN.size(); ++i)
        if (MAIN[i] == name) return static_cast<int>(i);
    return -1;
}

// Linear search of DLIM by key; the first matching row wins.
const DeflectionLimit& limitOf(std::string_view key) {
    for (const auto& l : DLIM)
        if (l.key == key) return l;
    return DLIM[2];  // unknown keys take the strictest "after" row
}

void warn(std::vector<Warning>& w, std::string key, std::string message) {
    w.push_back({std::move(key), std::move(message)});
}

// Checks every input that flexure and shear read. largestDb is the biggest longitudinal bar in
// play, for the check that top and bottom bars do not overlap in the depth.
std::vector<Warning> commonChecks(const Beam& beam, const Options& opt, std::optional<double> largestDb) {
    std::vector<Warning> w;
    // Rejects NaN and infinity as well as non-positive values and anything above kMaxDim.
    auto dim = [&](const char* key, double v, const char* what) {
        if (!finite(v) || v <= 0 || v > kMaxDim)
            warn(w, key, std::string(what) + "은(는) 0보다 크고 10,000 mm 이하로 입력하십시오.");
    };
    dim("b", beam.b, "보 폭 b");
    dim("h", beam.h, "보 춤 h");
    // Unlike b and h, a span of 0 passes here; deflect applies its own stricter check to L.
    if (!finite(beam.L) || beam.L < 0 || beam.L > kMaxSpan)
        warn(w, "L", "보 길이 L은 0 이상 200,000 mm 이하로 입력하십시오.");
    if (!finite(opt.fck) || opt.fck <= 0 || opt.fck > 100)
        warn(w, "fck", "콘크리트 강도 fck는 0보다 크고 100 MPa 이하로 입력하십시오.");
    if (!finite(opt.fy) || opt.fy <= 0 || opt.fy > 800)
        warn(w, "fy", "철근 항복강도 fy는 0보다 크고 800 MPa 이하로 입력하십시오.");
    // fyt is optional and is checked only when given; elsewhere fytOrFy supplies the value
    // actually used.
    if (opt.fyt && (!finite(*opt.fyt) || *opt.fyt <= 0 || *opt.fyt > 800))
        warn(w, "fyt", "스터럽 항복강도 fyt는 0보다 크고 800 MPa 이하로 입력하십시오.");
    bool coverOk = finite(opt.cover) && opt.cover >= 0 && opt.cover <= 200;
    if (!coverOk) warn(w, "cover", "피복 두께는 0 이상 200 mm 이하로 입력하십시오.");
    // The looked-up tie is kept because the depth check at the end needs its diameter.
    auto tie = barOf(opt.tie);
    if (!tie) warn(w, "tie", "스터럽 철근 '" + opt.tie + "'을(를) 알 수 없습니다. (D10 ~ D35)");
    if (opt.legs < 1 || opt.legs > 12) warn(w, "legs", "스터럽 다리 수는 1 이상 12 이하로 입력하십시오.");
    if (!finite(opt.phi.F) || opt.phi.F <= 0 || opt.phi.F > 1)
        warn(w, "phi.F", "휨 강도감소계수는 0보다 크고 1 이하로 입력하십시오.");
    if (!finite(opt.phi.V) || opt.phi.V <= 0 || opt.phi.V > 1)
        warn(w, "phi.V", "전단 강도감소계수는 0보다 크고 1 이하로 입력하십시오.");
    if (opt.maxLayers != 1 && opt.maxLayers != 2) warn(w, "maxLayers", "철근 단수는 1 또는 2로 입력하십시오.");
    if (!finite(opt.lambda) || opt.lambda <= 0 || opt.lambda > 1)
        warn(w, "lambda", "경량콘크리트 계수 λ는 0보다 크고 1 이하로 입력하십시오.");
    // Each zone key is prefixed "zones.<name>." so a caller can map a warning to its field; signed
    // values pass and only their magnitude is bounded.
    for (size_t z = 0; z < ZONES.size(); ++z) {
        const Zone& zn = beam.zones[z];
        std::string k = "zones." + std::string(ZONES[z]) + ".";
        if (!finite(zn.Mpos) || std::abs(zn.Mpos) > kMaxMoment)
            warn(w, k + "Mpos", "정모멘트가 올바르지 않거나 너무 큽니다.");
        if (!finite(zn.Mneg) || std::abs(zn.Mneg) > kMaxMoment)
            warn(w, k + "Mneg", "부모멘트가 올바르지 않거나 너무 큽니다.");
        if (!finite(zn.V) || std::abs(zn.V) > kMaxShear) warn(w, k + "V", "전단력이 올바르지 않거나 너무 큽니다.");
    }
    // Bars at the top and the bottom must not run into each other; below this the effective depth
    // falls under the compression-steel depth and every formula loses its meaning.
    if (w.empty() && tie && largestDb && beam.h <= 2 * (opt.cover + tie->db) + *largestDb)
        warn(w, "h", "보 춤 h가 피복, 스터럽과 주근을 담기에 너무 작습니다.");
    return w;
}

// Only adds a note to the result: every demand is taken as a magnitude (std::abs) downstream, so a
// negative sign never changes a design.
bool anyNegative(const Beam& beam) {
    for (const auto& z : beam.zones)
        if (z.Mpos < 0 || z.Mneg < 0 || z.V < 0) return true;
    return false;
}

// The section-dependent part of the shear check, the same for design and verification.
struct ShearBase {
    // Vc is the concrete share, VsMax the cap on stirrup force, VsReq the stirrup force still
    // needed, sMax the spacing limit and Av the stirrup area across all legs.
    double Vc, VsMax, VsReq, sMax, Av;
};
// With fck = 25, b = 300, d = 500 and λ = 1: Vc = 5/6·150000 = 125000 N, VsMax = 500000 N, and
// sMax = min(250, 600) = 250 mm. sMax drops to min(125, 300) = 125 mm once VsReq exceeds
// 5/3·150000 = 250000 N. floor keeps the limits in whole millimetres.
ShearBase shearBase(double Vu, double b, double d, double fck, double phiV, double Ab, int legs, double lambda) {
    ShearBase s{};
    double rf = std::sqrt(fck);
    s.Vc = lambda * rf / 6.0 * b * d;
    s.VsMax = 2.0 / 3.0 * rf * b * d;
    s.sMax = std::min(std::floor(d / 2.0), 600.0);
    s.VsReq = std::max(0.0, Vu / phiV - s.Vc);
    if (s.VsReq > rf / 3.0 * b * d) s.sMax = std::min(std::floor(d / 4.0), 300.0);
    s.Av = legs * Ab;
    return s;
}

// The larger of the two terms; for example, fck = 25 gives 0.3125 against 0.35, so 0.35, and the
// √fck term only takes over above fck = 31.36.
double minShearCoef(double fck) { return std::max(0.0625 * std::sqrt(fck), 0.35); }

// A "section" result gets a fixed ratio of 2.0 so the zone reads as over capacity. A stirrup with
// no phiVn (the early "none" exit in shear leaves it unset) or a zero phiVn counts as 0.
double shearRatio(const Stirrup& s) {
    if (s.mode == "section") return 2.0;
    return s.phiVn && *s.phiVn > 0 ? s.Vu / *s.phiVn : 0.0;
}

// Uses the chosen spacing when there is one; otherwise it takes the first SLAD entry not above
// sMax, and 300 when none qualifies.
double scheduleSpacing(const Stirrup& s) {
    if (s.s) return *s.s;
    for (double v : SLAD)
        if (v <= s.sMax) return v;
    return 300.0;
}

// What a face needs for its own moment at depth d.
double requiredAs(double Mu, double b, double d, double dp, const Options& opt, Flexure& fl) {
    fl = BeamEngine::flexure(Mu, b, d, dp, opt.fck, opt.fy, opt.phi.F);
    return std::max(fl.As, Mu > 0 ? BeamEngine::AsMin(b, d, opt.fck, opt.fy) : 0.0);
}

// Design strength of a face from its final bars; the opposite face's bars act as compression steel
// only when the face needs them.
std::string strainReason(double et, double etMin) {
    // snprintf truncates at the 160-byte buffer rather than overrunning it.
    char buf[160];
    std::snprintf(buf, sizeof buf, "순인장변형률 εt = %.5f 이(가) 최소 %.4f 보다 작습니다 (인장철근 과다).", et, etMin);
    return buf;
}

// Compression steel at dp that brings the extreme tension strain of these bars up to the least
// allowed: at the neutral-axis depth of that strain, it balances what the concrete does not.
// Infinite when steel at dp would not be in compression there.
double ascForStrain(const std::vector<Layer>& ten, double b, double dp, const Options& opt) {
    // c is the neutral-axis depth at which the deepest layer strains exactly to epsTMin. With ecu
    // = 0.003, a least strain of 0.005 and yMax = 500, c = 1.5/0.008 = 187.5 mm.
    const auto sb = kc::stressBlock(opt.fck);
    const double f = sb.eta * 0.85 * opt.fck;
    double yMax = 0;
    for (const Layer& l : ten) yMax = std::max(yMax, l.y);
    const double c = sb.ecu * yMax / (sb.ecu + kc::epsTMin(opt.fy));
    // Compression is positive and tension negative, each limited to ±fy.
    auto stress = [&](double y) { return std::clamp(ES * sb.ecu * (c - y) / c, -opt.fy, opt.fy); };
    double net = f * sb.beta1 * c * b;
    for (const Layer& l : ten) net += l.As * stress(l.y);
    // A non-negative net means the concrete alone already balances the bars at that c, so no
    // compression steel is needed.
    if (net >= 0) return 0.0;
    const double fsc = stress(dp);
    return fsc > 0 ? -net / fsc : INF;
}

// Fills etMin, d, et, phiMn, ratio, ok and reason of f. A face without bars passes in verification
// only when it carries no moment, since an empty face is a valid choice there. In design, a face
// without bars means nothing fitted, and it always fails with an infinite ratio.
void settleFace(Face& f, const Face& opp, const Beam& beam, const Options& opt, double tieDb, bool verifying) {
    f.etMin = kc::epsTMin(opt.fy);
    if (!f.bars) {
        f.phiMn = 0;
        if (verifying) {
            f.ratio = f.Mu > 0 ? INF : 0.0;
            f.ok = !(f.Mu > 0);
        } else {
            f.ratio = INF;
            f.ok = false;
        }
        return;
    }
    f.d = BeamEngine::dEff(beam.h, opt.cover, tieDb, f.bars->db, f.bars->n1, f.bars->n2);
    if (!f.fits) {
        // Bars that do not fit the width are no arrangement: no strength, not a made-up one.
        f.phiMn = 0;
        f.et = 0;
        f.ratio = f.Mu > 0 ? INF : 0.0;
        f.ok = false;
        f.reason = "철근이 보 폭에 한 단으로 들어가지 않습니다.";
        return;
    }
    // Strain compatibility over the layers; the opposite bars act as compression steel when the face
    // needs them for its moment or for its strain.
    std::vector<Layer> layers = BeamEngine::layersOf(*f.bars, beam.h, opt.cover, tieDb, true);
    // The face's own bars are tried first; the opposite bars, placed from the other face by
    // layersOf(..., false), are added only if the face is doubly reinforced or its strain falls
    // short.
    Capacity cap = BeamEngine::capacity(layers, beam.b, opt.fck, opt.fy, opt.phi.F);
    if (opp.bars && (f.fl.doubly || (f.Mu > 0 && cap.et < f.etMin))) {
        for (const Layer& l : BeamEngine::layersOf(*opp.bars, beam.h, opt.cover, tieDb, false)) layers.push_back(l);
        cap = BeamEngine::capacity(layers, beam.b, opt.fck, opt.fy, opt.phi.F);
    }
    f.et = cap.et;
    f.phiMn = cap.phiMn;
    // Demand over strength: for example, Mu = 180 kN·m against phiMn = 200 kN·m gives 0.9; a face
    // with no moment reports 0.
    f.ratio = f.Mu > 0 ? (f.phiMn > 0 ? f.Mu / f.phiMn : INF) : 0.0;
    const bool strainOk = !(f.Mu > 0) || cap.et >= f.etMin;
    // A face passes only when strength, the flexure solution and the strain limit all hold; kTol
    // lets a face sized exactly to Mu through.
    f.ok = f.Mu <= kTol * f.phiMn && f.fl.ok && strainOk;
    if (!strainOk) f.reason = strainReason(cap.et, f.etMin);
    // Verification also fails a face whose supplied steel is below the required area, even if its
    // strength suffices.
    if (verifying) f.ok = f.ok && f.bars->As >= f.AsReq;
}

void finishZone(ZoneResult& z) {
    // The shallower of the two depths, which shear also uses, so the stirrup check stays on the
    // conservative side.
    z.d = std::min(z.top.d, z.bot.d);
    z.ratio = std::max({z.top.ratio, z.bot.ratio, shearRatio(z.stirrup)});
    z.ok = z.top.ok && z.bot.ok && z.stirrup.ok;
}

// worst keeps the first zone with the highest ratio because the comparison is strict; ok needs all
// three zones to pass.
void finishResult(DesignResult& r) {
    r.worst = 0;
    r.ok = true;
    for (int i = 0; i < 3; ++i) {
        if (r.zones[i].ratio > r.zones[r.worst].ratio) r.worst = i;
        r.ok = r.ok && r.zones[i].ok;
    }
}

// Only status, warnings and ok are set; every other field stays default, and DesignResult::toJson
// emits no more than these for a non-ok status.
DesignResult inputResult(std::vector<Warning> w) {
    DesignResult r;
    r.status = Status::input;
    r.warnings = std::move(w);
    r.ok = false;
    return r;
}

}  // namespace


// ---------------------------------------------------------------------------------------------
// Flexure

Flexure BeamEngine::flexure(double Mu, double b, double d, double dp, double fck, double fy, double phiF) {
    // A non-positive or NaN Mu returns the default Flexure untouched.
    Flexure r;
    if (!(Mu > 0)) return r;
    const auto sb = kc::stressBlock(fck);
    const double f = sb.eta * 0.85 * fck;
    const double etl = kc::epsTL(fy);
    // cMax is the neutral-axis depth at which the tension steel reaches the tension-controlled
    // strain etl; aMax is its stress-block depth.
    const double cMax = d * sb.ecu / (sb.ecu + etl);
    const double aMax = sb.beta1 * cMax;

    // Solves Mu = φ·f·a·b·(d − a/2) for a. With d = 500, b = 300, φ = 0.85 and f = 21.25:
    // 2Mu/(φfb) = 73818 for Mu = 200e6, a = 500 − √176182 ≈ 80.3 mm, and As = 21.25·80.3·300/400 ≈
    // 1279 mm². A negative discriminant or a > aMax falls through to the doubly reinforced case.
    const double disc = d * d - 2.0 * Mu / (phiF * f * b);
    if (disc >= 0) {
        const double a = d - std::sqrt(disc);
        if (a <= aMax) {
            r.a = a;
            r.As = f * a * b / fy;
            r.c = a / sb.beta1;
            r.et = sb.ecu * (d - r.c) / r.c;
            return r;
        }
    }
    // The block is held at the tension-controlled limit and compression steel takes the rest.
    const double M1 = phiF * f * aMax * b * (d - aMax / 2.0);
    const double As1 = f * aMax * b / fy;
    // Compression-steel stress at cMax, capped at fy; it is non-positive when dp lies at or below
    // the neutral axis.
    const double fsc = std::min(fy, ES * sb.ecu * (cMax - dp) / cMax);
    const double M2 = std::max(0.0, Mu - M1);
    // With no compression in the steel no finite Asc exists, so Asc and As become infinite and ok
    // is false.
    const double Asc = fsc > 0 ? M2 / (phiF * fsc * (d - dp)) : INF;
    const double As2 = std::isfinite(Asc) ? Asc * fsc / fy : INF;
    r.doubly = true;
    r.Asc = Asc;
    r.As = As1 + As2;
    r.a = aMax;
    r.c = cMax;
    r.et = etl;
    r.ok = std::isfinite(Asc);
    return r;
}

Capacity BeamEngine::capacity(double As, double Asc, double b, double d, double dp, double fck, double fy,
                              double phiF) {
    // With no tension steel the compression bars carry nothing.
    if (!(As > 0)) {
        Capacity r;
        r.et = INF;
        r.phi = phiF;
        return r;
    }
    // Wraps the two areas into layers at d and dp and defers to the layered version.
    std::vector<Layer> layers{{As, d}};
    if (Asc > 0) layers.push_back({Asc, dp});
    return capacity(layers, b, fck, fy, phiF);
}

// Finds the neutral axis by bisection so that concrete and steel forces balance, then takes
// moments and scales by a strain-dependent φ. Layers with no area are left out of the depth bounds
// and the area total.
Capacity BeamEngine::capacity(const std::vector<Layer>& layers, double b, double fck, double fy, double phiF) {
    Capacity r;
    const auto sb = kc::stressBlock(fck);
    const double f = sb.eta * 0.85 * fck;
    double yMax = 0, yMin = INF, area = 0;
    for (const Layer& l : layers) {
        if (!(l.As > 0)) continue;
        area += l.As;
        yMax = std::max(yMax, l.y);
        yMin = std::min(yMin, l.y);
    }
    // No steel, width or depth gives zero strength with et = INF and the full phiF.
    if (!(area > 0) || !(b > 0) || !(yMax > 0)) {
        r.et = INF;
        r.phi = phiF;
        return r;
    }
    auto stress = [&](double y, double c) { return std::clamp(ES * sb.ecu * (c - y) / c, -fy, fy); };
    // Net compression at neutral-axis depth c; it grows with c, from −fy·ΣAs near 0 upwards.
    auto net = [&](double c) {
        double F = f * sb.beta1 * c * b;
        for (const Layer& l : layers) F += l.As * stress(l.y, c);
        return F;
    };
    double lo = 0, hi = yMax;
    while (net(hi) < 0 && hi < 1e9) hi *= 2;
    // Bisection stops after 200 halvings or when the bracket is within 1e-12 of hi.
    for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
        const double mid = 0.5 * (lo + hi);
        (net(mid) < 0 ? lo : hi) = mid;
    }
    const double c = 0.5 * (lo + hi);
    const double a = sb.beta1 * c;
    // A couple: the moment of every force about the compression face.
    double Mn = -f * a * b * a / 2.0;
    double fsc = 0;
    for (const Layer& l : layers) {
        const double s = stress(l.y, c);
        Mn -= l.As * s * l.y;
        // fsc reports the stress of the shallowest layer only when layers sit at more than one
        // depth and that layer lies above the neutral axis.
        if (yMin < yMax && l.y == yMin && l.y < c) fsc = s;
    }
    const double et = sb.ecu * (yMax - c) / c;
    const double ey = kc::epsY(fy);
    const double etl = kc::epsTL(fy);
    double phi;
    // φ runs linearly from 0.65 at yield strain to phiF at etl. If ey were 0.002, etl 0.005 and
    // phiF 0.85, et = 0.0035 would give 0.65 + 0.2·0.5 = 0.75.
    if (et >= etl)
        phi = phiF;
    else if (et <= ey)
        phi = 0.65;
    else
        phi = 0.65 + (phiF - 0.65) * (et - ey) / (etl - ey);
    r.a = a;
    r.c = c;
    r.et = et;
    r.fsc = fsc;
    r.phi = phi;
    r.phiMn = phi * Mn;
    return r;
}

// Ab is the average bar area, so the layer areas follow n1 and n2. Layer centres sit max(25, db) +
// db apart. Tension depths are measured from the top, with the second layer higher; compression
// bars are placed from the top, with the second layer lower. With h = 600, cover 40, tie 10 and db
// 25: y1 = 537.5 and y2 = 487.5 on the tension face.
std::vector<Layer> BeamEngine::layersOf(const BarGroup& g, double h, double cover, double tieDb, bool tensionFace) {
    const double Ab = g.n > 0 ? g.As / g.n : 0.0;
    const double gap = std::max(25.0, g.db) + g.db;
    const double near = cover + tieDb + g.db / 2.0;  // first layer, from its own face
    std::vector<Layer> out;
    const double y1 = tensionFace ? h - near : near;
    out.push_back({g.n1 * Ab, y1});
    if (g.n2 > 0) out.push_back({g.n2 * Ab, tensionFace ? y1 - gap : y1 + gap});
    return out;
}

double BeamEngine::phiMn(double As, double Asc, double b, double d, double dp, double fck, double fy, double phiF) {
    return capacity(As, Asc, b, d, dp, fck, fy, phiF).phiMn;
}

double BeamEngine::AsMin(double b, double d, double fck, double fy) {
    // For fck = 25 and fy = 400 the ratios are 0.003125 and 0.0035, so b = 300 and d = 500 need
    // 525 mm².
    return std::max(0.25 * std::sqrt(fck) / fy, 1.4 / fy) * b * d;
}

// ---------------------------------------------------------------------------------------------
// Bars

int BeamEngine::maxPerLayer(double b, double cover, double tieDb, double barDb) {
    // n bars with n − 1 gaps of g fit when n·db + (n − 1)·g ≤ w, which gives n ≤ (w + g)/(db + g).
    // For b = 300, cover 40, tie 10 and db 25: w = 200, so 225/50 = 4.5 and four bars fit.
    const double w = b - 2.0 * cover - 2.0 * tieDb;
    const double g = std::max(25.0, barDb);
    const double n = std::floor((w + g) / (barDb + g));
    if (!(n > 0)) return 0;
    // The cap of 1000 keeps a huge width from overflowing the int; a non-positive count returns 0.
    return n > 1000 ? 1000 : static_cast<int>(n);
}

// Returns the bar-count-weighted centroid depth of the layers. With d1 = 537.5, d2 = 487.5, n1 = 3
// and n2 = 2: (1612.5 + 975)/5 = 517.5.
double BeamEngine::dEff(double h, double cover, double tieDb, double barDb, int n1, int n2) {
    const double d1 = h - cover - tieDb - barDb / 2.0;
    if (n2 <= 0) return d1;
    const double d2 = d1 - std::max(25.0, barDb) - barDb;
    return (d1 * n1 + d2 * n2) / (n1 + n2);
}

std::optional<BarGroup> BeamEngine::pickBars(double AsReq, double b, double cover, double tieDb,
                                             const std::vector<std::string>& sizes, int maxLayers) {
    std::optional<BarGroup> best;
    // A NaN demand returns no group; an infinite demand is skipped later by the layer-capacity
    // test.
    if (std::isnan(AsReq)) return best;
    for (const auto& name : sizes) {
        auto bar = kc::bar(name);
        if (!bar) continue;
        const int per = maxPerLayer(b, cover, tieDb, bar->db);
        // A size that cannot put two bars in a layer is never offered; every group has at least
        // two bars.
        if (per < 2) continue;
        // Counted in double first: an infinite or absurd demand must not reach an int.
        const double nd = std::max(2.0, std::ceil(AsReq / bar->area));
        if (nd > static_cast<double>(per) * maxLayers) continue;
        BarGroup g;
        g.dia = std::string(bar->name);
        g.db = bar->db;
        g.n = static_cast<int>(nd);
        if (g.n <= per) {
            g.layers = 1;
            g.n1 = g.n;
            g.n2 = 0;
        } else {
            g.layers = 2;
            // The first layer takes the odd bar, so seven bars split 4 + 3, and n1 never exceeds
            // per because n ≤ 2·per.
            g.n1 = (g.n + 1) / 2;
            g.n2 = g.n - g.n1;
        }
        g.As = g.n * bar->area;
        // Least area wins, then fewer bars. On a full tie the earlier size in sizes is kept.
        if (!best || g.As < best->As || (g.As == best->As && g.n < best->n)) best = g;
    }
    return best;
}

// ---------------------------------------------------------------------------------------------
// Shear

Stirrup BeamEngine::shear(double Vu, double b, double d, double fck, double fyt, double phiV, const std::string& tie,
                          int legs, double lambda) {
    Stirrup r;
    r.Vu = Vu;
    r.tie = tie;
    r.legs = legs;
    const auto tb = kc::bar(tie);
    // An unknown tie gives Av = 0, which leaves sMin and sReq at zero and no ladder spacing fits.
    const double Ab = tb ? tb->area : 0.0;
    const ShearBase s = shearBase(Vu, b, d, fck, phiV, Ab, legs, lambda);
    r.Vc = s.Vc;
    r.VsMax = s.VsMax;
    r.VsReq = s.VsReq;
    r.sMax = s.sMax;
    // Stirrup force above VsMax cannot be supplied at any spacing; the section itself fails.
    if (s.VsReq > s.VsMax) {
        r.mode = "section";
        r.ok = false;
        return r;
    }
    if (Vu <= 0.5 * phiV * s.Vc) {
        r.mode = "none";
        r.ok = true;
        return r;
    }
    // sMin is the spacing that just gives minimum shear steel, capped at sMax. With Av = 142, fyt
    // = 400, b = 300 and a coefficient of 0.35: 56800/105 ≈ 541, capped at 250. sReq for VsReq =
    // 100000 and d = 500 is 142·400·500/100000 = 284, so the limit is 250.
    const double sMin = std::min(s.Av * fyt / (minShearCoef(fck) * b), s.sMax);
    const double sReq = s.VsReq > 0 ? s.Av * fyt * d / s.VsReq : INF;
    r.sMin = sMin;
    r.sReq = sReq;
    const double limit = std::min(sReq, sMin);
    // The first ladder value not above the limit is taken; if none qualifies, s stays empty and ok
    // is false.
    for (double v : SLAD) {
        if (v <= limit) {
            r.s = v;
            break;
        }
    }
    r.mode = Vu > phiV * s.Vc ? "stirrup" : "min";
    r.ok = r.s.has_value();
    // With no spacing chosen, the strength falls back to the concrete share alone.
    r.phiVn = phiV * (s.Vc + (r.s ? s.Av * fyt * d / *r.s : 0.0));
    return r;
}

// ---------------------------------------------------------------------------------------------
// Design

std::vector<Warning> BeamEngine::checkInput(const Beam& beam, const Options& opt) {
    // The largest main size feeds the depth check only when both names are known and correctly
    // ordered. The size warnings are appended after the common ones.
    const int lo = mainIndex(opt.diaMin);
    const int hi = mainIndex(opt.diaMax);
    std::optional<double> largest;
    if (lo >= 0 && hi >= 0 && lo <= hi) largest = kc::bar(MAIN[hi])->db;
    std::vector<Warning> w = commonChecks(beam, opt, largest);
    const std::string sizes = "(D16, D19, D22, D25, D29, D32)";
    if (lo < 0) warn(w, "diaMin", "최소 주근 '" + opt.diaMin + "'은(는) 고를 수 없는 철근입니다. " + sizes);
    if (hi < 0) warn(w, "diaMax", "최대 주근 '" + opt.diaMax + "'은(는) 고를 수 없는 철근입니다. " + sizes);
    if (lo >= 0 && hi >= 0 && lo > hi) warn(w, "diaMax", "최대 주근이 최소 주근보다 작습니다.");
    return w;
}

DesignResult BeamEngine::design1(const Beam& beam, const Options& opt, const std::vector<std::string>& sizes) {
    std::optional<double> largest;
    std::vector<Warning> w;
    // Unknown sizes are reported and skipped; largest tracks the biggest known diameter for the
    // depth check.
    for (const auto& s : sizes) {
        auto bar = kc::bar(s);
        if (!bar) {
            warn(w, "dia", "주근 '" + s + "'을(를) 알 수 없습니다.");
            continue;
        }
        largest = std::max(largest.value_or(0.0), bar->db);
    }
    if (sizes.empty()) warn(w, "dia", "주근 크기를 하나 이상 주십시오.");
    auto common = commonChecks(beam, opt, largest);
    w.insert(w.end(), common.begin(), common.end());
    if (!w.empty()) return inputResult(std::move(w));

    DesignResult r;
    if (anyNegative(beam)) r.notes.push_back("모멘트와 전단력은 크기(절댓값)로 보았습니다.");
    // Once input has passed, the tie and every entry of sizes are known bars and sizes is
    // non-empty, so these lookups find a bar.
    const double tieDb = kc::bar(opt.tie)->db;
    // The depth first assumed is that of the first size in one layer.
    const double db0 = kc::bar(sizes.front())->db;
    const double dp0 = opt.cover + tieDb + db0 / 2.0;

    // Sizes one face from its moment. It starts with the first size as two bars in one layer,
    // since the actual bars are not known yet, and dp0 serves as the compression depth in the
    // first pass.
    auto designFace = [&](double Mu) {
        Face f;
        f.Mu = Mu;
        f.dp = dp0;
        double d = dEff(beam.h, opt.cover, tieDb, db0, 2, 0);
        f.AsReq = requiredAs(Mu, beam.b, d, dp0, opt, f.fl);
        f.bars = pickBars(f.AsReq, beam.b, opt.cover, tieDb, sizes, opt.maxLayers);
        // A second layer (or another size) moves the centroid; size again at the depth the bars
        // really have, keeping the first pick when the deeper demand no longer fits.
        if (f.bars && (f.bars->layers == 2 || f.bars->db != db0)) {
            d = dEff(beam.h, opt.cover, tieDb, f.bars->db, f.bars->n1, f.bars->n2);
            f.AsReq = requiredAs(Mu, beam.b, d, dp0, opt, f.fl);
            if (auto again = pickBars(f.AsReq, beam.b, opt.cover, tieDb, sizes, opt.maxLayers)) f.bars = again;
        }
        f.d = d;
        if (f.bars) f.dp = opt.cover + tieDb + f.bars->db / 2.0;
        // Rounding up to whole bars may leave the face over-reinforced; the opposite face then has
        // to give the compression steel that restores the least tensile strain.
        if (f.bars && Mu > 0) {
            // The tension bars alone are checked for strain; if over-reinforced, the shortfall
            // becomes Asc at dp0, and an infinite need fails fl.ok.
            const auto ten = layersOf(*f.bars, beam.h, opt.cover, tieDb, true);
            if (capacity(ten, beam.b, opt.fck, opt.fy, opt.phi.F).et < kc::epsTMin(opt.fy)) {
                const double need = ascForStrain(ten, beam.b, dp0, opt);
                f.fl.doubly = true;
                f.fl.Asc = std::max(f.fl.Asc, need);
                f.fl.ok = f.fl.ok && std::isfinite(need);
            }
        }
        return f;
    };
    // A doubly reinforced face needs at least its compression steel on the opposite face.
    auto holdCompression = [&](Face& comp, const Face& ten) {
        if (!ten.fl.doubly) return;
        const double have = comp.bars ? comp.bars->As : 0.0;
        if (have >= ten.fl.Asc) return;
        if (auto p = pickBars(ten.fl.Asc, beam.b, opt.cover, tieDb, sizes, opt.maxLayers)) {
            comp.bars = p;
            comp.dp = opt.cover + tieDb + p->db / 2.0;
            comp.forAsc = true;
        }
    };

    double totalAs = 0;
    std::array<double, 3> spacing{};
    // Compression steel is exchanged both ways before either face settles, because settleFace
    // reads the opposite face's final bars.
    for (size_t i = 0; i < 3; ++i) {
        const Zone& zn = beam.zones[i];
        ZoneResult& z = r.zones[i];
        z.bot = designFace(std::abs(zn.Mpos));
        z.top = designFace(std::abs(zn.Mneg));
        holdCompression(z.bot, z.top);
        holdCompression(z.top, z.bot);
        settleFace(z.top, z.bot, beam, opt, tieDb, false);
        settleFace(z.bot, z.top, beam, opt, tieDb, false);
        z.stirrup = shear(std::abs(zn.V), beam.b, std::min(z.top.d, z.bot.d), opt.fck, opt.fytOrFy(), opt.phi.V,
                          opt.tie, opt.legs, opt.lambda);
        finishZone(z);
        // A face with no bars adds kNoBarsAs, so in design any result where every face fits
        // outranks one where a face has none.
        totalAs += (z.top.bars ? z.top.bars->As : kNoBarsAs) + (z.bot.bars ? z.bot.bars->As : kNoBarsAs);
        spacing[i] = scheduleSpacing(z.stirrup);
    }
    r.totalAs = totalAs;
    // The end spacing is the tighter of the two end zones; the middle zone keeps its own.
    r.sEnd = std::min(spacing[0], spacing[2]);
    r.sMid = spacing[1];
    r.dia = sizes.front();
    r.dias = sizes;
    r.tie = opt.tie;
    r.legs = opt.legs;
    finishResult(r);
    return r;
}

// Runs one single-size design per main size from diaMin to diaMax. A passing result beats a
// failing one. Among passing results less steel wins, and among failing ones the smaller worst
// ratio wins; on a tie the earlier size stays. checkInput guarantees lo ≤ hi, so best is set.
DesignResult BeamEngine::design(const Beam& beam, const Options& opt) {
    auto w = checkInput(beam, opt);
    if (!w.empty()) return inputResult(std::move(w));
    const int lo = mainIndex(opt.diaMin);
    const int hi = mainIndex(opt.diaMax);
    std::optional<DesignResult> best;
    for (int i = lo; i <= hi; ++i) {
        DesignResult r = design1(beam, opt, {std::string(MAIN[i])});
        // A non-ok status from design1 is returned at once instead of being ranked.
        if (r.status != Status::ok) return r;
        bool better = !best || (r.ok && !best->ok) || (r.ok && best->ok && r.totalAs < best->totalAs) ||
                      (!r.ok && !best->ok && r.zones[r.worst].ratio < best->zones[best->worst].ratio);
        if (better) best = std::move(r);
    }
    return *best;
}

DesignResult BeamEngine::verify(const Beam& beam, const Fixed& fix, const Options& opt) {
    // Fixed tie and legs override the options in a local copy, so validation and the checks see
    // the values actually placed.
    Options o = opt;
    if (fix.tie) o.tie = *fix.tie;
    if (fix.legs) o.legs = *fix.legs;
    std::vector<Warning> w;
    auto bar = kc::bar(fix.dia);
    if (!bar) warn(w, "fix.dia", "주근 '" + fix.dia + "'을(를) 알 수 없습니다. (D10 ~ D35)");
    auto common = commonChecks(beam, o, bar ? std::optional<double>(bar->db) : std::nullopt);
    w.insert(w.end(), common.begin(), common.end());
    auto spacingOk = [&](const std::optional<double>& s, const char* key) {
        if (s && (!finite(*s) || *s <= 0 || *s > 2000))
            warn(w, key, "스터럽 간격은 0보다 크고 2,000 mm 이하로 입력하십시오.");
    };
    spacingOk(fix.sEnd, "fix.sEnd");
    spacingOk(fix.sMid, "fix.sMid");
    if (!w.empty()) return inputResult(std::move(w));

    const double tieDb = kc::bar(o.tie)->db;
    // Bars per layer and the compression depth follow from the one fixed diameter shared by all
    // faces.
    const int per = maxPerLayer(beam.b, o.cover, tieDb, bar->db);
    const double dp = o.cover + tieDb + bar->db / 2.0;

    // Build the faces first: each face's strength may need the opposite face's bars.
    std::array<std::array<Face, 2>, 3> faces{};  // [zone][0 top, 1 bottom]
    for (size_t i = 0; i < 3; ++i) {
        for (int t = 0; t < 2; ++t) {
            const auto& ff = t == 0 ? fix.zones[i].top : fix.zones[i].bot;
            std::string key = "fix.zones." + std::string(ZONES[i]) + (t == 0 ? ".top" : ".bot");
            Face& f = faces[i][t];
            f.dp = dp;
            // A missing face or n = 0 leaves the face without bars, and settleFace then passes it
            // only when its moment is zero. Layer counts given with n = 0 are rejected.
            if (!ff || ff->n == 0) {
                if (ff && (ff->n1.value_or(0) != 0 || ff->n2.value_or(0) != 0))
                    warn(w, key, "철근 수 n이 0인데 단별 철근 수가 있습니다.");
                continue;
            }
            if (ff->n < 0 || ff->n > 1000) {
                warn(w, key + ".n", "철근 수는 0 이상으로 입력하십시오.");
                continue;
            }
            // Unspecified layers fill the first layer up to per and put the rest in the second: n
            // = 7 with per = 4 gives 4 + 3. A given n1 alone leaves the remainder to n2.
            const int n1 = ff->n1 ? *ff->n1 : std::min(ff->n, per);
            const int n2 = ff->n2 ? *ff->n2 : ff->n - n1;
            if (n1 < 0 || n2 < 0 || n1 + n2 != ff->n) {
                warn(w, key, "1단과 2단 철근 수의 합이 철근 수 n과 같아야 합니다.");
                continue;
            }
            if (n1 == 0) {
                warn(w, key, "1단 철근 없이 2단 철근만 둘 수 없습니다.");
                continue;
            }
            BarGroup g;
            g.dia = fix.dia;
            g.db = bar->db;
            g.n = ff->n;
            g.n1 = n1;
            g.n2 = n2;
            g.layers = n2 > 0 ? 2 : 1;
            g.As = g.n * bar->area;
            f.bars = g;
            // Bars that overflow a layer are still built. settleFace then reports them with zero
            // strength instead of rejecting them as input.
            f.fits = n1 <= per && n2 <= per;
        }
    }
    if (!w.empty()) return inputResult(std::move(w));

    DesignResult r;
    if (anyNegative(beam)) r.notes.push_back("모멘트와 전단력은 크기(절댓값)로 보았습니다.");
    const auto tb = kc::bar(o.tie);
    const double fyt = o.fytOrFy();
    double totalAs = 0;
    for (size_t i = 0; i < 3; ++i) {
        const Zone& zn = beam.zones[i];
        ZoneResult& z = r.zones[i];
        z.top = faces[i][0];
        z.bot = faces[i][1];
        z.top.Mu = std::abs(zn.Mneg);
        z.bot.Mu = std::abs(zn.Mpos);
        for (Face* f : {&z.top, &z.bot}) {
            // A face without bars takes the depth of two bars in one layer, so AsReq still shows
            // what the moment would need.
            f->d = f->bars ? dEff(beam.h, o.cover, tieDb, bar->db, f->bars->n1, f->bars->n2)
                           : dEff(beam.h, o.cover, tieDb, bar->db, 2, 0);
            f->AsReq = requiredAs(f->Mu, beam.b, f->d, dp, o, f->fl);
        }
        settleFace(z.top, z.bot, beam, o, tieDb, true);
        settleFace(z.bot, z.top, beam, o, tieDb, true);

        Stirrup& st = z.stirrup;
        const double Vu = std::abs(zn.V);
        const double d = std::min(z.top.d, z.bot.d);
        // Uses the same section quantities as design's shear, but judges the supplied spacing
        // instead of choosing one.
        const ShearBase sb = shearBase(Vu, beam.b, d, o.fck, o.phi.V, tb->area, o.legs, o.lambda);
        st.Vu = Vu;
        st.tie = o.tie;
        st.legs = o.legs;
        st.Vc = sb.Vc;
        st.VsMax = sb.VsMax;
        st.VsReq = sb.VsReq;
        st.sMax = sb.sMax;
        st.sMin = std::min(sb.Av * fyt / (minShearCoef(o.fck) * beam.b), sb.sMax);
        st.sReq = sb.VsReq > 0 ? sb.Av * fyt * d / sb.VsReq : INF;
        st.s = i == 1 ? fix.sMid : fix.sEnd;
        // With no spacing given, only the concrete share counts. phiVn is always set here, so the
        // dereference below finds a value.
        st.phiVn = o.phi.V * (sb.Vc + (st.s ? sb.Av * fyt * d / *st.s : 0.0));
        // The mode only labels the demand level; pass or fail comes from the ok test below.
        if (sb.VsReq > sb.VsMax)
            st.mode = "section";
        else if (Vu <= 0.5 * o.phi.V * sb.Vc)
            st.mode = "none";
        else
            st.mode = Vu > o.phi.V * sb.Vc ? "stirrup" : "min";
        // Passing needs a feasible section, demand within kTol of strength, and any given spacing
        // within sMax.
        st.ok = sb.VsReq <= sb.VsMax && Vu <= kTol * *st.phiVn && (!st.s || *st.s <= sb.sMax);
        finishZone(z);
        for (const Face* f : {&z.top, &z.bot})
            if (f->bars) totalAs += f->bars->As;
    }
    r.totalAs = totalAs;
    r.sEnd = fix.sEnd;
    r.sMid = fix.sMid;
    r.dia = fix.dia;
    r.dias = {fix.dia};
    r.tie = o.tie;
    r.legs = o.legs;
    r.fixed = true;
    finishResult(r);
    return r;
}

// ---------------------------------------------------------------------------------------------
// Depth and deflection

double BeamEngine::minDepth(double L, std::string_view cond, double fy) {
    // The last HDIV row whose key matches supplies the divisor. For example L = 6000 with 21 gives
    // 285.7 before the fy factor.
    double div = 21.0;  // an unknown support condition counts as continuous at both ends
    for (const auto& c : HDIV)
        if (c.key == cond) div = c.div;
    return L / div * kc::thicknessFactor(fy);
}

double BeamEngine::Ecm(double fck) { return kc::Ec(fck); }

double BeamEngine::frOf(double fck, double lambda) { return 0.63 * lambda * std::sqrt(fck); }

// Cracked transformed section. Balancing the first moments of area, b·c²/2 + (n−1)·Asp·(c−dp) =
// n·As·(d−c), gives (b/2)c² + Bc − C = 0, and the positive root is taken. Compression bars count
// at n − 1 because they displace concrete already included in the block.
double BeamEngine::IcrOf(double b, double d, double As, double dp, double Asp, double n) {
    if (!(As > 0) || !(d > 0)) return 0.0;
    const double A = b / 2.0;
    const double B = (n - 1.0) * Asp + n * As;
    const double C = (n - 1.0) * Asp * dp + n * As * d;
    const double c = (-B + std::sqrt(B * B + 4.0 * A * C)) / (2.0 * A);
    return b * c * c * c / 3.0 + (n - 1.0) * Asp * (c - dp) * (c - dp) + n * As * (d - c) * (d - c);
}

double BeamEngine::IeOf(double Mcr, double Ma, double Ig, double Icr) {
    // Uncracked sections (Ma ≤ Mcr), zero load or a missing Icr keep Ig.
    if (Ma <= 0 || Icr <= 0 || Mcr / Ma >= 1.0) return Ig;
    // Cubic weighting: Mcr/Ma = 0.5 gives r3 = 0.125, so Ie = 0.125·Ig + 0.875·Icr, never above
    // Ig.
    const double r3 = std::pow(Mcr / Ma, 3);
    return std::min(Ig, r3 * Ig + (1.0 - r3) * Icr);
}

double BeamEngine::IeAvg(std::string_view cond, std::optional<double> Ii, double Im, std::optional<double> Ij) {
    if (cond == "both") return 0.70 * Im + 0.15 * (Ii.value_or(0.0) + Ij.value_or(0.0));
    if (cond == "one") return 0.85 * Im + 0.15 * std::max(Ii.value_or(0.0), Ij.value_or(0.0));
    if (cond == "cant") {
        if (Ii && Ij) return std::min(*Ii, *Ij);
        if (Ii) return *Ii;
        if (Ij) return *Ij;
        return Im;
    }
    return Im;
}

DeflectResult BeamEngine::deflect(const Beam& beam, const std::array<ZoneSteel, 3>& face,
                                  const std::array<ZoneService, 3>& moments, const Options& opt) {
    DeflectResult r;
    auto dim = [&](const char* key, double v, double hi, const char* what) {
        if (!finite(v) || v <= 0 || v > hi)
            warn(r.warnings, key, std::string(what) + "이(가) 올바르지 않습니다. 0보다 큰 값을 입력하십시오.");
    };
    dim("b", beam.b, kMaxDim, "보 폭 b");
    dim("h", beam.h, kMaxDim, "보 춤 h");
    dim("L", beam.L, kMaxSpan, "보 길이 L");
    if (!finite(opt.fck) || opt.fck <= 0 || opt.fck > 100)
        warn(r.warnings, "fck", "콘크리트 강도 fck는 0보다 크고 100 MPa 이하로 입력하십시오.");
    if (!finite(opt.lambda) || opt.lambda <= 0 || opt.lambda > 1)
        warn(r.warnings, "lambda", "경량콘크리트 계수 λ는 0보다 크고 1 이하로 입력하십시오.");
    // susL is only checked for being finite here; it is clamped to 0–1 before use.
    if (!finite(opt.susL)) warn(r.warnings, "susL", "활하중 지속분은 0 ~ 1 사이의 수로 입력하십시오.");
    const TimeFactor* xi = nullptr;
    // The last XI row with a matching key is kept; the later dereference relies on the warning
    // having returned early when none matched.
    for (const auto& x : XI)
        if (x.key == opt.xi) xi = &x;
    if (!xi) warn(r.warnings, "xi", "지속하중 기간 '" + opt.xi + "'을(를) 알 수 없습니다. (m3, m6, y1, y5)");
    for (size_t i = 0; i < 3; ++i) {
        const std::string k = "moments." + std::string(ZONES[i]);
        for (double v : {moments[i].D.pos, moments[i].D.neg, moments[i].L.pos, moments[i].L.neg})
            if (!finite(v) || std::abs(v) > kMaxMoment) {
                warn(r.warnings, k, "사용하중 모멘트가 올바르지 않거나 너무 큽니다.");
                break;
            }
        for (const auto& fs : {face[i].top, face[i].bot})
            if (fs && (!finite(fs->As) || fs->As < 0 || !finite(fs->d) || fs->d < 0 || !finite(fs->dp) || fs->dp < 0)) {
                warn(r.warnings, "face." + std::string(ZONES[i]), "철근 면적과 유효깊이가 올바르지 않습니다.");
                break;
            }
    }
    if (!r.warnings.empty()) {
        r.status = Status::input;
        return r;
    }

    const double b = beam.b, h = beam.h, L = beam.L;
    r.Ec = Ecm(opt.fck);
    r.n = ES / r.Ec;
    r.Ig = b * h * h * h / 12.0;
    r.fr = frOf(opt.fck, opt.lambda);
    // Cracking moment of the gross section: fr times Ig over the distance h/2 to the extreme
    // fibre.
    r.Mcr = r.fr * r.Ig / (h / 2.0);
    // Middle: bottom bars in tension; ends: top bars in tension.
    for (size_t i = 0; i < 3; ++i) {
        const bool mid = i == 1;
        const auto& ten = mid ? face[i].bot : face[i].top;
        const auto& com = mid ? face[i].top : face[i].bot;
        r.Icr[i] = ten ? IcrOf(b, ten->d, ten->As, com ? com->dp : 0.0, com ? com->As : 0.0, r.n) : 0.0;
    }
    const bool cant = beam.cond == "cant";
    // One load level, where f is the fraction of live load added to dead: 0 for dead, 1 for total,
    // susL for sustained. The middle zone uses positive moments and the ends negative ones.
    auto level = [&](double f) {
        DeflectLevel lv;
        lv.f = f;
        for (size_t i = 0; i < 3; ++i) {
            const auto& m = moments[i];
            lv.Ma[i] = i == 1 ? std::abs(m.D.pos) + f * std::abs(m.L.pos) : std::abs(m.D.neg) + f * std::abs(m.L.neg);
            lv.Ie[i] = IeOf(r.Mcr, lv.Ma[i], r.Ig, r.Icr[i]);
        }
        lv.IeAvg = IeAvg(beam.cond, lv.Ie[0], lv.Ie[1], lv.Ie[2]);
        if (cant)
            lv.delta = std::max(lv.Ma[0], lv.Ma[2]) * L * L / (4.0 * r.Ec * lv.IeAvg);
        else
            lv.delta = std::max(0.0, 5.0 * L * L / (48.0 * r.Ec * lv.IeAvg) * (lv.Ma[1] - 0.1 * (lv.Ma[0] + lv.Ma[2])));
        return lv;
    };
    const double sus = std::clamp(opt.susL, 0.0, 1.0);
    r.dead = level(0.0);
    r.total = level(1.0);
    r.sustained = level(sus);
    r.deltaD = r.dead.delta;
    r.deltaDL = r.total.delta;
    // The live-load share is the increase from dead to total, never below zero.
    r.deltaL = std::max(0.0, r.deltaDL - r.deltaD);
    r.deltaSus = r.sustained.delta;
    const auto& topM = face[1].top;
    const auto& botM = face[1].bot;
    // ρ′ is the middle zone's top steel over b times the middle bottom depth, and 0 when either
    // face is missing.
    r.rhoP = topM && botM && topM->As > 0 && botM->d > 0 ? topM->As / (b * botM->d) : 0.0;
    r.xi = xi->xi;
    // The long-term multiplier falls with compression steel: ρ′ = 0.005 and xi = 2 give 2/1.25 =
    // 1.6.
    r.lambdaDelta = r.xi / (1.0 + 50.0 * r.rhoP);
    r.deltaLong = r.lambdaDelta * r.deltaSus;
    r.deltaAfter = r.deltaLong + r.deltaL;
    r.limit = limitOf(opt.limit);
    r.allowed = L / r.limit.div;
    // A "live" limit checks only the live increment; any other limit checks long-term sustained
    // plus live deflection.
    r.checked = r.limit.check == "live" ? r.deltaL : r.deltaAfter;
    r.ratio = r.checked / r.allowed;
    r.ok = r.checked <= kTol * r.allowed;
    return r;
}

// ---------------------------------------------------------------------------------------------
// JSON

Json Flexure::toJson() const {
    Json j;
    j["As"] = jsonNumber(As);
    j["a"] = jsonNumber(a);
    j["c"] = jsonNumber(c);
    j["et"] = jsonNumber(et);
    j["ok"] = ok;
    j["Asc"] = jsonNumber(Asc);
    j["doubly"] = doubly;
    return j;
}

Json BarGroup::toJson() const {
    Json j;
    j["dia"] = dia;
    j["n"] = n;
    j["n1"] = n1;
    j["n2"] = n2;
    j["layers"] = layers;
    j["As"] = As;
    return j;
}

Json Face::toJson() const {
    Json j;
    j["Mu"] = jsonNumber(Mu);
    j["AsReq"] = jsonNumber(AsReq);
    j["d"] = jsonNumber(d);
    j["fl"] = fl.toJson();
    j["bars"] = bars ? bars->toJson() : Json(nullptr);
    j["phiMn"] = jsonNumber(phiMn);
    j["ratio"] = jsonNumber(ratio);
    j["ok"] = ok;
    j["forAsc"] = forAsc;
    // fits is emitted only when false, and reason only when non-empty, keeping the common case
    // short.
    if (!fits) j["fits"] = false;
    j["et"] = jsonNumber(et);
    j["etMin"] = jsonNumber(etMin);
    if (!reason.empty()) j["reason"] = reason;
    return j;
}

Json Stirrup::toJson() const {
    Json j;
    j["mode"] = mode;
    j["Vu"] = jsonNumber(Vu);
    j["Vc"] = jsonNumber(Vc);
    j["VsReq"] = jsonNumber(VsReq);
    j["VsMax"] = jsonNumber(VsMax);
    j["s"] = jsonNumber(s);
    j["sMax"] = jsonNumber(sMax);
    j["sMin"] = jsonNumber(sMin);
    j["sReq"] = jsonNumber(sReq);
    j["tie"] = tie;
    j["legs"] = legs;
    j["phiVn"] = jsonNumber(phiVn);
    j["ok"] = ok;
    return j;
}

Json ZoneResult::toJson() const {
    Json j;
    j["top"] = top.toJson();
    j["bot"] = bot.toJson();
    j["stirrup"] = stirrup.toJson();
    j["d"] = jsonNumber(d);
    j["ratio"] = jsonNumber(ratio);
    j["ok"] = ok;
    return j;
}

namespace {
Json warningsJson(const std::vector<Warning>& ws) {
    Json a = Json::array();
    for (const auto& w : ws) a.push_back(Json{{"key", w.key}, {"message", w.message}});
    return a;
}
}  // namespace

Json DesignResult::toJson() const {
    Json j;
    j["status"] = std::string(statusName(status));
    j["warnings"] = warningsJson(warnings);
    j["notes"] = notes;
    // A non-ok status carries only status, warnings, notes and ok = false.
    if (status != Status::ok) {
        j["ok"] = false;
        return j;
    }
    j["ok"] = ok;
    j["dia"] = dia;
    j["dias"] = dias;
    j["totalAs"] = jsonNumber(totalAs);
    j["sEnd"] = jsonNumber(sEnd);
    j["sMid"] = jsonNumber(sMid);
    j["tie"] = tie;
    j["legs"] = legs;
    if (fixed) j["fixed"] = true;
    Json w;
    w["zone"] = std::string(ZONES[worst]);
    const Json zw = zones[worst].toJson();
    // The worst entry merges the worst zone's name with every field of that zone's own JSON.
    for (auto it = zw.begin(); it != zw.end(); ++it) w[it.key()] = it.value();
    j["worst"] = w;
    Json z;
    for (size_t i = 0; i < 3; ++i) z[std::string(ZONES[i])] = zones[i].toJson();
    j["zones"] = z;
    return j;
}

Json DeflectLevel::toJson() const {
    Json j;
    j["f"] = f;
    j["Ma"] = Json{{"I", jsonNumber(Ma[0])}, {"M", jsonNumber(Ma[1])}, {"J", jsonNumber(Ma[2])}};
    j["Ie"] = Json{{"I", jsonNumber(Ie[0])}, {"M", jsonNumber(Ie[1])}, {"J", jsonNumber(Ie[2])}};
    j["IeAvg"] = jsonNumber(IeAvg);
    j["delta"] = jsonNumber(delta);
    return j;
}

// As with DesignResult, a non-ok status emits only status, warnings and ok = false.
Json DeflectResult::toJson() const {
    Json j;
    j["status"] = std::string(statusName(status));
    j["warnings"] = warningsJson(warnings);
    if (status != Status::ok) {
        j["ok"] = false;
        return j;
    }
    j["ok"] = ok;
    j["Ec"] = jsonNumber(Ec);
    j["n"] = jsonNumber(n);
    j["Ig"] = jsonNumber(Ig);
    j["fr"] = jsonNumber(fr);
    j["Mcr"] = jsonNumber(Mcr);
    j["Icr"] = Json{{"I", jsonNumber(Icr[0])}, {"M", jsonNumber(Icr[1])}, {"J", jsonNumber(Icr[2])}};
    j["dead"] = dead.toJson();
    j["total"] = total.toJson();
    j["sustained"] = sustained.toJson();
    j["deltaD"] = jsonNumber(deltaD);
    j["deltaDL"] = jsonNumber(deltaDL);
    j["deltaL"] = jsonNumber(deltaL);
    j["deltaSus"] = jsonNumber(deltaSus);
    j["rhoP"] = jsonNumber(rhoP);
    j["xi"] = jsonNumber(xi);
    j["lambdaDelta"] = jsonNumber(lambdaDelta);
    j["deltaLong"] = jsonNumber(deltaLong);
    j["deltaAfter"] = jsonNumber(deltaAfter);
    j["limit"] = Json{{"key", limit.key}, {"name", limit.name}, {"div", limit.div}, {"check", limit.check},
                      {"note", limit.note}};
    j["allowed"] = jsonNumber(allowed);
    j["checked"] = jsonNumber(checked);
    j["ratio"] = jsonNumber(ratio);
    return j;
}

}  // namespace kesto::beam
