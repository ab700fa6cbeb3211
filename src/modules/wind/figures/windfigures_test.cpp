#include "modules/wind/figures/windfigures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include "base/numfmt.h"
#include "core/figure/marks.h"
#include "core/figure/svgcheck.h"
#include "modules/wind/engine/windloadcases.h"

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

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

WindInput input(const std::string& roof, bool swap = false) {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 40;
    in.D = 20;
    in.zEave = 8;
    in.roofType = roof;
    in.rise = roof == "flat" ? 0 : 4;
    in.axisSwap = swap;
    in.l = 10;
    in.b = 5;
    return in;
}

using figure::svgcheck::Arrow;
using figure::svgcheck::arrows;
using figure::svgcheck::expectValidSvg;

std::string polygonOf(const std::string& s, const std::string& cls) {
    std::regex re("<polygon class=\"" + cls + R"re(" points="([^"]*)" fill="([^"]*)")re");
    std::smatch m;
    return std::regex_search(s, m, re) ? m[1].str() + "|" + m[2].str() : std::string();
}

// A pressure as the figures print it: sign always shown.
std::string shown(double v) {
    std::string t = fmt(v, 0);
    return v > 0 && t != "0" ? "+" + t : t;
}

std::string xmlEscaped(std::string s) {
    std::string out;
    for (char c : s) out += c == '<' ? "&lt;" : c == '>' ? "&gt;" : std::string(1, c);
    return out;
}

int pointCount(const std::string& polyAndFill) {
    auto pts = polyAndFill.substr(0, polyAndFill.find('|'));
    return static_cast<int>(std::count(pts.begin(), pts.end(), ','));
}

// Every figure of every roof, axis choice and a few views is a complete SVG with finite numbers.
TEST(WindFigures, EveryFigureIsValidForEveryShape) {
    for (std::string roof : {"flat", "gable", "mono"})
        for (bool swap : {false, true}) {
            WindInput in = input(roof, swap);
            WindResult r = WindEngine::calc(in);
            ASSERT_TRUE(r.ok()) << roof;
            LoadCaseResult lc = WindLoadCases::build(r, {});
            std::string tag = roof + (swap ? " swap" : "");
            for (ViewAngle v : {ViewAngle{}, ViewAngle{60, 40}, ViewAngle{-90, 0}, ViewAngle{10, 89}}) {
                std::string o = overviewSvg(r, true, v);
                expectValidSvg(o, tag + " overview");
                for (std::string f : {"LEFT", "RIGHT", "FRONT", "REAR", "ROOF"})
                    EXPECT_NE(o.find(">" + f + "<"), std::string::npos) << tag << " " << f;
                expectValidSvg(overviewPreviewSvg(in, &r.enclosure, v), tag + " preview");
                for (const auto& c : lc.env.cases) expectValidSvg(faceCaseSvg(r, c, v), tag + " " + c.name);
            }
            for (const auto& d : r.dirs) {
                expectValidSvg(sectionSvg(r, d.key), tag + " section " + d.key);
                expectValidSvg(planSvg(r, d.key), tag + " plan " + d.key);
                expectValidSvg(heightProfileSvg(r, d.key), tag + " profile " + d.key);
            }
            expectValidSvg(sectionSvg(r, "Q"), "unknown direction");
        }
}

