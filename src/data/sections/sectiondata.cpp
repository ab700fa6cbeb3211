/*
 * Builds the steel section table once, on the first call to SECTION_DATA. Rows from the included
 * source are placed into each family's columns by field name, and missing cells stay NA. derive
 * then fills the empty derived columns, rounds them like the printed table and lists them in
 * computed. Angle properties come from angleGeometry, which traces the outline with fillet arcs
 * and integrates it as a polygon. The table also carries non-KS names, names left out of
 * generation and families that are absent.
 */
#include "data/sections/sectiondata.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kesto::data {
namespace {

// One source table: its column names, and rows with values in that column order; make reads one
// value per name, so each row must be at least as long as fields.
struct Raw {
    std::vector<std::string> fields;
    std::vector<std::vector<double>> rows;
};

#include "data/sections/sectionrows.inc"

bool present(double v) { return !std::isnan(v); }

// Closed polygon properties by Green's theorem; vertices counter-clockwise.
struct Poly {
    std::vector<std::pair<double, double>> p;
    // Appends n + 1 points from a0 to a1 with both ends included; when a1 is smaller than a0 the
    // arc runs clockwise, as the concave root fillet needs.
    void arc(double cx, double cy, double r, double a0, double a1) {
        constexpr int n = 96;  // chord error below 1e-5 of the fillet area
        for (int i = 0; i <= n; ++i) {
            const double a = a0 + (a1 - a0) * i / n;
            p.emplace_back(cx + r * std::cos(a), cy + r * std::sin(a));
        }
    }
};

double ang(double deg) { return deg * std::numbers::pi / 180.0; }

// Fills the derived columns of one family. The standard prints r, Z, C and principal values to three
// significant figures; derived values are rounded the same way so that they read like the table.
void derive(SectionFamily& f) {
    auto col = [&](std::string_view n) { return f.index(n); };
    auto mark = [&](std::string_view n) {
        if (col(n) >= 0 && !f.isComputed(n)) f.computed.emplace_back(n);
    };
    // Writes only into a column the family has, only where the cell is still missing and only a
    // finite value. A published value therefore always wins over a derived one, and a NaN result
    // from a missing dimension leaves the cell NA.
    auto setIf = [&](std::vector<double>& row, std::string_view n, double v, int digits) {
        const int i = col(n);
        if (i < 0 || present(row[static_cast<std::size_t>(i)]) || !std::isfinite(v)) return;
        row[static_cast<std::size_t>(i)] = roundSig(v, digits);
        mark(n);
    };
    auto get = [&](const std::vector<double>& row, std::string_view n) {
        const int i = col(n);
        return i < 0 ? NA : row[static_cast<std::size_t>(i)];
    };
    const bool pipe = f.prefix == "Ø";
    const bool angle = f.prefix == "L";
    for (auto& row : f.rows) {
        const double H = get(row, "H"), B = get(row, "B");
        if (pipe) {
            // For pipes H holds the outside diameter and tw the wall thickness, both in mm.
            const double D = H, t = get(row, "tw");
            const double Amm = std::numbers::pi * t * (D - t);
            // A in cm² is rounded to four figures before W is taken from it. Example: D = 60.5 and
            // t = 3.2 give Amm = π·3.2·57.3 ≈ 576.04 mm², so A = 5.760 and W = 0.785·5.760 ≈ 4.52.
            const double A = roundSig(Amm / 100.0, 4);
            setIf(row, "A", A, 4);
            setIf(row, "W", 0.785 * A, 3);
            const double d = D - 2 * t;
            // The /1e4 turns mm⁴ into cm⁴; a round section has one value for both axes. Below, r
            // uses the unrounded area in cm², and Z divides by D/20, the radius in cm.
            const double I = std::numbers::pi / 64.0 * (std::pow(D, 4) - std::pow(d, 4)) / 1e4;
            for (auto n : {"Ix", "Iy"}) setIf(row, n, I, 3);
            for (auto n : {"rx", "ry"}) setIf(row, n, std::sqrt(I / (Amm / 100.0)), 3);
            for (auto n : {"Zx", "Zy"}) setIf(row, n, I / (D / 20.0), 3);
            continue;
        }
        const double A = get(row, "A");
        if (angle) {
            const double t = get(row, "tw");
            const AngleGeometry g = angleGeometry(H, B, t, get(row, "r1"), get(row, "r2"));
            setIf(row, "Cx", g.Cx, 3);
            setIf(row, "Cy", g.Cy, 3);
            const double mean = (g.Ix + g.Iy) / 2, rad = std::hypot((g.Ix - g.Iy) / 2, g.Ixy);
            setIf(row, "Iu_max", mean + rad, 3);
            setIf(row, "Iv_min", mean - rad, 3);
            setIf(row, "iu_max", std::sqrt((mean + rad) / A), 3);
            setIf(row, "iv_min", std::sqrt((mean - rad) / A), 3);
            // Angle between the x axis and the minor principal axis v.
            const double theta = 0.5 * std::atan2(2 * std::abs(g.Ixy), g.Ix - g.Iy);
            if (col("tan_alpha") >= 0 && !present(get(row, "tan_alpha"))) {
                row[static_cast<std::size_t>(col("tan_alpha"))] = std::round(std::tan(theta) * 1000) / 1000;
                mark("tan_alpha");
            }
        }
        const double Ix = get(row, "Ix");
        const double Iy = col("Iy") >= 0 ? get(row, "Iy") : Ix;  // equal angles: one value serves both
        setIf(row, "rx", std::sqrt(Ix / A), 3);
        setIf(row, "ry", std::sqrt(Iy / A), 3);
        // Extreme fibre: half the depth for doubly symmetric shapes; from the centroid otherwise.
        const double cx = angle ? get(row, "Cx") : NA;
        const double cy = (angle || f.prefix == "C" || f.prefix == "PFC") ? get(row, "Cy") : NA;
        // For angles ex is the leg length in cm less the centroid distance, e.g. H = 100 mm with
        // Cx = 2.82 cm gives 7.18 cm; for other shapes it is half of H in cm. A missing Cy
        // likewise falls back to half of B.
        const double ex = angle ? H / 10.0 - cx : H / 20.0;
        const double ey = present(cy) ? B / 10.0 - cy : B / 20.0;
        setIf(row, "Zx", Ix / ex, 3);
        setIf(row, "Zy", Iy / ey, 3);
    }
}

// The order of fields fixes the column positions. Source columns the family does not list are
// dropped, and listed fields the source lacks stay NA until derive fills what it can.
SectionFamily make(std::string name, std::string prefix, std::string std, std::vector<std::string> nameDims,
                   std::string areaFormula, const Raw& raw, std::vector<std::string> fields) {
    SectionFamily f{std::move(name), std::move(prefix), std::move(std), std::move(nameDims), std::move(areaFormula),
                    std::move(fields), {}, {}};
    // The raw columns are matched by name, so a family may list more fields than its source has.
    for (const auto& r : raw.rows) {
        std::vector<double> row(f.fields.size(), NA);
        for (std::size_t i = 0; i < raw.fields.size(); ++i) {
            const int j = f.index(raw.fields[i]);
            if (j >= 0) row[static_cast<std::size_t>(j)] = r[i];
        }
        f.rows.push_back(std::move(row));
    }
    derive(f);
    return f;
}

SectionTable build() {
    SectionTable t;
    t.types.push_back(make("H형강", "H", "KS D 3502:2022 부표 9", {"H", "B", "tw", "tf"},
                           "tw·(H − 2tf) + 2B·tf + 0.858·r1²", RAW_H,
                           {"H", "B", "tw", "tf", "r1", "A", "W", "Ix", "Iy", "rx", "ry", "Zx", "Zy"}));
    t.types.push_back(make("등변ㄱ형강", "L", "KS D 3502:2022 부표 1", {"H", "B", "tw"},
                           "tw·(2H − tw) + 0.215·(r1² − 2r2²)", RAW_L_EQUAL,
                           {"H", "B", "tw", "r1", "r2", "A", "W", "Ix", "rx", "Zx", "Cx", "Iu_max", "Iv_min",
                            "iu_max", "iv_min"}));
    t.types.push_back(make("부등변ㄱ형강", "L", "KS D 3502:2022 부표 2", {"H", "B", "tw"},
                           "tw·(H + B − tw) + 0.215·(r1² − 2r2²)", RAW_L_UNEQUAL,
                           {"H", "B", "tw", "r1", "r2", "A", "W", "Ix", "Iy", "rx", "ry", "Zx", "Zy", "Cx", "Cy",
                            "Iu_max", "Iv_min", "iu_max", "iv_min", "tan_alpha"}));
    t.types.push_back(make("ㄷ형강", "C", "KS D 3502:2022 부표 5", {"H", "B", "tw", "tf"},
                           "H·tw + 2tf·(B − tw) + 0.349·(r1² − r2²)", RAW_C,
                           {"H", "B", "tw", "tf", "r1", "r2", "A", "W", "Ix", "Iy", "rx", "ry", "Zx", "Zy", "Cy"}));
    t.types.push_back(make("각형강관", "□", "KS D 3568:2025 부표 1", {"H", "B", "tw"}, "2t·(H + B − 3.287t)", RAW_BOX,
                           {"H", "B", "tw", "A", "W", "Ix", "Iy", "rx", "ry", "Zx", "Zy"}));
    t.types.push_back(make("원형강관", "Ø", "KS D 3566 부표 1", {"H", "tw"}, "π·t·(D − t)", RAW_PIPE,
                           {"H", "tw", "A", "W", "Ix", "Iy", "rx", "ry", "Zx", "Zy"}));
    t.types.push_back(make("평행플랜지ㄷ형강", "PFC", "KS D 3502:2022 부표 6", {"H", "B", "tw", "tf"}, "", RAW_PFC,
                           {"H", "B", "tw", "tf", "r1", "A", "W", "Ix", "Iy", "rx", "ry", "Zx", "Zy", "Cy"}));
    for (const auto& f : t.types) t.meta.count += static_cast<int>(f.rows.size());

    t.standardLengthM = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    t.nonKs = {"H-386x299x9x14", "H-404x201x9x15", "L-60x60x6", "L-80x80x7", "L-150x150x10"};
    t.notes = RAW_NOTES;
    // Only the names that are certain from the rows at hand: every parallel-flange channel, and the one
    // H row the analysis program's database lacks.
    for (const auto& r : t.family("평행플랜지ㄷ형강")->rows) {
        // Prints a dimension with trailing zeros and a bare point removed, e.g. 150.000000 gives
        // "150" and 6.500000 gives "6.5"; r[0] to r[3] are H, B, tw and tf, the first four PFC
        // fields.
        auto s = [](double v) {
            std::string x = std::to_string(v);
            x.erase(x.find_last_not_of('0') + 1);
            if (!x.empty() && x.back() == '.') x.pop_back();
            return x;
        };
        t.genOmit.push_back("PFC-" + s(r[0]) + "x" + s(r[1]) + "x" + s(r[2]) + "x" + s(r[3]));
    }
    t.genOmit.push_back("H-338x351x13x13");
    t.absent = {{"I형강", "I", "KS D 3502:2022 부표 4", 20},
                {"부등변부등두께ㄱ형강", "L", "KS D 3502:2022 부표 3", 7},
                {"비대칭H형강", "H", "KS D 3502:2022 부표 10", 4},
                {"T형강", "T", "KS D 3502:2022 부표 8", 11},
                {"구평형강", "BF", "KS D 3502:2022 부표 7", 4}};
    return t;
}

}  // namespace

