/*
 * Checks the compiled section table against the reference CSV tables under the test data directory
 * and checks derived properties against figures the standard prints. It also checks the angle
 * geometry, the absent families, the flagged notes and roundSig. Two helpers find a row by its
 * leading dimensions and read a field by name. A missing row or field becomes NaN, so the check
 * that uses it fails instead of indexing out of range.
 */
#include "data/sections/sectiondata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include "core/testsupport/testpaths.h"

using namespace kesto::data;

namespace {

// Compares only the first dims.size() columns, each within 1e-9, and returns the first row that
// matches. For example, {100, 100, 10} finds the 100×100×10 equal angle. On no match it records a
// failure and returns a static empty row.
const std::vector<double>& rowOf(const SectionFamily& f, std::initializer_list<double> dims) {
    for (const auto& r : f.rows) {
        bool same = true;
        std::size_t i = 0;
        for (double d : dims) same = same && std::abs(r[i++] - d) < 1e-9;
        if (same) return r;
    }
    static const std::vector<double> none;
    ADD_FAILURE() << "row not found in " << f.name;
    return none;
}

double val(const SectionFamily& f, const std::vector<double>& r, const char* field) {
    const int i = f.index(field);
    // Gives NaN when the family lacks the field or when the row is the empty one that rowOf
    // returns on a miss; NaN never passes EXPECT_NEAR.
    return i < 0 || r.empty() ? NA : r[static_cast<std::size_t>(i)];
}

}  // namespace

// Guards the compiled rows against drift from the transcribed tables: every printed cell must match.
TEST(SectionData, RowsMatchTheTranscribedTables) {
    const auto& t = SECTION_DATA();
    const std::pair<const char*, const char*> files[] = {
        {"H형강", "ks_d3502_H.csv"},         {"등변ㄱ형강", "ks_d3502_L_equal.csv"},
        {"부등변ㄱ형강", "ks_d3502_L_unequal.csv"}, {"ㄷ형강", "ks_d3502_C_channel.csv"},
        {"평행플랜지ㄷ형강", "ks_d3502_PFC.csv"}, {"각형강관", "ks_d3568_box.csv"},
        {"원형강관", "ks_d3566_pipe_dims_only.csv"}};
    int total = 0;
    for (const auto& [family, file] : files) {
        std::ifstream in(kesto::testpaths::dataDir() + "/sections/" + file);
        ASSERT_TRUE(in) << "reference table missing: " << file;
        const SectionFamily* f = t.family(family);
        ASSERT_NE(f, nullptr) << family;
        std::string line;
        // The first CSV line is the header, and its names are looked up as field names, so the CSV
        // column order need not follow `fields`.
        std::getline(in, line);
        std::vector<std::string> head;
        std::stringstream hs(line);
        for (std::string c; std::getline(hs, c, ',');) head.push_back(c);
        std::size_t r = 0;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            // Stops before rows[r] is indexed when the CSV has more rows than the family. Rows are
            // compared by position, so both must keep the same ascending order.
            ASSERT_LT(r, f->rows.size()) << family;
            std::stringstream ls(line);
            std::size_t c = 0;
            for (std::string cell; std::getline(ls, cell, ','); ++c) {
                // An empty cell is a value the table does not print; it is skipped, so that field
                // may hold a derived value or NaN.
                if (cell.empty()) continue;
                const int j = f->index(head[c]);
                ASSERT_GE(j, 0) << family << " " << head[c];
                EXPECT_DOUBLE_EQ(f->rows[r][static_cast<std::size_t>(j)], std::stod(cell)) << family << " row " << r;
                EXPECT_FALSE(f->isComputed(head[c])) << family << " " << head[c] << " is printed, not derived";
            }
            ++r;
        }
        EXPECT_EQ(r, f->rows.size()) << family;
        total += static_cast<int>(r);
    }
    // meta.count must equal the number of CSV rows summed over the seven files.
    EXPECT_EQ(t.meta.count, total);
}

