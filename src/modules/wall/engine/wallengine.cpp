/*
 * Designs a basement wall from its storeys, soil layers, groundwater and optional seismic input,
 * and returns the tables, analysis traces and checks as Json. design() first collects every input
 * warning and returns early if there are any. It then lays the storeys end to end as segments
 * measured down from the wall top. A SoilModel and, when seismic is on, a two-layer Seismic model
 * turn a position y into a pressure through depth(y) = y − lvTop. That pressure loads either a
 * one-way strip frame (solveStrip) or a two-way plate solved on a fine and a coarse mesh
 * (runPlate), and the per-storey forces are then sized against bar candidates and checked for
 * flexure and shear.
 */
#include "modules/wall/engine/wallengine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <optional>

#include "base/concrete.h"
#include "base/numfmt.h"
#include "fe/frame.h"
#include "fe/plate.h"

namespace kesto::wall {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kE = 1e7;  // any modulus: only forces are used
// barCandidates walks this list by index, so its order sets the order of the candidates and which
// sizes are paired.
const char* const kMainBars[] = {"D13", "D16", "D19", "D22", "D25", "D29", "D32"};

// Rejects NaN, infinities, zero and negatives; it is used wherever an input must be strictly
// positive.
bool pos(double v) { return std::isfinite(v) && v > 0; }
std::string F(double v, int d) { return fmt(v, d); }

// ---- soil and static pressure

struct Layer {
    // A soil layer spans depths z1 to z2 in metres below ground and has a unit weight and an
    // at-rest coefficient; src keeps the input layer for its vs, kind and phi.
    double z1, z2, gamma, ko;
    SoilLayer src;
};

// zw is the water depth below ground, q the surcharge, and fL, fE and fW the factors on the
// surcharge, earth and water terms.
struct SoilModel {
    std::vector<Layer> layers;
    double zw = 0, q = 0, fL = 0, fE = 0, fW = 0;

    const Layer& at(double z) const {
        for (const Layer& l : layers)
            if (z <= l.z2) return l;
        // A depth below the last layer's bottom takes the last layer, so the soil is extended
        // downwards; design() refuses an empty soil list before this can run.
        return layers.back();
    }
    // Effective vertical stress at depth z, found by summing each layer's slice from its top down
    // to min(bottom, z); the last layer is stretched down to z. Example: one layer 0–10 m with
    // gamma 18, zw 4, z 6 gives 18·4 + (18 − kGammaW)·2.
    double sv(double z) const {
        double s = 0;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            const Layer& l = layers[i];
            const double a = l.z1;
            const double b = i + 1 == layers.size() ? std::max(z, l.z2) : l.z2;
            const double top = a, bot = std::min(b, z);
            // Layers are stored in depth order, so the first layer that starts at or below z ends
            // the sum.
            if (bot <= top) break;
            // Above the water the full weight, below it the buoyant one.
            const double dry = std::clamp(zw, top, bot) - top;
            // clamp puts the water depth inside the slice: water above the slice makes the whole
            // slice buoyant, and water below it makes the whole slice dry.
            s += l.gamma * dry + std::max(0.0, l.gamma - kGammaW) * (bot - top - dry);
        }
        return s;
    }
    // The pore pressure is zero above the water table and grows by kGammaW per metre below it.
    double u(double z) const { return kGammaW * std::max(0.0, z - zw); }
    // Keeps the pressure terms apart so the pressure table can show each one with its formula.
    struct Terms {
        double ko, sv, u, pL, pE, pW, p;
    };
    Terms terms(double z) const {
        // Above ground nothing presses; only the top layer's ko is reported.
        if (z < 0) return {at(0).ko, 0, 0, 0, 0, 0, 0};
        const double ko = at(z).ko, s = sv(z), uu = u(z);
        // The surcharge term does not change with depth, the earth term follows the effective
        // stress and the water term follows the pore pressure.
        const double pL = fL * ko * q, pE = fE * ko * s, pW = fW * uu;
        return {ko, s, uu, pL, pE, pW, pL + pE + pW};
    }
    double p(double z) const { return terms(z).p; }
};

// ---- seismic model

struct Seismic {
    // H is the depth to rock, H1 the layer-2 boundary and H2 = H − H1; alpha is the impedance
    // ratio, w0 the lowest circular frequency, TG its period and U0 the surface displacement.
    bool on = false;
    double Fa = 0, Fv = 0, SDS = 0, SD1 = 0, T0 = 0, TS = 0, TL = 5;
    double H = 0, H1 = 0, H2 = 0, vs1 = 0, vs2 = 0, g1 = 0, g2 = 0, alpha = 0, w0 = 0, TG = 0, Sa = 0, Sv = 0, U0 = 0;
    // uB is the displacement at zB, the wall bottom plus the footing; fac scales the curve; IeR =
    // Ie/R.
    double zB = 0, uB = 0, fac = 1, IeR = 1;
    bool linear = false;
    std::vector<std::pair<double, double>> knots;  // depth, design pressure (linear mode)
    // The depth range over which the design pressure acts: from the wall top (negative if above
    // ground) down to the wall bottom.
    double zTop = 0, zBot = 0;

    // Displacement of the two-layer column: a cosine from U0 in the upper layer, continued in the
    // lower layer so that it matches at H1 (z2 = 0) and reaches zero at H (cos − sin/tan vanishes
    // there).
    double u(double z) const {
        if (z <= 0) return U0;
        if (z <= H1) return U0 * std::cos(w0 * z / vs1);
        if (z >= H) return 0;
        const double z2 = z - H1;
        const double tn = std::tan(w0 * H2 / vs2);
        // When tan is near zero the sine term is dropped, so the division cannot blow up.
        const double sine = std::abs(tn) < 1e-9 ? 0.0 : std::sin(w0 * z2 / vs2) / tn;
        return U0 * std::cos(w0 * H1 / vs1) * (std::cos(w0 * z2 / vs2) - sine);
    }
    // Displacement relative to zB; it is zero at and below zB and clipped at zero above it.
    double du(double z) const { return z < zB ? std::max(0.0, u(z) - uB) : 0.0; }
    double kh(double z) const {
        // The band is 0, 1 or 2 by the thirds of H, and the vs used is the one of the layer that
        // holds z.
        const int band = z <= H / 3 ? 0 : z <= 2 * H / 3 ? 1 : 2;
        return khOf(z < H1 ? vs1 : vs2, band);
    }
    // Characteristic pressure on the curve (no soil above the surface).
    double pCurve(double z) const { return z < 0 ? 0.0 : fac * kh(z) * du(z); }
    // Zero when seismic is off or z lies outside [zTop, zBot]. Curve mode scales by Ie/R. Linear
    // mode interpolates between knots that already include Ie/R: knots (0, 0) and (3.5, 10) give 5
    // at z = 1.75. Past the last knot it keeps the last value, and two knots at the same depth
    // give t = 0.
    double design(double z) const {
        if (!on || z < zTop - 1e-12 || z > zBot + 1e-12) return 0;
        if (!linear) return pCurve(z) * IeR;
        for (std::size_t i = 1; i < knots.size(); ++i)
            if (z <= knots[i].first) {
                const auto& a = knots[i - 1];
                const auto& b = knots[i];
                const double t = b.first > a.first ? (z - a.first) / (b.first - a.first) : 0;
                return a.second + t * (b.second - a.second);
            }
        return knots.empty() ? 0 : knots.back().second;
    }
};

// ---- wall geometry

struct Seg {
    // One storey as a stretch of the wall from y1 to y2 (m down from the top), with thickness t
    // and effective depths dv and dh in mm for the vertical and horizontal bars.
    std::string name, bar;
    double y1, y2, t;  // m from the wall top; t mm
    double dv, dh, db;
};

// ---- storey design forces

