#include "core/export/names.h"

#include <gtest/gtest.h>

#include "core/export/utf8.h"

using namespace kesto::xport;

TEST(SheetNames, CleanedOneByOne) {
    struct Case {
        std::string in;
        int number;
        std::string out;
    } cases[] = {
        {"A/B: 결과?", 1, "AB 결과"},
        {"[*]", 3, "표3"},
        {"   ", 2, "표2"},
        {"'인용'", 1, "인용"},
        {"a\tb\x01", 1, "ab"},
        {std::string(40, 'x'), 1, std::string(28, 'x')},
        {std::string(27, 'x') + " y", 1, std::string(27, 'x')},  // the cut leaves no trailing blank
        {std::string(27, 'x') + "'y", 1, std::string(27, 'x')},  // nor a trailing apostrophe
    };
    for (const auto& c : cases) EXPECT_EQ(cleanSheetName(c.in, c.number), c.out) << c.in;
}

// Two equal sheet names make a workbook that spreadsheet programs refuse to open; they compare names
// without letter case and reserve "History".
TEST(SheetNames, UniqueInOrder) {
    std::vector<std::string> in = {"단면", "단면", "단면 (2)", "SHEET", "sheet", "History", "", "?"};
    std::vector<std::string> want = {"단면", "단면 (2)", "단면 (2) (2)", "SHEET", "sheet (2)", "History (2)", "표7", "표8"};
    EXPECT_EQ(sheetNames(in), want);
}

TEST(SheetNames, SuffixedNamesStayWithinThirtyOneUnits) {
    std::string longName = "가나다라마바사아자차카타파하가나다라마바사아자차카타파하가나";  // 30 characters
    std::string emoji;
    for (int i = 0; i < 14; ++i) emoji += "\xF0\x9F\x98\x80";  // 14 characters, 28 UTF-16 units
    std::vector<std::string> in(12, longName);
    in.push_back(emoji);
    in.push_back(emoji);
    auto out = sheetNames(in);
    for (const auto& n : out) {
        EXPECT_LE(utf8::utf16Length(n), kSheetNameMax) << n;
        EXPECT_NE(n.back(), ' ');
    }
    EXPECT_EQ(out[1].substr(out[1].size() - 4), " (2)");
    EXPECT_EQ(out[11].substr(out[11].size() - 5), " (12)");
    EXPECT_NE(out[12], out[13]);
    EXPECT_EQ(out[13].substr(out[13].size() - 4), " (2)");
    EXPECT_EQ(out[13], emoji.substr(0, 13 * 4) + " (2)");  // cut between emoji, never inside one
}

TEST(UniqueNames, RepeatsGetTheirCount) {
    EXPECT_EQ(uniqueNames({"단면", "평면", "단면", "단면"}), (std::vector<std::string>{"단면", "평면", "단면 (2)", "단면 (3)"}));
}

// Entry names come from project and figure names: a slash would make folders (or climb out of the
// target folder), a device name cannot be created on Windows, and equal names would hide a file.
TEST(EntryNames, SafeAndUnique) {
    std::vector<std::string> in = {"a/b.png", "a\\b.png", "../../etc.png", "CON.png", "x.png", "X.PNG",
                                   "tab\there.png", " .png", "..", "결과: 1?.png"};
    std::vector<std::string> want = {"ab.png", "ab (2).png", "etc.png", "_CON.png", "x.png", "X (2).PNG",
                                     "tabhere.png", "파일.png", "파일", "결과 1.png"};
    EXPECT_EQ(entryNames(in), want);
}

TEST(EntryNames, LongNamesAreCutOnCharactersAndKeepTheirExtension) {
    std::string stem;
    for (int i = 0; i < 120; ++i) stem += "단";
    auto out = entryNames({stem + ".png", stem + ".png"});
    for (const auto& n : out) {
        EXPECT_LE(n.size(), 240u);
        EXPECT_EQ(n.substr(n.size() - 4), ".png");
    }
    EXPECT_EQ(out[0], stem.substr(0, 76 * 3) + ".png");  // whole three-byte characters, room left for " (2)"
    EXPECT_NE(out[0], out[1]);
}
