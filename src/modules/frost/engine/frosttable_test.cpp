/*
 * Tests checkTableCsv on the full fixture tables from frosttestdata, both as given and after edits
 * made with two helpers: replaceLine rewrites or drops one newline-separated line, and lineOf
 * fetches one. The first test checks that complete tables pass with the expected sizes, also with
 * a BOM, CRLF endings and a quoted name. The second runs a table of broken files and checks that
 * each is refused at the stated row and column, that the message starts with that row, and that no
 * rows are kept.
 */
#include "modules/frost/engine/frosttable.h"

#include <gtest/gtest.h>

#include "modules/frost/engine/frosttestdata.h"

namespace kesto::frost {
namespace {

// Lines are 1-based, and every kept line is written back with '\n'. Expects text ending in '\n',
// as the fixtures do.
std::string replaceLine(const std::string& csv, int line, const std::string& with) {
    std::string out;
    std::size_t pos = 0;
    for (int n = 1; pos < csv.size(); ++n) {
        const auto end = csv.find('\n', pos);
        const std::string l = csv.substr(pos, end - pos);
        if (n == line) {
            // With CRLF text each piece keeps its '\r', so a replacement has to supply its own, as
            // the quoted-name replacement does.
            if (!with.empty()) out += with + "\n";  // empty: drop the line
        } else {
            out += l + "\n";
        }
        pos = end + 1;
    }
    return out;
}

// Returns the given 1-based line without its '\n'. In CRLF text the '\r' stays.
std::string lineOf(const std::string& csv, int line) {
    std::size_t pos = 0;
    for (int n = 1; n < line; ++n) pos = csv.find('\n', pos) + 1;
    return csv.substr(pos, csv.find('\n', pos) - pos);
}

// Guards that a complete table is accepted whole, also as a spreadsheet writes it (BOM, CRLF, quotes).
TEST(FrostTableCsv, CompleteTablesAccepted) {
    TableCheck s = checkTableCsv(test::completeStationsCsv());
    ASSERT_TRUE(s.ok) << s.message;
    EXPECT_EQ(s.kind, TableKind::Stations);
    // The counts equal the reference table sizes, because the fixtures write one row per reference
    // entry and checkTableCsv accepts no other count.
    EXPECT_EQ(s.stations.size(), 67u);
    TableCheck g = checkTableCsv(test::completeGridCsv());
    ASSERT_TRUE(g.ok) << g.message;
    EXPECT_EQ(g.kind, TableKind::Grid);
    ASSERT_EQ(g.grid.size(), 320u);
    // Grid coordinates are kept as the reference's strings, so the first point compares as text.
    EXPECT_EQ(g.grid[0].lat, "34.4");

    std::string excel = "\xEF\xBB\xBF" + test::completeStationsCsv();
    // Turns each '\n' into "\r\n". p advances by 2 past the inserted pair so the same newline is
    // not found again.
    for (std::size_t p = 0; (p = excel.find('\n', p)) != std::string::npos; p += 2) excel.replace(p, 1, "\r\n");
    excel = replaceLine(excel, 6, "\"서울\",37.5714,126.9658,278.90,68,85.5\r");
    TableCheck x = checkTableCsv(excel);
    EXPECT_TRUE(x.ok) << x.message;
}

// Guards every kind of broken file: refused, nothing kept, and the first offending row and column named.
TEST(FrostTableCsv, BrokenFilesRefused) {
    const std::string st = test::completeStationsCsv();
    const std::string gr = test::completeGridCsv();
    struct Case {
        const char* what;
        std::string text;
        int row;
        std::string column;
    };
    // Line numbers: the header is line 1, so station k (1-based) is line k + 1.
    std::string shuffled = replaceLine(replaceLine(st, 3, lineOf(st, 4)), 4, lineOf(st, 3));
    std::string seoulChanged = replaceLine(st, 6, "서울,37.5714,126.9658,279.9,68,85.5");
    // Changes a station whose F0 is pinned. 5 and 2 satisfy the both-zero-or-both-positive rule,
    // so the failure comes from the published-value comparison on F0.
    std::string zeroChanged = replaceLine(st, 36, "제주,33.5141,126.5297,5,2,20");
    std::string text = replaceLine(st, 10, lineOf(st, 10).substr(0, lineOf(st, 10).rfind(',')) + ",12m");
    std::string offLattice = replaceLine(gr, 5, "35.1,127.0,200");
    std::string gridChanged = replaceLine(gr, 2, "34.4,126.4,90");
    std::vector<Case> cases{
        {"missing station", replaceLine(st, 3, ""), 3, "name"},
        {"shuffled order", shuffled, 3, "name"},
        {"text in a number", text, 10, "elev"},
        {"blank cell", replaceLine(st, 2, "속초,38.2509,128.5647,,40,20"), 2, "F0"},
        {"changed published row", seoulChanged, 6, "F0"},
        {"changed zero station", zeroChanged, 36, "F0"},
        {"implausible tf", replaceLine(st, 4, "춘천,37.9026,127.7357,300,400,70"), 4, "tf"},
        {"freezing index without period", replaceLine(st, 4, "춘천,37.9026,127.7357,300,0,70"), 4, "tf"},
        {"extra column", replaceLine(st, 4, lineOf(st, 4) + ",1"), 4, "7번째"},
        {"truncated", st.substr(0, st.find("장수")), 68, "name"},
        {"grid off lattice", offLattice, 5, "lat"},
        {"grid published point changed", gridChanged, 2, "F0"},
        {"grid fraction", replaceLine(gr, 3, "34.4,126.6,120.5"), 3, "F0"},
        {"grid nan", replaceLine(gr, 3, "34.4,126.6,nan"), 3, "F0"},
        {"unknown header", "a,b\n1,2\n", 1, ""},
        {"empty", "", 1, ""},
    };
    for (const Case& c : cases) {
        TableCheck r = checkTableCsv(c.text);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.row, c.row) << c.what << ": " << r.message;
        EXPECT_EQ(r.column, c.column) << c.what << ": " << r.message;
        // rfind(prefix, 0) == 0 holds only when the message starts with the row number and the row
        // marker.
        EXPECT_EQ(r.message.rfind(std::to_string(c.row) + "행", 0), 0u) << c.what << ": " << r.message;
        EXPECT_TRUE(r.stations.empty() && r.grid.empty()) << c.what;
    }
}

}  // namespace
}  // namespace kesto::frost
