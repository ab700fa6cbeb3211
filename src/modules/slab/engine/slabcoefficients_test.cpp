/*
 * Checks every cell of the compiled coefficient tables against CSV reference files, one file per
 * table. Each file has a header row, then one row per m holding m followed by the nine case
 * values.
 */
#include "modules/slab/engine/slabcoefficients.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include "core/testsupport/testpaths.h"

using namespace kesto::slab;

namespace {

std::vector<std::vector<std::string>> readCsv(const std::filesystem::path& file) {
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // A trailing carriage return is dropped so that files with CRLF line endings split the
        // same way.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ',')) cells.push_back(cell);
        // getline does not yield the empty cell after a final comma, so it is added to keep the
        // row at kCases + 1 cells.
        if (!line.empty() && line.back() == ',') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

}  // namespace

// Guards against a mistyped cell in the compiled tables: every cell against the reference data.
TEST(SlabCoefficients, AllCellsMatchTheReferenceTables) {
    const std::filesystem::path dir = std::filesystem::path(kesto::testpaths::dataDir()) / "slab";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << "no reference data at " << dir;
    const struct {
        const char* name;
        const CoefTable& table;
    } tables[] = {{"NEG_A", NEG_A}, {"NEG_B", NEG_B}, {"DL_A", DL_A}, {"DL_B", DL_B},
                  {"LL_A", LL_A},   {"LL_B", LL_B},   {"W_A", W_A},   {"W_B", W_B}};
    int compared = 0;
    for (const auto& t : tables) {
        const auto rows = readCsv(dir / (std::string("slab_coef_") + t.name + ".csv"));
        // A file that is missing gives no rows and fails here, because ifstream failures are
        // otherwise silent.
        ASSERT_EQ(rows.size(), size_t(kRows + 1)) << t.name;
        for (int i = 0; i < kRows; ++i) {
            // The offset of 1 skips the header row.
            const auto& row = rows[i + 1];
            ASSERT_EQ(row.size(), size_t(kCases + 1)) << t.name << " row " << i;
            EXPECT_DOUBLE_EQ(std::stod(row[0]), M_ROWS[i]) << t.name;
            for (int c = 0; c < kCases; ++c) {
                const std::string& cell = row[c + 1];
                // An empty reference cell stands for a case with no continuous edge in that
                // direction, which the table holds as NaN.
                if (cell.empty())
                    EXPECT_TRUE(std::isnan(t.table[i][c])) << t.name << " m " << row[0] << " case " << c + 1;
                else
                    EXPECT_DOUBLE_EQ(t.table[i][c], std::stod(cell)) << t.name << " m " << row[0] << " case " << c + 1;
                ++compared;
            }
        }
    }
    // 8 tables times 11 rows times 9 cases gives 792, so the count proves that no table or cell
    // was skipped.
    EXPECT_EQ(compared, 8 * 11 * 9);
}

// The one cell that some printings get wrong.
TEST(SlabCoefficients, LiveLoadBAtHalfCaseOneIsSixThousandths) {
    // Row kRows - 1 is m = 0.50, and column 0 is Case 1.
    EXPECT_DOUBLE_EQ(LL_B[kRows - 1][0], 0.006);
}
