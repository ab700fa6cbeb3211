/*
 * Checks a bolted shear connection between an H-beam web and one or two plates, and searches for a
 * bolt layout and plate thickness that pass. design() first validates the raw input and collects
 * every problem as a warning. It then builds the candidate plate thicknesses and tries layouts
 * through run(), keeping the first whose checks all pass. run() is a single pass that derives bolt
 * and material properties, the design forces and eccentric moment, per-bolt demand, and bearing,
 * plate and block-shear capacities, then builds the check list and picks the governing ratio.
 * toJson() serializes the finished result, and the small helpers are pure lookups or formulas over
 * fixed tables.
 */
#include "modules/bolt/engine/boltengine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "base/numfmt.h"
#include "modules/steel/engine/steelbase.h"

namespace kesto::bolt {

namespace {

// Tolerance added to comparisons so that a demand equal to its capacity, up to rounding, still
// passes.
constexpr double kTol = 1e-9;

std::string num(double v, int d) { return fmt(v, d); }

// Bands are (limit, value) pairs scanned in order; the first limit at or above t wins, and the
// 1e-9 keeps a t exactly on a limit in that band. With bands {16→A, 40→B}, t = 20 gives B and t =
// 60 also gives B through the last-band fallback. Empty bands or a non-finite t give nullopt.
std::optional<double> bandValue(const std::vector<std::pair<double, double>>& bands, double t) {
    if (bands.empty() || !std::isfinite(t)) return std::nullopt;
    for (const auto& [limit, v] : bands)
        if (t <= limit + 1e-9) return v;
    return bands.back().second;
}

}  // namespace

const std::vector<std::string>& GRADES() { return steel::GRADES(); }

// Gives nullopt for an unknown grade or a non-finite thickness; run() dereferences this, so its
// callers must pass a known grade.
std::optional<double> matFy(const std::string& grade, double t) {
    const steel::Grade* g = steel::gradeOf(grade);
    return g ? bandValue(g->fy, t) : std::nullopt;
}

std::optional<double> matFu(const std::string& grade, double t) {
    const steel::Grade* g = steel::gradeOf(grade);
    return g ? bandValue(g->fu, t) : std::nullopt;
}

const std::vector<std::string>& SIZES() {
    static const std::vector<std::string> s{"M16", "M20", "M22", "M24", "M27", "M30"};
    return s;
}

// Accepts only listed sizes and parses the digits after the leading letter, so "M20" gives 20 mm
// and anything unlisted gives nullopt.
std::optional<double> BDIA(const std::string& size) {
    for (const auto& s : SIZES())
        if (s == size) return std::stod(s.substr(1));
    return std::nullopt;
}

const std::vector<std::string>& BGRADES() {
    static const std::vector<std::string> g{"F8T", "F10T", "F13T"};
    return g;
}

// Unknown grades give nullopt, which design() rejects before run() dereferences the value.
std::optional<double> BGRADE(const std::string& grade) {
    if (grade == "F8T") return 800;
    if (grade == "F10T") return 1000;
    if (grade == "F13T") return 1300;
    return std::nullopt;
}

const std::vector<Hole>& HOLES() {
    // Each entry holds a key, a display label, the extra mm added to the hole diameter, and the
    // slip φ used when phiAuto is set.
    static const std::vector<Hole> h{{"std", "표준", 0, 1.00}, {"over", "과대", 3, 0.85}, {"sslot", "단슬롯", 3, 0.85}, {"lslot", "장슬롯", 6, 0.70}};
    return h;
}

// Returns a pointer into the static table, valid for the program's life, or nullptr for an unknown
// key.
const Hole* holeOf(const std::string& key) {
    for (const auto& h : HOLES())
        if (h.key == key) return &h;
    return nullptr;
}

// Kept ascending, because the automatic design takes the first passing thickness and so prefers
// the thinnest.
const std::vector<double>& PLATE_T() {
    static const std::vector<double> t{6, 8, 9, 10, 12, 14, 16, 19, 22, 25, 28, 32};
    return t;
}

// Gross bolt area π·d²/4; d = 20 gives 314.16 mm².
double abOf(double d) { return std::numbers::pi / 4 * d * d; }

double dhOf(double d, const std::string& hole) {
    const Hole* h = holeOf(hole);
    // Sizes up to 22 mm add 2 mm, larger sizes add 3 mm, then the hole type's extra is added: M20
    // standard gives 22 mm and M24 oversized gives 24 + 3 + 3 = 30 mm. An unknown hole key adds
    // nothing.
    return d + (d <= 22 ? 2 : 3) + (h ? h->extra : 0);
}

// Looks the diameter up by exact match and falls back to 1.25·d for any diameter not in the table;
// M20 gives 26 mm.
double edgeMin(double d) {
    static const std::pair<double, double> t[] = {{16, 22}, {20, 26}, {22, 28}, {24, 30}, {27, 34}, {30, 38}};
    for (auto [dd, e] : t)
        if (dd == d) return e;
    return 1.25 * d;
}

// hw is the clear web between flanges, Ix subtracts the two side voids from the bf·d rectangle,
// and Zx sums the flange and web plastic moduli. With d = 400, bf = 200, tw = 8, tf = 13: hw = 374
// mm and A = 5200 + 2992 = 8192 mm².
HSection hSection(double d, double bf, double tw, double tf) {
    HSection s;
    s.hw = d - 2 * tf;
    s.A = 2 * bf * tf + s.hw * tw;
    s.Ix = bf * d * d * d / 12 - (bf - tw) * s.hw * s.hw * s.hw / 12;
    s.Sx = s.Ix / (d / 2);
    s.Zx = 2 * bf * tf * (d - tf) / 2 + tw * s.hw * s.hw / 4;
    return s;
}

// Bolts are centred on the origin and stored row by row, so the last bolt's col is nc − 1. Rows
// step u by s and columns step v by sy. For nr = 3, nc = 1, s = 60: u = −60, 0, 60, Ip = 7200 mm²,
// Cx = 60, Cy = 0, height = 120 and width = 0.
Group group(int nr, int nc, double s, double sy) {
    Group g;
    for (int i = 0; i < nr; ++i)
        for (int j = 0; j < nc; ++j) {
            BoltPos b{(i - (nr - 1) / 2.0) * s, (j - (nc - 1) / 2.0) * sy, i, j};
            g.Ip += b.u * b.u + b.v * b.v;
            g.Cx = std::max(g.Cx, std::abs(b.u));
            g.Cy = std::max(g.Cy, std::abs(b.v));
            g.bolts.push_back(b);
        }
    g.height = (nr - 1) * s;
    g.width = (nc - 1) * sy;
    return g;
}

// holeDef selects the 1.2/2.4 coefficients, otherwise 1.5/3.0. Each bolt's Rn is k1·Lc·tt·Fu
// capped at k2·d·tt·Fu, and the u and v sums are the plate's total bearing in N.
Bearing bearing(const Group& g, double d, double dh, double s, double sy, double edgeU, double edgeV, double tt, double Fu,
                bool holeDef) {
    Bearing b;
    const double k1 = holeDef ? 1.2 : 1.5, k2 = holeDef ? 2.4 : 3.0;
    const int nc = g.bolts.empty() ? 0 : g.bolts.back().col + 1;
    for (const auto& p : g.bolts) {
        BearingBolt u, v;
        u.cap = v.cap = k2 * d * tt * Fu;
        // The lowest row bears toward the edge; the others toward the next hole.
        u.Lc = std::max(0.0, p.row == 0 ? edgeU - dh / 2 : s - dh);
        // The first column, or a single column, measures to the edge, and later columns measure to
        // the previous hole. With edge 40 and dh 22, Lc = 29. With an M20 bolt, 1.2·29 = 34.8 is
        // below the cap factor 2.4·20 = 48, so Lc governs.
        v.Lc = std::max(0.0, (p.col == 0 || nc == 1) ? edgeV - dh / 2 : sy - dh);
        u.Rn = std::min(k1 * u.Lc * tt * Fu, u.cap);
        v.Rn = std::min(k1 * v.Lc * tt * Fu, v.cap);
        b.sumU += u.Rn;
        b.sumV += v.Rn;
        b.u.push_back(u);
        b.v.push_back(v);
    }
    return b;
}

// Shear lengths run from the loaded edge across the group, and net areas deduct nr − 0.5 and nc −
// 0.5 holes. With edgeU 40, height 120, nr 3 and dh 22: Lgv = 160 and the net length is 105. Both
// forms share the tension term, and the smaller one sets Rn and the mode label.
BlockShear blockShear(const Group& g, int nr, int nc, double dh, double edgeU, double edgeV, double tt, double Fy, double Fu) {
    BlockShear b;
    const double Lgv = edgeU + g.height, Lgt = edgeV + g.width;
    b.Agv = Lgv * tt;
    b.Anv = std::max(0.0, Lgv - (nr - 0.5) * dh) * tt;
    b.Agt = Lgt * tt;
    b.Ant = std::max(0.0, Lgt - (nc - 0.5) * dh) * tt;
    const double rupture = 0.6 * Fu * b.Anv + K.ubs * Fu * b.Ant, yield = 0.6 * Fy * b.Agv + K.ubs * Fu * b.Ant;
    b.Rn = std::min(rupture, yield);
    b.mode = rupture <= yield ? "전단파단" : "전단항복";
    return b;
}

// Starts from the gross plastic modulus tns·H²/4 and deducts one hole per distinct row. Rows are
// rounded to 1e-6 so bolts of several columns on one row count once. A hole on the centreline
// removes tns·dh²/4, and an offset hole removes tns·dh·|u|. For H 200, tns 10, dh 22 and rows at
// −60, 0, 60: 100000 − 1210 − 2·13200 = 72390 mm³.
double zNet(const Group& g, double H, double tns, double dh) {
    double z = tns * H * H / 4;
    std::set<double> rows;
    for (const auto& b : g.bolts) rows.insert(std::round(b.u * 1e6) / 1e6);
    for (double u : rows) z -= u == 0 ? tns * dh * dh / 4 : tns * dh * std::abs(u);
    return std::max(0.0, z);
}

// Performs no validation of its own and dereferences the size, grade and material lookups, so the
// input must already have passed design()'s checks. The output is a full result with status ok
// even when checks fail.
BoltResult run(const BoltInput& in) {
    BoltResult r;
    r.in = in;
    r.dBolt = *BDIA(in.size);
    r.Ab = abOf(r.dBolt);
    r.dh = dhOf(r.dBolt, in.hole);
    r.FuBolt = *BGRADE(in.boltGrade);
    r.Fnt = 0.75 * r.FuBolt;
    r.Fnv = (in.threadsIn ? 0.40 : 0.50) * r.FuBolt;
    // Automatic tension is 0.70·Fnt·Ab in N, and a manual tb in kN is scaled to N. F10T M20 gives
    // 0.70·750·314.16 ≈ 164934 N.
    r.Tb = in.tbAuto ? 0.70 * r.Fnt * r.Ab : in.tb * 1000;
    r.ns = in.plies;
    r.tns = in.t * r.ns;
    // Beam strength is banded on the thicker of flange and web, web strength on tw alone, and
    // plate strength on the total thickness tns.
    r.FyBeam = *matFy(in.beamGrade, std::max(in.tf, in.tw));
    r.FuBeam = *matFu(in.beamGrade, std::max(in.tf, in.tw));
    r.FyWeb = *matFy(in.beamGrade, in.tw);
    r.FuWeb = *matFu(in.beamGrade, in.tw);
    r.FyPl = *matFy(in.plateGrade, r.tns);
    r.FuPl = *matFu(in.plateGrade, r.tns);
    r.beam = hSection(in.d, in.bf, in.tw, in.tf);

    // Design force.
    r.phiVnBeam = 1.00 * 0.6 * r.FyBeam * in.d * in.tw / 1000;
    // Pflg is the flange force, in kN, from the design moment divided by d − 2·tf.
    r.phiMnBeam = 0.90 * r.FyBeam * r.beam.Zx / 1e6;
    r.Pflg = r.phiMnBeam * 1000 / (in.d - 2 * in.tf);
    // Percentage mode scales the beam's own shear strength, and the axial force only when axial is
    // set. Direct mode takes magnitudes, so load signs are ignored.
    if (in.pct) {
        r.Vu = in.pctValue / 100 * r.phiVnBeam;
        r.Pu = in.axial ? in.pctValue / 100 * r.Pflg : 0;
    } else {
        r.Vu = std::abs(in.Vu);
        r.Pu = std::abs(in.Pu);
    }

    r.grp = group(in.nr, in.nc, in.s, in.sy);
    const Group& g = r.grp;
    const int n = in.nr * in.nc;
    // Plate size is the group extent plus an edge distance on both sides.
    r.H = g.height + 2 * in.ev;
    r.Wp = g.width + 2 * in.eh;

    // Eccentricity.
    r.da = in.daAuto ? in.eh + in.gap / 2 : in.da;
    // Writes da back so the result's input records the value actually used.
    r.in.da = r.da;
    // For M20 the limit is 11.6 mm.
    const double tLimit = r.dBolt / 2 + 1.6;
    // Each unmet conventional-tab condition adds a reason, and any reason makes the connection
    // non-conventional.
    if (r.da > K.daMax) r.convFails.push_back("da " + num(r.da, 0) + " > 89 mm");
    if (in.nc != 1) r.convFails.push_back("볼트 " + std::to_string(in.nc) + "열");
    if (n < K.nMin || n > K.nMax) r.convFails.push_back("볼트 " + std::to_string(n) + "개");
    if (in.t > tLimit + kTol) r.convFails.push_back("판 두께 " + num(in.t, 0) + " > " + num(tLimit, 1) + " mm");
    if (in.hole != "std" && in.hole != "sslot") r.convFails.push_back(holeOf(in.hole)->name + "구멍");
    r.conventional = r.convFails.empty();
    std::string reasons;
    for (const auto& f : r.convFails) reasons += (reasons.empty() ? "" : " · ") + f;
    // "on" always applies eccentricity, "auto" only for a non-conventional tab, and "off" never.
    r.eccUsed = in.ecc == "on" || (in.ecc == "auto" && !r.conventional);
    // da is in mm, so Vu 200 kN at da 45 mm gives 9 kN·m.
    r.Mu = r.eccUsed ? r.Vu * r.da / 1000 : 0;
    if (in.ecc == "auto" && !r.conventional) r.notes.push_back({"ecc", "통상형 전단탭 조건을 벗어나 편심을 고려했습니다. " + reasons});
    if (in.ecc == "off" && !r.conventional)
        r.notes.push_back({"ecc", "편심을 무시하도록 지정했으나 통상형 전단탭 조건을 벗어납니다 (" + reasons + "). 과소설계가 됩니다"});

    // Bolt forces, kN.
    r.Rv = r.Vu / n;
    // Moment components use the elastic polar method in kN·mm. Rmx, from Cx, adds to the axial
    // share, and Rmy, from Cy, adds to the shear share. Mu 9, Cx 60 and Ip 7200 give Rmx = 75 kN.
    // With Rv = 66.7, Rmax = hypot(66.7, 75) ≈ 100.3 kN.
    r.Rp = r.Pu / n;
    r.Rmx = g.Ip > 0 ? r.Mu * 1000 * g.Cx / g.Ip : 0;
    r.Rmy = g.Ip > 0 ? r.Mu * 1000 * g.Cy / g.Ip : 0;
    r.Rmax = std::hypot(r.Rv + r.Rmy, r.Rp + r.Rmx);

    // Bolt strength, kN per bolt.
    if (in.slip) {
        // Under phiAuto the slip φ comes from the hole table.
        r.phiS = in.phiAuto ? holeOf(in.hole)->slipPhi : in.phiSlip;
        // Per bolt in kN: φ·μ·hf·Tb·ns/1000. With φ 1, μ 0.5, hf 1, Tb 164934 N and one plane,
        // this gives about 82.5 kN.
        r.phiRn = r.phiS * in.mu * in.hf * r.Tb * r.ns / 1000;
    } else {
        r.phiS = PHI.boltShear;
        r.phiRn = PHI.boltShear * r.Fnv * r.Ab * r.ns / 1000;
    }

    // Bearing.
    r.brgWeb = bearing(g, r.dBolt, r.dh, in.s, in.sy, in.ewv, in.ewb, in.tw, r.FuWeb, in.holeDef);
    r.brgPlate = bearing(g, r.dBolt, r.dh, in.s, in.sy, in.ev, in.eh, r.tns, r.FuPl, in.holeDef);
    r.webGovU = r.brgWeb.sumU <= r.brgPlate.sumU;
    r.webGovV = r.brgWeb.sumV <= r.brgPlate.sumV;
    r.phiBrgU = PHI.bearing * std::min(r.brgWeb.sumU, r.brgPlate.sumU) / 1000;
    r.phiBrgV = PHI.bearing * std::min(r.brgWeb.sumV, r.brgPlate.sumV) / 1000;

    // Plate.
    const double Ag = r.H * r.tns, Anv = std::max(0.0, r.H - in.nr * r.dh) * r.tns;
    const double vy = PHI.shearYield * 0.6 * r.FyPl * Ag, vr = PHI.shearRupture * 0.6 * r.FuPl * Anv;
    r.plShear = std::min(vy, vr) / 1000;
    r.plShearMode = vy <= vr ? "전단항복" : "전단파단";
    // Gross plastic flexure of a rectangular plate in kN·m.
    r.plFlex = PHI.flexure * r.FyPl * r.tns * r.H * r.H / 4 / 1e6;
    r.Zn = zNet(g, r.H, r.tns, r.dh);
    r.plFlexNet = PHI.flexure * r.FyPl * r.Zn / 1e6;
    // Tension reuses the gross and net areas from the shear check.
    const double ty = PHI.tensionYield * r.FyPl * Ag, tr = PHI.tensionRupture * r.FuPl * Anv;
    r.plTension = std::min(ty, tr) / 1000;
    r.plTensionMode = ty <= tr ? "인장항복" : "인장파단";

    // Block shear.
    r.bsPlate = blockShear(g, in.nr, in.nc, r.dh, in.ev, in.eh, r.tns, r.FyPl, r.FuPl);
    r.bsWeb = blockShear(g, in.nr, in.nc, r.dh, in.ewv, in.ewb, in.tw, r.FyWeb, r.FuWeb);
    r.bsWebGov = r.bsWeb.Rn < r.bsPlate.Rn;
    r.phiBs = PHI.block * std::min(r.bsPlate.Rn, r.bsWeb.Rn) / 1000;

    // Spacing and edges.
    const double sMin = 8.0 / 3 * r.dBolt, eMin = edgeMin(r.dBolt);
    // Returns the required-to-actual ratio, where above 1 fails; a non-positive actual gives 99, a
    // certain failure.
    auto need = [](double min, double actual) { return actual > 0 ? min / actual : 99.0; };
    r.spacingRatio = need(sMin, in.s);
    // Column spacing counts only when there is more than one column.
    if (in.nc > 1) r.spacingRatio = std::max(r.spacingRatio, need(sMin, in.sy));
    // All four edges, of both plate and web, are held to the same eMin.
    for (double e : {in.ev, in.eh, in.ewb, in.ewv}) r.spacingRatio = std::max(r.spacingRatio, need(eMin, e));

    // Checks.
    auto add = [&](const char* id, const char* grp, std::string name, double demand, double cap, const char* unit, std::string sub,
                   bool flex = false) {
        // The ratio uses the capacity only when it is positive and finite. Otherwise it is 0 for a
        // flexure check with no demand, else 99. ok is tested separately against cap + kTol. The
        // returned pointer is used at once, because the next push_back may reallocate.
        Check c{id, grp, std::move(name), std::move(sub), demand, cap, 0, unit};
        if (cap > 0 && std::isfinite(cap)) c.ratio = demand / cap;
        else c.ratio = flex && demand <= 0 ? 0 : 99;
        c.ok = demand <= cap + kTol;
        r.checks.push_back(std::move(c));
        return &r.checks.back();
    };
    add("BOLT", "볼트", in.slip ? "고력볼트 미끄럼" : "고력볼트 전단", r.Rmax, r.phiRn, "kN",
        std::to_string(n) + "개 · 전단면 " + std::to_string(r.ns) +
            (in.slip ? " · Tb " + num(r.Tb / 1000, 1) + " kN · μ " + num(in.mu, 2) : " · Fnv " + num(r.Fnv, 0) + " MPa"));
    add("BRGV", "지압", "지압 (전단 방향)", r.Vu, r.phiBrgU, "kN", r.webGovU ? "단면(보 웨브)" : "플레이트");
    Check* brgt = add("BRGT", "지압", "지압 (축력 방향)", r.Pu, r.phiBrgV, "kN", r.webGovV ? "단면(보 웨브)" : "플레이트");
    // With no axial force, the axial bearing check is reference-only and skipped for ok and the
    // governing pick.
    brgt->ref = r.Pu <= 0;
    add("PLV", "플레이트", "판 전단", r.Vu, r.plShear, "kN", r.plShearMode);
    add("PLM", "플레이트", "판 휨 (전단면)", r.Mu, r.plFlex, "kN·m", "", true);
    // Net-section flexure is extra: a failure clears ok but leaves okMain.
    add("PLMN", "플레이트", "판 휨 (순단면)", r.Mu, r.plFlexNet, "kN·m", "", true)->extra = true;
    // Plate tension and the P + M interaction appear only when they have a demand; a zero capacity
    // contributes 99 to the sum.
    if (r.Pu > 0) add("PLP", "플레이트", "판 인장", r.Pu, r.plTension, "kN", r.plTensionMode);
    if (r.Pu > 0 && r.Mu > 0) {
        const double v = (r.plTension > 0 ? r.Pu / r.plTension : 99) + (r.plFlex > 0 ? r.Mu / r.plFlex : 99);
        add("PLC", "플레이트", "판 조합 (P + M)", v, 1.0, "-", "Pu/φPn + Mu/φMn");
    }
    add("BS", "블록전단", "블록전단", r.Vu, r.phiBs, "kN", (r.bsWebGov ? "보 웨브 · " + r.bsWeb.mode : "플레이트 · " + r.bsPlate.mode))->extra = true;
    // The spacing check is detail: it can fail ok but is never chosen as governing.
    add("SP", "상세", "간격 · 연단거리", r.spacingRatio, 1.0, "-", "s ≥ 2⅔d · e ≥ " + num(eMin, 0) + " mm")->detail = true;

    // The governing check is the largest ratio among non-reference, non-detail checks, and on a
    // tie the earlier check stays.
    r.ok = r.okMain = true;
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        const Check& c = r.checks[i];
        if (c.ref) continue;
        if (!c.ok) {
            r.ok = false;
            if (!c.extra) r.okMain = false;
        }
        if (c.detail) continue;
        if (r.gov < 0 || c.ratio > r.checks[static_cast<std::size_t>(r.gov)].ratio) r.gov = static_cast<int>(i);
    }

