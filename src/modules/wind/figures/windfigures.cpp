/*
 * Builds the SVG figures for a wind-load result: a 3D building overview with face names,
 * dimensions and an optional enclosure schematic, a section along one wind direction with pressure
 * arrows, a plan of roof and side-wall zones with a legend, a height profile of kz and
 * windward-wall pressure, and a 3D view of one load case. The 3D figures share one pipeline: a
 * Shape is turned into a drawn Model, the Model into face polygons with normals, and the polygons
 * are projected by the Camera and scaled onto the page by a Fit. The convex hull of the projected
 * points then gives the silhouette and centre that place labels outside the building. Each
 * per-direction figure first looks up its Direction by key and returns a note figure when the
 * direction or the geometry is missing. Each figure draws into a Pen whose size is fixed up front
 * and returns its string.
 */
#include "modules/wind/figures/windfigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "base/numfmt.h"
#include "core/figure/axis.h"
#include "core/figure/marks.h"
#include "modules/wind/figures/figkit.h"

namespace kesto::wind {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;
using namespace fig;


// Linear search over r.dirs that returns the first direction whose key matches, or nullptr when
// none does; the pointer refers into r and is only as long-lived as r.
const Direction* findDir(const WindResult& r, std::string_view key) {
    for (const auto& d : r.dirs)
        if (d.key == key) return &d;
    return nullptr;
}

// Turns a roof-type key into the name shown in captions; an unknown type is shown as the key
// itself.
std::string roofName(std::string_view t) {
    if (t == "flat") return "평지붕";
    if (t == "gable") return "박공지붕";
    if (t == "mono") return "편지붕";
    return std::string(t);
}

// ------------------------------------------------------------------ 3D building

// The shape as drawn. True proportions, except that a dimension far smaller than the largest is
// widened so the drawing stays legible (the labels always carry the real values).
struct Shape {
    // theta is in degrees. rise is zero for a flat roof in both constructors. swap set means the
    // span (D) runs along global Y instead of X.
    double B = 0, D = 0, zEave = 0, GL = 0, rise = 0, theta = 0, H = 0;
    std::string roof = "flat";
    bool swap = false;
};

// Takes every value as the result computed it; only the rise is forced to zero for a flat roof.
Shape shapeOf(const WindResult& r) {
    return {r.B, r.D, r.zEave, r.GL, r.roofType == "flat" ? 0 : r.rise, r.theta, r.H, r.roofType, r.axisSwap};
}

// Used for the preview before a result exists, so theta and H are derived here from the raw input.
Shape shapeOf(const WindInput& in) {
    Shape s;
    s.B = in.B;
    s.D = in.D;
    s.zEave = in.zEave;
    s.GL = in.GL;
    s.roof = in.roofType;
    s.swap = in.axisSwap;
    // A negative rise is clamped to zero.
    s.rise = in.roofType == "flat" ? 0 : std::max(0.0, fin(in.rise));
    // A gable rises over half the depth and a mono roof over the whole depth: gable D = 10, rise =
    // 2 gives half = 5 and theta = atan(0.4) ≈ 21.8°.
    double half = in.roofType == "gable" ? in.D / 2 : in.D;
    s.theta = s.rise > 0 && pos(half) > 0 ? std::atan(s.rise / half) * 180 / kPi : 0;
    // Reference height at mid-rise: zEave = 8, GL = 0, rise = 2 gives H = 9.
    s.H = in.zEave + in.GL + s.rise / 2;
    return s;
}

// Drawn proportions of the building: LX and LY are the plan extents along global X and Y, z is the
// drawn eave height, h the drawn rise and span the length of the axis the roof slopes along.
struct Model {
    double LX = 1, LY = 1, z = 1, h = 0, span = 1;
    bool swap = false;
    std::string roof;
    // u is the coordinate along the span. A gable forms a triangle peaking at span/2 (span 10, h
    // 2, u 2.5 gives z + 1); a mono roof rises linearly from z at u = 0 to z + h at u = span. Any
    // other roof, or a zero span, stays at the eave.
    double roofZ(double u) const {
        if (roof == "gable" && span > 0) return z + h * (1 - std::fabs(u - span / 2) / (span / 2));
        if (roof == "mono" && span > 0) return z + h * u / span;
        return z;
    }
    // Picks the span coordinate from the plan point: y when the span runs along Y, x otherwise.
    double top(double x, double y) const { return roofZ(swap ? y : x); }
};

Model modelOf(const Shape& s) {
    double B = pos(s.B), D = pos(s.D), z = pos(s.zEave);
    // The largest dimension sets the drawing scale; if it is not positive or not finite it falls
    // back to 1, and it is capped at 1e9.
    double m = std::max({B, D, z});
    if (m <= 0 || !std::isfinite(m)) m = 1;
    m = std::min(m, 1e9);
    // A missing plan dimension takes the full scale and a missing eave height 0.4 of it, so a
    // partly entered shape still draws.
    B = B > 0 ? std::min(B, m) : m;
    D = D > 0 ? std::min(D, m) : m;
    z = z > 0 ? std::min(z, m) : 0.4 * m;
    // No dimension is drawn under 1/25 of the largest: B = 100, D = 2 is drawn with D = 4.
    B = std::max(B, m / 25);
    D = std::max(D, m / 25);
    z = std::max(z, m / 25);
    double h = 0;
    if (s.roof == "gable" || s.roof == "mono") {
        h = pos(s.rise);
        // A sloped roof's rise is kept between 1/40 and twice the largest dimension so it neither
        // vanishes nor dwarfs the walls; a flat roof keeps h = 0.
        if (h > 0) h = std::clamp(h, m / 40, 2 * m);
    }
    Model md;
    md.swap = s.swap;
    md.roof = s.roof;
    // The span is always the D extent; it lies along X unless swapped, hence the LX/LY exchange
    // below.
    md.span = D;
    md.LX = s.swap ? B : D;
    md.LY = s.swap ? D : B;
    md.z = z;
    md.h = h;
    return md;
}

// One planar polygon of the model: face indexes FACE_KEY, p lists the vertices in drawing order
// and n decides via cam.facing whether the face is seen.
struct Face3 {
    int face = 0;  // LEFT … ROOF
    std::vector<P3> p;
    P3 n;          // outward normal
};

// Each wall polygon runs along the base from a to b, up to the roof above b, through the gable
// peak when present, and back down above a. A gable roof adds two roof planes and any other roof
// adds one.
std::vector<Face3> facesOf(const Model& m) {
    std::vector<Face3> out;
    bool gable = m.roof == "gable" && m.h > 0;
    auto wall = [&](int id, P3 a, P3 b, P3 n, bool alongSpan) {
        Face3 f{id, {}, n};
        f.p.push_back(a);
        f.p.push_back(b);
        f.p.push_back({b.x, b.y, m.top(b.x, b.y)});
        // Only walls whose base runs along the span reach the ridge, so they become pentagons; the
        // end walls stay quadrilaterals.
        if (gable && alongSpan) {
            P3 c = (a + b) * 0.5;
            f.p.push_back({c.x, c.y, m.top(c.x, c.y)});
        }
        f.p.push_back({a.x, a.y, m.top(a.x, a.y)});
        out.push_back(f);
    };
    // Walls along the span axis carry the gable point: FRONT/REAR when the span runs along X.
    wall(LEFT, {0, 0, 0}, {0, m.LY, 0}, {-1, 0, 0}, m.swap);
    wall(RIGHT, {m.LX, 0, 0}, {m.LX, m.LY, 0}, {1, 0, 0}, m.swap);
    wall(FRONT, {0, 0, 0}, {m.LX, 0, 0}, {0, -1, 0}, !m.swap);
    wall(REAR, {0, m.LY, 0}, {m.LX, m.LY, 0}, {0, 1, 0}, !m.swap);
    // A roof plane is a plan rectangle with its corners lifted to the roof height, so a mono roof
    // comes out as one tilted quad.
    auto roofPlane = [&](double x0, double y0, double x1, double y1) {
        Face3 f{ROOF, {}, {0, 0, 1}};
        for (auto [x, y] : {std::pair{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}) f.p.push_back({x, y, m.top(x, y)});
        P3 n{};
        // Sums the cross products of consecutive vertices to get a normal that does not depend on
        // which vertex is used, then flips it upwards so a roof normal always has z ≥ 0 whatever
        // the winding.
        for (std::size_t i = 0; i < f.p.size(); ++i) n = n + cross(f.p[i], f.p[(i + 1) % f.p.size()]);
        n = unit(n);
        if (n.z < 0) n = n * -1;
        f.n = n;
        out.push_back(f);
    };
    // A gable is split at the middle of its span axis into two planes meeting at the ridge; the
    // split follows whichever axis the span runs along.
    if (gable && !m.swap) {
        roofPlane(0, 0, m.LX / 2, m.LY);
        roofPlane(m.LX / 2, 0, m.LX, m.LY);
    } else if (gable) {
        roofPlane(0, 0, m.LX, m.LY / 2);
        roofPlane(0, m.LY / 2, m.LX, m.LY);
    } else {
        roofPlane(0, 0, m.LX, m.LY);
    }
    return out;
}

// The building's faces: the hidden ones dashed first, then the seen ones filled over them, so the back
// edges show through only where no front face covers them. fill(face) gives a seen face's colour.
template <class Proj, class Fill>
void drawFaces(Pen& p, const std::vector<Face3>& faces, const Camera& cam, Proj P, Fill fill) {
    // Projects a face's 3D vertices to page points with the projection the caller passes in.
    auto onPage = [&](const Face3& f) {
        std::vector<Pt> q;
        for (auto v : f.p) q.push_back(P(v));
        return q;
    };
    // The class strings carry the face key so each drawn polygon can be told apart in the SVG.
    for (const auto& f : faces)
        if (!cam.facing(f.n))
            p.polygon(onPage(f), "none", "#a1a1aa", 0.9, "4 3", std::string("face hidden ") + std::string(FACE_KEY[f.face]));
    for (const auto& f : faces)
        if (cam.facing(f.n)) p.polygon(onPage(f), fill(f), kInk, 1.3, {}, std::string("face ") + std::string(FACE_KEY[f.face]));
}

// The enclosure class as a plan schematic: walls with their openings (KDS 표 5.7-4 rows).
void drawEnclosure(Pen& p, const Enclosure& e, double x, double y) {
    // Background panel across the full width, 78 px high; the schematic square is 52 px with its
    // corner 16 px in from the panel's corner.
    p.rect(x, y, kW - 2 * x, 78, "#fafafa", "#d4d4d8", 1, 4);
    double s = 52, px = x + 16, py = y + 13;
    Pt a{px, py}, b{px + s, py}, c{px + s, py + s}, d{px, py + s};
    // gaps: which walls carry an opening (bottom, left, top, right) and how wide (share of the wall)
    std::array<double, 4> gap{0, 0, 0, 0};
    bool silo = false, open = false;
    // e.id picks the schematic: ids 0 to 7 open given walls by a share of their length (5 has
    // none), id 8 draws a round silo, and any other id draws a frame with corner posts and a
    // dashed outline.
    switch (e.id) {
    case 0: gap = {0.25, 0, 0, 0}; break;
    case 1: gap = {0.25, 0, 0.25, 0}; break;
    case 2: gap = {0.25, 0.25, 0, 0}; break;
    case 3: gap = {0.25, 0.25, 0, 0.25}; break;
    case 4: gap = {0.25, 0.25, 0.25, 0.25}; break;
    case 5: break;
    case 6: gap = {0.6, 0, 0, 0}; break;
    case 7: gap = {0.6, 0, 0.25, 0}; break;
    case 8: silo = true; break;
    default: open = true; break;
    }
    if (silo) {
        p.circle({px + s / 2, py + s / 2}, s / 2, "#ffffff", kInk, 2);
        p.circle({px + s / 2, py + s / 2}, s / 2 - 8, "none", kGrey, 1);
    } else if (open) {
        for (Pt q : {a, b, c, d}) p.rect(q.x - 3, q.y - 3, 6, 6, kInk, "none", 0);
        p.polygon({a, b, c, d}, "none", kGrey, 1, "3 3");
    } else {
        // Wall order matches gap: bottom (d–c, since page y grows downward), left, top, right.
        const std::array<std::pair<Pt, Pt>, 4> walls{std::pair{d, c}, {a, d}, {a, b}, {b, c}};
        for (int i = 0; i < 4; ++i) {
            auto [p0, p1] = walls[i];
            double g = gap[i];
            if (g <= 0) {
                p.line(p0, p1, kInk, 2.5);
                continue;
            }
            // The opening is centred on the wall: g = 0.25 leaves solid wall from 0 to 0.375 and
            // from 0.625 to 1, with a dashed amber line across 0.375 to 0.625.
            double t0 = 0.5 - g / 2, t1 = 0.5 + g / 2;
            Pt q0{p0.x + (p1.x - p0.x) * t0, p0.y + (p1.y - p0.y) * t0};
            Pt q1{p0.x + (p1.x - p0.x) * t1, p0.y + (p1.y - p0.y) * t1};
            p.line(p0, q0, kInk, 2.5);
            p.line(q1, p1, kInk, 2.5);
            p.line(q0, q1, "#f59e0b", 1.2, "2 2");
        }
    }
    // Text starts 20 px right of the square; the three lines give group, name and the two internal
    // pressure coefficients.
    double tx = px + s + 20;
    p.label({tx, y + 22}, "밀폐 분류 · " + e.group, {12, "start", kInk, true});
    p.label({tx, y + 42}, e.name, {12, "start", kInk});
    p.label({tx, y + 62}, "Cpi " + sgn(e.cpi[0], 2) + " / " + sgn(e.cpi[1], 2) + "  (KDS 41 12 00 표 5.7-4)",
           {12, "start", "#3f3f46"});
}

std::string overview(const Shape& s, const Enclosure* enc, const ViewAngle& view) {
    Model m = modelOf(s);
    Camera cam = cameraOf(view);
    std::vector<Face3> faces = facesOf(m);
    double top = 14, areaH = 300;
    // The page only grows by 86 px for the enclosure panel when one is passed.
    double H = top + areaH + 42 + (enc ? 86 : 0);
    Pen p(kW, H);

    // Fits the camera-space points of every vertex into the drawing box, leaving 110 px at each
    // side for labels.
    std::vector<Pt> all;
    for (const auto& f : faces)
        for (auto q : f.p) all.push_back(cam(q));
    Fit fit = fitTo(all, 110, top + 30, kW - 220, areaH - 60);
    auto P = [&](P3 q) { return fit(cam(q)); };
    std::vector<Pt> screenAll;
    for (auto q : all) screenAll.push_back(fit(q));
    // The convex hull of the projected points is the silhouette; its centroid is the reference for
    // pushing labels outward.
    std::vector<Pt> sil = hull(screenAll);
    Pt centre = centroid(sil);

    drawFaces(p, faces, cam, P, [](const Face3& f) {
        // Shading uses a fixed light direction: the roof always gets the darker grey, and walls
        // turned towards the light (dot above −0.2) the lighter tint.
        double shade = std::clamp(dot(f.n, unit({-0.4, -0.6, 1})), -1.0, 1.0);
        return f.face == ROOF ? "#d4d4d8" : shade > -0.2 ? "#f4f4f5" : "#e4e4e7";
    });

    // Face names: one per face; the roof's on its largest visible plane.
    for (int id = 0; id < FACE_COUNT; ++id) {
        const Face3* best = nullptr;
        double bestArea = -1;
        for (const auto& f : faces) {
            if (f.face != id) continue;
            std::vector<Pt> q;
            for (auto v : f.p) q.push_back(P(v));
            double a = 0;
            for (std::size_t i = 0; i < q.size(); ++i)
                a += q[i].x * q[(i + 1) % q.size()].y - q[(i + 1) % q.size()].x * q[i].y;
            // Area by the shoelace formula; a hidden plane's area is scaled by 0.001 so any seen
            // plane wins, yet a face with no seen plane still gets a name.
            a = std::fabs(a) / 2 * (cam.facing(f.n) ? 1 : 0.001);
            if (a > bestArea) bestArea = a, best = &f;
        }
        if (!best) continue;
        std::vector<Pt> q;
        for (auto v : best->p) q.push_back(P(v));
        Pt c = centroid(q);
        std::string name(FACE_KEY[id]);
        // A name goes inside its face only if the face is seen and covers more than 300 px²;
        // otherwise it is led by a dotted line to a spot 14 px outside the silhouette.
        if (cam.facing(best->n) && bestArea > 300) {
            p.label({c.x, c.y + 4}, name, {12, "middle", kInk, true, true});
        } else {
            Pt spot = outsideSpot(sil, c, cam.dir(best->n), centre, 14);
            p.line(c, spot, "#a1a1aa", 0.8, "2 2");
            double dx = spot.x - c.x, L = std::hypot(dx, spot.y - c.y);
            // Text anchor follows the horizontal direction of the leader line.
            p.label({spot.x, spot.y + 4}, name, {12, anchorFor(L > 0 ? dx / L : 0), kGrey, true, true});
        }
    }

    // Dimensions along the base edges nearest the viewer, and the eave height at the leftmost corner.
    auto dimLabel = [&](P3 a, P3 b, const std::string& t) {
        Pt pa = P(a), pb = P(b);
        Pt mid{(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
        Pt d{mid.x - centre.x, mid.y - centre.y};
        double L = std::hypot(d.x, d.y);
        d = L > 1e-6 ? Pt{d.x / L, d.y / L} : Pt{0, 1};
        Pt at{mid.x + d.x * 16, mid.y + d.y * 16 + 4};
        p.label(at, t, {12, anchorFor(d.x), "#3f3f46", false, true});
    };
    // Chooses between the two base edges by their projection on cam.c, keeping the larger one; on
    // a tie the edge at 0 is used. The same test picks the X edge below.
    double yEdge = dot(P3{0, 0, 0}, cam.c) >= dot(P3{0, m.LY, 0}, cam.c) ? 0 : m.LY;
    double xEdge = dot(P3{0, 0, 0}, cam.c) >= dot(P3{m.LX, 0, 0}, cam.c) ? 0 : m.LX;
    std::string bTxt = "B = " + fmt(s.B, 2) + " m", dTxt = "D = " + fmt(s.D, 2) + " m";
    // The edge along X measures D unless the axes are swapped.
    dimLabel({0, yEdge, 0}, {m.LX, yEdge, 0}, s.swap ? bTxt : dTxt);
    dimLabel({xEdge, 0, 0}, {xEdge, m.LY, 0}, s.swap ? dTxt : bTxt);
    {
        // On the low eave of a mono roof (span coordinate 0), the leftmost of its two corners.
        std::vector<P3> corners{P3{0, 0, 0}, m.swap ? P3{m.LX, 0, 0} : P3{0, m.LY, 0}};
        // A mono roof only offers its two low-eave corners; other roofs offer all four base
        // corners, and the label goes at whichever projects furthest left.
        if (m.roof != "mono") corners.insert(corners.end(), {P3{m.LX, m.LY, 0}, m.swap ? P3{0, m.LY, 0} : P3{m.LX, 0, 0}});
        P3 left = corners[0];
        for (auto k : corners)
            if (P(k).x < P(left).x) left = k;
        // The label sits 10 px left of the drawn vertical from that corner's base to its eave, at
        // mid-height.
        Pt b = P(left), t = P({left.x, left.y, m.z});
        p.label({std::min(b.x, t.x) - 10, (b.y + t.y) / 2 + 4}, "z = " + fmt(s.zEave, 2) + " m",
               {12, "end", "#3f3f46", false, true});
    }
    if (m.h > 0) {
        // The ridge point is the middle of the span for a gable and the high edge (span coordinate
        // = span) for a mono roof.
        P3 ridge = m.swap ? P3{m.LX / 2, m.roof == "gable" ? m.LY / 2 : m.LY, 0}
                          : P3{m.roof == "gable" ? m.LX / 2 : m.LX, m.LY / 2, 0};
        ridge.z = m.top(ridge.x, ridge.y);
        Pt rp = P(ridge);
        double ymin = 1e300;
        for (auto q : sil) ymin = std::min(ymin, q.y);
        // The rise label goes above both the ridge and the top of the silhouette so the roof never
        // covers it.
        p.label({rp.x, std::min(rp.y, ymin) - 10}, "h = " + fmt(s.rise, 2) + " m · θ = " + fmt(s.theta, 2) + "°",
               {12, "middle", "#3f3f46", false, true});
    }

    drawTriad(p, cam, {44, top + areaH - 26});

    double cy = top + areaH + 24;
    std::string cap = roofName(s.roof) + " · 기준높이 H = " + fmt(s.H, 2) + " m";
    // The ground-level correction is only appended when it is non-zero.
    if (fin(s.GL) != 0) cap += " · G.L 보정 " + fmt(s.GL, 2) + " m";
    cap += " · " + std::string(s.swap ? "X = B 방향, Y = D 방향" : "X = D 방향, Y = B 방향");
    p.label({kW / 2, cy}, cap, {12, "middle", kInk});
    // The enclosure panel starts 14 px below the caption line.
    if (enc) drawEnclosure(p, *enc, 12, cy + 14);
    return p.str();
}

// ------------------------------------------------------------------ 2D helpers

struct WindAxis {
    int axis = 0;  // 0: global X, 1: global Y
    int sign = 1;
};

// "X" and "Xr" run along the span and any other key across it; axisSwap moves the span to global
// Y. Only "Xr" runs towards negative coordinates.
WindAxis windAxisOf(const WindResult& r, std::string_view key) {
    bool alongSpan = key != "Y";
    int axis = alongSpan ? (r.axisSwap ? 1 : 0) : (r.axisSwap ? 0 : 1);
    return {axis, key == "Xr" ? -1 : 1};
}

// Roof height along the wind, from the windward edge (s in 0 … Dw), as the section sees it.
double sectionTop(const WindResult& r, std::string_view key, double s, double Dw, double zE, double h) {
    // A section across the span shows a flat top: the full ridge height for a gable, the mean
    // height (half the rise) for a mono roof.
    if (key == "Y") return zE + (r.roofType == "gable" ? h : r.roofType == "mono" ? h / 2 : 0);
    if (Dw <= 0) return zE;
    if (r.roofType == "gable") return zE + h * (1 - std::fabs(s - Dw / 2) / (Dw / 2));
    // "Xr" blows from the high side, so the mono roof falls along the section instead of rising.
    if (r.roofType == "mono") return key == "Xr" ? zE + h * (1 - s / Dw) : zE + h * s / Dw;
    return zE;
}

// Governing member of a pair (larger magnitude; the first on a tie) and its index.
std::pair<double, int> govPair(const Pair& p) {
    double a = fin(p[0]), b = fin(p[1]);
    return std::fabs(b) > std::fabs(a) ? std::pair{b, 1} : std::pair{a, 0};
}
// Returns the value of larger magnitude; on a tie the minimum is kept.
double govRange(double mn, double mx) {
    mn = fin(mn);
    mx = fin(mx);
    return std::fabs(mx) > std::fabs(mn) ? mx : mn;
}
// Index 0 is the positive internal-pressure set and 1 the negative one, as in the Pair arrays.
std::string setTag(int k) { return k == 0 ? "Cpi+" : "Cpi−"; }

// One decimal place below 100 and none from there on: vmax 85 shows 85.0, vmax 1200 shows 1200.
int decimalsFor(double vmax) { return vmax < 100 ? 1 : 0; }

std::string rangeText(double mn, double mx, int dec) {
    mn = fin(mn);
    mx = fin(mx);
    // A range straddling zero shows both ends; otherwise only the governing end, so −350 / −120
    // shows −350.
    if (mn < 0 && mx > 0) return sgn(mn, dec) + " / " + sgn(mx, dec);
    return sgn(govRange(mn, mx), dec);
}

}  // namespace

// ------------------------------------------------------------------ public

std::string dirAxisLabel(const WindResult& r, std::string_view dirKey) {
    // The direction keys name the span and cross axes; when swapped their global labels exchange.
    std::string x = r.axisSwap ? "Y 방향" : "X 방향", y = r.axisSwap ? "X 방향" : "Y 방향";
    if (dirKey == "X") return x;
    if (dirKey == "Y") return y;
    if (dirKey == "Xr") return x + " (높은쪽→낮은쪽)";
    // Keys other than "X", "Y" and "Xr" are shown as they are.
    return std::string(dirKey);
}

std::string overviewSvg(const WindResult& r, bool encFig, const ViewAngle& view) {
    // Free roofs have their own figure; otherwise the enclosure panel is drawn only when encFig is
    // set.
    if (r.roofType == "free") return freeOverviewSvg(r, nullptr, view);
    return overview(shapeOf(r), encFig ? &r.enclosure : nullptr, view);
}

std::string overviewPreviewSvg(const WindInput& in, const Enclosure* enclosure, const ViewAngle& view) {
    // Preview from raw input, before a result exists; the caller decides whether an enclosure is
    // shown.
    if (in.roofType == "free") return freeOverviewPreviewSvg(in, nullptr, view);
    return overview(shapeOf(in), enclosure, view);
}

std::string sectionSvg(const WindResult& r, std::string_view key) {
    const Direction* d = findDir(r, key);
    std::string title = dirAxisLabel(r, key) + " 단면 하중도";
    if (!d) return noteFigure(title, "이 방향의 결과가 없습니다");
    // Dw is the building length along this wind; the rise is ignored for a flat roof.
    double Dw = pos(d->Dw), zE = pos(r.zE), h = r.roofType == "flat" ? 0 : pos(r.rise);
    if (Dw <= 0 || zE <= 0) return noteFigure(title, "형상이 확정되지 않아 그릴 수 없습니다");

    // Ground line at y = 316 and a 290 × 178 px box for the building; the page below the ground is
    // 18 px taller when a mono-roof note needs its own line.
    const double ground = 316, boxW = 290, boxH = 178;
    const auto* dm = findDir(r, key);
    Pen p(kW, ground + (dm && !dm->roof.monoNote.empty() ? 96 : 78));
    p.label({16, 22}, title, {13, "start", kInk, true});
    p.label({kW - 16, 22}, d->label + " · 단위 N/m²", {11, "end", kGrey});

    double ht = zE + h;
    // Both axes start from the common scale s but each may stretch to 2.5 × s: Dw = 50, height 5
    // gives sx0 = 5.8, sz0 = 35.6, s = 5.8 and sz = 14.5, so a low building is heightened at most
    // 2.5 times.
    double sx0 = boxW / Dw, sz0 = boxH / ht, s = std::min(sx0, sz0);
    double sx = std::min(sx0, 2.5 * s), sz = std::min(sz0, 2.5 * s);
    double bw = Dw * sx, x0 = (kW - bw) / 2, x1 = x0 + bw;
    auto at = [&](double sAlong, double z) { return Pt{x0 + sAlong * sx, ground - z * sz}; };
    auto topAt = [&](double sAlong) { return sectionTop(r, key, sAlong, Dw, zE, h); };

    // Outline with the ground.
    std::vector<Pt> outline{at(0, 0)};
    // The roof line is sampled at 25 points so gable and mono tops are traced exactly at their
    // ends and peak.
    int n = 24;
    for (int i = 0; i <= n; ++i) {
        double u = Dw * i / n;
        outline.push_back(at(u, topAt(u)));
    }
    outline.push_back(at(Dw, 0));
    p.polygon(outline, "#f4f4f5", kInk, 1.6, {}, "section");
    p.line({x0 - 150, ground}, {x1 + 150, ground}, kInk, 1.4);
    // Short diagonal strokes every 12 px hatch the ground under the line.
    for (double gx = x0 - 146; gx < x1 + 150; gx += 12) p.line({gx, ground + 1}, {gx - 7, ground + 8}, "#a1a1aa", 0.8);

    // Arrow scale over every value drawn.
    const auto& W = d->wall;
    // For each wall the Pi set with the larger magnitude governs; wwSet then picks the matching
    // column of the height table.
    auto [wwGov, wwSet] = govPair(W.P.ww);
    auto [lwGov, lwSet] = govPair(W.P.lw);
    double vmax = std::max(std::fabs(wwGov), std::fabs(lwGov));
    for (const auto& row : W.heightTable) vmax = std::max(vmax, std::fabs(fin(row.P[wwSet])));
    const auto& R = d->roof;
    // The arrow scale covers the walls, the height table and every roof value, so all arrows in
    // the figure share one length per N/m².
    for (const auto& z : R.zones) vmax = std::max(vmax, std::fabs(govRange(z.min, z.max)));
    for (const auto* f : {R.windward ? &*R.windward : nullptr, R.leeward ? &*R.leeward : nullptr})
        if (f) vmax = std::max(vmax, std::fabs(govRange(f->min, f->max)));
    // Falls back to 1 when nothing was found, so lengths stay finite.
    if (!(vmax > 0) || !std::isfinite(vmax)) vmax = 1;
    int dec = decimalsFor(vmax);
    // Arrow length grows from 10 px at zero to 54 px at the largest magnitude.
    auto len = [&](double v) { return 10 + 44 * std::fabs(v) / vmax; };
    auto color = [](double v) { return v >= 0 ? kPress : kSuct; };

    // Wind.
    p.arrow({24, 56}, {96, 56}, "#0f766e", 3, 12, "wind");
    p.label({60, 46}, "바람", {12, "middle", "#0f766e", true});

    // Windward wall by height: + pushes onto the wall (arrow ends at it), − pulls away.
    double lastY = 1e300, topY = ground;
    std::vector<Pt> tails;
    // Walks the height table from its last row to its first, skipping heights outside (0, zE] and
    // any row within 9 px of the last kept one; a kept row with a zero value still reserves its
    // place.
    for (auto it = W.heightTable.rbegin(); it != W.heightTable.rend(); ++it) {
        double z = fin(it->z);
        if (z <= 1e-9 || z > zE + 1e-9) continue;
        Pt w = at(0, z);
        if (lastY < 1e299 && std::fabs(lastY - w.y) < 9) continue;
        lastY = w.y;
        topY = std::min(topY, w.y);
        double v = fin(it->P[wwSet]);
        if (v == 0) continue;
        double L = len(v);
        Pt out{w.x - L, w.y};
        // Pressure arrows point at the wall from the left; suction arrows start at the wall and
        // point away.
        if (v > 0) p.arrow(out, w, color(v), 1.4, 7, "ww");
        else p.arrow(w, out, color(v), 1.4, 7, "ww");
        tails.push_back(out);
    }
    // Without a height table a single governing arrow is drawn at 0.6 of the eave height.
    if (W.heightTable.empty() && wwGov != 0) {
        Pt w = at(0, zE * 0.6);
        Pt out{w.x - len(wwGov), w.y};
        if (wwGov > 0) p.arrow(out, w, color(wwGov), 1.4, 7, "ww");
        else p.arrow(w, out, color(wwGov), 1.4, 7, "ww");
        topY = w.y;
    }
    // Joins the arrow tails into a dashed envelope and closes it back onto the wall at the last
    // tail's height.
    if (tails.size() >= 2) {
        tails.push_back({x0, tails.back().y});
        p.polyline(tails, color(wwGov), 0.8, "3 2");
    }
    p.label({x0 - 64, topY - 24}, "풍상벽 PF", {12, "end", kInk, true});
    p.label({x0 - 64, topY - 9}, sgn(wwGov, dec) + " (" + setTag(wwSet) + ")", {12, "end", color(wwGov), true, true});

    // Leeward wall: uniform.
    double lwTop = topAt(Dw);
    // Four equal arrows at 14, 38, 62 and 86 % of the leeward wall's top height; none are drawn
    // for a zero value.
    for (int i = 0; i < 4 && lwGov != 0; ++i) {
        Pt w = at(Dw, lwTop * (0.14 + 0.24 * i));
        Pt out{w.x + len(lwGov), w.y};
        if (lwGov > 0) p.arrow(out, w, color(lwGov), 1.4, 7, "lw");
        else p.arrow(w, out, color(lwGov), 1.4, 7, "lw");
    }
    Pt lwLab = at(Dw, lwTop * 0.5);
    p.label({x1 + 64, lwLab.y - 30}, "풍하벽 PF", {12, "start", kInk, true});
    p.label({x1 + 64, lwLab.y - 15}, sgn(lwGov, dec) + " (" + setTag(lwSet) + ")",
           {12, "start", color(lwGov), true, true});

    // Roof: arrows along the upward normal of the roof line.
    auto roofPt = [&](double u) { return at(u, topAt(u)); };
    // Tangent by a difference over ±Dw/1000, clamped at the ends; the perpendicular is flipped to
    // point up the page, and a degenerate tangent gives straight up.
    auto normalAt = [&](double u) {
        double e = Dw * 1e-3;
        Pt a = roofPt(std::clamp(u - e, 0.0, Dw)), b = roofPt(std::clamp(u + e, 0.0, Dw));
        Pt t{b.x - a.x, b.y - a.y};
        double L = std::hypot(t.x, t.y);
        if (L < 1e-9) return Pt{0, -1};
        Pt nn{t.y / L, -t.x / L};
        if (nn.y > 0) nn = {-nn.x, -nn.y};
        return nn;
    };
    // Like the walls: pressure arrows end on the roof line, suction arrows leave it, both along
    // the upward normal.
    auto roofArrow = [&](double u, double v, const char* cls) {
        if (v == 0) return;
        Pt q = roofPt(u), nn = normalAt(u);
        double L = len(v);
        Pt out{q.x + nn.x * L, q.y + nn.y * L};
        if (v > 0) p.arrow(out, q, color(v), 1.4, 7, cls);
        else p.arrow(q, out, color(v), 1.4, 7, cls);
    };
    double roofTopY = 1e300;
    for (int i = 0; i <= n; ++i) roofTopY = std::min(roofTopY, roofPt(Dw * i / n).y);
    // Roof labels sit at least 66 px above the highest roof point; each further row moves 28 px
    // higher.
    auto roofLabel = [&](double u, const std::string& name, double mn, double mx, int row) {
        Pt q = roofPt(u);
        double y = std::min(q.y, roofTopY) - 66 - 28 * row;
        double g = govRange(mn, mx);
        p.label({q.x, y}, name, {11, "middle", "#3f3f46", false, true});
        p.label({q.x, y + 14}, rangeText(mn, mx, dec), {12, "middle", color(g), true, true});
    };
    if (R.mode == "flat") {
        int idx = 0;
        double prevRight = -1e300;
        int row = 0;
        for (const auto& z : R.zones) {
            // Zone bounds are clamped to the section, and zones that end up empty are skipped.
            double a = std::clamp(fin(z.from), 0.0, Dw), b = std::clamp(fin(z.to), 0.0, Dw);
            if (b <= a) continue;
            double g = govRange(z.min, z.max);
            double px = (b - a) * sx;
            // One arrow per 26 px of zone width, between 1 and 5.
            int k = std::clamp(static_cast<int>(px / 26), 1, 5);
            for (int j = 0; j < k; ++j) roofArrow(a + (b - a) * (j + 0.5) / k, g, "roof");
            // Short ticks across the roof line mark each zone's ends.
            for (double e : {a, b}) {
                Pt q = roofPt(e), nn = normalAt(e);
                p.line({q.x - nn.x * 6, q.y - nn.y * 6}, {q.x + nn.x * 6, q.y + nn.y * 6}, kInk, 1);
            }
            std::string val = rangeText(z.min, z.max, dec);
            double need = std::max(figure::textWidth(val, 12), figure::textWidth(z.key, 11)) + 8;
            Pt c = roofPt((a + b) / 2);
            // If this label would overlap the right edge of the labels already placed, it moves to
            // the other of two rows; otherwise it returns to row 0.
            row = (c.x - need / 2 < prevRight) ? (row + 1) % 2 : 0;
            prevRight = std::max(prevRight, c.x + need / 2);
            roofLabel((a + b) / 2, z.key, z.min, z.max, row);
            ++idx;
        }
    } else {
        bool gable = r.roofType == "gable";
        if (R.windward) {
            // A gable's windward face covers the first half of the section; a mono face covers all
            // of it.
            double a = 0, b = gable ? Dw / 2 : Dw;
            double g = govRange(R.windward->min, R.windward->max);
            for (int j = 0; j < 3; ++j) roofArrow(a + (b - a) * (j + 0.5) / 3, g, "roof");
            roofLabel((a + b) / 2, "풍상 지붕면 PR", R.windward->min, R.windward->max, 0);
        }
        if (R.leeward) {
            double a = gable ? Dw / 2 : 0, b = Dw;
            double g = govRange(R.leeward->min, R.leeward->max);
            for (int j = 0; j < 3; ++j) roofArrow(a + (b - a) * (j + 0.5) / 3, g, "roof");
            // On a mono roof both faces span the whole section, so the leeward label goes one row
            // up when a windward label is also drawn.
            roofLabel((a + b) / 2, "풍하 지붕면 PR", R.leeward->min, R.leeward->max, gable || !R.windward ? 0 : 1);
        }
    }

    // Dimensions and the values behind the drawing.
    std::string dwName = key == "Y" ? "B" : "D";
    p.label({(x0 + x1) / 2, ground + 22}, dwName + " = " + fmt(d->Dw, 2) + " m", {12, "middle", "#3f3f46"});
    std::string l1 = "zE = " + fmt(r.zE, 2) + " m · H = " + fmt(r.H, 2) + " m · qH = " + fmt(r.qH, 1) +
                     " N/m² · GD = " + fmt(d->GD.GD, 3) + " · Gpe = " + fmt(d->Gpe.Gpe, 3) + " · Cpi " +
                     sgn(r.cpiRoof[0], 2) + " / " + sgn(r.cpiRoof[1], 2);
    p.label({16, ground + 48}, l1, {11, "start", kInk});
    std::string l2 = "벽 = 지배 내압 조건(괄호) 값 · 지붕 = 두 내압 조건의 최소 / 최대 · 빨강 정압, 파랑 부압";
    p.label({16, ground + 66}, l2, {11, "start", kGrey});
    if (!R.monoNote.empty()) p.label({16, ground + 84}, R.monoNote, {11, "start", kGrey});
    return p.str();
}

std::string planSvg(const WindResult& r, std::string_view key) {
    const Direction* d = findDir(r, key);
    std::string title = dirAxisLabel(r, key) + (d ? " · " + d->label : std::string()) + " 평면 구역";
    if (!d) return noteFigure(title, "이 방향의 결과가 없습니다");
    double B = pos(r.B), D = pos(r.D);
    if (B <= 0 || D <= 0) return noteFigure(title, "형상이 확정되지 않아 그릴 수 없습니다");
    // Plan extents follow the same axis rule as the 3D model; Dw is the side along the wind.
    double LX = r.axisSwap ? B : D, LY = r.axisSwap ? D : B;
    WindAxis wa = windAxisOf(r, key);
    double Dw = wa.axis == 0 ? LX : LY;

    const auto& R = d->roof;
    const auto& zonesW = d->wall.sideZones;
    // The legend rows are counted before drawing to size the page: one per side-wall zone, the
    // roof zones (or two slope faces), the side-wall average and the closing note.
    std::size_t legendRows = zonesW.size() + (R.mode == "flat" ? R.zones.size() : 2) + 2;
    double boxW = 360, boxH = 190, top = 64;
    double H = top + boxH + 56 + 18.0 * static_cast<double>(legendRows);
    Pen p(kW, H);
    p.label({16, 22}, title, {13, "start", kInk, true});
    p.label({kW - 16, 22}, "단위 N/m²", {11, "end", kGrey});

    // Same stretch rule as the section: each axis may exceed the common scale by at most 2.5×.
    double sx0 = boxW / LX, sy0 = boxH / LY, s = std::min(sx0, sy0);
    double sx = std::min(sx0, 2.5 * s), sy = std::min(sy0, 2.5 * s);
    double pw = LX * sx, ph = LY * sy, px0 = (kW - pw) / 2, py0 = top + (boxH - ph) / 2;
    // Page y grows downward, so plan y is flipped.
    auto scr = [&](double x, double y) { return Pt{px0 + x * sx, py0 + (LY - y) * sy}; };
    // Plan point from distance along the wind (from the windward edge) and across it.
    auto planPt = [&](double along, double across) {
        // Distances are measured from the windward edge; for a wind towards negative coordinates
        // they count back from the far end.
        double a = wa.sign > 0 ? along : Dw - along;
        return wa.axis == 0 ? scr(a, across) : scr(across, a);
    };
    // Bw is the building width across the wind.
    double Bw = wa.axis == 0 ? LY : LX;
    auto band = [&](double a, double b) {
        return std::vector<Pt>{planPt(a, 0), planPt(b, 0), planPt(b, Bw), planPt(a, Bw)};
    };

    p.polygon(band(0, Dw), "#fafafa", kInk, 1.6, {}, "plan");
    std::vector<std::string> legend;
    // The decimals come from the sum of the two windward-wall values.
    int dec = decimalsFor(std::fabs(fin(d->wall.P.ww[0])) + std::fabs(fin(d->wall.P.ww[1])));
    const std::array<const char*, 2> tint{"#f4f4f5", "#e4e4e7"};
    if (R.mode == "flat") {
        int i = 0;
        for (const auto& z : R.zones) {
            double a = std::clamp(fin(z.from), 0.0, Dw), b = std::clamp(fin(z.to), 0.0, Dw);
            if (b <= a) continue;
            auto q = band(a, b);
            p.polygon(q, tint[i % 2], "#a1a1aa", 0.8, "4 3", "roofzone");
            Pt c = centroid(q);
            double wpx = (b - a) * (wa.axis == 0 ? sx : sy);
            std::string tag = "R" + std::to_string(i + 1);
            // A zone along X needs room for its key; along Y only 16 px, since the strip is
            // horizontal. Too narrow a zone shows its short tag, and the legend spells it out.
            bool roomy = wa.axis == 0 ? wpx > figure::textWidth(z.key, 11) + 8 : wpx > 16;
            p.label({c.x, c.y + 4}, roomy ? z.key : tag, {11, "middle", "#3f3f46", false, true});
            std::string cpe;
            // All external pressure coefficients of the zone are listed, comma-separated, to three
            // decimals.
            for (std::size_t k = 0; k < z.cpe.size(); ++k) cpe += (k ? ", " : "") + fmt(z.cpe[k], 3);
            legend.push_back(tag + " 지붕 " + z.key + " : " + fmt(z.from, 2) + " ~ " + fmt(z.to, 2) + " m · Cpe " +
                             cpe + " · PR " + sgn(z.min, dec) + " ~ " + sgn(z.max, dec));
            ++i;
        }
    } else {
        bool gable = r.roofType == "gable";
        auto face = [&](const std::optional<SlopeFace>& f, double a, double b, const std::string& name,
                        const std::string& tag) {
            if (!f) return;
            auto q = band(a, b);
            // The windward face gets the lighter tint and the leeward face the darker one.
            p.polygon(q, tag == "R1" ? tint[0] : tint[1], "#a1a1aa", 0.8, {}, "roofzone");
            Pt c = centroid(q);
            p.label({c.x, c.y + 4}, name, {11, "middle", "#3f3f46", false, true});
            std::string cpe;
            for (std::size_t k = 0; k < f->cpe.size(); ++k) cpe += (k ? ", " : "") + fmt(f->cpe[k], 3);
            legend.push_back(tag + " " + name + " : Cpe " + cpe + " · PR " + sgn(f->min, dec) + " ~ " +
                             sgn(f->max, dec));
        };
        face(R.windward, 0, gable ? Dw / 2 : Dw, "풍상 지붕면", "R1");
        face(R.leeward, gable ? Dw / 2 : 0, Dw, "풍하 지붕면", "R2");
        // A dash-dot line marks a gable's ridge across the plan.
        if (gable) p.line(planPt(Dw / 2, 0), planPt(Dw / 2, Bw), kInk, 1, "8 3 2 3");
    }

    // Side walls: zones from the windward edge along both walls parallel to the wind.
    const std::array<const char*, 3> zc{"#1d4ed8", "#60a5fa", "#93c5fd"};
    int zi = 0;
    for (const auto& z : zonesW) {
        double a = std::clamp(fin(z.from), 0.0, Dw), b = std::clamp(fin(z.to), 0.0, Dw);
        if (b <= a) continue;
        // Each zone is drawn on both walls parallel to the wind, at across = 0 and across = Bw.
        for (double t : {0.0, Bw}) {
            Pt pa = planPt(a, t), pb = planPt(b, t);
            // pushed 7 px outside the plan
            Pt off = wa.axis == 0 ? Pt{0, t == 0 ? 7.0 : -7.0} : Pt{t == 0 ? -7.0 : 7.0, 0};
            p.line({pa.x + off.x, pa.y + off.y}, {pb.x + off.x, pb.y + off.y}, zc[zi % 3], 5);
            // The zone tag sits 2.6 times as far out as the line, so it clears the thick stroke.
            Pt c{(pa.x + pb.x) / 2 + off.x * 2.6, (pa.y + pb.y) / 2 + off.y * 2.6 + 4};
            p.label(c, "S" + std::to_string(zi + 1), {11, "middle", zc[zi % 3], true});
        }
        legend.push_back("S" + std::to_string(zi + 1) + " 측벽 " + z.key + " : " + fmt(z.from, 2) + " ~ " +
                         fmt(z.to, 2) + " m · Cpe " + fmt(z.cpe, 2) + " · PF " + sgn(z.P[0], dec) + " / " +
                         sgn(z.P[1], dec));
        ++zi;
    }
    // The average side-wall line is always added, even when no zone was drawn.
    legend.push_back("측벽 구역 평균 Cpe " + fmt(d->wall.sideAvg, 3) + " · PF " + sgn(d->wall.sideAvgP[0], dec) +
                     " / " + sgn(d->wall.sideAvgP[1], dec) + " (Cpi+ / Cpi−)");

    // The wind beside the plan, pointing along the wind: left of a wind along X (right of it for
    // −X), at the windward end of the left side for a wind along Y.
    Pt tail, tip;
    // For a wind along X the arrow ends 30 px before the windward edge at mid-height, pointing at
    // it; for a wind along Y it stands 46 px left of the plan at the windward end and is 30 to 60
    // px long.
    if (wa.axis == 0) {
        double y0 = py0 + ph / 2, edge = wa.sign > 0 ? px0 : px0 + pw, d = wa.sign > 0 ? -1.0 : 1.0;
        tail = {edge + d * 86, y0};
        tip = {edge + d * 30, y0};
    } else {
        double x0 = px0 - 46, edge = wa.sign > 0 ? py0 + ph : py0, d = wa.sign > 0 ? -1.0 : 1.0;
        tail = {x0, edge};
        tip = {x0, edge + d * std::min(60.0, std::max(30.0, ph * 0.8))};
    }
    p.arrow(tail, tip, "#0f766e", 3, 12, "wind");
    if (wa.axis == 0) p.label({(tail.x + tip.x) / 2, tail.y - 10}, "바람", {12, "middle", "#0f766e", true});
    else p.label({tail.x - 10, (tail.y + tip.y) / 2 + 4}, "바람", {12, "end", "#0f766e", true});

    // Axes and plan dimensions.
    Pt o{40, top + 40};
    p.arrow(o, {o.x + 30, o.y}, "#b91c1c", 1.5, 7, "axis X");
    p.label({o.x + 38, o.y + 4}, "X", {12, "start", "#b91c1c", true});
    p.arrow(o, {o.x, o.y - 30}, "#15803d", 1.5, 7, "axis Y");
    p.label({o.x, o.y - 36}, "Y", {12, "middle", "#15803d", true});
    std::string xName = r.axisSwap ? "B" : "D", yName = r.axisSwap ? "D" : "B";
    p.label({px0 + pw / 2, py0 + ph + 34}, xName + " = " + fmt(LX, 2) + " m", {12, "middle", "#3f3f46"});
    p.label({px0 + pw + 30, py0 + ph - 2}, yName + " = " + fmt(LY, 2) + " m", {12, "start", "#3f3f46"});

    // Legend lines are 18 px apart, matching the height reserved for them.
    double y = top + boxH + 58;
    for (const auto& line : legend) {
        p.label({24, y}, line, {11, "start", kInk});
        y += 18;
    }
    p.label({24, y}, "H = " + fmt(r.H, 2) + " m · 구역 거리는 풍상측 모서리에서 · PF 값은 Cpi+ / Cpi− 순",
           {11, "start", kGrey});
    return p.str();
}

namespace {

// A profile with a step where the value drops with height (the jump at zb when zb > 0.8H).
std::vector<Pt> stepLine(const std::vector<std::pair<double, double>>& zv, auto&& X, auto&& Y) {
    std::vector<Pt> out;
    for (std::size_t i = 0; i < zv.size(); ++i) {
        // The relative tolerance keeps rounding noise from counting as a drop. At a real drop a
        // point with the new value at the previous height is inserted: (z 10, 1.2) then (z 12,
        // 1.0) draws across at z = 10 from 1.2 to 1.0 and then up to z = 12.
        if (i > 0 && zv[i].second < zv[i - 1].second - 1e-12 * std::max(1.0, std::fabs(zv[i - 1].second)))
            out.push_back({X(zv[i].second), Y(zv[i - 1].first)});
        out.push_back({X(zv[i].second), Y(zv[i].first)});
    }
    return out;
}

}  // namespace

std::string heightProfileSvg(const WindResult& r, std::string_view key) {
    const Direction* d = findDir(r, key);
    std::string title = dirAxisLabel(r, key) + " 풍상벽 높이별 분포 (kz · PF)";
    if (!d) return noteFigure(title, "이 방향의 결과가 없습니다");
    std::vector<const HeightRow*> rows;
    // Only rows with a finite height and kz are plotted.
    for (const auto& row : d->wall.heightTable)
        if (std::isfinite(row.z) && std::isfinite(row.kz)) rows.push_back(&row);
    if (rows.empty()) return noteFigure(title, "높이별 값이 없습니다");

    const double Hh = 352, pt = 62, pb = 282;
    Pen p(kW, Hh);
    p.label({16, 22}, title, {13, "start", kInk, true});
    // The pressure range starts from zero, so the axis always includes 0; an empty or flat range
    // is widened to one unit.
    double zmax = 0, kmax = 0, pmin = 0, pmaxv = 0;
    for (auto* row : rows) {
        zmax = std::max(zmax, row->z);
        kmax = std::max(kmax, row->kz);
        for (double v : row->P) {
            pmin = std::min(pmin, fin(v));
            pmaxv = std::max(pmaxv, fin(v));
        }
    }
    if (!(zmax > 0)) zmax = 1;
    if (!(kmax > 0)) kmax = 1;
    if (pmaxv - pmin <= 0) pmaxv = pmin + 1;
    // An 8 % margin is added only on the sides of zero where values exist.
    double padP = (pmaxv - pmin) * 0.08;

    auto zTicks = figure::niceTicks(0, zmax, 5);
    struct Panel {
        double x0, x1, lo, hi;
        std::string axis;
    };
    auto kTicks = figure::niceTicks(0, kmax * 1.1, 4);
    auto pTicks = figure::niceTicks(pmin - (pmin < 0 ? padP : 0), pmaxv + (pmaxv > 0 ? padP : 0), 4);
    // Each panel's range reaches at least to its outermost tick, so the ticks never fall outside
    // the frame.
    Panel left{70, 290, 0, std::max(kmax * 1.1, kTicks.back()), "kz"};
    Panel right{390, 610, std::min(pTicks.front(), pmin), std::max(pTicks.back(), pmaxv), "PF (N/m²)"};
    double zTop = std::max(zmax, zTicks.back());
    // Maps heights from 0 at the bottom (pb) to zTop at the top (pt); both panels share it.
    auto Y = [&](double z) { return pb - (pb - pt) * z / zTop; };
    // The Cpi legend stands in the top left of the PF panel; labels step aside from it.
    figure::LabelPlacer labels(p);
    const std::array<std::string, 2> legendText{"Cpi+ " + sgn(r.cpiWall[0], 2), "Cpi− " + sgn(r.cpiWall[1], 2)};
    const double legendX = right.x0 + 10, legendY = pt + 16;
    // Reserves the legend's box, sized to the wider of its two texts, before any placed label can
    // land on it.
    labels.avoid({legendX - 4, legendY - 13,
                  legendX + 32 + std::max(figure::textWidth(legendText[0], 11), figure::textWidth(legendText[1], 11)),
                  legendY + 16 + 5});

    // Reference-height labels go last: the values at the ends of the curves keep their places.
    std::vector<std::pair<Pt, std::string>> refs;
    for (const Panel* pn : {&left, &right}) {
        auto X = [&](double v) { return pn->x0 + (pn->x1 - pn->x0) * (v - pn->lo) / (pn->hi - pn->lo); };
        p.rect(pn->x0, pt, pn->x1 - pn->x0, pb - pt, "#ffffff", "#a1a1aa", 1);
        figure::yTicks(p, zTicks, Y, pn->x0, pn->x1);
        figure::xTicks(p, pn == &left ? kTicks : pTicks, X, pb, pn->lo, pn->hi);
        if (pn == &right && pn->lo < 0 && pn->hi > 0) p.line({X(0), pt}, {X(0), pb}, kGrey, 1);
        p.label({(pn->x0 + pn->x1) / 2, pb + 34}, pn->axis, {12, "middle", kInk});
        p.label({pn->x0 - 6, pt - 10}, "z (m)", {11, "end", kInk});
        // Reference heights.
        double zb = fin(r.rg.zb), h8 = 0.8 * fin(r.H);
        for (auto [zz, name] : {std::pair{zb, std::string("zb")}, std::pair{h8, std::string("0.8H")}}) {
            if (!(zz > 0 && zz < zmax)) continue;
            p.line({pn->x0, Y(zz)}, {pn->x1, Y(zz)}, "#f59e0b", 1, "5 3");
            refs.push_back({{pn->x0 + 4, Y(zz) - 4}, name + " = " + fmt(zz, 2) + " m"});
        }
    }

    // kz.
    {
        auto X = [&](double v) { return left.x0 + (left.x1 - left.x0) * (v - left.lo) / (left.hi - left.lo); };
        std::vector<std::pair<double, double>> zv;
        for (auto* row : rows) zv.push_back({row->z, row->kz});
        p.polyline(stepLine(zv, X, Y), kInk, 1.6);
        for (auto [z, v] : zv) p.circle({X(v), Y(z)}, 2.4, kInk, "none");
        auto [zt, vt] = zv.back();
        auto [z0, v0] = zv.front();
        labels.text({X(vt) - 6, Y(zt) - 8}, fmt(vt, 3), {11, "end", kInk, true, true});
        // The bottom value is only labelled when it differs from the top one by more than 5e-4, so
        // a constant kz gets one label.
        if (std::fabs(v0 - vt) > 5e-4) labels.text({X(v0) - 6, Y(z0) - 6}, fmt(v0, 3), {11, "end", kInk, true, true});
    }
    // PF for both Cpi sets.
    {
        auto X = [&](double v) { return right.x0 + (right.x1 - right.x0) * (v - right.lo) / (right.hi - right.lo); };
        const std::array<const char*, 2> col{"#b91c1c", "#1d4ed8"};
        const std::array<const char*, 2> dash{"", "5 3"};
        int dec = decimalsFor(std::max(std::fabs(pmin), std::fabs(pmaxv)));
        for (int k = 0; k < 2; ++k) {
            std::vector<std::pair<double, double>> zv;
            for (auto* row : rows) zv.push_back({row->z, fin(row->P[k])});
            p.polyline(stepLine(zv, X, Y), col[k], 1.6, dash[k]);
            for (auto [z, v] : zv) p.circle({X(v), Y(z)}, 2.2, col[k], "none");
            auto [zt, vt] = zv.back();
            // The Cpi− label sits 13 px higher and is anchored at its end, so the two top values
            // spread apart when they are close.
            labels.text({X(vt) + (k == 0 ? 6 : -6), Y(zt) - 8 - 13 * k}, sgn(vt, dec),
                   {11, k == 0 ? "start" : "end", col[k], true, true});
        }
        for (int k = 0; k < 2; ++k) {
            p.line({legendX, legendY + 16 * k - 4}, {legendX + 22, legendY + 16 * k - 4}, col[k], 1.6, dash[k]);
            p.label({legendX + 28, legendY + 16 * k}, legendText[k], {11, "start", col[k], false, true});
        }
    }
    for (const auto& [at, text] : refs) labels.text(at, text, {10, "start", "#b45309", false, true});
    p.label({16, Hh - 8},
           "GD = " + fmt(d->GD.GD, 3) + " · qH = " + fmt(r.qH, 1) + " N/m² · Cpe = " + d->wall.wwFormula +
               " · 대표 kz = " + fmt(d->wall.kz, 3),
           {11, "start", kGrey});
    return p.str();
}

std::string faceCaseSvg(const WindResult& r, const LoadCase& c, const ViewAngle& view) {
    Shape s = shapeOf(r);
    Model m = modelOf(s);
    Camera cam = cameraOf(view);
    std::vector<Face3> faces = facesOf(m);
    const double top = 34, areaH = 330;
    Pen p(kW, top + areaH + 44);

    std::string what;
    // Only names of at least three characters starting with 'W' get a description: 'Z' as the
    // second character marks the downward roof envelope, otherwise the second is the axis and a
    // '-' third character the negative sense.
    if (c.name.size() >= 3 && c.name[0] == 'W') {
        if (c.name[1] == 'Z') what = "지붕 하향 (정압) 포락";
        else what = std::string(c.name[2] == '-' ? "−" : "+") + c.name[1] + " 방향 바람";
    }
    p.label({16, 22}, "케이스 " + c.name + (what.empty() ? "" : " · " + what), {13, "start", kInk, true});
    p.label({kW - 16, 22}, "단위 kN/m²", {11, "end", kGrey});

    // The wind as an indicator beside the axis triad, drawn in the same view.
    std::optional<P3> wind;
    // A wind direction only exists for the X and Y cases; the roof envelope case has none.
    if (c.name.size() >= 3 && (c.name[1] == 'X' || c.name[1] == 'Y')) {
        double sg = c.name[2] == '-' ? -1 : 1;
        wind = c.name[1] == 'X' ? P3{sg, 0, 0} : P3{0, sg, 0};
    }
    std::vector<Pt> all;
    for (const auto& f : faces)
        for (auto q : f.p) all.push_back(cam(q));
    Fit fit = fitTo(all, 120, top + 46, kW - 240, areaH - 92);
    auto P = [&](P3 q) { return fit(cam(q)); };
    std::vector<Pt> bpts;
    for (const auto& f : faces)
        for (auto q : f.p) bpts.push_back(P(q));
    std::vector<Pt> sil = hull(bpts);
    Pt centre = centroid(sil);

    double vmax = 0;
    for (double v : c.v) vmax = std::max(vmax, std::fabs(fin(v)));
    if (!(vmax > 0)) vmax = 1;
    auto tint = [&](int face, double v) {
        // PHYS_SIGN turns the stored sign into physical pressure (positive) or suction (negative);
        // values under 5e-4 count as zero and stay grey.
        double phys = fin(v) * PHYS_SIGN[face];
        if (std::fabs(phys) < 5e-4) return "#f4f4f5";
        return phys > 0 ? "#fecaca" : "#bfdbfe";
    };
    auto ink = [&](int face, double v) {
        double phys = fin(v) * PHYS_SIGN[face];
        if (std::fabs(phys) < 5e-4) return kGrey;
        return phys > 0 ? kPress : kSuct;
    };

    drawFaces(p, faces, cam, P, [&](const Face3& f) { return tint(f.face, c.v[f.face]); });
    // Face names with their values: where two faces' spots meet on the page (the roof over a long
    // wall), the later block steps aside instead of covering the other.
    figure::LabelPlacer labels(p);
    // Per face: the direction the load acts in (walls: the global axis by the value's sign; roof: its
    // upward normal by the sign), an arrow onto the face for pressure and away from it for suction.
    for (int id = 0; id < FACE_COUNT; ++id) {
        // Each face id is handled once; a gable roof contributes two planes under the one id.
        double v = fin(c.v[id]);
        std::vector<const Face3*> planes;
        for (const auto& f : faces)
            if (f.face == id) planes.push_back(&f);
        if (planes.empty()) continue;
        const Face3* lab = planes.front();
        double bestA = -1;
        for (auto* f : planes) {
            std::vector<Pt> q;
            for (auto x : f->p) q.push_back(P(x));
            double a = 0;
            for (std::size_t i = 0; i < q.size(); ++i)
                a += q[i].x * q[(i + 1) % q.size()].y - q[(i + 1) % q.size()].x * q[i].y;
            // The label plane is the one with the largest projected area, a hidden plane counting
            // 1/1000 of its area.
            a = std::fabs(a) * (cam.facing(f->n) ? 1 : 1e-3);
            if (a > bestA) bestA = a, lab = f;
        }
        // Arrow length grows from 16 px at zero to 46 px at the largest magnitude in the case.
        bool pressure = v * PHYS_SIGN[id] > 0;
        double L = 16 + 30 * std::fabs(v) / vmax;
        std::string cls = std::string("load ") + std::string(FACE_KEY[id]);
        // The arrow always lies on the outer side of its face (pressure comes from outside, suction
        // pulls outwards); the label sits inside a seen face or beyond the arrow of a hidden one.
        Pt labelAt{}, labelDir{0, 1};
        bool labelSeen = false;
        for (auto* f : planes) {
            std::vector<Pt> q;
            for (auto x : f->p) q.push_back(P(x));
            Pt c0 = centroid(q);
            // A plane counts as seen only if it faces the camera and the label plane's doubled
            // area is over 300 px².
            bool seen = cam.facing(f->n) && bestA > 300;
            Pt out = cam.dir(f->n);
            double Lo = std::hypot(out.x, out.y);
            Pt outU = Lo > 1e-9 ? Pt{out.x / Lo, out.y / Lo} : Pt{0, -1};
            Pt anchor = seen ? c0 : outsideSpot(sil, c0, out, centre, 8);
            // When the outward normal barely shows on the page the face is seen nearly head-on,
            // and its label drops 20 px below the centre.
            bool headOn = Lo < 0.2;
            if (f == lab) {
                labelSeen = seen;
                if (seen) labelAt = headOn ? Pt{c0.x, c0.y + 20} : Pt{c0.x - outU.x * 22, c0.y - outU.y * 22};
                else labelAt = {anchor.x + outU.x * (L + 14), anchor.y + outU.y * (L + 14)};
                labelDir = outU;
            }
            // Near-zero values draw no arrow, but the label position is still set above.
            if (std::fabs(v) < 5e-7) continue;
            // Walls act along the global axis by the value's sign (left/right on X, front/rear on
            // Y); the roof acts along each plane's own normal.
            P3 act = id == LEFT || id == RIGHT ? P3{v > 0 ? 1.0 : -1.0, 0, 0}
                     : id == ROOF              ? f->n * (v > 0 ? 1.0 : -1.0)
                                               : P3{0, v > 0 ? 1.0 : -1.0, 0};
            Pt dd = cam.dir(act);
            double Ld = std::hypot(dd.x, dd.y);
            if (Ld < 0.2) {  // acting along the line of sight: a dot (towards the viewer) or a cross
                p.circle(anchor, 6, "#ffffff", ink(id, v), 1.4);
                if (dot(act, cam.c) > 0) p.circle(anchor, 2, ink(id, v), "none");
                else {
                    p.line({anchor.x - 4, anchor.y - 4}, {anchor.x + 4, anchor.y + 4}, ink(id, v), 1.4);
                    p.line({anchor.x - 4, anchor.y + 4}, {anchor.x + 4, anchor.y - 4}, ink(id, v), 1.4);
                }
                continue;
            }
            dd = {dd.x / Ld, dd.y / Ld};
            // Pressure arrows end on the anchor and suction arrows start there, so pressure points
            // into the face.
            if (pressure) p.arrow({anchor.x - dd.x * L, anchor.y - dd.y * L}, anchor, ink(id, v), 2, 9, cls);
            else p.arrow(anchor, {anchor.x + dd.x * L, anchor.y + dd.y * L}, ink(id, v), 2, 9, cls);
        }
        // A label inside a seen face is centred; one outside is anchored by its outward direction,
        // and when that is vertical it is nudged above or below the arrow tip.
        std::string anchorTxt = labelSeen ? "middle" : anchorFor(labelDir.x);
        Pt at = labelAt;
        if (!labelSeen && anchorTxt == "middle") at.y += labelDir.y < 0 ? -4 : 14;
        else at.y += 6;
        // Two-line block of face key and value, placed so it steps aside from blocks already on
        // the page.
        labels.block({at.x, at.y - 14},
                     {{std::string(FACE_KEY[id]), {11, anchorTxt, labelSeen ? "#3f3f46" : kGrey, true, true}},
                      {sgn(v, 3), {13, anchorTxt, ink(id, v), true, true}}},
                     14);
    }

    drawTriad(p, cam, {44, top + areaH - 24});
    // The wind indicator uses the same camera as the building; a wind whose projection is shorter
    // than 0.15 is drawn as a dot or a cross instead of an arrow.
    if (wind) {
        Pt w = cam.dir(*wind), o{130, top + areaH - 30};
        double L = std::hypot(w.x, w.y);
        if (L >= 0.15) {
            w = {w.x / L, w.y / L};
            p.arrow({o.x - w.x * 26, o.y - w.y * 26}, {o.x + w.x * 26, o.y + w.y * 26}, "#0f766e", 3.2, 12, "wind");
        } else {
            p.circle(o, 9, "#ffffff", "#0f766e", 2);
            if (dot(*wind, cam.c) > 0) {  // blowing towards the viewer: a dot, away: a cross
                p.circle(o, 3, "#0f766e", "none");
            } else {
                p.line({o.x - 5, o.y - 5}, {o.x + 5, o.y + 5}, "#0f766e", 2);
                p.line({o.x - 5, o.y + 5}, {o.x + 5, o.y - 5}, "#0f766e", 2);
            }
        }
        p.label({o.x, o.y + 34}, "바람", {12, "middle", "#0f766e", true});
    }
    p.label({16, top + areaH + 30},
           "벽 = 전체좌표 부호(+X · +Y 방향이 +) · 지붕 = 지붕면 법선 방향(상향 +) · 빨강 정압 · 파랑 부압",
           {11, "start", kGrey});
    return p.str();
}

}  // namespace kesto::wind
