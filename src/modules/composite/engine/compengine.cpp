/*
 * Checks a steel beam that acts with a concrete slab, or a steel section encased in concrete,
 * against strength, serviceability, stud-detailing and floor-vibration limits, and reports the
 * results as JSON. `design` first collects input problems as warnings and returns early when there
 * are any. Otherwise it builds the section and splits it into `SteelPiece` bands and point areas,
 * which `steelAreaTo`, `steelSeg` and `depthFor` integrate to place plastic neutral axes. The
 * "enc" form hands over to `encased`. Every other form runs loads, construction-stage steel
 * checks, stud strength, positive and negative composite moment, deflection, stud rules and
 * vibration, pushing a `Check` per item and the working values into `R.detail`. `finish` then sets
 * `ok` and the governing index, and `toJson` serialises everything; lengths are mm and forces N
 * internally, with kN and kN·m on output.
 */
#include "modules/composite/engine/compengine.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "base/numfmt.h"
#include "modules/steel/engine/steelbase.h"

namespace kesto::comp {

namespace {

constexpr double kPi = std::numbers::pi;
// `pos` rejects NaN, infinities, zero and negatives. So `posOr(NaN, 40)` and `posOr(0, 40)` both
// give 40, while `orDef` keeps zero and negatives and replaces only non-finite values.
bool pos(double v) { return std::isfinite(v) && v > 0; }
double orDef(double v, double def) { return std::isfinite(v) ? v : def; }
double posOr(double v, double def) { return pos(v) ? v : def; }
std::string F(double v, int d) { return fmt(v, d); }

// Force values are stored in N and written in kN; depths stay in mm.
Json forcesJson(const std::vector<Force>& fs) {
    Json a = Json::array();
    for (const auto& f : fs) a.push_back({{"name", f.name}, {"F", f.F / 1e3}, {"depth", f.depth}});
    return a;
}

}  // namespace

// Listed nominal diameters return the tabulated area, matched within 1e-9; any other diameter
// falls back to the circle area. For example, d = 19 gives 286.5 mm², and d = 20 gives π·400/4 ≈
// 314.2 mm².
double barA(double d) {
    static const std::pair<double, double> t[] = {{10, 71.33}, {13, 126.7}, {16, 198.6}, {19, 286.5},
                                                  {22, 387.1}, {25, 506.7}, {29, 642.4}, {32, 794.2}};
    for (const auto& [k, a] : t)
        if (std::abs(k - d) < 1e-9) return a;
    return kPi * d * d / 4;
}

// The table is built on the first call and lives for the program's lifetime, so `vibOf` can return
// pointers into it. Each entry carries a key, a display name and the three numbers read by the
// vibration check.
const std::vector<VibUse>& VIB_USE() {
    static const std::vector<VibUse> t{
        {"office", "사무실", 0.29, 0.03, 0.5},       {"resid", "주거 · 병실", 0.29, 0.03, 0.5},
        {"mall", "상점 · 쇼핑몰", 0.29, 0.02, 1.5},   {"dining", "식당 · 무도장", 0.29, 0.02, 1.5},
        {"bridgeIn", "실내 보도교", 0.41, 0.01, 1.5}, {"bridgeOut", "옥외 보도교", 0.41, 0.01, 5.0},
    };
    return t;
}

// Linear search by key; an unknown key gives nullptr, and `design` then falls back to "office".
const VibUse* vibOf(std::string_view key) {
    for (const auto& v : VIB_USE())
        if (v.key == key) return &v;
    return nullptr;
}

// Mean strength adds 4 MPa up to fck 40 and 6 MPa from fck 60, interpolated linearly between. Ec
// is 8500·∛fcm. For example, fck 24 gives fcm 28 and Ec ≈ 25,800 MPa; fck 50 gives a margin of 5
// and fcm 55.
Conc concEc(double fck) {
    const double df = fck <= 40 ? 4 : fck >= 60 ? 6 : 4 + 0.1 * (fck - 40);
    Conc c;
    c.fcm = fck + df;
    c.Ec = 8500 * std::cbrt(c.fcm);
    return c;
}

// Depths are measured down from the top of the steel. The flanges and web are bands of constant
// width: 0…tf and H−tf…H at width B, and the web between at width tw. The fillets are lumped point
// areas. Together these let plastic force sums be integrated by depth.
std::vector<SteelPiece> steelParts(const crane::Section& s) {
    std::vector<SteelPiece> p;
    const double H = s.H, B = s.B, tw = s.tw, tf = s.tf, r = s.r;
    p.push_back({0, tf, B});
    p.push_back({tf, H - tf, tw});
    p.push_back({H - tf, H, B});
    double geo = 2 * B * tf + (H - 2 * tf) * tw;
    if (r > 0) {
        // `afil` is the area between an r×r square and its quarter circle. Each point carries the
        // two fillets on one flange, placed `off` below the flange face, while `geo` counts all
        // four.
        const double afil = r * r * (1 - kPi / 4), off = 0.2234 * r;
        SteelPiece a;
        a.point = true;
        a.area = 2 * afil;
        a.y = tf + off;
        p.push_back(a);
        a.y = H - tf - off;
        p.push_back(a);
        geo += 4 * afil;
    }
    // A catalogue area that differs from the shape's sits at mid-depth, so the pieces add up to it.
    if (std::abs(s.A - geo) > 1e-9) {
        // The correction may be negative. In that case the point removes area, and
        // `steelAreaTo(parts, H+1)` still equals `s.A`.
        SteelPiece d;
        d.point = true;
        d.area = s.A - geo;
        d.y = H / 2;
        p.push_back(d);
    }
    return p;
}

// Sums the steel lying above depth y: bands are clipped at y, and point areas count once their
// depth is ≤ y. For H 400, tf 13, B 200, a depth y = 13 gives 2600 mm², since the fillet points
// lie just below the flange face.
double steelAreaTo(const std::vector<SteelPiece>& parts, double y) {
    double a = 0;
    for (const auto& p : parts) {
        if (p.point) {
            if (p.y <= y) a += p.area;
        } else if (y > p.y0) {
            a += (std::min(y, p.y1) - p.y0) * p.width;
        }
    }
    return a;
}

// Area and first moment of the steel between depths y0 and y1. A point counts only when it lies in
// (y0, y1], so callers pass −1 and H+1 to take in points at the very top or bottom.
Seg steelSeg(const std::vector<SteelPiece>& parts, double y0, double y1) {
    Seg s;
    for (const auto& p : parts) {
        if (p.point) {
            if (y0 < p.y && p.y <= y1) {
                s.area += p.area;
                s.moment += p.area * p.y;
            }
        } else {
            const double a = std::max(y0, p.y0), b = std::min(y1, p.y1);
            if (b > a) {
                s.area += (b - a) * p.width;
                s.moment += (b - a) * p.width * (a + b) / 2;
            }
        }
    }
    // An empty segment reports centroid 0 rather than dividing by zero.
    s.centroid = s.area != 0 ? s.moment / s.area : 0;
    return s;
}

// Rib geometry is stored only for a deck, so a plain slab keeps the `Slab` defaults for those
// fields. Any `deckDir` other than "para" counts as perpendicular. `ht` is the average concrete
// thickness used for self-weight. For example, Ds 150, hr 75, ribs 150/200 at pitch 300 give 150 −
// 75·350/600 = 106.25 mm. `tc`, the concrete above the ribs, is 75 when perpendicular.
Slab slab(double Ds, bool deck, const std::string& deckDir, double hr, double sr, double br0, double br1) {
    Slab s;
    s.Ds = Ds;
    s.deck = deck;
    if (deck) {
        s.hr = hr;
        s.sr = sr;
        s.br0 = br0;
        s.br1 = br1;
    }
    s.perp = deck && deckDir != "para";
    s.ht = deck && sr > 0 ? Ds - hr * (br0 + br1) / (2 * sr) : Ds;
    s.tc = s.perp ? Ds - s.hr : Ds;
    s.wr = (s.br0 + s.br1) / 2;
    return s;
}

// Each side takes min(L/8, Bay/2). For L 8000 and Bay 3000 that is 1000 per side, so be = 2000.
// With `halfT`, `be2` uses the overhang when it is positive, and only `be1` enters `be`.
Width effWidth(double L, double Bay, bool halfT, double over) {
    Width w;
    w.be1 = std::min(L / 8, Bay / 2);
    if (!halfT) {
        w.n = 2;
        w.be2 = w.be1;
        w.be = 2 * w.be1;
    } else {
        w.n = 1;
        w.be2 = std::min(L / 8, over > 0 ? over : Bay / 2);
        w.be = w.be1;
    }
    return w;
}

// `q1` is the concrete limit and `q2` the stud-steel limit scaled by the deck factors; the smaller
// is Qn. For example, d 19, fck 24, Ec ≈ 25,800 and an input Fu of 400 on a plain slab give q1 ≈
// 111.6 kN and q2 = 0.75·283.5·400 ≈ 85.1 kN, so the stud governs.
StudQn studQn(double d, double Fu, double fck, double Ec, const Slab& sl, int perRib) {
    StudQn q;
    q.Asc = kPi * d * d / 4;
    if (!sl.deck) {
        q.Rg = 1.0;
        q.Rp = 0.75;
        q.reason = "플랜지 직접 용접";
    } else if (sl.perp) {
        // With a perpendicular deck, Rg falls from 1.0 to 0.85 to 0.7 as studs per rib go from 1
        // to 2 to 3 or more.
        q.Rg = perRib <= 1 ? 1.0 : perRib == 2 ? 0.85 : 0.7;
        q.Rp = 0.6;
        q.reason = "데크 직각 · 골당 " + std::to_string(perRib) + "개";
    } else {
        q.Rg = sl.hr > 0 && sl.wr / sl.hr < 1.5 ? 0.85 : 1.0;
        q.Rp = 0.75;
        q.reason = "데크 평행 · wr/hr " + (sl.hr > 0 ? F(sl.wr / sl.hr, 2) : std::string("-"));
    }
    q.q1 = 0.5 * q.Asc * std::sqrt(fck * Ec);
    q.q2 = q.Rg * q.Rp * q.Asc * Fu;
    q.Qn = std::min(q.q1, q.q2);
    q.gov = q.q1 <= q.q2 ? "콘크리트 지배" : "스터드 지배";
    return q;
}

// All depths are from the slab top. Concrete of depth tc is divided by n and sits at tc/2, and the
// steel centroid sits at Ds + H/2. `yb` is the transformed neutral-axis depth from that top, and
// `Itr` adds both parts by the parallel-axis rule.
Transformed transformed(double be, double tc, double n, double As, double Is, double Ds, double H) {
    Transformed t;
    t.Ac = be * tc / n;
    const double ys = Ds + H / 2;
    t.yb = (t.Ac * tc / 2 + As * ys) / (t.Ac + As);
    t.Itr = be * tc * tc * tc / (12 * n) + t.Ac * std::pow(t.yb - tc / 2, 2) + Is + As * std::pow(ys - t.yb, 2);
    return t;
}

namespace {

// The depth from the steel top above which the pieces hold `area`: 80 halvings of 0 … H.
double depthFor(const std::vector<SteelPiece>& parts, double area, double H) {
    double lo = 0, hi = H;
    // Bisection on the depth. Area above the total drives the result to H, and area ≤ 0 drives it
    // to 0. A point area makes the cumulative curve jump, so the search settles at that point's
    // depth.
    for (int i = 0; i < 80; ++i) {
        const double mid = (lo + hi) / 2;
        if (steelAreaTo(parts, mid) < area) lo = mid;
        else hi = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

// Plastic positive moment. The compression force is taken from concrete of depth tc, and the
// plastic neutral axis goes into the steel when that force cannot match steel yield.
MnPos mnPos(const std::vector<SteelPiece>& parts, double As, double Fy, double fck, double be, double tc, double Ds,
            double H, double sumQn) {
    MnPos m;
    m.Ts = As * Fy;
    m.Ccon = 0.85 * fck * be * tc;
    // The compression force is capped by stud shear (sumQn), concrete crushing and steel yield;
    // `Cf` drops the stud cap to give the full-composite force.
    m.C = std::min({sumQn, m.Ccon, m.Ts});
    m.Cf = std::min(m.Ccon, m.Ts);
    m.ratio = m.Cf > 0 ? std::min(1.0, sumQn / m.Cf) : 0;
    m.full = m.C >= m.Cf - 1e-6;
    m.bRed = m.Ccon > 0 ? be * m.C / m.Ccon : 0;
    m.forces.push_back({"콘크리트", m.C, tc / 2});
    // When C reaches Ts, all steel yields in tension and the neutral axis lies in the slab.
    if (m.C >= m.Ts - 1e-6) {
        m.inSlab = true;
        m.forces.push_back({"강재 인장", -m.Ts, Ds + H / 2});
    } else {
        // Steel must supply the rest in compression. Up·Fy = (Ts−C)/2 leaves dn·Fy = (Ts+C)/2, so
        // C + up·Fy − dn·Fy = 0 and the moment about any depth is the same.
        const double Cs = (m.Ts - m.C) / 2;
        m.yp = depthFor(parts, Cs / Fy, H);
        const Seg up = steelSeg(parts, -1, m.yp), dn = steelSeg(parts, m.yp, H + 1);
        m.forces.push_back({"강재 압축", up.area * Fy, Ds + up.centroid});
        m.forces.push_back({"강재 인장", -dn.area * Fy, Ds + dn.centroid});
    }
    double sum = 0;
    for (const auto& f : m.forces) sum += f.F * f.depth;
    // Compression is positive at shallow depth and tension negative deeper, so the moment sum is
    // negative; the sign flip gives a positive Mn.
    m.Mn = -sum;
    m.a = fck > 0 && be > 0 ? m.C / (0.85 * fck * be) : 0;
    // Moves the concrete force from tc/2 to a/2 for a stress block of depth a. For example, tc 100
    // and a 40 add C·30.
    m.MnAisc = m.Mn + m.C * (tc / 2 - m.a / 2);
    return m;
}

// Plastic negative moment: top bars in tension, capped by the studs' ΣQn when that is positive,
// with the steel split at the depth where it balances.
MnNeg mnNeg(const std::vector<SteelPiece>& parts, double As, double Fy, double Ar, double fyr, double drc, double Ds,
            double H, double sumQn) {
    MnNeg m;
    m.Ar = Ar;
    m.sumQn = sumQn;
    m.Tr = sumQn > 0 ? std::min(Ar * fyr, sumQn) : Ar * fyr;
    m.studsGovern = m.Tr < Ar * fyr - 1e-6;
    // Steel tension above the axis is aT·Fy and compression below it is (As−aT)·Fy. With aT =
    // (As·Fy − Tr)/(2Fy), −Tr − aT·Fy + (As−aT)·Fy = 0.
    const double aT = std::max(0.0, (As * Fy - m.Tr) / (2 * Fy));
    m.yp = depthFor(parts, aT, H);
    if (m.Tr > 0) m.forces.push_back({"상부철근", -m.Tr, drc});
    const Seg up = steelSeg(parts, -1, m.yp), dn = steelSeg(parts, m.yp, H + 1);
    m.forces.push_back({"강재 인장", -up.area * Fy, Ds + up.centroid});
    m.forces.push_back({"강재 압축", dn.area * Fy, Ds + dn.centroid});
    double sum = 0;
    for (const auto& f : m.forces) sum += f.F * f.depth;
    // The absolute value keeps Mn positive whichever sign the moment sum takes.
    m.Mn = std::abs(sum);
    return m;
}

// One panel for the vibration check. The effective width min(S, 0.4L) goes through `transformed`
// with slab depth `de` and ratio E/Ecd, and stiffness per unit width is I/S. `Dref` defaults to
// the slab's own stiffness, and a joist passes 0 to get it. Frequency comes from the midspan
// deflection under w.
VibPanel vibPanel(double L, double S, double w, double Is, double As, double Ds, double H, double de, double Ecd, double C,
                  double widthLimit, double kd, double Dref) {
    VibPanel v;
    const double n = E / Ecd;
    v.be = std::min(S, 0.4 * L);
    v.I = transformed(v.be, de, n, As, Is, Ds, H).Itr;
    v.D = v.I / S;
    v.Dref = Dref > 0 ? Dref : de * de * de / (12 * n);
    v.delta = kd * w * std::pow(L, 4) / (E * v.I);
    v.f = v.delta > 0 ? 0.18 * std::sqrt(G / v.delta) : 0;
    v.B = C * std::pow(v.Dref / v.D, 0.25) * L;
    // A positive `widthLimit` caps the panel width at two thirds of it and flags `limited`.
    if (widthLimit > 0 && v.B > 2.0 / 3.0 * widthLimit) {
        v.B = 2.0 / 3.0 * widthLimit;
        v.limited = true;
    }
    // w is N/mm, so w/S·B·L is in N and the division gives the panel weight in kN.
    v.W = (w / S) * v.B * L / 1000;
    return v;
}

// ---------------------------------------------------------------------------------------------

Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                std::string sub, std::string ref) {
    Check c;
    c.id = std::move(id);
    c.grp = std::move(grp);
    c.name = std::move(name);
    c.demand = demand;
    c.cap = cap;
    c.unit = std::move(unit);
    c.sub = std::move(sub);
    c.ref = std::move(ref);
    // No capacity never passes.
    c.ratio = pos(cap) && std::isfinite(demand) ? demand / cap : 99;
    // The small tolerance lets a ratio of exactly 1 pass despite rounding.
    c.ok = c.ratio <= 1 + 1e-9;
    return c;
}

// Returns the first check with that id, or nullptr.
const Check* CompResult::check(std::string_view id) const {
    for (const auto& c : checks)
        if (c.id == id) return &c;
    return nullptr;
}

// Starts from `detail` and overwrites the status, list and section keys on it. `gov` indexes the
// serialised checks array, which keeps the order of `checks`.
Json CompResult::toJson() const {
    Json w = Json::array(), n = Json::array(), c = Json::array();
    for (const auto& x : warnings) w.push_back({{"key", x.key}, {"text", x.message}});
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"text", x.text}, {"soft", x.soft}});
    for (const auto& x : checks)
        c.push_back({{"id", x.id}, {"grp", x.grp}, {"name", x.name}, {"demand", jsonNumber(x.demand)}, {"cap", jsonNumber(x.cap)},
                     {"unit", x.unit}, {"ratio", jsonNumber(x.ratio)}, {"ok", x.ok}, {"sub", x.sub}, {"ref", x.ref}, {"rule", x.rule}});
    Json j = detail;
    j["status"] = std::string(statusName(status));
    j["warnings"] = w;
    j["notes"] = n;
    j["checks"] = c;
    j["ok"] = ok;
    if (gov >= 0) j["gov"] = c[static_cast<size_t>(gov)];
    // Section properties are written only when the run reached `finish`; an early return on
    // warnings omits them.
    if (status == Status::ok)
        j["sec"] = {{"H", sec.H}, {"B", sec.B}, {"tw", sec.tw}, {"tf", sec.tf}, {"r", sec.r}, {"A", sec.A}, {"Ix", sec.Ix},
                    {"Iy", sec.Iy}, {"Zx", sec.Zx}, {"Sx", sec.base.Sx}, {"ry", sec.ry}, {"rts", sec.rts}, {"J", sec.J},
                    {"ho", sec.ho}, {"h", sec.h}, {"Aw", sec.H * sec.tw}};
    return j;
}

