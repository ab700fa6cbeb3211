/*
 * Computes the biaxial strength of rectangular reinforced-concrete column sections and uses it to
 * choose or check a bar arrangement. makeSection places the bars and derives areas; pointAt sums
 * concrete and steel forces for one neutral-axis direction and depth; surface samples these into
 * φ-factored curves, which contourInto cuts at an axial load and mirrors into a closed ring of
 * moments. check measures a load by casting a ray to that ring, and exactPhiMn refines ratios in a
 * band by solving for the neutral axis directly. Sections and surfaces are shared through a
 * mutex-guarded process-wide cache. design tries candidates from least steel upward against the
 * cases, magnified for slenderness when enabled, while verify checks one given layout.
 */
#include "modules/column/engine/columnengine.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <numbers>
#include <tuple>

namespace kesto::column {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Returns the position of name in MAIN, or -1 when it is absent; candidates then produces no
// candidates at all.
int mainIndex(std::string_view name) {
    for (std::size_t i = 0; i < MAIN.size(); ++i)
        if (MAIN[i] == name) return static_cast<int>(i);
    return -1;
}

// D13 ties once the longitudinal bar reaches D32 (db ≥ 31 mm), else D10.
std::string autoTie(double db) { return db >= 31.0 ? "D13" : "D10"; }

// Directions of the stored quarter, computed once: θk = 2πk/36.
struct Dir {
    double nx, ny;
};
const std::array<Dir, NTH>& directions() {
    // A function-local static is initialised once, on first use, and the language makes that
    // initialisation thread-safe. Each entry is a unit normal (cos θ, sin θ).
    static const std::array<Dir, NTH> dirs = [] {
        std::array<Dir, NTH> d{};
        for (int k = 0; k < NTH; ++k) {
            double th = 2.0 * std::numbers::pi * k / NTH;
            d[static_cast<std::size_t>(k)] = {std::cos(th), std::sin(th)};
        }
        return d;
    }();
    return dirs;
}

// Neutral-axis depth factors c/D = 0.03 + 3.0·(i/60)^2.2, dense at small depths.
const std::array<double, NDEPTH>& depthFactors() {
    // At i = 0 the factor is 0.03 and at i = 60 it is 0.03 + 3.0 = 3.03, so the steps are fine
    // near shallow depths and coarse near full compression.
    static const std::array<double, NDEPTH> f = [] {
        std::array<double, NDEPTH> a{};
        for (int i = 0; i < NDEPTH; ++i)
            a[static_cast<std::size_t>(i)] = 0.03 + 3.0 * std::pow(i / 60.0, 2.2);
        return a;
    }();
    return f;
}

// u = nx·x + ny·y is a coordinate along the normal, and uMax is the most compressed corner's u.
// The neutral axis lies at u0 = uMax − c and the lower edge of the stress block at uc. The results
// are nominal: compression is positive, Mx = Σ F·y and My = Σ F·x.
SectionPointResult pointAt(const Section& sec, double nx, double ny, double c) {
    SectionPointResult r;
    const double B = sec.B, H = sec.H;
    const double uMax = std::abs(nx) * B / 2 + std::abs(ny) * H / 2;
    const double u0 = uMax - c;
    // 2·uMax is the section's full extent along the normal, so a block deeper than the section
    // covers all of it.
    const double a = std::min(sec.con.beta1 * c, 2 * uMax);
    const double uc = uMax - a;
    const double f = sec.con.eta * 0.85 * sec.fck;

    // Sutherland–Hodgman against the half-plane u ≥ uc; a rectangle gains at most one vertex.
    const double cx[4] = {-B / 2, B / 2, B / 2, -B / 2};
    const double cy[4] = {-H / 2, -H / 2, H / 2, H / 2};
    // One half-plane clip of a quadrilateral gives at most five vertices, well within the eight
    // reserved here.
    double px[8], py[8];
    int n = 0;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 3) % 4;  // predecessor
        const double ui = nx * cx[i] + ny * cy[i];
        const double uj = nx * cx[j] + ny * cy[j];
        // Each edge j→i emits its crossing with u = uc when it enters or leaves the region,
        // followed by i itself when i lies inside.
        const bool inI = ui >= uc, inJ = uj >= uc;
        if (inI) {
            if (!inJ) {
                const double t = (uc - uj) / (ui - uj);
                px[n] = cx[j] + t * (cx[i] - cx[j]);
                py[n] = cy[j] + t * (cy[i] - cy[j]);
                ++n;
            }
            px[n] = cx[i];
            py[n] = cy[i];
            ++n;
        } else if (inJ) {
            const double t = (uc - uj) / (ui - uj);
            px[n] = cx[j] + t * (cx[i] - cx[j]);
            py[n] = cy[j] + t * (cy[i] - cy[j]);
            ++n;
        }
    }
    // Fewer than three vertices means no compressed area, and the concrete contributes nothing.
    if (n >= 3) {
        // Shoelace sums: A is the area, Sx = ∫y dA and Sy = ∫x dA. A clockwise polygon gives
        // negative values, so all three are flipped together.
        double A = 0, Sx = 0, Sy = 0;
        for (int i = 0; i < n; ++i) {
            const int j = (i + 1) % n;
            const double cr = px[i] * py[j] - px[j] * py[i];
            A += cr;
            Sx += (py[i] + py[j]) * cr;
            Sy += (px[i] + px[j]) * cr;
        }
        A /= 2;
        Sx /= 6;
        Sy /= 6;
        if (A < 0) {
            A = -A;
            Sx = -Sx;
            Sy = -Sy;
        }
        r.P += f * A;
        r.Mx += f * Sx;
        r.My += f * Sy;
    }

    const double ecu = sec.con.ecu, fy = sec.fy, Ab = sec.Ab;
    double epsMin = kInf;
    for (const auto& b : sec.bars) {
        const double u = nx * b.x + ny * b.y;
        // Strain is linear: it is ecu at the extreme fibre (u − u0 = c), zero at the neutral axis
        // and −ecu at u = u0 − c.
        const double eps = ecu * (u - u0) / c;
        // Elastic, perfectly plastic steel: the stress is limited to ±fy.
        double fs = std::clamp(ES * eps, -fy, fy);
        // A compressed bar inside the block displaces concrete already counted in the clipped
        // area, so the block stress is taken off once.
        if (u >= uc && fs > 0) fs -= f;
        const double F = fs * Ab;
        r.P += F;
        r.Mx += F * b.y;
        r.My += F * b.x;
        epsMin = std::min(epsMin, eps);
    }
    // epsT is the largest tensile strain, the negated minimum strain. A section without bars
    // reports 0.
    r.epsT = sec.bars.empty() ? 0.0 : -epsMin;
    return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::string_view modeName(Mode m) {
    switch (m) {
        case Mode::axial: return "axial";
        case Mode::tension: return "tension";
        case Mode::pm: return "pm";
    }
    // Reached only for a value outside the three named modes.
    return "axial";
}