    // Geometry notes.
    if (r.H > r.beam.hw + kTol)
        r.notes.push_back({"nr", "플레이트 높이 " + num(r.H, 0) + " mm 가 보 웨브 순높이 " + num(r.beam.hw, 0) + " mm 를 넘습니다. 행 수 또는 연단거리를 줄이십시오"});
    // Geometry notes are advisory and change no check outcome.
    if (in.t < in.tw - kTol)
        r.notes.push_back({"t", "플레이트 두께 " + num(in.t, 0) + " mm 가 보 웨브 " + num(in.tw, 1) + " mm 보다 얇습니다. 실무에서는 보통 웨브 이상으로 잡습니다"});
    if (in.slip && in.hole == "lslot" && in.phiAuto)
        r.notes.push_back({"hole", "하중 방향 장슬롯으로 보아 미끄럼강도 φ 를 0.70 으로 낮췄습니다. 직각 방향 슬롯이면 φ 를 직접 1.00 으로 지정하십시오"});
    // Notes spacing that lies between the 2⅔d minimum and the 3d recommendation.
    if (in.s < 3 * r.dBolt - kTol && in.s >= sMin - kTol)
        r.notes.push_back({"s", "볼트 간격이 권장값 3d = " + num(3 * r.dBolt, 0) + " mm 에 못 미칩니다 (최소값 2⅔d 는 만족)"});
    // Status is ok once all checks are computed, whether they pass or not.
    r.status = Status::ok;
    return r;
}

