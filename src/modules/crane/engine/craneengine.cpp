/*
 * Runs the crane runway girder design: crane-type and fatigue tables, per-wheel crane loads
 * (craneSpec), section properties with an optional top cover plate, moving-load scans for peak
 * moment, reaction and midspan deflection, and the full list of checks. design() works in numbered
 * stages. It validates inputs and returns early with warnings, reads material strengths by plate
 * thickness, builds the section, and converts wheel data from kN and m to N and mm before
 * scanning. It then appends one Check per limit state, writing working values into detail as it
 * goes. The governing check is the one with the largest ratio, and toJson flattens the result for
 * the screen.
 */
#include "modules/crane/engine/craneengine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "base/numfmt.h"

namespace kesto::crane {

namespace {

// Infinite a/h stands for an unstiffened web panel, so ratio tests such as a/h ≤ 3 or ≤ 1.5 fail
// naturally.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kPi = std::numbers::pi;

// Rejects NaN and infinities as well as zero and negatives, so it doubles as a "value was given"
// test.
bool pos(double v) { return std::isfinite(v) && v > 0; }
// Only NaN or infinity takes the default; an explicit 0 or negative value is kept as given.
double orDef(double v, double def) { return std::isfinite(v) ? v : def; }
std::string F(double v, int d) { return fmt(v, d); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Tables

const std::vector<CraneType>& CRANE() {
    // Built once on first call; the third value is the impact fraction that craneSpec adds to 1,
    // so 0.25 becomes iv 1.25 and ivPct 25.
    static const std::vector<CraneType> t{
        {"mono", "모노레일크레인 (전동식)", 0.25},
        {"cab", "운전실조작·원격조작 브리지크레인 (전동식)", 0.25},
        {"pendant", "펜던트조작 브리지크레인 (전동식)", 0.10},
        {"manual", "수동식 브리지·트롤리·호이스트", 0},
    };
    return t;
}

// Linear search by key; null on an unknown key, which craneSpec turns into "cab".
const CraneType* craneOf(std::string_view key) {
    for (const auto& c : CRANE())
        if (c.key == key) return &c;
    return nullptr;
}

const std::vector<FatigueCat>& FATIGUE() {
    // Rows hold key, shown label, Cf and threshold FTH; the key "Ee" is shown as "E", so lookups
    // must use the key, not the label.
    static const std::vector<FatigueCat> t{
        {"A", "A", 250, 165}, {"B", "B", 120, 110}, {"B'", "B'", 61, 83}, {"C", "C", 44, 69},
        {"D", "D", 22, 48},   {"Ee", "E", 11, 31},  {"E'", "E'", 3.9, 18},
    };
    return t;
}

const FatigueCat* fatigueOf(std::string_view key) {
    for (const auto& c : FATIGUE())
        if (c.key == key) return &c;
    return nullptr;
}

// Example for category C (Cf 44, FTH 69) at n = 2e6: cf = 44·1e8·329 ≈ 1.448e12, divided by n
// gives 7.24e5, cube root ≈ 89.8 MPa, above 69, so 89.8. At n = 2e7 the root is ≈ 41.7, so the
// threshold 69 governs.
double fatigueRange(const FatigueCat& cat, double n) {
    // The table's Cf belongs to stresses in ksi; × 329 turns it into MPa³ (6.895³ ≈ 327.8, as
    // AISC gives it), so the range comes out in MPa like the threshold.
    const double cf = cat.Cf * 1e8 * 329;
    // Cycle counts below 1, including 0 or negatives, are raised to 1 so the division stays
    // positive.
    const double nn = std::max(1.0, n);
    return std::max(std::cbrt(cf / nn), cat.FTH);
}

// ---------------------------------------------------------------------------------------------
// Crane loads

Json CraneLoads::toJson() const {
    Json rw = Json::array();
    for (const auto& r : rows) rw.push_back({{"d", r.d}, {"Pd", r.Pd}, {"Pl", r.Pl}});
    return {{"type", in.type},  {"name", name},   {"elec", elec},  {"n", n},         {"Wb", in.Wb},
            {"Wt", in.Wt},      {"Wl", in.Wl},    {"Sc", in.Sc},   {"e", in.e},      {"a", in.a},
            {"hsh", in.hsh},    {"dead", in.dead}, {"al", al},     {"Rmax", Rmax},   {"Rmin", Rmin},
            {"iv", iv},         {"ivPct", ivPct}, {"Htot", Htot},  {"Hr", Hr},       {"Ftot", Ftot},
            {"Pd1", Pd1},       {"Pl1", Pl1},     {"Dtot", Dtot},  {"ih", ih},       {"il", il},
            {"fD", in.fD},      {"fL", in.fL},    {"rows", rw}};
}

CraneLoads craneSpec(const CraneSpecInput& given) {
    CraneLoads r;
    r.in = given;
    // Defaults are written into r.in, so toJson reports the type, fD, fL and hsh actually used.
    CraneSpecInput& in = r.in;
    const CraneType* t = craneOf(in.type);
    if (!t) {
        in.type = "cab";
        t = craneOf("cab");
    }
    r.name = t->name;
    r.elec = in.type != "manual";
    // Rounded to the nearest whole wheel count, at least 1: 2.6 gives 3, 0 gives 1, NaN gives 2.
    r.n = std::isfinite(in.n) ? std::max(1, static_cast<int>(std::lround(in.n))) : 2;
    in.fD = orDef(in.fD, K.F_D);
    in.fL = orDef(in.fL, K.F_L);
    // A missing or negative share defaults to half of the total lateral force going to this rail.
    if (!std::isfinite(in.hsh) || in.hsh < 0) in.hsh = 0.5;
    // Example: Sc 20, e 1 gives al 0.95, so Rmax takes 95% of trolley plus lifted load and Rmin
    // the other 5%; a span Sc of zero or less puts all of it on this rail (al 1).
    r.al = in.Sc > 0 ? (in.Sc - in.e) / in.Sc : 1;
    r.Rmax = in.Wb / 2 + (in.Wt + in.Wl) * r.al;
    r.Rmin = in.Wb / 2 + (in.Wt + in.Wl) * (1 - r.al);
    r.iv = 1 + t->impact;
    r.ivPct = t->impact * 100;
    // Manual cranes leave Htot, Hr and Ftot untouched, so ih and il come from whatever those
    // fields start at.
    if (r.elec) {
        r.Htot = CR_H * (in.Wl + in.Wt);
        r.Hr = r.Htot * in.hsh;
        r.Ftot = CR_L * r.Rmax;
    }
    // With dead split on, bridge and trolley weight go to Pd1 and lifted load to Pl1; otherwise
    // the whole Rmax is treated as live per wheel.
    if (in.dead) {
        r.Pd1 = (in.Wb / 2 + in.Wt * r.al) / r.n;
        r.Pl1 = in.Wl * r.al / r.n;
    } else {
        r.Pl1 = r.Rmax / r.n;
    }
    // Dtot is the factored rail load; ih and il express the lateral and longitudinal forces as
    // fractions of it, and a zero Dtot yields 0 instead of a division.
    r.Dtot = r.n * (in.fD * r.Pd1 + in.fL * r.Pl1);
    r.ih = r.Dtot != 0 ? in.fL * r.Hr / r.Dtot : 0;
    r.il = r.Dtot != 0 ? in.fL * r.Ftot / r.Dtot : 0;
    // First wheel spacing is 0, each later wheel sits a from the one before, and every wheel gets
    // the same loads.
    for (int i = 0; i < r.n; ++i) r.rows.push_back({i == 0 ? 0 : in.a, r.Pd1, r.Pl1});
    return r;
}

// ---------------------------------------------------------------------------------------------
// Section

Section section(double H, double B, double tw, double tf, double r1, bool rolled, double Acat, double Ixcat,
                double Iycat, double coverT, double coverB) {
    Section s;
    // Fills the inherited steel::Section part from the plain I-section, then the code below
    // overrides and extends it.
    static_cast<steel::Section&>(s) = steel::section(H, B, tw, tf, r1, rolled);
    const double r = s.r;
    const double hw = H - 2 * tf;
    // Area of one root-fillet corner, r²(1 − π/4): for r = 18 that is 324 × 0.2146 ≈ 69.5 mm²; off
    // is the fillet centroid's distance from the web–flange corner used in the top T.
    const double afil = r * r * (1 - kPi / 4);
    const double off = 0.2234 * r;
    // Catalogue values, when positive, replace the computed A, Ix and Iy for the bare section.
    const double A0 = pos(Acat) ? Acat : s.A;
    const double Ix0 = pos(Ixcat) ? Ixcat : s.Ix;
    const double Iy0 = pos(Iycat) ? Iycat : s.Iy;
    // base keeps the bare section's A, Ix, Iy and elastic moduli about mid-depth, so later checks
    // can still see them after a cover is added.
    s.base = {A0, Ix0, Iy0, Ix0 / (H / 2), Iy0 / (B / 2)};
    s.Zx0 = s.Zx;
    s.Zy0 = s.Zy;
    // A NaN thickness becomes 0 and a negative one is clamped to 0; a cover width that is not
    // positive defaults to the flange width B.
    s.tc = std::isfinite(coverT) ? std::max(0.0, coverT) : 0;
    s.Bc = s.tc > 0 ? (pos(coverB) ? coverB : B) : 0;
    s.cover = s.tc > 0;
    const double tc = s.tc, Bc = s.Bc;
    if (!s.cover) {
        s.A = A0;
        s.Ix = Ix0;
        s.Iy = Iy0;
        s.yc = s.yt = H / 2;
        s.Sxc = s.Sxt = s.Sx = s.base.Sx;
        s.Sy = s.base.Sy;
        // Warping constant of a doubly symmetric I, Iy·ho²/4, and rts = √(√(Iy·Cw)/Sx).
        s.Cw = s.Iy * s.ho * s.ho / 4;
        s.rts = std::sqrt(std::sqrt(s.Iy * s.Cw) / s.Sx);
        s.d = H;
        s.bfc = B;
        s.tfc = tf;
        s.hoF = s.ho;
    } else {
        const double Ac = Bc * tc;
        // Elastic centroid from the bottom, with the cover plate centred at H + tc/2. Example: A0
        // 10000, H 600, cover 300 × 12 (3600) gives yb = (3e6 + 2,181,600)/13600 ≈ 381 mm, so yc ≈
        // 231 mm.
        const double yb = (A0 * H / 2 + Ac * (H + tc / 2)) / (A0 + Ac);
        s.A = A0 + Ac;
        s.Ix = Ix0 + A0 * std::pow(H / 2 - yb, 2) + Bc * tc * tc * tc / 12 + Ac * std::pow(H + tc / 2 - yb, 2);
        s.Iy = Iy0 + tc * Bc * Bc * Bc / 12;
        s.yc = H + tc - yb;
        s.yt = yb;
        s.Sxc = s.Ix / s.yc;
        s.Sxt = s.Ix / s.yt;
        // The covered section is no longer symmetric; the compression-side modulus Sxc stands for
        // Sx.
        s.Sx = s.Sxc;
        // Weak-axis modulus is taken over half of the wider of flange and cover.
        s.Sy = s.Iy / (std::max(B, Bc) / 2);
        // Plastic neutral axis: equal areas, measured from the bottom.
        const double half = s.A / 2;
        const double Abot = B * tf + 2 * afil;
        const double Aweb = hw * tw + 2 * afil;
        double yp;
        if (half <= B * tf)
            yp = half / B;
        else if (half <= Abot + Aweb)
            yp = tf + (half - Abot) / tw;
        else
            yp = H - (s.A - half - Ac) / B;
        yp = std::clamp(yp, tf, H - tf);
        // Integrates the bare I's first moment of area about yp over 240 strips; fillets and cover
        // are added after, the fillets lumped at mid-depth.
        double zx = 0;
        const int strips = 240;
        const double dy = H / strips;
        for (int i = 0; i < strips; ++i) {
            const double y = (i + 0.5) * dy;
            const double width = (y < tf || y > H - tf) ? B : tw;
            zx += width * dy * std::abs(y - yp);
        }
        s.Zx = zx + Ac * (H + tc / 2 - yp) + 4 * afil * std::abs(H / 2 - yp);
        // The cover adds its own plastic modulus tc·Bc²/4 about the vertical axis.
        s.Zy = s.Zy0 + tc * Bc * Bc / 4;
        s.hoF = H - tf + tc / 2;
        // Cw and rts are zeroed for covered sections; strong-axis flexure then uses rt built from
        // bfc, tfc and hoF instead.
        s.Cw = 0;
        s.rts = 0;
        s.d = H + tc;
        s.bfc = std::max(Bc, B);
        s.tfc = tf + tc;
    }
    s.rx = std::sqrt(s.Ix / s.A);
    s.ry = std::sqrt(s.Iy / s.A);
    s.Aw = s.d * tw;
    s.Awy = 2 * B * tf + Bc * tc;
    // Weight per unit length from area and the density constant RHO; design() uses it as self
    // weight when selfOn is set.
    s.w = s.A * RHO;

    // The top T: compression flange, cover and the upper half of the web, heights from mid-depth.
    TopT& T = s.T;
    const double hT = hw / 2;
    T.A = B * tf + hT * tw + Bc * tc + 2 * afil;
    // T centroid from mid-depth: web centre at hT/2, flange centre at hT + tf/2, cover centre at
    // hT + tf + tc/2, fillets at hT − off.
    const double yT =
        (B * tf * (hT + tf / 2) + hT * tw * hT / 2 + Bc * tc * (hT + tf + tc / 2) + 2 * afil * (hT - off)) / T.A;
    T.Ix = B * tf * tf * tf / 12 + B * tf * std::pow(hT + tf / 2 - yT, 2) + tw * hT * hT * hT / 12 +
           hT * tw * std::pow(hT / 2 - yT, 2) + Bc * tc * tc * tc / 12 + Bc * tc * std::pow(hT + tf + tc / 2 - yT, 2);
    T.Iy = tf * B * B * B / 12 + hT * tw * tw * tw / 12 + tc * Bc * Bc * Bc / 12;
    T.J = (B * tf * tf * tf + hT * tw * tw * tw + Bc * tc * tc * tc) / 3;
    // Distance from the T centroid to the flange mid-thickness, used as the shear-centre offset in
    // ro2, the polar radius squared about that point.
    T.yo = std::abs(hT + tf / 2 - yT);
    T.ry = std::sqrt(T.Iy / T.A);
    T.ro2 = T.yo * T.yo + (T.Ix + T.Iy) / T.A;
    return s;
}

// ---------------------------------------------------------------------------------------------
// Moving loads

namespace {

// The first-wheel positions of a scan: `count` equally spaced from −(train length) − 1 to L + 1.
template <class Fn>
void scanPositions(double L, double len, int count, Fn fn) {
    // Example L 12000, train length 4000: positions run from −4001 to 12001 in 4000 steps of about
    // 4.0 mm, so the train enters and leaves the span; count must be at least 2.
    const double a = -len - 1, b = L + 1;
    for (int i = 0; i < count; ++i) fn(a + (b - a) * i / (count - 1));
}

}  // namespace

// Uses only the first min(off, P) wheels; returns the default result with found false when there
// are none or L is not positive, NaN included.
MovingResult moving(double L, const std::vector<double>& off, const std::vector<double>& P) {
    MovingResult best;
    const size_t n = std::min(off.size(), P.size());
    if (n == 0 || !(L > 0)) return best;
    std::vector<double> xs, ps;
    xs.reserve(n);
    ps.reserve(n);
    // Keeps wheels on the span with positive load, within a 1e-9 tolerance, and clamps them onto
    // [0, L].
    auto eval = [&](double x0) {
        xs.clear();
        ps.clear();
        for (size_t i = 0; i < n; ++i) {
            const double x = x0 + off[i];
            if (x >= -1e-9 && x <= L + 1e-9 && P[i] > 0) {
                xs.push_back(std::clamp(x, 0.0, L));
                ps.push_back(P[i]);
            }
        }
        if (xs.empty()) return;
        // Simple-beam reactions: each load shares to the supports by its distance from the other
        // one.
        double RA = 0, RB = 0;
        for (size_t i = 0; i < xs.size(); ++i) {
            RA += ps[i] * (L - xs[i]) / L;
            RB += ps[i] * xs[i] / L;
        }
        const int on = static_cast<int>(xs.size());
        if (std::max(RA, RB) > best.Rmax) {
            best.Rmax = std::max(RA, RB);
            best.rX0 = x0;
            best.rOn = on;
            best.found = true;
        }
        // Moment under wheel k by summing influence ordinates min·(L − max)/L. Example: a single
        // 100 at midspan of L 10000 gives 100·5000·5000/10000 = 250,000.
        for (size_t k = 0; k < xs.size(); ++k) {
            double M = 0;
            for (size_t i = 0; i < xs.size(); ++i)
                M += ps[i] * std::min(xs[i], xs[k]) * (L - std::max(xs[i], xs[k])) / L;
            if (M > best.Mmax) {
                best.Mmax = M;
                best.mX0 = x0;
                best.mXk = xs[k];
                best.mOn = on;
                best.found = true;
            }
        }
    };
    // Train length from first to last offset, which assumes offsets ascend as design() builds
    // them.
    const double len = off[n - 1] - off[0];
    scanPositions(L, len, 4001, eval);
    double total = 0, first = 0;
    for (size_t i = 0; i < n; ++i) {
        total += P[i];
        first += P[i] * off[i];
    }
    // Places the span centre midway between wheel k and the train resultant, where the moment
    // under wheel k peaks; xr uses all wheels, on the span or not.
    if (total > 0) {
        const double xr = first / total;
        for (size_t k = 0; k < n; ++k)
            if (P[k] > 0) eval(L / 2 - (off[k] + xr) / 2);
    }
    // Puts each wheel exactly on either support, where reactions peak, since the grid may step
    // past those points.
    for (size_t k = 0; k < n; ++k) {
        eval(-off[k]);
        eval(L - off[k]);
    }
    return best;
}

// Midspan deflection summed from each wheel: P·b·(3L² − 4b²)/(48EI), b being the distance to the
// nearer support; b = L/2 gives PL³/(48EI). Only the 2001-point grid is scanned.
MovingDefl movingDefl(double L, const std::vector<double>& off, const std::vector<double>& P, double EI) {
    MovingDefl best;
    const size_t n = std::min(off.size(), P.size());
    if (n == 0 || !(L > 0) || !(EI > 0)) return best;
    scanPositions(L, off[n - 1] - off[0], 2001, [&](double x0) {
        double d = 0;
        for (size_t i = 0; i < n; ++i) {
            const double x = x0 + off[i];
            if (x >= -1e-9 && x <= L + 1e-9 && P[i] > 0) {
                const double b = std::min(std::clamp(x, 0.0, L), L - std::clamp(x, 0.0, L));
                d += P[i] * b * (3 * L * L - 4 * b * b) / (48 * EI);
            }
        }
        if (d > best.delta) {
            best.delta = d;
            best.x0 = x0;
        }
    });
    return best;
}

// ---------------------------------------------------------------------------------------------
// Design

Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                std::string sub) {
    Check c{std::move(id), std::move(grp), std::move(name), demand, cap, std::move(unit), 0, false, std::move(sub)};
    // No capacity (zero, negative or not a number) never passes.
    c.ratio = (std::isfinite(cap) && cap > 0 && std::isfinite(demand)) ? demand / cap : 99;
    c.ok = c.ratio <= 1 + 1e-9;
    return c;
}

// Returns the first check with that id, or null.
const Check* DesignResult::check(std::string_view id) const {
    for (const auto& c : checks)
        if (c.id == id) return &c;
    return nullptr;
}

Json DesignResult::toJson() const {
    Json w = Json::array(), n = Json::array(), c = Json::array();
    for (const auto& x : warnings) w.push_back({{"key", x.key}, {"text", x.message}});
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"text", x.text}, {"soft", x.soft}});
    for (const auto& x : checks)
        c.push_back({{"id", x.id}, {"grp", x.grp}, {"name", x.name}, {"demand", jsonNumber(x.demand)},
                     {"cap", jsonNumber(x.cap)}, {"unit", x.unit}, {"ratio", jsonNumber(x.ratio)}, {"ok", x.ok},
                     {"sub", x.sub}});
    // Starts from detail so each stage's data sit beside status, checks and the rest; those later
    // keys overwrite same-named detail keys.
    Json j = detail;
    j["status"] = std::string(statusName(status));
    j["warnings"] = w;
    j["notes"] = n;
    j["checks"] = c;
    j["ok"] = ok;
    // gov indexes checks, and c was filled in the same order, so this copies the governing check's
    // JSON.
    if (gov >= 0) j["gov"] = c[static_cast<size_t>(gov)];
    // Section data are written only for an ok result; warning and input returns leave them out.
    if (status == Status::ok) {
        const Section& s = sec;
        j["sec"] = {{"H", s.H},     {"B", s.B},     {"tw", s.tw},   {"tf", s.tf},     {"r", s.r},     {"rolled", s.rolled},
                    {"h", s.h},     {"ho", s.ho},   {"k", s.k},     {"A", s.A},       {"Ix", s.Ix},   {"Iy", s.Iy},
                    {"Zx", s.Zx},   {"Zy", s.Zy},   {"J", s.J},     {"Cw", s.Cw},     {"rts", s.rts}, {"rx", s.rx},
                    {"ry", s.ry},   {"Aw", s.Aw},   {"Awy", s.Awy}, {"tc", s.tc},     {"Bc", s.Bc},   {"cover", s.cover},
                    {"Zx0", s.Zx0}, {"Zy0", s.Zy0}, {"yc", s.yc},   {"yt", s.yt},     {"Sxc", s.Sxc}, {"Sxt", s.Sxt},
                    {"Sy", s.Sy},   {"hoF", s.hoF}, {"d", s.d},     {"bfc", s.bfc},   {"tfc", s.tfc}, {"w", s.w},
                    {"base", {{"A", s.base.A}, {"Ix", s.base.Ix}, {"Iy", s.base.Iy}, {"Sx", s.base.Sx}, {"Sy", s.base.Sy}}},
                    {"T", {{"A", s.T.A}, {"Ix", s.T.Ix}, {"Iy", s.T.Iy}, {"J", s.T.J}, {"ry", s.T.ry}, {"yo", s.T.yo}, {"ro2", s.T.ro2}}}};
    }
    return j;
}