// These four functions forward directly to the concrete module.
concrete::StressBlock concrete(double fck) { return concrete::stressBlock(fck); }
double epsY(double fy) { return concrete::epsY(fy); }
double epsTL(double fy) { return concrete::epsTL(fy); }
double Ec(double fck) { return concrete::Ec(fck); }

std::vector<Point2> layoutBars(double B, double H, int nB, int nH, double dp) {
    std::vector<Point2> out;
    // A face count below 1 gives an empty list.
    if (nB < 1 || nH < 1) return out;
    // Even spacing along each face; a face of one bar puts it at the start position.
    auto along = [](double from, double to, int n, int i) {
        // The n == 1 branch avoids dividing by n − 1 = 0.
        return n == 1 ? from : from + (to - from) * i / (n - 1);
    };
    const double x0 = -B / 2 + dp, x1 = B / 2 - dp, y0 = -H / 2 + dp, y1 = H / 2 - dp;
    out.reserve(static_cast<std::size_t>(std::max(0, 2 * (nB + nH) - 4)));
    // Bottom face left to right, top face left to right, then the inner bars of the side faces;
    // corners belong to the B faces so each is listed once.
    for (int i = 0; i < nB; ++i) out.push_back({along(x0, x1, nB, i), y0});
    for (int i = 0; i < nB; ++i) out.push_back({along(x0, x1, nB, i), y1});
    for (int j = 1; j < nH - 1; ++j) {
        const double y = along(y0, y1, nH, j);
        out.push_back({x0, y});
        out.push_back({x1, y});
    }
    return out;
}

Spacing clearSpacing(double B, double H, int nB, int nH, double dp, double db) {
    Spacing s;
    // The clear gap is the centre spacing minus one bar diameter, e.g. (500 − 2·61)/4 − 22 = 72.5.
    // A single-bar face has no gap, so infinity keeps it out of the minimum.
    s.cB = nB > 1 ? (B - 2 * dp) / (nB - 1) - db : kInf;
    s.cH = nH > 1 ? (H - 2 * dp) / (nH - 1) - db : kInf;
    s.min = std::min(s.cB, s.cH);
    return s;
}

Section makeSection(const SectionInput& o) {
    Section s;
    s.B = o.B;
    s.H = o.H;
    s.fck = o.fck;
    s.fy = o.fy;
    s.cover = o.cover;
    s.dia = o.dia;
    s.tie = o.tie;
    s.nB = o.nB;
    s.nH = o.nH;
    auto main = concrete::bar(o.dia);
    auto tie = concrete::bar(o.tie);
    // When either bar name is unknown, only the copied input fields are set here; bars and derived
    // values stay as default-constructed.
    if (!main || !tie) return s;
    s.Ab = main->area;
    s.db = main->db;
    // dp is the distance from a face to the centre of a main bar: cover, then the tie, then half
    // the bar.
    s.dp = o.cover + tie->db + main->db / 2;
    s.bars = layoutBars(o.B, o.H, o.nB, o.nH, s.dp);
    // For nB and nH of at least 2, this equals the number of bars layoutBars places.
    s.N = 2 * (o.nB + o.nH) - 4;
    s.Ag = o.B * o.H;
    s.Ast = s.N * s.Ab;
    s.rho = s.Ast / s.Ag;
    s.con = concrete(o.fck);
    s.Po = s.con.eta * 0.85 * o.fck * (s.Ag - s.Ast) + o.fy * s.Ast;
    // Pure tension is negative, matching the sign convention of pointAt.
    s.Tn = -o.fy * s.Ast;
    s.sp = clearSpacing(o.B, o.H, o.nB, o.nH, s.dp, s.db);
    return s;
}

