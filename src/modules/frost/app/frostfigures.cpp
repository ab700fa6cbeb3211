/*
 * Draws the frost screen's two figures as SVG strings: a map with the province outlines, the
 * stations, the coordinate grid's extent and the site, and a schematic elevation profile with the
 * frost depth. The map can carry an enlarged inset of the grid cell, showing the corner values
 * used around the site. MapView turns longitude and latitude into pixels through one fixed
 * projection, and its inverse turns a pixel back into coordinates. mapView() is the only place
 * that projection is built, so the drawn map and the clicks on it agree. All labels pass through
 * text(), which escapes markup characters, and every coordinate is written with one decimal.
 */
#include "modules/frost/app/frostfigures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numfmt.h"
#include "data/frost/koreamap.h"

namespace kesto::frost {

namespace {

// Longitude is scaled by the cosine of 35.8°, so a degree east is drawn shorter than a degree
// north. px() and lon() both use this factor, which keeps them exact inverses.
const double kCos = std::cos(35.8 * std::numbers::pi / 180.0);
// The mapped box has kLon0 at its west edge and kLat1 at its north edge, which is the top of the
// picture because y grows southwards. kLon1 and kLat0 are the east and south edges. mapView()
// sizes the canvas from these spans.
constexpr double kLon0 = 124.4, kLat1 = 38.75, kLon1 = 131.1, kLat0 = 33.0;

// Every coordinate written into the SVG goes through this one-decimal engine format.
std::string n1(double v) { return FrostEngine::pyFixed(v, 1); }

// Escapes <, > and & so that station names and labels cannot open or close elements. Quotes are
// left as they are, and text() places the result only in element content.
std::string esc(const std::string& s) {
    std::string o;
    for (char c : s) {
        if (c == '<') o += "&lt;";
        else if (c == '>') o += "&gt;";
        else if (c == '&') o += "&amp;";
        else o += c;
    }
    return o;
}

// Only the label t is escaped. Size, anchor and fill are written straight into the attributes.
std::string text(double x, double y, const std::string& t, int size = 11, const char* anchor = "start",
                 const char* fill = "#111") {
    return "<text x=\"" + n1(x) + "\" y=\"" + n1(y) + "\" font-size=\"" + std::to_string(size) + "\" text-anchor=\"" +
           anchor + "\" fill=\"" + fill + "\">" + esc(t) + "</text>";
}

}  // namespace

// Computes x0 + (lon − 124.4)·cos(35.8°)·scale. lon() below solves this same formula for lon.
double MapView::px(double lon) const { return x0 + (lon - kLon0) * kCos * scale; }
// Latitude is inverted so that north is up: kLat1 lands on y0, and each degree further south adds
// scale pixels.
double MapView::py(double lat) const { return y0 + (kLat1 - lat) * scale; }
double MapView::lon(double x) const { return kLon0 + (x - x0) / (kCos * scale); }
double MapView::lat(double y) const { return kLat1 - (y - y0) / scale; }

// Uses 70 px per degree of latitude and a 10 px margin, and adds 20 to each span for the two
// margins. For example, height = ceil(20 + 5.75·70) = ceil(422.5) = 423, and width = ceil(20 +
// 6.7·0.811·70) ≈ ceil(400.4) = 401.
MapView mapView() {
    MapView v;
    v.x0 = 10;
    v.y0 = 10;
    v.scale = 70;
    v.width = static_cast<int>(std::ceil(20 + (kLon1 - kLon0) * kCos * v.scale));
    v.height = static_cast<int>(std::ceil(20 + (kLat1 - kLat0) * v.scale));
    return v;
}

std::string locationSvg(const FrostEngine& e, const LocationInput& in, bool withInset) {
    const MapView v = mapView();
    // The inset needs the grid path and both coordinates. Without them the figure is the map
    // alone, even when withInset is asked for.
    const bool inset = withInset && in.grid && in.lat && in.lon;
    // The inset adds 250 px to the right and raises the height to at least 300 px. The pale
    // background below covers only the map part.
    const int W = v.width + (inset ? 250 : 0), H = std::max(v.height, inset ? 300 : 0);
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(W) + "\" height=\"" +
                    std::to_string(H) + "\" viewBox=\"0 0 " + std::to_string(W) + " " + std::to_string(H) + "\">";
    s += "<rect x=\"0\" y=\"0\" width=\"" + std::to_string(v.width) + "\" height=\"" + std::to_string(v.height) +
         "\" fill=\"#f0f7ff\" stroke=\"#d4d4d8\"/>";
    const auto pts = data::frost::mapPoints();
    // Each ring is a run of count points starting at index first in the shared point list. It is
    // drawn as one closed path.
    for (const auto& r : data::frost::provinceRings()) {
        std::string d;
        for (int i = 0; i < r.count; ++i) {
            const auto& p = pts[static_cast<std::size_t>(r.first + i)];
            d += (i ? "L" : "M") + n1(v.px(p.lon)) + "," + n1(v.py(p.lat));
        }
        s += "<path d=\"" + d + "Z\" fill=\"#fafaf9\" stroke=\"#a8a29e\" stroke-width=\"0.7\"/>";
    }
    // The grid's extent: outside it the method gives no freezing index.
    s += "<rect x=\"" + n1(v.px(kLonMin)) + "\" y=\"" + n1(v.py(kLatMax)) + "\" width=\"" +
         n1(v.px(kLonMax) - v.px(kLonMin)) + "\" height=\"" + n1(v.py(kLatMin) - v.py(kLatMax)) +
         "\" fill=\"none\" stroke=\"#2563eb\" stroke-dasharray=\"5 3\" stroke-width=\"1\"/>";
    s += text(v.px(kLonMin) + 3, v.py(kLatMax) - 4, "좌표 격자 범위", 10, "start", "#2563eb");
    // Stations without finite coordinates are skipped. The station named in the input is drawn
    // larger, in green, and labelled with its name.
    for (const auto& st : e.T11()) {
        if (!std::isfinite(st.lat) || !std::isfinite(st.lon)) continue;
        const bool sel = st.name == in.station;
        s += "<circle cx=\"" + n1(v.px(st.lon)) + "\" cy=\"" + n1(v.py(st.lat)) + "\" r=\"" + (sel ? "4" : "2.2") +
             "\" fill=\"" + (sel ? "#16a34a" : "#52525b") + "\"/>";
        if (sel) s += text(v.px(st.lon) + 6, v.py(st.lat) + 4, st.name, 12, "start", "#15803d");
    }
    // The red cross for the site is drawn only on the grid path with both coordinates set.
    if (in.lat && in.lon && in.grid) {
        const double x = v.px(*in.lon), y = v.py(*in.lat);
        s += "<path d=\"M" + n1(x - 6) + "," + n1(y) + "H" + n1(x + 6) + "M" + n1(x) + "," + n1(y - 6) + "V" + n1(y + 6) +
             "\" stroke=\"#dc2626\" stroke-width=\"2\"/>";
    }
    if (inset) {
        // Corner coordinates come as strings: they are parsed with stod for placing and printed as
        // given in the labels. Their F0 may be non-finite, which is labelled 없음.
        const auto corners = e.gridCorners(*in.lat, *in.lon);
        const double la = FrostEngine::pyRound(*in.lat, 4), lo = FrostEngine::pyRound(*in.lon, 4);
        if (!corners.empty()) {
            // The cell around the site, enlarged, with the corner values the interpolation used.
            double la0 = 1e9, la1 = -1e9, lo0 = 1e9, lo1 = -1e9;
            for (const auto& c : corners) {
                la0 = std::min(la0, std::stod(c.lat));
                la1 = std::max(la1, std::stod(c.lat));
                lo0 = std::min(lo0, std::stod(c.lon));
                lo1 = std::max(lo1, std::stod(c.lon));
            }
            // A span under 0.1°, such as corners that all share one latitude, is widened by 0.1°
            // on each side and clamped to the grid extent. If the span is still zero after
            // clamping, X and Y place the point in the middle of the box.
            if (la1 - la0 < 0.1) {
                la0 = std::max(kLatMin, la0 - 0.1);
                la1 = std::min(kLatMax, la1 + 0.1);
            }
            if (lo1 - lo0 < 0.1) {
                lo0 = std::max(kLonMin, lo0 - 0.1);
                lo1 = std::min(kLonMax, lo1 + 0.1);
            }
            // The inset is a 170 × 170 box placed 40 px to the right of the map.
            const double ox = v.width + 40, oy = 50, w = 170, h = 170;
            auto X = [&](double lon) { return ox + (lo1 > lo0 ? (lon - lo0) / (lo1 - lo0) : 0.5) * w; };
            auto Y = [&](double lat) { return oy + (la1 > la0 ? (la1 - lat) / (la1 - la0) : 0.5) * h; };
            s += text(ox + w / 2, 24, "격자 보간 (표 1-2)", 12, "middle");
            s += "<rect x=\"" + n1(ox) + "\" y=\"" + n1(oy) + "\" width=\"" + n1(w) + "\" height=\"" + n1(h) +
                 "\" fill=\"#eff6ff\" stroke=\"#2563eb\" stroke-dasharray=\"4 3\"/>";
            for (const auto& c : corners) {
                const double cx = X(std::stod(c.lon)), cy = Y(std::stod(c.lat));
                s += "<circle cx=\"" + n1(cx) + "\" cy=\"" + n1(cy) + "\" r=\"4\" fill=\"#2563eb\"/>";
                const std::string val = std::isfinite(c.F0) ? FrostEngine::pyFixed(c.F0, 0) : std::string("없음");
                // Corners in the lower half of the box get their label below the dot, and those in
                // the upper half get it above, so the labels stay near the box.
                s += text(cx, cy + (cy > oy + h / 2 ? 18 : -9), "(" + c.lat + ", " + c.lon + ") " + val, 10, "middle", "#1e3a8a");
            }
            // The site cross uses the coordinates rounded to four places, the same values the
            // label prints.
            const double sx = X(lo), sy = Y(la);
            s += "<path d=\"M" + n1(sx - 6) + "," + n1(sy) + "H" + n1(sx + 6) + "M" + n1(sx) + "," + n1(sy - 6) + "V" +
                 n1(sy + 6) + "\" stroke=\"#dc2626\" stroke-width=\"2\"/>";
            s += text(ox + w / 2, oy + h + 40, "현장 (" + FrostEngine::coordText(la) + ", " + FrostEngine::coordText(lo) + ")",
                      11, "middle", "#b91c1c");
        }
    }
    s += "</svg>";
    return s;
}

std::string profileSvg(const FrostResult& r) {
    
    std::string s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"560\" height=\"250\" viewBox=\"0 0 560 250\">";
    // A missing level becomes NaN, so the finiteness checks that follow cover both the missing
    // case and the NaN case.
    const double ref = r.ref.value_or(std::nan("")), top = r.elevMax.value_or(std::nan(""));
    const bool both = std::isfinite(ref) && std::isfinite(top);
    // The two levels drawn apart by the sign of dH (not to scale; the labels carry the values).
    const double dH = both ? top - ref : 0;
    // The offset is half of dH in pixels, clamped to 12–60 and given dH's sign. For example, dH 10
    // m gives 12 px and dH −200 m gives −60 px. A zero dH, or a missing level, gives 0, and then
    // both lines sit at y = 80.
    const double off = dH == 0 ? 0 : std::copysign(std::clamp(std::abs(dH) * 0.5, 12.0, 60.0), dH);
    // SVG y grows downwards, so a positive dH places the highest-ground line above the reference
    // line.
    const double yR = 80, yHigh = 80 - off;
    s += "<line x1=\"40\" y1=\"" + n1(yR) + "\" x2=\"200\" y2=\"" + n1(yR) + "\" stroke=\"#78716c\" stroke-width=\"2\"/>";
    s += text(40, yR - 6, "기준지반고 EL. " + (std::isfinite(ref) ? fmt(ref, 2) : std::string("-")) + " m", 11);
    s += "<line x1=\"290\" y1=\"" + n1(yHigh) + "\" x2=\"520\" y2=\"" + n1(yHigh) + "\" stroke=\"#111\" stroke-width=\"2.5\"/>";
    s += text(290, yHigh - 6, "최고표고 EL. " + (std::isfinite(top) ? fmt(top, 2) : std::string("-")) + " m", 11);
    if (both) {
        s += "<line x1=\"275\" y1=\"" + n1(yR) + "\" x2=\"275\" y2=\"" + n1(yHigh) + "\" stroke=\"#2563eb\" stroke-dasharray=\"3 2\"/>";
        s += text(266, (yR + yHigh) / 2 + 4, "dH " + (r.dH ? fmt(*r.dH, 2) : std::string("-")) + " m", 11, "end", "#1d4ed8");
    }
    // Frost below the highest planned ground, to its own scale.
    if (r.Z && *r.Z > 0) {
        // Scales the depth to 100 px per whole metre of its rounded-up depth. For example, Z = 450
        // mm gives 0.45·100/1 = 45 px, and Z = 1500 mm gives 1.5·100/2 = 75 px. The ratio never
        // exceeds 1, so the bar stays within 100 px.
        const double px = std::min(100.0, *r.Z / 1000.0 * 100.0 / std::max(1.0, std::ceil(*r.Z / 1000.0)));
        s += "<rect x=\"340\" y=\"" + n1(yHigh) + "\" width=\"120\" height=\"" + n1(px) + "\" fill=\"#bfdbfe\" stroke=\"#2563eb\"/>";
        // The dashed design-depth line is drawn at kDesignRatio of the bar's length, measured down
        // from the highest ground.
        const double pd = px * kDesignRatio;
        s += "<line x1=\"335\" y1=\"" + n1(yHigh + pd) + "\" x2=\"465\" y2=\"" + n1(yHigh + pd) +
             "\" stroke=\"#1e40af\" stroke-dasharray=\"5 3\"/>";
        s += text(400, yHigh + px + 15, "Z = " + fmt(*r.Z, 1) + " mm", 11, "middle", "#1e3a8a");
        s += text(468, yHigh + pd + 4, "Zd = " + fmt(r.Zd.value_or(0), 1) + " mm", 11, "start", "#1e40af");
    } else {
        // A Z that is present but zero reads as depth 0 mm. A Z that is absent reads as not
        // computed.
        s += text(400, yHigh + 30, r.Z ? "동결깊이 0 mm" : "동결깊이 산정 안 함", 11, "middle", "#52525b");
    }
    s += "</svg>";
    return s;
}

}  // namespace kesto::frost