namespace {

// Rejects NaN, infinities, zero and negatives.
bool finitePos(double v) { return std::isfinite(v) && v > 0; }

}  // namespace

// Input problems are collected rather than stopping at the first, so every missing field is
// reported together. The returned result keeps its default input status and no checks.
BoltResult design(const BoltInput& given) {
    BoltResult bad;
    bad.in = given;
    auto stop = [&](const char* key, std::string msg) { bad.warnings.push_back({key, std::move(msg)}); };
    const BoltInput& in = given;
    if (!finitePos(in.d)) stop("d", "보 춤 d 가 비어 있습니다. 입력하십시오");
    if (!finitePos(in.bf)) stop("bf", "보 플랜지 폭 bf 가 비어 있습니다. 입력하십시오");
    if (!finitePos(in.tw)) stop("tw", "보 웨브 두께 tw 가 비어 있습니다. 입력하십시오");
    if (!finitePos(in.tf)) stop("tf", "보 플랜지 두께 tf 가 비어 있습니다. 입력하십시오");
    // Checked only when both values are present, to avoid a duplicate message.
    if (finitePos(in.d) && finitePos(in.tf) && in.d - 2 * in.tf <= 0) stop("tf", "플랜지 두께가 춤의 절반을 넘습니다. 단면을 확인하십시오");
    if (!finitePos(in.s)) stop("s", "볼트 간격이 비어 있습니다. 입력하십시오");
    // Column spacing is needed whenever a second column may be used, including automatic layout,
    // which tries two columns.
    const bool manyCols = in.layoutAuto || in.nc > 1;
    if (manyCols && !finitePos(in.sy)) stop("sy", "볼트 열 간격이 비어 있습니다. 입력하십시오");
    if (!finitePos(in.ev)) stop("ev", "연단거리(수직)가 비어 있습니다. 입력하십시오");
    if (!finitePos(in.eh)) stop("eh", "연단거리(수평)가 비어 있습니다. 입력하십시오");
    if (!std::isfinite(in.gap) || in.gap < 0) stop("gap", "부재 간격이 비어 있습니다. 입력하십시오");
    if (in.slip && !finitePos(in.mu)) stop("mu", "마찰계수가 비어 있습니다. 입력하십시오");
    if (in.slip && !finitePos(in.hf)) stop("hf", "끼움재 계수 hf 가 비어 있습니다. 입력하십시오");
    if (in.slip && !in.tbAuto && !finitePos(in.tb)) stop("tb", "설계볼트장력이 비어 있습니다. 입력하십시오");
    if (in.pct && !finitePos(in.pctValue)) stop("pctValue", "설계 부재력 비율이 비어 있습니다. 입력하십시오");
    // In direct mode, both forces zero counts as empty input.
    if (!in.pct && (!std::isfinite(in.Vu) || !std::isfinite(in.Pu) || (in.Vu == 0 && in.Pu == 0)))
        stop("Vu", "설계 부재력이 비어 있습니다. 입력하십시오");
    if (!in.tAuto && !finitePos(in.t)) stop("t", "플레이트 두께가 비어 있습니다. 입력하십시오");
    if (!in.daAuto && !finitePos(in.da)) stop("da", "편심 거리가 비어 있습니다. 입력하십시오");
    if (!in.layoutAuto && in.nr < 2) stop("nr", "볼트 행 수는 2 이상이어야 합니다");
    if (!in.layoutAuto && (in.nr > 40 || in.nc < 1 || in.nc > 10)) stop("nc", "볼트 행 · 열 수를 확인하십시오");
    if (!in.webEdgeAuto && (!finitePos(in.ewv) || !finitePos(in.ewb))) stop("ewv", "보 웨브 연단거리가 비어 있습니다. 입력하십시오");
    if (in.slip && !in.phiAuto && !finitePos(in.phiSlip)) stop("phiSlip", "미끄럼 φ 가 비어 있습니다. 입력하십시오");
    if (in.plies != 1 && in.plies != 2) stop("plies", "판 배치는 1장 또는 2장입니다");
    if (!BDIA(in.size)) stop("size", "볼트 지름 '" + in.size + "' 를 알 수 없습니다. 목록에서 고르십시오");
    if (!BGRADE(in.boltGrade)) stop("boltGrade", "볼트 등급 '" + in.boltGrade + "' 를 알 수 없습니다. 목록에서 고르십시오");
    if (!holeOf(in.hole)) stop("hole", "구멍 '" + in.hole + "' 를 알 수 없습니다. 목록에서 고르십시오");
    if (!steel::gradeOf(in.beamGrade)) stop("beamGrade", "보 강재 '" + in.beamGrade + "' 를 알 수 없습니다. 목록에서 고르십시오");
    if (!steel::gradeOf(in.plateGrade)) stop("plateGrade", "플레이트 강재 '" + in.plateGrade + "' 를 알 수 없습니다. 목록에서 고르십시오");
    if (in.ecc != "on" && in.ecc != "auto" && in.ecc != "off") stop("ecc", "편심 모멘트 방식을 목록에서 고르십시오");
    if (!bad.warnings.empty()) return bad;

    std::vector<double> thick;
    // Candidates are the listed thicknesses not thinner than the web, in ascending order.
    if (in.tAuto) {
        for (double t : PLATE_T())
            if (t >= in.tw - kTol) thick.push_back(t);
        // A web thicker than every listed plate leaves nothing to try.
        if (thick.empty()) {
            stop("tAuto", "보 웨브 " + num(in.tw, 1) + " mm 보다 두꺼운 플레이트가 목록에 없습니다 (최대 " + num(PLATE_T().back(), 0) +
                              " mm). 판 두께를 직접 입력하십시오");
            return bad;
        }
    } else {
        thick.push_back(in.t);
    }

    // Builds one trial input. With automatic web edges, the bolt group is centred on the beam
    // depth: d 400, nr 3 and s 60 give ewv = (400 − 120)/2 = 140 mm, and ewb copies eh.
    auto prepared = [&](int nr, int nc, double t) {
        BoltInput x = in;
        x.nr = nr;
        x.nc = nc;
        x.t = t;
        if (in.webEdgeAuto) {
            x.ewv = (in.d - (nr - 1) * in.s) / 2;
            x.ewb = in.eh;
        }
        return x;
    };
    const bool autoDesign = in.layoutAuto || in.tAuto;
    BoltInput chosen = prepared(in.nr, in.nc, thick.front());
    int trials = 0;
    bool found = false;
    if (autoDesign) {
        // Search order is columns (1 then 2), then rows (2 to 12), then thickness ascending. The
        // first run whose ok is true wins, so it has the fewest columns, then rows, then the
        // thinnest plate. Every attempt counts as a trial, including those skipped for a
        // non-positive web edge.
        const std::vector<int> cols = in.layoutAuto ? std::vector<int>{1, 2} : std::vector<int>{in.nc};
        std::vector<int> rows;
        if (in.layoutAuto)
            for (int k = 2; k <= 12; ++k) rows.push_back(k);
        else
            rows.push_back(in.nr);
        for (int nc : cols) {
            for (int nr : rows) {
                for (double t : thick) {
                    ++trials;
                    BoltInput x = prepared(nr, nc, t);
                    if (in.webEdgeAuto && x.ewv <= 0) continue;
                    if (run(x).ok) {
                        chosen = x;
                        found = true;
                        break;
                    }
                }
                if (found) break;
            }
            if (found) break;
        }
        // When nothing passes, the largest combination tried is checked instead.
        if (!found) chosen = prepared(rows.back(), cols.back(), thick.back());
    } else {
        chosen = prepared(in.nr, in.nc, in.t);
    }
    // Even the chosen or fallback layout can be taller than the beam, which is reported as an
    // input warning.
    if (in.webEdgeAuto && chosen.ewv <= 0) {
        stop("nr", "볼트 배치가 보 춤을 넘습니다. 행 수나 간격을 줄이십시오");
        bad.trials = trials;
        return bad;
    }
    // Trial results are discarded, and the chosen input is run once more for the returned result.
    BoltResult r = run(chosen);
    r.autoDesign = autoDesign;
    r.autoFound = found;
    r.trials = trials;
    // The search-failure note goes first so it leads the list.
    if (autoDesign && !found)
        r.notes.insert(r.notes.begin(), Warning{"layoutAuto", "자동설계 범위(볼트 최대 2열 × 12행 · 판 두께 32 mm)에서 만족하는 조합을 찾지 못했습니다. 가장 큰 조합으로 검토했습니다"});
    // A note text once.
    std::vector<Warning> once;
    // Removes repeated messages, keeping the first of each and the original order.
    for (auto& n : r.notes)
        if (std::none_of(once.begin(), once.end(), [&](const Warning& w) { return w.message == n.message; })) once.push_back(n);
    r.notes = std::move(once);
    return r;
}

