#include "modules/wind/figures/freefigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "modules/wind/figures/figkit.h"

namespace kesto::wind {

namespace {

// The layout has its own point type (u, v, z); page points are V2 here.
using V2 = figure::Pt;
using figure::Pen;
using figure::TextStyle;
using figure::LabelPlacer;
using fig::anchorFor;
using fig::Camera;
using fig::centroid;
using fig::fin;
using fig::Fit;
using fig::fitTo;
using fig::hull;
using fig::kGrey;
using fig::kInk;
using fig::kPi;
using fig::kPress;
using fig::kSuct;
using fig::kW;
using fig::kWind;
using fig::noteFigure;
using fig::P3;
using fig::pos;
using fig::sgn;

constexpr const char* kRoofFill = "#d4d4d8";
constexpr const char* kMemberFaint = "#c4c4cc";

std::string shapeName(std::string_view s) {
    if (s == "mono") return "독립편지붕";
    if (s == "gable") return "독립경사지붕";
    if (s == "trough") return "독립골지붕";
    return "독립지붕";
}
std::string flowName(std::string_view f) { return f == "obs" ? "장애흐름" : "개방흐름"; }

// kN/m² with three decimals and the sign always shown.
std::string kPa(double nPerM2) { return sgn(fin(nPerM2) / 1000, 3); }

// A line of separate texts joined by " · ", each starting where the previous one ends: a symbol the
// typesetter lowers into a subscript moves only the rest of its own short piece, never the others.
void pieces(Pen& p, V2 at, const std::vector<std::string>& items, const TextStyle& st) {
    double x = at.x;
    // The painter drops the blanks around a lone "·": it is set off by the room it is given.
    const std::string sep = "·";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) {
            p.label({x + 0.4 * st.size, at.y}, sep, st);
            x += figure::textWidth(" · ", st.size) + 0.2 * st.size;
        }
        p.label({x, at.y}, items[i], st);
        x += figure::textWidth(items[i], st.size);
    }
}

// ------------------------------------------------------------------ canopy geometry

// The canopy as drawn, in local coordinates: u along D, v along B, z up from the site ground.
struct Canopy {
    std::string shape = "mono", flow = "open";
    double B = 0, D = 0, z = 0, h = 0, theta = 0, H = 0, GL = 0;
    bool swap = false;
    double roofAt(double u) const { return roofHeightAt(shape, z, h, D, u); }
};

Canopy canopyOf(const WindResult& r) {
    Canopy c;
    c.shape = r.freeShape.empty() ? "mono" : r.freeShape;
    c.flow = r.free ? r.free->flow : "open";
    c.B = pos(r.B);
    c.D = pos(r.D);
    c.z = pos(r.zEave);
    c.h = pos(r.rise);
    c.theta = fin(r.theta);
    c.H = fin(r.H);
    c.GL = fin(r.GL);
    c.swap = r.axisSwap;
    return c;
}

Canopy canopyOf(const WindInput& in) {
    Canopy c;
    c.shape = in.freeShape;
    c.flow = in.flow;
    c.B = pos(in.B);
    c.D = pos(in.D);
    c.z = pos(in.zEave);
    c.h = pos(in.rise);
    c.GL = fin(in.GL);
    c.swap = in.axisSwap;
    double half = c.shape == "mono" ? c.D : c.D / 2;
    c.theta = c.h > 0 && half > 0 ? std::atan(c.h / half) * 180 / kPi : 0;
    c.H = c.z + c.GL + (c.shape == "trough" ? -c.h / 2 : c.h / 2);
    return c;
}

// Local (u, v, z) to global drawing coordinates: without axisSwap u runs along X and v along Y.
P3 toGlobal(bool swap, double u, double v, double z) { return swap ? P3{v, u, z} : P3{u, v, z}; }

// Scales that keep a very flat or very slender shape legible; labels carry the real values.
struct Scale {
    double su = 1, sv = 1, sz = 1;
};
Scale legibleScale(double D, double B, double zTop) {
    double m = std::max({D, B, zTop});
    if (!(m > 0) || !std::isfinite(m)) return {};
    auto widen = [&](double v) { return v > 0 ? std::max(v, m / 12) / v : 1.0; };
    return {widen(D), widen(B), widen(zTop)};
}

// A 3D drawing area: camera, fit to the page and the projection of local points.
struct View3 {
    Camera cam;
    Fit fit;
    bool swap = false;
    Scale sc;
    V2 operator()(P3 g) const { return fit(cam(g)); }
    V2 local(double u, double v, double z) const { return (*this)(toGlobal(swap, u * sc.su, v * sc.sv, z * sc.sz)); }
    V2 local(const Pt& p) const { return local(p.u, p.v, p.z); }
    double depth(double u, double v, double z) const {
        return fig::dot(toGlobal(swap, u * sc.su, v * sc.sv, z * sc.sz), cam.c);
    }
};

View3 viewOf(const std::vector<P3>& localPts, bool swap, Scale sc, const ViewAngle& va, double x0, double y0, double w,
             double h) {
    View3 v;
    v.cam = fig::cameraOf(va);
    v.swap = swap;
    v.sc = sc;
    std::vector<V2> proj;
    for (auto p : localPts) proj.push_back(v.cam(toGlobal(swap, p.x * sc.su, p.y * sc.sv, p.z * sc.sz)));
    v.fit = fitTo(proj, x0, y0, w, h);
    return v;
}

// The wind direction of a free-roof β on the plan: β = 0° along +u (from the low eave of a mono
// roof), 180° along −u, 90° along +v.
P3 betaDir(bool swap, int beta) {
    if (beta == 90) return toGlobal(swap, 0, 1, 0);
    return toGlobal(swap, beta == 180 ? -1 : 1, 0, 0);
}

