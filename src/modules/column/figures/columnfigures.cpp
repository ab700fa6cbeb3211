/*
 * Turns column results into SVG strings through the shared Pen. Plan data comes either from a live
 * ColumnRun or from the JSON result record, so a report can draw without rerunning. Both sources
 * become PlanColumn lists, which planSvg fits to the canvas. pmSvg draws one column's cached
 * interaction surface as two uniaxial panels, with the design's load cases plotted over them.
 */
#include "modules/column/figures/columnfigures.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/figure/svgpen.h"

namespace kesto::column {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

const char* groupColour(int group) {
    static const char* c[12] = {"#2563eb", "#059669", "#d97706", "#7c3aed", "#0891b2", "#65a30d",
                                "#db2777", "#4f46e5", "#0d9488", "#ca8a04", "#9333ea", "#0284c7"};
    // Wraps negative groups back into range: -1 gives ((-1 % 12) + 12) % 12 = 11, 12 gives 0.
    return c[((group % 12) + 12) % 12];
}

// Collects unique (storyIndex, name) pairs and sorts them, so storeys come out in index order
// however the results are ordered.
std::vector<std::string> planStoreys(const ColumnRun& r) {
    std::vector<std::pair<int, std::string>> s;
    for (const auto& c : r.results) {
        std::pair<int, std::string> k{c.col.storyIndex, c.col.story};
        if (std::find(s.begin(), s.end(), k) == s.end()) s.push_back(k);
    }
    std::sort(s.begin(), s.end());
    std::vector<std::string> out;
    for (auto& [i, n] : s) out.push_back(n);
    return out;
}

std::vector<PlanColumn> planColumns(const ColumnRun& r, const std::string& storey) {
    std::vector<PlanColumn> out;
    for (const auto& c : r.results) {
        if (c.col.story != storey) continue;
        PlanColumn p;
        // Positions are multiplied by the run's scope scale, while B and H are copied as they are.
        p.x = c.col.x * r.scope.scale;
        p.y = c.col.y * r.scope.scale;
        p.B = c.col.B;
        p.H = c.col.H;
        // A column without a group name is labelled by its element id.
        p.label = c.name.empty() ? std::to_string(c.col.id) : c.name;
        p.group = c.group;
        p.designed = c.designed();
        p.ok = c.state == ColumnResult::State::Ok;
        out.push_back(std::move(p));
    }
    return out;
}

// Reads fields already stored in plan units ("xm", "ym"). Missing fields fall back to 0, an empty
// name or group -1, and a column counts as designed when the record has a "lay" entry.
std::vector<PlanColumn> planColumns(const Json& result, const std::string& storey) {
    std::vector<PlanColumn> out;
    if (!result.is_object() || !result.contains("columns")) return out;
    for (const auto& c : result["columns"]) {
        if (c.value("story", std::string()) != storey) continue;
        PlanColumn p;
        p.x = c.value("xm", 0.0);
        p.y = c.value("ym", 0.0);
        p.B = c.value("B", 0.0);
        p.H = c.value("H", 0.0);
        const std::string name = c.value("name", std::string());
        p.label = name.empty() ? std::to_string(c.value("elem", 0LL)) : name;
        p.group = c.value("group", -1);
        p.designed = c.contains("lay");
        p.ok = c.value("state", std::string()) == "ok";
        out.push_back(std::move(p));
    }
    return out;
}

// Keeps first-seen order rather than sorting, unlike the ColumnRun overload.
std::vector<std::string> planStoreys(const Json& result) {
    std::vector<std::string> out;
    if (!result.is_object() || !result.contains("columns")) return out;
    for (const auto& c : result["columns"]) {
        const std::string s = c.value("story", std::string());
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;  // columns come in storey order
}

std::string planSvg(const std::vector<PlanColumn>& cols, const std::string& storey, double W, double Hh) {
    Pen pen(W, Hh);
    pen.rect(0, 0, W, Hh, "#ffffff", "none");
    if (cols.empty()) {
        pen.text({W / 2, Hh / 2}, "이 층에 기둥이 없습니다", {13, "middle", "#6b7280"});
        return pen.str();
    }
    // The bounding box covers column edges, not just centres, so end columns are drawn whole.
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const auto& c : cols) {
        x0 = std::min(x0, c.x - c.B / 2);
        x1 = std::max(x1, c.x + c.B / 2);
        y0 = std::min(y0, c.y - c.H / 2);
        y1 = std::max(y1, c.y + c.H / 2);
    }
    const double m = 40;
    // Spans have a floor of 1000 so that a single column, or a row of columns, does not blow up
    // the scale: one 600 × 600 column still uses a 1000 span.
    const double spanX = std::max(x1 - x0, 1000.0), spanY = std::max(y1 - y0, 1000.0);
    // One scale serves both axes, taken from the tighter fit, with 16 px kept for the title. For
    // the test plan (spans 14725 × 6325 on 720 × 480), k = min(640/14725, 384/6325) ≈ 0.0435 px
    // per unit.
    const double k = std::min((W - 2 * m) / spanX, (Hh - 2 * m - 16) / spanY);
    // Centres the drawing in the space the tighter axis leaves free.
    auto px = [&](double x) { return m + (x - x0) * k + ((W - 2 * m) - spanX * k) / 2; };
    // Flips y so that plan y grows upward on screen.
    auto py = [&](double y) { return Hh - m - (y - y0) * k - ((Hh - 2 * m - 16) - spanY * k) / 2; };
    pen.text({12, 20}, storey + " 기둥 배치", {13, "start", "#111", true});
    for (const auto& c : cols) {
        const double cx = px(c.x), cy = py(c.y);
        // Footprints below 6 px are raised to 6: a 50-wide column at k ≈ 0.0435 would otherwise be
        // about 2 px.
        const double w = std::max(6.0, c.B * k), h = std::max(6.0, c.H * k);
        std::string fill = "#9ca3af";
        // Grey without a design, red when designed but not Ok, group colour otherwise.
        if (c.designed) fill = c.ok ? groupColour(c.group) : "#dc2626";
        pen.rect(cx - w / 2, cy - h / 2, w, h, fill, "#111", 0.8);
        pen.text({cx, cy - h / 2 - 4}, c.label, {10, "middle", "#111", false, true});
    }
    return pen.str();
}

std::string pmSvg(const ColumnResult& c, const Options& opt, double W, double Hh) {
    // Returns an empty string when there is no design or the design has no section.
    if (!c.design || !c.design->sec) return {};
    const DesignResult& d = *c.design;
    SectionInput in{d.sec->B, d.sec->H, d.sec->fck, d.sec->fy, d.sec->cover, d.sec->dia, d.sec->tie, d.sec->nB, d.sec->nH};
    auto cs = cachedSurface(in, opt.phi);
    Pen pen(W, Hh);
    pen.rect(0, 0, W, Hh, "#ffffff", "none");
    // Two panels side by side with a 40 px left margin and a 20 px gap: at W = 640 each is 290
    // wide, starting at 40 and 350.
    const double pw = (W - 60) / 2;
    struct Panel {
        const char* axis;
        const char* title;
        double left;
    } panels[] = {{"xx", "P - My (H 방향)", 40}, {"yy", "P - Mz (B 방향)", 40 + pw + 20}};
    for (const auto& p : panels) {
        const auto cur = curve(cs->surf, p.axis);
        // Starting at mMax = 1, pMax = 1 and pMin = 0 keeps every range non-zero and the origin
        // inside the frame.
        double mMax = 1, pMin = 0, pMax = 1;
        for (auto& [P, M] : cur) {
            mMax = std::max(mMax, std::fabs(M));
            pMin = std::min(pMin, P);
            pMax = std::max(pMax, P);
        }
        // Load cases widen the ranges too, so points outside the curve stay on the panel.
        for (const auto& lc : d.cases) {
            const double M = std::string(p.axis) == "xx" ? lc.Mxx : lc.Myy;
            mMax = std::max(mMax, std::fabs(M));
            pMax = std::max(pMax, lc.Pu);
            pMin = std::min(pMin, lc.Pu);
        }
        const double top = 30, bottom = Hh - 30, left = p.left, right = p.left + pw;
        // Maps -1.1·mMax … +1.1·mMax across the panel, so M = 0 falls at the centre.
        auto X = [&](double M) { return left + (M / 1e6 + mMax / 1e6 * 1.1) / (2.2 * mMax / 1e6) * (right - left); };
        // Maps 1.1·pMin … 1.1·pMax from bottom to top. The divisor stays positive because pMin ≤ 0
        // < pMax.
        auto Y = [&](double P) { return bottom - (P - pMin * 1.1) / (pMax * 1.1 - pMin * 1.1) * (bottom - top); };
        pen.rect(left, top, right - left, bottom - top, "none", "#d1d5db", 0.8);
        pen.line({X(0), top}, {X(0), bottom}, "#9ca3af", 0.8);
        pen.line({left, Y(0)}, {right, Y(0)}, "#9ca3af", 0.8);
        // The section is symmetric: the curve for the other sign of the moment is its mirror.
        std::vector<Pt> pts, mirror;
        for (auto& [P, M] : cur) {
            pts.push_back({X(M), Y(P)});
            mirror.push_back({X(-M), Y(P)});
        }
        pen.polyline(pts, "#2563eb", 1.6);
        pen.polyline(mirror, "#2563eb", 1.6);
        for (const auto& lc : d.cases) {
            const double M = std::string(p.axis) == "xx" ? lc.Mxx : lc.Myy;
            // One marker per load case on each panel, taking the moment that matches the panel's
            // axis.
            pen.circle({X(M), Y(lc.Pu)}, 2.2, "#dc2626", "none");
        }
        pen.text({left + 4, top - 8}, p.title, {12, "start", "#111", true});
        pen.text({right, bottom + 16}, "M (kN·m)", {10, "end", "#374151"});
        pen.text({left + 4, top + 14}, "φPn (kN)", {10, "start", "#374151"});
    }
    return pen.str();
}

}  // namespace kesto::column