// Degenerate and broken numbers (tiny H, huge D, zero, negative, NaN, 1e300) never break the SVG.
TEST(WindFigures, DegenerateShapesAndNonFiniteValuesStayValid) {
    struct Case {
        const char* name;
        double B, D, zEave, rise;
        const char* roof;
    };
    const Case cases[] = {
        {"H tiny", 20, 20, 0.01, 0.001, "gable"}, {"D huge", 10, 1e5, 6, 2, "mono"},
        {"B tiny", 0.01, 30, 10, 0, "flat"},      {"tall", 5, 5, 400, 1, "gable"},
        {"zero", 0, 0, 0, 0, "gable"},            {"negative", -5, 10, -3, -1, "mono"},
        {"NaN", kNaN, 10, kNaN, kNaN, "gable"},   {"huge", 1e300, 1e300, 1e300, 1e300, "gable"},
    };
    for (const auto& c : cases) {
        WindInput in = input(c.roof);
        in.B = c.B;
        in.D = c.D;
        in.zEave = c.zEave;
        in.rise = c.rise;
        Enclosure enc;
        expectValidSvg(overviewPreviewSvg(in, &enc), std::string(c.name) + " preview");
        WindResult r = WindEngine::calc(in);
        expectValidSvg(overviewSvg(r, true), std::string(c.name) + " overview");
        for (const auto& d : r.dirs) {
            expectValidSvg(sectionSvg(r, d.key), std::string(c.name) + " section");
            expectValidSvg(planSvg(r, d.key), std::string(c.name) + " plan");
            expectValidSvg(heightProfileSvg(r, d.key), std::string(c.name) + " profile");
        }
    }
    // A result whose numbers went bad after the run.
    WindResult r = WindEngine::calc(input("flat"));
    ASSERT_FALSE(r.dirs.empty());
    r.qH = kInf;
    r.H = kNaN;
    auto& d = r.dirs[0];
    d.wall.P.ww = {kNaN, kInf};
    d.wall.P.lw = {-kInf, kNaN};
    for (auto& row : d.wall.heightTable) row.P = {kNaN, kNaN}, row.kz = kNaN;
    for (auto& z : d.roof.zones) z.min = kNaN, z.max = kInf, z.from = kNaN;
    for (auto& z : d.wall.sideZones) z.P = {kNaN, kNaN}, z.to = kInf;
    expectValidSvg(sectionSvg(r, d.key), "bad section");
    expectValidSvg(planSvg(r, d.key), "bad plan");
    expectValidSvg(heightProfileSvg(r, d.key), "bad profile");
    LoadCase c{"WX+", "", 1, {kNaN, kInf, -kInf, 0.2, kNaN}, {}};
    expectValidSvg(faceCaseSvg(r, c), "bad case");
}

// The section draws the numbers it is given, each arrow onto the face for pressure and away from
// it for suction (wind blows from the left: the windward wall is at the left).
TEST(WindFigures, SectionArrowsFollowTheSignOfEachPressure) {
    WindResult base = WindEngine::calc(input("flat"));
    ASSERT_TRUE(base.ok());
    struct Case {
        double ww, lw, roofMin, roofMax;
    };
    for (Case k : {Case{500, -300, -800, -100}, Case{-450, 250, 150, 600}}) {
        WindResult r = base;
        auto& d = r.dirs[0];
        d.wall.P.ww = {k.ww * 0.8, k.ww};
        d.wall.P.lw = {k.lw, k.lw * 0.5};
        for (auto& row : d.wall.heightTable) row.P = {k.ww * 0.8, k.ww};
        for (auto& z : d.roof.zones) z.min = k.roofMin, z.max = k.roofMax;
        std::string s = sectionSvg(r, d.key);
        SCOPED_TRACE(s);

        auto ww = arrows(s, "ww"), lw = arrows(s, "lw"), roof = arrows(s, "roof");
        ASSERT_FALSE(ww.empty());
        ASSERT_FALSE(lw.empty());
        ASSERT_FALSE(roof.empty());
        // Windward wall pressure pushes right (onto the wall), suction pulls left.
        for (const auto& a : ww) EXPECT_EQ(a.x2 > a.x1, k.ww > 0);
        // Leeward wall (at the right): pressure pushes left, suction pulls right.
        for (const auto& a : lw) EXPECT_EQ(a.x2 < a.x1, k.lw > 0);
        // Roof: suction lifts (up the screen), pressure pushes down.
        double g = std::fabs(k.roofMax) > std::fabs(k.roofMin) ? k.roofMax : k.roofMin;
        for (const auto& a : roof) EXPECT_EQ(a.y2 > a.y1, g > 0);
        // The windward tips all sit on one wall line (pressure) or start from it (suction).
        double wallX = k.ww > 0 ? ww.front().x2 : ww.front().x1;
        for (const auto& a : ww) EXPECT_NEAR(k.ww > 0 ? a.x2 : a.x1, wallX, 0.2);

        // Values as given, with their sign and the governing internal-pressure set.
        EXPECT_NE(readText(s).find(">" + squeezed(std::string(k.ww > 0 ? "+" : "") + fmt(k.ww, 0) + " (Cpi−)<")), std::string::npos);
        EXPECT_NE(readText(s).find(">" + squeezed(std::string(k.lw > 0 ? "+" : "") + fmt(k.lw, 0) + " (Cpi+)<")), std::string::npos);
        EXPECT_NE(s.find(fmt(std::fabs(g), 0)), std::string::npos);
    }
}

