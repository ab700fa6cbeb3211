/*
 * Draws three SVG figures of the basement wall from Json: a section showing the storeys, the
 * ground and water lines and the pressure diagram; the moment and shear diagrams down the wall, or
 * per-storey moment bars when there is no strip result; and a colour map of one plate moment
 * field. Each figure reads the result Json, and the section also reads the input Json. Every
 * figure draws on its own 460×380 Pen and returns the SVG text. Missing or non-numeric input
 * fields fall back to defaults through num(), so half-filled input still draws.
 */
#include "modules/wall/figures/wallfigures.h"

#include <algorithm>
#include <cmath>

#include "base/numfmt.h"
#include "core/figure/axis.h"
#include "core/figure/marks.h"
#include "core/figure/svgpen.h"

namespace kesto::wall {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

const char* kLine = "#18181b";
const char* kWall = "#d4d4d8";
const char* kSoil = "#a16207";
const char* kWater = "#2563eb";
const char* kPress = "#dc2626";
const char* kMoment = "#7c3aed";
const char* kShear = "#059669";

// Returns def when j is not an object, lacks k, or holds a non-number, so a blank input field
// draws with a default instead of throwing.
double num(const Json& j, const char* k, double def = 0) {
    return j.is_object() && j.contains(k) && j[k].is_number() ? j[k].get<double>() : def;
}

// Ten-pixel label style; anchor is the SVG text-anchor value ("start", "middle", "end").
TextStyle small(const char* anchor = "start", const char* fill = "#3f3f46") {
    TextStyle t;
    t.size = 10;
    t.anchor = anchor;
    t.fill = fill;
    return t;
}

}  // namespace

std::string sectionSvg(const Json& S, const Json& res) {
    const double W = 460, H = 380;
    Pen p(W, H);
    const Json stories = S.value("stories", Json::array());
    double Htot = 0;
    for (const auto& s : stories) Htot += num(s, "H", 0);
    // Covers a zero total height (no storeys) and NaN, since NaN fails the comparison as well, so
    // the scale below never divides by zero.
    if (!(Htot > 0)) Htot = 3;
    const double lvTop = num(S, "lvTop"), lvWater = num(S, "lvWater");
    const double top = 40, bottom = H - 30;
    // sc is pixels per metre: 310 px of drawing height over 8 m of wall gives 38.75 px/m.
    const double sc = (bottom - top) / Htot;
    auto Y = [&](double y) { return top + y * sc; };
    const double wx = 150;  // inner face of the wall
    double tMax = 0;
    for (const auto& s : stories) tMax = std::max(tMax, num(s, "t", 300));
    // The thickest storey, clamped to 10–40 px, fixes where the outer ground begins, so thinner
    // storeys show a gap between their face and the ground and water lines.
    const double tw = std::clamp(tMax / 1000 * sc, 10.0, 40.0);
    // Storeys.
    double y = 0;
    for (const auto& s : stories) {
        const double h = num(s, "H", 0);
        // Each storey uses its own thickness: 300 mm at 38.75 px/m draws 11.6 px wide.
        const double t = std::clamp(num(s, "t", 300) / 1000 * sc, 6.0, 40.0);
        p.rect(wx, Y(y), t, h * sc, kWall, kLine, 1);
        p.line({wx - 60, Y(y)}, {wx, Y(y)}, "#71717a", 1.2);
        p.text({wx - 58, Y(y) + 14}, s.value("name", std::string()) + " · " + fmt(h, 2) + " m · " + fmt(num(s, "t"), 0) + " mm", small());
        y += h;
    }
    p.line({wx - 60, Y(Htot)}, {wx + tw + 10, Y(Htot)}, "#71717a", 1.2);
    // Ground and water on the outer side.
    const double xg0 = wx + tw, xg1 = W - 10;
    // lvTop is how far the wall top stands above the ground, so it is also the depth of GL below
    // the wall top; the line is drawn only when it falls within the wall.
    if (lvTop >= 0 && lvTop <= Htot) {
        const double gy = Y(lvTop);
        p.line({xg0, gy}, {xg1, gy}, kSoil, 1.6);
        p.text({xg1, gy - 4}, "GL", small("end", kSoil));
    }
    // lvWater is measured from the ground, negative below it, so its depth from the wall top is
    // lvTop − lvWater: lvTop 1 and lvWater −1 put the water 2 m down.
    const double wyDepth = lvTop - lvWater;
    if (wyDepth >= 0 && wyDepth <= Htot) {
        const double wy = Y(wyDepth);
        p.line({xg0, wy}, {xg1, wy}, kWater, 1, "5 3");
        p.text({xg1, wy - 4}, "수위 GL" + fmt(lvWater, 2), small("end", kWater));
    }
    // Pressure diagram pushing on the outer face.
    const bool have = res.is_object() && res.value("status", std::string()) == "ok" && res.contains("prof");
    if (have) {
        const Json& a = res["prof"];
        double qmax = 0;
        for (const auto& v : a["q"]) qmax = std::max(qmax, v.get<double>());
        if (qmax > 0) {
            // Scales so that the largest pressure reaches 70 px short of the right edge, which
            // leaves room for the value label.
            const double ps = (xg1 - xg0 - 70) / qmax;
            // The polygon starts and ends on the wall face at the first and last depth, so the
            // fill lies between the face and the curve.
            std::vector<Pt> poly{{xg0, Y(a["y"].front().get<double>())}};
            for (std::size_t i = 0; i < a["y"].size(); ++i) poly.push_back({xg0 + a["q"][i].get<double>() * ps, Y(a["y"][i].get<double>())});
            poly.push_back({xg0, Y(a["y"].back().get<double>())});
            p.polygon(poly, "#fee2e2", kPress, 1.2, {}, {}, 0.8);
            // A seismic result is read as carrying "qs" beside "q", sampled at the same depths.
            if (res.contains("seis")) {
                // The static part dashed inside the total.
                std::vector<Pt> st;
                for (std::size_t i = 0; i < a["y"].size(); ++i) st.push_back({xg0 + a["qs"][i].get<double>() * ps, Y(a["y"][i].get<double>())});
                p.polyline(st, kPress, 1, "4 3");
            }
            // Only the last sample, at the wall bottom, gets a value label.
            p.text({xg0 + a["q"].back().get<double>() * ps + 4, Y(Htot) - 4}, fmt(a["q"].back().get<double>(), 1) + " kN/m²", small("start", kPress));
        }
    }
    p.text({10, 20}, "지하외벽 단면 · 토압", TextStyle{12, "start", "#111", true});
    return p.str();
}