SectionPointResult sectionPoint(const Section& sec, double theta, double c) {
    return pointAt(sec, std::cos(theta), std::sin(theta), c);
}

// φ is φC up to yield strain and φT from epsTL onward, interpolated linearly between; with C =
// 0.65, T = 0.85 and epsT halfway, φ = 0.75.
double phiOf(double epsT, double fy, const PhiPair& phi) {
    const double ey = epsY(fy), etl = epsTL(fy);
    if (epsT <= ey) return phi.C;
    if (epsT >= etl) return phi.T;
    return phi.C + (phi.T - phi.C) * (epsT - ey) / (etl - ey);
}

Surface surface(const Section& sec, const PhiPair& phi) {
    Surface s;
    s.phi = phi;
    // The axial cap is 0.80·φC·Po in compression and φT·Tn in tension.
    s.capP = 0.80 * phi.C * sec.Po;
    s.capT = phi.T * sec.Tn;
    s.m_q.resize(static_cast<std::size_t>(Surface::NQ * NCURVE));
    const auto& dirs = directions();
    const auto& fac = depthFactors();
    for (int k = 0; k < Surface::NQ; ++k) {
        const Dir d = dirs[static_cast<std::size_t>(k)];
        // D is the section's full extent along this normal, so the depth factors scale with
        // direction.
        const double D = 2 * (std::abs(d.nx) * sec.B / 2 + std::abs(d.ny) * sec.H / 2);
        SurfacePoint* cv = &s.m_q[static_cast<std::size_t>(k * NCURVE)];
        // Point 0 is the pure-tension end, the c → 0 limit, and carries no moment.
        cv[0] = {phi.T * sec.Tn, 0.0, 0.0};
        for (int i = 0; i < NDEPTH; ++i) {
            const double c = D * fac[static_cast<std::size_t>(i)];
            const SectionPointResult p = pointAt(sec, d.nx, d.ny, c);
            const double f = phiOf(p.epsT, sec.fy, phi);
            cv[i + 1] = {std::min(f * p.P, s.capP), f * p.Mx, f * p.My};
        }
        // Forcing P to be non-decreasing along each curve is what lets contourInto binary-search
        // it; any dip is flattened to the previous value.
        for (int i = 1; i < NCURVE; ++i)
            if (cv[i].P < cv[i - 1].P) cv[i].P = cv[i - 1].P;
    }
    return s;
}

std::vector<SurfacePoint> Surface::curvePoints(int k) const {
    std::vector<SurfacePoint> out;
    out.reserve(NCURVE);
    for (int i = 0; i < NCURVE; ++i) out.push_back(point(k, i));
    return out;
}

namespace {

// Cuts the quarter curves at Pu and mirrors the cuts into all 36 directions in θ order.
int contourInto(const Surface& s, double Pu, RingPoint* ring) {
    // has is false when no segment of that curve crosses Pu.
    struct Cut {
        bool has;
        double Mx, My;
    };
    Cut cut[Surface::NQ];
    for (int q = 0; q < Surface::NQ; ++q) {
        const SurfacePoint* cv = s.quarterCurve(q);
        // P is non-decreasing along a curve, so the first point not below Pu is the lower bound.
        const SurfacePoint* it = std::lower_bound(cv, cv + NCURVE, Pu,
                                                  [](const SurfacePoint& p, double v) { return p.P < v; });
        const int j = static_cast<int>(it - cv);
        // A Pu at or beyond either end of the curve's P range gives no cut for that quarter
        // direction.
        if (Pu <= cv[0].P || Pu >= cv[NCURVE - 1].P || j == 0 || j >= NCURVE) {
            cut[q] = {false, 0, 0};
            continue;
        }
        const SurfacePoint& a = cv[j - 1];
        const SurfacePoint& b = cv[j];
        // Linear interpolation between the bracketing points, e.g. a.P = 100, b.P = 300 and Pu =
        // 150 give t = 0.25. A flat segment uses t = 0.
        const double t = b.P == a.P ? 0.0 : (Pu - a.P) / (b.P - a.P);
        cut[q] = {true, a.Mx + t * (b.Mx - a.Mx), a.My + t * (b.My - a.My)};
    }
    int n = 0;
    for (int k = 0; k < NTH; ++k) {
        const Cut& c = cut[Surface::qIndex(k)];
        if (!c.has) continue;
        // Ring points are stored as (My, Mx), with signs mirroring quarter direction qIndex(k)
        // into direction k. Directions without a cut are skipped, so a ring can hold fewer than
        // NTH points.
        ring[n++] = {Surface::mySign(k) * c.My, Surface::mxSign(k) * c.Mx};
    }
    return n;
}

}  // namespace

std::vector<RingPoint> contourAt(const Surface& s, double Pu) {
    RingPoint buf[NTH];
    const int n = contourInto(s, Pu, buf);
    return {buf, buf + n};
}