// A load case: walls act along the global axis by their sign, the roof along its upward normal;
// pressure arrows end on the face and the face is tinted by the physical sign.
TEST(WindFigures, FaceCaseArrowsActInTheGlobalDirectionOfTheirSign) {
    WindResult r = WindEngine::calc(input("flat"));
    ASSERT_TRUE(r.ok());
    // Seen from −Y at ground level: +X is to the right, +Z up the screen.
    ViewAngle side{-90, 0};
    for (double s : {1.0, -1.0}) {
        LoadCase c{"WX+", "", 1, {0.5 * s, 0.3 * s, -0.25 * s, 0.25 * s, 0.4 * s}, {}};
        std::string svg = faceCaseSvg(r, c, side);
        SCOPED_TRACE(svg);
        for (std::string f : {"LEFT", "RIGHT"}) {
            auto a = arrows(svg, "load " + f);
            ASSERT_FALSE(a.empty()) << f;
            for (const auto& x : a) EXPECT_EQ(x.x2 > x.x1, s > 0) << f;
        }
        auto roof = arrows(svg, "load ROOF");
        ASSERT_FALSE(roof.empty());
        for (const auto& x : roof) EXPECT_EQ(x.y2 < x.y1, s > 0);  // + = uplift
        EXPECT_NE(svg.find(s > 0 ? ">+0.500<" : ">-0.500<"), std::string::npos);
        EXPECT_NE(svg.find(s > 0 ? ">-0.250<" : ">+0.250<"), std::string::npos);
    }
    // FRONT seen at the default view: +Y onto FRONT is pressure (red), −Y suction (blue).
    LoadCase push{"WY+", "", 1, {0, 0, 0.3, -0.2, 0}, {}};
    LoadCase pull{"WY-", "", 1, {0, 0, -0.3, 0.2, 0}, {}};
    EXPECT_NE(polygonOf(faceCaseSvg(r, push), "face FRONT").find("#fecaca"), std::string::npos);
    EXPECT_NE(polygonOf(faceCaseSvg(r, pull), "face FRONT").find("#bfdbfe"), std::string::npos);
}

// The overview follows axisSwap (the gable end wall is FRONT/REAR when X runs along D, LEFT/RIGHT
// otherwise), turns with the view and draws the enclosure class only when asked.
TEST(WindFigures, OverviewFollowsAxesViewAndEnclosureOption) {
    for (bool swap : {false, true}) {
        WindResult r = WindEngine::calc(input("gable", swap));
        ASSERT_TRUE(r.ok());
        std::string s = overviewSvg(r, false, {-120, 30});
        int front = pointCount(polygonOf(s, "face FRONT")), left = pointCount(polygonOf(s, "face LEFT"));
        EXPECT_EQ(front, swap ? 4 : 5) << swap;
        EXPECT_EQ(left, swap ? 5 : 4) << swap;
    }
    WindResult r = WindEngine::calc(input("mono"));
    // From +X,+Y the RIGHT and REAR walls are seen and LEFT is hidden; the default shows LEFT.
    std::string back = overviewSvg(r, false, {45, 30}), front = overviewSvg(r, false);
    EXPECT_FALSE(polygonOf(back, "face RIGHT").empty());
    EXPECT_FALSE(polygonOf(back, "face REAR").empty());
    EXPECT_FALSE(polygonOf(back, "face hidden LEFT").empty());
    EXPECT_FALSE(polygonOf(front, "face LEFT").empty());
    EXPECT_FALSE(polygonOf(front, "face hidden RIGHT").empty());

    const std::string cls = r.enclosure.name;
    EXPECT_NE(overviewSvg(r, true).find(cls), std::string::npos);
    EXPECT_EQ(overviewSvg(r, false).find(cls), std::string::npos);
    EXPECT_EQ(overviewPreviewSvg(input("mono"), nullptr).find(cls), std::string::npos);
}

// Plan legend and height profile carry the engine's own values.
TEST(WindFigures, PlanAndProfileShowTheEngineValues) {
    WindResult r = WindEngine::calc(input("flat"));
    ASSERT_TRUE(r.ok());
    for (const auto& d : r.dirs) {
        std::string plan = planSvg(r, d.key);
        for (const auto& z : d.wall.sideZones)
            EXPECT_NE(readText(plan).find(squeezed("PF " + shown(z.P[0]) + " / " + shown(z.P[1]))), std::string::npos) << z.key;
        for (const auto& z : d.roof.zones)
            EXPECT_NE(plan.find(xmlEscaped(z.key) + " : " + fmt(z.from, 2) + " ~ " + fmt(z.to, 2) + " m"),
                      std::string::npos);
        std::string prof = heightProfileSvg(r, d.key);
        ASSERT_FALSE(d.wall.heightTable.empty());
        const auto& topRow = d.wall.heightTable.back();
        EXPECT_NE(prof.find(">" + fmt(topRow.kz, 3) + "<"), std::string::npos);
        EXPECT_NE(prof.find(">" + shown(topRow.P[0]) + "<"), std::string::npos);
    }
}