// Roof planes of the canopy in local coordinates (u, v, z), each a quadrilateral.
std::vector<std::vector<P3>> roofPlanes(const Canopy& c) {
    auto q = [&](double u0, double u1) {
        return std::vector<P3>{{u0, 0, c.roofAt(u0)}, {u1, 0, c.roofAt(u1)}, {u1, c.B, c.roofAt(u1)}, {u0, c.B, c.roofAt(u0)}};
    };
    if (c.shape == "mono" || !(c.h > 0)) return {q(0, c.D)};
    return {q(0, c.D / 2), q(c.D / 2, c.D)};
}

void drawAxesNote(Pen& p, bool swap, double y) {
    p.label({kW / 2, y}, swap ? "X = B 방향, Y = D 방향" : "X = D 방향, Y = B 방향", {11, "middle", kGrey});
}

// "D = …" and "B = …" beside the two plan edges nearest the viewer, pushed away from the drawing's
// centre by `offset` px. Returns which edges those are (u = 0 and v = 0 or the far ones).
struct NearEdges {
    bool u0 = true, v0 = true;
};
NearEdges planDims(LabelPlacer& labels, const View3& V, V2 centre, double D, double B, double offset) {
    auto dim = [&](double u0, double v0, double u1, double v1, const std::string& t) {
        V2 a = V.local(u0, v0, 0), b = V.local(u1, v1, 0);
        V2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
        V2 d{mid.x - centre.x, mid.y - centre.y};
        double L = std::hypot(d.x, d.y);
        d = L > 1e-6 ? V2{d.x / L, d.y / L} : V2{0, 1};
        labels.text({mid.x + d.x * offset, mid.y + d.y * offset + 4}, t, {12, anchorFor(d.x), "#3f3f46", false, true});
    };
    NearEdges n;
    n.v0 = V.depth(D / 2, 0, 0) >= V.depth(D / 2, B, 0);
    n.u0 = V.depth(0, B / 2, 0) >= V.depth(D, B / 2, 0);
    dim(0, n.v0 ? 0 : B, D, n.v0 ? 0 : B, "D = " + fmt(D, 2) + " m");
    dim(n.u0 ? 0 : D, 0, n.u0 ? 0 : D, B, "B = " + fmt(B, 2) + " m");
    return n;
}

