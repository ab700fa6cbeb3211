/*
 * Designs and checks a soil or pile footing under one or two columns. After collecting input
 * warnings, it finds the service and factored soil pressure or the elastic pile reactions. The
 * soil pressure is linear inside the kern and triangular outside it when the eccentricity is
 * one-way. The design reaction is wrapped in a ReactionField, which feeds both the section forces
 * (cantilever integration for one column on soil, the makeBeam strip model otherwise) and the
 * punching sums. Every check goes through makeCheck into one FootResult, shared via Ctx, whose
 * stop() warnings end the run and whose note() remarks are deduplicated. Footing sizes and pile
 * coordinates are in m; column offsets, sections, depths and bars are in mm; forces are in kN.
 */
#include "modules/foot/engine/footengine.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "base/concrete.h"
#include "base/numfmt.h"

namespace kesto::foot {

namespace {

// Slack for edge tests in Pressure::at and for the zero second-moment test that marks piles lying
// in one row.
constexpr double kTiny = 1e-12;
constexpr double kPi = 3.14159265358979323846;

// Rejects NaN and infinity as well as zero and negatives; a plain v > 0 would let +infinity
// through.
bool pos(double v) { return std::isfinite(v) && v > 0; }

std::string s(const char* t) { return t; }

}  // namespace

// Any other kind string, including an empty one, gives 1.0.
double lambdaOf(const std::string& kind) {
    if (kind == "sand") return 0.85;
    if (kind == "all") return 0.75;
    return 1.0;
}

// A circular column becomes the square of equal area: side² = πD²/4, so side = D·√π/2; D = 400
// gives about 354.5.
double Column::sideX() const { return circ ? D * std::sqrt(kPi) / 2 : cx; }
double Column::sideY() const { return circ ? D * std::sqrt(kPi) / 2 : cy; }

// ---------------------------------------------------------------- pressure

double Pressure::at(double x, double y) const {
    // Outside the footing (with kTiny slack) the pressure is zero, and a failed Pressure reads
    // zero everywhere, so integrals over it vanish.
    if (!ok || std::abs(x) > Lx / 2 + kTiny || std::abs(y) > Ly / 2 + kTiny) return 0;
    if (linear) return q0 + kx * x + ky * y;
    // t runs along the eccentric axis, flipped by sgn so the loaded edge is always at +L/2;
    // contact starts at L/2 − a and rises linearly to qmax at that edge. For L = 2, a = 1.5: start
    // −0.5, and t = 0.25 gives 0.75/1.5·qmax = 0.5·qmax.
    const double t = sgn * (axis == 'x' ? x : y);
    const double L = axis == 'x' ? Lx : Ly;
    const double start = L / 2 - a;
    return t >= start ? qmax * (t - start) / a : 0.0;
}

// Only the parameters of the active branch (plane or triangle) are written, so readers must branch
// on "linear".
Json Pressure::toJson() const {
    Json j{{"ok", ok}, {"P", P}, {"Mx", Mx}, {"My", My}, {"ex", ex}, {"ey", ey}, {"linear", linear},
           {"qmax", jsonNumber(qmax)}, {"qmin", jsonNumber(qmin)}};
    if (!linear) {
        j["axis"] = std::string(1, axis);
        j["a"] = a;
        j["sgn"] = sgn;
    } else {
        j["q0"] = q0;
        j["kx"] = kx;
        j["ky"] = ky;
    }
    return j;
}

Pressure pressure(double P, double Mx, double My, double Lx, double Ly) {
    Pressure p;
    p.P = P;
    p.Mx = Mx;
    p.My = My;
    p.Lx = Lx;
    p.Ly = Ly;
    // The "P" failure covers a non-positive or NaN resultant as well as invalid sizes; the caller
    // maps it to a missing-load warning.
    if (!(P > 0) || !pos(Lx) || !pos(Ly)) {
        p.fail = "P";
        return p;
    }
    const double A = Lx * Ly;
    // My gives an eccentricity along x and Mx one along y, matching the kx and ky terms below.
    p.ex = My / P;
    p.ey = Mx / P;
    // The resultant stays inside the diamond kern when |ex|/Lx + |ey|/Ly ≤ 1/6, so the whole base
    // is in compression.
    const double kern = std::abs(p.ex) / Lx + std::abs(p.ey) / Ly;
    // Exactly at the kern stays linear: a tolerance of rounding, not of engineering.
    if (kern <= 1.0 / 6.0 + 1e-9) {
        p.linear = true;
        p.q0 = P / A;
        // kx = My/Iy with Iy = Ly·Lx³/12, and ky likewise, so q0 + kx·x + ky·y is the usual P/A +
        // M·c/I plane.
        p.kx = 12 * My / (Ly * Lx * Lx * Lx);
        p.ky = 12 * Mx / (Lx * Ly * Ly * Ly);
        p.qmax = P / A * (1 + 6 * std::abs(p.ex) / Lx + 6 * std::abs(p.ey) / Ly);
        // Inside the kern the corner minimum is zero or more up to rounding; the max only clips
        // that rounding.
        p.qmin = std::max(0.0, P / A * (1 - 6 * std::abs(p.ex) / Lx - 6 * std::abs(p.ey) / Ly));
        p.ok = true;
        return p;
    }
    // Outside the kern only one-way eccentricity is solved; a biaxial resultant fails rather than
    // using a two-way partial-contact solution.
    const bool bx = std::abs(p.ex) > 1e-9, by = std::abs(p.ey) > 1e-9;
    if (bx && by) {
        p.fail = "biaxial";
        return p;
    }
    p.axis = bx ? 'x' : 'y';
    const double e = bx ? p.ex : p.ey;
    const double L = bx ? Lx : Ly, B = bx ? Ly : Lx;
    // A resultant at or beyond the edge cannot be balanced by any compression block.
    if (std::abs(e) >= L / 2) {
        p.fail = "edge";
        return p;
    }
    p.linear = false;
    p.sgn = e >= 0 ? 1 : -1;
    // The triangle has its centroid at the resultant, so a = 3(L/2 − |e|), and its volume
    // B·a·qmax/2 = P. For P = 600, L = 3, B = 2, e = 0.7: a = 2.4 m and qmax = 250.
    p.a = 3 * (L / 2 - std::abs(e));
    p.qmax = 2 * P / (B * p.a);
    p.qmin = 0;
    p.ok = true;
    return p;
}

// Composite Simpson needs an even panel count of at least two, so n = 3 becomes 4 and n = 1
// becomes 2.
double simpson(const std::function<double(double)>& f, double a, double b, int n) {
    if (n < 2) n = 2;
    if (n % 2) ++n;
    const double h = (b - a) / n;
    double sum = f(a) + f(b);
    for (int i = 1; i < n; ++i) sum += f(a + i * h) * (i % 2 ? 4 : 2);
    return sum * h / 3;
}

double integRect(const Pressure& p, double x1, double x2, double y1, double y2) {
    if (!p.ok) return 0;
    // Clipping to the footing lets callers pass rectangles that overhang the edges.
    x1 = std::max(x1, -p.Lx / 2);
    x2 = std::min(x2, p.Lx / 2);
    y1 = std::max(y1, -p.Ly / 2);
    y2 = std::min(y2, p.Ly / 2);
    if (x2 <= x1 || y2 <= y1) return 0;
    // A plane's mean over a rectangle is its value at the centre, so the linear case is exact.
    if (p.linear) return p.at((x1 + x2) / 2, (y1 + y2) / 2) * (x2 - x1) * (y2 - y1);
    // The triangular pressure varies only along its axis, so a 1-D Simpson integral times the
    // other width suffices; the kink at the contact start makes it approximate.
    if (p.axis == 'x') return simpson([&](double x) { return p.at(x, 0); }, x1, x2, 200) * (y2 - y1);
    return simpson([&](double y) { return p.at(0, y); }, y1, y2, 200) * (x2 - x1);
}

// ---------------------------------------------------------------- piles

PileReact pileReact(double P, double Mx, double My, const std::vector<PileXY>& piles) {
    // Elastic rigid-cap distribution with each pile as unit area: R = P/n + My'·(x − xg)/Iy +
    // Mx'·(y − yg)/Ix, moments taken about the pile centroid. Four piles at (±0.6, ±0.6) with P =
    // 1000 and My = 240 give Iy = 1.44 and R = 250 ± 100.
    PileReact r;
    const std::size_t n = piles.size();
    // Returning before the loops keeps the divisions by n away from n = 0.
    if (n == 0) {
        r.fail = "none";
        return r;
    }
    for (const auto& p : piles) {
        r.xg += p.x / n;
        r.yg += p.y / n;
    }
    for (const auto& p : piles) {
        r.Iy += (p.x - r.xg) * (p.x - r.xg);
        r.Ix += (p.y - r.yg) * (p.y - r.yg);
    }
    // Shifts the applied moments from the footing centre to the pile centroid, since the reactions
    // balance about the latter.
    const double Mx2 = Mx - P * r.yg, My2 = My - P * r.xg;
    // When all piles share one y, Ix is zero: a nonzero Mx' then fails "axis", otherwise the term
    // is skipped to avoid dividing by zero.
    r.lineX = r.Ix <= kTiny;
    r.lineY = r.Iy <= kTiny;
    if ((r.lineX && std::abs(Mx2) > 1e-9) || (r.lineY && std::abs(My2) > 1e-9)) {
        r.fail = "axis";
        return r;
    }
    // Starting at ±infinity lets the first pile set both extremes.
    r.Rmax = -std::numeric_limits<double>::infinity();
    r.Rmin = std::numeric_limits<double>::infinity();
    for (const auto& p : piles) {
        double R = P / n;
        if (!r.lineY) R += My2 * (p.x - r.xg) / r.Iy;
        if (!r.lineX) R += Mx2 * (p.y - r.yg) / r.Ix;
        r.R.push_back(R);
        r.Rmax = std::max(r.Rmax, R);
        r.Rmin = std::min(r.Rmin, R);
    }
    r.ok = true;
    return r;
}

// ---------------------------------------------------------------- reaction field

double ReactionField::lineLoad(char dir, double t) const {
    // Pile reactions are not spread along the strip; makeBeam adds them as point loads via
    // points().
    if (piles) return 0;
    // The line load is the pressure integrated across the width.
    if (dir == 'x') {
        // Integrating q0 + kx·t + ky·y over the full y width cancels the odd ky·y term, leaving
        // (q0 + kx·t)·Ly.
        if (pr.linear) return (pr.q0 + pr.kx * t) * Ly;
        // If the triangle runs along the other axis, the pressure is constant along this one, so
        // the line load is uniform at P/Lx.
        return pr.axis == 'x' ? pr.at(t, 0) * Ly : pr.P / Lx;
    }
    if (pr.linear) return (pr.q0 + pr.ky * t) * Lx;
    return pr.axis == 'y' ? pr.at(0, t) * Lx : pr.P / Ly;
}

// Pile reactions are grouped by their coordinate along dir, rounded to 1e-6 m, so a row of piles
// becomes one point load; the map also returns them sorted.
std::vector<std::pair<double, double>> ReactionField::points(char dir) const {
    std::map<double, double> at;
    for (std::size_t i = 0; i < xy.size(); ++i) {
        double t = dir == 'x' ? xy[i].x : xy[i].y;
        t = std::round(t * 1e6) / 1e6;
        at[t] += R[i];
    }
    return {at.begin(), at.end()};
}

namespace {
// A pile counts as spread over its diameter D. inside is the signed distance from its centre to
// the nearest boundary, so with D = 0.4 a centre 0.1 m inside gives 0.75, and one on the edge
// gives 0.5.
double fraction(double inside, double D) { return std::clamp(inside / D + 0.5, 0.0, 1.0); }
}  // namespace

double ReactionField::inRect(double x1, double x2, double y1, double y2) const {
    // On soil this is the pressure integral; for piles each reaction is weighted by the smaller of
    // its x and y fractions.
    if (!piles) return integRect(pr, x1, x2, y1, y2);
    double sum = 0;
    for (std::size_t i = 0; i < xy.size(); ++i) {
        const double fx = fraction(std::min(xy[i].x - x1, x2 - xy[i].x), D);
        const double fy = fraction(std::min(xy[i].y - y1, y2 - xy[i].y), D);
        sum += R[i] * std::min(fx, fy);
    }
    return sum;
}

double ReactionField::inCircle(double cx, double cy, double r) const {
    if (piles) {
        double sum = 0;
        for (std::size_t i = 0; i < xy.size(); ++i)
            sum += R[i] * fraction(r - std::hypot(xy[i].x - cx, xy[i].y - cy), D);
        return sum;
    }
    // 60 horizontal strips, each clipped to the footing.
    const int n = 60;
    double sum = 0;
    for (int k = 0; k < n; ++k) {
        // Each strip takes the chord half-width at its mid-height, so the circle is approximated
        // by 60 rectangles.
        const double y1 = cy - r + 2 * r * k / n, y2 = cy - r + 2 * r * (k + 1) / n;
        const double ym = (y1 + y2) / 2;
        const double half = std::sqrt(std::max(0.0, r * r - (ym - cy) * (ym - cy)));
        sum += integRect(pr, cx - half, cx + half, y1, y2);
    }
    return sum;
}

double ReactionField::total() const {
    // On soil this returns the resultant of the pressure up to integration error; with piles it is
    // the plain sum of the reactions.
    if (!piles) return integRect(pr, -Lx / 2, Lx / 2, -Ly / 2, Ly / 2);
    double sum = 0;
    for (double v : R) sum += v;
    return sum;
}

// The pressure is copied in pile mode too, and xy must match r.R index for index because inRect
// and points read them in parallel.
ReactionField makeRF(bool piles, const Pressure& p, const PileReact& r, const std::vector<PileXY>& xy, double Lx,
                     double Ly, double pileD) {
    ReactionField f;
    f.piles = piles;
    f.pr = p;
    f.xy = xy;
    f.R = r.R;
    f.Lx = Lx;
    f.Ly = Ly;
    // The pile diameter arrives in mm and the field works in m.
    f.D = pileD / 1000;
    return f;
}

// ---------------------------------------------------------------- beam model

Json Beam::toJson() const {
    return {{"t", t},   {"V", V},         {"M", M},         {"Mu", Mu},         {"tMu", tMu},   {"MuNeg", MuNeg},
            {"tMuNeg", tMuNeg}, {"Vu", Vu}, {"tVu", tVu}, {"vuFound", vuFound}, {"Vmax", Vmax}, {"tVmax", tVmax},
            {"residual", residual}};
}

// Treats the footing as a beam along dir with t from −L/2 to L/2. Shear and moment are accumulated
// from the left end, with upward reactions positive and downward columns and weight negative, so a
// balanced model ends with zero moment at +L/2.
Beam makeBeam(char dir, const BeamOpts& o) {
    Beam b;
    const double L = o.L, t0 = -L / 2;
    const ReactionField& rf = *o.rf;
    // The distributed part (soil reaction up, weights down) by 2000 trapezoid steps.
    const int N = 2000;
    const double h = L / N;
    std::vector<double> Vd(N + 1, 0.0), Md(N + 1, 0.0);
    // wDown is a line weight (kN/m) taken off the upward reaction.
    auto w = [&](double t) { return rf.lineLoad(dir, t) - o.wDown; };
    double wPrev = w(t0);
    for (int k = 1; k <= N; ++k) {
        const double wk = w(t0 + k * h);
        // Vd integrates the load and Md integrates Vd, both by the trapezoid rule on 2000 steps.
        Vd[k] = Vd[k - 1] + (wPrev + wk) / 2 * h;
        Md[k] = Md[k - 1] + (Vd[k - 1] + Vd[k]) / 2 * h;
        wPrev = wk;
    }
    auto distAt = [&](double t, double& V, double& M) {
        // Linear interpolation between steps; clamping keeps t on the beam, and limiting k to N−1
        // keeps k+1 valid at t = +L/2.
        const double u = std::clamp((t - t0) / h, 0.0, static_cast<double>(N));
        const int k = std::min(N - 1, static_cast<int>(u));
        const double f = u - k;
        V = Vd[k] + (Vd[k + 1] - Vd[k]) * f;
        M = Md[k] + (Md[k + 1] - Md[k]) * f;
    };
    // Point loads: pile reactions up, columns down; column moments as concentrated moments.
    struct Pt {
        double t, F;
    };
    std::vector<Pt> pts;
    if (rf.piles)
        for (auto [t, F] : rf.points(dir)) pts.push_back({t, F});
    for (const auto& c : o.cols) pts.push_back({c.pos, -c.P});
    // With right false, a load exactly at t is excluded (left limit); with right true it is
    // included, so shear jumps at point loads are seen from both sides.
    auto at = [&](double t, bool right, double& V, double& M) {
        distAt(t, V, M);
        for (const auto& p : pts)
            if (p.t < t || (right && p.t == t)) {
                V += p.F;
                M += p.F * (t - p.t);
            }
        for (const auto& c : o.cols)
            if (c.pos < t || (right && c.pos == t)) M += c.M;
    };
    std::vector<std::pair<double, bool>> samples;
    // 401 even stations plus both sides of every point load, each column face, and each face ± d,
    // which are the one-way shear sections.
    for (int i = 0; i <= 400; ++i) samples.push_back({t0 + L * i / 400, true});
    const double eps = 1e-6;
    for (const auto& p : pts) {
        samples.push_back({p.t, false});
        samples.push_back({p.t, true});
    }
    for (const auto& c : o.cols)
        for (double f : {c.pos - c.width / 2, c.pos + c.width / 2, c.pos - c.width / 2 - o.d, c.pos + c.width / 2 + o.d})
            if (f >= t0 - eps && f <= -t0 + eps) samples.push_back({std::clamp(f, t0, -t0), true});
    std::sort(samples.begin(), samples.end());
    // sort then unique drops repeated (t, side) pairs, such as a pile row lying on a column face.
    samples.erase(std::unique(samples.begin(), samples.end()), samples.end());
    // Points strictly inside a column width are left out of the design maxima, so Mu and Vmax are
    // taken at or outside the faces.
    auto insideColumn = [&](double t) {
        for (const auto& c : o.cols)
            if (t > c.pos - c.width / 2 + eps && t < c.pos + c.width / 2 - eps) return true;
        return false;
    };
    for (auto [t, right] : samples) {
        double V, M;
        at(t, right, V, M);
        b.t.push_back(t);
        b.V.push_back(V);
        b.M.push_back(M);
        if (insideColumn(t)) continue;
        if (M > b.Mu) {
            b.Mu = M;
            b.tMu = t;
        }
        if (M < b.MuNeg) {
            b.MuNeg = M;
            b.tMuNeg = t;
        }
        if (std::abs(V) > std::abs(b.Vmax)) {
            b.Vmax = std::abs(V);
            b.tVmax = t;
        }
    }
    // The far end closes the equilibrium.
    {
        double V, M;
        // Evaluated just past the far end with every load included, this moment is the equilibrium
        // error that design compares with residualLimit.
        at(-t0, true, V, M);
        b.residual = M;
    }
    // Vu is taken only at d beyond each column face, skipping sections at or past the ends or
    // inside another column, and uses the larger of the left and right shears there.
    for (const auto& c : o.cols)
        for (double f : {c.pos - c.width / 2 - o.d, c.pos + c.width / 2 + o.d}) {
            if (f <= t0 + eps || f >= -t0 - eps || insideColumn(f)) continue;
            double V1, M1, V2, M2;
            at(f, false, V1, M1);
            at(f, true, V2, M2);
            const double v = std::max(std::abs(V1), std::abs(V2));
            if (!b.vuFound || v > b.Vu) {
                b.Vu = v;
                b.tVu = f;
            }
            b.vuFound = true;
        }
    return b;
}

// ---------------------------------------------------------------- concrete

double vcKds21(double fck, double lambda, double d, double beta, double rho) {
    // Size factor capped at 1: d = 500 gives (0.6)^0.25 ≈ 0.88, while any d ≤ 300 gives 1.
    const double ks = std::min(1.0, std::pow(300.0 / d, 0.25));
    const double fte = 0.21 * std::sqrt(fck);
    const double fcc = 2.0 / 3.0 * fck;
    const double cot = std::sqrt(fte * (fte + fcc)) / fte;
    // The aspect term is capped at 1, so it only reduces the capacity once beta exceeds 2.
    const double bc = std::min(1.0, (1 + 2 / beta) / 3);
    const double x = rho / fck;
    // cud depends on the steel ratio through rho/fck; the product gives a stress in the same units
    // as fck.
    const double cud = 25 * std::sqrt(x) - 300 * x;
    return lambda * ks * bc * fte * cot * cud;
}

double vcAci(double fck, double lambda, double d, double bo, double beta, double alphaS) {
    const double r = lambda * std::sqrt(fck);
    // Least of the aspect-ratio, perimeter-to-depth and plain limits; for a square column (beta =
    // 1) the first term is r/2, so the r/3 cap governs unless alphaS·d/bo is small.
    return std::min({(1 + 2 / beta) * r / 6, (alphaS * d / bo + 2) * r / 12, r / 3});
}

Json Check::toJson() const {
    return {{"id", id},   {"grp", grp},        {"name", name}, {"demand", jsonNumber(demand)}, {"cap", jsonNumber(cap)},
            {"unit", unit}, {"ratio", jsonNumber(ratio)}, {"ok", ok}, {"sub", sub}};
}

Check makeCheck(std::string id, std::string grp, std::string name, double demand, double cap, std::string unit,
                std::string sub) {
    Check c{std::move(id), std::move(grp), std::move(name), demand, cap, std::move(unit), 0, false, std::move(sub)};
    // A missing, zero, negative or non-finite capacity or a non-finite demand gives ratio 99,
    // which fails; otherwise demand 150 against capacity 200 gives 0.75.
    c.ratio = std::isfinite(cap) && cap > 0 && std::isfinite(demand) ? demand / cap : 99.0;
    c.ok = c.ratio <= 1 + 1e-9;
    return c;
}

Json FootResult::toJson() const {
    Json j{{"status", std::string(statusName(status))}};
    // With input warnings, only the status and warnings are written; checks and data are not.
    if (status == Status::input) {
        Json w = Json::array();
        for (const auto& x : warnings) w.push_back({{"key", x.key}, {"text", x.message}});
        j["warnings"] = w;
        return j;
    }
    Json n = Json::array();
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"text", x.text}, {"soft", x.soft}});
    j["notes"] = n;
    Json c = Json::array();
    for (const auto& x : checks) c.push_back(x.toJson());
    j["checks"] = c;
    // The data keys are spliced into the top level of the result rather than nested.
    for (const auto& [k, v] : data.items()) j[k] = v;
    // gov is an index into checks; −1 writes null.
    j["gov"] = gov >= 0 ? checks[static_cast<std::size_t>(gov)].toJson() : Json();
    j["ok"] = ok;
    return j;
}

