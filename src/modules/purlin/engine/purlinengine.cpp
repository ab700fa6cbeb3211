/*
 * Sizes a purlin or girt made from a lipped channel, a table channel, an H section, a tube or a
 * user section, under factored and service load combinations. lippedChannel, fromTable or
 * userSection fill a SectionProps, which design receives inside a PurlinInput. design first checks
 * every input and gathers all warnings, returning early if there are any. Otherwise it picks a
 * strength basis from classify and effective, works out bending and shear capacities, splits the
 * line loads into strong- and weak-axis parts and scales the cached continuous-beam coefficients
 * from coefOf for each combination. It then records the checks, the governing one and the notes.
 * PurlinResult::toJson writes the design figures only when status is ok.
 */
#include "modules/purlin/engine/purlinengine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <tuple>

#include "base/numfmt.h"
#include "modules/section/engine/sectionengine.h"

namespace kesto::purlin {

namespace {

constexpr double kPi = std::numbers::pi;
// Tolerance that lets a ratio of 1 plus rounding still pass, and that ignores width losses too
// small to matter.
constexpr double kTol = 1e-9;

std::string num(double v, int d) { return fmt(v, d); }

// A capacity that is zero, negative, infinite or NaN gives 99, so the check shows as failed
// instead of dividing by it; e.g. demand 5 over capacity 0 gives 99.
double ratioOf(double demand, double cap) { return cap > 0 && std::isfinite(cap) ? demand / cap : 99.0; }

// The section table is loaded once, on first use, as a function-local static, and is shared by
// fromTable and tableNames.
const section::SectionEngine& table() {
    static const section::SectionEngine e = [] {
        section::SectionEngine s;
        s.load();
        return s;
    }();
    return e;
}

}  // namespace

// Each grade has a name and two strengths, which design reads as Fy and Fu through materialOf.
const std::vector<Material>& MAT() {
    static const std::vector<Material> m{{"SSC275", 275, 410}, {"SS275", 275, 410}, {"SS315", 315, 490}, {"SM275", 275, 410},
                                         {"SM355", 355, 490},  {"SRT275", 275, 410}, {"SRT355", 355, 490}};
    return m;
}

// Searches by exact name. The pointer refers into the static list, so it stays valid. nullptr
// means an unknown grade, which design reports as a warning.
const Material* materialOf(const std::string& name) {
    for (const auto& m : MAT())
        if (m.name == name) return &m;
    return nullptr;
}

const std::vector<LcSize>& LC_LIST() {
    static const std::vector<LcSize> l{
        {60, 30, 10, 1.6},  {60, 30, 10, 2.3},  {75, 45, 15, 1.6},  {75, 45, 15, 2.3},  {100, 50, 20, 2.0},
        {100, 50, 20, 2.3}, {100, 50, 20, 3.2}, {120, 40, 20, 2.3}, {120, 60, 20, 2.3}, {120, 60, 20, 3.2},
        {125, 50, 20, 2.3}, {125, 50, 20, 3.2}, {150, 50, 20, 2.3}, {150, 50, 20, 3.2}, {150, 50, 20, 4.5},
        {150, 65, 20, 3.2}, {150, 65, 20, 4.5}, {150, 75, 20, 3.2}, {150, 75, 20, 4.5}, {180, 75, 20, 3.2},
        {180, 75, 20, 4.5}, {200, 75, 20, 3.2}, {200, 75, 20, 4.5}, {200, 75, 25, 4.5}, {200, 75, 25, 6.0},
        {250, 75, 25, 4.5}, {250, 75, 25, 6.0}, {300, 90, 25, 4.5}, {300, 90, 25, 6.0}};
    return l;
}

// Example: {100, 50, 20, 2.3} gives LC-100x50x20x2.3, the name the screen test expects after
// picking that size.
std::string lcName(const LcSize& s) {
    return "LC-" + section::shortNum(s.D) + "x" + section::shortNum(s.B) + "x" + section::shortNum(s.d) + "x" + section::shortNum(s.t);
}

const char* kindKey(Kind k) {
    switch (k) {
        case Kind::LC: return "LC";
        case Kind::C: return "C";
        case Kind::H: return "H";
        case Kind::TUBE: return "TUBE";
        default: return "user";
    }
}

// Integrates thin-wall properties along the centreline. Any dimension that is not positive and
// finite returns nullopt, and an R that is not positive becomes t. r is the centreline corner
// radius, hw and bf the centreline web depth and flange width, and lip the centreline lip length;
// e.g. D 100, B 50, d 20, t 2.3 with R = t gives r 3.45, hw 97.7, bf 47.7 and lip 18.85.
std::optional<SectionProps> lippedChannel(double D, double B, double d, double t, double R) {
    for (double v : {D, B, d, t})
        if (!std::isfinite(v) || v <= 0) return std::nullopt;
    if (!std::isfinite(R) || R <= 0) R = t;
    const double r = R + t / 2, hw = D - t, bf = B - t, lip = d - t / 2;
    // The straight web and flange must both stay longer than the two corner arcs; otherwise the
    // section is refused.
    if (!(hw > 2 * r) || !(bf > 2 * r)) return std::nullopt;
    // The centreline as a polyline from the upper lip tip round to the lower one.
    std::vector<std::array<double, 2>> pts;
    // Once the polyline has begun, both lambdas skip their first point, so each piece starts at
    // the previous end without repeating it. n is the number of subdivisions.
    auto line = [&](double x0, double y0, double x1, double y1, int n) {
        for (int i = pts.empty() ? 0 : 1; i <= n; ++i) pts.push_back({x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n});
    };
    auto arc = [&](double cx, double cy, double a0, double a1, int n) {
        for (int i = pts.empty() ? 0 : 1; i <= n; ++i) {
            const double a = (a0 + (a1 - a0) * i / n) * kPi / 180;
            pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
        }
    };
    // The origin sits on the web centreline at mid-depth. Flanges lie at y = ±h and the lip lines
    // at x = bf.
    const double h = hw / 2;
    // Lips are drawn only when their centreline length exceeds r; e.g. d 4 with t 2.3 gives lip
    // 2.85, less than r 3.45, and each flange then stops where its corner would begin.
    const bool hasLip = lip > r;
    if (hasLip) {
        line(bf, h - lip, bf, h - r, 40);
        arc(bf - r, h - r, 0, 90, 40);
    } else {
        pts.push_back({bf - r, h});
    }
    line(bf - r, h, r, h, 80);
    arc(r, h - r, 90, 180, 40);
    line(0, h - r, 0, -h + r, 120);
    arc(r, -h + r, 180, 270, 40);
    line(r, -h, bf - r, -h, 80);
    if (hasLip) {
        arc(bf - r, -h + r, 270, 360, 40);
        line(bf, -h + r, bf, -h + lip, 40);
    }
    // Each segment keeps its midpoint, its length and the squared cosine and sine of its
    // direction, which weight the thickness-direction inertia terms.
    struct Seg {
        double x, y, ds, c2, s2;
    };
    std::vector<Seg> segs;
    double A = 0, Ax = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const double dx = pts[i][0] - pts[i - 1][0], dy = pts[i][1] - pts[i - 1][1];
        const double ds = std::hypot(dx, dy);
        // Zero-length steps are dropped, so the direction cosines never divide by zero.
        if (ds <= 0) continue;
        segs.push_back({(pts[i][0] + pts[i - 1][0]) / 2, (pts[i][1] + pts[i - 1][1]) / 2, ds, (dx / ds) * (dx / ds), (dy / ds) * (dy / ds)});
        A += ds * t;
        Ax += ds * t * segs.back().x;
    }
    // Centroid in x along centreline coordinates. The outline is symmetric about y = 0, so the y
    // centroid is zero.
    const double xc = Ax / A;
    SectionProps s;
    s.kind = Kind::LC;
    s.name = lcName({D, B, d, t});
    s.D = D;
    s.B = B;
    // Every wall has the same thickness, so t and tf are the same.
    s.t = s.tf = t;
    s.A = A;
    // Own term of a segment about its tangent, resolved: across the x axis when the segment runs along x.
    const double own = t * t * t / 12;
    for (const auto& g : segs) {
        s.Ix += g.ds * t * g.y * g.y + g.ds * own * g.c2;
        s.Iy += g.ds * t * (g.x - xc) * (g.x - xc) + g.ds * own * g.s2;
        // Zx takes the plastic axis at y = 0, which halves the area by symmetry.
        s.Zx += g.ds * t * std::abs(g.y);
    }
    // The plastic neutral axis about y halves the area.
    double lo = -t / 2, hi = bf + t / 2;
    // Forty halvings of the bracket shrink it by a factor of 2^40. The bound moves toward the side
    // that still holds less than half the area.
    for (int i = 0; i < 40; ++i) {
        const double mid = (lo + hi) / 2;
        double left = 0;
        for (const auto& g : segs)
            if (g.x < mid) left += g.ds * t;
        (left < A / 2 ? lo : hi) = mid;
    }
    const double xp = (lo + hi) / 2;
    for (const auto& g : segs) s.Zy += g.ds * t * std::abs(g.x - xp);
    // cx is measured from the web's outer face, half a thickness outside the centreline. xMax is
    // the farther of that face and the flange tip.
    s.cx = xc + t / 2;
    s.yMax = D / 2;
    s.xMax = std::max(B - s.cx, s.cx);
    // The moduli divide by outer-fibre distances: D/2 for x and xMax for y.
    s.Sx = s.Ix / (D / 2);
    s.Sy = s.Iy / s.xMax;
    s.rx = std::sqrt(s.Ix / A);
    s.ry = std::sqrt(s.Iy / A);
    // Aw and Af are gross web and two-flange areas taken from outer sizes and used by
    // shearStrength. The flat widths feed effective and shearStrength.
    s.Aw = D * t;
    s.Af = 2 * B * t;
    s.flatWeb = hw - 2 * r;
    s.flatFlange = bf - 2 * r;
    // With no lip, the flat lip width is floored at zero.
    s.flatLip = std::max(0.0, lip - r);
    return s;
}