std::string canopyOverview(const Canopy& c, const Layout* lay, const ViewAngle& va) {
    if (!(c.B > 0) || !(c.D > 0) || !(c.z > 0)) return noteFigure(shapeName(c.shape) + " 개요도", "형상이 확정되지 않아 그릴 수 없습니다");
    const double top = 14, areaH = 300;
    Pen p(kW, top + areaH + 46);
    LabelPlacer labels(p);
    double zTop = std::max(c.z, c.z + (c.shape == "trough" ? 0 : c.h));
    Scale sc = legibleScale(c.D, c.B, zTop);

    // Columns: the layout's, or the four corners.
    struct Col {
        double u, v, z;
    };
    std::vector<Col> cols;
    if (lay && !lay->columns.empty()) {
        for (const auto& k : lay->columns) cols.push_back({k.top.u, k.top.v, c.roofAt(k.top.u)});
    } else {
        for (double u : {0.0, c.D})
            for (double v : {0.0, c.B}) cols.push_back({u, v, c.roofAt(u)});
    }

    std::vector<P3> pts;
    for (const auto& pl : roofPlanes(c))
        for (auto q : pl) pts.push_back(q);
    for (double u : {0.0, c.D})
        for (double v : {0.0, c.B}) pts.push_back({u, v, 0});
    View3 V = viewOf(pts, c.swap, sc, va, 120, top + 40, kW - 240, areaH - 80);

    // Footprint on the ground.
    p.polygon({V.local(0, 0, 0), V.local(c.D, 0, 0), V.local(c.D, c.B, 0), V.local(0, c.B, 0)}, "#fafafa", "#a1a1aa", 0.9,
              "4 3", "ground");

    // Painter's order: farthest first, roof planes and columns together.
    struct Item {
        double depth;
        int kind;  // 0 column, 1 roof plane
        std::size_t idx;
    };
    std::vector<Item> items;
    for (std::size_t i = 0; i < cols.size(); ++i)
        items.push_back({V.depth(cols[i].u, cols[i].v, cols[i].z / 2), 0, i});
    auto planes = roofPlanes(c);
    for (std::size_t i = 0; i < planes.size(); ++i) {
        P3 m{};
        for (auto q : planes[i]) m = m + q * 0.25;
        items.push_back({V.depth(m.x, m.y, m.z), 1, i});
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.depth < b.depth; });
    for (const auto& it : items) {
        if (it.kind == 0) {
            const auto& k = cols[it.idx];
            p.raw("<g class=\"column\">");
            p.line(V.local(k.u, k.v, 0), V.local(k.u, k.v, k.z), "#3f3f46", 3);
            p.raw("</g>");
        } else {
            std::vector<V2> q;
            for (auto x : planes[it.idx]) q.push_back(V.local(x.x, x.y, x.z));
            p.polygon(q, kRoofFill, kInk, 1.4, {}, it.idx == 0 ? "roof W" : "roof L", 0.92);
        }
    }

    // Wind directions: an arrow of fixed page length pointing at the middle of the windward side at
    // 80 % of the eave height (clear of the dimensions on the ground), its β beyond the tail.
    auto windArrow = [&](int beta) {
        V2 dd = V.cam.dir(betaDir(c.swap, beta));
        double Ld = std::hypot(dd.x, dd.y);
        if (Ld < 1e-6) return;
        dd = {dd.x / Ld, dd.y / Ld};
        double u = beta == 90 ? c.D / 2 : beta == 180 ? c.D : 0, v = beta == 90 ? 0 : c.B / 2;
        V2 edge = V.local(u, v, c.z * 0.8);
        V2 tip{edge.x - dd.x * 10, edge.y - dd.y * 10}, tail{tip.x - dd.x * 62, tip.y - dd.y * 62};
        p.arrow(tail, tip, kWind, 2.8, 12, "wind b" + std::to_string(beta));
        V2 lab{tail.x - dd.x * 8, tail.y - dd.y * 8 + 4};
        if (std::fabs(dd.x) < 0.35) lab.y += dd.y > 0 ? -8 : 12;
        labels.text(lab, "β = " + std::to_string(beta) + "°", {12, anchorFor(-dd.x), kWind, true, true});
    };
    windArrow(0);
    if (c.shape == "mono") windArrow(180);
    windArrow(90);

    // Eave and half names.
    auto label = [&](double u, double v, double z, const std::string& t, double dy) {
        V2 q = V.local(u, v, z);
        labels.text({q.x, q.y + dy}, t, {11, "middle", "#3f3f46", true, true});
    };
    if (c.shape == "mono") {
        label(0, c.B / 2, c.roofAt(0), "낮은 처마", 16);
        label(c.D, c.B / 2, c.roofAt(c.D), "높은 처마", -8);
    } else {
        label(c.D / 4, c.B / 2, c.roofAt(c.D / 4), "지붕면 1", 4);
        label(c.D * 3 / 4, c.B / 2, c.roofAt(c.D * 3 / 4), "지붕면 2", 4);
        label(c.D / 2, c.B, c.roofAt(c.D / 2), c.shape == "trough" ? "골" : "용마루", -8);
    }

    // Dimensions.
    std::vector<V2> sil;
    for (auto q : pts) sil.push_back(V.local(q.x, q.y, q.z));
    const NearEdges near = planDims(labels, V, centroid(hull(sil)), c.D, c.B, 18);
    {
        double u = near.u0 ? 0 : c.D, v = near.v0 ? 0 : c.B;
        V2 b = V.local(u, v, 0), t = V.local(u, v, c.roofAt(u));
        double x = std::min(b.x, t.x) - 10;
        std::string zt = c.shape == "mono" && u > 0 ? "z + h = " + fmt(c.z + c.h, 2) + " m" : "z = " + fmt(c.z, 2) + " m";
        labels.text({x, (b.y + t.y) / 2 + 4}, zt, {12, "end", "#3f3f46", false, true});
    }
    fig::drawTriad(p, V.cam, {44, top + areaH - 26});

    double cy = top + areaH + 6;
    std::string cap = shapeName(c.shape) + " · " + flowName(c.flow);
    if (c.h > 0)
        cap += std::string(c.shape == "trough" ? " · 골 깊이 h = " : " · h = ") + fmt(c.h, 2) + " m · θ = " + fmt(c.theta, 1) + "°";
    cap += " · 기준높이 H = " + fmt(c.H, 2) + " m";
    if (c.GL != 0) cap += " · G.L 보정 " + fmt(c.GL, 2) + " m";
    p.label({kW / 2, cy}, cap, {12, "middle", kInk});
    std::string cols2 = lay && !lay->columns.empty() ? lay->colSummary : "기둥 위치는 모서리 (배치 미정)";
    p.label({kW / 2, cy + 18}, cols2, {11, "middle", kGrey});
    drawAxesNote(p, c.swap, cy + 34);
    return p.str();
}

// ------------------------------------------------------------------ net pressure figures

// The largest |PR| over every direction and state: one arrow scale for all six drawings.
double pressureScale(const FreeRoof& f) {
    double v = 0;
    for (const FreeBeta* b : {&f.beta0, &f.beta180})
        for (const FreeState* s : {&b->ga, &b->na})
            for (double x : s->P) v = std::max(v, std::fabs(fin(x)));
    for (const auto& z : f.beta90) v = std::max({v, std::fabs(fin(z.Pga)), std::fabs(fin(z.Pna))});
    return v > 0 && std::isfinite(v) ? v : 1;
}

std::string stateName(const FreeRoof& f, int state) { return f.stateNames[state == 1 ? 1 : 0]; }

// An arrow normal to the roof at q: + presses down onto the roof from above, − lifts away from it.
// nUp is the roof's upward unit normal on the page. A value that prints as 0.000 kN/m² (under
// 0.5 N/m², e.g. an interpolated CN a hair off zero) gets no arrow, so drawing and label agree.
void normalArrow(Pen& p, V2 q, V2 nUp, double v, double L, const std::string& cls) {
    if (!(std::fabs(v) >= 0.5)) return;
    V2 out{q.x + nUp.x * L, q.y + nUp.y * L};
    if (v > 0) p.arrow(out, q, kPress, 1.6, 8, cls);
    else p.arrow(q, out, kSuct, 1.6, 8, cls);
}