// The texts of a drawing with the boxes they take on the page (an estimate a little wide).
struct Drawn {
    std::string text;
    figure::LabelPlacer::Box box;
};
std::vector<Drawn> texts(const std::string& svg) {
    static const std::regex re(R"re(<text x="([-\d.]+)" y="([-\d.]+)" font-size="([\d.]+)"( text-anchor="(\w+)")?[^>]*>([^<]*)</text>)re");
    std::vector<Drawn> out;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        figure::TextStyle st{std::stod(m[3].str()), m[5].matched ? m[5].str() : "start"};
        out.push_back({m[6].str(), figure::LabelPlacer::boxOf({std::stod(m[1].str()), std::stod(m[2].str())}, m[6].str(), st)});
    }
    return out;
}
bool overlap(const figure::LabelPlacer::Box& a, const figure::LabelPlacer::Box& b) {
    return a[0] < b[2] && b[0] < a[2] && a[1] < b[3] && b[1] < a[3];
}

// The face names and values of the load-case figures: on a long gable the roof's value was drawn
// over the LEFT wall's name ("LE+0.787"). No two of them may cover each other, in any case.
TEST(WindFigures, FaceCaseLabelsNeverCoverEachOther) {
    WindInput in = input("gable");
    in.B = 60;
    in.D = 30;
    in.zEave = 9;
    in.rise = 1.5;
    in.l = 30;
    in.b = 7.5;
    const WindResult r = WindEngine::calc(in);
    ASSERT_TRUE(r.ok());
    const LoadCaseResult lc = WindLoadCases::build(r, {});
    ASSERT_FALSE(lc.env.cases.empty());
    static const std::regex label(R"(^(LEFT|RIGHT|FRONT|REAR|ROOF|[-+]?\d\.\d{3})$)");
    for (const LoadCase& c : lc.env.cases) {
        SCOPED_TRACE(c.name);
        std::vector<Drawn> ls;
        for (const auto& t : texts(faceCaseSvg(r, c)))
            if (std::regex_match(t.text, label)) ls.push_back(t);
        EXPECT_EQ(ls.size(), 10u);
        // Names and values come in pairs, name over value, set 14 px apart as one block.
        for (std::size_t i = 0; i < ls.size(); ++i)
            for (std::size_t j = i + 1; j < ls.size(); ++j)
                if (!(i % 2 == 0 && j == i + 1)) EXPECT_FALSE(overlap(ls[i].box, ls[j].box)) << ls[i].text << " / " << ls[j].text;
    }
}

// The Cpi legend of the height profile covered the "0.8H" label when 0.8H lay near the top.
TEST(WindFigures, ProfileLegendLeavesReferenceHeightsReadable) {
    WindInput office = input("flat");  // the office example: 0.8H = 25.2 m just under the top of 31.5 m
    office.R = "B";
    office.B = 40;
    office.D = 24;
    office.zEave = 31.5;
    office.l = 12;
    office.b = 8;
    office.enclosure = 5;
    WindInput shed = input("gable");  // the partly enclosed shed: 0.8H next to the curves' end values
    shed.Vo = 42;
    shed.R = "D";
    shed.B = 36;
    shed.D = 20;
    shed.zEave = 8;
    shed.GL = 0.5;
    shed.rise = 2.5;
    shed.l = 20;
    shed.b = 6;
    shed.enclosure = 6;
    for (const WindInput& in : {office, shed}) {
        const WindResult r = WindEngine::calc(in);
        ASSERT_TRUE(r.ok());
        for (const auto& d : r.dirs) {
            const auto all = texts(heightProfileSvg(r, d.key));
            int refs = 0;
            for (const auto& a : all) {
                if (a.text.rfind("0.8H = ", 0) != 0) continue;
                ++refs;
                for (const auto& b : all)
                    if (&a != &b) EXPECT_FALSE(overlap(a.box, b.box)) << a.text << " / " << b.text;
            }
            EXPECT_EQ(refs, 2);
        }
    }
}

TEST(WindFigures, DirectionLabelsFollowTheGlobalAxes) {
    WindResult r;
    struct Row {
        bool swap;
        const char* key;
        const char* label;
    };
    for (Row k : {Row{false, "X", "X 방향"}, Row{false, "Y", "Y 방향"}, Row{true, "X", "Y 방향"},
                  Row{true, "Y", "X 방향"}, Row{true, "Xr", "Y 방향 (높은쪽→낮은쪽)"}}) {
        r.axisSwap = k.swap;
        EXPECT_EQ(dirAxisLabel(r, k.key), k.label);
    }
}

}  // namespace
}  // namespace kesto::wind
