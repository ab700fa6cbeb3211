// The figure kit's pieces: tick labels, typeset labels, dimension lines, hatching and label placement.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "core/figure/axis.h"
#include "core/figure/marks.h"
#include "core/figure/svgcheck.h"
#include "core/figure/svgpen.h"
#include "core/report/model/svgsymbols.h"

namespace kesto::figure {
namespace {

std::vector<std::string> texts(const std::string& svg) {
    std::vector<std::string> out;
    static const std::regex re(R"(<text[^>]*>([^<]*)</text>)");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

struct Seg {
    double x1, y1, x2, y2;
};
std::vector<Seg> lines(const std::string& svg) {
    std::vector<Seg> out;
    static const std::regex re(R"re(<line x1="([-\d.]+)" y1="([-\d.]+)" x2="([-\d.]+)" y2="([-\d.]+)")re");
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), re); it != std::sregex_iterator(); ++it)
        out.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return out;
}

// A tick step of 2.5 printed with no decimals read "0, 3, 5, 8, 10" on the height axis of a 12 m
// building: every label must show its value exactly.
TEST(FigureAxis, TickLabelsCarryTheDecimalsOfTheirStep) {
    struct Case {
        std::vector<double> ticks;
        int decimals;
    } cases[] = {
        {{0, 20, 40}, 0},      {{0, 2.5, 5, 7.5}, 1}, {{0, 0.25, 0.5}, 2}, {{0.1, 0.2, 0.3}, 1},
        {{-0.05, 0, 0.05}, 2}, {{100, 200}, 0},       {{1.5}, 2},          {{0, 0.0025}, 4},
    };
    for (const Case& c : cases) EXPECT_EQ(tickDecimals(c.ticks), c.decimals) << c.ticks.size() << " ticks from " << c.ticks[0];

    const std::vector<double> z = niceTicks(0, 12, 5);
    EXPECT_EQ(z, (std::vector<double>{0, 2.5, 5, 7.5, 10}));
    Pen p(200, 200);
    yTicks(p, z, [](double v) { return 180 - v * 10; }, 40, 190);
    xTicks(p, z, [](double v) { return 40 + v * 10; }, 180, 0, 8);
    const std::vector<std::string> t = texts(p.str());
    EXPECT_EQ(std::count(t.begin(), t.end(), "2.5"), 2);
    EXPECT_EQ(std::count(t.begin(), t.end(), "7.5"), 2);
    // A tick beyond the horizontal axis's range gets no label there; the vertical axis labels them all.
    EXPECT_EQ(std::count(t.begin(), t.end(), "10.0"), 1);
    for (double lo : {0.0, -3.0, 1e5})
        for (double hi : {lo, lo - 1, lo + 1e-7, std::nan("")}) {
            const auto ticks = niceTicks(lo, hi);
            EXPECT_FALSE(ticks.empty());
            EXPECT_LE(ticks.size(), 20u);
        }
}

// A label with subscripts is set when drawn, so an exported SVG shows them; the display pass must
// then leave it alone, and a label without one stays a single text.
TEST(FigurePen, LabelsCarryTheirSubscripts) {
    Pen p(300, 100);
    p.label({10, 40}, "Cpe = -0.50", {12, "start", "#111"});
    p.label({10, 80}, "σ_{max} 12 MPa", {10, "start", "#111", true});
    const std::string s = p.str();
    svgcheck::expectValidSvg(s, "labels");
    EXPECT_EQ(texts(s), (std::vector<std::string>{"C", "pe", "= -0.50", "σ", "max", "12 MPa"}));
    static const std::regex sub(R"re(<text x="[\d.]+" y="([\d.]+)" font-size="([\d.]+)"[^>]*>pe<)re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(s, m, sub)) << s;
    EXPECT_NEAR(std::stod(m[1]), 40 + 0.3 * 12, 0.06);
    EXPECT_NEAR(std::stod(m[2]), 0.76 * 12, 0.06);
    EXPECT_EQ(report::symSvg(s), s);

    Pen plain(300, 100), direct(300, 100);
    plain.label({10, 40}, "풍하중 산정", {12, "middle", "#111", false, true});
    direct.text({10, 40}, "풍하중 산정", {12, "middle", "#111", false, true});
    EXPECT_EQ(plain.str(), direct.str());
}

// Each piece of a label is a text of its own, so a subscript sits right after its letter only when the
// letter's real width is used: with one flat width for every Latin letter "CNW = -1.30" drew the
// wide NW over the equals sign. The typeface's own advances place each piece where the one before ends.
TEST(FigurePen, LabelPiecesFollowTheTypefacesWidths) {
    Pen p(300, 100);
    p.label({100, 40}, "CNW = -1.30", {12, "start", "#111"});
    p.label({200, 80}, "qH = 497.5", {12, "middle", "#111"});
    const std::string s = p.str();
    static const std::regex piece(R"re(<text x="([\d.]+)"[^>]*>([^<]*)<)re");
    std::vector<std::pair<std::string, double>> at;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), piece); it != std::sregex_iterator(); ++it)
        at.push_back({(*it)[2].str(), std::stod((*it)[1].str())});
    ASSERT_EQ(at.size(), 6u) << s;
    EXPECT_EQ(at[1].first, "NW");
    EXPECT_NEAR(at[1].second, 100 + 0.64 * 12, 0.06);                             // after C
    EXPECT_NEAR(at[2].second, at[1].second + (0.71 + 0.96) * 0.76 * 12 + 0.22 * 12, 0.1);  // after NW and a blank
    // Centred: the row's middle, measured the same way, stands at x.
    const double width = (0.59 + 0.72 * 0.76 + 0.22 + 0.58 + 0.22 + 4 * 0.58 + 0.3) * 12;
    EXPECT_NEAR(at[3].second, 200 - width / 2, 0.1);
    EXPECT_NEAR(at[4].second, at[3].second + 0.59 * 12, 0.06);
}