std::string sectionFigure(const WindResult& r, int beta, int state) {
    const FreeRoof& f = *r.free;
    const FreeBeta& fb = beta == 180 ? f.beta180 : f.beta0;
    const FreeState& st = state == 1 ? fb.na : fb.ga;
    Canopy c = canopyOf(r);
    std::string title = shapeName(c.shape) + " 순압력 · β = " + std::to_string(beta) + "° · " + stateName(f, state);
    if (!(c.D > 0) || !(c.z > 0)) return noteFigure(title, "형상이 확정되지 않아 그릴 수 없습니다");

    const double ground = 362, boxW = 330, boxH = 190;
    Pen p(kW, ground + 84);
    p.label({16, 22}, title, {13, "start", kInk, true});
    p.label({kW - 16, 22}, "단위 kN/m²", {11, "end", kGrey});

    // Windward edge at the left: s runs from the windward edge; β = 180° sees the mono roof from the
    // high eave.
    auto uOf = [&](double s) { return beta == 180 ? c.D - s : s; };
    auto zAt = [&](double s) { return c.roofAt(uOf(s)); };
    double zHi = std::max({zAt(0), zAt(c.D / 2), zAt(c.D)});
    double sx0 = boxW / c.D, sz0 = boxH / zHi, s0 = std::min(sx0, sz0);
    double sx = std::min(sx0, 2.5 * s0), sz = std::min(sz0, 2.5 * s0);
    double x0 = (kW - c.D * sx) / 2, x1 = x0 + c.D * sx;
    auto at = [&](double s, double z) { return V2{x0 + s * sx, ground - z * sz}; };

    // Ground, columns at the eaves and the roof line.
    p.line({x0 - 130, ground}, {x1 + 130, ground}, kInk, 1.4);
    for (double gx = x0 - 126; gx < x1 + 130; gx += 12) p.line({gx, ground + 1}, {gx - 7, ground + 8}, "#a1a1aa", 0.8);
    for (double s : {0.0, c.D}) p.line(at(s, 0), at(s, zAt(s)), "#3f3f46", 3);
    std::vector<V2> roof;
    const int n = 24;
    for (int i = 0; i <= n; ++i) roof.push_back(at(c.D * i / n, zAt(c.D * i / n)));
    p.raw("<g class=\"roofline\">");
    p.polyline(roof, kInk, 3.2);
    p.raw("</g>");

    double vmax = pressureScale(f);
    auto len = [&](double v) { return 14 + 46 * std::fabs(fin(v)) / vmax; };
    auto nUpAt = [&](double s) {
        double e = c.D * 1e-3;
        V2 a = at(std::clamp(s - e, 0.0, c.D), zAt(std::clamp(s - e, 0.0, c.D)));
        V2 b = at(std::clamp(s + e, 0.0, c.D), zAt(std::clamp(s + e, 0.0, c.D)));
        V2 t{b.x - a.x, b.y - a.y};
        double L = std::hypot(t.x, t.y);
        if (L < 1e-9) return V2{0, -1};
        V2 nn{t.y / L, -t.x / L};
        return nn.y > 0 ? V2{-nn.x, -nn.y} : nn;
    };

    // Halves: the windward half (W) from the edge to mid-span, the leeward half (L) beyond.
    double roofTopY = 1e300;
    for (auto q : roof) roofTopY = std::min(roofTopY, q.y);
    const std::array<std::string, 2> tag{"W", "L"};
    const std::array<std::string, 2> halfName{"풍상측 반쪽", "풍하측 반쪽"};
    for (int k = 0; k < 2; ++k) {
        double a = k == 0 ? 0 : c.D / 2, b = k == 0 ? c.D / 2 : c.D;
        double v = fin(st.P[k]);
        for (int j = 0; j < 3; ++j) {
            double s = a + (b - a) * (j + 0.5) / 3;
            normalArrow(p, at(s, zAt(s)), nUpAt(s), v, len(v), "pr " + tag[k]);
        }
        double sm = (a + b) / 2;
        V2 q = at(sm, zAt(sm));
        double y = std::min(q.y, roofTopY) - len(vmax) - 48;
        const char* col = v > 0 ? kPress : v < 0 ? kSuct : kGrey;
        p.label({q.x, y}, halfName[k] + " (" + tag[k] + ")", {11, "middle", "#3f3f46", false, true});
        // " = " keeps the value clear of the subscript however the symbol typesetter estimates its width.
        p.label({q.x, y + 15}, "CN" + tag[k] + " = " + sgn(st.cn[k], 2), {12, "middle", kInk, false, true});
        p.label({q.x, y + 31}, "PR," + tag[k] + " = " + kPa(v), {13, "middle", col, true, true});
    }
    // Mid-span mark between the halves.
    {
        V2 q = at(c.D / 2, zAt(c.D / 2)), nn = nUpAt(c.D / 2);
        if (c.shape == "mono") p.line({q.x - nn.x * 10, q.y - nn.y * 10}, {q.x + nn.x * 10, q.y + nn.y * 10}, kInk, 1.2);
        p.line({q.x, q.y + 8}, {q.x, ground}, "#a1a1aa", 0.8, "3 3");
    }

    // Wind from the left.
    p.arrow({24, 60}, {98, 60}, kWind, 3, 12, "wind");
    p.label({61, 50}, "바람 β = " + std::to_string(beta) + "°", {12, "middle", kWind, true});
    if (c.shape == "mono")
        p.label({61, 80}, beta == 180 ? "높은 처마 쪽에서" : "낮은 처마 쪽에서", {11, "middle", kWind});

    // Dimensions and the values behind the drawing.
    p.label({(x0 + x1) / 2, ground + 22}, "D = " + fmt(c.D, 2) + " m", {12, "middle", "#3f3f46"});
    const GustGpe& g = f.GpeX;
    pieces(p, {16, ground + 50},
           {"qH = " + fmt(r.qH, 1) + " N/m²", "Gpe = " + fmt(g.Gpe, 3), "H = " + fmt(r.H, 2) + " m",
            "θ = " + fmt(r.theta, 1) + "°", flowName(f.flow)},
           {11, "start", kInk});
    p.label({16, ground + 68}, "지붕면 법선 방향 순압력 · + 누름(하향, 빨강) · − 들림(상향, 파랑)", {11, "start", kGrey});
    return p.str();
}

