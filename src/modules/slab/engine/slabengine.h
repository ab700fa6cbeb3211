#pragma once
// Polygon geometry for slab panels that are not four-sided: the panel is replaced by the enclosing
// rectangle of least width. The least width equals the shortest distance across the panel, so the
// short span is never underestimated; the long span errs long. Works in the units of the coordinates.
#include <vector>

#include "base/json.h"

namespace kesto::slab {

struct P3 {
    double x = 0, y = 0, z = 0;
};
struct P2 {
    double x = 0, y = 0;
};

struct SpanResult {
    bool ok = false;
    double A3 = 0;     // true area of the polygon
    double Ls = 0;     // short side of the least-width enclosing rectangle
    double Ll = 0;     // long side
    double ratio = 0;  // Ll / Ls
    double fill = 0;   // A3 / (Ls·Ll): how much of the rectangle the panel fills
    bool convex = false;

    Json toJson() const;
};

// The least-width rectangle around a convex hull.
struct Calipers {
    double width;  // infinite when the hull has no edge of length
    double Ls, Ll;
};

class SlabEngine {
public:
    // Enclosing rectangle of least width of a polygon given as its corner points in order.
    static SpanResult spans(const std::vector<P3>& points);

    // Drops non-finite points, consecutive duplicates and a closing point equal to the first.
    static std::vector<P3> clean(const std::vector<P3>& points);
    // True area by Newell's method, which stays exact for sloping and slightly warped polygons.
    static double area3d(const std::vector<P3>& points);
    // Coordinates in the polygon's own plane; empty when the points span no plane.
    static std::vector<P2> toPlane(const std::vector<P3>& points);
    // Counter-clockwise convex hull without collinear points (monotone chain).
    static std::vector<P2> hull(std::vector<P2> points);
    static Calipers calipers(const std::vector<P2>& hull);
    // Collinear vertices (cross product below 1e-9) do not break convexity.
    static bool isConvex(const std::vector<P2>& points);
};

}  // namespace kesto::slab