// Derived values must read like the standard's own printed figures for rows whose print is known.
TEST(SectionData, DerivedValuesMatchKnownPrintedRows) {
    const auto& t = SECTION_DATA();
    struct Case {
        const char* family;
        std::initializer_list<double> dims;
        const char* field;
        double expected;
        double tol;
    };
    const Case cases[] = {
        {"H형강", {400, 200, 8, 13}, "rx", 16.8, 1e-9},
        {"H형강", {400, 200, 8, 13}, "Zx", 1190, 1e-9},
        {"H형강", {400, 200, 8, 13}, "Zy", 174, 1e-9},
        // r from the rounded catalogue I: the standard's 4.54 came from an unrounded Iy.
        {"H형강", {400, 200, 8, 13}, "ry", 4.54, 0.011},
        {"등변ㄱ형강", {100, 100, 10}, "Cx", 2.82, 0.011},
        {"등변ㄱ형강", {100, 100, 10}, "Iu_max", 278, 1.01},
        {"등변ㄱ형강", {100, 100, 10}, "Iv_min", 72, 0.6},
        {"등변ㄱ형강", {100, 100, 10}, "iu_max", 3.83, 0.011},
        {"등변ㄱ형강", {100, 100, 10}, "iv_min", 1.95, 0.011},
        {"등변ㄱ형강", {100, 100, 10}, "rx", 3.04, 0.011},
        {"등변ㄱ형강", {100, 100, 10}, "Zx", 24.4, 0.11},
        {"원형강관", {216.3, 8.2}, "A", 53.61, 1e-9},
        {"원형강관", {216.3, 8.2}, "W", 42.1, 1e-9},
        {"원형강관", {216.3, 8.2}, "Ix", 2910, 1e-9},
        {"원형강관", {216.3, 8.2}, "rx", 7.36, 1e-9},
        {"원형강관", {216.3, 8.2}, "Zx", 269, 1e-9},
    };
    // For each case, finds the row by its dimensions and compares the field within its tolerance.
    // It also requires the field to be listed as computed, as A and W are for the circular tube.
    for (const auto& c : cases) {
        const SectionFamily* f = t.family(c.family);
        ASSERT_NE(f, nullptr);
        const auto& r = rowOf(*f, c.dims);
        EXPECT_NEAR(val(*f, r, c.field), c.expected, c.tol) << c.family << " " << c.field;
        EXPECT_TRUE(f->isComputed(c.field)) << c.family << " " << c.field << " must be marked computed";
    }
}

// The angle geometry must reproduce the standard's own area formula and a printed Ix.
TEST(SectionData, AngleGeometryAgreesWithTheAreaFormula) {
    const AngleGeometry g = angleGeometry(100, 100, 10, 10, 7);
    // Expected area from the standard's formula, (t(H + B − t) + 0.215(r1² − 2r2²)) / 100: 10·190
    // + 0.215·(100 − 98) = 1900.43 mm², about 19.00 cm².
    EXPECT_NEAR(g.A, (10 * (200 - 10) + 0.215 * (100 - 2 * 49)) / 100, 0.002);
    EXPECT_NEAR(g.Ix, 175, 1.0);
    // Equal legs make the section symmetric about its diagonal, so Ix and Iy must agree.
    EXPECT_NEAR(g.Ix, g.Iy, 1e-6);
    const AngleGeometry u = angleGeometry(90, 75, 9, 8.5, 6);
    EXPECT_NEAR(u.Ix, 109, 1.0);
    EXPECT_NEAR(u.Iy, 68.1, 1.0);
    // Legs of 90 and 75 must give unequal centroid distances, with Cx the larger.
    EXPECT_GT(u.Cx, u.Cy);
}

// What the table may not pretend: absent families and mill sizes are not rows, and doubtful rows carry [CHECK].
TEST(SectionData, AbsentFamiliesAndFlaggedRows) {
    const auto& t = SECTION_DATA();
    for (const auto& a : t.absent) EXPECT_EQ(t.family(a.name), nullptr) << a.name;
    EXPECT_EQ(t.absent.size(), 5u);
    const SectionFamily* h = t.family("H형강");
    ASSERT_NE(h, nullptr);
    // 386×299 is a mill size outside KS and must not appear among the H rows.
    for (const auto& r : h->rows) EXPECT_FALSE(r[0] == 386 && r[1] == 299) << "mill size must not appear";
    // Returns the remark for a section name, or an empty string when the name has none.
    auto note = [&](const std::string& n) {
        for (const auto& [name, text] : t.notes)
            if (name == n) return text;
        return std::string();
    };
    EXPECT_NE(note("H-462x418x32x52").find("[CHECK]"), std::string::npos);
    EXPECT_NE(note("H-208x202x10x16").find("[CHECK]"), std::string::npos);
    EXPECT_FALSE(note("H-125x60x6x8").empty());
    EXPECT_TRUE(note("H-400x200x8x13").empty());
    EXPECT_EQ(t.standardLengthM.front(), 6);
    EXPECT_EQ(t.standardLengthM.back(), 15);
}

TEST(SectionData, RoundSigRoundsPrintedHalvesUp) {
    // 1185 lies exactly at a half for three digits and goes up to 1190. -2.5 goes to -3, away from
    // zero, where round-half-even would give -2.
    EXPECT_DOUBLE_EQ(roundSig(1185, 3), 1190);
    EXPECT_DOUBLE_EQ(roundSig(84.115, 4), 84.12);
    EXPECT_DOUBLE_EQ(roundSig(0.0012345, 3), 0.00123);
    EXPECT_DOUBLE_EQ(roundSig(-2.5, 1), -3);
}