struct Forces {
    // The strip fills 3 flexure and 2 shear entries and the plate fills 6 and 4; V is taken at d
    // from the face and Vend at the face.
    std::vector<double> M;  // per flexure position
    std::vector<double> V;  // per shear position (critical)
    std::vector<double> Vend;
    std::vector<double> yAt;  // position of the mid moment (m from wall top), NaN otherwise
};

// Strip analysis: nodes along the wall, moments and the shears just above and below each node.
struct Strip {
    // All arrays are indexed by node; Vup is the shear at the end of the element above a node and
    // Vdn the shear at the start of the element below it.
    std::vector<double> y, M, Vup, Vdn, q;
    std::vector<int> segStart;  // node index at each storey top (and one past at the bottom)
};

// Each storey gets max(2, round(kNBeam·H/Htot)) elements per metre of width. The elements have
// bending stiffness t³/12, an axial term and a shear term with the 5/6 factor, all scaled by kE;
// only forces are read back, so the modulus itself does not matter. Returns nullopt when the frame
// solve fails.
std::optional<Strip> solveStrip(const std::vector<Seg>& segs, double Htot, const std::string& top, const std::string& bot,
                                const std::function<double(double)>& load) {
    Strip s;
    fe::FrameModel m;
    m.nodes.push_back({0, 0});
    s.y.push_back(0);
    s.segStart.push_back(0);
    for (const Seg& g : segs) {
        const int n = std::max(2, static_cast<int>(std::lround(kNBeam * (g.y2 - g.y1) / Htot)));
        const double t = g.t / 1000;
        for (int k = 1; k <= n; ++k) {
            // The last node of a storey is snapped to y2, so storey boundaries hold no rounding
            // drift and line up with the slab supports.
            const double y = k == n ? g.y2 : g.y1 + (g.y2 - g.y1) * k / n;
            m.nodes.push_back({y, 0});
            s.y.push_back(y);
            // a is the previous node, so element e runs from node e to node e + 1.
            const int a = static_cast<int>(m.nodes.size()) - 2;
            fe::FrameElement e{a, a + 1, kE * t * t * t / 12, kE * t * 1e3, kE / (2 * (1 + kNu)) * 5 * t / 6};
            // The soil pushes towards the inside (−y): sagging is tension on the inner face.
            e.qy1 = -load(s.y[static_cast<std::size_t>(a)]);
            e.qy2 = -load(y);
            m.elements.push_back(e);
        }
        s.segStart.push_back(static_cast<int>(m.nodes.size()) - 1);
    }
    // Every node is held along the wall axis, leaving only transverse movement and rotation free;
    // no axial load is applied.
    for (auto& n : m.nodes) n.fixX = true;
    // Each inner storey boundary (segStart 1 to size − 2) is held against movement, as a slab
    // support.
    for (std::size_t i = 1; i + 1 < s.segStart.size(); ++i) m.nodes[static_cast<std::size_t>(s.segStart[i])].fixY = true;
    // "pin" holds the movement and "fix" also holds the rotation; any other value, such as "free",
    // leaves the end unheld.
    auto hold = [](fe::FrameNode& n, const std::string& bc) {
        if (bc == "pin" || bc == "fix") n.fixY = true;
        if (bc == "fix") n.fixR = true;
    };
    hold(m.nodes.front(), top);
    hold(m.nodes.back(), bot);
    const auto r = fe::solveFrame(m);
    if (!r) return std::nullopt;
    const std::size_t nn = m.nodes.size();
    s.M.assign(nn, 0);
    s.Vup.assign(nn, 0);
    s.Vdn.assign(nn, 0);
    for (std::size_t i = 0; i < nn; ++i) s.q.push_back(load(s.y[i]));
    // Element e starts at node e, so its start shear is node e's Vdn and its end values belong to
    // node e + 1.
    for (std::size_t e = 0; e < m.elements.size(); ++e) {
        const double L = fe::lengthOf(m, static_cast<int>(e));
        s.Vdn[e] = fe::shearAt(m, *r, static_cast<int>(e), 0);
        s.Vup[e + 1] = fe::shearAt(m, *r, static_cast<int>(e), L);
        s.M[e + 1] = fe::momentAt(m, *r, static_cast<int>(e), L);
    }
    // The end nodes have only one side, so they take the shear of their single element on both
    // sides.
    s.M[0] = fe::momentAt(m, *r, 0, 0);
    s.Vup[0] = s.Vdn[0];
    s.Vdn[nn - 1] = s.Vup[nn - 1];
    return s;
}

// The storey's shear diagram: the first node takes the shear just below it, the others just above.
double stripShear(const Strip& s, int a, int b, double y) {
    // Interpolates linearly within the element that holds y; a y outside the storey is clamped to
    // the end of its first or last element. The V lambda is used only when a ≥ b and the loop
    // never runs.
    auto V = [&](int k) { return k == a ? s.Vdn[static_cast<std::size_t>(k)] : s.Vup[static_cast<std::size_t>(k)]; };
    for (int k = a; k < b; ++k) {
        const double y0 = s.y[static_cast<std::size_t>(k)], y1 = s.y[static_cast<std::size_t>(k + 1)];
        if (y <= y1 || k + 1 == b) {
            const double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
            // Within an element the shear runs from just below node k to just above node k + 1.
            const double v0 = s.Vdn[static_cast<std::size_t>(k)];
            (void)V;
            return v0 + t * (s.Vup[static_cast<std::size_t>(k + 1)] - v0);
        }
    }
    return V(b);
}

// Plate analysis on a grid of the given element size.
struct PlateRun {
    // rowStart[k] is the grid row at storey k's top, and its last entry is the bottom row.
    fe::PlateGrid g;
    fe::PlateResult r;
    std::vector<int> rowStart;  // grid row of each storey top (and the bottom)
};

// Rows follow the storeys with at least 2 per storey. nx = clamp(round(B/size), 4, kNPlateMax): B
// 6 m with size 0.25 m gives 24. Each element takes its row's thickness and the pressure at its
// upper and lower row. The stop flag is passed to the solver; nullopt on failure.
std::optional<PlateRun> runPlate(const std::vector<Seg>& segs, double B, const WallInput& in, double size,
                                 const std::function<double(double)>& load, const std::atomic<bool>* stop) {
    std::vector<double> ys{0};
    PlateRun pr;
    pr.rowStart.push_back(0);
    std::vector<double> tRow;
    for (const Seg& g : segs) {
        const int n = std::max(2, static_cast<int>(std::lround((g.y2 - g.y1) / size)));
        for (int k = 1; k <= n; ++k) {
            ys.push_back(k == n ? g.y2 : g.y1 + (g.y2 - g.y1) * k / n);
            tRow.push_back(g.t / 1000);
        }
        pr.rowStart.push_back(static_cast<int>(ys.size()) - 1);
    }
    const int nx = std::clamp(static_cast<int>(std::lround(B / size)), 4, kNPlateMax);
    fe::PlateGrid g = fe::PlateGrid::uniform(fe::divide(0, B, nx), ys, 0.3, kE, kNu);
    const int ny = g.ny();
    for (int j = 0; j < ny; ++j)
        for (int i = 0; i < nx; ++i) {
            const std::size_t e = static_cast<std::size_t>(g.element(i, j));
            g.t[e] = tRow[static_cast<std::size_t>(j)];
            const double p0 = load(ys[static_cast<std::size_t>(j)]), p1 = load(ys[static_cast<std::size_t>(j + 1)]);
            g.p[e] = {p0, p0, p1, p1};
        }
    // As in the strip, "pin" holds W and "fix" also holds both rotations; any other value leaves
    // the edge free.
    auto hold = [&](int i, int j, const std::string& bc) {
        auto& h = g.held[static_cast<std::size_t>(g.node(i, j))];
        if (bc == "pin" || bc == "fix") h[fe::W] = true;
        if (bc == "fix") h[fe::BX] = h[fe::BY] = true;
    };
    for (int i = 0; i <= nx; ++i) {
        hold(i, 0, in.bcTop);
        hold(i, ny, in.bcBot);
        // Inner storey rows are held only in W, with no rotation hold, as slab lines; corner nodes
        // get the holds of both their edges.
        for (std::size_t k = 1; k + 1 < pr.rowStart.size(); ++k) g.held[static_cast<std::size_t>(g.node(i, pr.rowStart[k]))][fe::W] = true;
    }
    for (int j = 0; j <= ny; ++j) {
        hold(0, j, in.bcLeft);
        hold(nx, j, in.bcRight);
    }
    auto r = fe::solvePlate(g, stop);
    if (!r) return std::nullopt;
    pr.g = std::move(g);
    pr.r = std::move(*r);
    return pr;
}

