#pragma once
// Pieces every wind drawing shares on top of the figure kit: colours, sign-aware value text, the 3D
// camera with its fit to the page, silhouettes for placing labels, and the axis triad. Internal to the
// figures layer.
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "core/figure/svgpen.h"
#include "modules/wind/figures/windfigures.h"

namespace kesto::wind::fig {

using figure::Pen;
using figure::Pt;

constexpr double kW = 640;  // every figure: about 170 mm wide on the report page
constexpr const char* kInk = "#111111";
constexpr const char* kGrey = "#71717a";
constexpr const char* kPress = "#dc2626";  // pressure onto a face
constexpr const char* kSuct = "#2563eb";   // suction away from a face
constexpr const char* kWind = "#0f766e";
constexpr double kPi = std::numbers::pi;

inline double fin(double v, double fallback = 0) { return figure::finiteOr(v, fallback); }
double pos(double v);

// A value with its sign always shown ("+0.512", "-0.301", "0.000").
std::string sgn(double v, int dec);

// A figure that only says why it could not be drawn (still a complete SVG).
std::string noteFigure(std::string_view title, std::string_view msg);

struct P3 {
    double x = 0, y = 0, z = 0;
};
inline P3 operator+(P3 a, P3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline P3 operator-(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline P3 operator*(P3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline P3 cross(P3 a, P3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
P3 unit(P3 a);

// A parallel projection: c points from the scene to the viewer, r and u span the page.
struct Camera {
    P3 c, r, u;
    Pt operator()(P3 p) const { return {dot(p, r), -dot(p, u)}; }
    Pt dir(P3 d) const { return {dot(d, r), -dot(d, u)}; }
    bool facing(P3 normal) const { return dot(normal, c) > 1e-9; }
};
Camera cameraOf(const ViewAngle& v);

// Maps projected points into a screen box, keeping proportions.
struct Fit {
    double s = 1, ox = 0, oy = 0;
    Pt operator()(Pt p) const { return {ox + p.x * s, oy + p.y * s}; }
};
Fit fitTo(const std::vector<Pt>& pts, double x0, double y0, double w, double h);

Pt centroid(const std::vector<Pt>& p);
std::vector<Pt> hull(std::vector<Pt> p);
bool insideHull(const std::vector<Pt>& h, Pt q);
// A label spot for something hidden behind the drawing: walked out along dir until it clears the
// silhouette.
Pt outsideSpot(const std::vector<Pt>& silhouette, Pt from, Pt dir, Pt centre, double clear);
// Text anchor for a label placed in the direction dx (unit x component) from its point.
std::string anchorFor(double dx);

// The coordinate triad of the global axes in a corner.
void drawTriad(Pen& p, const Camera& cam, Pt at);

}  // namespace kesto::wind::fig