// A linear search that returns -1 for a field the family lacks; every lambda in derive checks for
// that before indexing.
int SectionFamily::index(std::string_view field) const {
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i] == field) return static_cast<int>(i);
    return -1;
}

bool SectionFamily::isComputed(std::string_view field) const {
    return std::find(computed.begin(), computed.end(), field) != computed.end();
}

const SectionFamily* SectionTable::family(std::string_view name) const {
    for (const auto& f : types)
        if (f.name == name) return &f;
    return nullptr;
}

// A function-local static, so the table is built once, on the first call, and each later call
// returns the same object.
const SectionTable& SECTION_DATA() {
    static const SectionTable t = build();
    return t;
}

// Zero and non-finite values are returned as they are. Example: v = 84.115 and n = 4 give e = 1
// and p = 100, so 8411.5 rounds to 8412 and the result is 84.12.
double roundSig(double v, int n) {
    if (!std::isfinite(v) || v == 0) return v;
    const int e = static_cast<int>(std::floor(std::log10(std::abs(v))));
    const double p = std::pow(10.0, n - 1 - e);
    // The nudge keeps a printed half (84.115 stored as 84.11499…) rounding up as it does on paper.
    return std::round(v * p * (1 + 1e-12)) / p;
}

// The heel sits at the origin, with the B leg along x and the H leg along y, all in mm. The
// outline runs counter-clockwise: along the B leg, round its toe fillet, back through the root
// fillet, round the H leg's toe fillet, then down the outer edge to the origin.
AngleGeometry angleGeometry(double H, double B, double t, double r1, double r2) {
    Poly poly;
    poly.p.emplace_back(0, 0);
    poly.p.emplace_back(B, 0);
    poly.arc(B - r2, t - r2, r2, 0, ang(90));
    poly.arc(t + r1, t + r1, r1, ang(270), ang(180));
    poly.arc(t - r2, H - r2, r2, 0, ang(90));
    poly.p.emplace_back(0, H);
    double a = 0, sx = 0, sy = 0, ixx = 0, iyy = 0, ixy = 0;
    const std::size_t n = poly.p.size();
    // Green's-theorem sums over each edge, the last edge closing back to the first point; the
    // divisions by 2, 6, 12 and 24 after the loop complete the area, the first moments and the
    // second moments about the origin.
    for (std::size_t i = 0; i < n; ++i) {
        const auto [x0, y0] = poly.p[i];
        const auto [x1, y1] = poly.p[(i + 1) % n];
        const double c = x0 * y1 - x1 * y0;
        a += c;
        sx += (x0 + x1) * c;
        sy += (y0 + y1) * c;
        ixx += (y0 * y0 + y0 * y1 + y1 * y1) * c;
        iyy += (x0 * x0 + x0 * x1 + x1 * x1) * c;
        ixy += (x0 * y1 + 2 * x0 * y0 + 2 * x1 * y1 + x1 * y0) * c;
    }
    a /= 2;
    const double cx = sx / (6 * a), cy = sy / (6 * a);
    AngleGeometry g;
    g.A = a / 100;
    g.Cx = cy / 10;  // the x axis lies parallel to the leg of width B, at the centroid height
    g.Cy = cx / 10;
    // The parallel-axis shift moves each moment from the heel to the centroid, then /1e4 turns mm⁴
    // into cm⁴. Ix is about the horizontal axis, so it comes from the y terms.
    g.Ix = (ixx / 12 - a * cy * cy) / 1e4;
    g.Iy = (iyy / 12 - a * cx * cx) / 1e4;
    g.Ixy = (ixy / 24 - a * cx * cy) / 1e4;
    return g;
}

}  // namespace kesto::data