TEST(FigureMarks, DimensionLineSpansTheDistanceBesideIt) {
    Pen p(300, 200);
    dimension(p, {50, 150}, {250, 150}, 30, "L = 6.00 m");
    const std::string s = p.str();
    svgcheck::expectValidSvg(s, "dimension");
    // Left of a left-to-right line on the page is up: both heads end 30 px above the points.
    const auto heads = svgcheck::arrows(s, "dim");
    ASSERT_EQ(heads.size(), 2u);
    for (const auto& h : heads) EXPECT_NEAR(h.y2, 120, 0.06);
    EXPECT_NEAR(std::min(heads[0].x2, heads[1].x2), 50, 0.06);
    EXPECT_NEAR(std::max(heads[0].x2, heads[1].x2), 250, 0.06);
    static const std::regex label(R"re(<text x="150" y="([\d.]+)"[^>]*text-anchor="middle"[^>]*>L = 6.00 m<)re");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(s, m, label)) << s;
    EXPECT_LT(std::stod(m[1]), 120) << "the text stands outside the line, away from the points";

    Pen none(100, 100);
    const std::string empty = none.str();
    dimension(none, {10, 10}, {10, 10}, 20, "0");
    dimension(none, {NAN, 10}, {10, 10}, 20, "nan");
    EXPECT_EQ(none.str(), empty);
}

bool inside(const std::vector<Pt>& poly, Pt q) {
    bool in = false;
    for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
        if ((poly[i].y > q.y) != (poly[j].y > q.y) &&
            q.x < (poly[j].x - poly[i].x) * (q.y - poly[i].y) / (poly[j].y - poly[i].y) + poly[i].x)
            in = !in;
    return in;
}

// In an L-shaped (concave) outline every hatch line is cut at the notch, never drawn across it.
TEST(FigureMarks, HatchStaysInsideAConcaveOutline) {
    const std::vector<Pt> ell{{0, 0}, {100, 0}, {100, 40}, {40, 40}, {40, 100}, {0, 100}};
    for (double angle : {0.0, 45.0, 90.0, 135.0}) {
        Pen p(120, 120);
        hatch(p, ell, 6, angle, "#555");
        const auto segs = lines(p.str());
        EXPECT_GT(segs.size(), 12u) << angle;
        for (const Seg& s : segs)
            for (double f : {0.1, 0.5, 0.9})
                EXPECT_TRUE(inside(ell, {s.x1 + (s.x2 - s.x1) * f, s.y1 + (s.y2 - s.y1) * f}))
                    << angle << "°: " << s.x1 << "," << s.y1 << " → " << s.x2 << "," << s.y2;
    }
    Pen p(100, 100);
    const std::string empty = p.str();
    hatch(p, {{0, 0}, {10, 0}}, 5, 45, "#555");
    hatch(p, ell, 0, 45, "#555");
    hatch(p, {{0, 0}, {1e300, 0}, {0, 1e300}}, 1, 45, "#555");
    EXPECT_EQ(p.str(), empty);
}

TEST(FigureMarks, LabelsStepAsideInsteadOfOverlapping) {
    Pen p(400, 300);
    LabelPlacer labels(p);
    const TextStyle st{12, "middle", "#111"};
    std::vector<LabelPlacer::Box> boxes;
    for (int i = 0; i < 8; ++i) {
        const Pt at = labels.text({200, 150}, "+0.512 kN/m²", st);
        boxes.push_back(LabelPlacer::boxOf(at, "+0.512 kN/m²", st));
    }
    int overlaps = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i)
        for (std::size_t j = i + 1; j < boxes.size(); ++j)
            overlaps += boxes[i][0] < boxes[j][2] && boxes[j][0] < boxes[i][2] && boxes[i][1] < boxes[j][3] &&
                        boxes[j][1] < boxes[i][3];
    EXPECT_EQ(overlaps, 0);
    EXPECT_NE(boxes[0][0], boxes.back()[0]) << "a full column sends later labels sideways";

    Pen q(400, 300);
    LabelPlacer avoid(q);
    avoid.avoid({150, 130, 250, 160});
    const Pt at = avoid.text({200, 150}, "PF", st);
    EXPECT_FALSE(at.x == 200 && at.y == 150) << "an area set aside is not covered";
}

}  // namespace
}  // namespace kesto::figure