namespace {

struct ShearWeb {
    double kv = 5, Cv = 1, phi = 1, Vn = 0;
    std::string branch;
};

// Strong-axis shear of the web (no tension field) for a panel length a (0: unstiffened).
ShearWeb webShear(double h, double tw, double Fy, double Aw, double a, const PhiIn& phi) {
    ShearWeb s;
    const double htw = h / tw;
    // A panel length of 0 or less counts as unstiffened: a/h becomes infinite and kv stays 5.
    const double ah = a > 0 ? a / h : kInf;
    // kv rises only for a/h ≤ 3 and a/h ≤ (260/(h/tw))². Example h/tw 50, a/h 1: the limit is 27,
    // so kv = 5 + 5 = 10.
    if (a > 0 && ah <= 3.0 && ah <= std::pow(260 / htw, 2)) s.kv = 5 + 5 / (ah * ah);
    // Stocky webs use phi.v; every other branch uses phi.vs.
    if (htw <= 2.24 * std::sqrt(E / Fy)) {
        s.Cv = 1;
        s.phi = phi.v;
        s.branch = "h/tw ≤ 2.24√(E/Fy)";
    } else {
        s.phi = phi.vs;
        const double l1 = 1.10 * std::sqrt(s.kv * E / Fy), l2 = 1.37 * std::sqrt(s.kv * E / Fy);
        if (htw <= l1) {
            s.Cv = 1;
            s.branch = "h/tw ≤ 1.10√(kvE/Fy)";
        } else if (htw <= l2) {
            s.Cv = l1 / htw;
            s.branch = "1.10 < h/tw ≤ 1.37√(kvE/Fy)";
        } else {
            s.Cv = 1.51 * E * s.kv / (htw * htw * Fy);
            s.branch = "h/tw > 1.37√(kvE/Fy)";
        }
    }
    // Example Fy 325, Aw 6000, Cv 1: Vn = 0.6·325·6000 = 1,170,000 N, 1170 kN.
    s.Vn = 0.6 * Fy * Aw * s.Cv;
    return s;
}

// Three class labels by ratio ≤ lp, ≤ lr, or above; design() later compares fCls against these
// same strings, so they act as keys.
std::string cls(double ratio, double lp, double lr) { return ratio <= lp ? "조밀" : ratio <= lr ? "비조밀" : "세장"; }

}  // namespace