// Reads a rolled section by exact name and maps its type to C, H or TUBE. Any other type, a tube
// under 60 in H, an unknown name, or a property that is not positive and finite gives nullopt.
std::optional<SectionProps> fromTable(const std::string& name) {
    const section::Record* rec = table().exact(name);
    if (!rec) return std::nullopt;
    SectionProps s;
    const double H = rec->get("H"), B = rec->get("B"), tw = rec->get("tw");
    if (rec->type == "ㄷ형강") s.kind = Kind::C;
    else if (rec->type == "H형강") s.kind = Kind::H;
    else if (rec->type == "각형강관" && H >= 60) s.kind = Kind::TUBE;
    else return std::nullopt;
    // A tube has a single wall thickness, so tf is tw.
    const double tf = s.kind == Kind::TUBE ? tw : rec->get("tf");
    // Factors of 100, 1e4 and 1e3 turn cm², cm⁴ and cm³ into mm², mm⁴ and mm³. The table's Zx and
    // Zy are used as the elastic moduli Sx and Sy.
    const double A = rec->get("A") * 100, Ix = rec->get("Ix") * 1e4, Iy = rec->get("Iy") * 1e4;
    const double Sx = rec->get("Zx") * 1e3, Sy = rec->get("Zy") * 1e3;
    for (double v : {H, B, tw, tf, A, Ix, Iy, Sx, Sy})
        if (!std::isfinite(v) || v <= 0) return std::nullopt;
    s.name = rec->name;
    s.D = H;
    s.B = B;
    s.t = tw;
    s.tf = tf;
    s.A = A;
    s.Ix = Ix;
    s.Iy = Iy;
    s.Sx = Sx;
    s.Sy = Sy;
    s.rx = std::sqrt(Ix / A);
    s.ry = std::sqrt(Iy / A);
    s.yMax = H / 2;
    s.cx = B / 2;
    switch (s.kind) {
        // Plastic moduli come from fixed shape factors: 1.12 and 1.5 for C and H, and 1.17 on both
        // axes for tubes.
        case Kind::C:
            s.Zx = 1.12 * Sx;
            s.Zy = 1.5 * Sy;
            // Channel centroid from Cy, in cm times 10, when the table has it; otherwise cx stays
            // at B/2.
            if (std::isfinite(rec->get("Cy"))) s.cx = rec->get("Cy") * 10;
            s.Aw = H * tw;
            s.Af = 2 * B * tf;
            s.flatWeb = H - 2 * tf;
            s.flatFlange = B - tw;
            break;
        case Kind::H:
            s.Zx = 1.12 * Sx;
            s.Zy = 1.5 * Sy;
            s.Aw = H * tw;
            s.Af = 2 * B * tf;
            s.flatWeb = H - 2 * tf;
            s.flatFlange = (B - tw) / 2;
            break;
        // A tube has two webs and two flanges, and each flat width takes 4·tw off the outer size.
        default:
            s.Zx = 1.17 * Sx;
            s.Zy = 1.17 * Sy;
            s.Aw = 2 * H * tw;
            s.Af = 2 * B * tw;
            s.flatWeb = H - 4 * tw;
            s.flatFlange = B - 4 * tw;
            break;
    }
    s.xMax = std::max(B - s.cx, s.cx);
    return s;
}