// Solves origin + t·(ax, ay) = p + u·(q − p) by Cramer's rule for each ring edge in the (My, Mx)
// plane. Parallel edges are skipped, and the u tolerance lets a ray through a vertex still hit.
// The farthest hit is returned, or 0 when no edge is hit.
double rayHit(std::span<const RingPoint> ring, double ax, double ay) {
    const std::size_t n = ring.size();
    double best = 0;
    bool hit = false;
    for (std::size_t i = 0; i < n; ++i) {
        const RingPoint& p = ring[i];
        const RingPoint& q = ring[(i + 1) % n];
        const double ex = q.My - p.My, ey = q.Mx - p.Mx;
        const double det = ax * ey - ay * ex;
        if (std::abs(det) < 1e-9) continue;
        const double t = (p.My * ey - p.Mx * ex) / det;
        const double u = (p.My * ay - p.Mx * ax) / det;
        if (t >= 0 && u >= -1e-9 && u <= 1 + 1e-9) {
            if (!hit || t > best) best = t;
            hit = true;
        }
    }
    return hit ? best : 0.0;
}

CheckResult check(const Surface& s, double Pu, double Mxx, double Myy) {
    CheckResult r;
    r.Mu = std::sqrt(Mxx * Mxx + Myy * Myy);
    // Beyond either axial cap, the ratio is the axial share alone; e.g. Pu = 2·capP gives 2 in
    // axial mode.
    if (Pu >= s.capP) {
        r.ratio = Pu / s.capP;
        r.mode = Mode::axial;
        return r;
    }
    if (Pu <= s.capT) {
        r.ratio = Pu / s.capT;
        r.mode = Mode::tension;
        return r;
    }
    RingPoint ring[NTH];
    const int n = contourInto(s, Pu, ring);
    std::span<const RingPoint> rs(ring, static_cast<std::size_t>(n));
    // Fewer than three points cannot enclose the origin, so the capacity counts as infinitely
    // exceeded.
    if (n < 3) {
        r.ratio = kInf;
        r.mode = Mode::axial;
        return r;
    }
    if (r.Mu < 1e-6) {
        // A member in tension without moment is still loaded: its ratio is the share of the tension
        // strength used, not zero (capT is negative, so both quotients are positive).
        r.ratio = Pu >= 0 ? Pu / s.capP : Pu / s.capT;
        r.mode = Mode::axial;
        // For a load without moment, phiMn is measured along the +My direction so the result still
        // reports a capacity.
        r.phiMn = rayHit(rs, 1.0, 0.0);
        return r;
    }
    r.phiMn = rayHit(rs, Myy / r.Mu, Mxx / r.Mu);
    // A ray that hits no edge gives phiMn = 0, which is reported as an infinite ratio.
    r.ratio = r.phiMn == 0 ? kInf : r.Mu / r.phiMn;
    r.mode = Mode::pm;
    return r;
}

namespace {

// Root of f on [a, b] with f(a), f(b) of opposite signs, by regula falsi with the Illinois step
// (superlinear, and never leaves the bracket).
template <class F>
double illinois(F f, double a, double fa, double b, double fb, double tol) {
    // side records which end moved last. When the same end moves twice in a row, the other end's
    // value is halved, so the secant stops stalling on one side.
    int side = 0;
    double c = a;
    for (int i = 0; i < 60; ++i) {
        c = (a * fb - b * fa) / (fb - fa);
        // Falls back to the midpoint when the secant step lands on or outside the bracket, which
        // also catches NaN.
        if (!(c > std::min(a, b) && c < std::max(a, b))) c = 0.5 * (a + b);
        const double fc = f(c);
        // The loop ends at an exact root, a bracket narrower than tol, or after 60 iterations,
        // returning the last estimate.
        if (fc == 0 || std::abs(b - a) < tol) return c;
        if ((fc > 0) == (fb > 0)) {
            b = c;
            fb = fc;
            if (side == -1) fa *= 0.5;
            side = -1;
        } else {
            a = c;
            fa = fc;
            if (side == 1) fb *= 0.5;
            side = 1;
        }
    }
    return c;
}

struct RayPoint {
    bool ok = false;
    double Mx = 0, My = 0;
};

// The factored point at axial force Pu for neutral-axis direction θ: the depth c solved so that
// φ·P = Pu, bracketed first on the surface's depth grid.
RayPoint pointAtP(const Section& sec, const PhiPair& phi, double th, double Pu) {
    const double nx = std::cos(th), ny = std::sin(th);
    const double D = 2 * (std::abs(nx) * sec.B / 2 + std::abs(ny) * sec.H / 2);
    // at(c) returns the φ-factored P, Mx and My for depth c along this direction.
    auto at = [&](double c) {
        const SectionPointResult p = pointAt(sec, nx, ny, c);
        const double f = phiOf(p.epsT, sec.fy, phi);
        return std::array<double, 3>{f * p.P, f * p.Mx, f * p.My};
    };
    const auto& fac = depthFactors();
    // Pure tension is the limit c → 0.
    double cLo = 1e-9 * D, cHi = D * fac.back();
    double pLo = at(cLo)[0] - Pu, pHi = at(cHi)[0] - Pu;
    // A root exists only if Pu lies strictly between the value near zero depth and the value at
    // the deepest grid depth; otherwise ok stays false.
    if (!(pLo < 0 && pHi > 0)) return {};
    int lo = -1, hi = NDEPTH - 1;  // -1 stands for cLo
    // The invariant is that the value at lo is negative and at hi positive, so the bisection over
    // grid indices keeps a root bracketed even where P is not monotone.
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        const double c = D * fac[static_cast<std::size_t>(mid)];
        const double v = at(c)[0] - Pu;
        if (v < 0) {
            lo = mid;
            cLo = c;
            pLo = v;
        } else {
            hi = mid;
            cHi = c;
            pHi = v;
        }
    }
    // The tolerance scales with D, so it is relative to the section size.
    const double c = illinois([&](double x) { return at(x)[0] - Pu; }, cLo, pLo, cHi, pHi, 1e-12 * D);
    const auto v = at(c);
    return {true, v[1], v[2]};
}