std::string zoneFigure(const WindResult& r, int state) {
    const FreeRoof& f = *r.free;
    Canopy c = canopyOf(r);
    std::string title = shapeName(c.shape) + " 순압력 · β = 90° · " + stateName(f, state);
    if (!(c.B > 0) || !(c.z > 0)) return noteFigure(title, "형상이 확정되지 않아 그릴 수 없습니다");
    if (f.beta90.empty()) return noteFigure(title, "β = 90° 구역이 없습니다");

    const double ground = 300, boxW = 420, boxH = 150;
    std::size_t rows = f.beta90.size();
    Pen p(kW, ground + 90 + 18.0 * static_cast<double>(rows));
    p.label({16, 22}, title, {13, "start", kInk, true});
    p.label({kW - 16, 22}, "단위 kN/m²", {11, "end", kGrey});

    // Seen across the wind: the roof lies level along B, between its lowest and highest line.
    double zLo = std::min({c.roofAt(0), c.roofAt(c.D / 2), c.roofAt(c.D)});
    double zHi = std::max({c.roofAt(0), c.roofAt(c.D / 2), c.roofAt(c.D)});
    double sx0 = boxW / c.B, sz0 = boxH / zHi, s0 = std::min(sx0, sz0);
    double sx = std::min(sx0, 2.5 * s0), sz = std::min(sz0, 2.5 * s0);
    double x0 = (kW - c.B * sx) / 2 + 20, x1 = x0 + c.B * sx;
    auto at = [&](double v, double z) { return V2{x0 + v * sx, ground - z * sz}; };

    p.line({x0 - 110, ground}, {x1 + 90, ground}, kInk, 1.4);
    for (double gx = x0 - 106; gx < x1 + 90; gx += 12) p.line({gx, ground + 1}, {gx - 7, ground + 8}, "#a1a1aa", 0.8);
    for (double v : {0.0, c.B}) p.line(at(v, 0), at(v, zLo), "#3f3f46", 3);
    double bandH = std::max(4.0, (zHi - zLo) * sz);
    V2 tl = at(0, zHi);
    p.raw("<g class=\"roofline\">");
    p.rect(tl.x, tl.y, x1 - x0, bandH, kRoofFill, kInk, 1.4);
    p.raw("</g>");
    if (zHi - zLo > 1e-9) {
        p.label({x1 + 8, tl.y + 4}, c.shape == "trough" ? "처마" : c.shape == "mono" ? "높은 처마" : "용마루",
               {10, "start", kGrey});
        p.label({x1 + 8, tl.y + bandH + 4}, c.shape == "trough" ? "골" : c.shape == "mono" ? "낮은 처마" : "처마",
               {10, "start", kGrey});
    }

    double vmax = pressureScale(f);
    auto len = [&](double v) { return 14 + 46 * std::fabs(fin(v)) / vmax; };
    double prevRight = -1e300;
    int row = 0;
    for (const auto& z : f.beta90) {
        double a = std::clamp(fin(z.from), 0.0, c.B), b = std::clamp(fin(z.to), 0.0, c.B);
        if (b <= a) continue;
        double v = state == 1 ? fin(z.Pna) : fin(z.Pga);
        int k = std::clamp(static_cast<int>((b - a) * sx / 30), 1, 6);
        for (int j = 0; j < k; ++j) {
            double s = a + (b - a) * (j + 0.5) / k;
            normalArrow(p, at(s, zHi), {0, -1}, v, len(v), "pr zone");
        }
        for (double e : {a, b}) {
            V2 q = at(e, zHi);
            p.line({q.x, q.y - 8}, {q.x, q.y + bandH + 8}, kInk, 1);
        }
        // Zone labels in two rows where neighbours would overlap.
        std::string val = kPa(v);
        double need = std::max(figure::textWidth(val, 13), figure::textWidth(z.key, 11)) + 10;
        V2 mid = at((a + b) / 2, zHi);
        row = mid.x - need / 2 < prevRight ? (row + 1) % 2 : 0;
        prevRight = std::max(prevRight, mid.x + need / 2);
        double y = mid.y - len(vmax) - 40 - 34 * row;
        const char* col = v > 0 ? kPress : v < 0 ? kSuct : kGrey;
        p.label({mid.x, y}, z.key, {11, "middle", "#3f3f46", false, true});
        p.label({mid.x, y + 16}, val, {13, "middle", col, true, true});
    }

    p.arrow({20, 64}, {94, 64}, kWind, 3, 12, "wind");
    p.label({57, 54}, "바람 β = 90°", {12, "middle", kWind, true});
    p.label({(x0 + x1) / 2, ground + 22}, "B = " + fmt(c.B, 2) + " m (풍상측 모서리부터)", {12, "middle", "#3f3f46"});

    double y = ground + 48;
    for (const auto& z : f.beta90) {
        double v = state == 1 ? fin(z.Pna) : fin(z.Pga);
        double cn = state == 1 ? fin(z.na) : fin(z.ga);
        pieces(p, {24, y},
               {z.key + " : " + fmt(z.from, 2) + " ~ " + fmt(z.to, 2) + " m", "CN = " + sgn(cn, 2),
                "PR = " + kPa(v) + " kN/m²"},
               {11, "start", kInk});
        y += 18;
    }
    pieces(p, {24, y + 2},
           {"qH = " + fmt(r.qH, 1) + " N/m²", "Gpe (β=90°) = " + fmt(f.GpeY.Gpe, 3), "H = " + fmt(r.H, 2) + " m",
            flowName(f.flow), "+ 누름", "− 들림"},
           {11, "start", kGrey});
    return p.str();
}