std::string forcesSvg(const Json& res) {
    const double W = 460, H = 380;
    Pen p(W, H);
    // Without an ok strip result that has "M", the function draws the per-storey bars, or an empty
    // canvas when the result has no stories.
    if (!res.is_object() || res.value("status", std::string()) != "ok" || !res.contains("ana") || !res["ana"].contains("M")) {
        // The plate: storey design moments as bars.
        if (res.is_object() && res.contains("stories")) {
            p.text({10, 20}, "층별 설계 모멘트 (kN·m/m)", TextStyle{12, "start", "#111", true});
            // Starting at 1e-9 keeps the bar width finite when every moment is zero.
            double mmax = 1e-9;
            for (const auto& s : res["stories"])
                for (const auto& f : s["flex"]) mmax = std::max(mmax, std::abs(f["M"].get<double>()));
            double yy = 44;
            for (const auto& s : res["stories"]) {
                p.text({10, yy}, s["name"].get<std::string>(), small("start", kLine));
                yy += 6;
                for (const auto& f : s["flex"]) {
                    const double v = f["M"].get<double>();
                    // The largest |M| spans 220 px; sagging moments are lilac and hogging ones
                    // red.
                    const double w = std::abs(v) / mmax * 220;
                    p.rect(150, yy, w, 12, v >= 0 ? "#ddd6fe" : "#fecaca", kMoment, 0.8);
                    p.text({146, yy + 10}, f["name"].get<std::string>(), small("end"));
                    p.text({154 + w, yy + 10}, fmt(v, 2), small());
                    yy += 16;
                }
                yy += 10;
            }
        }
        return p.str();
    }
    const Json& a = res["ana"];
    const double top = 40, bottom = H - 30;
    // Depths are normalised by the last y, the wall bottom, so the whole height fills 40–350 px.
    const double Htot = a["y"].back().get<double>();
    auto Y = [&](double y) { return top + y / Htot * (bottom - top); };
    auto diagram = [&](double x0, double x1, const char* title, const char* color, const std::vector<double>& v, const std::vector<double>& ys) {
        double vmax = 1e-9;
        for (double x : v) vmax = std::max(vmax, std::abs(x));
        // A tiny starting vmax avoids division by zero on an all-zero diagram, and the 0.85 factor
        // keeps the peak inside its half-width.
        const double mid = (x0 + x1) / 2, sc = (x1 - x0) / 2 / vmax * 0.85;
        p.line({mid, top}, {mid, bottom}, kLine, 1);
        std::vector<Pt> poly{{mid, Y(ys.front())}};
        for (std::size_t i = 0; i < v.size(); ++i) poly.push_back({mid + v[i] * sc, Y(ys[i])});
        poly.push_back({mid, Y(ys.back())});
        p.polygon(poly, "#f4f4f5", color, 1.2, {}, {}, 0.9);
        p.text({mid, 30}, title, TextStyle{11, "middle", color, true});
        // Extremes labelled.
        const auto mx = std::max_element(v.begin(), v.end()), mn = std::min_element(v.begin(), v.end());
        for (auto it : {mx, mn}) {
            const std::size_t i = static_cast<std::size_t>(it - v.begin());
            // Zero extremes are left unlabelled; positive values are labelled to the right of the
            // curve and negative ones to the left.
            if (std::abs(*it) < 1e-9) continue;
            p.text({mid + v[i] * sc + (v[i] >= 0 ? 4 : -4), Y(ys[i]) + 4}, fmt(v[i], 2), small(v[i] >= 0 ? "start" : "end", color));
        }
    };
    std::vector<double> ys, M, ysV, V;
    for (std::size_t i = 0; i < a["y"].size(); ++i) {
        ys.push_back(a["y"][i].get<double>());
        M.push_back(a["M"][i].get<double>());
        // Both shears at every node: the diagram steps at the floors.
        ysV.push_back(ys.back());
        V.push_back(a["Vup"][i].get<double>());
        ysV.push_back(ys.back());
        V.push_back(a["Vdn"][i].get<double>());
    }
    diagram(10, 230, "M (kN·m/m) · 내측 인장 +", kMoment, M, ys);
    diagram(240, 450, "V (kN/m)", kShear, V, ysV);
    // A light dashed line at each segment's y2 marks the floors across both diagrams.
    for (const auto& s : res["segs"]) {
        const double yb = Y(s["y2"].get<double>());
        p.line({10, yb}, {450, yb}, "#e4e4e7", 0.8, "3 3");
    }
    return p.str();
}