// Warnings, notes and trials are always written, while the rest only for a completed run. Bolt
// tension, bearing sums and per-bolt Rn/cap are converted from N to kN here.
Json BoltResult::toJson() const {
    Json j;
    j["status"] = std::string(statusName(status));
    j["warnings"] = Json::array();
    for (const auto& w : warnings) j["warnings"].push_back({{"key", w.key}, {"msg", w.message}});
    j["notes"] = Json::array();
    for (const auto& w : notes) j["notes"].push_back({{"key", w.key}, {"msg", w.message}});
    j["trials"] = trials;
    if (status != Status::ok) return j;
    j["in"] = {{"nr", in.nr}, {"nc", in.nc}, {"t", in.t}, {"ewv", in.ewv}, {"ewb", in.ewb}, {"da", da}, {"s", in.s}, {"sy", in.sy},
               {"ev", in.ev}, {"eh", in.eh}, {"plies", in.plies}, {"size", in.size}, {"boltGrade", in.boltGrade},
               {"slip", in.slip}, {"hole", in.hole}, {"d", in.d}, {"bf", in.bf}, {"tw", in.tw}, {"tf", in.tf}};
    j["bolt"] = {{"d", dBolt}, {"Ab", Ab}, {"dh", dh}, {"Fu", FuBolt}, {"Fnt", Fnt}, {"Fnv", Fnv}, {"Tb", Tb / 1000}, {"phiS", phiS},
                 {"phiRn", phiRn}, {"ns", ns}};
    j["mat"] = {{"FyBeam", FyBeam}, {"FuBeam", FuBeam}, {"FyWeb", FyWeb}, {"FuWeb", FuWeb}, {"FyPl", FyPl}, {"FuPl", FuPl}};
    j["beam"] = {{"hw", beam.hw}, {"A", beam.A}, {"Ix", beam.Ix}, {"Sx", beam.Sx}, {"Zx", beam.Zx}, {"phiVn", phiVnBeam},
                 {"phiMn", phiMnBeam}, {"Pflg", Pflg}};
    j["plate"] = {{"H", H}, {"Wp", Wp}, {"t", in.t}, {"tns", tns}, {"shear", plShear}, {"shearMode", plShearMode}, {"flex", plFlex},
                  {"flexNet", plFlexNet}, {"Zn", Zn}, {"tension", plTension}, {"tensionMode", plTensionMode}};
    j["group"] = {{"Ip", grp.Ip}, {"Cx", grp.Cx}, {"Cy", grp.Cy}, {"height", grp.height}, {"width", grp.width}};
    j["force"] = {{"Vu", Vu}, {"Pu", Pu}, {"Mu", Mu}, {"da", da}, {"ecc", eccUsed}, {"conventional", conventional}};
    j["boltForce"] = {{"Rv", Rv}, {"Rp", Rp}, {"Rmx", Rmx}, {"Rmy", Rmy}, {"Rmax", Rmax}};
    j["bearing"] = {{"phiU", phiBrgU}, {"phiV", phiBrgV}, {"webGovU", webGovU}, {"webGovV", webGovV},
                    {"webSumU", brgWeb.sumU / 1000}, {"plateSumU", brgPlate.sumU / 1000}, {"webSumV", brgWeb.sumV / 1000},
                    {"plateSumV", brgPlate.sumV / 1000}};
    j["bolts"] = Json::array();
    // Per-bolt arrays are indexed alongside the group because run() builds both bearing results
    // from the same group in the same order; each entry is [Lc, Rn, cap].
    for (std::size_t i = 0; i < grp.bolts.size(); ++i) {
        const auto& b = grp.bolts[i];
        j["bolts"].push_back({{"u", b.u}, {"v", b.v},
                              {"wU", {brgWeb.u[i].Lc, brgWeb.u[i].Rn / 1000, brgWeb.u[i].cap / 1000}},
                              {"pU", {brgPlate.u[i].Lc, brgPlate.u[i].Rn / 1000, brgPlate.u[i].cap / 1000}},
                              {"wV", {brgWeb.v[i].Lc, brgWeb.v[i].Rn / 1000, brgWeb.v[i].cap / 1000}},
                              {"pV", {brgPlate.v[i].Lc, brgPlate.v[i].Rn / 1000, brgPlate.v[i].cap / 1000}}});
    }
    j["block"] = {{"plate", bsPlate.Rn / 1000}, {"plateMode", bsPlate.mode}, {"web", bsWeb.Rn / 1000}, {"webMode", bsWeb.mode},
                  {"phi", phiBs}, {"webGov", bsWebGov}};
    j["spacingRatio"] = spacingRatio;
    j["checks"] = Json::array();
    for (const auto& c : checks)
        j["checks"].push_back({{"id", c.id}, {"group", c.group}, {"name", c.name}, {"sub", c.sub}, {"demand", jsonNumber(c.demand)},
                               {"cap", jsonNumber(c.capacity)}, {"ratio", jsonNumber(c.ratio)}, {"unit", c.unit}, {"ok", c.ok},
                               {"ref", c.ref}, {"extra", c.extra}, {"detail", c.detail}});
    // Copies the governing check's entry in full rather than storing its index.
    if (gov >= 0) j["gov"] = j["checks"][static_cast<std::size_t>(gov)];
    j["ok"] = ok;
    j["okMain"] = okMain;
    j["auto"] = {{"on", autoDesign}, {"found", autoFound}, {"trials", trials}};
    return j;
}

}  // namespace kesto::bolt