namespace {

// `ok` needs every check, rule items included. `gov` is the highest-ratio item among the non-rule
// checks, where a negative value means none has been picked yet.
void finish(CompResult& R) {
    R.status = Status::ok;
    R.ok = true;
    for (size_t i = 0; i < R.checks.size(); ++i) {
        const Check& c = R.checks[i];
        R.ok = R.ok && c.ok;
        if (c.rule) continue;
        if (R.gov < 0 || c.ratio > R.checks[R.gov].ratio) R.gov = static_cast<int>(i);
    }
}

// Encased section under given Mu and Vu. Flexure uses a plastic stress distribution with the
// neutral axis found by bisection, and shear takes the best of three separate mechanisms. `R`
// arrives by value, carrying the section, and is returned.
CompResult encased(const CompInput& in, CompResult R, double Fy, double fck, double fyr, double fys, const Conc& cc_,
                   const std::vector<SteelPiece>& parts, double As) {
    auto warn = [&](const char* key, std::string t) { R.warnings.push_back({key, std::move(t)}); };
    auto note = [&](const char* key, std::string t, bool soft) { R.notes.push_back({key, std::move(t), soft}); };
    const crane::Section& s = R.sec;
    const double Bc = in.Bc, Hc = in.Hc;
    // Missing or non-positive values fall back to cover 40, stirrup D10 at 300, and at least two
    // legs.
    const double cov = posOr(in.cc, 40);
    const double stD = posOr(in.stirD, 10), stS = posOr(in.stirS, 300);
    const double legs = std::max(2.0, std::round(orDef(in.legs, 2)));
    const double dS = std::max(0.0, orDef(in.dSteel, 0));
    if (!pos(Bc) || !pos(Hc)) warn("Bc", "콘크리트 단면 B · H 를 입력하십시오");
    else if (dS + s.H > Hc) warn("dSteel", "강재가 콘크리트 단면 안에 들어가지 않습니다");
    if (!std::isfinite(in.Mu) || !std::isfinite(in.Vu)) warn("Mu", "계수 부재력 Mu · Vu 를 숫자로 입력하십시오");
    // Returning here skips `finish`, so the result carries warnings and no checks.
    if (!R.warnings.empty()) return R;

    struct Bar {
        std::string name;
        double area, depth;
    };
    std::vector<Bar> bars;
    // Bar depths are from the concrete top to the bar centre. For example, cover 40, stirrup 10
    // and D22 top bars give 40 + 10 + 11 = 61 mm.
    if (pos(in.nT) && pos(in.dT)) bars.push_back({"상부철근", std::round(in.nT) * barA(in.dT), cov + stD + in.dT / 2});
    if (pos(in.nB) && pos(in.dB)) bars.push_back({"하부철근", std::round(in.nB) * barA(in.dB), Hc - cov - stD - in.dB / 2});

    // Net forces for a neutral axis at depth c from the concrete top, with compression positive.
    // Concrete above c is reduced by the steel and bars it displaces. Steel above the axis nets Fy
    // − 0.85fck, and steel below takes −Fy.
    auto forcesAt = [&](double c) {
        std::vector<Force> f;
        // c can exceed Hc during the search, so the concrete depth is capped at the section
        // height.
        const double cEff = std::min(c, Hc);
        double steelAbove = 0;
        if (c > dS) steelAbove = steelAreaTo(parts, std::min(c - dS, s.H));
        double barAbove = 0;
        for (const auto& b : bars)
            if (b.depth < c) barAbove += b.area;
        f.push_back({"콘크리트", 0.85 * fck * (cEff * Bc - steelAbove - barAbove), cEff / 2});
        if (c > dS) {
            const Seg up = steelSeg(parts, -1, c - dS), dn = steelSeg(parts, c - dS, s.H + 1);
            if (up.area > 0) f.push_back({"강재 압축", (Fy - 0.85 * fck) * up.area, dS + up.centroid});
            if (dn.area > 0) f.push_back({"강재 인장", -Fy * dn.area, dS + dn.centroid});
        } else {
            // An axis above the steel leaves the whole shape in tension at its mid-depth.
            f.push_back({"강재 인장", -As * Fy, dS + s.H / 2});
        }
        for (const auto& b : bars)
            f.push_back({b.name, b.depth < c ? (fyr - 0.85 * fck) * b.area : -fyr * b.area, b.depth});
        return f;
    };
    auto sumOf = [](const std::vector<Force>& f) {
        double t = 0;
        for (const auto& x : f) t += x.F;
        return t;
    };
    // Bisection over 0.001…1.5·Hc with 120 halvings. It raises c while the net force is in
    // tension, so the net force is taken to rise with c.
    double lo = 0.001, hi = 1.5 * Hc;
    for (int i = 0; i < 120; ++i) {
        const double mid = (lo + hi) / 2;
        if (sumOf(forcesAt(mid)) < 0) lo = mid;
        else hi = mid;
    }
    const double c = (lo + hi) / 2;
    const std::vector<Force> fs = forcesAt(c);
    double m = 0;
    for (const auto& x : fs) m += x.F * x.depth;
    // Moment is the absolute sum of F·depth, so the reference point does not matter once the
    // forces balance; φ is 0.90.
    const double Mn = std::abs(m), phiMn = 0.90 * Mn;

    const double Av = legs * barA(stD);
    // The effective depth is the deepest bar when there are bars, else the depth to the stirrup's
    // inner face.
    double d = Hc - cov - stD;
    if (!bars.empty()) {
        d = 0;
        for (const auto& b : bars) d = std::max(d, b.depth);
    }
    const double Aw = s.H * s.tw;
    const double vs1 = 0.90 * 0.6 * Fy * Aw;
    const double vs2 = 0.75 * (Av * fys * d / stS + std::sqrt(fck) / 6 * Bc * d);
    const double vs3 = 0.75 * (0.6 * Fy * Aw + Av * fys * d / stS);
    // The three mechanisms are alternatives, not added together; `vName` labels the winner,
    // checked in the order steel alone, then steel plus stirrups, then RC.
    const double phiVn = std::max({vs1, vs2, vs3});
    const std::string vName = vs1 == phiVn ? "강재 단독" : vs3 == phiVn ? "강재 + 전단철근" : "RC 단독";

    R.detail["in"] = {{"form", "enc"}, {"grade", in.grade}, {"Fy", Fy}, {"fck", fck}, {"fyr", fyr}, {"fys", fys}, {"Ec", cc_.Ec},
                      {"Bc", Bc}, {"Hc", Hc}, {"cc", cov}, {"dSteel", dS}, {"stirD", stD}, {"stirS", stS}, {"legs", legs},
                      {"Mu", in.Mu}, {"Vu", in.Vu}, {"secName", in.secName}, {"As", As}, {"steelRatio", As / (Bc * Hc)}};
    Json bj = Json::array();
    for (const auto& b : bars) bj.push_back({{"name", b.name}, {"area", b.area}, {"depth", b.depth}});
    R.detail["bars"] = bj;
    R.detail["enc"] = {{"c", c}, {"sum", sumOf(fs) / 1e3}, {"forces", forcesJson(fs)}, {"Mn", Mn / 1e6}};
    R.detail["phiMn"] = phiMn / 1e6;
    R.detail["shear"] = {{"vs1", vs1 / 1e3}, {"vs2", vs2 / 1e3}, {"vs3", vs3 / 1e3}, {"phiVn", phiVn / 1e3}, {"name", vName}, {"d", d}, {"Av", Av}};
    R.checks.push_back(makeCheck("EM", "단면", "휨", std::abs(in.Mu), phiMn / 1e6, "kN·m", "소성응력분포법 · 중립축 c " + F(c, 1) + " mm"));
    R.checks.push_back(makeCheck("EV", "단면", "전단", std::abs(in.Vu), phiVn / 1e3, "kN",
                                 vName + " · 스터럽 " + F(legs, 0) + "-D" + F(stD, 0) + "@" + F(stS, 0)));
    if (As / (Bc * Hc) < 0.01) note("secName", "강재비가 1 % 에 못 미칩니다: 합성부재로 보기 어렵습니다 (KDS 14 31 10)", false);
    if (bars.empty()) note("nBarT", "철근을 넣지 않았습니다. 강재만으로 검토했습니다", false);
    if (stS > std::min(Hc / 2, 600.0)) note("sStir", "스터럽 간격이 MIN(H/2, 600 mm) 를 넘습니다", false);
    note("Vu", "전단강도는 강재 단독 · RC 단독 · 강재 + 전단철근 셋 중 큰 값입니다. 콘크리트와 강재를 겹쳐 더하지 않았습니다", true);
    note("Mu", "부재력을 직접 받는 단면 검토입니다. 시공단계 · 처짐 · 진동은 다루지 않습니다", true);
    finish(R);
    return R;
}

}  // namespace