std::string kindName(const FootInput& in) {
    // Only the pile flag and whether there is more than one column choose the label.
    const bool two = in.cols.size() > 1;
    if (in.piles) return two ? "복합 파일기초" : "파일기초";
    return two ? "복합기초" : "독립기초";
}

// ---------------------------------------------------------------- design

namespace {

// The input and the result it fills are shared by all design steps. note() drops an entry whose
// text is already present (the key does not matter), so messages raised inside loops appear once.
// stop() appends without that test.
struct Ctx {
    const FootInput& in;
    FootResult& r;
    void note(const std::string& key, const std::string& text, bool soft = false) {
        for (const auto& n : r.notes)
            if (n.text == text) return;
        r.notes.push_back({key, text, soft});
    }
    void stop(const std::string& key, const std::string& text) { r.warnings.push_back({key, text}); }
};

std::string num(int n) { return std::to_string(n); }

// One flexure face: required steel, bars, strength.
Json flexFace(Ctx& cx, const std::string& tag, double Mu, double b, double d, double cover, const concrete::Bar& bar,
              Check* check, const std::string& id, const std::string& name) {
    const FootInput& in = cx.in;
    const auto sb = concrete::stressBlock(in.fck);
    const double fy = in.fy, fck = in.fck, h = in.h;
    // Mu in kN·m becomes N·mm, and a negative moment is designed as zero.
    const double Mn = std::max(0.0, Mu) * 1e6;  // N·mm
    // Solves Mu/φ = As·fy·(d − As·fy/(2·η·0.85·fck·b)), a quadratic k·As² − fy·d·As + Mn/φ = 0,
    // and takes its smaller root; a negative discriminant means no tension-steel-only section
    // works.
    const double k = fy * fy / (2 * sb.eta * 0.85 * fck * b);
    const double disc = fy * fy * d * d - 4 * k * Mn / in.phiF;
    bool fail = false;
    double AsReq = 0;
    if (disc < 0) {
        fail = true;
        cx.note("h", tag + " 휨 (단철근으로 저항할 수 없음). 기초 두께를 키우십시오");
    } else {
        AsReq = (fy * d - std::sqrt(disc)) / (2 * k);
    }
    // The minimum ratio is applied to the gross b·h: fy = 500 gives max(0.00144, 0.0014) =
    // 0.00144.
    const double rhoTs = fy <= 400 ? 0.0020 : std::max(0.0018 * 400 / fy, 0.0014);
    const double AsMin = rhoTs * b * h;
    const double As = std::max(AsReq, AsMin);
    // width is the distance between the outer bar centres.
    const double width = b - 2 * cover - bar.db;
    const double smax = std::min(3 * h, kSMax);
    // At least two bars; if their spacing exceeds smax, the count is raised until it does not.
    // With width 1828 and n = 10 the spacing is about 203 mm.
    int n = std::max(2, static_cast<int>(std::ceil(As / bar.area - 1e-9)));
    double sp = width / (n - 1);
    if (sp > smax) {
        n = static_cast<int>(std::ceil(width / smax - 1e-9)) + 1;
        sp = width / (n - 1);
    }
    const double AsP = n * bar.area;
    // The stress-block depth and neutral axis come from the provided steel; a tensile strain below
    // the tension-controlled limit interpolates φ between 0.65 and phiF.
    const double a = AsP * fy / (sb.eta * 0.85 * fck * b);
    const double c = a / sb.beta1;
    const double et = sb.ecu * (d - c) / c;
    const double ey = concrete::epsY(fy), etl = concrete::epsTL(fy);
    double phi = in.phiF;
    if (et < etl) {
        phi = std::clamp(0.65 + (et - ey) * (in.phiF - 0.65) / (etl - ey), 0.65, in.phiF);
        cx.note("", tag + " 철근 변형률 " + fmt(et, 4) + ". 인장지배 한계 미만, φ " + fmt(phi, 3) + " 적용");
    }
    // Strength uses the provided bars and the possibly reduced φ.
    const double phiMn = phi * AsP * fy * (d - a / 2) / 1e6;
    const double smin = std::max({25.0, bar.db, 33.3});
    const double clear = sp - bar.db;
    if (clear < smin) cx.note("", tag + " 철근 간격 " + fmt(clear, 0) + " mm 가 최소 " + fmt(smin, 1) + " mm 미만. 지름을 키우십시오");
    Json table = Json::array();
    // Lists other bar sizes at a spacing floored to 10 mm and capped by smax, with the bar count
    // that spacing gives across width.
    for (const auto& tb : concrete::bars()) {
        if (tb.db < 12) continue;  // D13 … D35
        if (As <= 0) break;
        double st = std::floor(tb.area * b / As / 10) * 10;
        st = std::min(st, std::floor(smax / 10) * 10);
        if (st <= 0) continue;
        const int nt = static_cast<int>(std::floor(width / st + 1e-9)) + 1;
        table.push_back({{"bar", std::string(tb.name)}, {"s", st}, {"n", nt}, {"As", nt * tb.area}});
    }
    *check = makeCheck(id, "휨", name, std::max(0.0, Mu), phiMn, "kN·m",
                       std::string(bar.name) + " " + num(n) + " EA (@" + fmt(sp, 0) + ") · As " + fmt(AsP, 0) + " mm²");
    // A failed quadratic forces a failing check with ratio of at least 99, even if the minimum
    // steel's φMn happens to exceed Mu.
    if (fail) {
        check->ok = false;
        check->ratio = std::max(check->ratio, 99.0);
    }
    return {{"tag", tag},       {"Mu", Mu},       {"b", b},       {"d", d},         {"AsReq", AsReq}, {"AsMin", AsMin},
            {"rhoTs", rhoTs},   {"As", As},       {"bar", std::string(bar.name)}, {"db", bar.db},    {"Ab", bar.area},
            {"n", n},           {"s", sp},        {"smax", smax}, {"AsProv", AsP},  {"a", a},         {"c", c},
            {"et", et},         {"etl", etl},     {"phi", phi},   {"phiMn", phiMn}, {"fail", fail},   {"eta", sb.eta},
            {"beta1", sb.beta1}, {"ecu", sb.ecu}, {"clear", clear}, {"smin", smin}, {"width", width}, {"table", table}};
}

struct Sums {
    double P = 0, Mx = 0, My = 0;
};

}  // namespace

