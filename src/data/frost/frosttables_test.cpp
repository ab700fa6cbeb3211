#include "data/frost/frosttables.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/frost/koreamap.h"
#include "core/testsupport/testpaths.h"

namespace kesto::data::frost {
namespace {

std::vector<std::vector<std::string>> readCsv(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::vector<std::string>> rows;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string c;
        while (std::getline(ss, c, ',')) cells.push_back(c);
        if (!line.empty() && line.back() == ',') cells.push_back("");
        rows.push_back(cells);
    }
    return rows;
}

// A blank cell must stay missing and a filled one must be copied digit for digit.
void expectCell(double shipped, const std::string& source, const std::string& where) {
    if (source.empty())
        EXPECT_TRUE(missing(shipped)) << where << " should be missing";
    else
        EXPECT_EQ(shipped, std::stod(source)) << where;
}

// Guards the compiled tables against drifting from the source files they were copied from.
TEST(FrostTables, MatchSourceFiles) {
    auto st = readCsv(kesto::testpaths::dataDir() + "/frost/stations.csv");
    ASSERT_EQ(st.size(), 68u);
    ASSERT_EQ(stations().size(), 67u);
    for (std::size_t i = 0; i < 67; ++i) {
        const auto& r = st[i + 1];
        const StationRow& s = stations()[i];
        ASSERT_EQ(r.size(), 6u);
        EXPECT_EQ(r[0], s.name);
        const double v[] = {s.lat, s.lon, s.F0, s.tf, s.elev};
        for (int c = 0; c < 5; ++c) expectCell(v[c], r[static_cast<std::size_t>(c) + 1], r[0] + " col " + std::to_string(c + 1));
    }
    auto gr = readCsv(kesto::testpaths::dataDir() + "/frost/grid.csv");
    ASSERT_EQ(gr.size(), 321u);
    ASSERT_EQ(grid().size(), 320u);
    for (std::size_t i = 0; i < 320; ++i) {
        const auto& r = gr[i + 1];
        EXPECT_EQ(r[0], grid()[i].lat);
        EXPECT_EQ(r[1], grid()[i].lon);
        expectCell(grid()[i].F0, r[2], r[0] + "," + r[1]);
    }
}

// Guards the outline against an index running past the point list (a broken regeneration).
TEST(KoreaMap, RingsInsidePointList) {
    ASSERT_FALSE(provinceRings().empty());
    for (const MapRing& r : provinceRings()) {
        EXPECT_GE(r.first, 0);
        EXPECT_GE(r.count, 4);
        EXPECT_LE(static_cast<std::size_t>(r.first + r.count), mapPoints().size());
    }
}

}  // namespace
}  // namespace kesto::data::frost