// Composite beam design. Warnings stop the run before any check is made, so every later step can
// assume valid geometry and loads.
CompResult design(const CompInput& in) {
    CompResult R;
    auto warn = [&](const char* key, std::string t) { R.warnings.push_back({key, std::move(t)}); };
    auto note = [&](const char* key, std::string t, bool soft) { R.notes.push_back({key, std::move(t), soft}); };

    // 1. Common inputs.
    if (!(in.fck >= 18)) warn("fck", "fck 를 18 MPa 이상으로 입력하십시오");
    if (!pos(in.H) || !pos(in.B) || !pos(in.tw) || !pos(in.tf) || in.H <= 2 * in.tf) warn("secName", "H형강 치수를 입력하십시오");
    // An unknown grade falls back to SS275, and a missing Fy or Fu further down falls back to 275
    // or 410.
    const std::string grade = steel::gradeOf(in.grade) ? in.grade : "SS275";
    const double fyr = posOr(in.fyr, 400), fys = posOr(in.fys, 400), gam = posOr(in.gam, 24.0);
    const double fck = std::isfinite(in.fck) ? in.fck : 18;
    // Ec is taken from at least 18 MPa, while the reported fck keeps the input value.
    const Conc cc = concEc(std::max(fck, 18.0));
    // Any form other than "enc" is composite.
    const bool composite = in.form != "enc";
    if (composite) {
        // 2. Composite forms.
        if (!pos(in.L)) warn("L", "경간 L 을 입력하십시오");
        if (!pos(in.Bay)) warn("Bay", "보 간격을 입력하십시오");
        if (!pos(in.Ds)) warn("Ds", "슬래브 두께를 입력하십시오");
        if (in.deck && !pos(in.sr)) warn("deckP", "데크 골 피치를 입력하십시오");
        // A deck with ribs at least as deep as the slab leaves no concrete above the ribs; this is
        // flagged here rather than letting tc ≤ 0 reach the plastic and stiffness steps.
        if (pos(in.Ds) && slab(in.Ds, in.deck, in.deckDir, orDef(in.hr, 0), orDef(in.sr, 0), orDef(in.br0, 0), orDef(in.br1, 0)).tc <= 0)
            warn("Ds", "슬래브 두께가 데크 골 높이보다 커야 합니다");
        for (auto [v, key, label] : {std::tuple{in.Wc, "Wc", "시공하중"}, {in.Wf, "Wf", "마감하중"}, {in.Wl, "Wl", "활하중"}, {in.deckW, "deckW", "데크 자중"}})
            if (!(std::isfinite(v) && v >= 0)) warn(key, std::string(label) + " 을 0 이상의 숫자로 입력하십시오");
    }
    if (!R.warnings.empty()) return R;

    const crane::Section s = crane::section(in.H, in.B, in.tw, in.tf, orDef(in.r, 0), true, in.A, in.Ix, in.Iy);
    R.sec = s;
    const double Fy = steel::matFy(grade, in.tf).value_or(275);
    const double Fu = steel::matFu(grade, in.tf).value_or(410);
    const std::vector<SteelPiece> parts = steelParts(s);
    // Integrating below the full depth includes every point, so As equals the catalogue area
    // whenever the correction point exists.
    const double As = steelAreaTo(parts, s.H + 1);
    const double Is = s.Ix;
    const double Ws = s.A * RHO * 1000;  // N/m
    if (!composite) return encased(in, std::move(R), Fy, fck, fyr, fys, cc, parts, As);

    const bool fix = in.form == "fix";
    // Span and bay enter in metres and are converted to mm for section and deflection work; forces
    // below still use the metre values.
    const double L = in.L * 1000, Bay = in.Bay * 1000;
    const double Lb = pos(in.Lb) ? in.Lb * 1000 : 0;
    const Slab sl = slab(in.Ds, in.deck, in.deckDir, orDef(in.hr, 0), orDef(in.sr, 0), orDef(in.br0, 0), orDef(in.br1, 0));
    const Width wd = effWidth(L, Bay, in.halfT, orDef(in.over, 0) * 1.0);
    const double be = wd.be;

    // 4. Loads (N/m² and N/m).
    const double wSlab = gam * sl.ht;
    const double Wd = wSlab + in.deckW;
    const double conD = Wd * in.Bay + Ws, conL = in.Wc * in.Bay;
    const double srvD = (Wd + in.Wf) * in.Bay + Ws, srvL = in.Wl * in.Bay;
    // The larger of 1.4D and 1.2D+1.6L governs. For example, D 10,000 and L 5,000 N/m give 14,000
    // against 20,000, so 20,000 with the label "1.2D + 1.6L".
    auto factored = [](double D, double Lv) {
        const double a = 1.4 * D, b = 1.2 * D + 1.6 * Lv;
        return std::pair{std::max(a, b), std::string(a >= b ? "1.4D" : "1.2D + 1.6L")};
    };
    const auto [wCon, combCon] = factored(conD, conL);
    const auto [wSrv, combSrv] = factored(srvD, srvL);
    R.detail["loads"] = {{"wSlab", wSlab}, {"deckW", in.deckW}, {"Ws", Ws}, {"Wd", Wd}, {"Wc", in.Wc}, {"Wf", in.Wf}, {"Wl", in.Wl},
                         {"conD", conD}, {"conL", conL}, {"srvD", srvD}, {"srvL", srvL}, {"wCon", wCon}, {"wSrv", wSrv},
                         {"combCon", combCon}, {"combSrv", combSrv}, {"con14", 1.4 * conD}, {"con12", 1.2 * conD + 1.6 * conL},
                         {"srv14", 1.4 * srvD}, {"srv12", 1.2 * srvD + 1.6 * srvL}};

    // 5. Forces (kN·m, kN).
    const double Lm = in.L;
    // The standard coefficients: wL²/8 and 5/384 for a simple span, and wL²/24 at midspan, wL²/12
    // at the ends and 1/384 for fixed ends.
    const double kMp = fix ? 1.0 / 24 : 1.0 / 8, kMn = fix ? 1.0 / 12 : 0;
    const double kd = fix ? 1.0 / 384 : 5.0 / 384;
    // N/m times m² gives N·m, divided to kN·m. For example, 20,000 N/m on 8 m simply supported
    // gives 160 kN·m and 80 kN.
    const double conMp = wCon * Lm * Lm * kMp / 1000, conMn = wCon * Lm * Lm * kMn / 1000, conV = wCon * Lm / 2 / 1000;
    const double srvMp = wSrv * Lm * Lm * kMp / 1000, srvMn = wSrv * Lm * Lm * kMn / 1000, srvV = wSrv * Lm / 2 / 1000;
    R.detail["srv"] = {{"Mp", srvMp}, {"Mn", srvMn}, {"V", srvV}};

    // 6. Construction stage.
    const double lE = std::sqrt(E / Fy);
    const double bt = s.B / (2 * s.tf), htw = s.h / s.tw;
    const double fLp = 0.38 * lE, fLr = 1.0 * lE, wLp = 3.76 * lE, wLr = 5.70 * lE;
    auto cls = [](double r, double lp, double lr) { return std::string(r <= lp ? "조밀" : r <= lr ? "비조밀" : "세장"); };
    const std::string fCls = cls(bt, fLp, fLr), wCls = cls(htw, wLp, wLr);
    const bool compact = fCls == "조밀" && wCls == "조밀";
    R.detail["sln"] = {{"bt", bt}, {"htw", htw}, {"fLp", fLp}, {"fLr", fLr}, {"wLp", wLp}, {"wLr", wLr}, {"fCls", fCls}, {"wCls", wCls}, {"compact", compact}};
    const double Sx = s.base.Sx;
    const double Mp = Fy * s.Zx;
    const double Lp = 1.76 * s.ry * lE;
    const double c1 = s.J / (Sx * s.ho);
    const double Lr = 1.95 * s.rts * E / (0.7 * Fy) * std::sqrt(c1 + std::sqrt(c1 * c1 + 6.76 * std::pow(0.7 * Fy / E, 2)));
    const double Cb = pos(in.Cb) ? in.Cb : 1.0;
    double Mn;
    std::string mode;
    double FcrL = NAN;
    // Lateral-torsional buckling zones: plastic up to Lp, linear down to 0.7·Fy·Sx at Lr, elastic
    // beyond. Lb ≤ 0 is treated as braced.
    if (Lb <= 0 || Lb <= Lp + 1e-9) {
        Mn = Mp;
        mode = "소성휨 Mp";
    } else if (Lb <= Lr + 1e-9) {
        Mn = std::min(Mp, Cb * (Mp - (Mp - 0.7 * Fy * Sx) * (Lb - Lp) / (Lr - Lp)));
        mode = "비탄성 횡좌굴";
    } else {
        const double lr = Lb / s.rts;
        FcrL = Cb * kPi * kPi * E / (lr * lr) * std::sqrt(1 + 0.078 * s.J / (Sx * s.ho) * lr * lr);
        Mn = std::min(Mp, FcrL * Sx);
        mode = "탄성 횡좌굴";
    }
    // kc is clamped to 0.35…0.76 and used only for a slender flange.
    const double kc = std::min(0.76, std::max(0.35, 4 / std::sqrt(htw)));
    double Mnf = Mp;
    if (fCls == "비조밀") Mnf = Mp - (Mp - 0.7 * Fy * Sx) * (bt - fLp) / (fLr - fLp);
    else if (fCls == "세장") Mnf = 0.9 * E * kc * Sx / (bt * bt);
    // Flange local buckling replaces the buckling mode only when it gives the lower strength.
    if (Mnf < Mn) {
        Mn = Mnf;
        mode = "압축 플랜지 국부좌굴";
    }
    const double phiMnS = PHI.b * Mn;
    double Cv = 1, phiV = PHI.v;
    // Slender webs switch to the other φ and reduce Cv in two steps.
    if (htw > 2.24 * lE) {
        phiV = PHI.vs;
        const double l1 = 1.10 * std::sqrt(5 * E / Fy), l2 = 1.37 * std::sqrt(5 * E / Fy);
        Cv = htw <= l1 ? 1 : htw <= l2 ? l1 / htw : 1.51 * E * 5 / (htw * htw * Fy);
    }
    const double Aw = s.H * s.tw;
    const double phiVn = phiV * 0.6 * Fy * Aw * Cv;
    const double dConFix = posOr(in.dConFix, 25), dConN = posOr(in.dConN, 360);
    // The limit is the smaller of a fixed mm value and L/N. For example, 25 mm against 8000/360 ≈
    // 22.2 mm gives 22.2.
    const double dConLim = std::min(dConFix, L / dConN);
    // Uses unfactored dead load only, on the bare steel.
    const double dCon = kd * conD / 1000 * std::pow(L, 4) / (E * Is);
    R.detail["con"] = {{"w", wCon}, {"comb", combCon}, {"Mp", conMp}, {"Mn", conMn}, {"V", conV}, {"MpSteel", Mp / 1e6},
                       {"Lp", Lp / 1000}, {"Lr", Lr / 1000}, {"Lb", Lb / 1000}, {"Cb", Cb}, {"mode", mode}, {"MnSteel", Mn / 1e6},
                       {"phiMn", phiMnS / 1e6}, {"Cv", Cv}, {"phiV", phiV}, {"Aw", Aw}, {"phiVn", phiVn / 1e3},
                       {"defl", dCon}, {"deflLim", dConLim}, {"FcrLTB", jsonNumber(FcrL)}};
    std::vector<Check>& C = R.checks;
    const std::string lbText = " · Lb " + F(Lb / 1000, 2) + " m · ";
    // For fixed ends this check takes the end moment and CMC takes midspan; both use the same φMn.
    C.push_back(makeCheck("CM", "시공시", fix ? "휨 (단부)" : "휨", fix ? conMn : conMp, phiMnS / 1e6, "kN·m", mode + lbText + combCon));
    if (fix) C.push_back(makeCheck("CMC", "시공시", "휨 (중앙)", conMp, phiMnS / 1e6, "kN·m", mode + " · " + combCon));
    C.push_back(makeCheck("CV", "시공시", "전단", conV, phiVn / 1e3, "kN", "Vn = 0.6·Fy·Aw·Cv · Aw " + F(Aw, 0) + " mm²"));
    if (!in.shored)
        C.push_back(makeCheck("CD", "시공시", "처짐", dCon, dConLim, "mm", "강재 단독 · 한계 MIN(" + F(dConFix, 0) + " mm, L/" + F(dConN, 0) + ")"));

    // 7. Studs.
    const double sd = posOr(in.studD, 19), nRow = std::max(1.0, orDef(in.rows, 1)), ss = posOr(in.studS, 200);
    const double sLen = posOr(in.studL, 100), sFu = posOr(in.studFu, STUD_FU), sT = posOr(in.studT, 100);
    // For a perpendicular deck the rows per rib are rounded to at least 1.
    const int perRib = sl.perp && sl.sr > 0 ? std::max(1, static_cast<int>(std::lround(nRow))) : static_cast<int>(nRow);
    const StudQn q = studQn(sd, sFu, fck, cc.Ec, sl, perRib);
    const double Lpos = fix ? 0.2887 * L : L / 2;
    // Studs counted between zero and peak moment. For example, L 8000 simply supported at 200
    // spacing gives 4000/200 = 20 per row, or 40 with two rows; a single row applies at least.
    const double nStud = std::max(1.0, std::floor(Lpos / std::max(ss, 1.0))) * nRow;
    const double sumQn = nStud * q.Qn;

    // 8. Positive moment.
    const MnPos mp = mnPos(parts, As, Fy, fck, be, sl.tc, sl.Ds, s.H, sumQn);
    const double phiMnP = PHI.b * mp.Mn;
    R.detail["stud"] = {{"d", sd}, {"rows", nRow}, {"s", ss}, {"len", sLen}, {"Fu", sFu}, {"perRib", perRib}, {"Asc", q.Asc},
                        {"Rg", q.Rg}, {"Rp", q.Rp}, {"reason", q.reason}, {"q1", q.q1 / 1e3}, {"q2", q.q2 / 1e3}, {"Qn", q.Qn / 1e3},
                        {"gov", q.gov}, {"n", nStud}, {"Lpos", Lpos / 1000}, {"sumQn", sumQn / 1e3}, {"ratio", mp.ratio}, {"Cf", mp.Cf / 1e3}};
    R.detail["pos"] = {{"Ts", mp.Ts / 1e3}, {"Ccon", mp.Ccon / 1e3}, {"C", mp.C / 1e3}, {"full", mp.full}, {"inSlab", mp.inSlab},
                       {"ypna", mp.inSlab ? Json(nullptr) : Json(sl.Ds + mp.yp)}, {"yp", mp.yp}, {"bRed", mp.bRed}, {"a", mp.a},
                       {"Mn", mp.Mn / 1e6}, {"MnAisc", mp.MnAisc / 1e6}, {"phiMnAisc", PHI.b * mp.MnAisc / 1e6}, {"forces", forcesJson(mp.forces)}};
    R.detail["phiMnP"] = phiMnP / 1e6;
    // Partial action is reported as the percentage of ΣQn over Cf.
    const std::string action = mp.full ? "완전합성" : "부분합성 " + F(mp.ratio * 100, 1) + "%";
    C.push_back(makeCheck("SM", "사용시", fix ? "합성 휨 (중앙)" : "합성 휨", srvMp, phiMnP / 1e6, "kN·m", action + " · " + combSrv));

    // 9. Negative moment (fixed ends).
    if (fix) {
        const double nt = std::max(0.0, std::round(orDef(in.nTop, 0)));
        const double Ar = nt * (pos(in.dTop) ? barA(in.dTop) : 0);
        // Negative-moment studs use their own fraction of the span with the same spacing and rows.
        const double nNeg = std::max(1.0, std::floor(0.2113 * L / std::max(ss, 1.0))) * nRow;
        const MnNeg mn = mnNeg(parts, As, Fy, Ar, fyr, posOr(in.drc, 50), sl.Ds, s.H, nNeg * q.Qn);
        const double phiMnN = PHI.b * mn.Mn;
        R.detail["neg"] = {{"Ar", Ar}, {"Tr", mn.Tr / 1e3}, {"sumQn", mn.sumQn / 1e3}, {"n", nNeg}, {"yp", mn.yp}, {"Mn", mn.Mn / 1e6},
                           {"studsGovern", mn.studsGovern}, {"forces", forcesJson(mn.forces)}};
        R.detail["phiMnN"] = phiMnN / 1e6;
        C.push_back(makeCheck("SMN", "사용시", "부모멘트 (단부)", srvMn, phiMnN / 1e6, "kN·m",
                              "상부철근 " + F(nt, 0) + "-D" + F(in.dTop, 0) + (mn.studsGovern ? " · ΣQn 지배" : "")));
        if (Ar <= 0) note("nTop", "단부 상부철근이 없습니다. 부모멘트를 강재만으로 받습니다", false);
    }
    C.push_back(makeCheck("SV", "사용시", "전단", srvV, phiVn / 1e3, "kN", "강재 웨브 단독"));
    // Demand and capacity are swapped so the check passes when the ratio reaches 0.25; a ratio of
    // 0 gives capacity 0 and so the failing ratio 99.
    C.push_back(makeCheck("SC", "사용시", "합성률", 0.25, mp.ratio, "–", "ΣQn / MIN(Ccon, As·Fy) ≥ 0.25"));

    // 10. Stiffness and deflection.
    const double n = E / cc.Ec;
    const Transformed tr = transformed(be, sl.tc, n, As, Is, sl.Ds, s.H);
    // Moment of inertia is interpolated from the steel to the full transformed value by the square
    // root of the composite ratio.
    const double Ieq = Is + std::sqrt(mp.Cf > 0 ? std::min(1.0, sumQn / mp.Cf) : 0) * (tr.Itr - Is);
    // The lower bound measures from the steel bottom. The steel centroid sits at H/2, and the
    // stud-limited concrete force, turned into an equivalent steel area Aq, sits at H + Ds − tc/2.
    const double d3 = s.H / 2, d1 = sl.Ds - sl.tc / 2, Aq = std::min(sumQn, mp.Cf) / Fy;
    const double yena = (As * d3 + Aq * (2 * d3 + d1)) / (As + Aq);
    const double Ilb = Is + As * std::pow(yena - d3, 2) + Aq * std::pow(2 * d3 + d1 - yena, 2);
    const double Ieff = std::max(0.75 * Ieq, Ilb);
    auto defl = [&](double wNm, double I) { return kd * (wNm / 1000) * std::pow(L, 4) / (E * I); };
    // Shored beams carry construction dead load on the composite Ieff; unshored beams keep the
    // bare-steel deflection.
    const double dDead = in.shored ? defl(conD, Ieff) : dCon;
    const double dFin = defl(in.Wf * in.Bay, Ieff), dLive = defl(in.Wl * in.Bay, Ieff);
    const double dTot = dDead + dFin + dLive;
    const double dDLN = posOr(in.dDLN, 240), dLLN = posOr(in.dLLN, 360);
    R.detail["defl"] = {{"n", n}, {"Itr", tr.Itr}, {"yb", tr.yb}, {"Ieq", Ieq}, {"Ilb", Ilb}, {"yena", yena}, {"Ieff", Ieff}, {"Is", Is},
                        {"dead", dDead}, {"finish", dFin}, {"live", dLive}, {"total", dTot}, {"limT", L / dDLN}, {"limL", L / dLLN},
                        {"dDLN", dDLN}, {"dLLN", dLLN}};
    C.push_back(makeCheck("DD", "사용시", "처짐 (고정 + 활)", dTot, L / dDLN, "mm", "Ieff = MAX(0.75·Ieq, Ilb) · L/" + F(dDLN, 0)));
    C.push_back(makeCheck("DL", "사용시", "처짐 (활하중)", dLive, L / dLLN, "mm", "L/" + F(dLLN, 0)));

    // 12. Stud requirements.
    struct Rule {
        const char* name;
        double value, limit;
        bool upper;
        const char* text;
    };
    std::vector<Rule> rules{{"스터드 지름", sd, 2.5 * s.tf, true, "≤ 2.5·tf (플랜지 직접 용접)"},
                            {"스터드 길이", sLen, 4 * sd, false, "≥ 4·d"},
                            {"길이방향 간격 (최소)", ss, 6 * sd, false, "≥ 6·d"},
                            {"길이방향 간격 (최대)", ss, std::min(8 * sl.Ds, 900.0), true, "≤ MIN(8·Ds, 900)"},
                            {"콘크리트 강도 (하한)", fck, 21, false, "≥ 21 MPa"},
                            {"콘크리트 강도 (상한)", fck, 70, true, "≤ 70 MPa (보통중량)"}};
    if (sl.deck) {
        rules.push_back({"데크 골 높이", sl.hr, 75, true, "≤ 75 mm"});
        rules.push_back({"스터드 돌출", sLen - sl.hr, 38, false, "골 위로 ≥ 38 mm"});
    }
    if (nRow > 1) rules.push_back({"횡방향 간격", sT, 4 * sd, false, "≥ 4·d"});
    Json gate = Json::array();
    for (size_t i = 0; i < rules.size(); ++i) {
        const Rule& r = rules[i];
        Check c;
        c.id = "G" + std::to_string(i);
        c.grp = "스터드";
        c.name = r.name;
        c.demand = r.value;
        c.cap = r.limit;
        c.unit = "–";
        c.sub = r.text;
        c.ref = "KDS 14 31 10";
        c.rule = true;
        // Upper limits use value/limit and lower limits use limit/value, so ratio ≤ 1 passes
        // either way. For example, a 19 mm stud needs length ≥ 76, so 100 gives 0.76.
        const double num = r.upper ? r.value : r.limit, den = r.upper ? r.limit : r.value;
        // A zero or negative denominator, or a non-finite value, gives ratio 9 and a failed rule.
        c.ratio = den > 0 && std::isfinite(num) ? num / den : 9;
        c.ok = c.ratio <= 1 + 1e-9;
        gate.push_back({{"name", r.name}, {"value", r.value}, {"limit", r.limit}, {"upper", r.upper}, {"ok", c.ok}});
        if (!c.ok) note("studD", std::string("스터드 ") + r.name + " 가 기준을 벗어납니다 (" + r.text + ")", false);
        C.push_back(c);
    }
    R.detail["gate"] = gate;

    // 11. Floor vibration.
    if (in.vibOn) {
        const VibUse* u = vibOf(in.vibUse);
        if (!u) u = vibOf("office");
        // Kb is entered as a percentage of live load, defaulting to 10 %.
        const double Kb = std::isfinite(in.Kb) && in.Kb >= 0 ? in.Kb / 100 : 0.10;
        const double beta = posOr(in.beta, u->beta);
        const double Ecd = 1.35 * cc.Ec;
        // With a perpendicular deck the effective slab depth is the concrete above the ribs plus
        // half the rib height.
        const double de = sl.perp ? sl.tc + sl.hr / 2 : sl.Ds;
        // Joist line load in N/m: dead, finish and the live fraction times the bay, plus steel
        // weight; it is divided by 1000 into N/mm below.
        const double wj = ((Wd + in.Wf) + Kb * in.Wl) * in.Bay + Ws;
        const double floorW = pos(in.floorW) ? in.floorW * 1000 : 0;
        const VibPanel vj = vibPanel(L, Bay, wj / 1000, Is, As, sl.Ds, s.H, de, Ecd, 2.0, floorW, kd, 0);
        Json vib{{"use", u->key}, {"useName", u->name}, {"Po", u->Po}, {"beta", beta}, {"allowed", u->allowed}, {"Kb", Kb}, {"Ecd", Ecd}, {"de", de},
                 {"joist", {{"w", wj}, {"be", vj.be}, {"I", vj.I}, {"D", vj.D}, {"delta", vj.delta}, {"f", vj.f}, {"B", vj.B}, {"W", vj.W}, {"limited", vj.limited}}}};
        double fn = vj.f, W = vj.W;
        const bool girder = in.girdOn && pos(in.Lg) && pos(in.gH) && pos(in.gB) && pos(in.gtw) && pos(in.gtf) && in.gH > 2 * in.gtf;
        if (girder) {
            const crane::Section g = crane::section(in.gH, in.gB, in.gtw, in.gtf, orDef(in.gr, 0), true, in.gA, in.gIx, 0);
            const double wg = ((Wd + in.Wf) + Kb * in.Wl) * in.L + g.A * RHO * 1000;
            const double Cg = in.gConn == "shear" ? 1.8 : 1.6;
            const double kdg = in.gFix ? 1.0 / 384 : 5.0 / 384;
            const double Lg = in.Lg * 1000;
            const VibPanel vg = vibPanel(Lg, L, wg / 1000, g.Ix, g.A, sl.Ds, g.H, de, Ecd, Cg, 0, kdg, vj.D);
            // When the joist panel is narrower than the girder span, the girder deflection is
            // scaled down by B/Lg.
            const double dg = vj.B < Lg ? vg.delta * vj.B / Lg : vg.delta;
            // Combined frequency uses the sum of joist and girder deflections.
            fn = 0.18 * std::sqrt(G / (vj.delta + dg));
            // Panel weight is blended in proportion to each member's deflection.
            W = (vj.delta * vj.W + dg * vg.W) / (vj.delta + dg);
            vib["girder"] = {{"w", wg}, {"be", vg.be}, {"I", vg.I}, {"D", vg.D}, {"delta", vg.delta}, {"deltaRed", dg}, {"f", vg.f}, {"B", vg.B}, {"W", vg.W}, {"C", Cg}};
            if (!in.gFix) note("gFix", "큰보 처짐을 단순지지로 보았습니다. 모멘트접합이면 「연속」을 골라 주십시오", true);
        } else {
            note("gird", "큰보 모드를 넣지 않았습니다. 작은보 단독 진동수는 조합 진동수보다 높게 나옵니다", true);
        }
        // Peak acceleration in % g; zero panel weight gives 0 rather than a division by zero.
        const double ap = W > 0 ? u->Po * std::exp(-0.35 * fn) / (beta * W) * 100 : 0;
        vib["fn"] = fn;
        vib["W"] = W;
        vib["ap"] = ap;
        R.detail["vib"] = vib;
        Check vb = makeCheck("VB", "진동", "최대 가속도", ap, u->allowed, "% g", "DG11 · fn " + F(fn, 2) + " Hz · W " + F(W, 1) + " kN · " + u->name, "AISC DG11");
        C.push_back(vb);
        if (!vb.ok) note("vibUse", "바닥 진동 가속도가 허용값을 넘습니다. 별도 검토가 필요합니다", false);
    }
    // Stud requirement items go after the strength and serviceability items.
    std::stable_partition(C.begin(), C.end(), [](const Check& c) { return !c.rule; });
    {
        // The vibration item stays last, as listed.
        auto it = std::find_if(C.begin(), C.end(), [](const Check& c) { return c.id == "VB"; });
        if (it != C.end()) std::rotate(it, it + 1, C.end());
    }

    // 13. Notes.
    if (!in.shored) note("shored", "무지주 시공. 자중 처짐은 강재 단독 단면으로 보았고 그대로 전체 처짐에 남습니다", true);
    if (mp.ratio < 0.25) note("studS", "합성률이 25 % 에 못 미칩니다. 스터드 간격을 줄이거나 열을 늘리십시오", false);
    if (!compact) note("secName", "단면이 조밀단면이 아닙니다. 시공단계 휨강도가 국부좌굴로 줄어듭니다", false);
    if (Lb <= 0 && !in.shored) note("Lb", "비지지길이를 0 으로 두어 시공단계 횡좌굴을 소성휨으로 보았습니다. 데크 고정 전 구간을 확인하십시오", false);
    if (fix) note("type", "양단고정은 단부 회전이 완전히 구속된 것으로 봅니다. 접합 상세가 이를 만족하는지 확인하십시오", true);
    if (!in.shored && dCon > dConLim) note("shored", "시공 중 처짐이 한계를 넘습니다. 지주를 세우거나 단면을 키우십시오", false);
    if (sl.perp && sl.tc < 50) note("Ds", "데크 위 콘크리트가 50 mm 미만입니다", false);
    if (gam < 24) note("gam", "콘크리트 단위중량이 24 kN/m³ 보다 작습니다. KDS 41 12 00 의 철근콘크리트 값은 24 입니다", true);

    R.detail["in"] = {{"form", in.form}, {"grade", grade}, {"Fy", Fy}, {"Fu", Fu}, {"fck", fck}, {"Ec", cc.Ec}, {"fcm", cc.fcm}, {"fyr", fyr},
                      {"gam", gam}, {"L", in.L}, {"Bay", in.Bay}, {"Lb", Lb / 1000}, {"halfT", in.halfT}, {"shored", in.shored}, {"fix", fix},
                      {"Ds", sl.Ds}, {"tc", sl.tc}, {"ht", sl.ht}, {"deck", sl.deck}, {"perp", sl.perp}, {"hr", sl.hr}, {"sr", sl.sr},
                      {"wr", sl.wr}, {"be", be}, {"width", {{"n", wd.n}, {"be1", wd.be1}, {"be2", wd.be2}}}, {"As", As}, {"Is", Is},
                      {"H", s.H}, {"secName", in.secName}, {"Cb", Cb}, {"nTop", in.nTop}, {"dTop", in.dTop}, {"kM", kMp}, {"kd", kd}};
    // `finish` runs after the reordering above, so `gov` indexes the final check order that
    // `toJson` writes.
    finish(R);
    return R;
}

}  // namespace kesto::comp