// ------------------------------------------------------------------ frames

// Every member of the layout as a segment in local coordinates, with what it is.
struct Seg {
    std::string kind;  // "col", "beam", "brace"
    int tier = 0;      // beams: the layout tier (1 = bottom)
    Pt a, b;
};

std::vector<Seg> segmentsOf(const Layout& L) {
    std::vector<Seg> out;
    for (const auto& c : L.columns) out.push_back({"col", 0, c.base, c.top});
    for (const auto& bl : L.beams)
        for (std::size_t i = 1; i < bl.pts.size(); ++i) out.push_back({"beam", bl.tier, bl.pts[i - 1], bl.pts[i]});
    for (const auto& bay : L.braces)
        for (const auto& d : bay.diags) out.push_back({"brace", 0, d.a, d.b});
    return out;
}

const char* kindColour(std::string_view k) {
    if (k == "col") return "#3f3f46";
    if (k == "beam") return "#1d4ed8";
    return "#b45309";
}
std::string kindName(std::string_view k) {
    if (k == "col") return "기둥";
    if (k == "beam") return "보";
    return "가새";
}

// The engine's row for a member: the kind, and for tiered beams the tier.
const MemberLoad* rowFor(const Members& m, const Seg& s) {
    const MemberLoad* any = nullptr;
    for (const auto& r : m.rows) {
        if (r.kind != s.kind) continue;
        if (s.kind != "beam" || r.tier == s.tier) return &r;
        if (r.tier == 0) any = &r;
    }
    return any;
}

struct FrameView {
    View3 V;
    double zTop = 0;
    std::vector<Seg> segs;
};

FrameView frameViewOf(const Layout& L, const ViewAngle& va, double top, double areaH) {
    FrameView f;
    f.segs = segmentsOf(L);
    double zTop = pos(L.zEave);
    for (const auto& s : f.segs) zTop = std::max({zTop, fin(s.a.z), fin(s.b.z)});
    f.zTop = zTop;
    std::vector<P3> pts{{0, 0, 0}, {L.D, 0, 0}, {L.D, L.B, 0}, {0, L.B, 0}};
    for (const auto& s : f.segs) {
        pts.push_back({s.a.u, s.a.v, s.a.z});
        pts.push_back({s.b.u, s.b.v, s.b.z});
    }
    f.V = viewOf(pts, L.axisSwap, legibleScale(pos(L.D), pos(L.B), zTop), va, 110, top + 30, kW - 220, areaH - 60);
    return f;
}

// Braced bays as translucent panels between their columns, storey by storey.
void drawBays(Pen& p, const Layout& L, const View3& V) {
    for (const auto& bay : L.braces) {
        if (bay.colA < 0 || bay.colB < 0 || bay.colA >= static_cast<int>(L.columns.size()) ||
            bay.colB >= static_cast<int>(L.columns.size()) || bay.diags.empty())
            continue;
        double zlo = 1e300, zhiA = 0, zhiB = 0;
        for (const auto& d : bay.diags) zlo = std::min({zlo, d.a.z, d.b.z});
        const Pt& ca = L.columns[bay.colA].base;
        const Pt& cb = L.columns[bay.colB].base;
        zhiA = zlo + fin(bay.hA);
        zhiB = zlo + fin(bay.hB);
        p.polygon({V.local(ca.u, ca.v, zlo), V.local(cb.u, cb.v, zlo), V.local(cb.u, cb.v, zhiB), V.local(ca.u, ca.v, zhiA)},
                  "#fde68a", "none", 0, {}, std::string("bay ") + bay.wall, 0.45);
    }
}

void drawFootprint(Pen& p, const Layout& L, const View3& V) {
    p.polygon({V.local(0, 0, 0), V.local(L.D, 0, 0), V.local(L.D, L.B, 0), V.local(0, L.B, 0)}, "#fafafa", "#a1a1aa", 0.9,
              "4 3", "ground");
}

// A free roof's surface over its columns, faint, so the frame reads as the canopy's support.
void drawFreeRoof(Pen& p, const Layout& L, const View3& V) {
    if (L.mode != "free") return;
    Canopy c;
    c.shape = L.shape;
    c.B = L.B;
    c.D = L.D;
    c.z = L.zEave;
    c.h = L.h;
    for (const auto& pl : roofPlanes(c)) {
        std::vector<V2> q;
        for (auto x : pl) q.push_back(V.local(x.x, x.y, x.z));
        p.polygon(q, "#e4e4e7", "#a1a1aa", 1, {}, "roof", 0.5);
    }
}

void frameDims(LabelPlacer& labels, const Layout& L, const View3& V) {
    std::vector<V2> sil{V.local(0, 0, 0), V.local(L.D, 0, 0), V.local(L.D, L.B, 0), V.local(0, L.B, 0)};
    planDims(labels, V, centroid(sil), L.D, L.B, 20);
}

std::string braceTypeName(std::string_view t) {
    if (t == "chev") return "쉐브론";
    if (t == "single") return "단일";
    return "X형";
}

// Members drawn farthest first so nearer ones cross over them.
std::vector<std::size_t> depthOrder(const std::vector<Seg>& segs, const View3& V) {
    std::vector<std::size_t> idx(segs.size());
    for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    std::stable_sort(idx.begin(), idx.end(), [&](std::size_t a, std::size_t b) {
        const Seg &x = segs[a], &y = segs[b];
        return V.depth((x.a.u + x.b.u) / 2, (x.a.v + x.b.v) / 2, (x.a.z + x.b.z) / 2) <
               V.depth((y.a.u + y.b.u) / 2, (y.a.v + y.b.v) / 2, (y.a.z + y.b.z) / 2);
    });
    return idx;
}

}  // namespace