// Brings an angle into [−π, π], so angle differences compare correctly across the ±π seam.
double wrapAngle(double a) {
    while (a > std::numbers::pi) a -= 2 * std::numbers::pi;
    while (a < -std::numbers::pi) a += 2 * std::numbers::pi;
    return a;
}

}  // namespace

std::optional<double> exactPhiMn(const Section& sec, const Surface& s, double Pu, double Mxx, double Myy) {
    const double Mu = std::hypot(Mxx, Myy);
    // Needs a nonzero moment, Pu strictly inside both caps and at least one bar; otherwise the
    // ring estimate stands.
    if (!(Mu > 0) || !(Pu < s.capP) || !(Pu > s.capT) || sec.bars.empty()) return std::nullopt;
    RingPoint ring[NTH];
    // Ring index k is used as direction k below, which holds only when every direction has a cut
    // and the ring has all NTH points.
    if (contourInto(s, Pu, ring) != NTH) return std::nullopt;
    // alpha is the load's angle in the ring's (My, Mx) plane.
    const double alpha = std::atan2(Mxx, Myy);
    // The ring's segment the ray crosses gives the bracket of neutral-axis directions.
    int k0 = -1;
    for (int k = 0; k < NTH; ++k) {
        const RingPoint& a = ring[k];
        const RingPoint& b = ring[(k + 1) % NTH];
        const double da = wrapAngle(std::atan2(a.Mx, a.My) - alpha);
        const double db = wrapAngle(std::atan2(b.Mx, b.My) - alpha);
        // Finds the segment whose end angles straddle alpha; the π limit rejects a pair that
        // straddles only across the back of the ring.
        if (da <= 0 && db >= 0 && db - da < std::numbers::pi) {
            k0 = k;
            break;
        }
    }
    if (k0 < 0) return std::nullopt;
    const double step = 2 * std::numbers::pi / NTH;
    auto g = [&](double th, RayPoint& out) {
        out = pointAtP(sec, s.phi, th, Pu);
        // NaN signals no solution at this θ; every comparison with NaN is false, so that bracket
        // is skipped.
        return out.ok ? wrapAngle(std::atan2(out.Mx, out.My) - alpha) : std::numeric_limits<double>::quiet_NaN();
    };
    // Widen by a step on each side when the exact ends do not straddle the ray.
    for (int widen = 0; widen <= 2; ++widen) {
        // The bracket is tried at k0 to k0 + 1 first, then widened by one and two steps on each
        // side.
        const double a = step * (k0 - widen), b = step * (k0 + 1 + widen);
        RayPoint pa, pb;
        const double ga = g(a, pa), gb = g(b, pb);
        if (!(ga <= 0 && gb >= 0)) continue;
        if (ga == 0) return std::hypot(pa.Mx, pa.My);
        if (gb == 0) return std::hypot(pb.Mx, pb.My);
        RayPoint pt;
        const double th = illinois([&](double x) { return g(x, pt); }, a, ga, b, gb, 1e-12);
        g(th, pt);
        if (!pt.ok) return std::nullopt;
        // The moment of the solved point projected on the ray (it lies on it to within 1e-12 rad).
        return pt.My * std::cos(alpha) + pt.Mx * std::sin(alpha);
    }
    return std::nullopt;
}

CheckResult check(const Section& sec, const Surface& s, double Pu, double Mxx, double Myy) {
    CheckResult r = check(s, Pu, Mxx, Myy);
    // Only pm results whose ratio lies in [EXACT_LO, EXACT_HI] are refined. A refined capacity
    // that is not positive leaves the ring estimate in place.
    if (r.mode != Mode::pm || !(r.ratio >= EXACT_LO && r.ratio <= EXACT_HI)) return r;
    if (auto m = exactPhiMn(sec, s, Pu, Mxx, Myy); m && *m > 0) {
        r.phiMn = *m;
        r.ratio = r.Mu / r.phiMn;
        r.exact = true;
    }
    return r;
}

Ties ties(const Section& sec, std::string_view tieName) {
    Ties t;
    t.tie = tieName.empty() ? autoTie(sec.db) : std::string(tieName);
    const auto tb = concrete::bar(t.tie);
    // An unknown tie name gives tdb = 0, which makes s = 0 and the result the 50 minimum.
    const double tdb = tb ? tb->db : 0.0;
    // e.g. db = 22 with a 10 mm tie in a 500 mm square: min(352, 480, 500) = 352, which is floored
    // to 350.
    double s = std::min({16 * sec.db, 48 * tdb, std::min(sec.B, sec.H)});
    // The 1e-9 keeps a product that should land on a multiple of 50 from dropping a whole step.
    s = std::floor(s / 50.0 + 1e-9) * 50.0;
    t.s = std::max(s, 50.0);
    // Two legs for two or fewer bars per face, every bar tied when the clear gap exceeds 150, and
    // otherwise 2 + ⌈(n − 2)/2⌉; n = 5 gives 4.
    auto legs = [](int n, double clear) {
        if (n <= 2) return 2;
        if (clear > 150.0) return n;
        return 2 + (n - 2 + 1) / 2;
    };
    t.legsH = legs(sec.nH, sec.sp.cH);
    t.legsB = legs(sec.nB, sec.sp.cB);
    return t;
}

