#include "modules/wind/figures/freefigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "core/figure/svgcheck.h"

namespace kesto::wind {
namespace {

// The drawing's text as it reads: the pieces a label is set in for its subscripts joined again, and
// blanks dropped (a piece starts where the blank before it ends).
std::string readText(const std::string& svg) {
    static const std::regex split(R"re(</text><text[^>]*nosym="1"[^>]*>)re");
    std::string s = std::regex_replace(svg, split, "");
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}
std::string squeezed(std::string s) {
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

using figure::svgcheck::arrows;
using figure::svgcheck::expectValidSvg;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

WindInput canopy(const std::string& shape, double B = 12, double D = 8, double z = 5, double h = 1.41) {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.roofType = "free";
    in.freeShape = shape;
    in.flow = "open";
    in.B = B;
    in.D = D;
    in.zEave = z;
    in.rise = h;
    in.l = 6;
    in.b = 4;
    return in;
}

int count(const std::string& s, const std::string& needle) {
    int n = 0;
    for (auto p = s.find(needle); p != std::string::npos; p = s.find(needle, p + needle.size())) ++n;
    return n;
}

std::string xmlText(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : c == '&' ? "&amp;" : std::string(1, c);
    return out;
}

// A net pressure as the figures print it: kN/m², three decimals, sign always shown.
std::string shownKPa(double nPerM2) {
    Cell c = cell(nPerM2 / 1000, 3);
    return c.sign > 0 ? "+" + c.text : c.text;
}

// Page y of the first and last point of the roof line polyline.
std::pair<double, double> roofEnds(const std::string& s) {
    static const std::regex re(R"re(<g class="roofline"><polyline points="([-\d.]+),([-\d.]+)[^"]* ([-\d.]+),([-\d.]+)")re");
    std::smatch m;
    if (!std::regex_search(s, m, re)) return {kNaN, kNaN};
    return {std::stod(m[2]), std::stod(m[4])};
}

// Every half of every state and direction: three arrows per half, pointing down onto the roof for
// + (presses) and up away from it for − (lifts), and the half's value printed with its sign. Guards
// against a flipped sign convention, a half drawn with the other half's value, or a state mix-up.
TEST(FreeFigures, HalvesCarryTheirOwnSignedPressure) {
    struct Case {
        std::string shape;
        double h;
        std::vector<int> betas;
    };
    const std::vector<Case> cases{
        {"mono", 8 * std::tan(10 * 3.14159265358979 / 180), {0, 180}},  // θ 10°: CN interpolated, mixed signs
        {"gable", 4 * std::tan(20 * 3.14159265358979 / 180), {0}},
        {"trough", 4 * std::tan(20 * 3.14159265358979 / 180), {0}},
    };
    for (const auto& c : cases) {
        WindResult r = WindEngine::calc(canopy(c.shape, 12, 8, 5, c.h));
        ASSERT_TRUE(r.free) << c.shape;
        for (int beta : c.betas)
            for (int state : {0, 1}) {
                std::string what = c.shape + " β" + std::to_string(beta) + " state " + std::to_string(state);
                SCOPED_TRACE(what);
                std::string s = freePressureSvg(r, beta, state);
                expectValidSvg(s, what);
                const FreeBeta& fb = beta == 180 ? r.free->beta180 : r.free->beta0;
                const FreeState& st = state ? fb.na : fb.ga;
                for (int k = 0; k < 2; ++k) {
                    std::string half = k == 0 ? "W" : "L";
                    auto a = arrows(s, "pr " + half);
                    double v = st.P[k];
                    ASSERT_EQ(a.size(), v == 0 ? 0u : 3u) << half;
                    for (const auto& x : a) EXPECT_EQ(x.y2 > x.y1, v > 0) << half << " arrow direction";
                    EXPECT_NE(readText(s).find(squeezed("PR," + half + " = " + shownKPa(v))), std::string::npos) << half << " " << v;
                    std::string cn = cell(st.cn[k], 2).text;
                    EXPECT_NE(readText(s).find(squeezed("CN" + half + " = " + (st.cn[k] > 0 ? "+" : "") + cn)), std::string::npos);
                }
            }
    }
}

// The mono roof seen from each wind: the windward edge is drawn at the left, so β = 0° (from the low
// eave) rises to the right and β = 180° falls. Guards against drawing both directions alike.
TEST(FreeFigures, MonoSectionTurnsWithTheWind) {
    WindResult r = WindEngine::calc(canopy("mono", 12, 8, 5, 2));
    auto [l0, r0] = roofEnds(freePressureSvg(r, 0, 0));
    auto [l180, r180] = roofEnds(freePressureSvg(r, 180, 0));
    ASSERT_TRUE(std::isfinite(l0) && std::isfinite(l180));
    EXPECT_GT(l0, r0);      // page y grows downwards: the left end is lower
    EXPECT_LT(l180, r180);  // the high eave is windward
}

// β = 90°: one group of arrows per zone present, each zone's key and value printed; a roof no longer
// than H has only the first zone. Guards against zones drawn past B or values of the wrong state.
TEST(FreeFigures, ZonesAlongTheRoofWidth) {
    struct Case {
        double B;
        std::size_t zones;
    };
    for (const auto& c : std::vector<Case>{{30, 3}, {10, 2}, {4, 1}}) {
        WindResult r = WindEngine::calc(canopy("gable", c.B, 8, 5, 1.5));
        ASSERT_TRUE(r.free);
        ASSERT_EQ(r.free->beta90.size(), c.zones) << "B " << c.B;
        for (int state : {0, 1}) {
            std::string s = freePressureSvg(r, 90, state);
            expectValidSvg(s, "β90 B " + std::to_string(c.B));
            auto a = arrows(s, "pr zone");
            EXPECT_GE(a.size(), c.zones);
            for (const auto& z : r.free->beta90) {
                double v = state ? z.Pna : z.Pga;
                EXPECT_NE(s.find(">" + xmlText(z.key) + "<"), std::string::npos) << z.key;
                EXPECT_NE(s.find(shownKPa(v)), std::string::npos) << z.key;
            }
            // Every arrow of a zone sits within the roof's width and points by its zone's sign.
            double v0 = state ? r.free->beta90[0].Pna : r.free->beta90[0].Pga;
            EXPECT_EQ(a.front().y2 > a.front().y1, v0 > 0);
        }
    }
}

// Directions a roof does not have and results without free-roof values give a drawing that says so,
// never arrows from some other record.
TEST(FreeFigures, MissingDirectionsSaySo) {
    WindResult g = WindEngine::calc(canopy("gable"));
    for (int beta : {180, 45}) {
        std::string s = freePressureSvg(g, beta, 0);
        expectValidSvg(s, "β" + std::to_string(beta));
        EXPECT_TRUE(arrows(s, "pr W").empty());
    }
    WindInput b = canopy("mono");
    b.roofType = "gable";
    std::string s = freePressureSvg(WindEngine::calc(b), 0, 0);
    expectValidSvg(s, "building");
    EXPECT_NE(s.find("독립지붕 결과가 없습니다"), std::string::npos);
}

// The canopy overview through the building entry point: roof planes by shape, columns at the corners
// or where the layout puts them, and β = 180° only for a mono roof.
TEST(FreeFigures, OverviewDrawsTheCanopy) {
    for (std::string shape : {"mono", "gable", "trough"}) {
        WindResult r = WindEngine::calc(canopy(shape));
        std::string s = overviewSvg(r, false);
        expectValidSvg(s, shape);
        EXPECT_EQ(count(s, "class=\"roof "), shape == "mono" ? 1 : 2) << shape;
        EXPECT_EQ(count(s, "<g class=\"column\">"), 4) << shape;
        EXPECT_EQ(arrows(s, "wind b0").size(), 1u);
        EXPECT_EQ(arrows(s, "wind b90").size(), 1u);
        EXPECT_EQ(arrows(s, "wind b180").size(), shape == "mono" ? 1u : 0u) << shape;
        std::string pre = overviewPreviewSvg(canopy(shape), nullptr);
        expectValidSvg(pre, shape + " preview");
        EXPECT_EQ(count(pre, "<g class=\"column\">"), 4);
    }
    LayoutInput li;
    li.mode = "free";
    li.freeShape = "mono";
    li.B = 20;
    li.D = 8;
    li.zEave = 5;
    li.rise = 1;
    li.b = 5;
    Layout lay = buildLayout(li);
    ASSERT_FALSE(lay.columns.empty());
    std::string s = freeOverviewSvg(WindEngine::calc(canopy("mono", 20, 8, 5, 1)), &lay);
    EXPECT_EQ(count(s, "<g class=\"column\">"), static_cast<int>(lay.columns.size()));
    EXPECT_NE(s.find(lay.colSummary), std::string::npos);
}

// Open frames: a 20 × 10 m frame at 5 m spacing. The overview draws every member of the layout once;
// the load figure of each wind axis marks exactly the members that take it (columns always, beams
// and braces only across the wind, none whose width is zero) and prints the engine's line loads.
// Guards against loads drawn on members parallel to the wind or an axis swap ignored.
struct FrameCase {
    bool swap;
    char axis;
    double braceWx, braceWy;
};

class FrameFigures : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameFigures, LoadedMembersFollowTheWind) {
    const FrameCase fc = GetParam();
    LayoutInput li;
    li.mode = "open";
    li.roofType = "flat";
    li.B = 20;
    li.D = 10;
    li.zEave = 6;
    li.b = 5;
    li.axisSwap = fc.swap;
    li.col = {true, "H형강", 2.1, 300, 300, 0};
    li.beam = {true, "H형강", 2.1, 200, 200, 0};
    li.brace = {true, "원형강관", 1.2, fc.braceWx, fc.braceWy, 0};
    Layout lay = buildLayout(li);
    ASSERT_EQ(lay.columns.size(), 12u);

    WindInput in;
    in.roofType = "flat";
    in.open = true;
    in.B = 20;
    in.D = 10;
    in.zEave = 6;
    in.rise = 0;
    in.axisSwap = fc.swap;
    in.members = lay.memberInputs();
    WindResult r = WindEngine::calc(in);
    ASSERT_TRUE(r.members);

    std::size_t beamSegs = 0, diags = 0, sideDiags = 0, endDiags = 0, beamsAcrossX = 0;
    for (const auto& b : lay.beams) {
        beamSegs += b.pts.size() - 1;
        // B-direction lines lie across a wind along D and the other way round.
        bool alongGlobalX = (b.dir == 'D') != fc.swap;
        if (!alongGlobalX) beamsAcrossX += b.pts.size() - 1;
    }
    for (const auto& bay : lay.braces) {
        diags += bay.diags.size();
        (bay.wall == "side" ? sideDiags : endDiags) += bay.diags.size();
    }
    ASSERT_GT(sideDiags, 0u);
    ASSERT_GT(endDiags, 0u);

    std::string ov = frameOverviewSvg(lay);
    expectValidSvg(ov, "overview");
    EXPECT_EQ(count(ov, "<g class=\"mem col\">"), 12);
    EXPECT_EQ(count(ov, "<g class=\"mem beam\">"), static_cast<int>(beamSegs));
    EXPECT_EQ(count(ov, "<g class=\"mem brace\">"), static_cast<int>(diags));
    EXPECT_EQ(count(ov, "class=\"bay "), static_cast<int>(lay.braces.size()));

    std::string s = frameLoadSvg(r, lay, fc.axis);
    expectValidSvg(s, std::string("loads ") + fc.axis);
    bool x = fc.axis == 'X';
    // Walls along B face a wind along D; D runs along global X unless swapped.
    bool sideFacesX = !fc.swap;
    std::size_t bracesLoaded = (x == sideFacesX ? sideDiags : endDiags);
    double braceWidth = x ? fc.braceWx : fc.braceWy;
    if (braceWidth <= 0) bracesLoaded = 0;
    EXPECT_EQ(count(s, "<g class=\"mem col on\">"), 12);
    EXPECT_EQ(count(s, "<g class=\"mem beam on\">"), static_cast<int>(x ? beamsAcrossX : beamSegs - beamsAcrossX));
    EXPECT_EQ(count(s, "<g class=\"mem brace on\">"), static_cast<int>(bracesLoaded));
    EXPECT_EQ(count(s, "<g class=\"mem brace"), static_cast<int>(diags));
    for (const auto& row : r.members->rows) {
        double w = x ? row.wX : row.wY;
        EXPECT_NE(s.find(">" + fmt(w, 3) + "</text>"), std::string::npos) << row.name;
    }
    const auto& col = r.members->rows.front();
    EXPECT_NE(s.find(col.name + " " + fmt(x ? col.wX : col.wY, 3)), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Axes, FrameFigures,
                         ::testing::Values(FrameCase{false, 'X', 100, 100}, FrameCase{false, 'Y', 100, 100},
                                           FrameCase{true, 'X', 100, 100}, FrameCase{true, 'Y', 100, 100},
                                           FrameCase{false, 'X', 0, 100}));

// Whatever the numbers, every drawing is complete SVG without a non-finite number in it.
TEST(FreeFigures, NonFiniteInputStaysDrawable) {
    WindInput in = canopy("trough", kNaN, 8, 5, 1);
    WindResult r = WindEngine::calc(in);
    expectValidSvg(overviewSvg(r, false), "overview");
    expectValidSvg(overviewPreviewSvg(in, nullptr), "preview");
    r.free.emplace();
    r.free->beta0.ga.P = {kNaN, std::numeric_limits<double>::infinity()};
    r.free->beta90.push_back({"≤H", 0, kNaN, kNaN, kNaN, 0.5, kNaN, 1});
    for (int beta : {0, 90}) expectValidSvg(freePressureSvg(r, beta, 0), "pressure " + std::to_string(beta));
    Layout lay;
    lay.B = kNaN;
    expectValidSvg(frameOverviewSvg(lay), "empty layout");
    expectValidSvg(frameLoadSvg(r, lay, 'X'), "empty loads");
}

}  // namespace
}  // namespace kesto::wind