// Lists one family's table names, applying the same 60 height floor to tubes as fromTable. LC and
// User look up an empty family name.
std::vector<std::string> tableNames(Kind k) {
    std::vector<std::string> out;
    const char* fam = k == Kind::C ? "ㄷ형강" : k == Kind::H ? "H형강" : k == Kind::TUBE ? "각형강관" : "";
    for (const auto& r : table().all())
        if (r.type == fam && (k != Kind::TUBE || r.get("H") >= 60)) out.push_back(r.name);
    return out;
}

// Builds a section from typed values. A, Ix and Sx must be positive and finite. A missing Iy or Sy
// becomes Ix/10 or Sx/5, plastic moduli use factors 1.1 and 1.3, and a missing Aw or Af falls back
// to D·t or 2·B·t, else to A/3. Example: A 1000, Ix 2e6 and Sx 4e4 alone give Iy 2e5, Sy 8e3, and
// Aw = Af ≈ 333.
std::optional<SectionProps> userSection(const UserSectionIn& in) {
    auto pos = [](double v) { return std::isfinite(v) && v > 0; };
    if (!pos(in.A) || !pos(in.Ix) || !pos(in.Sx)) return std::nullopt;
    SectionProps s;
    s.kind = Kind::User;
    s.name = in.name.empty() ? "USER" : in.name;
    s.A = in.A;
    s.Ix = in.Ix;
    s.Sx = in.Sx;
    s.Iy = pos(in.Iy) ? in.Iy : in.Ix / 10;
    s.Sy = pos(in.Sy) ? in.Sy : in.Sx / 5;
    s.Zx = 1.1 * s.Sx;
    s.Zy = 1.3 * s.Sy;
    s.D = pos(in.D) ? in.D : 0;
    s.B = pos(in.B) ? in.B : 0;
    s.t = s.tf = pos(in.t) ? in.t : 0;
    s.Aw = pos(in.Aw) ? in.Aw : (s.D > 0 && s.t > 0 ? s.D * s.t : s.A / 3);
    s.Af = s.B > 0 && s.t > 0 ? 2 * s.B * s.t : s.A / 3;
    s.rx = std::sqrt(s.Ix / s.A);
    s.ry = std::sqrt(s.Iy / s.A);
    s.yMax = s.D / 2;
    s.cx = s.B / 2;
    s.xMax = s.B / 2;
    return s;
}

// Effective width of a plate with flat width w, thickness t, stress f and buckling coefficient k.
// Slenderness is λ = 1.052/√k·(w/t)·√(f/E). A plate with λ ≤ 0.673 is fully effective; otherwise
// the width is ρ·w with ρ = (1 − 0.22/λ)/λ, e.g. λ 1.0 gives 0.78·w. Inputs that are not positive
// return w clamped at zero.
double effWidth(double w, double t, double f, double k) {
    if (!(w > 0) || !(t > 0) || !(f > 0) || !(k > 0)) return std::max(0.0, w);
    const double lam = (1.052 / std::sqrt(k)) * (w / t) * std::sqrt(f / ES);
    if (lam <= 0.673) return w;
    return w * (1 - 0.22 / lam) / lam;
}

// Only lipped channels are reduced; other kinds return their gross moduli with slender unset. Web,
// flange and lip use k of 24, 4 and 0.43, and each lost width times t counts as lost area.
Effective effective(const SectionProps& s, double Fy) {
    Effective e;
    e.Sxe = s.Sx;
    e.Sye = s.Sy;
    if (s.kind != Kind::LC) return e;
    e.bWeb = effWidth(s.flatWeb, s.t, Fy, 24.0);
    e.bFlange = effWidth(s.flatFlange, s.t, Fy, 4.0);
    e.bLip = effWidth(s.flatLip, s.t, Fy, 0.43);
    const double lostWeb = (s.flatWeb - e.bWeb) * s.t, lostFlange = (s.flatFlange - e.bFlange) * s.t,
                 lostLip = (s.flatLip - e.bLip) * s.t;
    e.slender = lostWeb > kTol || lostFlange > kTol || lostLip > kTol;
    // The moduli shrink by the lost area as a share of A, never below 40 % of the gross value. The
    // weak-axis loss doubles the flange and lip losses.
    e.Sxe = s.Sx * std::max(0.4, 1 - lostWeb / s.A - lostFlange / s.A);
    e.Sye = s.Sy * std::max(0.4, 1 - 2 * (lostFlange + lostLip) / s.A);
    return e;
}

// Width–thickness classes for rolled C, H and TUBE only; LC and User come back with applies unset.
// The flange ratio is B/2tf for H, B/tf for C and flat/t for tubes. The limits scale √(E/Fy) by
// 0.38 and 1.0 for flanges and 3.76 and 5.70 for webs of open shapes, and by 1.12, 1.40, 2.42 and
// 5.70 for tubes.
Classes classify(const SectionProps& s, double Fy) {
    Classes c;
    if (s.kind != Kind::C && s.kind != Kind::H && s.kind != Kind::TUBE) return c;
    c.applies = true;
    const double lE = std::sqrt(ES / Fy);
    const bool tube = s.kind == Kind::TUBE;
    c.flange = s.kind == Kind::H ? s.B / (2 * s.tf) : s.kind == Kind::C ? s.B / s.tf : s.flatFlange / s.t;
    c.web = s.flatWeb / s.t;
    c.flangeP = (tube ? 1.12 : 0.38) * lE;
    c.flangeR = (tube ? 1.40 : 1.0) * lE;
    c.webP = (tube ? 2.42 : 3.76) * lE;
    c.webR = 5.70 * lE;
    // The flange is tested first, so when both parts exceed, only the flange is named. An empty
    // part means the section is compact.
    if (c.flange > c.flangeP) c.part = "플랜지";
    else if (c.web > c.webP) c.part = "웨브";
    if (c.flange > c.flangeR) c.slenderPart = "플랜지";
    else if (c.web > c.webR) c.slenderPart = "웨브";
    c.compact = c.part.empty();
    c.slender = !c.slenderPart.empty();
    return c;
}

const char* FIX_NAME(End e) {
    switch (e) {
        case End::fp: return "일단 고정";
        case End::ff: return "양단 고정";
        default: return "양단 힌지";
    }
}