SlenderSummary slender(const SlenderInput& o) {
    SlenderSummary s;
    // A k of zero means unset and is taken as 1.
    const double k = o.k == 0 ? 1.0 : o.k;
    // r = 0.3·h is the radius of gyration used for the section depth h.
    const double r = 0.3 * o.h;
    s.klur = k * o.lu / r;
    const double a1 = std::abs(o.M1), a2 = std::abs(o.M2);
    const double M2 = std::max(a1, a2), M1 = std::min(a1, a2);
    const bool single = o.M1 * o.M2 >= 0;
    // The ratio is positive in single curvature and negative in double. With end moments of 120
    // and −150 it is −0.8, so the limit is min(40, 34 + 9.6) = 40; k = 1, lu = 3500 and h = 500
    // give klu/r = 23.3, a short column.
    const double ratio = M2 == 0 ? 0.0 : (single ? M1 / M2 : -M1 / M2);
    // M2min = Pu·(15 + 0.03·h) is a floor on the design moment.
    s.M2min = o.Pu * (15 + 0.03 * o.h);
    s.limit = std::min(40.0, 34 - 12 * ratio);
    if (s.klur <= s.limit) {
        s.isShort = true;
        s.delta = 1;
        s.Mc = std::max(M2, s.M2min);
        return s;
    }
    s.isShort = false;
    s.Cm = std::max(0.4, 0.6 + 0.4 * ratio);
    const double Ig = o.perp * o.h * o.h * o.h / 12;
    s.EI = 0.4 * Ec(o.fck) * Ig / (1 + o.bdns);
    s.Pc = std::numbers::pi * std::numbers::pi * s.EI / ((k * o.lu) * (k * o.lu));
    // q ≤ 0 means Pu reaches 0.75·Pc; the column is then flagged unstable, and the moment is left
    // unmagnified with an infinite δ.
    const double q = 1 - o.Pu / (0.75 * s.Pc);
    if (q > 0) {
        s.delta = std::max(1.0, s.Cm / q);
        s.Mc = std::max(M2, s.M2min) * s.delta;
    } else {
        s.unstable = true;
        s.delta = kInf;
        s.Mc = std::max(M2, s.M2min);
    }
    return s;
}

Magnified magnify(const Column& col, const Options& opt) {
    Magnified m;
    m.cases = col.cases;
    // Combinations in order of first appearance, with the first I and first J case of each.
    struct Combo {
        std::string name;
        int i = -1, j = -1;
    };
    std::vector<Combo> combos;
    std::map<std::string, std::size_t> byName;
    for (std::size_t n = 0; n < col.cases.size(); ++n) {
        const LoadCase& lc = col.cases[n];
        auto [it, fresh] = byName.try_emplace(lc.name, combos.size());
        if (fresh) combos.push_back({lc.name});
        Combo& c = combos[it->second];
        if (lc.end == "I" && c.i < 0) c.i = static_cast<int>(n);
        if (lc.end == "J" && c.j < 0) c.j = static_cast<int>(n);
    }
    struct Factors {
        double fx = 1, fy = 1, minX = 0, minY = 0;
        bool both = false;
    };
    std::vector<Factors> fac(combos.size());
    auto factorOf = [](const SlenderSummary& s) { return s.unstable ? 1e6 : (s.isShort ? 1.0 : s.delta); };
    for (std::size_t c = 0; c < combos.size(); ++c) {
        const Combo& cb = combos[c];
        if (cb.i < 0 || cb.j < 0) continue;
        const LoadCase& I = col.cases[static_cast<std::size_t>(cb.i)];
        const LoadCase& J = col.cases[static_cast<std::size_t>(cb.j)];
        // The larger end force governs, and a net tension is treated as zero axial load for
        // slenderness.
        const double Pu = std::max(I.Pu, J.Pu);
        const double P0 = std::max(Pu, 0.0);
        SlenderInput sx{P0, I.Mxx, J.Mxx, col.lu, col.H, col.B, opt.fck, opt.k, opt.bdns};
        SlenderInput sy{P0, I.Myy, J.Myy, col.lu, col.B, col.H, opt.fck, opt.k, opt.bdns};
        const SlenderSummary x = slender(sx), y = slender(sy);
        Factors& f = fac[c];
        f.both = true;
        f.fx = factorOf(x);
        f.fy = factorOf(y);
        // The minimum moment applies only to a compressed combination.
        f.minX = Pu > 0 ? x.M2min : 0.0;
        f.minY = Pu > 0 ? y.M2min : 0.0;
        // The reported summaries are those of the first complete combination.
        if (!m.xx) {
            m.xx = x;
            m.yy = y;
        }
        // Any unstable combination is flagged, not only the one whose summary is shown: its
        // moments are multiplied by 10⁶ and every candidate fails because of it.
        if (x.unstable || y.unstable) m.unstable = true;
    }
    // Keeps the sign of M, lifts its magnitude to at least Mmin and then multiplies; M = −50, Mmin
    // = 80 and f = 1.2 give −96.
    auto raise = [](double M, double Mmin, double f) {
        const double v = std::max(std::abs(M), Mmin) * f;
        return M < 0 ? -v : v;
    };
    for (LoadCase& lc : m.cases) {
        // Every case name was inserted into byName above, so operator[] never adds an entry here.
        const Factors& f = fac[byName[lc.name]];
        if (!f.both) continue;
        lc.Mxx = raise(lc.Mxx, f.minX, f.fx);
        lc.Myy = raise(lc.Myy, f.minY, f.fy);
    }
    return m;
}

