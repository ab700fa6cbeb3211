/*
 * Turns a calculation result record into a storey plan drawn as SVG text. planStoreys lists the
 * storey names, and planBeams pulls one storey's beams into PlanBeam values. planFrame fits their
 * bounding box into the drawing at one scale for both axes. planSvg draws in three layers: halos
 * for picked beams first, then each beam's polyline, then the labels, so each layer lies over the
 * one before. planSvg recomputes the frame itself, so a caller who runs planFrame with the same
 * beams and size gets the mapping the drawing used.
 */
#include "modules/beam/figures/beamfigures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/figure/svgpen.h"

namespace kesto::beam {

using figure::Pen;
using figure::Pt;

const char* groupColour(int group, char kind) {
    static const char* c[12] = {"#2563eb", "#059669", "#d97706", "#7c3aed", "#0891b2", "#65a30d",
                                "#db2777", "#4f46e5", "#0d9488", "#ca8a04", "#9333ea", "#0284c7"};
    // Small beams ('B') start six places further on in the cycle, so group 0 kind 'B' and group 6
    // kind 'G' both give index 6.
    const int g = group + (kind == 'B' ? 6 : 0);
    // The double modulo keeps the index in 0..11 for negative groups: group -1 kind 'G' gives ((-1
    // % 12) + 12) % 12 = 11.
    return c[((g % 12) + 12) % 12];
}

std::vector<PlanBeam> planBeams(const Json& result, const std::string& storey, const std::vector<std::string>& picked) {
    std::vector<PlanBeam> out;
    // A result without "beams" gives an empty list, which planSvg draws as the empty-storey
    // message.
    if (!result.is_object() || !result.contains("beams")) return out;
    for (const auto& b : result["beams"]) {
        if (b.value("story", std::string()) != storey) continue;
        PlanBeam p;
        // Points that are not two-number arrays are dropped, so a beam can end up with fewer than
        // two points; planSvg then neither draws nor labels it.
        for (const auto& q : b.value("pts", Json::array()))
            if (q.is_array() && q.size() == 2 && q[0].is_number() && q[1].is_number())
                p.pts.push_back({q[0].get<double>(), q[1].get<double>()});
        p.b = b.value("b", 0.0);
        p.key = b.value("key", std::string());
        const std::string name = b.value("name", std::string());
        p.label = name.empty() ? p.key : name;
        p.group = b.value("group", -1);
        const std::string kind = b.value("kind", std::string("G"));
        p.kind = kind.empty() ? 'G' : kind[0];
        // Any "dia" member marks the beam as designed, whatever its value.
        p.designed = b.contains("dia");
        p.ok = b.value("state", std::string()) == "ok";
        p.picked = std::find(picked.begin(), picked.end(), p.key) != picked.end();
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<std::string> planStoreys(const Json& result) {
    std::vector<std::string> out;
    if (!result.is_object() || !result.contains("beams")) return out;
    for (const auto& b : result["beams"]) {
        const std::string s = b.value("story", std::string());
        // Keeps the first-seen order; a beam without "story" adds an empty storey name.
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

PlanFrame planFrame(const std::vector<PlanBeam>& beams, double W, double H) {
    // Sentinel bounds: if no beam has a point, x0 stays above x1.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const auto& b : beams)
        for (const auto& [x, y] : b.pts) {
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    PlanFrame f;
    f.height = H;
    // With no points the frame keeps k = 1 and zero offsets, with only the height set.
    if (x0 > x1) return f;
    const double m = 40, top = 28;
    // Spans are floored at 1000 mm, so a tiny plan is not blown up; a 1 mm beam is scaled as if it
    // spanned 1000 mm.
    const double spanX = std::max(x1 - x0, 1000.0), spanY = std::max(y1 - y0, 1000.0);
    // The smaller of the two fits is used, so the plan is not distorted, and top keeps 28 px for
    // the title row. With W=720, H=480 and spans of 7200 by 6000: 640/7200 ≈ 0.089 and 372/6000 =
    // 0.062, so k = 0.062.
    f.k = std::min((W - 2 * m) / spanX, (H - 2 * m - top) / spanY);
    f.x0 = x0;
    f.y0 = y0;
    // Centres the plan in the space left over; in the example ox = 40 + (640 − 446.4)/2 = 136.8.
    f.ox = m + ((W - 2 * m) - spanX * f.k) / 2;
    // oy is counted from the bottom edge, because toDrawing flips y with height − oy; in the
    // example it is 40 + (372 − 372)/2 = 40.
    f.oy = m + ((H - 2 * m - top) - spanY * f.k) / 2;
    return f;
}

std::string planSvg(const std::vector<PlanBeam>& beams, const std::string& storey, double W, double H, const std::string& hint) {
    Pen pen(W, H);
    pen.rect(0, 0, W, H, "#ffffff", "none");
    pen.text({12, 20}, storey + " 보 배치", {13, "start", "#111", true});
    if (!hint.empty()) pen.text({W - 12, 20}, hint, {11, "end", "#6b7280"});
    if (beams.empty()) {
        pen.text({W / 2, H / 2}, "이 층에 보가 없습니다", {13, "middle", "#6b7280"});
        return pen.str();
    }
    const PlanFrame f = planFrame(beams, W, H);
    auto pts = [&](const PlanBeam& b) {
        std::vector<Pt> p;
        for (const auto& [x, y] : b.pts) {
            auto d = f.toDrawing(x, y);
            p.push_back({d.first, d.second});
        }
        return p;
    };
    // Model width in mm times the scale, clamped to 3..8 px; at k = 0.062, b = 400 gives 24.8 and
    // becomes 8, while b = 20 gives 1.24 and becomes 3.
    auto width = [&](const PlanBeam& b) { return std::clamp(b.b * f.k, 3.0, 8.0); };
    for (const auto& b : beams) {
        // Halos are drawn before any beam so the beam line lies on top of its halo.
        if (!b.picked || b.pts.size() < 2) continue;
        std::string s;
        for (const Pt& q : pts(b)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%s%.1f,%.1f", s.empty() ? "" : " ", q.x, q.y);
            s += buf;
        }
        char w[32];
        // The halo is 10 px wider than the beam line it surrounds.
        std::snprintf(w, sizeof w, "%.1f", width(b) + 10);
        pen.raw("<polyline points=\"" + s + "\" fill=\"none\" stroke=\"#f59e0b\" stroke-opacity=\"0.35\" stroke-width=\"" + w +
                "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"/>");
    }
    for (const auto& b : beams) {
        if (b.pts.size() < 2) continue;
        std::string colour = "#9ca3af";
        // An undesigned beam stays grey whatever its state; a designed beam that is not "ok" is
        // drawn red.
        if (b.designed) colour = b.ok ? groupColour(b.group, b.kind) : "#dc2626";
        pen.polyline(pts(b), colour, width(b));
    }
    // Labels at the middle of each beam's length.
    for (const auto& b : beams) {
        const auto p = pts(b);
        if (p.size() < 2) continue;
        double total = 0;
        for (std::size_t i = 0; i + 1 < p.size(); ++i) total += std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
        double half = total / 2;
        Pt at = p.front();
        for (std::size_t i = 0; i + 1 < p.size(); ++i) {
            const double s = std::hypot(p[i + 1].x - p[i].x, p[i + 1].y - p[i].y);
            // Walks the segments, taking each length off the remaining half until the half falls
            // inside one; s > 0 skips zero-length segments so nothing is divided by zero. For
            // nodes at 0, 3600 and 7200 mm on one line, half equals the first segment, so the
            // label sits on the middle node.
            if (s >= half && s > 0) {
                at = {p[i].x + (p[i + 1].x - p[i].x) * half / s, p[i].y + (p[i + 1].y - p[i].y) * half / s};
                break;
            }
            half -= s;
        }
        // Set 5 px above the midpoint so the text clears the line.
        pen.text({at.x, at.y - 5}, b.label, {9, "middle", "#111", false, true});
    }
    return pen.str();
}

}  // namespace kesto::beam