// ------------------------------------------------------------------ public

std::string freeOverviewSvg(const WindResult& r, const Layout* layout, const ViewAngle& view) {
    return canopyOverview(canopyOf(r), layout, view);
}

std::string freeOverviewPreviewSvg(const WindInput& in, const Layout* layout, const ViewAngle& view) {
    return canopyOverview(canopyOf(in), layout, view);
}

std::string freePressureSvg(const WindResult& r, int beta, int state) {
    std::string title = shapeName(r.freeShape) + " 순압력 · β = " + std::to_string(beta) + "°";
    if (!r.free) return noteFigure(title, "독립지붕 결과가 없습니다");
    if (beta == 90) return zoneFigure(r, state);
    if (beta == 0 || (beta == 180 && r.freeShape == "mono")) return sectionFigure(r, beta, state);
    return noteFigure(title, beta == 180 ? "대칭 지붕은 β = 180°가 β = 0°와 같습니다" : "β는 0°, 180°, 90° 중 하나입니다");
}

std::string frameOverviewSvg(const Layout& L, const ViewAngle& view) {
    std::string title = L.mode == "free" ? "지지 기둥 배치" : "개방 구조물 골조";
    if (!(L.B > 0) || !(L.D > 0) || L.columns.empty()) return noteFigure(title, "배치가 확정되지 않아 그릴 수 없습니다");
    const double top = 34, areaH = 320;
    Pen p(kW, top + areaH + 78);
    p.label({16, 22}, title, {13, "start", kInk, true});
    FrameView F = frameViewOf(L, view, top, areaH);
    drawFootprint(p, L, F.V);
    drawBays(p, L, F.V);
    drawFreeRoof(p, L, F.V);
    for (std::size_t i : depthOrder(F.segs, F.V)) {
        const Seg& s = F.segs[i];
        double w = s.kind == "col" ? 2.6 : s.kind == "beam" ? 2 : 1.3;
        p.raw("<g class=\"mem " + s.kind + "\">");
        p.line(F.V.local(s.a), F.V.local(s.b), kindColour(s.kind), w);
        p.raw("</g>");
    }
    LabelPlacer labels(p);
    frameDims(labels, L, F.V);
    fig::drawTriad(p, F.V.cam, {44, top + areaH - 26});

    // Legend.
    double y = top + areaH + 12;
    double x = 24;
    for (std::string k : {"col", "beam", "brace"}) {
        if (std::none_of(F.segs.begin(), F.segs.end(), [&](const Seg& s) { return s.kind == k; })) continue;
        p.line({x, y - 4}, {x + 22, y - 4}, kindColour(k), k == "col" ? 2.6 : 2);
        p.label({x + 28, y}, kindName(k), {11, "start", kInk});
        x += 70;
    }
    p.rect(x, y - 10, 22, 10, "#fde68a", "none", 0);
    p.label({x + 28, y}, "가새 구간", {11, "start", kInk});
    std::string l1 = L.colSummary;
    if (L.mode != "free" && !L.tierZ.empty()) {
        l1 += " · 보 " + std::to_string(L.tierZ.size()) + "단 (";
        for (std::size_t i = 0; i < L.tierZ.size(); ++i) l1 += (i ? ", " : "") + fmt(L.tierZ[i], 2);
        l1 += " m)";
    }
    p.label({24, y + 20}, l1, {11, "start", kInk});
    std::size_t nd = 0;
    for (const auto& b : L.braces) nd += b.diags.size();
    std::string l2 = "가새 " + braceTypeName(L.braceType) + " · 측벽 " + std::to_string(L.sideBays.size()) + "칸 · 단부벽 " +
                     std::to_string(L.endBays.size()) + "칸 · 사재 " + std::to_string(nd) + "개 · 골조 간격 b = " +
                     fmt(L.b, 2) + " m" + (L.bAssumed ? " (가정)" : "");
    p.label({24, y + 38}, l2, {11, "start", kInk});
    drawAxesNote(p, L.axisSwap, y + 54);
    return p.str();
}