std::vector<Candidate> candidates(double B, double H, const Options& opt) {
    std::vector<Candidate> out;
    const int lo = mainIndex(opt.diaMin), hi = mainIndex(opt.diaMax);
    // An unknown diaMin or diaMax yields no candidates, and so does diaMin after diaMax in MAIN.
    if (lo < 0 || hi < 0) return out;
    for (int si = lo; si <= hi; ++si) {
        const auto mb = concrete::bar(MAIN[static_cast<std::size_t>(si)]);
        const std::string tie = opt.tie.empty() ? autoTie(mb->db) : opt.tie;
        const auto tb = concrete::bar(tie);
        // An unknown tie name empties the whole list, not just this size.
        if (!tb) return {};
        const double dp = opt.cover + tb->db + mb->db / 2;
        for (int nB = 2; nB <= 12; ++nB) {
            for (int nH = 2; nH <= 12; ++nH) {
                // squareSym keeps only arrangements with the same count on both faces of a square
                // section.
                if (opt.squareSym && B == H && nB != nH) continue;
                const int N = 2 * (nB + nH) - 4;
                const double Ast = N * mb->area;
                const double rho = Ast / (B * H);
                // The 1e-9 tolerance keeps a ratio that lands exactly on a limit from being
                // rejected by rounding.
                if (rho < opt.rhoMin - 1e-9 || rho > opt.rhoMax + 1e-9) continue;
                const Spacing sp = clearSpacing(B, H, nB, nH, dp, mb->db);
                // The smallest clear gap must be at least 40 and at least 1.5 bar diameters.
                if (sp.min < std::max(40.0, 1.5 * mb->db)) continue;
                out.push_back({std::string(mb->name), tie, nB, nH, N, Ast, rho, dp, si});
            }
        }
    }
    // Ordering is by least steel, then fewest bars, then larger bar first. The sort is stable, so
    // remaining ties keep their order of generation.
    std::stable_sort(out.begin(), out.end(), [](const Candidate& a, const Candidate& b) {
        if (a.Ast != b.Ast) return a.Ast < b.Ast;
        if (a.N != b.N) return a.N < b.N;
        return a.sizeIndex > b.sizeIndex;
    });
    return out;
}