// Flexure positions of the plate: top, mid (v), bottom, left, mid (h), right. Shear: top, bottom,
// left, right.
std::vector<Forces> plateForces(const PlateRun& pr, const std::vector<Seg>& segs, const WallInput& in) {
    // For each storey between rows ja and jb: the top and bottom moments are the largest-magnitude
    // my along those rows, and the left and right moments the largest mx along the side columns.
    // The mid values are the largest positive my and mx over the whole storey. The shear position
    // follows the largest |q| on each edge.
    const fe::PlateGrid& g = pr.g;
    const int nx = g.nx();
    auto at = [&](const std::vector<double>& v, int i, int j) { return v[static_cast<std::size_t>(g.node(i, j))]; };
    // Keeps whichever value has the larger magnitude, with its sign; a tie keeps the current one.
    auto signedMax = [](double cur, double v) { return std::abs(v) > std::abs(cur) ? v : cur; };
    std::vector<Forces> out;
    for (std::size_t s = 0; s < segs.size(); ++s) {
        const int ja = pr.rowStart[s], jb = pr.rowStart[s + 1];
        Forces f;
        double top = 0, bot = 0, left = 0, right = 0, midV = 0, midH = 0;
        // The positions start at the first column or row, so an edge with all-zero shear is
        // checked there.
        int iTop = 0, iBot = 0, jLeft = ja, jRight = ja;
        double vt = 0, vb = 0, vl = 0, vr = 0;
        for (int i = 0; i <= nx; ++i) {
            top = signedMax(top, at(pr.r.my, i, ja));
            bot = signedMax(bot, at(pr.r.my, i, jb));
            if (std::abs(at(pr.r.qy, i, ja)) > std::abs(vt)) vt = at(pr.r.qy, i, ja), iTop = i;
            if (std::abs(at(pr.r.qy, i, jb)) > std::abs(vb)) vb = at(pr.r.qy, i, jb), iBot = i;
            for (int j = ja; j <= jb; ++j) {
                // These start at 0, so only positive moments count; a storey with none keeps a mid
                // moment of 0.
                midV = std::max(midV, at(pr.r.my, i, j));
                midH = std::max(midH, at(pr.r.mx, i, j));
            }
        }
        for (int j = ja; j <= jb; ++j) {
            left = signedMax(left, at(pr.r.mx, 0, j));
            right = signedMax(right, at(pr.r.mx, nx, j));
            if (std::abs(at(pr.r.qx, 0, j)) > std::abs(vl)) vl = at(pr.r.qx, 0, j), jLeft = j;
            if (std::abs(at(pr.r.qx, nx, j)) > std::abs(vr)) vr = at(pr.r.qx, nx, j), jRight = j;
        }
        // Critical shears at d from the face along the line through the largest.
        auto alongY = [&](int i, double y) {
            // Interpolates qy down column i at y, clamped to the storey's rows.
            for (int j = ja; j < jb; ++j) {
                const double y0 = g.ys[static_cast<std::size_t>(j)], y1 = g.ys[static_cast<std::size_t>(j + 1)];
                if (y <= y1 || j + 1 == jb) {
                    const double t = std::clamp((y - y0) / (y1 - y0), 0.0, 1.0);
                    return at(pr.r.qy, i, j) + t * (at(pr.r.qy, i, j + 1) - at(pr.r.qy, i, j));
                }
            }
            return at(pr.r.qy, i, jb);
        };
        // The same along row j for qx at x, across the full width.
        auto alongX = [&](int j, double x) {
            for (int i = 0; i < nx; ++i) {
                const double x0 = g.xs[static_cast<std::size_t>(i)], x1 = g.xs[static_cast<std::size_t>(i + 1)];
                if (x <= x1 || i + 1 == nx) {
                    const double t = std::clamp((x - x0) / (x1 - x0), 0.0, 1.0);
                    return at(pr.r.qx, i, j) + t * (at(pr.r.qx, i + 1, j) - at(pr.r.qx, i, j));
                }
            }
            return at(pr.r.qx, nx, j);
        };
        const Seg& sg = segs[s];
        // The grid's last x is the wall width.
        const double B = g.xs.back();
        // A moment normal to an outer edge that is not clamped is nil there.
        if (s == 0 && in.bcTop != "fix") top = 0;
        if (s + 1 == segs.size() && in.bcBot != "fix") bot = 0;
        if (in.bcLeft != "fix") left = 0;
        if (in.bcRight != "fix") right = 0;
        f.M = {top, midV, bot, left, midH, right};
        // The critical shears are at dv from the storey's top and bottom faces and at dh from the
        // side edges, converted from mm to m.
        f.V = {alongY(iTop, sg.y1 + sg.dv / 1000), alongY(iBot, sg.y2 - sg.dv / 1000), alongX(jLeft, sg.dh / 1000),
               alongX(jRight, B - sg.dh / 1000)};
        f.Vend = {vt, vb, vl, vr};
        out.push_back(f);
    }
    return out;
}

double tableAt(const double (*t)[3], double S) {
    // Piecewise linear over S at 0.1, 0.2 and 0.3, held flat outside. Example: row {1.7, 1.5, 1.3}
    // at S 0.15 gives 1.7 + 0.5·(−0.2) = 1.6.
    if (S <= 0.1) return t[0][0];
    if (S >= 0.3) return t[0][2];
    const int k = S <= 0.2 ? 0 : 1;
    const double a = 0.1 + 0.1 * k;
    return t[0][k] + (S - a) / 0.1 * (t[0][k + 1] - t[0][k]);
}

const std::map<std::string, std::array<std::array<double, 3>, 2>>& ampTable() {
    // Each soil class has two rows: index 0 is read by faOf and index 1 by fvOf. A class missing
    // here is refused in design().
    static const std::map<std::string, std::array<std::array<double, 3>, 2>> t{
        {"S1", {{{1.12, 1.12, 1.12}, {0.84, 0.84, 0.84}}}},
        {"S2", {{{1.4, 1.4, 1.3}, {1.5, 1.4, 1.3}}}},
        {"S3", {{{1.7, 1.5, 1.3}, {1.7, 1.6, 1.5}}}},
        {"S4", {{{1.6, 1.4, 1.2}, {2.2, 2.0, 1.8}}}},
        {"S5", {{{1.8, 1.3, 1.3}, {3.0, 2.7, 2.4}}}},
    };
    return t;
}

double ampOf(const std::string& cls, double S, int which) {
    const auto it = ampTable().find(cls);
    // An unknown class gives NaN.
    if (it == ampTable().end()) return NAN;
    const auto& row = it->second[static_cast<std::size_t>(which)];
    const double v[1][3] = {{row[0], row[1], row[2]}};
    return tableAt(v, S);
}

}  // namespace