// All input checks run before any return, so the user sees every problem at once. Status is set to
// ok only at the end, so any early return leaves the default status.
FootResult design(const FootInput& in) {
    FootResult r;
    Ctx cx{in, r};
    const bool piles = in.piles;
    const bool one = in.cols.size() == 1;
    const bool oneSoil = one && !piles;

    // ---- inputs
    if (!pos(in.fck)) cx.stop("fck", "콘크리트 강도를 입력하십시오");
    if (!pos(in.fy)) cx.stop("fy", "철근 강도를 입력하십시오");
    if (!pos(in.Lx)) cx.stop("Lx", "기초 크기 Lx 를 입력하십시오");
    if (!pos(in.Ly)) cx.stop("Ly", "기초 크기 Ly 를 입력하십시오");
    if (!pos(in.h)) cx.stop("h", "기초 두께를 입력하십시오");
    if (!pos(in.cover)) cx.stop("cover", "피복두께를 입력하십시오");
    if (!pos(in.coverTop)) cx.stop("coverTop", "피복두께를 입력하십시오");
    if (!piles && !pos(in.fe)) cx.stop("fe", "허용지내력을 입력하십시오");
    if (in.cols.empty() || in.cols.size() > 2) cx.stop("ncol", "기둥은 1개 또는 2개입니다");
    for (std::size_t i = 0; i < in.cols.size(); ++i) {
        const Column& c = in.cols[i];
        const std::string n = num(static_cast<int>(i + 1));
        if (c.circ && !pos(c.D)) cx.stop("D" + n, n + "번 기둥 지름을 입력하십시오");
        if (!c.circ && !pos(c.cx)) cx.stop("cx" + n, n + "번 기둥 단면 Cx 를 입력하십시오");
        if (!c.circ && !pos(c.cy)) cx.stop("cy" + n, n + "번 기둥 단면 Cy 를 입력하십시오");
        // Lx·500 is half the footing in mm, compared with the column's offset plus half its side.
        if (pos(in.Lx) && std::abs(c.ex) + c.sideX() / 2 > in.Lx * 500 + 1e-9)
            cx.stop("ex" + n, n + "번 기둥이 기초 X 방향 밖으로 나갑니다");
        if (pos(in.Ly) && std::abs(c.ey) + c.sideY() / 2 > in.Ly * 500 + 1e-9)
            cx.stop("ey" + n, n + "번 기둥이 기초 Y 방향 밖으로 나갑니다");
        // A non-finite load or offset is reported once per column, under that column's Pu key.
        for (double v : {c.ex, c.ey, c.Ps, c.Msx, c.Msy, c.Pu, c.Mux, c.Muy})
            if (!std::isfinite(v)) {
                cx.stop("Pu" + n, n + "번 기둥 하중·편심에 숫자가 아닌 값이 있습니다");
                break;
            }
    }
    if (in.cols.size() == 2) {
        const Column &a = in.cols[0], &b = in.cols[1];
        // Two column rectangles overlap only when their centre gaps are smaller than their mean
        // sides along both axes.
        if (std::abs(a.ex - b.ex) < (a.sideX() + b.sideX()) / 2 - 1e-9 &&
            std::abs(a.ey - b.ey) < (a.sideY() + b.sideY()) / 2 - 1e-9)
            cx.stop("ex2", "두 기둥이 겹칩니다. 편심 위치를 확인하십시오");
    }
    if (piles) {
        if (!pos(in.pileD)) cx.stop("pileD", "말뚝 지름을 입력하십시오");
        if (!pos(in.pileRa)) cx.stop("pileRa", "말뚝 허용 압축 지지력을 입력하십시오");
        if (!(in.pileRat >= 0)) cx.stop("pileRat", "말뚝 허용 인장 지지력은 0 이상으로 입력하십시오");
        if (in.pileXY.empty()) cx.stop("piles", "말뚝을 1개 이상 입력하십시오");
        for (std::size_t i = 0; i < in.pileXY.size(); ++i) {
            const std::string n = num(static_cast<int>(i + 1));
            if (!std::isfinite(in.pileXY[i].x) || std::abs(in.pileXY[i].x) > in.Lx / 2 + 1e-9)
                cx.stop("piles", n + "번 말뚝이 기초 X 방향 밖에 있습니다");
            if (!std::isfinite(in.pileXY[i].y) || std::abs(in.pileXY[i].y) > in.Ly / 2 + 1e-9)
                cx.stop("piles", n + "번 말뚝이 기초 Y 방향 밖에 있습니다");
        }
        bool dup = false;
        // The search stops at the first identical pair, so only one duplicate is reported.
        for (std::size_t i = 0; i < in.pileXY.size() && !dup; ++i)
            for (std::size_t j = i + 1; j < in.pileXY.size() && !dup; ++j)
                if (std::abs(in.pileXY[i].x - in.pileXY[j].x) < 1e-6 && std::abs(in.pileXY[i].y - in.pileXY[j].y) < 1e-6) {
                    cx.stop("piles", num(static_cast<int>(i + 1)) + "·" + num(static_cast<int>(j + 1)) + "번 말뚝 좌표가 같습니다");
                    dup = true;
                }
    }
    const auto bx = concrete::bar(in.barX), by = concrete::bar(in.barY);
    if (!bx) cx.stop("barX", "X 방향 철근을 선택하십시오");
    if (!by) cx.stop("barY", "Y 방향 철근을 선택하십시오");
    if (!(in.phiF > 0 && in.phiF <= 1)) cx.stop("phiF", "휨 강도감소계수 φ 는 0 초과 1 이하로 입력하십시오");
    if (!(in.phiV > 0 && in.phiV <= 1)) cx.stop("phiV", "전단 강도감소계수 φ 는 0 초과 1 이하로 입력하십시오");
    if (!pos(in.fsOT)) cx.stop("fsOT", "전도 안전율을 입력하십시오");
    for (auto [k, v] : {std::pair{"fSelf", in.fSelf}, {"fSoil", in.fSoil}, {"fSur", in.fSur}, {"gammaC", in.gammaC},
                        {"gammaS", in.gammaS}, {"Hs", in.Hs}, {"surQ", in.surQ}})
        if (!(std::isfinite(v) && v >= 0)) cx.stop(k, std::string(k) + " 은(는) 0 이상의 숫자로 입력하십시오");
    // The depth left after the cover and both bottom layers must be at least 100 mm.
    if (bx && by && pos(in.h) && pos(in.cover) && in.h - in.cover - bx->db - by->db < 100)
        cx.stop("h", "기초 두께가 피복·철근을 빼면 100 mm 미만입니다");
    if (!r.warnings.empty()) return r;

    // Top bars default to the bottom bars when none are chosen; the bottom bars are known valid
    // here.
    const auto bxT = concrete::bar(in.barXT).value_or(*bx), byT = concrete::bar(in.barYT).value_or(*by);
    const double Lx = in.Lx, Ly = in.Ly, A = Lx * Ly;
    const std::string reactWord = piles ? "말뚝 반력" : "지압";

    // ---- loads
    const double Wc = in.selfOn ? in.gammaC * A * in.h / 1000 : 0;
    const double Ws = in.surOn ? in.gammaS * in.Hs * A : 0;
    const double Wq = in.surOn ? in.surQ * A : 0;
    auto sums = [&](bool service) {
        Sums s;
        for (const auto& c : in.cols) {
            const double P = service ? c.Ps : c.Pu, Mx = service ? c.Msx : c.Mux, My = service ? c.Msy : c.Muy;
            s.P += P;
            // One column on soil sums absolute values, so every moment and P·e adds toward the
            // same edge and signs are dropped; otherwise signed sums let two columns balance each
            // other.
            if (oneSoil) {
                s.Mx += std::abs(Mx) + std::abs(P) * std::abs(c.ey) / 1000;
                s.My += std::abs(My) + std::abs(P) * std::abs(c.ex) / 1000;
            } else {
                s.Mx += Mx + P * c.ey / 1000;
                s.My += My + P * c.ex / 1000;
            }
        }
        return s;
    };
    for (std::size_t i = 0; i < in.cols.size(); ++i) {
        const Column& c = in.cols[i];
        if (c.Pu < 0 || c.Ps < 0) cx.note("Pu" + num(static_cast<int>(i + 1)), "기둥 축력이 인장 (들림은 검토하지 않음). 압축 축력으로 입력하십시오");
        if (oneSoil) continue;
        // A moment whose sign opposes P·e reduces the eccentric effect; this is only flagged as a
        // soft note.
        const bool opposite = c.Msy * c.Ps * c.ex < 0 || c.Msx * c.Ps * c.ey < 0 || c.Muy * c.Pu * c.ex < 0 ||
                              c.Mux * c.Pu * c.ey < 0;
        if (opposite)
            cx.note("", num(static_cast<int>(i + 1)) + "번 기둥: 입력한 모멘트와 P·e 의 부호가 반대라 서로 상쇄됨. 부호 규약(My > 0 이면 " +
                            reactWord + "이 +X 쪽 증가)을 확인하십시오",
                    true);
    }
    const Sums sv = sums(true), su = sums(false);
    // The service total adds the weights unfactored, the factored total uses the fSelf, fSoil and
    // fSur factors, and wTot is those factored weights alone.
    const double Pt = sv.P + Wc + Ws + Wq;
    const double Put = su.P + in.fSelf * Wc + in.fSoil * Ws + in.fSur * Wq;
    const double wTot = in.fSelf * Wc + in.fSoil * Ws + in.fSur * Wq;
    r.data["kind"] = kindName(in);
    r.data["A"] = A;
    r.data["Wc"] = Wc;
    r.data["Ws"] = Ws;
    r.data["Wq"] = Wq;

    // Any failure code other than "P" or "biaxial", such as "edge", falls to the last message.
    auto pressureStop = [&](const Pressure& p, const std::string& which, const std::string& zero) {
        if (p.fail == "P") cx.stop(which == "사용하중" ? "Ps1" : "Pu1", zero);
        else if (p.fail == "biaxial") cx.stop("Lx", which + " 편심이 두 방향 모두 핵(L/6) 밖. 기초 크기를 키우십시오");
        else cx.stop("Lx", which + " 편심이 기초 밖. 기초 크기를 키우십시오");
    };
    auto triNote = [&](const Pressure& p, const std::string& which) {
        if (p.ok && !p.linear) cx.note("", which + " 편심이 핵 밖: 삼각 지압(접지 길이 " + fmt(p.a, 3) + " m)으로 산정");
    };

    // ---- 1. service
    Json serv{{"P", sv.P}, {"Mx", sv.Mx}, {"My", sv.My}, {"Pt", Pt}};
    Pressure prS;
    PileReact rS;
    if (!piles) {
        prS = pressure(Pt, sv.Mx, sv.My, Lx, Ly);
        if (!prS.ok) {
            pressureStop(prS, "사용하중", "사용하중 합력이 0 이하. 축력 또는 자중을 입력하십시오");
            return r;
        }
        triNote(prS, "사용하중");
        serv["pressure"] = prS.toJson();
        // Bearing is judged on the service peak, including weights, against the allowable fe.
        r.checks.push_back(makeCheck("BRG", "지내력", "지압 (사용하중)", prS.qmax, in.fe, "kN/m²",
                                     "qmax " + fmt(prS.qmax, 1) + " · qmin " + fmt(prS.qmin, 1) + " kN/m²"));
    } else {
        rS = pileReact(Pt, sv.Mx, sv.My, in.pileXY);
        if (!rS.ok) {
            cx.stop("piles", "말뚝이 한 줄에 있어 그 축 모멘트를 받을 수 없습니다");
            return r;
        }
        serv["R"] = rS.R;
        serv["Rmax"] = rS.Rmax;
        serv["Rmin"] = rS.Rmin;
        serv["xg"] = rS.xg;
        serv["yg"] = rS.yg;
        if (rS.lineX) cx.note("piles", "말뚝이 X 축 한 줄에 있음. (그 축 둘레 모멘트를 받을 수 없음). 지금은 그 모멘트가 0이라 넘어가지만 모멘트가 생기면 해석이 실패함");
        if (rS.lineY) cx.note("piles", "말뚝이 Y 축 한 줄에 있음. (그 축 둘레 모멘트를 받을 수 없음). 지금은 그 모멘트가 0이라 넘어가지만 모멘트가 생기면 해석이 실패함");
        if (rS.Rmin < 0) cx.note("pileRat", "인장 말뚝이 생김 (Rmin " + fmt(rS.Rmin, 1) + " kN). 탄성 분포 그대로이고 인장 재분배는 하지 않음");
        r.checks.push_back(makeCheck("BRG", "말뚝 반력", "말뚝 압축 (사용하중)", rS.Rmax, in.pileRa, "kN",
                                     "Rmax " + fmt(rS.Rmax, 1) + " kN · " + num(static_cast<int>(in.pileXY.size())) + "본"));
        // The tension demand is the most negative reaction as a positive number; with no allowable
        // tension, makeCheck's zero-capacity 99 is replaced by 999 for any tension and 0
        // otherwise.
        const double T = std::max(0.0, -rS.Rmin);
        Check t = makeCheck("PTEN", "말뚝 반력", "말뚝 인장 (사용하중)", T, in.pileRat, "kN",
                            in.pileRat > 0 ? "Rat " + fmt(in.pileRat, 1) + " kN" : "인장 불허 (Rat 0)");
        // No tension allowed: any tension fails outright.
        if (!(in.pileRat > 0)) t.ratio = T > 0 ? 999.0 : 0.0;
        t.ok = t.ratio <= 1 + 1e-9;
        r.checks.push_back(t);
    }
    r.data["serv"] = serv;

    // ---- 2. overturning, service
    const double resist = std::max(0.0, sv.P) + Wc + Ws + Wq;
    for (char d : {'x', 'y'}) {
        const double L = d == 'x' ? Lx : Ly;
        // Overturning in X is driven by My, the moment that shifts the resultant along x.
        const double Ma = std::abs(d == 'x' ? sv.My : sv.Mx);
        const double MR = resist * L / 2;
        r.checks.push_back(makeCheck(d == 'x' ? "OTX" : "OTY", "전도 (사용하중)", d == 'x' ? "X 방향 전도" : "Y 방향 전도", Ma,
                                     MR / in.fsOT, "kN·m", "MR " + fmt(MR, 1) + " kN·m / Fs " + fmt(in.fsOT, 2)));
    }

    // ---- 3. factored
    Json ult{{"P", su.P}, {"Mx", su.Mx}, {"My", su.My}, {"Put", Put}};
    Pressure prU;
    PileReact rU;
    if (!piles) {
        prU = pressure(Put, su.Mx, su.My, Lx, Ly);
        if (!prU.ok) {
            pressureStop(prU, "계수하중", "계수하중 합력이 0 이하. 계수 축력을 입력하십시오");
            return r;
        }
        triNote(prU, "계수하중");
        ult["pressure"] = prU.toJson();
    } else {
        rU = pileReact(Put, su.Mx, su.My, in.pileXY);
        if (!rU.ok) {
            cx.stop("piles", rU.fail == "axis" ? "말뚝이 한 줄에 있어 그 축 모멘트를 받을 수 없습니다" : "계수하중 말뚝 반력을 구할 수 없습니다");
            return r;
        }
        ult["R"] = rU.R;
    }
    r.data["ult"] = ult;

    // ---- 4. overturning, factored
    for (char d : {'x', 'y'}) {
        const double L = d == 'x' ? Lx : Ly;
        const double Ma = std::abs(d == 'x' ? su.My : su.Mx);
        r.checks.push_back(makeCheck(d == 'x' ? "OUX" : "OUY", "전도 (계수하중)", d == 'x' ? "X 방향 전도" : "Y 방향 전도", Ma,
                                     Put * L / 2, "kN·m", "Put·L/2"));
    }

    // ---- 5. design reaction
    Pressure prD = prU;
    PileReact rD = rU;
    // In net mode the design reaction comes from the column loads alone, and the weights are not
    // applied as a downward load; otherwise the factored reaction with weights is used and wTot is
    // pushed back down.
    if (in.net) {
        if (!piles) {
            prD = pressure(su.P, su.Mx, su.My, Lx, Ly);
            if (!prD.ok) {
                cx.stop("pressureMode", "순압력 산정. 기둥 하중만으로는 지압 분포를 이룰 수 없습니다. 총압력으로 바꾸거나 기초 크기를 키우십시오");
                return r;
            }
        } else {
            rD = pileReact(su.P, su.Mx, su.My, in.pileXY);
            if (!rD.ok) {
                cx.stop("piles", "설계 말뚝 반력을 구할 수 없습니다");
                return r;
            }
        }
        cx.note("pressureMode", "휨·전단은 순압력: 자중·상재를 뺀 기둥 하중 Pu " + fmt(su.P, 1) + " kN 의 " + reactWord + "으로 산정", true);
    }
    const double wDown = in.net ? 0.0 : wTot;
    // This one field serves the cantilever and beam section forces, the column punching sums and
    // the totals.
    const ReactionField rf = makeRF(piles, prD, rD, in.pileXY, Lx, Ly, in.pileD);
    Json qd{{"net", in.net}, {"total", rf.total()}, {"wDown", wDown}};
    if (!piles) qd["pressure"] = prD.toJson();
    else qd["R"] = rD.R;
    r.data["qd"] = qd;

    // ---- 6. effective depths
    const concrete::Bar& lo = in.bottomY ? *by : *bx;
    const concrete::Bar& loT = in.bottomY ? byT : bxT;
    const double dLo = in.h - in.cover - lo.db / 2;
    const double dHi = in.h - in.cover - lo.db - (in.bottomY ? bx->db : by->db) / 2;
    const double dLoT = in.h - in.coverTop - loT.db / 2;
    const double dHiT = in.h - in.coverTop - loT.db - (in.bottomY ? bxT.db : byT.db) / 2;
    const double dx = in.bottomY ? dHi : dLo, dy = in.bottomY ? dLo : dHi;
    const double dxT = in.bottomY ? dHiT : dLoT, dyT = in.bottomY ? dLoT : dHiT;
    const double dAvg = (dx + dy) / 2;
    r.data["d"] = {{"dx", dx}, {"dy", dy}, {"dxT", dxT}, {"dyT", dyT}, {"dAvg", dAvg}};

    // ---- 7. section forces, one-way shear, 10. flexure
    const double sqf = std::sqrt(in.fck);
    std::vector<Check> flexChecks;
    Json flexOut = Json::object();
    for (char dir : {'x', 'y'}) {
        const bool X = dir == 'x';
        const double L = X ? Lx : Ly, B = X ? Ly : Lx;
        const double d = X ? dx : dy;
        Json sec;
        double Mu = 0, MuNeg = 0, Vu = 0;
        bool vuFound = false;
        // One column on soil: each face moment is ∫w·(arm)dt from the face to the edge, and each
        // face shear integrates w from d beyond the face to the edge. Only sagging moment arises,
        // so MuNeg stays 0.
        if (oneSoil) {
            const Column& c = in.cols[0];
            const double e = (X ? c.ex : c.ey) / 1000, side = (X ? c.sideX() : c.sideY()) / 1000;
            const double fp = e + side / 2, fm = e - side / 2;
            const double dm = d / 1000;
            const double Mp = simpson([&](double t) { return rf.lineLoad(dir, t) * (t - fp); }, fp, L / 2, 200);
            const double Mm = simpson([&](double t) { return rf.lineLoad(dir, t) * (fm - t); }, -L / 2, fm, 200);
            // A shear section at d from the face that falls outside the footing contributes zero
            // and is skipped.
            const bool inP = fp + dm < L / 2, inM = fm - dm > -L / 2;
            const double Vp = inP ? simpson([&](double t) { return rf.lineLoad(dir, t); }, fp + dm, L / 2, 200) : 0;
            const double Vm = inM ? simpson([&](double t) { return rf.lineLoad(dir, t); }, -L / 2, fm - dm, 200) : 0;
            Mu = std::max(Mp, Mm);
            Vu = std::max(Vp, Vm);
            vuFound = inP || inM;
            sec = {{"model", "cantilever"}, {"Mp", Mp}, {"Mm", Mm}, {"Vp", Vp}, {"Vm", Vm}, {"facePlus", fp}, {"faceMinus", fm},
                   {"Mu", Mu}, {"Vu", Vu}, {"vuFound", vuFound}, {"MuNeg", 0.0}};
            if (!vuFound) cx.note("", "일방향 전단 위험단면(기둥면에서 d)이 기초 밖 (일방향 전단 검토 생략)");
        } else {
            BeamOpts o;
            o.rf = &rf;
            o.L = L;
            // The total downward weight becomes a line load over the strip length; positions and
            // widths go to m, and X bending takes the column moment Muy.
            o.wDown = wDown / L;
            o.d = d / 1000;
            for (const auto& c : in.cols)
                o.cols.push_back({(X ? c.ex : c.ey) / 1000, (X ? c.sideX() : c.sideY()) / 1000, c.Pu, X ? c.Muy : c.Mux});
            const Beam b = makeBeam(dir, o);
            Mu = b.Mu;
            MuNeg = b.MuNeg;
            Vu = b.Vu;
            vuFound = b.vuFound;
            sec = b.toJson();
            sec["model"] = "beam";
            if (!vuFound) cx.note("", "일방향 전단 위험단면(기둥면에서 d)이 모두 기초 밖 (일방향 전단 검토 생략)");
            else if (b.Vmax > std::max(1.1 * Vu, Vu + 1))
                cx.note("", std::string(X ? "X" : "Y") + " 방향: 위험단면(기둥면 + d) 전단은 " + fmt(Vu, 1) + " kN 이지만 선도 최대는 " +
                                fmt(b.Vmax, 1) + " kN (t " + fmt(b.tVmax, 3) + " m). 설계는 위험단면 값으로 함",
                        true);
            // The allowed equilibrium error is 1 % of the larger design moment, but at least 0.01
            // kN·m.
            sec["residualLimit"] = 0.01 * std::max(1.0, std::max(Mu, -MuNeg));
        }
        r.data[X ? "sx" : "sy"] = sec;
        if (vuFound) {
            // φ·λ·√fck/6 over a B·d section gives kN directly: φ 0.75, fck 24, B = 2 m and d = 500
            // mm give about 612 kN.
            const double phiVc = in.phiV * in.lambda * sqf / 6 * B * 1000 * d / 1000;
            r.checks.push_back(makeCheck(X ? "V1X" : "V1Y", "일방향 전단", X ? "X 방향 일방향 전단" : "Y 방향 일방향 전단", Vu, phiVc,
                                         "kN", "B " + fmt(B * 1000, 0) + " · d " + fmt(d, 1) + " mm"));
        }
        const std::string D = X ? "X" : "Y";
        Check ck;
        flexOut[X ? "flexX" : "flexY"] =
            flexFace(cx, D + " 방향 하부", Mu, B * 1000, d, in.cover, X ? *bx : *by, &ck, X ? "MX" : "MY", D + " 방향 하부 휨");
        flexChecks.push_back(ck);
        // A top-face check exists only when the beam model gives a hogging moment.
        if (MuNeg < -1e-6) {
            Check ct;
            flexOut[X ? "flexXT" : "flexYT"] = flexFace(cx, D + " 방향 상부", -MuNeg, B * 1000, X ? dxT : dyT, in.coverTop,
                                                        X ? bxT : byT, &ct, X ? "MXT" : "MYT", D + " 방향 상부 휨");
            flexChecks.push_back(ct);
        }
    }
    if (!oneSoil) {
        // These residual keys exist only in the beam-model sections, hence the guard.
        const double rx = r.data["sx"]["residual"], ry = r.data["sy"]["residual"];
        if (std::abs(rx) > r.data["sx"]["residualLimit"].get<double>() ||
            std::abs(ry) > r.data["sy"]["residualLimit"].get<double>())
            cx.note("", "보 모델 평형 잔차가 큼 (X " + fmt(rx, 2) + " · Y " + fmt(ry, 2) + " kN·m). 입력을 확인하십시오");
    }
    if (piles)
        cx.note("", "말뚝 사이의 국부 정(하부) 모멘트는 전폭 보 모델에서 상쇄되어 나타나지 않음. (하부는 최소철근이 지배함). 국부 검토가 필요하면 판 해석·스트럿타이로 따로 볼 것",
                true);

    // ---- 8. two-way shear around each column
    double rho = in.rhoMin > 0 ? in.rhoMin : 0.0035;
    if (in.rhoActual) {
        const Json &fX = flexOut["flexX"], &fY = flexOut["flexY"];
        rho = (fX["AsProv"].get<double>() / (fX["b"].get<double>() * dx) + fY["AsProv"].get<double>() / (fY["b"].get<double>() * dy)) / 2;
    }
    Json puns = Json::array();
    bool anyMoment = false;
    for (std::size_t i = 0; i < in.cols.size(); ++i) {
        const Column& c = in.cols[i];
        if (c.Mux != 0 || c.Muy != 0 || c.Msx != 0 || c.Msy != 0) anyMoment = true;
        // The critical perimeter lies dAvg/2 outside the column faces, clipped to the footing.
        // sides counts the edges still inside, and bo sums only those. A 500 mm square column with
        // dAvg 500 far from the edges gives 4 × 1000 = 4000 mm.
        const double hx = c.sideX() / 2 + dAvg / 2, hy = c.sideY() / 2 + dAvg / 2;
        const double X1 = c.ex - hx, X2 = c.ex + hx, Y1 = c.ey - hy, Y2 = c.ey + hy;
        const double LX = Lx * 500, LY = Ly * 500;
        const double x1 = std::max(X1, -LX), x2 = std::min(X2, LX), y1 = std::max(Y1, -LY), y2 = std::min(Y2, LY);
        const bool sXm = X1 > -LX, sXp = X2 < LX, sYm = Y1 > -LY, sYp = Y2 < LY;
        const int sides = sXm + sXp + sYm + sYp;
        const double bo = (sXm + sXp) * (y2 - y1) + (sYm + sYp) * (x2 - x1);
        const double Rin = rf.inRect(x1 / 1000, x2 / 1000, y1 / 1000, y2 / 1000);
        const double Ain = (x2 - x1) * (y2 - y1) / 1e6;
        // For one column on soil the demand is the reaction outside the perimeter. Otherwise it is
        // the column load minus the reaction inside, plus the downward weight on the enclosed
        // area.
        const double Vu = oneSoil ? rf.total() - Rin : c.Pu - Rin + wDown / A * Ain;
        const double beta = std::max(c.sideX(), c.sideY()) / std::min(c.sideX(), c.sideY());
        // Interior, edge and corner perimeters take alphaS 40, 30 and 20 by the number of
        // remaining sides.
        const double alphaS = sides >= 4 ? 40 : sides == 3 ? 30 : 20;
        const double vc = in.aci ? vcAci(in.fck, in.lambda, dAvg, bo, beta, alphaS) : vcKds21(in.fck, in.lambda, dAvg, beta, rho);
        // vc in MPa times bo·d in mm² gives N, and /1000 gives kN.
        const double Vc = vc * bo * dAvg / 1000;
        const std::string pos = sides >= 4 ? "내부" : sides == 3 ? "단부" : "모서리";
        const std::string colName = one ? "" : num(static_cast<int>(i + 1)) + "번 기둥 ";
        if (sides < 4) cx.note("", colName + "이방향 전단 둘레가 기초 연단에 걸림: " + num(sides) + "변 둘레(bo " + fmt(bo, 0) + " mm)로 산정");
        puns.push_back({{"col", static_cast<int>(i + 1)}, {"x1", x1}, {"x2", x2}, {"y1", y1}, {"y2", y2}, {"sides", sides},
                        {"pos", pos}, {"bo", bo}, {"d", dAvg}, {"Rin", Rin}, {"Vu", Vu}, {"beta", beta}, {"alphaS", alphaS},
                        {"rho", rho}, {"vc", vc}, {"Vc", Vc}, {"phiVc", in.phiV * Vc}});
        r.checks.push_back(makeCheck(one ? "V2" : "V2C" + num(static_cast<int>(i + 1)), "이방향 전단", colName + "이방향 전단", Vu,
                                     in.phiV * Vc, "kN",
                                     pos + " · bo " + fmt(bo, 0) + " · d " + fmt(dAvg, 1) + " mm · " + (in.aci ? "ACI" : "KDS")));
    }
    r.data["puns"] = puns;
    if (anyMoment) cx.note("", "이방향 전단은 불균형모멘트 전달(γv·M/J)을 반영하지 않은 값입니다. 뚫림전단 모듈에서 검토하십시오", true);

    // ---- 9. pile punching
    if (piles) {
        Json punP = Json::array();
        int gAll = -1, gCut = -1;
        double rAll = -1, rCut = -1;
        // Each pile gets a circle of radius (pileD + dAvg)/2 mm. 720 points on it are tested
        // against the footing outline, and bo is the share of the circumference that stays inside.
        const double rad = (in.pileD + dAvg) / 2;
        for (std::size_t i = 0; i < in.pileXY.size(); ++i) {
            const double px = in.pileXY[i].x * 1000, py = in.pileXY[i].y * 1000;
            int inside = 0;
            for (int k = 0; k < 720; ++k) {
                const double th = 2 * kPi * (k + 0.5) / 720;
                const double x = px + rad * std::cos(th), y = py + rad * std::sin(th);
                if (std::abs(x) <= Lx * 500 && std::abs(y) <= Ly * 500) ++inside;
            }
            const double cut = 1 - inside / 720.0;
            const double bo = 2 * kPi * rad * inside / 720.0;
            // cut is the fraction of the circle lost beyond the edges, and sets alphaS to 40, 30
            // or 20.
            const double alphaS = cut <= 0 ? 40 : cut < 0.3 ? 30 : 20;
            const double vc = bo > 0 ? vcAci(in.fck, in.lambda, dAvg, bo, 1, alphaS) : 0;
            const double phiVc = in.phiV * vc * bo * dAvg / 1000;
            // The demand is the design reaction, with tension taken as zero; Rs reports the
            // service reaction beside it.
            const double Vu = std::max(0.0, rD.R[i]);
            const double ratio = phiVc > 0 ? Vu / phiVc : 99;
            punP.push_back({{"i", static_cast<int>(i + 1)}, {"x", in.pileXY[i].x}, {"y", in.pileXY[i].y}, {"r", rad}, {"bo", bo},
                            {"cut", cut}, {"pos", cut <= 0 ? "내부" : cut < 0.3 ? "단부" : "모서리"}, {"alphaS", alphaS},
                            {"Vu", Vu}, {"vc", vc}, {"phiVc", phiVc}, {"ratio", ratio}, {"Rs", rS.R[i]},
                            {"RsRatio", rS.R[i] / in.pileRa}});
            // Ratios here are zero or more, so with at least one pile the −1 start guarantees gAll
            // is set; gCut stays −1 when no circle reaches an edge.
            if (ratio > rAll) {
                rAll = ratio;
                gAll = static_cast<int>(i);
            }
            if (cut > 0 && ratio > rCut) {
                rCut = ratio;
                gCut = static_cast<int>(i);
            }
        }
        auto pileCheck = [&](const char* id, const char* name, int g) {
            const Json& p = punP[static_cast<std::size_t>(g)];
            r.checks.push_back(makeCheck(id, "이방향 전단", name, p["Vu"], p["phiVc"], "kN",
                                         num(g + 1) + "번 말뚝 · " + p["pos"].get<std::string>() + " · bo " + fmt(p["bo"].get<double>(), 0) +
                                             " mm"));
        };
        pileCheck("V2P", "말뚝 이방향 전단", gAll);
        if (gCut >= 0) pileCheck("V2PC", "연단 말뚝 이방향 전단", gCut);
        r.data["punP"] = punP;
    }

    // flexure after shear, in the check list
    for (auto& c : flexChecks) r.checks.push_back(c);
    for (const auto& [k, v] : flexOut.items()) r.data[k] = v;

    // ---- 11. band reinforcement
    if (oneSoil && std::abs(Lx - Ly) > 1e-9) {
        const bool yShort = Ly < Lx;  // the bars running in the short direction lie along the long side
        const Json& f = flexOut[yShort ? "flexY" : "flexX"];
        const double beta = std::max(Lx, Ly) / std::min(Lx, Ly);
        const double frac = 2 / (beta + 1);
        const int n = f["n"];
        const int nBand = static_cast<int>(std::ceil(frac * n - 1e-9));
        r.data["band"] = {{"dir", yShort ? "y" : "x"}, {"bar", f["bar"]}, {"beta", beta}, {"frac", frac}, {"n", n},
                          {"nBand", nBand}, {"width", std::min(Lx, Ly)}, {"nOut", n - nBand}};
    } else {
        r.data["band"] = nullptr;
    }

    // ---- verdict
    r.ok = true;
    // A single failing check fails the footing. gov is the largest ratio, and strict > keeps the
    // first check on a tie.
    double worst = -1;
    for (std::size_t i = 0; i < r.checks.size(); ++i) {
        if (!r.checks[i].ok) r.ok = false;
        if (r.checks[i].ratio > worst) {
            worst = r.checks[i].ratio;
            r.gov = static_cast<int>(i);
        }
    }
    r.status = Status::ok;
    return r;
}

}  // namespace kesto::foot