std::string contourSvg(const Json& res, const std::string& which) {
    // Returns an empty string when the requested field is absent, so the caller can skip the
    // figure.
    if (!res.is_object() || !res.contains("ana") || !res["ana"].contains(which)) return {};
    const Json& a = res["ana"];
    const std::size_t nx = a["xs"].size(), ny = a["ys"].size();
    // xs run across the width and ys down the height; their last entries are the panel size, and
    // the field is stored row by row at j·nx + i.
    const double B = a["xs"].back().get<double>(), Hh = a["ys"].back().get<double>();
    const double W = 460, H = 380;
    Pen p(W, H);
    const double avW = W - 120, avH = H - 60;
    // One scale for both axes keeps the panel's true proportions.
    const double sc = std::min(avW / B, avH / Hh);
    const double x0 = 40, y0 = 34;
    double vmax = 1e-9;
    for (const auto& v : a[which]) vmax = std::max(vmax, std::abs(v.get<double>()));
    auto color = [&](double v) {
        // Blue for negative (outer face in tension), red for positive.
        const double t = std::clamp(v / vmax, -1.0, 1.0);
        const int r = t >= 0 ? 255 : static_cast<int>(255 * (1 + t));
        const int b = t <= 0 ? 255 : static_cast<int>(255 * (1 - t));
        const int g = static_cast<int>(255 * (1 - std::abs(t)));
        char buf[8];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", r, g, b);
        return std::string(buf);
    };
    auto at = [&](std::size_t i, std::size_t j) { return a[which][j * nx + i].get<double>(); };
    for (std::size_t j = 0; j + 1 < ny; ++j)
        for (std::size_t i = 0; i + 1 < nx; ++i) {
            // Each cell takes the mean of its four corner values; the 0.3 px overlap hides
            // hairline seams between cells.
            const double v = (at(i, j) + at(i + 1, j) + at(i, j + 1) + at(i + 1, j + 1)) / 4;
            const double xa = x0 + a["xs"][i].get<double>() * sc, xb = x0 + a["xs"][i + 1].get<double>() * sc;
            const double ya = y0 + a["ys"][j].get<double>() * sc, yb = y0 + a["ys"][j + 1].get<double>() * sc;
            p.rect(xa, ya, xb - xa + 0.3, yb - ya + 0.3, color(v), "none", 0);
        }
    p.rect(x0, y0, B * sc, Hh * sc, "none", kLine, 1);
    for (const auto& s : res["segs"]) {
        const double yb = y0 + s["y2"].get<double>() * sc;
        p.line({x0, yb}, {x0 + B * sc, yb}, kLine, 0.8, "4 3");
    }
    p.text({10, 20}, which == "mv" ? "연직 모멘트 mv (kN·m/m)" : "수평 모멘트 mh (kN·m/m)", TextStyle{12, "start", "#111", true});
    // Legend.
    const double lx = x0 + B * sc + 16;
    // Eleven swatches run from +vmax down to −vmax in steps of vmax/5, labelled at +vmax, 0 and
    // −vmax.
    for (int k = 0; k <= 10; ++k) {
        const double v = vmax * (1 - k / 5.0);
        p.rect(lx, y0 + k * 16, 14, 16, color(v), "none", 0);
        if (k % 5 == 0) p.text({lx + 18, y0 + k * 16 + 12}, fmt(v, 1), small());
    }
    return p.str();
}

}  // namespace kesto::wall