std::vector<Candidate> barCandidates(const std::string& start, int n) {
    // Starts at the index of the starting bar, or at D16 when the name is unknown. It alternates a
    // single size with a pair of that size and the next, where the pair's area is the average and
    // its diameter the larger. Example: n 3 from "D19" gives D19, D19+22, D22. Past the largest
    // size it repeats that size without pairs.
    const int nb = static_cast<int>(std::size(kMainBars));
    int k = 0;
    while (k < nb && start != kMainBars[k]) ++k;
    if (k == nb) k = 1;  // D16
    std::vector<Candidate> out;
    auto single = [&](int i) {
        const auto b = concrete::bar(kMainBars[i]);
        out.push_back({kMainBars[i], b->area, b->db});
    };
    while (static_cast<int>(out.size()) < n) {
        single(std::min(k, nb - 1));
        if (static_cast<int>(out.size()) >= n) break;
        if (k + 1 < nb) {
            const auto a = concrete::bar(kMainBars[k]);
            const auto b = concrete::bar(kMainBars[k + 1]);
            out.push_back({std::string(kMainBars[k]) + "+" + std::string(kMainBars[k + 1]).substr(1), (a->area + b->area) / 2,
                           std::max(a->db, b->db)});
        }
        ++k;
    }
    return out;
}

// 1 − sin φ clamped to 0.1–1; φ 30° gives 0.5.
double koOf(double phiDeg) { return std::clamp(1 - std::sin(phiDeg * kPi / 180), 0.1, 1.0); }
double faOf(const std::string& cls, double S) { return ampOf(cls, S, 0); }
double fvOf(const std::string& cls, double S) { return ampOf(cls, S, 1); }

// Rows by vs from 100 to 700 with one column per depth band, interpolated linearly in the clamped
// vs. Example: vs 150 in band 0 gives 4082 + 0.5·(16360 − 4082) = 10221.
double khOf(double vs, int band) {
    static const double tab[7][4] = {{100, 4082, 5695, 8770},         {200, 16360, 22725, 34997},
                                     {300, 36809, 51130, 78743},      {400, 69074, 95948, 147764},
                                     {500, 107929, 149919, 230881},   {600, 155417, 215883, 332469},
                                     {700, 222673, 309307, 476345}};
    const double v = std::clamp(vs, 100.0, 700.0);
    const int b = std::clamp(band, 0, 2) + 1;
    for (int i = 1; i < 7; ++i)
        if (v <= tab[i][0]) {
            const double t = (v - tab[i - 1][0]) / (tab[i][0] - tab[i - 1][0]);
            return tab[i - 1][b] + t * (tab[i][b] - tab[i - 1][b]);
        }
    return tab[6][b];
}

// Rises from 0.4·SDS at T 0 to SDS at T0, stays flat to TS, then falls as 1/T up to TL and as 1/T²
// beyond it. SDS must be non-zero.
double spectrumSa(double T, double SDS, double SD1, double TL) {
    const double T0 = 0.2 * SD1 / SDS, TS = SD1 / SDS;
    if (T < T0) return SDS * (0.4 + 0.6 * T / T0);
    if (T <= TS) return SDS;
    if (T <= TL) return SD1 / T;
    return SD1 * TL / (T * T);
}

// Lowest positive root of f: it scans w in steps of ref/200 up to 20·ref, then bisects 200 times.
// ref is the root of a uniform column; with alpha 1, f = 2cos(w(a + b)) and the result is ref. If
// no sign change is found it returns 2·ref.
double solveOmega0(double a, double b, double alpha) {
    auto f = [&](double w) { return (1 + alpha) * std::cos(w * (a + b)) + (1 - alpha) * std::cos(w * (a - b)); };
    const double ref = kPi / (2 * (a + b));
    double prev = f(0), w0 = 0;
    for (int i = 1; i <= 4000; ++i) {
        const double w = ref * i / 200;
        const double v = f(w);
        if ((prev > 0) != (v > 0)) {
            double lo = w0, hi = w;
            for (int k = 0; k < 200; ++k) {
                const double mid = (lo + hi) / 2;
                if ((f(lo) > 0) != (f(mid) > 0))
                    hi = mid;
                else
                    lo = mid;
            }
            return (lo + hi) / 2;
        }
        prev = v;
        w0 = w;
    }
    return 2 * ref;
}

// Solves k1·As² − k2·As + Mn = 0, from Mn = As·fy·(d − a/2), and takes the smaller root. A
// negative discriminant, meaning single reinforcement cannot reach Mn, gives NaN. Units: N·mm, mm
// and MPa, giving mm².
double asReq(double Mu, double b, double d, double fck, double fy, double phi) {
    const double eta = concrete::stressBlock(fck).eta;
    const double k1 = fy * fy / (2 * eta * 0.85 * fck * b), k2 = fy * d, Mn = Mu / phi;
    const double disc = k2 * k2 - 4 * k1 * Mn;
    if (disc < 0) return NAN;
    return (k2 - std::sqrt(disc)) / (2 * k1);
}

// a comes from force equilibrium, c = a/β1, and the steel strain from strain compatibility. phi
// runs linearly from 0.65 at εy to phiF at εtl and is clamped between them; phiMn is in N·mm.
PhiMn phiMnOf(double As, double b, double d, double fck, double fy, double phiF) {
    const concrete::StressBlock sb = concrete::stressBlock(fck);
    PhiMn r;
    r.a = As * fy / (sb.eta * 0.85 * fck * b);
    r.c = r.a / sb.beta1;
    r.epsT = sb.ecu * (d - r.c) / r.c;
    const double ey = concrete::epsY(fy), etl = concrete::epsTL(fy);
    r.phi = r.epsT >= etl ? phiF : std::max(0.65, std::min(phiF, 0.65 + (r.epsT - ey) * (phiF - 0.65) / (etl - ey)));
    r.phiMn = r.phi * As * fy * (d - r.a / 2);
    return r;
}

Json WallResult::toJson() const {
    // The status, warnings and notes overwrite any keys of the same name in data; data that is not
    // an object is dropped.
    Json j = data.is_object() ? data : Json::object();
    j["status"] = std::string(statusName(status));
    Json w = Json::array();
    for (const auto& x : warnings) w.push_back({{"key", x.key}, {"text", x.message}});
    j["warnings"] = w;
    Json n = Json::array();
    for (const auto& x : notes) n.push_back({{"key", x.key}, {"text", x.text}, {"soft", x.soft}});
    j["notes"] = n;
    return j;
}