std::vector<std::pair<double, double>> curve(const Surface& s, std::string_view axis) {
    std::vector<std::pair<double, double>> out;
    out.reserve(NCURVE);
    const bool xx = axis == "xx";
    // The xx curve comes from direction 9 and uses Mx; every other axis name uses direction 0 and
    // My.
    const int k = xx ? 9 : 0;
    for (int i = 0; i < NCURVE; ++i) {
        const SurfacePoint p = s.point(k, i);
        out.emplace_back(p.P, xx ? p.Mx : p.My);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------
// Surface cache

namespace {

using CacheKey = std::tuple<double, double, std::string, int, int, std::string, double, double, double, double, double>;

struct Cache {
    std::mutex mu;
    // The key holds every SectionInput field and both φ values, so entries that differ in any of
    // them are kept apart.
    std::map<CacheKey, std::shared_ptr<const CachedSurface>> map;
};
Cache& cache() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<const CachedSurface> cachedSurface(const SectionInput& in, const PhiPair& phi) {
    CacheKey key{in.B, in.H, in.dia, in.nB, in.nH, in.tie, in.fck, in.fy, in.cover, phi.C, phi.T};
    Cache& c = cache();
    {
        std::lock_guard lock(c.mu);
        auto it = c.map.find(key);
        if (it != c.map.end()) return it->second;
    }
    // Built outside the lock so other threads keep reading; a duplicate build is harmless.
    auto entry = std::make_shared<CachedSurface>();
    entry->sec = makeSection(in);
    entry->surf = surface(entry->sec, phi);
    std::lock_guard lock(c.mu);
    // emplace keeps an entry that another thread inserted meanwhile, and that entry is the one
    // returned.
    auto [it, fresh] = c.map.emplace(std::move(key), entry);
    auto result = it->second;
    // Past CACHE_LIMIT the whole map is cleared. result was copied out first, and shared ownership
    // keeps handed-out entries alive.
    if (fresh && c.map.size() > CACHE_LIMIT) c.map.clear();
    return result;
}

std::size_t cacheSize() {
    std::lock_guard lock(cache().mu);
    return cache().map.size();
}

void clearCache() {
    std::lock_guard lock(cache().mu);
    cache().map.clear();
}

// ---------------------------------------------------------------------------------------------
// Design and verification

namespace {

// Checks every case; returns the index of the worst (largest ratio, first of equals). With
// `stopAbove`, stops at the first case above it: a failing candidate needs no worst case.
int worstCase(const CachedSurface& cs, const std::vector<LoadCase>& cases, std::vector<CheckResult>* all,
              CheckResult& worst, double stopAbove = kInf) {
    int wi = -1;
    for (std::size_t n = 0; n < cases.size(); ++n) {
        const LoadCase& lc = cases[n];
        const CheckResult r = check(cs.sec, cs.surf, lc.Pu, lc.Mxx, lc.Myy);
        // The first case is always taken, and the strict > keeps the first of equal ratios.
        if (wi < 0 || r.ratio > worst.ratio) {
            wi = static_cast<int>(n);
            worst = r;
        }
        if (all) all->push_back(r);
        // The break comes after the case is recorded, so all ends with the case that exceeded the
        // limit.
        if (r.ratio > stopAbove) break;
    }
    return wi;
}

SectionInput sectionInput(const Column& col, const Options& opt, const std::string& dia, const std::string& tie,
                          int nB, int nH) {
    return {col.B, col.H, opt.fck, opt.fy, opt.cover, dia, tie, nB, nH};
}

Layout layoutOf(const Section& sec) {
    return {sec.dia, sec.nB, sec.nH, sec.N, sec.Ast, sec.rho, sec.tie};
}

void fillMagnified(DesignResult& r, const Column& col, const Options& opt) {
    // Without slender, the cases are copied unchanged and the slenderness summaries stay empty.
    if (opt.slender) {
        Magnified m = magnify(col, opt);
        r.cases = std::move(m.cases);
        r.slenderXX = m.xx;
        r.slenderYY = m.yy;
        r.unstable = m.unstable;
    } else {
        r.cases = col.cases;
    }
}

}  // namespace

DesignResult design(const Column& col, const Options& opt) {
    DesignResult r;
    // Validation runs first; if it produces any warning, no cases, candidates or section are
    // produced.
    r.warnings = validate(col, opt);
    if (!r.warnings.empty()) {
        r.status = Status::input;
        return r;
    }
    fillMagnified(r, col, opt);
    const std::vector<Candidate> cands = candidates(col.B, col.H, opt);
    r.nCand = static_cast<int>(cands.size());
    // With no candidate, the result carries nCand = 0 and no section.
    if (cands.empty()) return r;

    std::shared_ptr<const CachedSurface> chosen;
    CheckResult worst;
    int wi = -1;
    for (const Candidate& cd : cands) {
        auto cs = cachedSurface(sectionInput(col, opt, cd.dia, cd.tie, cd.nB, cd.nH), opt.phi);
        ++r.tried;
        CheckResult w;
        // Passing ratioMax as stopAbove ends a failing candidate at its first failing case.
        const int i = worstCase(*cs, r.cases, nullptr, w, opt.ratioMax);
        // Candidates are ordered by least steel, so the first that passes every case is the
        // lightest found.
        if (w.ratio <= opt.ratioMax) {
            chosen = cs;
            worst = w;
            wi = i;
            r.ok = true;
            break;
        }
    }
    // When nothing passes, the last and heaviest candidate is reported and ok stays unset.
    if (!chosen) {
        const Candidate& last = cands.back();
        chosen = cachedSurface(sectionInput(col, opt, last.dia, last.tie, last.nB, last.nH), opt.phi);
        // Run without stopAbove, so the true worst case of that candidate is found.
        wi = worstCase(*chosen, r.cases, nullptr, worst);
    }
    r.sec = chosen->sec;
    r.lay = layoutOf(chosen->sec);
    r.worst = Worst{r.cases[static_cast<std::size_t>(wi)], worst};
    r.ties = ties(chosen->sec, opt.tie);
    return r;
}

DesignResult verify(const Column& col, const Layout& lay, const Options& opt) {
    DesignResult r;
    r.isVerify = true;
    r.warnings = validate(col, opt);
    // The layout is validated only once the column and options have passed.
    if (r.warnings.empty()) r.warnings = validateLayout(col, lay, opt);
    if (!r.warnings.empty()) {
        r.status = Status::input;
        return r;
    }
    fillMagnified(r, col, opt);
    const auto mb = concrete::bar(lay.dia);
    // The tie comes from lay first, then opt, then the automatic choice by bar size.
    const std::string tie = !lay.tie.empty() ? lay.tie : (!opt.tie.empty() ? opt.tie : autoTie(mb->db));
    auto cs = cachedSurface(sectionInput(col, opt, lay.dia, tie, lay.nB, lay.nH), opt.phi);
    CheckResult worst;
    const int wi = worstCase(*cs, r.cases, nullptr, worst);
    r.sec = cs->sec;
    r.lay = layoutOf(cs->sec);
    r.worst = Worst{r.cases[static_cast<std::size_t>(wi)], worst};
    // The reinforcement ratio must lie between 1% and 8%, with a 1e-9 tolerance at both ends.
    r.rhoNG = cs->sec.rho < 0.01 - 1e-9 || cs->sec.rho > 0.08 + 1e-9;
    // ok requires both a passing worst ratio and a reinforcement ratio inside its limits.
    r.ok = worst.ratio <= opt.ratioMax && !r.rhoNG;
    r.ties = ties(cs->sec, tie);
    return r;
}

}  // namespace kesto::column