DesignResult design(const DesignInput& in) {
    DesignResult R;
    auto warn = [&](const char* key, std::string text) { R.warnings.push_back({key, std::move(text)}); };
    auto note = [&](const char* key, std::string text, bool soft) { R.notes.push_back({key, std::move(text), soft}); };
    // An empty stiffener grade falls back to the girder grade.
    const std::string stGrade = in.stGrade.empty() ? in.grade : in.stGrade;

    // 1. Inputs.
    if (!steel::gradeOf(in.grade)) warn("grade", "주행보 강재를 선택하십시오");
    if (!steel::gradeOf(stGrade)) warn("stGrade", "스티프너 강재를 선택하십시오");
    if (!pos(in.H)) warn("secName", "단면 춤 H 를 입력하십시오");
    if (!pos(in.B)) warn("secName", "단면 폭 B 를 입력하십시오");
    if (!pos(in.tw)) warn("secName", "웨브 두께 tw 를 입력하십시오");
    if (!pos(in.tf)) warn("secName", "플랜지 두께 tf 를 입력하십시오");
    if (!pos(in.L)) warn("L", "주행보 경간을 입력하십시오");
    // The clear web height H − 2tf must stay positive.
    if (pos(in.H) && pos(in.tf) && in.H - 2 * in.tf <= 0) warn("secName", "플랜지 두께가 단면 춤보다 큽니다");
    if (in.wheels.empty()) {
        warn("wheels", "차륜을 하나 이상 입력하십시오");
    } else {
        bool finite = true, any = false, negative = false;
        for (size_t i = 0; i < in.wheels.size(); ++i) {
            const Wheel& w = in.wheels[i];
            // The first wheel's spacing is never read, since its offset is fixed at 0.
            if (!std::isfinite(w.Pd) || !std::isfinite(w.Pl) || (i > 0 && !std::isfinite(w.d))) finite = false;
            if (w.Pd > 0 || w.Pl > 0) any = true;
            if (i > 0 && w.d < 0) negative = true;
        }
        if (!finite) warn("wheels", "차륜 간격과 하중을 숫자로 입력하십시오");
        else if (!any) warn("wheels", "차륜하중이 모두 0 입니다");
        if (negative) warn("wheels", "전륜과의 간격은 음수일 수 없습니다");
    }
    // Any input warning ends the run here with checks empty and no section data.
    if (!R.warnings.empty()) return R;

    // 2. Materials.
    const double coverT = pos(in.coverT) ? in.coverT : 0;
    // Strength is read for the thickest of flange, web and cover; an empty optional means that
    // thickness is outside the grade's table.
    const double tGov = std::max({in.tf, in.tw, coverT});
    const auto fy = steel::matFy(in.grade, tGov);
    if (!fy) {
        warn("grade", "판두께 " + F(tGov, 1) + " mm 는 " + in.grade + " 재료강도 표의 범위 밖입니다");
        return R;
    }
    const auto fu = steel::matFu(in.grade, tGov);
    // The lookup thickness is at least 1, so missing stiffener thicknesses still find a table row.
    const double tSt = std::max({orDef(in.stEndT, 0), orDef(in.stMidT, 0), 1.0});
    const auto fyst = steel::matFy(stGrade, tSt);
    if (!fyst) {
        warn("stGrade", "스티프너 판두께가 " + stGrade + " 재료강도 표의 범위 밖입니다");
        return R;
    }
    // A missing tensile strength becomes 0 rather than stopping the run.
    const double Fy = *fy, Fu = fu.value_or(0), Fyst = *fyst;
    R.Fy = Fy;
    R.Fu = Fu;
    R.Fyst = Fyst;

    // 3. Section, factors, unbraced length.
    const bool rolled = in.secMode != "user";
    const Section s = section(in.H, in.B, in.tw, in.tf, in.r1, rolled, in.A, in.Ix, in.Iy, coverT, in.coverB);
    R.sec = s;
    const PhiIn phi = in.phi;
    const double fD = orDef(in.fD, K.F_D), fL = orDef(in.fL, K.F_L);
    const double Iv = orDef(in.iv, K.IV), Ih = orDef(in.ih, K.IH), Il = orDef(in.il, K.IL);
    // Span and back-truss spacing arrive in m; all lengths from here on are in mm.
    const double L = in.L * 1000;
    double Lb = L;
    if (in.backOn) {
        if (!pos(in.backS)) {
            warn("backS", "백 트러스 경간을 입력하십시오");
            return R;
        }
        // A back-truss spacing longer than the span is capped at the span.
        Lb = std::min(in.backS * 1000, L);
    } else {
        note("backOn", "백 트러스가 없어 횡좌굴 비지지길이는 경간 전체 " + F(in.L, 2) + " m 로 산정", true);
    }
    R.Lb = Lb;
    const double wSelf = in.selfOn ? s.w : 0;

    // 4. Wheel loads and member forces.
    const size_t nw = in.wheels.size();
    std::vector<double> off(nw), Pu(nw), Pfac(nw), Hu(nw), Ps(nw), Plive(nw), Hl(nw), Hf(nw), PlIv(nw);
    for (size_t i = 0; i < nw; ++i) {
        const Wheel& w = in.wheels[i];
        // Offsets accumulate the spacings in mm: d values 3.6 then 1.2 give 0, 3600, 4800.
        off[i] = i == 0 ? 0 : off[i - 1] + w.d * 1000;
        // Live mode applies impact to the live part only. Example fD 1.2, fL 1.6, Pd 20, Pl 100,
        // Iv 1.25: live gives 24 + 200 = 224 kN, the other mode (24 + 160)·1.25 = 230 kN, both
        // ×1000 to N.
        Pu[i] = (in.ivMode == "live" ? fD * w.Pd + fL * w.Pl * Iv : (fD * w.Pd + fL * w.Pl) * Iv) * 1000;
        Pfac[i] = (fD * w.Pd + fL * w.Pl) * 1000;
        // Lateral Hu uses the factored load without impact; Ps, Hl, Plive, PlIv and Hf are
        // unfactored loads for deflection and fatigue.
        Hu[i] = Ih * Pfac[i];
        Ps[i] = (w.Pd + w.Pl) * Iv * 1000;
        Plive[i] = w.Pl * 1000;
        PlIv[i] = w.Pl * Iv * 1000;
        Hl[i] = Ih * (w.Pd + w.Pl) * 1000;
        Hf[i] = Ih * w.Pl * 1000;
    }
    // Four scans: factored vertical, factored lateral, and the live vertical and live lateral used
    // only for fatigue.
    const MovingResult mPu = moving(L, off, Pu), mHu = moving(L, off, Hu), mLive = moving(L, off, Plive),
                       mHf = moving(L, off, Hf);
    // Adds factored self weight as a uniform load: wL²/8 for moment and wL/2 for reaction.
    const double Mux = mPu.Mmax + fD * wSelf * L * L / 8;
    const double Vux = mPu.Rmax + fD * wSelf * L / 2;
    const double Muy = mHu.Mmax, Vuy = mHu.Rmax;
    double sumPfac = 0, Pu1 = 0, Hu1 = 0;
    for (size_t i = 0; i < nw; ++i) {
        sumPfac += Pfac[i];
        Pu1 = std::max(Pu1, Pu[i]);
        Hu1 = std::max(Hu1, Hu[i]);
    }
    // Braking force is Il times the sum of every factored wheel load, whether or not all wheels
    // fit on the span.
    const double Fx = Il * sumPfac;
    R.Mux = Mux / 1e6;
    R.Vux = Vux / 1e3;
    R.Muy = Muy / 1e6;
    R.Vuy = Vuy / 1e3;
    R.Fx = Fx / 1e3;
    const double trainLen = off.back();
    // Advisory note only; the scans already drop wheels beyond the span.
    if (trainLen > L) note("wheels", "차륜열 전체 길이 " + F(trainLen / 1000, 2) + " m 가 경간보다 길어 경간 위 차륜만 재하됨", false);
    Json wheelsJ = Json::array();
    for (size_t i = 0; i < nw; ++i)
        wheelsJ.push_back({{"d", i == 0 ? 0.0 : in.wheels[i].d}, {"off", off[i] / 1000}, {"Pd", in.wheels[i].Pd},
                           {"Pl", in.wheels[i].Pl}, {"Pu", Pu[i] / 1000}, {"Hu", Hu[i] / 1000}});
    R.detail["in"] = {{"grade", in.grade}, {"stGrade", stGrade}, {"Fy", Fy}, {"Fu", Fu}, {"Fyst", Fyst}, {"L", in.L},
                      {"Lb", Lb / 1000}, {"backOn", in.backOn}, {"backS", in.backS}, {"backD", in.backD},
                      {"backTens", in.backTens}, {"Iv", Iv}, {"Ih", Ih}, {"Il", Il}, {"ivMode", in.ivMode},
                      {"selfOn", in.selfOn}, {"railW", in.railW}, {"wheels", wheelsJ}, {"tGov", tGov},
                      {"secName", in.secName}, {"secMode", rolled ? "db" : "user"}, {"axModel", in.axModel}};
    R.detail["F"] = {{"fD", fD}, {"fL", fL}};
    R.detail["phi"] = {{"b", phi.b}, {"c", phi.c}, {"v", phi.v}, {"vs", phi.vs}};
    R.detail["frc"] = {{"Mux", Mux / 1e6},       {"Vux", Vux / 1e3},        {"Rmax", Vux / 1e3},
                       {"Muy", Muy / 1e6},       {"Vuy", Vuy / 1e3},        {"Fx", Fx / 1e3},
                       {"Pu1", Pu1 / 1e3},       {"Hu1", Hu1 / 1e3},        {"MwheelPu", mPu.Mmax / 1e6},
                       {"Mself", fD * wSelf * L * L / 8 / 1e6},             {"Vself", fD * wSelf * L / 2 / 1e3},
                       {"mX0", mPu.mX0 / 1000},  {"mXk", mPu.mXk / 1000},   {"mOn", mPu.mOn},
                       {"rX0", mPu.rX0 / 1000},  {"rOn", mPu.rOn},          {"trainLen", trainLen / 1000},
                       {"wSelf", wSelf},         {"sumPfac", sumPfac / 1e3}};

    // 5. Slenderness and width-thickness.
    const double lE = std::sqrt(E / Fy);
    // Flange width-thickness uses the wider of flange and cover over the combined thickness tf +
    // tc.
    const double bt = (s.cover ? std::max(s.B, s.Bc) : s.B) / 2 / s.tfc;
    const double htw = s.h / s.tw;
    // kc = 4/√(h/tw) held to 0.35–0.76: h/tw 64 gives 0.5.
    const double kc = std::min(0.76, std::max(0.35, 4 / std::sqrt(htw)));
    const double fLp = 0.38 * lE, fLr = rolled ? 1.0 * lE : 0.95 * std::sqrt(kc * E / (0.7 * Fy));
    const double wLp = 3.76 * lE, wLr = 5.70 * lE;
    const std::string fCls = cls(bt, fLp, fLr), wCls = cls(htw, wLp, wLr);
    R.detail["slen"] = {{"bt", bt}, {"htw", htw}, {"kc", kc}, {"lambdaE", lE}, {"fLp", fLp}, {"fLr", fLr}, {"wLp", wLp},
                        {"wLr", wLr}, {"fCls", fCls}, {"wCls", wCls}, {"KLr", Lb / s.ry}};
    std::vector<Check>& C = R.checks;
    C.push_back(makeCheck("KLR", "세장비", "세장비 KL/r", Lb / s.ry, K.KLR_MAX, "–",
                          "r " + F(s.ry, 1) + " mm · Lb " + F(Lb / 1000, 2) + " m"));
    // Only a note; the KLR check above already fails when the ratio passes K.KLR_MAX.
    if (Lb / s.ry > K.KLR_MAX)
        note("backOn", "세장비 " + F(Lb / s.ry, 0) + " 가 권장 한계 200 을 넘습니다. 백 트러스로 비지지길이를 줄이십시오", false);

    // 6. Axial strength under the braking force.
    const bool topT = in.axModel == "topT";
    const double Ag = topT ? s.T.A : s.A;
    const double rAx = topT ? s.T.ry : s.ry;
    const double KLr = Lb / rAx;
    double Qs = 1;
    {
        // Slender flanges reduce Qs by the rolled or built-up formula, then clamp it to 0.1–1.
        const double lim = rolled ? 0.56 * lE : 0.64 * std::sqrt(kc * E / Fy);
        if (bt > lim) {
            if (rolled)
                Qs = bt <= 1.03 * lE ? 1.415 - 0.74 * bt / lE : 0.69 * E / (Fy * bt * bt);
            else
                Qs = bt <= 1.17 * std::sqrt(kc * E / Fy) ? 1.415 - 0.65 * bt / std::sqrt(kc * E / Fy)
                                                         : 0.90 * kc * E / (Fy * bt * bt);
            Qs = std::clamp(Qs, 0.1, 1.0);
        }
    }
    double Qa = 1;
    double Fcr = steel::fcrFlex(Fy, KLr, Qs).Fcr;
    // Slender webs: the effective width is recomputed at the current Fcr up to 12 times until Qa
    // changes by less than 1e-6; flooring the stress at 1 keeps E/f finite.
    if (htw > 1.49 * lE) {
        for (int round = 0; round < 12; ++round) {
            const double f = std::max(1.0, Fcr);
            const double be = std::min(s.h, 1.92 * s.tw * std::sqrt(E / f) * (1 - 0.34 / htw * std::sqrt(E / f)));
            const double Qn = std::max(0.2, (s.A - (s.h - be) * s.tw) / s.A);
            if (std::abs(Qn - Qa) < 1e-6) {
                Qa = Qn;
                break;
            }
            Qa = Qn;
            Fcr = steel::fcrFlex(Fy, KLr, Qs * Qa).Fcr;
        }
        Fcr = steel::fcrFlex(Fy, KLr, Qs * Qa).Fcr;
    }
    std::string axMode = "휨좌굴";
    double Fcrz = 0, Fcrft = 0, Hft = 0;
    if (topT) {
        const double Fcry = Fcr;
        // Flexural-torsional buckling of the top T: Fcrz = GJ/(A·ro²), H = 1 − yo²/ro², combined
        // with the flexural Fcr; the root's argument is clamped at 0, and the lower stress governs
        // and renames the mode.
        Fcrz = G * s.T.J / (s.T.A * s.T.ro2);
        Hft = 1 - s.T.yo * s.T.yo / s.T.ro2;
        Fcrft = (Fcry + Fcrz) / (2 * Hft) *
                (1 - std::sqrt(std::max(0.0, 1 - 4 * Fcry * Fcrz * Hft / std::pow(Fcry + Fcrz, 2))));
        if (Fcrft < Fcr) {
            Fcr = Fcrft;
            axMode = "휨-비틀림좌굴";
        }
        note("axModel", "축강도는 상부 T 단면 모델 (압축력이 주행보 상부에 재하되는 것으로 봄)", true);
    }
    const double Pn = Fcr * Ag, phiPn = phi.c * Pn;
    R.detail["ax"] = {{"model", topT ? "topT" : "full"}, {"Ag", Ag}, {"r", rAx}, {"KLr", KLr}, {"Qs", Qs}, {"Qa", Qa},
                      {"Fcr", Fcr}, {"Fcrz", Fcrz}, {"Fcrft", Fcrft}, {"H", Hft}, {"mode", axMode}, {"Pn", Pn / 1e3},
                      {"phiPn", phiPn / 1e3}};
    C.push_back(makeCheck("AX", "축강도", "압축강도 (주행 제동력)", Fx / 1e3, phiPn / 1e3, "kN",
                          axMode + " · Fcr " + F(Fcr, 1) + " MPa · Qs " + F(Qs, 3) + " · Qa " + F(Qa, 3)));

    // 7. Strong-axis flexure.
    const double Mp = Fy * s.Zx, Myc = Fy * s.Sxc;
    double Mmax, FL, rt, Lp, Lr, c1, hoUse;
    double Rpc = 0;
    // Bare section: Lp and Lr from ry and rts, with c1 = J/(Sxc·ho).
    if (!s.cover) {
        Mmax = Mp;
        FL = 0.7 * Fy;
        rt = s.rts;
        hoUse = s.ho;
        Lp = 1.76 * s.ry * lE;
        c1 = s.J / (s.Sxc * s.ho);
        Lr = 1.95 * s.rts * E / (0.7 * Fy) * std::sqrt(c1 + std::sqrt(c1 * c1 + 6.76 * std::pow(0.7 * Fy / E, 2)));
    } else {
        // Covered section: the plastic factor is capped at 1.6. FL is 0.7Fy when Sxt/Sxc ≥ 0.7,
        // else Fy·Sxt/Sxc but at least 0.5Fy, so a ratio of 0.6 gives 0.6Fy.
        Rpc = std::min(Mp / Myc, 1.6);
        Mmax = Rpc * Myc;
        FL = s.Sxt / s.Sxc >= 0.7 ? 0.7 * Fy : std::max(Fy * s.Sxt / s.Sxc, 0.5 * Fy);
        // Web-to-flange area ratio for rt, capped at 10.
        const double aw = std::min(10.0, s.h * s.tw / (s.bfc * s.tfc));
        rt = s.bfc / std::sqrt(12 * (s.hoF / s.d + aw * s.h * s.h / (6 * s.hoF * s.d)));
        hoUse = s.hoF;
        Lp = 1.1 * rt * lE;
        c1 = s.J / (s.Sxc * s.hoF);
        Lr = 1.95 * rt * (E / FL) * std::sqrt(c1 + std::sqrt(c1 * c1 + 6.76 * std::pow(FL / E, 2)));
    }
    // A missing or non-positive Cb defaults to 1.
    const double Cb = pos(in.Cb) ? in.Cb : 1;
    double Mn;
    std::string mxMode;
    double FcrLTB = NAN;
    // Three zones split at Lp and Lr, each with 1e-9 slack: full Mmax, a straight line from Mmax
    // down to FL·Sxc scaled by Cb and capped at Mmax, or elastic buckling.
    if (Lb <= Lp + 1e-9) {
        Mn = Mmax;
        mxMode = s.cover ? "항복 (Lb ≤ Lp)" : "소성휨 Mp";
    } else if (Lb <= Lr + 1e-9) {
        Mn = std::min(Mmax, Cb * (Mmax - (Mmax - FL * s.Sxc) * (Lb - Lp) / (Lr - Lp)));
        mxMode = "비탄성 횡좌굴";
    } else {
        const double lr = Lb / rt;
        FcrLTB = Cb * kPi * kPi * E / (lr * lr) * std::sqrt(1 + 0.078 * s.J / (s.Sxc * hoUse) * lr * lr);
        Mn = std::min(Mmax, FcrLTB * s.Sxc);
        mxMode = "탄성 횡좌굴";
    }
    double Mnf = Mmax;
    // Flange local buckling chosen by the class label; it replaces Mn and the mode only when
    // lower.
    if (fCls == "비조밀") Mnf = Mmax - (Mmax - FL * s.Sxc) * (bt - fLp) / (fLr - fLp);
    else if (fCls == "세장") Mnf = 0.9 * E * kc * s.Sxc / (bt * bt);
    if (Mnf < Mn) {
        Mn = Mnf;
        mxMode = "압축 플랜지 국부좌굴";
    }
    const double phiMnx = phi.b * Mn;
    R.detail["fx"] = {{"Mp", Mp / 1e6}, {"Myc", Myc / 1e6}, {"Rpc", Rpc}, {"Mmax", Mmax / 1e6}, {"FL", FL}, {"rt", rt},
                      {"Lp", Lp / 1000}, {"Lr", Lr / 1000}, {"Lb", Lb / 1000}, {"Cb", Cb}, {"mode", mxMode},
                      {"Mn", Mn / 1e6}, {"phiMn", phiMnx / 1e6}};
    // The elastic buckling stress is written only in the elastic zone; elsewhere it stays NaN.
    if (std::isfinite(FcrLTB)) R.detail["fcrLTB"] = FcrLTB;
    C.push_back(makeCheck("MX", "휨강도", "주축 휨", Mux / 1e6, phiMnx / 1e6, "kN·m", mxMode + " · Lb " + F(Lb / 1000, 2) + " m"));

    // 8. Weak-axis flexure.
    const double MpY = Fy * s.Zy, MyLim = 1.6 * Fy * s.Sy;
    // Weak-axis strength is the smaller of Fy·Zy and 1.6·Fy·Sy.
    const double MnY = std::min(MpY, MyLim), phiMny = phi.b * MnY;
    R.detail["fy"] = {{"Mp", MpY / 1e6}, {"lim", MyLim / 1e6}, {"Mn", MnY / 1e6}, {"phiMn", phiMny / 1e6}};
    C.push_back(makeCheck("MY", "휨강도", "약축 휨", Muy / 1e6, phiMny / 1e6, "kN·m", MpY > MyLim ? "1.6·Fy·Sy 지배" : "소성휨 Mp"));

    // 9. Interaction.
    const double rp = phiPn > 0 ? Fx / phiPn : 0;
    const double mx = phiMnx > 0 ? Mux / phiMnx : 0, my = phiMny > 0 ? Muy / phiMny : 0;
    const bool a1 = rp >= 0.2;
    // Example: rp 0.1, mx 0.7, my 0.2 gives 0.05 + 0.9 = 0.95; rp 0.3 with the same moments gives
    // 0.3 + 0.8 = 1.1.
    const double inter = a1 ? rp + 8.0 / 9.0 * (mx + my) : rp / 2 + (mx + my);
    R.detail["comb"] = {{"rp", rp}, {"mx", mx}, {"my", my}, {"value", inter}, {"eq", a1 ? "H1-1a" : "H1-1b"},
                        {"text", a1 ? "(Pr/Pc) + 8/9·(Mrx/Mcx + Mry/Mcy)" : "(Pr/2Pc) + (Mrx/Mcx + Mry/Mcy)"}};
    C.push_back(makeCheck("CMB", "조합", "휨-압축 상호작용", inter, 1, "–",
                          "Pr/Pc " + F(rp, 3) + (a1 ? " ≥ 0.2 (H1-1a)" : " < 0.2 (H1-1b)")));

    // 10. Shear.
    const double aMid = in.stMidOn && pos(in.stMidS) ? in.stMidS * 1000 : 0;
    const ShearWeb sy = webShear(s.h, s.tw, Fy, s.Aw, aMid, phi);
    double CvX;
    {
        // Weak-axis shear is carried by the flanges and cover, with kv 1.2 and bt as the
        // slenderness.
        const double l1 = 1.10 * std::sqrt(1.2 * E / Fy), l2 = 1.37 * std::sqrt(1.2 * E / Fy);
        CvX = bt <= l1 ? 1 : bt <= l2 ? l1 / bt : 1.51 * E * 1.2 / (bt * bt * Fy);
    }
    const double VnX = 0.6 * Fy * s.Awy * CvX, phiVnX = phi.vs * VnX;
    R.detail["svX"] = {{"kv", 1.2}, {"Cv", CvX}, {"Aw", s.Awy}, {"phi", phi.vs}, {"Vn", VnX / 1e3}, {"phiVn", phiVnX / 1e3}};
    R.detail["svY"] = {{"kv", sy.kv}, {"Cv", sy.Cv}, {"Aw", s.Aw}, {"phi", sy.phi}, {"Vn", sy.Vn / 1e3},
                       {"phiVn", sy.phi * sy.Vn / 1e3}, {"branch", sy.branch}};
    C.push_back(makeCheck("VX", "전단강도", "약축 전단", Vuy / 1e3, phiVnX / 1e3, "kN",
                          "kv 1.2 · Cv " + F(CvX, 3) + " · Aw " + F(s.Awy, 0) + " mm²"));
    C.push_back(makeCheck("VY", "전단강도", "주축 전단", Vux / 1e3, sy.phi * sy.Vn / 1e3, "kN",
                          "kv " + F(sy.kv, 3) + " · Cv " + F(sy.Cv, 3) + " · Aw " + F(s.Aw, 0) + " mm²"));

    // 11. Web slenderness limit.
    const double ahMid = aMid > 0 ? aMid / s.h : kInf;
    const bool shortPanel = ahMid <= 1.5;
    const double wlim = shortPanel ? 12.0 * lE : 0.40 * E / Fy;
    const std::string wlimText = shortPanel ? "a/h ≤ 1.5 → 12.0√(E/Fy)" : "a/h > 1.5 → 0.40E/Fy";
    R.detail["wlim"] = {{"ah", jsonNumber(ahMid)}, {"limit", wlim}, {"text", wlimText}};
    C.push_back(makeCheck("WLM", "웨브", "웨브 세장 한계", htw, wlim, "–", wlimText));

    // 12. Fatigue.
    if (in.fatOn) {
        // An unknown category falls back to "A"; a NaN cycle count becomes 1.
        const FatigueCat* cat = fatigueOf(in.fatCat);
        if (!cat) cat = fatigueOf("A");
        const double n = std::max(1.0, orDef(in.nCycle, 1));
        const double FSR = fatigueRange(*cat, n);
        // Fatigue stress adds the live strong-axis stress over Sxc and the live lateral stress
        // over Sy.
        const double fx = mLive.Mmax / s.Sxc, fyv = mHf.Mmax / s.Sy, fmax = fx + fyv;
        R.fatFSR = FSR;
        R.fatFmax = fmax;
        R.detail["fat"] = {{"cat", cat->key}, {"shown", cat->shown}, {"n", n}, {"Cf", cat->Cf}, {"FTH", cat->FTH},
                           {"FSR", FSR}, {"fx", fx}, {"fy", fyv}, {"fmax", fmax}, {"lim", 0.66 * Fy},
                           {"Mlive", mLive.Mmax / 1e6}, {"Mh", mHf.Mmax / 1e6}, {"checked", n > 20000}};
        // At 20,000 cycles or fewer only a soft note is added; above that both FTM and FTR compare
        // the same fmax.
        if (n <= 20000) {
            note("nCycle", "반복 재하 회수 " + F(n, 0) + " 회 (20,000 회 이하는 피로 검토 대상이 아님)", true);
        } else {
            C.push_back(makeCheck("FTM", "피로", "적재하중 최대 응력", fmax, 0.66 * Fy, "MPa", "0.66·Fy"));
            C.push_back(makeCheck("FTR", "피로", "응력 범위", fmax, FSR, "MPa", "범주 " + cat->shown + " · " + F(n, 0) + " 회"));
        }
    }

    // 13. Web under the concentrated force at the member end.
    {
        // The end concentrated force is the factored vertical reaction including self weight;
        // bearing length is at least the web thickness.
        const double PuW = Vux;
        const double lb = std::max(s.tw, orDef(in.railW, 0));
        const double d = s.d, tf = s.tfc, bf = s.bfc, tw = s.tw, h = s.h, k = s.k;
        struct W {
            const char* id;
            const char* name;
            bool applies;
            double Rn, phi;
            std::string note;
        };
        std::vector<W> ws;
        // W1 and W5 take half the full-strength formula for a member end.
        ws.push_back({"W1", "플랜지 국부 휨", true, 6.25 * tf * tf * Fy * 0.5, 0.90, "Rn = 6.25·tf²·Fy × 1/2 (단부)"});
        ws.push_back({"W2", "웨브 국부 항복", true, Fy * tw * (2.5 * k + lb), 1.00, "Rn = Fy·tw·(2.5k + lb)"});
        const double qd = lb / d;
        const double crip = qd <= 0.2 ? 0.40 * tw * tw * (1 + 3 * qd * std::pow(tw / tf, 1.5)) * std::sqrt(E * Fy * tf / tw)
                                      : 0.40 * tw * tw * (1 + (4 * qd - 0.2) * std::pow(tw / tf, 1.5)) * std::sqrt(E * Fy * tf / tw);
        ws.push_back({"W3", "웨브 크리플링", true, crip, 0.75, qd <= 0.2 ? "lb/d ≤ 0.2" : "lb/d > 0.2"});
        // Sidesway web buckling applies only below 2.3 (restrained) or 1.7 (unrestrained); a row
        // that doesn't apply still goes into the JSON but adds no check.
        const bool restrained = in.backOn && in.backTens;
        const double rr = (h / tw) / (Lb / bf);
        const double Cr = Mux >= Fy * s.Sxc ? 3.31e6 : 6.62e6;
        const std::string head = restrained ? "인장측 플랜지 구속" : "플랜지 회전 비구속";
        if (restrained) {
            const bool ap = rr <= 2.3;
            ws.push_back({"W4", "웨브 횡좌굴", ap, ap ? Cr * tw * tw * tw * tf / (h * h) * (1 + 0.4 * rr * rr * rr) : 0, 0.85,
                          head + (ap ? " · (h/tw)/(Lb/bf) " + F(rr, 3) : " · (h/tw)/(Lb/bf) > 2.3 (적용 제외)")});
        } else {
            const bool ap = rr <= 1.7;
            ws.push_back({"W4", "웨브 횡좌굴", ap, ap ? Cr * tw * tw * tw * tf / (h * h) * 0.4 * rr * rr * rr : 0, 0.85,
                          head + (ap ? " · (h/tw)/(Lb/bf) " + F(rr, 3) : " · (h/tw)/(Lb/bf) > 1.7 (적용 제외)")});
        }
        ws.push_back({"W5", "웨브 압축 좌굴", true, 24 * tw * tw * tw * std::sqrt(E * Fy) / h * 0.5, 0.90,
                      "Rn = 24·tw³·√(E·Fy)/h × 1/2"});
        Json web = Json::array();
        std::string failed;
        for (const auto& w : ws) {
            Json row{{"id", w.id}, {"name", w.name}, {"applies", w.applies}, {"phi", w.phi}, {"note", w.note}};
            if (w.applies) {
                const Check c = makeCheck(w.id, "집중하중 웨브", w.name, PuW / 1e3, w.phi * w.Rn / 1e3, "kN", "φ " + F(w.phi, 2));
                row["Rn"] = w.Rn / 1e3;
                row["phiRn"] = w.phi * w.Rn / 1e3;
                row["ratio"] = c.ratio;
                row["ok"] = c.ok;
                // Failing limit names are joined with " · " for the single stiffener note.
                if (!c.ok) failed += (failed.empty() ? "" : " · ") + std::string(w.name);
                C.push_back(c);
            }
            web.push_back(row);
        }
        R.detail["web"] = {{"Pu", PuW / 1e3}, {"lb", lb}, {"rr", rr}, {"Cr", Cr}, {"restrained", restrained}, {"rows", web}};
        if (!failed.empty()) note("stEndOn", "집중하중에 대해 " + failed + " 이 부족합니다. 지압 스티프너로 보강하십시오", false);
    }

    // 14. Stiffeners. The shear at the first intermediate stiffener comes from its own scan.
    double midVu = 0;
    {
        // Shear is read at the first mid stiffener, capped at midspan, or at midspan without one:
        // |left reaction − loads left of x|, plus factored self-weight shear w·(L/2 − x), floored
        // at 0.
        const double x = aMid > 0 ? std::min(L / 2, aMid) : L / 2;
        double best = 0;
        scanPositions(L, off.back(), 2001, [&](double x0) {
            double RA = 0, left = 0;
            for (size_t i = 0; i < nw; ++i) {
                const double xi = x0 + off[i];
                if (xi >= -1e-9 && xi <= L + 1e-9 && Pu[i] > 0) {
                    const double xc = std::clamp(xi, 0.0, L);
                    RA += Pu[i] * (L - xc) / L;
                    if (xc < x) left += Pu[i];
                }
            }
            best = std::max(best, std::abs(RA - left));
        });
        midVu = std::max(0.0, best + fD * wSelf * (L / 2 - x));
    }
    Json st = Json::object();
    st["midVu"] = midVu / 1e3;
    bool stWarn = false;
    // Runs once per stiffener kind; missing width, spacing or thickness sets a warning and stWarn
    // instead of adding checks.
    auto stiffener = [&](bool end) {
        const bool on = end ? in.stEndOn : in.stMidOn;
        if (!on) return;
        const double b = end ? in.stEndB : in.stMidB, a = (end ? in.stEndS : in.stMidS) * 1000,
                     t = end ? in.stEndT : in.stMidT;
        if (!pos(b) || !pos(a) || !pos(t)) {
            warn(end ? "stEndB" : "stMidB", end ? "단부 스티프너의 너비 · 간격 · 두께를 입력하십시오" : "중간 스티프너의 너비 · 간격 · 두께를 입력하십시오");
            stWarn = true;
            return;
        }
        const std::string tag = end ? "단부" : "중앙";
        const std::string grp = end ? "스티프너 (단부)" : "스티프너 (중앙)";
        const std::string p = end ? "SE" : "SM";
        const double tw = s.tw, h = s.h;
        const double Vu = end ? Vux : midVu;
        // Outstand per side (b − tw)/2, at least 1: b 200, tw 10 gives 95.
        const double bs = std::max(1.0, (b - tw) / 2);
        const double Ast = 2 * bs * t, btst = bs / t, Ist = t * b * b * b / 12;
        const double ah = a > 0 ? a / h : kInf;
        // j = 2.5/(a/h)² − 2, at least 0.5: a/h 1 gives 0.5, a/h 0.8 gives ≈ 1.906.
        const double j = a > 0 ? std::max(0.5, 2.5 / (ah * ah) - 2) : 0.5;
        const double IstReq = a * tw * tw * tw * j;
        const double btLim = 0.56 * std::sqrt(E / Fyst);
        const ShearWeb pv = webShear(h, tw, Fy, s.Aw, a, phi);
        const double phiVn = phi.vs * pv.Vn;
        // Required area is scaled by the shear demand ratio capped at 1 and floored at 0, so a web
        // with Cv 1 needs none.
        const double AstReq =
            std::max(0.0, (Fy / Fyst) * (0.15 * K.DS_PAIR * h * tw * (1 - pv.Cv) * std::min(1.0, phiVn > 0 ? Vu / phiVn : 1.0) -
                                         18 * tw * tw));
        const double Afc = s.bfc * s.tfc, Aft = s.B * s.tf;
        // The tension-field conditions only add a note; strengths here never include tension field
        // action.
        const bool tfOk = ah <= 3.0 && 2 * s.Aw / (Afc + Aft) <= 2.5 && h / s.bfc <= 6.0 && h / s.B <= 6.0;
        if (!tfOk)
            note(end ? "stEndS" : "stMidS", tag + " 스티프너 구간은 인장장 작용 조건을 만족하지 않아 인장장을 고려하지 않았습니다", false);
        C.push_back(makeCheck(p + "I", grp, "단면2차모멘트 Ist", IstReq, Ist, "mm⁴",
                              "a/h " + (a > 0 ? F(ah, 3) : std::string("-")) + " · j " + F(j, 3)));
        C.push_back(makeCheck(p + "T", grp, "폭두께비 (b/t)st", btst, btLim, "–", "0.56√(E/Fyst) · Fyst " + F(Fyst, 0) + " MPa"));
        C.push_back(makeCheck(p + "A", grp, "단면적 Ast", AstReq, Ast, "mm²",
                              AstReq <= 0 ? "요구 없음 (Cv " + F(pv.Cv, 3) + ")" : std::string("Ds 1.0 (양쪽 판)")));
        C.push_back(makeCheck(p + "V", grp, "구간 전단", Vu / 1e3, phiVn / 1e3, "kN", "kv " + F(pv.kv, 3) + " · φ " + F(phi.vs, 2)));
        Json sj{{"b", b}, {"a", a / 1000}, {"t", t}, {"bs", bs}, {"Ast", Ast}, {"bt", btst}, {"Ist", Ist}, {"ah", jsonNumber(ah)},
                {"j", j}, {"IstReq", IstReq}, {"btLim", btLim}, {"kv", pv.kv}, {"Cv", pv.Cv}, {"phiVn", phiVn / 1e3},
                {"AstReq", AstReq}, {"Vu", Vu / 1e3}, {"tf", tfOk}};
        if (end) {
            // The end bearing stiffener adds a 12·tw² web strip to its area and uses an effective
            // length of 0.75h.
            const double Aeff = Ast + 12 * tw * tw;
            const double Ieff = t * b * b * b / 12 + 12 * tw * tw * tw * tw / 12;
            const double r = std::sqrt(Ieff / Aeff);
            const double klr = 0.75 * h / r;
            const double FcrSt = steel::fcrFlex(Fyst, klr, 1).Fcr;
            const double phiPnSt = phi.c * FcrSt * Aeff;
            const double rFil = rolled ? s.r : 0;
            // Bearing area leaves out the rolled fillet radius from each outstand.
            const double Apb = 2 * std::max(0.0, bs - rFil) * t;
            const double phiRn = 0.75 * 1.8 * Fyst * Apb;
            C.push_back(makeCheck("SEP", grp, "지압 스티프너 축강도", Vu / 1e3, phiPnSt / 1e3, "kN",
                                  "KL/r " + F(klr, 1) + " · Fcr " + F(FcrSt, 1) + " MPa"));
            C.push_back(makeCheck("SEG", grp, "지압 스티프너 지압", Vu / 1e3, phiRn / 1e3, "kN", "Apb " + F(Apb, 0) + " mm² · 1.8·Fy·Apb"));
            sj["Aeff"] = Aeff;
            sj["Ieff"] = Ieff;
            sj["r"] = r;
            sj["KLr"] = klr;
            sj["Fcr"] = FcrSt;
            sj["phiPn"] = phiPnSt / 1e3;
            sj["Apb"] = Apb;
            sj["phiRn"] = phiRn / 1e3;
        }
        st[end ? "end" : "mid"] = sj;
    };
    // End first, then mid; both write their JSON into st.
    stiffener(true);
    stiffener(false);
    R.detail["st"] = st;
    // A stiffener input warning discards all checks so far and returns with input status, keeping
    // the detail already written.
    if (stWarn) {
        R.checks.clear();
        R.status = Status::input;
        return R;
    }

    // 15. Deflection.
    {
        // Live mode uses live load with impact and no self weight; otherwise dead plus live with
        // impact, plus self weight when selfOn.
        std::vector<double> Pv = in.defLoad == "live" ? PlIv : Ps;
        const MovingDefl dv = movingDefl(L, off, Pv, E * s.Ix);
        const double dSelf = in.defLoad != "live" && in.selfOn ? 5 * wSelf * std::pow(L, 4) / (384 * E * s.Ix) : 0;
        // Limits are span divisors: L 12000 with limV 600 allows 20 mm; unset limits default to
        // 1000 and 400.
        const double limV = pos(in.defV) ? in.defV : 1000;
        const double dV = dv.delta + dSelf;
        Json dj{{"dWheel", dv.delta}, {"dSelf", dSelf}, {"dV", dV}, {"limV", limV}, {"allowV", L / limV},
                {"load", in.defLoad == "live" ? "live" : "all"}, {"x0", dv.x0 / 1000}};
        C.push_back(makeCheck("DFV", "처짐", "수직 처짐", dV, L / limV, "mm",
                              "L/" + F(limV, 0) + (in.defLoad == "live" ? " · 적재하중" : " · 전하중")));
        if (in.defHOn) {
            const MovingDefl dh = movingDefl(L, off, Hl, E * s.Iy);
            const double limH = pos(in.defH) ? in.defH : 400;
            dj["dH"] = dh.delta;
            dj["limH"] = limH;
            dj["allowH"] = L / limH;
            C.push_back(makeCheck("DFH", "처짐", "수평 처짐", dh.delta, L / limH, "mm", "L/" + F(limH, 0)));
        }
        R.detail["def"] = dj;
    }

    // 16. Governing check and verdict.
    R.status = Status::ok;
    R.ok = true;
    for (size_t i = 0; i < C.size(); ++i) {
        if (R.gov < 0 || C[i].ratio > C[R.gov].ratio) R.gov = static_cast<int>(i);
        R.ok = R.ok && C[i].ok;
    }
    return R;
}

}  // namespace kesto::crane
