// The sync tool's pure side on a synthetic Design+ file and a small CP949 model: reading the model's
// sections and rebar, pairing, the partial MGT it writes and the mapping list.
#include "modules/sync/engine/syncengine.h"

#include <gtest/gtest.h>

#include "designplus/testing/mdpbfixture.h"
#include "mgt/charset.h"
#include "mgt/reader.h"

namespace kesto::sync {
namespace {

namespace fx = designplus::fixture;

// A model export: UTF-8 here, encoded to CP949 as the analysis program writes it.
std::string model(const std::string& extraSections = "") {
    // Five sections: section 4 has a Korean name and a trailing "; 한글" comment, and section 5 has
    // a symbol-only name. Only section 1 has beam rebar (three rows) and only section 3 has column
    // rebar. extraSections goes between section 5 and the rebar blocks.
    const std::string utf8 =
        "*UNIT\n   KN   , M, KCAL, C\n"
        "*SECTION    ; Section\n"
        "    1, DBUSER, G1, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.6, 0.4, 0, 0, 0, 0, 0, 0, 0, 0\n"
        "    2, DBUSER, 2G3, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.55, 0.5, 0, 0, 0, 0, 0, 0, 0, 0\n"
        "    3, DBUSER, C1, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0\n"
        "    4, DBUSER, 지하G9, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.5, 0.3, 0, 0, 0, 0, 0, 0, 0, 0 ; 한글\n"
        "    5, DBUSER, ====, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.5, 0.3, 0, 0, 0, 0, 0, 0, 0, 0\n" +
        extraSections +
        "*REBAR-BEAM    ; Beam Rebar Data\n"
        "    1, 0, D10, 0.06, 0.06, 0, 0, , 0, , , YES, YES, YES\n"
        "   0, 4, 0, D22, D22, 0, 3, 0, D22, D22, 0.15, 2, 0\n"
        "   0, 4, 0, D22, D22, 0, 3, 0, D22, D22, 0.15, 2, 0\n"
        "   0, 4, 0, D22, D22, 0, 3, 0, D22, D22, 0.15, 2, 0\n"
        "*REBAR-COLUMN    ; Column Rebar\n"
        "    3, 0, TIED, D22, NO, D22, 12, 4, 0.065, D10, 0.2, 4, 4, 0, D10, 0.3, 4, 4, YES\n"
        "*ENDDATA\n";
    // Converted so that parseMgt gets CP949 bytes, as it would from a real export.
    return mgt::encodeCp949(utf8).value();
}

// Width b and height h in mm; every other field keeps the fixture default.
fx::Beam beam(const std::string& name, double b, double h) {
    fx::Beam x;
    x.name = name;
    x.b = b;
    x.h = h;
    return x;
}

TEST(Sync, ReadsTheModel) {
    const ModelReading m = parseMgt(model());
    ASSERT_TRUE(m.ok);
    ASSERT_EQ(m.sections.size(), 5u);
    EXPECT_EQ(m.sections.at("지하G9").id, 4);
    // D1 and D2 come from the two numbers after the "2" that follows SB: 0.6 and 0.4 for G1.
    EXPECT_EQ(m.sections.at("G1").D1, 0.6);
    EXPECT_EQ(m.sections.at("G1").D2, 0.4);
    // The trailing comment is cut from the stored line.
    EXPECT_EQ(m.sections.at("지하G9").line.find(";"), std::string::npos);
    ASSERT_EQ(m.beamRebar.at(1).rows.size(), 3u);
    EXPECT_EQ(m.beamRebar.at(1).stirrup, "D10");
    EXPECT_EQ(m.beamRebar.at(1).rows[0].top, "4");
    // The file's 0.15 m spacing is held in mm as 150; the column's 0.2 becomes 200.
    EXPECT_EQ(m.beamRebar.at(1).rows[0].spacing, 150);
    EXPECT_EQ(m.colRebar.at(3).nq, 12);
    EXPECT_EQ(m.colRebar.at(3).spacing, 200);
    // Without a *SECTION block the reading is not ok.
    EXPECT_FALSE(parseMgt("*NODE\n 1, 0, 0, 0\n").ok);
}

TEST(Sync, PairsByNameOrMapping) {
    fx::Column c;
    // 200 mm matches the model's 0.2 m, so the column pair shows no change.
    c.endSpacing = 200;  // as in the model
    const designplus::MdpbReading d = designplus::parseMdpb(
        fx::build({beam("G1", 400, 600), beam("2G3", 500, 700), beam("B7", 300, 500), beam("B8", 300, 500)}, {c}));
    ASSERT_EQ(d.beams.size(), 4u);
    const ModelReading m = parseMgt(model());
    const Linked l = link(d, m, {{"B7", "지하G9"}, {"B8", "지하G9"}});
    ASSERT_EQ(l.pairs.size(), 4u);
    // G1: same size, same rebar as the model: nothing highlighted.
    EXPECT_TRUE(l.pairs[0].sameDims);
    EXPECT_TRUE(l.pairs[0].hadRebar);
    EXPECT_FALSE(l.pairs[0].changed());
    // 2G3: 700 deep in Design+, 0.55 m in the model.
    EXPECT_FALSE(l.pairs[1].sameDims);
    EXPECT_FALSE(l.pairs[1].hadRebar);
    EXPECT_FALSE(l.pairs[1].changed());
    EXPECT_EQ(l.pairs[2].modelName, "지하G9");
    EXPECT_EQ(l.pairs[3].kind, Kind::col);
    EXPECT_FALSE(l.pairs[3].changed());
    ASSERT_EQ(l.left.size(), 1u);
    EXPECT_EQ(l.left[0].name, "B8");
    // B8 is mapped to the section B7 already took, so it is left out and the reason names B7.
    EXPECT_EQ(l.left[0].reason, "단면 중복 (B7)");
    // Left-outs follow reading order: B7, mapped to a missing name, comes before B8, which has no
    // section of its own name.
    const Linked none = link(d, m, {{"B7", "없는단면"}});
    EXPECT_EQ(none.left[0].reason, "지정한 이름 없음");
    EXPECT_EQ(none.left[1].reason, "같은 이름 없음");
}

TEST(Sync, WritesThePartialMgtWithKoreanSectionsInCp949) {
    fx::Beam t2 = beam("2G3", 500, 700);
    t2.type = 2;
    t2.pos[0].top = {{5, 2}, "D25"};
    t2.pos[1].top = {{3}, "D25"};
    t2.pos[1].spacing = 200;
    t2.pos[2].top = {{9}, "D25"};
    fx::Column c;
    c.b = 600;
    // A zero middle spacing makes the written column use the end spacing, 0.15 m.
    c.midSpacing = 0;
    const designplus::MdpbReading d =
        designplus::parseMdpb(fx::build({beam("G1", 400, 600), t2, beam("B7", 300, 600)}, {c}));
    const ModelReading m = parseMgt(model());
    const Linked l = link(d, m, {{"B7", "지하G9"}});
    const Generated g = generate(d, l.pairs, true);
    EXPECT_TRUE(g.cp949);
    EXPECT_EQ(g.koreanNames, std::vector<std::string>{"지하G9"});
    const std::string& t = g.text;
    // rfind at 0 tests that the text starts with the header comment followed by the solver type.
    EXPECT_EQ(t.rfind("; Design+ rebar to Gen - partial MGT (overwrites the existing model)\n\n*PRODUCT-SOLVER-TYPE", 0), 0u) << t;
    // Section lines: column first; G1 (same size) has none; D1 and D2 replaced, the comment dropped.
    const size_t sec = t.find("*SECTION    ; Section\n");
    ASSERT_NE(sec, std::string::npos);
    EXPECT_NE(t.find("    3, DBUSER, C1, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.5, 0.6, 0, 0, 0, 0, 0, 0, 0, 0\n"
                     "    2, DBUSER, 2G3, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.7, 0.5,"),
              std::string::npos)
        << t;
    EXPECT_NE(t.find("    4, DBUSER, 지하G9, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.6, 0.3, 0, 0, 0, 0, 0, 0, 0, 0\n"),
              std::string::npos);
    // G1 matches the model's size, so no section line is written for it.
    EXPECT_EQ(t.find("    1, DBUSER"), std::string::npos);
    // Column: middle spacing falls back to the end spacing.
    EXPECT_NE(t.find("    3, 0, TIED, D22, NO, D22, 12, 4, 0.065, D10, 0.15, 4, 4, 0, D10, 0.15, 4, 4, YES\n"), std::string::npos) << t;
    // Type 2 beam: I, middle, I; DT = 40 + 9.53 + 25.4/2 → 62 mm.
    EXPECT_NE(t.find("    2, 0, D10, 0.062, 0.061, 0, 0, , 0, , , YES, YES, YES\n"
                     "   0, 5, 2, D25, D25, 0, 3, 0, D22, D22, 0.15, 2, 0\n"
                     "   0, 3, 0, D25, D25, 0, 3, 0, D22, D22, 0.2, 2, 0\n"
                     "   0, 5, 2, D25, D25, 0, 3, 0, D22, D22, 0.15, 2, 0\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.substr(t.size() - 9), "*ENDDATA\n");
    // The file is CP949 and reads back with the Korean name intact.
    const std::string bytes = fileBytes(g);
    // The Korean name makes the CP949 bytes differ from the UTF-8 text, while decoding gives the
    // text back unchanged.
    EXPECT_NE(bytes, t);
    EXPECT_EQ(mgt::decode(bytes).text, t);
    const ModelReading back = parseMgt(bytes);
    EXPECT_EQ(back.sections.at("지하G9").D1, 0.6);
    EXPECT_EQ(back.beamRebar.at(2).rows.size(), 3u);

    // A name CP949 cannot carry is left out and listed, never written garbled.
    const std::string odd = mgt::encodeCp949("*SECTION\n").value() + "    9, DBUSER, B\xEF\xBF\xBD" "7, CC, 0, 0, 0, 0, 0, 0, YES, NO, SB , 2, 0.5, 0.3, 0, 0, 0, 0, 0, 0, 0, 0\n";
    const ModelReading mo = parseMgt(odd);
    ASSERT_EQ(mo.sections.size(), 1u);
    // Maps B7 to whatever key the one section was read under.
    const Linked lo = link(d, mo, {{"B7", mo.sections.begin()->first}});
    const Generated go = generate(d, lo.pairs, false);
    EXPECT_EQ(go.leftOutNames.size(), 1u);
    // Once that line is left out, nothing non-ASCII remains, so no CP949 file is needed.
    EXPECT_FALSE(go.cp949);
    EXPECT_EQ(go.text.find("DBUSER"), std::string::npos);
}

TEST(Sync, CoverChecksAndNames) {
    EXPECT_DOUBLE_EQ(cover(40, "D22", "D10"), 0.061);   // 40 + 9.53 + 11.1 = 60.63
    // D99 and X are unknown, so 9.53 and half of 19.1 are used: 40 + 9.53 + 9.55 = 59.08, 59 mm.
    EXPECT_DOUBLE_EQ(cover(0, "D99", "X"), 0.059);      // 40 + 9.53 + 9.55
    // 250 is over 200, so cover 40 is used: 40 + 12.7 + 12.7 = 65.4, 65 mm.
    EXPECT_DOUBLE_EQ(cover(250, "D25", "D13"), 0.065);  // cover out of range: 40
    fx::Beam bad = beam("G1", 400, 600);
    bad.pos[1].top = {{1}, "D22"};
    bad.pos[2].stirrup = "X10";
    const designplus::MdpbReading d = designplus::parseMdpb(fx::build({bad}));
    // One middle top bar gives "철근 본수", the X10 stirrup gives "스터럽"; the bar sizes pass.
    EXPECT_EQ(checkBeam(d.beams[0]), (std::vector<std::string>{"철근 본수", "스터럽"}));
    designplus::MdpbColumn c;
    c.bar = "H22";
    c.endTie = "D10";
    c.endSpacing = 700;
    // H22 fails the bar check; the tie entry with D10 at 700 mm is reported as "띠철근".
    EXPECT_EQ(checkColumn(c), (std::vector<std::string>{"주근 규격", "띠철근"}));
    // The extension is dropped, the slash removed and the space replaced before "_배근" is added.
    EXPECT_EQ(outputName("하남 현장/모델.mgt", false), "하남_현장모델_배근.mgt");
    // An empty stem falls back to "model"; mgtx picks the extension.
    EXPECT_EQ(outputName(".mgt", true), "model_배근.mgtx");
}

TEST(Sync, MappingList) {
    const Offer o = offer("2G10", {"2G3", "G10", "2g10a", "null", "----", "==2G==", "B1", "2G12", "1G1", "2B1"});
    // Shared prefixes with 2G10: 2g10a has 4 characters, 2G12 has 3, 2G3 has 2, listed longest
    // first. 2B1 shares only "2", and G10 shares nothing.
    EXPECT_EQ(o.similar, (std::vector<std::string>{"2g10a", "2G12", "2G3"}));
    EXPECT_EQ(o.others, (std::vector<std::string>{"1G1", "2B1", "B1", "G10"}));
    // "----" has no letter or digit, "==2G==" is wrapped in runs of one symbol, and "null" is
    // named directly.
    EXPECT_EQ(o.separators, (std::vector<std::string>{"----", "==2G==", "null"}));
    EXPECT_TRUE(naturalLess("C2", "C10"));
    // Letters compare case-insensitively, then 10 against 2 numerically.
    EXPECT_FALSE(naturalLess("c10", "C2"));
}

}  // namespace
}  // namespace kesto::sync