WallResult design(const WallInput& in, const std::atomic<bool>* stop) {
    // Any warning ends the run with only warnings and notes and no data. The checks before the
    // first return all run, so every missing input is reported together.
    WallResult res;
    auto warn = [&](const std::string& key, const std::string& text) { res.warnings.push_back({key, text}); };
    auto note = [&](const std::string& key, const std::string& text, bool soft = false) { res.notes.push_back({key, text, soft}); };

    if (!pos(in.fck)) warn("fck", "콘크리트 강도를 입력하십시오");
    if (!pos(in.fy)) warn("fy", "주철근 강도를 입력하십시오");
    if (!pos(in.cover)) warn("cover", "피복두께를 입력하십시오");
    if (in.plate && !pos(in.Bw)) warn("Bw", "지하외벽 너비를 입력하십시오");
    if (in.stories.empty()) warn("stories", "층을 하나 이상 입력하십시오");
    for (const Storey& s : in.stories) {
        if (!pos(s.H)) warn("stories", s.name + " 층 높이를 입력하십시오");
        if (!pos(s.t)) warn("stories", s.name + " 두께를 입력하십시오");
    }
    // The strip needs a hold at its top or bottom; the plate may instead be held only at its
    // sides.
    const bool noSupport = in.bcTop == "free" && in.bcBot == "free" && (!in.plate || (in.bcLeft == "free" && in.bcRight == "free"));
    if (noSupport) warn("bcTop", "지점이 하나도 없습니다. 경계 조건을 정하십시오");
    if (in.soil.empty()) warn("soil", "지반 정보를 입력하십시오");
    for (std::size_t i = 0; i < in.soil.size(); ++i) {
        if (!pos(in.soil[i].H)) warn("soil", std::to_string(i + 1) + "번 지층 두께를 입력하십시오");
        if (!pos(in.soil[i].gamma)) warn("soil", std::to_string(i + 1) + "번 지층 단위중량을 입력하십시오");
    }
    for (const Storey& s : in.stories)
        if (pos(s.t) && pos(in.cover) && s.t - 2 * in.cover < 60) warn("stories", s.name + " 층. 두께에서 양면 피복을 빼면 60 mm 미만입니다");
    // Values the record loader keeps in range; a caller that does not gets a plain refusal.
    if (!std::isfinite(in.surQ) || in.surQ < 0) warn("surQ", "상재하중은 0 이상이어야 합니다");
    if (!std::isfinite(in.lvTop)) warn("lvTop", "벽체 상단 레벨을 입력하십시오");
    if (!std::isfinite(in.lvWater)) warn("lvWater", "지하수위를 입력하십시오");
    if (!(in.phiF > 0) || !(in.phiV > 0)) warn("phi", "강도감소계수를 입력하십시오");
    // The geometry and analyses below rely on the positive values checked above.
    if (!res.warnings.empty()) return res;

    // Wall geometry.
    std::vector<Seg> segs;
    // y adds up the storey heights, so the segments are contiguous from 0 to Htot.
    double y = 0;
    for (const Storey& s : in.stories) {
        Seg g{s.name, s.bar, y, y + s.H, s.t, 0, 0, 0};
        const auto b = concrete::bar(s.bar);
        // An unknown bar name uses the D16 diameter for the depths.
        g.db = b ? b->db : concrete::bar("D16")->db;
        // The inner layer lies one diameter further in than the outer, and outerV decides which
        // direction is outer. Example: t 300, cover 50, db 16 gives outer 58 and inner 82, so
        // outerV gives dv 242 and dh 218.
        const double inner = in.cover + g.db + g.db / 2, outer = in.cover + g.db / 2;
        g.dv = s.t - (in.outerV ? outer : inner);
        g.dh = s.t - (in.outerV ? inner : outer);
        segs.push_back(g);
        y += s.H;
    }
    const double Htot = y;
    // lvTop is the wall top's level above ground, so depth(y) = y − lvTop; Htot 7.5 with lvTop 0.5
    // puts the bottom at a depth of 7.0.
    const double zBotWall = Htot - in.lvTop;
    if (zBotWall <= 0) {
        warn("lvTop", "벽체 전체가 지표 위. 토압이 작용하지 않습니다");
        return res;
    }
    if (in.lvTop > 0) note("lvTop", "벽체 상부 " + F(in.lvTop, 2) + " m 가 지표 위 (그 구간은 재하하지 않음)");

    SoilModel soil;
    double z = 0;
    for (const SoilLayer& l : in.soil) {
        // Layers are stacked from the ground down; ko comes from each layer's φ, or is one clamped
        // value for all of them.
        soil.layers.push_back({z, z + l.H, l.gamma, in.koAuto ? koOf(l.phi) : std::clamp(in.ko, 0.1, 1.0), l});
        z += l.H;
    }
    if (z < zBotWall) note("soil", "지층 합계 " + F(z, 2) + " m 가 벽체 저면 깊이 " + F(zBotWall, 2) + " m 보다 얕음. (아래는 맨 아래 지층으로 연장)");
    // A water level given as a level becomes a depth by its sign.
    soil.zw = -in.lvWater;
    soil.q = in.surQ;
    soil.fL = in.fL;
    soil.fE = in.fE;
    soil.fW = in.fW;
    auto depth = [&](double yy) { return yy - in.lvTop; };

    // Seismic model.
    Seismic se;
    // zTop is negative when the wall top is above ground; pCurve gives 0 there.
    se.zTop = depth(0);
    se.zBot = zBotWall;
    if (in.seisOn) {
        if (!pos(in.S)) warn("S", "유효지반가속도를 입력하십시오");
        if (!pos(in.R)) warn("R", "반응수정계수를 입력하십시오");
        // The layer-2 boundary must lie between 0 and the rock, and the wall bottom plus the
        // footing must lie above the rock.
        if (!pos(in.zRock)) warn("zRock", "기반암 레벨(깊이)을 입력하십시오");
        else if (!(in.zLayer2 > 0) || !(in.zLayer2 < in.zRock)) warn("zLayer2", "제2층 경계 레벨은 0 보다 크고 기반암 레벨보다 얕아야 합니다");
        else if (zBotWall + in.tFoot >= in.zRock) warn("zRock", "벽체 저면이 기반암보다 깊습니다. 기반암 레벨을 확인하십시오");
        if (!res.warnings.empty()) return res;
        se.on = true;
        se.H = in.zRock;
        se.H1 = in.zLayer2;
        se.H2 = se.H - se.H1;
        if (in.seisSoilAuto) {
            bool blank = false;
            // vs is averaged by travel time over the layers that have one: 4 m at 200 and 4 m at
            // 400 give 8/0.03 = 266.7. gamma is averaged by thickness over all layers. The last
            // layer is stretched to zb.
            auto average = [&](double za, double zb, double& vs, double& g) {
                double sumH = 0, sumT = 0, sumG = 0;
                for (std::size_t i = 0; i < soil.layers.size(); ++i) {
                    const Layer& l = soil.layers[i];
                    const double a = std::max(za, l.z1), b = std::min(zb, i + 1 == soil.layers.size() ? std::max(zb, l.z2) : l.z2);
                    if (b <= a) continue;
                    sumG += (b - a) * l.gamma;
                    if (pos(l.src.vs)) {
                        sumH += b - a;
                        sumT += (b - a) / l.src.vs;
                    } else {
                        blank = true;
                    }
                }
                vs = sumT > 0 ? sumH / sumT : NAN;
                g = sumG / (zb - za);
            };
            average(0, se.H1, se.vs1, se.g1);
            average(se.H1, se.H, se.vs2, se.g2);
            if (blank) note("soil", "전단파속도가 빈 지층이 있음. 평균 전단파속도에서 그 구간이 빠집니다");
        } else {
            se.vs1 = in.vs1;
            se.vs2 = in.vs2;
            se.g1 = in.g1;
            se.g2 = in.g2;
        }
        // Checked after averaging, because layers without vs can leave a layer average undefined.
        if (!pos(se.vs1) || !pos(se.vs2)) warn(in.seisSoilAuto ? "soil" : "vs1", "지층의 전단파속도를 입력하십시오");
        if (!pos(se.g1) || !pos(se.g2)) warn(in.seisSoilAuto ? "soil" : "g1", "지층의 단위중량을 입력하십시오");
        if (ampTable().find(in.soilClass) == ampTable().end()) warn("soilClass", "지반 종류를 선택하십시오");
        if (!res.warnings.empty()) return res;
        se.Fa = faOf(in.soilClass, in.S);
        se.Fv = fvOf(in.soilClass, in.S);
        // With S 0.22 and Fa 1.4, SDS = 0.22·2.5·1.4·2/3 = 0.513.
        se.SDS = in.S * 2.5 * se.Fa * 2 / 3;
        se.SD1 = in.S * se.Fv * 2 / 3;
        se.T0 = 0.2 * se.SD1 / se.SDS;
        se.TS = se.SD1 / se.SDS;
        se.alpha = se.g1 * se.vs1 / (se.g2 * se.vs2);
        se.w0 = solveOmega0(se.H1 / se.vs1, se.H2 / se.vs2, se.alpha);
        se.TG = 2 * kPi / se.w0;
        se.Sa = spectrumSa(se.TG, se.SDS, se.SD1, se.TL);
        // Sv is the pseudo-velocity Sa·kGAcc/w0, and U0 = (2/π²)·Sv·TG.
        se.Sv = se.Sa * kGAcc / se.w0;
        se.U0 = 2 / (kPi * kPi) * se.Sv * se.TG;
        // Displacements are measured relative to this depth, so the pressure vanishes at and below
        // the footing base.
        se.zB = zBotWall + in.tFoot;
        se.uB = se.u(se.zB);
        se.fac = in.seisFactor;
        se.IeR = in.Ie / in.R;
        se.linear = in.seisLinear;
        // The knots are at the wall top and at each storey bottom, in depth order, and already
        // hold Ie/R; only linear mode reads them.
        se.knots.push_back({depth(0), se.pCurve(depth(0)) * se.IeR});
        for (const Seg& g : segs) se.knots.push_back({depth(g.y2), se.pCurve(depth(g.y2)) * se.IeR});
        if (se.H > 20 && (se.vs1 + se.vs2) / 2 >= 360)
            note("zRock", "기반암 깊이 20 m 초과 · 평균 전단파속도 360 m/s 이상. Fv 의 80 % 적용 조항을 직접 확인하십시오", true);
        if (zBotWall <= 5) note("seisOn", "최하층 바닥 깊이가 5 m 이내. 조건에 따라 지진토압을 생략할 수 있습니다", true);
    }

    // The loads take y from the wall top; seismic adds nothing when off or outside the wall.
    auto pStatic = [&](double yy) { return soil.p(depth(yy)); };
    auto pSeis = [&](double yy) { return se.design(depth(yy)); };
    auto pTotal = [&](double yy) { return pStatic(yy) + pSeis(yy); };

    Json d;
    d["twoWay"] = in.plate;
    d["phi"] = {{"f", in.phiF}, {"v", in.phiV}};
    d["lam"] = in.lambda;
    d["Htot"] = Htot;
    d["lvTop"] = in.lvTop;
    d["zBot"] = zBotWall;
    Json soilJ = Json::array();
    for (const Layer& l : soil.layers)
        soilJ.push_back({{"z1", l.z1}, {"z2", l.z2}, {"kind", l.src.kind}, {"phi", l.src.phi}, {"gamma", l.gamma},
                         {"vs", jsonNumber(l.src.vs)}, {"ko", l.ko}});
    d["soil"] = soilJ;
    const double fs = 2.0 / 3.0 * in.fy;
    // fs = (2/3)·fy, and the crack-control spacing is the smaller of the two limits.
    const double sCrack = std::min(375 * in.kappa / fs - 2.5 * in.cover, 300 * in.kappa / fs);
    d["sCrack"] = sCrack;

    // Pressure table.
    struct Row {
        // Pressure-table rows: the wall top, the layer boundaries within the wall, the water
        // table, the storey tops and the wall bottom.
        std::string tag;
        double z;
    };
    std::vector<Row> rows{{"벽체 상부", depth(0)}};
    for (std::size_t i = 0; i < soil.layers.size(); ++i) {
        for (auto [zz, tag] : {std::pair{soil.layers[i].z1, "상부"}, {soil.layers[i].z2, "하부"}})
            if (zz >= depth(0) && zz <= zBotWall) rows.push_back({"지층 " + std::to_string(i + 1) + " " + tag, zz});
    }
    if (soil.zw >= depth(0) && soil.zw <= zBotWall) rows.push_back({"수위", soil.zw});
    for (std::size_t i = 1; i < segs.size(); ++i) rows.push_back({segs[i].name + " 상단", depth(segs[i].y1)});
    rows.push_back({"벽체 저면", zBotWall});
    // A stable sort keeps the insertion order at equal depths, so the de-duplication below only
    // drops rows with the same tag at the same depth.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.z < b.z; });
    Json prs = Json::array();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && rows[i].tag == rows[i - 1].tag && rows[i].z == rows[i - 1].z) continue;
        const auto t = soil.terms(rows[i].z);
        // Above ground the formula text is replaced, since every term is zero there.
        const std::string formula = rows[i].z < 0 ? "지표 위 (재하 없음)"
                                                  : F(in.fL, 2) + "×" + F(t.ko, 3) + "×" + F(in.surQ, 1) + " + " + F(in.fE, 2) + "×" + F(t.ko, 3) + "×" +
                                                        F(t.sv, 2) + " + " + F(in.fW, 2) + "×" + F(t.u, 2);
        prs.push_back({{"tag", rows[i].tag}, {"z", rows[i].z}, {"lv", -rows[i].z}, {"ko", t.ko}, {"sv", t.sv}, {"u", t.u},
                       {"pL", t.pL}, {"pE", t.pE}, {"pW", t.pW}, {"p", t.p}, {"formula", formula}});
    }
    d["prs"] = prs;
    d["pTop"] = pTotal(0);
    d["pBot"] = pTotal(Htot);
    d["pBotStatic"] = pStatic(Htot);
    {
        // The pressure along the wall for its drawing: total and static.
        Json ys = Json::array(), qt = Json::array(), qst = Json::array();
        // 121 evenly spaced samples for the drawing.
        for (int k = 0; k <= 120; ++k) {
            const double yy = Htot * k / 120;
            ys.push_back(yy);
            qt.push_back(pTotal(yy));
            qst.push_back(pStatic(yy));
        }
        d["prof"] = {{"y", ys}, {"q", qt}, {"qs", qst}};
    }

    if (se.on) {
        Json s{{"class", in.soilClass}, {"S", in.S}, {"Fa", se.Fa}, {"Fv", se.Fv}, {"SDS", se.SDS}, {"SD1", se.SD1}, {"T0", se.T0},
               {"TS", se.TS}, {"TL", se.TL}, {"Sa", se.Sa}, {"alpha", se.alpha}, {"w0", se.w0}, {"TG", se.TG}, {"Sv", se.Sv},
               {"U0", se.U0}, {"H", se.H}, {"H1", se.H1}, {"H2", se.H2}, {"vs1", se.vs1}, {"vs2", se.vs2}, {"g1", se.g1},
               {"g2", se.g2}, {"zB", se.zB}, {"uB", se.uB}, {"Ie", in.Ie}, {"R", in.R}, {"fac", in.seisFactor},
               {"linear", in.seisLinear}};
        // Seismic table rows at the wall top, each storey bottom, zB, H/3, 2H/3 and H. kh is read
        // at max(0, z), and the static pressure only within the wall.
        std::vector<std::pair<std::string, double>> sr{{"벽체 상부", depth(0)}};
        for (const Seg& g : segs) sr.push_back({g.name + " 하단", depth(g.y2)});
        sr.push_back({"zB", se.zB});
        sr.push_back({"H/3", se.H / 3});
        sr.push_back({"2H/3", se.H * 2 / 3});
        sr.push_back({"H", se.H});
        std::stable_sort(sr.begin(), sr.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        Json tab = Json::array();
        for (const auto& [tag, zz] : sr) {
            const double pc = se.pCurve(zz);
            const double pdv = se.design(zz);
            const double ps = (zz >= depth(0) && zz <= zBotWall) ? soil.p(zz) : 0.0;
            tab.push_back({{"tag", tag}, {"z", zz}, {"u", se.u(zz) * 1000}, {"du", se.du(zz) * 1000}, {"kh", se.kh(std::max(0.0, zz))},
                           {"p", pc}, {"pd", pdv}, {"ps", ps}, {"sum", ps + pdv}});
        }
        s["rows"] = tab;
        d["seis"] = s;
    }

    // Analyses.
    const std::vector<std::string> flexNames =
        in.plate ? std::vector<std::string>{"상부 (연직)", "중앙 (연직)", "하부 (연직)", "좌측 (수평)", "중앙 (수평)", "우측 (수평)"}
                 : std::vector<std::string>{"상부 (연직)", "중앙 (연직)", "하부 (연직)"};
    // The order of these names must match the M and V entries from stripForces and plateForces;
    // shear index 2 and above is horizontal.
    const std::vector<std::string> shearNames =
        in.plate ? std::vector<std::string>{"상부", "하부", "좌측", "우측"} : std::vector<std::string>{"상부", "하부"};
    std::vector<Forces> forces;
    std::optional<Strip> strip;
    auto stripJson = [](const Strip& s) {
        return Json{{"y", s.y}, {"M", s.M}, {"Vup", s.Vup}, {"Vdn", s.Vdn}, {"q", s.q}};
    };
    // The top and bottom moments are taken at the storey's end nodes, and the mid moment is the
    // largest positive one with its y. If none is positive, mid stays 0 and yAt stays NaN.
    auto stripForces = [&](const Strip& s) {
        std::vector<Forces> out;
        for (std::size_t k = 0; k < segs.size(); ++k) {
            const int a = s.segStart[k], b = s.segStart[k + 1];
            Forces f;
            double mid = 0, yMid = NAN;
            for (int i = a; i <= b; ++i)
                if (s.M[static_cast<std::size_t>(i)] > mid) mid = s.M[static_cast<std::size_t>(i)], yMid = s.y[static_cast<std::size_t>(i)];
            f.M = {s.M[static_cast<std::size_t>(a)], mid, s.M[static_cast<std::size_t>(b)]};
            f.yAt = {NAN, yMid, NAN};
            f.V = {stripShear(s, a, b, segs[k].y1 + segs[k].dv / 1000), stripShear(s, a, b, segs[k].y2 - segs[k].dv / 1000)};
            f.Vend = {s.Vdn[static_cast<std::size_t>(a)], s.Vup[static_cast<std::size_t>(b)]};
            out.push_back(f);
        }
        return out;
    };
    const std::string failText = "해석에 실패했습니다. 층 높이·두께와 경계 조건을 확인하십시오";
    if (!in.plate) {
        // The design uses the total load; with seismic on, the static-only and seismic-only strips
        // are solved only for display, and their failures are skipped.
        strip = solveStrip(segs, Htot, in.bcTop, in.bcBot, pTotal);
        if (!strip) {
            warn("bcTop", failText);
            return res;
        }
        forces = stripForces(*strip);
        d["ana"] = stripJson(*strip);
        if (se.on) {
            if (auto s = solveStrip(segs, Htot, in.bcTop, in.bcBot, pStatic)) d["anaS"] = stripJson(*s);
            if (auto s = solveStrip(segs, Htot, in.bcTop, in.bcBot, pSeis)) d["anaE"] = stripJson(*s);
        }
    } else {
        // lo is the shorter of the height and the width; the size is clamped to lo/60–lo/4.
        // Example: lo 6 gives an auto size of 0.25 m, and an input of 50 mm is raised to 0.1 m.
        const double lo = std::min(Htot, in.Bw);
        double size = in.meshAuto ? lo / 24 : in.mesh / 1000;
        size = std::clamp(size, lo / 60, lo / 4);
        // Fine and coarse solves; each design force extrapolated by the coarse one where that
        // enlarges it (2·a − a2h of the same sign).
        auto solveBoth = [&](const std::function<double(double)>& load, std::optional<PlateRun>& fine) -> std::optional<std::vector<Forces>> {
            // If the coarse solve fails, the fine forces are returned uncorrected; Vend is never
            // corrected.
            fine = runPlate(segs, in.Bw, in, size, load, stop);
            if (!fine) return std::nullopt;
            std::vector<Forces> out = plateForces(*fine, segs, in);
            if (auto coarse = runPlate(segs, in.Bw, in, size * 2, load, stop)) {
                const auto c = plateForces(*coarse, segs, in);
                // a 100 with a2 90 gives 110, which is used; a2 110 would give 90, which is
                // smaller, so 100 is kept.
                auto correct = [](double a, double a2) {
                    const double x = 2 * a - a2;
                    return (x * a > 0 && std::abs(x) > std::abs(a)) ? x : a;
                };
                for (std::size_t k = 0; k < out.size(); ++k) {
                    for (std::size_t i = 0; i < out[k].M.size(); ++i) out[k].M[i] = correct(out[k].M[i], c[k].M[i]);
                    for (std::size_t i = 0; i < out[k].V.size(); ++i) out[k].V[i] = correct(out[k].V[i], c[k].V[i]);
                }
            }
            return out;
        };
        std::optional<PlateRun> fine;
        auto f = solveBoth(pTotal, fine);
        if (!f) {
            // A cancelled solve returns with no warning and no data.
            if (stop && stop->load()) return res;
            warn("bcTop", failText);
            return res;
        }
        forces = std::move(*f);
        const fe::PlateGrid& g = fine->g;
        Json mv = Json::array(), mh = Json::array();
        // Moments are written in node order, since held has one entry per node.
        for (std::size_t n = 0; n < g.held.size(); ++n) {
            mv.push_back(fine->r.my[n]);
            mh.push_back(fine->r.mx[n]);
        }
        d["ana"] = {{"xs", g.xs}, {"ys", g.ys}, {"mv", mv}, {"mh", mh}};
        d["mesh"] = {{"size", size * 1000}, {"nx", g.nx()}, {"ny", g.ny()}};
        if (se.on) {
            // The static-only design forces, shown beside.
            std::optional<PlateRun> fineS;
            if (auto fs0 = solveBoth(pStatic, fineS)) {
                Json st = Json::array();
                for (const auto& x : *fs0) st.push_back({{"M", x.M}, {"V", x.V}});
                d["anaS"] = st;
            }
        }
    }
    // Cancellation during the static-only plate is caught here.
    if (stop && stop->load()) return res;

    // Design per storey.
    const auto cands = barCandidates(in.barMain, std::clamp(in.nCand, 1, 9));
    Json candJ = Json::array();
    for (const auto& c : cands) candJ.push_back({{"name", c.name}, {"area", c.area}, {"db", c.db}});
    d["cands"] = candJ;
    // An unknown tie bar falls back to D10.
    const auto tie = concrete::bar(in.barShear) ? *concrete::bar(in.barShear) : *concrete::bar("D10");
    Json checks = Json::array(), stories = Json::array(), segJ = Json::array();
    // Starting at −1 lets the first check always become the governing one.
    double govRatio = -1;
    Json gov;
    bool allOk = true;
    Json maxM{{"value", 0.0}}, maxV{{"value", 0.0}};
    for (std::size_t k = 0; k < segs.size(); ++k) {
        const Seg& g = segs[k];
        const double smax = std::min(3 * g.t, kSMax);
        // Example: rhoMin 0.0015 and t 300 give 225 mm²/m.
        const double Amin = in.rhoMin * 1000 * g.t / 2;
        segJ.push_back({{"name", g.name}, {"y1", g.y1}, {"y2", g.y2}, {"lv1", in.lvTop - g.y1}, {"lv2", in.lvTop - g.y2},
                        {"z1", depth(g.y1)}, {"z2", depth(g.y2)}, {"t", g.t}, {"bar", g.bar}, {"dv", g.dv}, {"dh", g.dh},
                        {"smax", smax}});
        // The spacing of the first candidate at Amin, floored to 10 mm and capped at smax: area
        // 200 gives 888.9, so 880.
        Json st{{"name", g.name}, {"t", g.t}, {"Amin", Amin}, {"sMin", std::min(smax, std::floor(cands.front().area * 1000 / Amin / 10) * 10)}};
        Json flex = Json::array();
        for (std::size_t i = 0; i < flexNames.size(); ++i) {
            // Positions whose name contains 수평 use dh; the others use dv.
            const bool horiz = flexNames[i].find("수평") != std::string::npos;
            const double d0 = horiz ? g.dh : g.dv;
            const double M = forces[k].M[i];
            const double Mu = std::abs(M);
            // kN·m per metre becomes N·mm over a 1000 mm strip.
            const double req = Mu > 0 ? asReq(Mu * 1e6, 1000, d0, in.fck, in.fy, in.phiF) : 0.0;
            Json p{{"name", flexNames[i]}, {"M", M}, {"d", d0}, {"req", jsonNumber(req)}};
            if (i < forces[k].yAt.size() && std::isfinite(forces[k].yAt[i])) p["y"] = forces[k].yAt[i];
            bool ok = true;
            double ratio = 0, cap = 0;
            std::string detail;
            // A NaN area marks a failure with ratio 99.
            if (!std::isfinite(req)) {
                ok = false;
                ratio = 99;
                note("stories", g.name + " " + flexNames[i] + ". 단철근으로 저항할 수 없음. 두께를 키우십시오");
                p["fail"] = true;
            } else {
                // The area is at least Amin; each candidate's spacing is floored to 10 mm and
                // capped at smax.
                const double A = std::max(req, Amin);
                const bool govMin = Amin >= req;
                Json sp = Json::array();
                for (const auto& c : cands) sp.push_back(std::min(smax, std::floor(c.area * 1000 / A / 10) * 10));
                const double s = sp[0].get<double>();
                p["A"] = A;
                p["govMin"] = govMin;
                p["sp"] = sp;
                p["s"] = s;
                // A spacing under 10 mm means the first candidate cannot supply the area.
                if (s < 10) {
                    ok = false;
                    ratio = 99;
                } else {
                    // The capacity uses the area actually provided at the rounded spacing; the
                    // 1e-9 term absorbs rounding.
                    const double Ap = cands.front().area * 1000 / s;
                    const PhiMn pm = phiMnOf(Ap, 1000, d0, in.fck, in.fy, in.phiF);
                    cap = pm.phiMn / 1e6;
                    p["Aprov"] = Ap;
                    p["phiMn"] = cap;
                    p["epsT"] = pm.epsT;
                    p["phiUsed"] = pm.phi;
                    ratio = pos(cap) ? Mu / cap : 99;
                    ok = pos(cap) && Mu <= cap * (1 + 1e-9);
                }
                detail = cands.front().name + " @" + F(s, 0) + (govMin ? " · 최소철근" : "");
            }
            p["ratio"] = ratio;
            p["ok"] = ok;
            flex.push_back(p);
            checks.push_back({{"grp", g.name + " 휨"}, {"name", flexNames[i]}, {"storey", g.name}, {"kind", "flex"}, {"demand", Mu},
                              {"cap", cap}, {"unit", "kN·m/m"}, {"ratio", ratio}, {"ok", ok}, {"detail", detail}});
            if (Mu > maxM["value"].get<double>()) maxM = {{"value", Mu}, {"storey", g.name}, {"pos", flexNames[i]}};
        }
        st["flex"] = flex;
        Json shear = Json::array();
        for (std::size_t i = 0; i < shearNames.size(); ++i) {
            const bool horiz = i >= 2;
            const double d0 = horiz ? g.dh : g.dv;
            const double Vu = std::abs(forces[k].V[i]);
            // b is 1000 mm and the result is in kN/m. Example: fck 24, d 242, λ 1 gives 0.8165·242
            // = 197.6.
            const double Vc = in.lambda * std::sqrt(in.fck) / 6 * 1000 * d0 / 1000;
            const double phiVc = in.phiV * Vc;
            const double VsMax = 2.0 / 3.0 * std::sqrt(in.fck) * 1000 * d0 / 1000;
            Json p{{"name", shearNames[i]}, {"V", forces[k].V[i]}, {"Vend", forces[k].Vend[i]}, {"d", d0}, {"Vc", Vc}, {"phiVc", phiVc}};
            bool ok = true;
            double ratio = pos(phiVc) ? Vu / phiVc : 99, cap = phiVc;
            std::string detail = "d " + F(d0, 0) + " mm";
            if (Vu > phiVc) {
                // The steel shear needed beyond what the concrete gives, before the limit test.
                const double Vs = Vu / in.phiV - Vc;
                std::string tail;
                if (Vs > VsMax) {
                    ok = false;
                    tail = ", 전단철근으로도 부족. 두께를 키우십시오";
                } else {
                    // Ties on a square grid at s give Av·fys·d/s² per metre; setting that equal to
                    // Vs gives s. The spacing is then limited to d/2 and 450 and floored to 10 mm.
                    const double sRaw = std::sqrt(1000 * tie.area * in.fys * d0 / (Vs * 1000));
                    const double s = std::min({std::floor(sRaw / 10) * 10, std::floor(d0 / 2 / 10) * 10, 450.0});
                    p["s"] = s;
                    // Below 50 mm the ties are treated as not providing enough, and the check
                    // fails.
                    if (s >= 50) {
                        // Ties on a square grid at s: what they give, never beyond the limit.
                        const double VsProv = std::min(1000 * tie.area * in.fys * d0 / (s * s) / 1000, VsMax);
                        cap = phiVc + in.phiV * VsProv;
                        ratio = Vu / cap;
                        tail = ", 전단철근 " + std::string(tie.name) + " @" + F(s, 0) + " 필요";
                        detail += " · " + std::string(tie.name) + " @" + F(s, 0);
                    } else {
                        ok = false;
                        tail = ", 전단철근으로도 부족. 두께를 키우십시오";
                    }
                }
                // Added whenever the concrete alone is exceeded, whether or not ties suffice.
                note("stories", g.name + " " + shearNames[i] + ". 콘크리트 전단강도만으로는 검토비 " + F(Vu / phiVc, 3) + tail);
            }
            // The strip's reinforced length: from the face while |V| exceeds φVc.
            if (!in.plate && strip) {
                const int a = strip->segStart[k], b = strip->segStart[k + 1];
                double len = 0;
                const double H = g.y2 - g.y1;
                for (int step = 0; step <= 400; ++step) {
                    const double off = H * step / 400;
                    const double yy = i == 0 ? g.y1 + off : g.y2 - off;
                    if (std::abs(stripShear(*strip, a, b, yy)) > phiVc) len = off; else break;
                }
                p["len"] = len;
            }
            p["ratio"] = ratio;
            p["ok"] = ok;
            p["cap"] = cap;
            shear.push_back(p);
            checks.push_back({{"grp", g.name + " 전단"}, {"name", shearNames[i] + (horiz ? " (수평)" : " (연직)")}, {"storey", g.name},
                              {"kind", "shear"}, {"demand", Vu}, {"cap", cap}, {"unit", "kN/m"}, {"ratio", ratio}, {"ok", ok}, {"detail", detail}});
            if (Vu > maxV["value"].get<double>()) maxV = {{"value", Vu}, {"storey", g.name}, {"pos", shearNames[i]}};
        }
        st["shear"] = shear;
        stories.push_back(st);
    }
    // The governing check is the highest ratio, and a tie keeps the first; one failed check makes
    // ok false.
    for (const auto& c : checks) {
        allOk = allOk && c["ok"].get<bool>();
        if (c["ratio"].get<double>() > govRatio) {
            govRatio = c["ratio"].get<double>();
            gov = c;
        }
    }
    d["segs"] = segJ;
    d["stories"] = stories;
    d["checks"] = checks;
    d["gov"] = gov;
    d["ok"] = allOk;
    d["maxM"] = maxM;
    d["maxV"] = maxV;
    res.data = d;
    // The status is ok whenever the analyses ran, even when checks fail; d["ok"] carries the
    // outcome.
    res.status = Status::ok;
    return res;
}

}  // namespace kesto::wall