// Solves the three-moment equations for n equal spans under a uniform unit load. Support moments
// come out in units of wL², negative for hogging. Interior rows read M(i−1) + 4M(i) + M(i+1) =
// −1/2, and a pinned end sets M = 0. fp fixes only the first support and ff fixes both. Example:
// two pinned spans give 0, −0.125, 0.
std::vector<double> supportMoments(int n, End end) {
    const int m = n + 1;
    std::vector<std::vector<double>> a(m, std::vector<double>(m + 1, 0.0));
    for (int i = 0; i < m; ++i) {
        const bool first = i == 0, last = i == n;
        const bool fixed = (first && end != End::pp) || (last && end == End::ff);
        if (first || last) {
            if (fixed) {
                // A fixed end: a span of zero length beyond it.
                a[i][i] = 2;
                a[i][first ? i + 1 : i - 1] = 1;
                a[i][m] = -0.25;
            } else {
                a[i][i] = 1;
            }
            continue;
        }
        a[i][i - 1] = 1;
        a[i][i] = 4;
        a[i][i + 1] = 1;
        a[i][m] = -0.5;
    }
    // Gaussian elimination with partial pivoting.
    for (int c = 0; c < m; ++c) {
        int p = c;
        for (int r = c + 1; r < m; ++r)
            if (std::abs(a[r][c]) > std::abs(a[p][c])) p = r;
        // Swapping in the largest pivot keeps the elimination stable. Every row is diagonally
        // dominant, so no pivot is zero.
        std::swap(a[c], a[p]);
        for (int r = c + 1; r < m; ++r) {
            const double f = a[r][c] / a[c][c];
            for (int k = c; k <= m; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::vector<double> x(m, 0.0);
    // Back substitution from the last support up.
    for (int r = m - 1; r >= 0; --r) {
        double v = a[r][m];
        for (int k = r + 1; k < m; ++k) v -= a[r][k] * x[k];
        x[r] = v / a[r][r];
    }
    return x;
}

// Turns support moments into coefficients for spans of unit length: mp is the largest sagging
// moment and mn the largest hogging size (both × wL²), v the largest end shear (× wL), d the
// largest deflection (× wL⁴/EI) and r the largest reaction (× wL). Example: one pinned span gives
// mp 0.125, mn 0, v 0.5, d ≈ 5/384 and r 0.5.
Coef contBeam(int n, End end) {
    Coef c;
    c.support = supportMoments(n, end);
    const int steps = 4000;
    std::vector<double> shearEnd(n + 1, 0.0), shearStart(n + 1, 0.0);
    for (int i = 0; i < n; ++i) {
        const double ML = c.support[i], MR = c.support[i + 1];
        // M(x) for x from 0 to 1 is the straight line between the end moments plus the simple-span
        // parabola x(1−x)/2.
        auto M = [&](double x) { return ML * (1 - x) + MR * x + x * (1 - x) / 2; };
        // Taking −M at each support makes hogging count as positive; pinned ends add zero.
        for (double m : {ML, MR}) c.mn = std::max(c.mn, -m);
        // The span moment peaks where the shear is zero.
        const double x0 = std::clamp(MR - ML + 0.5, 0.0, 1.0);
        c.mp = std::max({c.mp, M(x0), M(0), M(1)});
        // Shear is dM/dx = MR − ML + (1 − 2x)/2, taken at both span ends.
        const double V0 = MR - ML + 0.5, V1 = MR - ML - 0.5;
        c.v = std::max({c.v, std::abs(V0), std::abs(V1)});
        shearStart[i] = V0;
        shearEnd[i + 1] = V1;
        // Deflection: integrate M twice, then take out the chord so both supports stay put.
        std::vector<double> u(steps + 1, 0.0);
        double slope = 0;
        const double h = 1.0 / steps;
        // Applies the trapezoid rule twice over 4000 steps, starting from zero slope and zero
        // deflection at the left support. The chord step below then accounts for the real end
        // slope.
        for (int k = 1; k <= steps; ++k) {
            const double x0k = (k - 1) * h, x1k = k * h;
            const double s1 = slope + (M(x0k) + M(x1k)) / 2 * h;
            u[k] = u[k - 1] + (slope + s1) / 2 * h;
            slope = s1;
        }
        // u(x) − x·u(1) removes the rigid rotation so both supports stay at zero. The largest gap
        // left is the span deflection.
        for (int k = 0; k <= steps; ++k) c.d = std::max(c.d, std::abs(k * h * u[steps] - u[k]));
    }
    // A reaction is the jump in shear across a support. An end support has shear on one side only,
    // because its other array entry stays zero; e.g. for two pinned spans the middle support gets
    // 0.625 − (−0.625) = 1.25.
    for (int i = 0; i <= n; ++i) c.r = std::max(c.r, std::abs(shearStart[i] - shearEnd[i]));
    return c;
}

// All nine cases of span count and end fixity are computed once, on first call. n outside 1 to 3
// is clamped, and end selects the column by its integer value, the same way the table was filled.
const Coef& coefOf(int n, End end) {
    static const std::array<std::array<Coef, 3>, 3> cache = [] {
        std::array<std::array<Coef, 3>, 3> t;
        for (int k = 1; k <= 3; ++k)
            for (End e : {End::pp, End::fp, End::ff}) t[k - 1][static_cast<int>(e)] = contBeam(k, e);
        return t;
    }();
    return cache[std::clamp(n, 1, 3) - 1][static_cast<int>(end)];
}

// Factored combinations: the three gravity ones always, then three more for each non-zero finite
// wind pressure, pressure before suction. Ids are numbered afterwards, so with only Wn set the
// wind combinations are C4 to C6. Each entry holds the D, L, S and W factors plus the wind
// pressure itself.
std::vector<Combo> combos(double Wp, double Wn) {
    std::vector<Combo> c{{"", "1.4D", 1.4, 0, 0, 0, 0}, {"", "1.2D + 1.6L + 0.5S", 1.2, 1.6, 0.5, 0, 0}, {"", "1.2D + 1.6S + 1.0L", 1.2, 1.0, 1.6, 0, 0}};
    for (auto [w, tag] : {std::pair{Wp, "정압"}, {Wn, "부압"}}) {
        if (!(w != 0) || !std::isfinite(w)) continue;
        const std::string t = std::string(" (") + tag + ")";
        c.push_back({"", "1.2D + 1.6S + 0.65W" + t, 1.2, 0, 1.6, 0.65, w});
        c.push_back({"", "1.2D + 1.0W + 1.0L + 0.5S" + t, 1.2, 1.0, 0.5, 1.0, w});
        c.push_back({"", "0.9D + 1.0W" + t, 0.9, 0, 0, 1.0, w});
    }
    for (std::size_t i = 0; i < c.size(); ++i) c[i].id = "C" + std::to_string(i + 1);
    return c;
}

// Service combinations for deflection: three gravity ones plus two for each non-zero finite wind
// pressure, numbered S1 upwards.
std::vector<Combo> servCombos(double Wp, double Wn) {
    std::vector<Combo> c{{"", "D + L", 1, 1, 0, 0, 0}, {"", "D + S", 1, 0, 1, 0, 0}, {"", "D + 0.75L + 0.75S", 1, 0.75, 0.75, 0, 0}};
    for (auto [w, tag] : {std::pair{Wp, "정압"}, {Wn, "부압"}}) {
        if (!(w != 0) || !std::isfinite(w)) continue;
        const std::string t = std::string(" (") + tag + ")";
        c.push_back({"", "D + 0.6W" + t, 1, 0, 0, 0.6, w});
        c.push_back({"", "0.6W" + t, 0, 0, 0, 0.6, w});
    }
    for (std::size_t i = 0; i < c.size(); ++i) c[i].id = "S" + std::to_string(i + 1);
    return c;
}

// Lateral-torsional buckling with Cb taken as 1. Mn0 holds up to Lp, then falls on a straight line
// toward 0.7·Sx·Fy at Lr. Beyond Lr the strength is the elastic stress π²E/(Lb/ry)² times Sx,
// capped at Mn0. Lp and Lr come out in the same length units as ry.
Flex flexStrength(const SectionProps& s, double Fy, double Mn0, double Lb) {
    Flex f;
    f.Mn0 = Mn0;
    f.Lp = 1.76 * s.ry * std::sqrt(ES / Fy);
    f.Lr = kPi * s.ry * std::sqrt(ES / (0.7 * Fy));
    const double My7 = 0.7 * s.Sx * Fy;
    if (Lb <= f.Lp) {
        f.Mn = Mn0;
    } else if (Lb <= f.Lr) {
        f.Mn = std::max(My7, std::min(Mn0, Mn0 - (Mn0 - My7) * (Lb - f.Lp) / (f.Lr - f.Lp)));
        f.ltb = true;
    } else {
        const double Fcr = kPi * kPi * ES / std::pow(Lb / s.ry, 2);
        f.Mn = std::min(Mn0, Fcr * s.Sx);
        f.ltb = true;
    }
    return f;
}

// Shear strength is 0.6·Fy·Av·Cv. The strong axis uses web area Aw with kv 5.34. The weak axis
// uses flange area Af with kv 1.2, or 5.34 for tubes. Cv is 1 up to l1, then l1 divided by h/t up
// to l2, then the elastic form, and it never exceeds 1.
Shear shearStrength(const SectionProps& s, double Fy, bool weak) {
    Shear v;
    if (!weak) {
        v.Av = s.Aw;
        v.kv = 5.34;
        v.ht = s.flatWeb > 0 && s.t > 0 ? s.flatWeb / s.t : s.t > 0 ? (s.D - 2 * s.tf) / s.t : 0;
    } else {
        v.Av = s.Af;
        v.kv = s.kind == Kind::TUBE ? 5.34 : 1.2;
        v.ht = s.flatFlange > 0 && s.tf > 0 ? s.flatFlange / s.tf : s.tf > 0 ? s.B / (2 * s.tf) : 0;
    }
    // A typed section without thicknesses has no ratio to buckle by.
    const double l1 = 1.10 * std::sqrt(v.kv * ES / Fy), l2 = 1.37 * std::sqrt(v.kv * ES / Fy);
    if (v.ht <= l1) v.Cv = 1;
    else if (v.ht <= l2) v.Cv = l1 / v.ht;
    else v.Cv = 1.51 * v.kv * ES / (v.ht * v.ht * Fy);
    v.Cv = std::min(1.0, v.Cv);
    v.Vn = 0.6 * Fy * v.Av * v.Cv;
    return v;
}

// Checks every input before doing any work and returns with all warnings and no design figures if
// any check fails, so every bad field can be shown at once. The span is checked first, so a zero
// span makes that warning the first in the list.
PurlinResult design(const PurlinInput& in) {
    PurlinResult r;
    r.in = in;
    auto stop = [&](const char* key, const std::string& msg) { r.warnings.push_back({key, msg}); };
    if (!(in.L > 0) || !std::isfinite(in.L)) stop("L", "경간은 0보다 커야 합니다");
    if (!(in.s > 0) || !std::isfinite(in.s)) stop("s", "분담폭은 0보다 커야 합니다");
    if (!(in.limit >= 60) || !std::isfinite(in.limit)) stop("defLim", "처짐 제한은 60 이상이어야 합니다");
    if (in.spans < 1 || in.spans > 3) stop("n", "연속 경간 수는 1 ~ 3 이어야 합니다");
    if (!in.girth && (!std::isfinite(in.theta) || in.theta < 0 || in.theta > 60)) stop("theta", "지붕 경사는 0 ~ 60° 이어야 합니다");
    if (in.sag < 0 || in.sag > 3) stop("sag", "새그로드는 0 ~ 3 개입니다");
    for (auto [v, key, label] : {std::tuple{in.DL, "DL", "고정 D"}, {in.LL, "LL", "활하중 L"}, {in.SL, "SL", "적설 S"}, {in.Wp, "Wp", "정압 W+"},
                                 {in.Wn, "Wn", "부압 W−"}, {in.LbP, "LbP", "Lb 경간부"}, {in.LbN, "LbN", "Lb 지점부"}})
        if (!std::isfinite(v)) stop(key, std::string(label) + " 값이 숫자가 아닙니다. 입력하십시오");
    // An unknown material adds a warning, so the early return below comes before mat is
    // dereferenced.
    const Material* mat = materialOf(in.material);
    if (!mat) stop("mat", "강재 '" + in.material + "' 를 알 수 없습니다. 목록에서 고르십시오");
    if (!in.hasSection) stop("shape", "단면 치수를 확인하십시오. 웨브·플랜지가 모서리 반경보다 커야 합니다");
    if (in.hasSection && in.basis == "effective" && in.sec.kind != Kind::LC)
        stop("basis", "유효단면은 립ㄷ형강에만 적용됩니다. 전단면으로 바꾸십시오");
    if (!r.warnings.empty()) return r;

    const SectionProps& s = in.sec;
    r.Fy = mat->Fy;
    r.Fu = mat->Fu;
    const double Fy = r.Fy;
    r.coef = coefOf(in.spans, in.end);
    r.cls = classify(s, Fy);
    r.eff = effective(s, Fy);
    // auto picks effective for a slender LC, plastic for a compact rolled shape and elastic
    // otherwise. An explicit basis that is none of these becomes elastic.
    if (in.basis == "auto") {
        if (s.kind == Kind::LC && r.eff.slender) r.basis = "effective";
        else if (r.cls.applies && r.cls.compact) r.basis = "plastic";
        else r.basis = "elastic";
    } else {
        r.basis = in.basis == "plastic" || in.basis == "effective" ? in.basis : "elastic";
    }
    if (r.basis == "plastic" && !(r.cls.applies && r.cls.compact))
        r.notes.push_back({"basis", std::string("소성단면계수 Z·Fy 는 조밀단면에만 적용됩니다. ") +
                                        (r.cls.applies ? "이 단면은 " + r.cls.part + "의 폭두께비가 조밀 한계를 넘습니다"
                                                       : std::string("냉간성형 단면은 전단면 탄성 또는 유효단면으로 검토하십시오"))});
    if (r.cls.applies && r.cls.slender)
        r.notes.push_back({"shape", r.cls.slenderPart + "의 폭두께비가 세장 한계(λr)를 넘습니다. 이 모듈은 열간 형강의 세장단면 감소를 반영하지 않으므로 단면을 키우십시오"});
    if (s.kind == Kind::LC && r.eff.slender && r.basis != "effective")
        r.notes.push_back({"basis", "웨브·플랜지·립의 폭두께비가 국부좌굴 한계를 넘습니다. 「자동」이나 「유효단면」으로 검토하십시오"});

    // Base strong- and weak-axis strengths in N·mm follow the chosen basis. The φ values below
    // divide by 1e6 for kN·m and by 1000 for kN.
    r.Mn0 = r.basis == "plastic" ? s.Zx * Fy : r.basis == "effective" ? r.eff.Sxe * Fy : s.Sx * Fy;
    r.Mny = r.basis == "plastic" ? s.Zy * Fy : r.basis == "effective" ? r.eff.Sye * Fy : s.Sy * Fy;
    const double Lmm = in.L * 1000;
    // An unbraced length of zero or less means the whole span. LbP is used for the span region and
    // LbN for the supports, both in mm.
    const double LbP = (in.LbP > 0 ? in.LbP : in.L) * 1000, LbN = (in.LbN > 0 ? in.LbN : in.L) * 1000;
    r.flexP = flexStrength(s, Fy, r.Mn0, LbP);
    r.flexN = flexStrength(s, Fy, r.Mn0, LbN);
    r.phiMnP = PHI.flex * r.flexP.Mn / 1e6;
    r.phiMnN = PHI.flex * r.flexN.Mn / 1e6;
    r.phiMny = PHI.flex * r.Mny / 1e6;
    r.shX = shearStrength(s, Fy, false);
    r.shY = shearStrength(s, Fy, true);
    r.phiVn = PHI.shear * r.shX.Vn / 1000;
    r.phiVny = PHI.shear * r.shY.Vn / 1000;

    // Line loads.
    const double th = in.girth ? 0 : in.theta * kPi / 180;
    const double c = std::cos(th), sn = std::sin(th);
    // A girt takes load over its full spacing. A roof purlin uses s·cosθ unless slopeArea is set,
    // e.g. s 1.5 m at 10° gives 1.477 m. Wind always acts over s.
    const double area = in.girth || in.slopeArea ? in.s : in.s * c;
    // A steel density of 7850 kg/m³ times g turns A in mm² into kN/m: 1000 mm² gives about 0.077
    // kN/m.
    r.sw = in.selfWeight ? s.A * 7850 * 9.80665e-9 : 0;
    r.wD = in.DL * area + r.sw;
    r.wL = in.LL * area;
    r.wS = in.SL * area;
    r.wWp = in.Wp * in.s;
    r.wWn = in.Wn * in.s;
    // For a girt, all gravity load bends the weak axis. For a purlin, the cos part acts on the
    // strong axis and the sin part on the weak axis.
    if (in.girth) {
        r.Dy = r.wD;
        r.Ly = r.wL;
        r.Sy = r.wS;
    } else {
        r.Dx = r.wD * c;
        r.Dy = r.wD * sn;
        r.Lx = r.wL * c;
        r.Ly = r.wL * sn;
        r.Sx = r.wS * c;
        r.Sy = r.wS * sn;
    }
    // Sag rods split the weak-axis span: L 6 m with 2 rods gives Lw 2 m.
    r.Lw = in.L / (in.sag + 1);
    const double Lw = r.Lw;
    const Coef& k = r.coef;

    for (const Combo& cb : combos(in.Wp, in.Wn)) {
        ComboForce f;
        f.c = cb;
        // Wind enters only wx, as pressure times spacing. A negative net wx marks a reversed load.
        f.wx = cb.D * r.Dx + cb.L * r.Lx + cb.S * r.Sx + cb.W * cb.wind * in.s;
        f.wy = cb.D * r.Dy + cb.L * r.Ly + cb.S * r.Sy;
        f.reversed = f.wx < 0;
        const double ax = std::abs(f.wx), ay = std::abs(f.wy);
        // The coefficients scale by load size and span squared. Weak-axis moment uses the larger
        // of mp and mn over the sag-rod span Lw.
        f.MxP = k.mp * ax * in.L * in.L;
        f.MxN = k.mn * ax * in.L * in.L;
        f.My = std::max(k.mp, k.mn) * ay * Lw * Lw;
        f.V = k.v * ax * in.L;
        f.Vy = k.v * ay * Lw;
        // A reversed load puts the other flange in compression: span and support swap strengths.
        const double capSpan = f.reversed ? r.phiMnN : r.phiMnP, capSup = f.reversed ? r.phiMnP : r.phiMnN;
        f.rSpan = f.MxP > 0 ? ratioOf(f.MxP, capSpan) : 0;
        f.rSupport = f.MxN > 0 ? ratioOf(f.MxN, capSup) : 0;
        f.rWeak = f.My > 0 ? ratioOf(f.My, r.phiMny) : 0;
        // The biaxial ratio adds the weak-axis ratio to the worse of the span and support ratios.
        f.rBiax = std::max(f.rSpan + f.rWeak, f.rSupport + f.rWeak);
        f.rV = f.V > 0 ? ratioOf(f.V, r.phiVn) : 0;
        f.rVy = f.Vy > 0 ? ratioOf(f.Vy, r.phiVny) : 0;
        f.ratio = std::max({f.rBiax, f.rV, f.rVy});
        f.ok = f.ratio <= 1 + kTol;
        // The reported reaction is the largest of k.r·|wx|·L over all factored combinations.
        r.reaction = std::max(r.reaction, k.r * ax * in.L);
        r.forces.push_back(f);
    }
    const double EIx = ES * s.Ix, EIy = ES * s.Iy;
    for (const Combo& cb : servCombos(in.Wp, in.Wn)) {
        ServForce f;
        f.c = cb;
        f.wx = cb.D * r.Dx + cb.L * r.Lx + cb.S * r.Sx + cb.W * cb.wind * in.s;
        f.wy = cb.D * r.Dy + cb.L * r.Ly + cb.S * r.Sy;
        // Deflection is the coefficient times w·L⁴/EI with L in mm, over Lw for the weak axis. The
        // two parts combine as a vector.
        f.dx = k.d * std::abs(f.wx) * std::pow(Lmm, 4) / EIx;
        f.dy = k.d * std::abs(f.wy) * std::pow(Lw * 1000, 4) / EIy;
        f.d = std::hypot(f.dx, f.dy);
        // The allowed deflection is L/limit, e.g. 6000 mm at limit 200 gives 30 mm.
        f.allow = Lmm / in.limit;
        f.ratio = ratioOf(f.d, f.allow);
        r.serv.push_back(f);
    }

    // Checks: the worst combination of each.
    auto worst = [&](auto key) {
        const ComboForce* w = &r.forces.front();
        for (const auto& f : r.forces)
            if (key(f) > key(*w)) w = &f;
        return w;
    };
    auto add = [&](const char* id, const char* group, const char* name, double demand, double cap, const std::string& unit,
                   double ratio, std::string sub) {
        Check ch{id, group, name, std::move(sub), demand, cap, ratio, unit, ratio <= 1 + kTol};
        r.checks.push_back(std::move(ch));
    };
    auto face = [&](bool span) -> std::string {
        if (in.girth) return span ? "내측 압축" : "외측 압축";
        return span ? "하부 압축" : "상부 압축";
    };
    {
        const ComboForce* w = worst([](const ComboForce& f) { return f.rSpan; });
        // A reversed worst case reports the other unbraced length, matching the capacity swap in
        // the loop above.
        const double Lb = (w->reversed ? LbN : LbP) / 1000;
        std::string sub = w->c.id + " " + w->c.name + " · Lb " + num(Lb, 2) + " m";
        if (w->reversed) sub += " · " + face(true);
        add("MXP", "휨", "강축 경간부", w->MxP, w->reversed ? r.phiMnN : r.phiMnP, "kN·m", w->rSpan, sub);
    }
    // Support bending is reported only when the arrangement produces hogging; a single pinned span
    // has mn 0.
    if (k.mn > 0) {
        const ComboForce* w = worst([](const ComboForce& f) { return f.rSupport; });
        const double Lb = (w->reversed ? LbP : LbN) / 1000;
        std::string sub = w->c.id + " " + w->c.name + " · Lb " + num(Lb, 2) + " m";
        if (w->reversed) sub += " · " + face(false);
        add("MXN", "휨", "강축 지점부", w->MxN, w->reversed ? r.phiMnP : r.phiMnN, "kN·m", w->rSupport, sub);
    }
    const ComboForce* wy = worst([](const ComboForce& f) { return f.My; });
    // The weak-axis check appears only when some weak-axis load exists, e.g. not for a purlin at θ
    // 0 with no girth.
    if (wy->My > 0) {
        std::string sub = in.sag > 0 ? "새그로드 " + std::to_string(in.sag) + "개 · 지간 " + num(Lw, 2) + " m" : "지간 " + num(Lw, 2) + " m";
        add("MY", "휨", "약축 모멘트", wy->My, r.phiMny, "kN·m", wy->rWeak, wy->c.id + " · " + sub);
    }
    {
        const ComboForce* w = worst([](const ComboForce& f) { return f.rBiax; });
        // The biaxial check states its ratio as the demand against a capacity of 1.
        add("BI", "휨", "2축 휨 조합", w->rBiax, 1.0, "-", w->rBiax, w->c.id + " " + w->c.name + " · Mx/φMn + My/φMny");
    }
    {
        const ComboForce* w = worst([](const ComboForce& f) { return f.V; });
        add("VX", "전단", "강축 전단", w->V, r.phiVn, "kN", w->rV,
            "Vn = 0.6·Fy·Aw·Cv · Cv " + num(r.shX.Cv, 3) + " · h/t " + num(r.shX.ht, 1));
    }
    const ComboForce* wv = worst([](const ComboForce& f) { return f.Vy; });
    if (wv->Vy > 0)
        add("VY", "전단", "약축 전단", wv->Vy, r.phiVny, "kN", wv->rVy,
            "Af " + num(s.Af, 0) + " mm² · b/t " + num(r.shY.ht, 1) + " · kv " + num(r.shY.kv, 2));
    {
        // The governing service combination is the one with the highest deflection ratio.
        const ServForce* w = &r.serv.front();
        for (const auto& f : r.serv)
            if (f.ratio > w->ratio) w = &f;
        add("DEF", "처짐", "사용하중 처짐", w->d, w->allow, "mm", w->ratio, "L/" + num(in.limit, 0) + " · " + w->c.id + " " + w->c.name);
    }
    // gov is the index of the first check with the highest ratio. ok requires every check to pass.
    r.gov = 0;
    for (std::size_t i = 0; i < r.checks.size(); ++i)
        if (r.checks[i].ratio > r.checks[static_cast<std::size_t>(r.gov)].ratio) r.gov = static_cast<int>(i);
    r.ok = std::all_of(r.checks.begin(), r.checks.end(), [](const Check& ch) { return ch.ok; });

    // Notes.
    double maxMx = 0, maxMy = 0;
    bool reversed = false;
    // Largest moments over all combinations, and whether any combination reverses, for the notes
    // below.
    for (const auto& f : r.forces) {
        maxMx = std::max({maxMx, f.MxP, f.MxN});
        maxMy = std::max(maxMy, f.My);
        reversed = reversed || f.reversed;
    }
    // Suggests sag rods when a sloped purlin without rods has weak-axis moment above 5 % of the
    // strong-axis moment.
    if (!in.girth && in.theta > 0 && in.sag == 0 && maxMy > 0.05 * maxMx)
        r.notes.push_back({"sag", "지붕 경사에서 약축 모멘트가 강축의 5 %를 넘습니다. 새그로드(중간 지지) 검토가 필요합니다"});
    if (r.flexP.ltb || r.flexN.ltb)
        r.notes.push_back({"LbP", "비지지길이가 Lp " + num(r.flexP.Lp / 1000, 2) + " m 를 넘어 횡좌굴로 휨강도를 감소했습니다. Cb 는 1.0 으로 보았습니다"});
    if (wv->Vy > 0 && r.shY.Cv < 1)
        r.notes.push_back({"shape", "플랜지 b/t " + num(r.shY.ht, 1) + ". 약축 전단좌굴로 Cv " + num(r.shY.Cv, 3) + " 를 적용했습니다"});
    if (r.shX.Cv < 1) r.notes.push_back({"shape", "웨브 h/t " + num(r.shX.ht, 1) + ". 전단좌굴로 Cv " + num(r.shX.Cv, 3) + " 를 적용했습니다"});
    if (!in.girth && in.Wp == 0 && in.Wn == 0)
        r.notes.push_back({"", "풍하중이 0 입니다. 지붕 중도리는 대개 부압(들림)이 지배하므로 값을 입력하십시오"});
    if (reversed)
        r.notes.push_back({"", in.girth ? "풍 흡입 조합에서 강축 하중이 뒤집힙니다. 내측 플랜지가 압축이 되므로 지점부 횡지지를 확인하십시오"
                                        : "풍 부압 조합에서 강축 하중이 뒤집힙니다. 경간부 하부 플랜지가 압축이 되므로 횡지지를 확인하십시오"});
    if (s.kind == Kind::C || s.kind == Kind::LC)
        r.notes.push_back({"", "지붕재가 플랜지를 고정해 비틀림이 구속된다고 보았습니다. 노출 부재는 별도 검토가 필요합니다"});
    // For LC and user sections, this note is added when the web h/t exceeds 100 and there is a
    // reaction.
    if ((s.kind == Kind::LC || s.kind == Kind::User) && r.shX.ht > 100 && r.reaction > 0)
        r.notes.push_back({"", "지점 반력 " + num(r.reaction, 2) + " kN · 웨브 h/t " + num(r.shX.ht, 1) +
                                   ". 웨브 크리플링은 검토하지 않았으므로 받침 상세를 확인하십시오"});
    // status becomes ok only here, after all checks, which is what toJson tests before writing the
    // design figures.
    r.status = Status::ok;
    return r;
}

// Always writes status, warnings and notes; design figures only when status is ok. A note with an
// empty key is marked soft. Moments are in kN·m, and Lp and Lr are in metres.
Json PurlinResult::toJson() const {
    Json j;
    j["status"] = std::string(statusName(status));
    j["warnings"] = Json::array();
    for (const auto& w : warnings) j["warnings"].push_back({{"key", w.key}, {"msg", w.message}});
    j["notes"] = Json::array();
    for (const auto& w : notes) j["notes"].push_back({{"key", w.key}, {"msg", w.message}, {"soft", w.key.empty()}});
    if (status != Status::ok) return j;
    const SectionProps& s = in.sec;
    j["sec"] = {{"kind", kindKey(s.kind)}, {"name", s.name}, {"D", s.D}, {"B", s.B}, {"t", s.t}, {"tf", s.tf}, {"A", s.A},
                {"Ix", s.Ix}, {"Iy", s.Iy}, {"Sx", s.Sx}, {"Sy", s.Sy}, {"Zx", s.Zx}, {"Zy", s.Zy}, {"cx", s.cx},
                {"rx", s.rx}, {"ry", s.ry}, {"Aw", s.Aw}, {"Af", s.Af}, {"flatWeb", s.flatWeb}, {"flatFlange", s.flatFlange},
                {"flatLip", s.flatLip}};
    j["Fy"] = Fy;
    j["Fu"] = Fu;
    j["basis"] = basis;
    j["Sxe"] = eff.Sxe;
    j["Sye"] = eff.Sye;
    j["slender"] = eff.slender;
    j["coef"] = {{"mp", coef.mp}, {"mn", coef.mn}, {"v", coef.v}, {"d", coef.d}, {"r", coef.r}};
    j["Lw"] = Lw;
    j["sw"] = sw;
    j["loads"] = {{"wD", wD}, {"wL", wL}, {"wS", wS}, {"wWp", wWp}, {"wWn", wWn}, {"Dx", Dx}, {"Dy", Dy},
                  {"Lx", Lx}, {"Ly", Ly}, {"Sx", Sx}, {"Sy", Sy}};
    j["Mn0"] = Mn0 / 1e6;
    j["phiMnP"] = phiMnP;
    j["phiMnN"] = phiMnN;
    j["phiMny"] = phiMny;
    j["Lp"] = flexP.Lp / 1000;
    j["Lr"] = flexP.Lr / 1000;
    j["phiVn"] = phiVn;
    j["phiVny"] = phiVny;
    j["CvX"] = shX.Cv;
    j["CvY"] = shY.Cv;
    j["htX"] = shX.ht;
    j["htY"] = shY.ht;
    j["reaction"] = reaction;
    j["forces"] = Json::array();
    for (const auto& f : forces)
        j["forces"].push_back({{"id", f.c.id}, {"name", f.c.name}, {"wx", f.wx}, {"wy", f.wy}, {"rev", f.reversed},
                               {"MxP", f.MxP}, {"MxN", f.MxN}, {"My", f.My}, {"V", f.V}, {"Vy", f.Vy},
                               {"rX", std::max(f.rSpan, f.rSupport)}, {"rY", f.rWeak}, {"ratio", f.ratio}, {"ok", f.ok}});
    j["serv"] = Json::array();
    for (const auto& f : serv)
        j["serv"].push_back({{"id", f.c.id}, {"name", f.c.name}, {"wx", f.wx}, {"wy", f.wy}, {"dx", f.dx}, {"dy", f.dy},
                             {"d", f.d}, {"allow", f.allow}, {"ratio", f.ratio}});
    j["checks"] = Json::array();
    for (const auto& c : checks)
        j["checks"].push_back({{"id", c.id}, {"group", c.group}, {"name", c.name}, {"sub", c.sub}, {"demand", jsonNumber(c.demand)},
                               {"cap", jsonNumber(c.capacity)}, {"ratio", jsonNumber(c.ratio)}, {"unit", c.unit}, {"ok", c.ok}});
    // The governing entry is a copy of the matching check.
    if (gov >= 0) j["gov"] = j["checks"][static_cast<std::size_t>(gov)];
    j["ok"] = ok;
    return j;
}

}  // namespace kesto::purlin