std::string frameLoadSvg(const WindResult& r, const Layout& L, char axis, const ViewAngle& view) {
    bool alongX = axis != 'Y' && axis != 'y';
    std::string ax = alongX ? "X" : "Y";
    std::string title = ax + " 방향 바람 · 부재 선하중 w" + ax;
    if (!r.members || r.members->rows.empty()) return noteFigure(title, "부재 풍하중 결과가 없습니다");
    if (!(L.B > 0) || !(L.D > 0) || L.columns.empty()) return noteFigure(title, "배치가 확정되지 않아 그릴 수 없습니다");
    const Members& M = *r.members;

    const double top = 34, areaH = 320;
    std::size_t nRows = M.rows.size();
    Pen p(kW, top + areaH + 84 + 18.0 * static_cast<double>(nRows));
    p.label({16, 22}, title, {13, "start", kInk, true});
    p.label({kW - 16, 22}, "단위 kN/m", {11, "end", kGrey});
    FrameView F = frameViewOf(L, view, top, areaH);
    drawFootprint(p, L, F.V);
    drawBays(p, L, F.V);
    drawFreeRoof(p, L, F.V);

    P3 wind = alongX ? P3{1, 0, 0} : P3{0, 1, 0};
    // A member takes this wind unless its plan direction runs along it: a beam or a sloped roof beam
    // along the wind, or a brace in a wall parallel to the wind, as the loaded lengths count them.
    // Columns have no plan direction and always take it. The row decides the value (0 for no width).
    auto loadOf = [&](const Seg& s) -> double {
        const MemberLoad* row = rowFor(M, s);
        if (!row) return 0;
        P3 d = toGlobal(L.axisSwap, s.b.u - s.a.u, s.b.v - s.a.v, 0);
        double plan = std::sqrt(fig::dot(d, d));
        if (plan > 1e-9 && std::fabs(fig::dot(d, wind)) > 0.999 * plan) return 0;
        return fin(alongX ? row->wX : row->wY);
    };
    V2 wDir = F.V.cam.dir(wind);
    double wL = std::hypot(wDir.x, wDir.y);
    wDir = wL > 1e-6 ? V2{wDir.x / wL, wDir.y / wL} : V2{1, 0};

    std::vector<std::size_t> order = depthOrder(F.segs, F.V);
    // Faint members first, loaded ones over them.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i : order) {
            const Seg& s = F.segs[i];
            double w = loadOf(s);
            bool on = w > 0;
            if (on != (pass == 1)) continue;
            p.raw("<g class=\"mem " + s.kind + (on ? " on" : "") + "\">");
            p.line(F.V.local(s.a), F.V.local(s.b), on ? kindColour(s.kind) : kMemberFaint,
                   on ? (s.kind == "brace" ? 2.2 : 3) : 1.2, on ? "" : "4 3");
            p.raw("</g>");
        }
    // A small arrow along the wind at the middle of each loaded member (thinned when there are many).
    std::size_t loaded = 0;
    for (const auto& s : F.segs) loaded += loadOf(s) > 0;
    std::size_t every = std::max<std::size_t>(1, (loaded + 59) / 60), k = 0;
    for (const auto& s : F.segs) {
        if (!(loadOf(s) > 0)) continue;
        if (k++ % every) continue;
        V2 a = F.V.local(s.a), b = F.V.local(s.b);
        V2 m{(a.x + b.x) / 2, (a.y + b.y) / 2};
        p.arrow({m.x - wDir.x * 16, m.y - wDir.y * 16}, m, kPress, 1.2, 6, "load " + s.kind);
    }
    // One value tag per row at its member nearest the viewer.
    LabelPlacer labels(p);
    frameDims(labels, L, F.V);
    std::vector<std::string> tagged;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const Seg& s = F.segs[*it];
        double w = loadOf(s);
        if (!(w > 0)) continue;
        const MemberLoad* row = rowFor(M, s);
        if (std::find(tagged.begin(), tagged.end(), row->name) != tagged.end()) continue;
        tagged.push_back(row->name);
        V2 a = F.V.local(s.a), b = F.V.local(s.b);
        double t = s.kind == "col" ? 0.35 : 0.5;
        V2 m{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
        labels.text({m.x + 8, m.y - 6}, row->name + " " + fmt(w, 3), {11, "start", kindColour(s.kind), true, true});
    }

    // The wind beside the triad.
    fig::drawTriad(p, F.V.cam, {44, top + areaH - 26});
    V2 o{130, top + areaH - 30};
    p.arrow({o.x - wDir.x * 28, o.y - wDir.y * 28}, {o.x + wDir.x * 28, o.y + wDir.y * 28}, kWind, 3.2, 12, "wind");
    p.label({o.x + 36, o.y + 4}, "바람 +" + ax, {12, "start", kWind, true, true});

    // Member table: the line load of every row in this direction, one text per cell.
    double y = top + areaH + 16;
    double GDv = alongX ? M.GDX : M.GDY;
    // The formula itself heads the section that shows this drawing; a row of symbols in one text would
    // not typeset cleanly.
    pieces(p, {24, y}, {"GD" + ax + " = " + fmt(GDv, 3), "qH = " + fmt(r.qH, 1) + " N/m²"},
           {11, "start", kGrey});
    y += 22;
    const std::string f = alongX ? "Fx" : "Fy";
    const std::array<double, 7> cx{50, 150, 210, 290, 350, 450, 530};
    const std::array<std::string, 7> head{"부재", "CD", "폭 (mm)", "kz", "w" + ax + " (kN/m)", "L (m)", f + " (kN)"};
    for (std::size_t i = 0; i < head.size(); ++i) p.label({cx[i], y}, head[i], {11, "start", kGrey, true});
    y += 18;
    for (const auto& row : M.rows) {
        double w = fin(alongX ? row.wX : row.wY);
        double Lw = fin(alongX ? row.Lx : row.Ly);
        double width = fin(alongX ? row.wx : row.wy);
        const char* ink = w > 0 ? kInk : kGrey;
        p.line({24, y - 4}, {42, y - 4}, w > 0 ? kindColour(row.kind) : kMemberFaint, 3);
        std::array<std::string, 7> cells{row.name, fmt(row.CD, 2), fmt(width, 0), fmt(row.kz, 3), fmt(w, 3),
                                         Lw > 0 ? fmt(Lw, 2) : "-", Lw > 0 ? fmt(alongX ? row.Fx : row.Fy, 2) : "밑면전단 제외"};
        for (std::size_t i = 0; i < cells.size(); ++i) p.label({cx[i], y}, cells[i], {11, "start", ink, i == 4});
        y += 18;
    }
    p.label({24, y + 2}, "굵은 선 = 이 방향 하중을 받는 부재 · 점선 = 바람과 나란하거나 폭이 0인 부재 · 노란 면 = 가새 구간",
           {11, "start", kGrey});
    return p.str();
}

}  // namespace kesto::wind
