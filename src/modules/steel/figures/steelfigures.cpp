/*
 * Renders one storey of a design result as an SVG plan from the result's "members" array.
 * planStories lists the storey names in the order members first carry them, and planSvg takes one
 * of those names. planSvg keeps that storey's members that have a four-number xy, fits their
 * bounding box into the canvas below a legend strip, and draws them in two passes: non-column
 * members as lines, then columns as rectangles on top. statusColour gives one colour per status
 * string, shared by the lines, the column fills, the labels and the legend.
 */
#include "modules/steel/figures/steelfigures.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/figure/svgpen.h"

namespace kesto::steel {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

// Any status not listed, including an empty one, falls through to a neutral grey; "ng" and "error"
// share the same red.
std::string statusColour(const std::string& s) {
    if (s == "down") return "#15803d";
    if (s == "up") return "#c2410c";
    if (s == "keep") return "#6b7280";
    if (s == "lock") return "#1d4ed8";
    if (s == "ng" || s == "error") return "#dc2626";
    return "#9ca3af";
}

// A non-object result or one without "members" gives an empty list. A member without "story" adds
// the empty string as a storey, and the linear find keeps first-seen order with no duplicates.
std::vector<std::string> planStories(const Json& result) {
    std::vector<std::string> out;
    if (!result.is_object() || !result.contains("members")) return out;
    for (const auto& m : result["members"]) {
        const std::string s = m.value("story", std::string());
        if (std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    }
    return out;
}

// Members whose xy is missing or does not hold exactly four values are dropped silently here, so
// they affect neither the bounds nor the drawing.
std::string planSvg(const Json& result, const std::string& story, double W, double H) {
    Pen p(W, H);
    p.rect(0, 0, W, H, "#ffffff", "none");
    std::vector<const Json*> ms;
    if (result.is_object() && result.contains("members"))
        for (const auto& m : result["members"])
            if (m.value("story", std::string()) == story && m.contains("xy") && m["xy"].size() == 4) ms.push_back(&m);
    const double legendH = 26;
    // A storey with no drawable members still yields a complete SVG, holding only the background
    // and a centred message.
    if (ms.empty()) {
        p.text({W / 2, H / 2}, "이 층에 부재가 없습니다", TextStyle{13, "middle", "#6b7280"});
        return p.str();
    }
    // Bounds start at the largest double and its negative, so the first endpoint read always
    // replaces them.
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (const Json* m : ms) {
        const Json& xy = (*m)["xy"];
        for (int i : {0, 2}) {
            x0 = std::min(x0, xy[i].get<double>());
            x1 = std::max(x1, xy[i].get<double>());
            y0 = std::min(y0, xy[i + 1].get<double>());
            y1 = std::max(y1, xy[i + 1].get<double>());
        }
    }
    const double pad = 40;
    // Each span is floored at 1 so that a storey of points, or of members all on one line, does
    // not divide by zero in the scale below.
    const double spanX = std::max(x1 - x0, 1.0), spanY = std::max(y1 - y0, 1.0);
    // Taking the smaller fit keeps the aspect ratio. For the 640 by 420 test storey spanning 6 by
    // 6: (640-80)/6 = 93.3 and (420-80-26)/6 = 52.3, so s = 52.3 px per plan unit.
    const double s = std::min((W - 2 * pad) / spanX, (H - 2 * pad - legendH) / spanY);
    // The drawing is centred in each direction, below the legend strip. Continuing 640 by 420 with
    // s = 52.3, the 314 px square gives ox = 163 and oy = 26 + 40 = 66. P flips y through y1 - y
    // because SVG y grows downward.
    const double ox = (W - spanX * s) / 2, oy = legendH + (H - legendH - spanY * s) / 2;
    auto P = [&](double x, double y) { return Pt{ox + (x - x0) * s, oy + (y1 - y) * s}; };
    // Lines first, columns over them.
    for (const Json* m : ms) {
        // Unlike story and new, kind and status are read without a default, so every drawable
        // member must carry both as strings.
        const std::string kind = (*m)["kind"];
        if (kind == "col") continue;
        const Json& xy = (*m)["xy"];
        const std::string st = (*m)["status"];
        const bool brace = kind == "brace";
        const Pt a = P(xy[0], xy[1]), b = P(xy[2], xy[3]);
        // A brace ignores its own status: it is always drawn in the lock colour, thinner and
        // dashed.
        p.line(a, b, statusColour(brace ? "lock" : st), brace ? 1.2 : 2.4, brace ? "5 3" : "");
        std::string label;
        // Only changed members ("down" or "up") show their new section name, and "ng" members show
        // N.G; all other lines stay unlabelled.
        if (st == "down" || st == "up") label = (*m).value("new", std::string());
        else if (st == "ng") label = "N.G";
        if (!label.empty())
            p.text({(a.x + b.x) / 2, (a.y + b.y) / 2 - 4}, label, TextStyle{9, "middle", statusColour(st), false, true});
    }
    for (const Json* m : ms) {
        if ((*m)["kind"] != "col") continue;
        const Json& xy = (*m)["xy"];
        const std::string st = (*m)["status"];
        // H and B are divided by 1000 and multiplied by the plan scale, so a 300 mm column at s =
        // 52.3 is 15.7 px wide. The 6 px floor keeps small columns visible, and 300 is used when
        // the size is missing.
        const double h = std::max(6.0, (*m).value("H", 300.0) / 1000 * s);
        const double b = std::max(6.0, (*m).value("B", 300.0) / 1000 * s);
        const Pt c = P(xy[0], xy[1]);
        p.rect(c.x - b / 2, c.y - h / 2, b, h, statusColour(st), "#111827", 0.6);
        // The label falls back to the first element id when there is no new name, and "ng"
        // overrides both.
        std::string label = st == "down" || st == "up" ? (*m).value("new", std::string()) : std::string();
        if (label.empty() && (*m).contains("elems") && !(*m)["elems"].empty())
            label = std::to_string((*m)["elems"][0].get<long long>());
        if (st == "ng") label = "N.G";
        p.text({c.x + b / 2 + 2, c.y + h / 2 + 9}, label, TextStyle{8, "start", "#374151", false, true});
    }
    // Legend.
    double lx = 10;
    for (const auto& [st, word] : std::vector<std::pair<std::string, std::string>>{
             {"down", "경량화"}, {"up", "증량"}, {"keep", "유지"}, {"lock", "잠금·가새"}, {"ng", "미달"}}) {
        p.rect(lx, 8, 12, 10, statusColour(st), "none");
        p.text({lx + 16, 17}, word, TextStyle{11, "start", "#374151"});
        // Each legend entry advances by its 12 px swatch, a gap and the measured width of its
        // word, so the entries do not overlap.
        lx += 24 + figure::textWidth(word, 11);
    }
    // The storey name is right-aligned at the top; an empty storey name is replaced by fixed
    // placeholder text.
    p.text({W - 10, 17}, story.empty() ? "층 없음" : story, TextStyle{12, "end", "#111827", true});
    return p.str();
}

}  // namespace kesto::steel
