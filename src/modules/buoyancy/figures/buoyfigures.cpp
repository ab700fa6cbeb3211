/*
 * Draws the foundation base plan as an SVG string. It uses the result's nodes, tributary cells and
 * outline when a result is given, and the typed points otherwise. It fits all finite coordinates
 * into a fixed 460 × 360 frame and colours each cell and node by its row's ok flag.
 */
#include "modules/buoyancy/figures/buoyfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/svgpen.h"

namespace kesto::buoy {

namespace {
using figure::Pen;
using figure::Pt;
// Missing or non-numeric members give NaN, which grow and the node loop skip, so such a node is
// left out rather than drawn at zero.
double num(const Json& j, const char* k) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : NAN;
}
}  // namespace

std::string planSvg(const Json& S, const Json& res) {
    const double W = 460, H = 360;
    Pen p(W, H);
    const bool have = res.is_object() && res.contains("nodes");
    // A result carrying nodes takes precedence, so the plan shows the checked rows with their ok
    // flags rather than the raw input points.
    const Json pts = have ? res["nodes"] : S.value("pts", Json::array());
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    auto grow = [&](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    };
    for (const auto& n : pts) grow(num(n, "x"), num(n, "y"));
    if (have)
        for (const auto& q : res.value("outline", Json::array())) grow(q[0].get<double>(), q[1].get<double>());
    p.text({10, 18}, "기초 저면", {12, "start", "#111", true});
    // The bounds stay infinite when no node has finite coordinates, so only a prompt is drawn.
    if (!std::isfinite(x0)) {
        p.text({W / 2, H / 2}, "From Gen 으로 기초 저면 절점을 읽으십시오", {12, "middle", "#71717a"});
        return p.str();
    }
    const double span = std::max({x1 - x0, y1 - y0, 1e-6});
    // Each axis is floored at 5% of the larger span: a 10 × 0 m line of nodes gets min(420/10,
    // 300/0.5) = 42 px/m instead of dividing by zero.
    const double sc = std::min((W - 40) / std::max(x1 - x0, span * 0.05), (H - 60) / std::max(y1 - y0, span * 0.05));
    const double ox = (W - (x1 - x0) * sc) / 2, oy = 30 + ((H - 40) - (y1 - y0) * sc) / 2;
    // Y is flipped because SVG y grows downward.
    auto P = [&](double x, double y) { return Pt{ox + (x - x0) * sc, oy + (y1 - y) * sc}; };
    if (have) {
        const Json& cells = res.value("cells", Json::array());
        const Json& rows = res["nodes"];
        // Cell i is paired with row i; entries beyond the shorter array are not drawn.
        for (std::size_t i = 0; i < cells.size() && i < rows.size(); ++i) {
            std::vector<Pt> poly;
            for (const auto& q : cells[i]) poly.push_back(P(q[0].get<double>(), q[1].get<double>()));
            if (poly.size() >= 3) p.polygon(poly, rows[i].value("ok", true) ? "#dcfce7" : "#fee2e2", "#a1a1aa", 0.5, {}, "cell");
        }
        std::vector<Pt> outline;
        for (const auto& q : res.value("outline", Json::array())) outline.push_back(P(q[0].get<double>(), q[1].get<double>()));
        if (outline.size() >= 3) p.polygon(outline, "none", "#18181b", 1.6, {}, "outline");
    }
    const bool many = pts.size() > 400;
    for (const auto& n : pts) {
        const double x = num(n, "x"), y = num(n, "y");
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        const bool ok = !have || n.value("ok", true);
        p.circle(P(x, y), many ? 1.2 : 2.6, ok ? "#15803d" : "#dc2626", "none", 0);
    }
    p.text({W - 10, H - 8}, fmt(x1 - x0, 1) + " × " + fmt(y1 - y0, 1) + " m", {10, "end", "#52525b"});
    return p.str();
}

}  // namespace kesto::buoy
