/*
 * Builds the storey plan picture of the slab panels. planItems turns each row of a storey run into
 * a polygon with fill, hatching, two label lines and an optional arrow for the chosen view,
 * planLegend gives the matching key, planFrame fits all polygons into the picture, and planSvg
 * draws polygons, labels and legend in that order. Load bands and thickness colours are fixed over
 * the whole storey before any item is filled. A skipped panel overrides the fill and label of
 * every view, and panels of other classes are dimmed only at drawing time.
 */
#include "modules/slab/figures/slabfigures.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "base/numfmt.h"
#include "core/figure/marks.h"

namespace kesto::slab {

namespace {

constexpr std::string_view kSkipFill = "#e4e4e7";
constexpr std::string_view kNoneFill = "#f4f4f5";
// Thickness colours are assigned by the rank of the rounded thickness within the storey and wrap
// after eight.
const char* kThickPalette[] = {"#1d4ed8", "#15803d", "#7e22ce", "#0e7490", "#b45309", "#4338ca", "#4d7c0f", "#475569"};
// Load band colours by index, 0 for the smallest load and 4 for the largest, as the legend pairs
// them.
const char* kLoadPalette[] = {"#dbeafe", "#93c5fd", "#3b82f6", "#1d4ed8", "#1e3a8a"};

// A light tint of a colour, so labels stay readable on it.
std::string tint(std::string_view hex, double k = 0.72) {
    // Any text other than seven characters comes back unchanged. Each channel moves toward 255 by
    // the fraction k and is truncated: a channel of 0x00 with k = 0.72 becomes 183.
    if (hex.size() != 7) return std::string(hex);
    auto ch = [&](int i) { return std::stoi(std::string(hex.substr(i, 2)), nullptr, 16); };
    char out[8];
    std::snprintf(out, sizeof out, "#%02x%02x%02x", static_cast<int>(ch(1) + (255 - ch(1)) * k),
                  static_cast<int>(ch(3) + (255 - ch(3)) * k), static_cast<int>(ch(5) + (255 - ch(5)) * k));
    return out;
}

// Falls back to `own` when v is zero, negative, NaN or infinite.
double used(double v, double own) { return std::isfinite(v) && v > 0 ? v : own; }

// Short span direction of a four-sided panel (the direction of its X bars).
double shortDirDeg(const Panel& p) {
    // Returns 0 for a panel that is not four-sided or has fewer than three points.
    if (p.sides.size() != 4 || p.pts.size() < 3) return 0;
    // The long pair's direction; the main bars run across it.
    double best = -1, deg = 0;
    for (const PanelSide& s : p.sides) {
        // The strict comparison keeps the first of equally long sides; a side with fewer than two
        // ids has no ends to measure.
        if (s.len <= best || s.ids.size() < 2) continue;
        auto find = [&](NodeId id) -> std::optional<Pt> {
            for (size_t k = 0; k < p.ids.size() && k < p.pts.size(); ++k)
                if (p.ids[k] == id) return p.pts[k];
            return std::nullopt;
        };
        auto a = find(s.ids.front()), b = find(s.ids.back());
        if (!a || !b) continue;
        best = s.len;
        // A side from (0,0) to (6,0) gives atan2 = 0°, so the bars are drawn at 90°, across that
        // side.
        deg = std::atan2(b->y - a->y, b->x - a->x) * 180 / M_PI + 90;
    }
    return deg;
}

}  // namespace

PlanView planViewOf(std::string_view key) {
    if (key == "ratio") return PlanView::ratio;
    if (key == "load") return PlanView::load;
    if (key == "dir") return PlanView::dir;
    if (key == "thick") return PlanView::thick;
    // Any unknown key, including an empty one, selects the rebar view.
    return PlanView::rebar;
}

std::string_view planViewKey(PlanView v) {
    switch (v) {
    case PlanView::ratio: return "ratio";
    case PlanView::rebar: return "rebar";
    case PlanView::load: return "load";
    case PlanView::dir: return "dir";
    case PlanView::thick: return "thick";
    }
    // Reached only for a value outside the enumerators.
    return "rebar";
}

std::string_view planViewName(PlanView v) {
    switch (v) {
    case PlanView::ratio: return "검토비";
    case PlanView::rebar: return "분류";
    case PlanView::load: return "하중";
    case PlanView::dir: return "방향";
    case PlanView::thick: return "두께";
    }
    // Reached only for a value outside the enumerators.
    return "분류";
}

std::string_view ratioColour(double r) {
    // A ratio that is 1 but for rounding is coloured as 1, as the check passes it.
    constexpr double e = 1e-9;
    // NaN and infinity are coloured like a ratio above 1.5.
    if (!std::isfinite(r) || r > 1.50 + e) return "#7f1d1d";
    if (r <= 0.60 + e) return "#1d4ed8";
    if (r <= 0.80 + e) return "#0e7490";
    if (r <= 1.00 + e) return "#15803d";
    if (r <= 1.20 + e) return "#d97706";
    return "#dc2626";
}

std::vector<PlanItem> planItems(const StoreyRun& r, PlanView v, int onlySet) {
    std::vector<PlanItem> out;
    const auto rows = r.rows();
    // Load bands and thickness colours are decided over the storey so that a colour means one value.
    double wMin = std::numeric_limits<double>::infinity(), wMax = 0;
    std::set<double> ts;
    for (const auto& row : rows) {
        const double w = row.panel->DL + row.panel->LL;
        if (w > 0) wMin = std::min(wMin, w), wMax = std::max(wMax, w);
        // The set is sorted and rounded to whole units, so 199.6 and 200.4 share one entry and one
        // colour.
        ts.insert(std::round(used(row.state->tUse, row.panel->t)));
    }
    std::vector<double> tList(ts.begin(), ts.end());
    for (const auto& row : rows) {
        const Panel& p = *row.panel;
        const PanelSetState& st = *row.state;
        PlanItem it;
        // The pointer difference gives the row's position, so the item points back to the same row
        // of the storey.
        it.index = static_cast<int>(&row - rows.data());
        it.pts = p.pts;
        it.c = p.c;
        it.skipped = row.skipped;
        it.fail = st.fail;
        it.oneWay = p.one.has_value();
        it.arrowDeg = shortDirDeg(p);
        // Dimming applies only when a class is chosen and this panel's set differs from it.
        it.dimmed = onlySet >= 0 && st.set != onlySet;
        // A skipped panel counts as not designed even if it has a design.
        const bool designed = st.design != nullptr && !row.skipped;
        switch (v) {
        case PlanView::rebar:
            if (st.set >= 0) it.fill = tint(setColour(st.set));
            else it.fill = std::string(kNoneFill);
            it.hatched = st.setOnly || st.unset;
            it.label = p.name;
            // With a set, the run's label, marked when display-only; without one, the text depends
            // on whether a design exists.
            it.sub = st.set >= 0 ? row.label + (st.setOnly ? " (표시)" : "") : (st.design ? "미지정" : "지정 필요");
            break;
        case PlanView::ratio:
            it.fill = designed ? tint(ratioColour(st.ratio), 0.55) : std::string(kNoneFill);
            it.label = p.name;
            it.sub = designed ? fmt(st.ratio, 2) : "-";
            break;
        case PlanView::load: {
            const double w = p.DL + p.LL;
            int band = 0;
            // Example: with wMin = 5 and wMax = 9, a load of 7 gives 0.5 × 4.999 = 2.4995, band 2,
            // and the maximum gives band 4; equal extremes leave every panel in band 0.
            if (w > 0 && wMax > wMin) band = std::clamp(static_cast<int>((w - wMin) / (wMax - wMin) * 4.999), 0, 4);
            it.fill = w > 0 ? tint(kLoadPalette[band], 0.35) : std::string(kNoneFill);
            it.label = p.name;
            it.sub = w > 0 ? fmt(p.DL, 2) + "/" + fmt(p.LL, 2) : "하중 없음";
            break;
        }
        case PlanView::dir:
            it.fill = !designed ? std::string(kNoneFill) : (it.oneWay ? tint("#d97706") : tint("#0e7490"));
            it.label = p.name;
            if (designed) it.sub = it.oneWay ? "1방향" : "2방향 Case " + std::to_string(p.two ? p.two->caseNo : 0);
            break;
        case PlanView::thick: {
            const double t = std::round(used(st.tUse, p.t));
            // The rounded thickness was inserted into the same set above, so it is always found.
            const auto k = std::find(tList.begin(), tList.end(), t) - tList.begin();
            // Thicknesses beyond the eighth repeat the palette from the start.
            it.fill = tint(kThickPalette[k % 8]);
            it.label = p.name;
            it.sub = "t" + fmt(t, 0);
            break;
        }
        }
        // Applied after the switch, so a skipped panel looks the same in every view.
        if (row.skipped) {
            it.fill = std::string(kSkipFill);
            it.hatched = true;
            it.sub = "개구부";
        }
        out.push_back(std::move(it));
    }
    return out;
}

std::vector<LegendEntry> planLegend(const StoreyRun& r, PlanView v) {
    std::vector<LegendEntry> out;
    switch (v) {
    case PlanView::rebar:
        // One entry per set in use, then the unassigned and failure entries.
        for (int i : r.used) out.push_back({tint(setColour(i)), setName(i, r.options.scope, r.level.name)});
        out.push_back({std::string(kNoneFill), "미지정", true});
        out.push_back({std::string(kFailColour), "미달 (빨간 테두리)"});
        break;
    case PlanView::ratio:
        out = {{tint("#1d4ed8", 0.55), "≤ 0.60"},   {tint("#0e7490", 0.55), "0.60–0.80"}, {tint("#15803d", 0.55), "0.80–1.00"},
               {tint("#d97706", 0.55), "1.00–1.20"}, {tint("#dc2626", 0.55), "1.20–1.50"}, {tint("#7f1d1d", 0.55), "> 1.50"}};
        break;
    case PlanView::load: out = {{tint(kLoadPalette[0], 0.35), "작은 하중"}, {tint(kLoadPalette[4], 0.35), "큰 하중 (DL/LL kN/m²)"}}; break;
    case PlanView::dir: out = {{tint("#0e7490"), "2방향"}, {tint("#d97706"), "1방향 (화살표: 주근)"}}; break;
    // The thickness view has no legend, so planSvg gives the plan the full height.
    case PlanView::thick: break;
    }
    return out;
}

PlanFrame planFrame(const std::vector<PlanItem>& items, double W, double H, double margin) {
    PlanFrame f;
    f.W = W;
    f.H = H;
    f.margin = margin;
    double minX = std::numeric_limits<double>::infinity(), maxX = -minX, minY = minX, maxY = -minX;
    for (const auto& it : items)
        for (const Pt& p : it.pts) {
            minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
        }
    // With no points at all the box collapses to the origin instead of staying infinite.
    if (!std::isfinite(minX)) minX = maxX = minY = maxY = 0;
    // A single point or a straight line still gets a non-zero extent to divide by.
    const double w = std::max(maxX - minX, 1e-6), h = std::max(maxY - minY, 1e-6);
    // Example: W = 600, H = 400, margin 10 and a 20 × 10 m plan give scales 29 and 38; the
    // smaller, 29, wins, and x0 = 0, y0 = (380 − 290) / 2 = 45 centre the plan.
    f.scale = std::max(1e-9, std::min((W - 2 * margin) / w, (H - 2 * margin) / h));
    f.x0 = ((W - 2 * margin) - w * f.scale) / 2;
    f.y0 = ((H - 2 * margin) - h * f.scale) / 2;
    f.minX = minX;
    f.maxY = maxY;
    return f;
}

std::string planSvg(const StoreyRun& r, PlanView v, double W, double H, int onlySet) {
    const auto items = planItems(r, v, onlySet);
    const auto legend = planLegend(r, v);
    // A legend takes a 22 px strip at the bottom only when there are entries.
    const double legendH = legend.empty() ? 0 : 22;
    figure::Pen pen(W, H);
    pen.rect(0, 0, W, H, "#ffffff", "none");
    // The frame fits into the height left above the legend strip.
    PlanFrame f = planFrame(items, W, H - legendH, 14);
    for (const auto& it : items) {
        std::vector<figure::Pt> px;
        for (const Pt& p : it.pts) px.push_back(f.toPx(p));
        // A dimmed panel loses its view fill, its failure outline and its hatching.
        const std::string fill = it.dimmed ? "#f4f4f5" : it.fill;
        pen.polygon(px, fill, it.fail && !it.dimmed ? std::string(kFailColour) : "#52525b", it.fail && !it.dimmed ? 2.2 : 0.8, {},
                    "panel");
        if (it.hatched && !it.dimmed) figure::hatch(pen, px, 7, 45, "#a1a1aa", 0.5);
        if (v == PlanView::dir && it.oneWay && !it.dimmed) {
            const figure::Pt c = f.toPx(it.c);
            const double a = it.arrowDeg * M_PI / 180, L = 16;
            // Picture y grows downward, so the sine term is subtracted at the head and added at
            // the tail; the arrow is 2L = 32 px long.
            pen.arrow({c.x - L * std::cos(a), c.y + L * std::sin(a)}, {c.x + L * std::cos(a), c.y - L * std::sin(a)}, "#92400e", 1.2, 5);
        }
    }
    // Labels are drawn in a second pass so that no later polygon covers an earlier panel's text.
    for (const auto& it : items) {
        const figure::Pt c = f.toPx(it.c);
        const std::string colour = it.dimmed ? "#a1a1aa" : (it.fail ? std::string(kFailColour) : "#111");
        figure::TextStyle big{11, "middle", colour, true, false};
        figure::TextStyle small{9, "middle", it.dimmed ? "#a1a1aa" : "#3f3f46"};
        pen.text({c.x, c.y - 1}, it.label, big);
        if (!it.sub.empty()) pen.text({c.x, c.y + 11}, it.sub, small);
    }
    double x = 8;
    const double y = H - legendH + 6;
    for (const auto& e : legend) {
        pen.rect(x, y, 14, 10, e.colour, "#52525b", 0.6);
        if (e.hatched) figure::hatch(pen, {{x, y}, {x + 14, y}, {x + 14, y + 10}, {x, y + 10}}, 4, 45, "#a1a1aa", 0.5);
        pen.text({x + 18, y + 9}, e.text, {9, "start", "#3f3f46"});
        // The next entry starts after the swatch, its text width at size 9 and a 12 px gap.
        x += 18 + figure::textWidth(e.text, 9) + 12;
    }
    return pen.str();
}

}  // namespace kesto::slab
