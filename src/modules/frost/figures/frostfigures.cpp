/*
 * Draws the frost module's SVG figures with a Pen. The location map shows province outlines, the
 * grid extent, the stations and the chosen site, optionally with an enlarged inset of the grid
 * cell around the site. The profile shows reference and highest ground levels with the frost
 * depth. MapView converts between lon/lat and pixels with a scaled projection in which longitude
 * is shrunk by the cosine of a fixed latitude, and mapView sets its origin and scale and sizes the
 * canvas from the map bounds. locationOf turns a JSON state object into the LocationInput that
 * locationSvg reads.
 */
#include "modules/frost/figures/frostfigures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "base/numfmt.h"
#include "core/figure/svgpen.h"
#include "data/frost/koreamap.h"

namespace kesto::frost {

namespace {

using figure::Pen;
using figure::Pt;
using figure::TextStyle;

// Longitude degrees are multiplied by cos 35.8°, so east-west and north-south distances come out
// at roughly the same scale near that latitude.
const double kCos = std::cos(35.8 * std::numbers::pi / 180.0);
// Map bounds: x grows east from kLon0, and y grows south from kLat1.
constexpr double kLon0 = 124.4, kLat1 = 38.75, kLon1 = 131.1, kLat0 = 33.0;
constexpr const char* kInk = "#111";

void cross(Pen& p, Pt c) {
    p.line({c.x - 6, c.y}, {c.x + 6, c.y}, "#dc2626", 2);
    p.line({c.x, c.y - 6}, {c.x, c.y + 6}, "#dc2626", 2);
}

}  // namespace

// px/py and lon/lat are exact inverses. With x0 = 10 and scale 70, lon 124.4 maps to x = 10 and
// lat 38.75 maps to y = 10.
double MapView::px(double lon) const { return x0 + (lon - kLon0) * kCos * scale; }
double MapView::py(double lat) const { return y0 + (kLat1 - lat) * scale; }
double MapView::lon(double x) const { return kLon0 + (x - x0) / (kCos * scale); }
double MapView::lat(double y) const { return kLat1 - (y - y0) / scale; }

MapView mapView() {
    MapView v;
    v.x0 = 10;
    v.y0 = 10;
    v.scale = 70;
    // The canvas is the mapped extent plus a 10 px margin on each side. The height is ceil(20 +
    // 5.75 × 70) = ceil(422.5) = 423.
    v.width = static_cast<int>(std::ceil(20 + (kLon1 - kLon0) * kCos * v.scale));
    v.height = static_cast<int>(std::ceil(20 + (kLat1 - kLat0) * v.scale));
    return v;
}

std::string locationSvg(const FrostEngine& e, const LocationInput& in, bool withInset) {
    const MapView v = mapView();
    // The inset needs grid mode and both coordinates. It widens the canvas by 250 px and makes it
    // at least 300 px tall.
    const bool inset = withInset && in.grid && in.lat && in.lon;
    const int W = v.width + (inset ? 250 : 0), H = std::max(v.height, inset ? 300 : 0);
    Pen p(W, H);
    p.rect(0, 0, v.width, v.height, "#f0f7ff", "#d4d4d8");
    const auto pts = data::frost::mapPoints();
    for (const auto& r : data::frost::provinceRings()) {
        std::vector<Pt> ring;
        for (int i = 0; i < r.count; ++i) {
            // Each ring is a slice of the shared point list: count points starting at index first.
            const auto& q = pts[static_cast<std::size_t>(r.first + i)];
            ring.push_back({v.px(q.lon), v.py(q.lat)});
        }
        p.polygon(ring, "#fafaf9", "#a8a29e", 0.7);
    }
    // The grid's extent: outside it the method gives no freezing index.
    p.rect(v.px(kLonMin), v.py(kLatMax), v.px(kLonMax) - v.px(kLonMin), v.py(kLatMin) - v.py(kLatMax), "none",
           "#2563eb", 1, 0, "5 3");
    p.text({v.px(kLonMin) + 3, v.py(kLatMax) - 4}, "좌표 격자 범위", {10, "start", "#2563eb"});
    for (const auto& st : e.T11()) {
        // Stations without finite coordinates are skipped. The selected station is matched by
        // name, then drawn larger and labelled.
        if (!std::isfinite(st.lat) || !std::isfinite(st.lon)) continue;
        const bool sel = st.name == in.station;
        p.circle({v.px(st.lon), v.py(st.lat)}, sel ? 4 : 2.2, sel ? "#16a34a" : "#52525b", "none");
        if (sel) p.text({v.px(st.lon) + 6, v.py(st.lat) + 4}, st.name, {12, "start", "#15803d"});
    }
    if (in.lat && in.lon && in.grid) cross(p, {v.px(*in.lon), v.py(*in.lat)});
    if (inset) {
        const auto corners = e.gridCorners(*in.lat, *in.lon);
        // The site is rounded to four decimals for both the inset cross and its label.
        const double la = FrostEngine::pyRound(*in.lat, 4), lo = FrostEngine::pyRound(*in.lon, 4);
        // With no corners, no inset is drawn, although the canvas has already been widened.
        if (!corners.empty()) {
            // The cell around the site, enlarged, with the corner values the interpolation used.
            double la0 = 1e9, la1 = -1e9, lo0 = 1e9, lo1 = -1e9;
            for (const auto& c : corners) {
                la0 = std::min(la0, std::stod(c.lat));
                la1 = std::max(la1, std::stod(c.lat));
                lo0 = std::min(lo0, std::stod(c.lon));
                lo1 = std::max(lo1, std::stod(c.lon));
            }
            // When all corners share one latitude or longitude, the span is widened by 0.1° each
            // way and clamped to the grid extent, so the box has a size. For example, corners all
            // at latitude 35.0 give 34.9..35.1.
            if (la1 - la0 < 0.1) {
                la0 = std::max(kLatMin, la0 - 0.1);
                la1 = std::min(kLatMax, la1 + 0.1);
            }
            if (lo1 - lo0 < 0.1) {
                lo0 = std::max(kLonMin, lo0 - 0.1);
                lo1 = std::min(kLonMax, lo1 + 0.1);
            }
            const double ox = v.width + 40, oy = 50, w = 170, h = 170;
            // Maps into the 170 px square. A span that is still zero after clamping puts points at
            // the middle.
            auto X = [&](double lon) { return ox + (lo1 > lo0 ? (lon - lo0) / (lo1 - lo0) : 0.5) * w; };
            auto Y = [&](double lat) { return oy + (la1 > la0 ? (la1 - lat) / (la1 - la0) : 0.5) * h; };
            p.text({ox + w / 2, 24}, "격자 보간 (표 1-2)", {12, "middle", kInk});
            p.rect(ox, oy, w, h, "#eff6ff", "#2563eb", 1, 0, "4 3");
            for (const auto& c : corners) {
                const double cx = X(std::stod(c.lon)), cy = Y(std::stod(c.lat));
                p.circle({cx, cy}, 4, "#2563eb", "none");
                const std::string val = std::isfinite(c.F0) ? FrostEngine::pyFixed(c.F0, 0) : std::string("없음");
                // Labels go below points in the lower half of the box and above points in the
                // upper half.
                p.text({cx, cy + (cy > oy + h / 2 ? 18 : -9)}, "(" + c.lat + ", " + c.lon + ") " + val,
                       {10, "middle", "#1e3a8a"});
            }
            cross(p, {X(lo), Y(la)});
            p.text({ox + w / 2, oy + h + 40},
                   "현장 (" + FrostEngine::coordText(la) + ", " + FrostEngine::coordText(lo) + ")",
                   {11, "middle", "#b91c1c"});
        }
    }
    return p.str();
}

std::string profileSvg(const FrostResult& r) {
    Pen p(560, 250);
    const double ref = r.ref.value_or(std::nan("")), top = r.elevMax.value_or(std::nan(""));
    const bool both = std::isfinite(ref) && std::isfinite(top);
    // The two levels drawn apart by the sign of dH (not to scale; the labels carry the values).
    const double dH = both ? top - ref : 0;
    // The offset is half of dH in pixels, clamped to 12..60 and signed by dH. dH = 3 m raises the
    // high line by 12 px, and dH = -200 lowers it by 60 px. A zero or missing dH keeps both lines
    // level.
    const double off = dH == 0 ? 0 : std::copysign(std::clamp(std::abs(dH) * 0.5, 12.0, 60.0), dH);
    const double yR = 80, yHigh = 80 - off;
    const TextStyle label{11, "start", kInk};
    p.line({40, yR}, {200, yR}, "#78716c", 2);
    p.text({40, yR - 6}, "기준지반고 EL. " + (std::isfinite(ref) ? fmt(ref, 2) : std::string("-")) + " m", label);
    p.line({290, yHigh}, {520, yHigh}, "#111", 2.5);
    p.text({290, yHigh - 6}, "최고표고 EL. " + (std::isfinite(top) ? fmt(top, 2) : std::string("-")) + " m", label);
    if (both) {
        p.line({275, yR}, {275, yHigh}, "#2563eb", 1, "3 2");
        p.text({266, (yR + yHigh) / 2 + 4}, "dH " + (r.dH ? fmt(*r.dH, 2) : std::string("-")) + " m",
               {11, "end", "#1d4ed8"});
    }
    // Frost below the highest planned ground, to its own scale.
    if (r.Z && *r.Z > 0) {
        // The bar height fills 100 px per ceiling of Z in metres. Z = 450 mm gives 0.45·100/1 = 45
        // px, and Z = 1500 mm gives 1.5·100/2 = 75 px.
        const double px = std::min(100.0, *r.Z / 1000.0 * 100.0 / std::max(1.0, std::ceil(*r.Z / 1000.0)));
        p.rect(340, yHigh, 120, px, "#bfdbfe", "#2563eb");
        // The design-depth line sits at the same fraction kDesignRatio of the bar.
        const double pd = px * kDesignRatio;
        p.line({335, yHigh + pd}, {465, yHigh + pd}, "#1e40af", 1, "5 3");
        p.text({400, yHigh + px + 15}, "Z = " + fmt(*r.Z, 1) + " mm", {11, "middle", "#1e3a8a"});
        p.text({468, yHigh + pd + 4}, "Zd = " + fmt(r.Zd.value_or(0), 1) + " mm", {11, "start", "#1e40af"});
    } else {
        // A zero Z and an absent Z get different notes.
        p.text({400, yHigh + 30}, r.Z ? "동결깊이 0 mm" : "동결깊이 산정 안 함", {11, "middle", "#52525b"});
    }
    return p.str();
}

LocationInput locationOf(const FrostEngine& e, const Json& S) {
    auto numberOf = [](const Json& v) -> std::optional<double> {
        // Only finite JSON numbers count. Anything else leaves the coordinate empty.
        if (v.is_number() && std::isfinite(v.get<double>())) return v.get<double>();
        return std::nullopt;
    };
    LocationInput in;
    // Grid mode applies only when noStation is the boolean true.
    in.grid = S.value("noStation", false) == true;
    if (in.grid) {
        in.lat = numberOf(S.value("lat", Json()));
        in.lon = numberOf(S.value("lon", Json()));
        // In grid mode the station is the nearest one, set only when both coordinates are present
        // and a station is found.
        if (in.lat && in.lon)
            if (auto n = e.nearestStation(*in.lat, *in.lon)) in.station = n->name;
    } else {
        // Station mode falls back to 서울 when the key is absent.
        in.station = S.value("station", std::string("서울"));
    }
    return in;
}

}  // namespace kesto::frost
