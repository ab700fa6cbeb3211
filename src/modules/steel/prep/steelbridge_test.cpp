// The bridge: members from model records, the force table, section numbering and the texts and
// records written back.
#include <gtest/gtest.h>

#include "modules/steel/prep/steelbridge.h"
#include "modules/steel/prep/testing/steelfixture.h"

namespace kesto::steel {
namespace {

using testing::forceAnswer;
using testing::frameDb;

// Linear search by key; returns null rather than failing so a test can assert on a missing member
// before dereferencing it.
const MemberRec* find(const MemberList& l, const std::string& key) {
    for (const auto& m : l.members)
        if (m.key == key) return &m;
    return nullptr;
}

TEST(SteelBridge, UnknownUnitsAreRefusedNotGuessed) {
    Json db = frameDb();
    // The fixture's model is in metres, so one model length unit is 1000 mm; with DIST set to MM
    // the scale becomes 1.
    EXPECT_EQ(lenScale(db), 1000.0);
    db["UNIT"]["1"]["DIST"] = "MM";
    EXPECT_EQ(lenScale(db), 1.0);
    db["UNIT"]["1"]["DIST"] = "YD";
    EXPECT_FALSE(lenScale(db));
    // With an unknown DIST the member list is empty and carries kUnknownUnit as its error, so no
    // member is built with a scale that might be off by a factor of 1000.
    const MemberList l = membersFrom(db, std::nullopt, {});
    EXPECT_TRUE(l.members.empty());
    EXPECT_EQ(l.error, kUnknownUnit);
    // The same for the units of the force table.
    const ForceParse p = parseForces(forceAnswer({{1, "sLCB1(CBS)", "PartI", 1, 0, 0, 1, 0}}, "kip"), {"sLCB1"});
    EXPECT_FALSE(p.ok);
    EXPECT_EQ(p.error, kUnknownUnit);
    // A known force unit does not save the table: the moment unit alone, with its length in yards,
    // is enough to refuse it.
    const ForceParse q = parseForces(forceAnswer({{1, "sLCB1(CBS)", "PartI", 1, 0, 0, 1, 0}}, "kN", "kN*yd"), {"sLCB1"});
    EXPECT_EQ(q.error, kUnknownUnit);
}

TEST(SteelBridge, NamesDividersAndKeys) {
    struct Dim {
        const char* name;
        bool ok;
        double H, B, tw, tf;
    };
    // Failing cases are three numbers only ("H-100x100x6"), a slash between H and B, and a name
    // with no numbers. In "H-194x150x6/9x2" the read stops after the fourth number, and a leading
    // "C1 " is skipped.
    const Dim dims[] = {{"H 400x200x8/13", true, 400, 200, 8, 13}, {"H-400x200x8x13", true, 400, 200, 8, 13},
                        {"h 588*300*12*20", true, 588, 300, 12, 20}, {"H-100x100x6", false, 0, 0, 0, 0},
                        {"C1 H-148X100X6X9", true, 148, 100, 6, 9},   {"H-194x150x6/9x2", true, 194, 150, 6, 9},
                        {"BOX", false, 0, 0, 0, 0},                   {"H-200/100x5x8", false, 0, 0, 0, 0}};
    for (const Dim& d : dims) {
        const auto v = dimsFromName(d.name);
        ASSERT_EQ(v.has_value(), d.ok) << d.name;
        if (v) EXPECT_EQ(*v, (std::array<double, 4>{d.H, d.B, d.tw, d.tf})) << d.name;
    }
    // "___A" counts as a dummy while "--A" does not, so the rule is more than "no letters".
    for (const char* s : {"", "  ", "---", "=_-", "___A", "- -"}) EXPECT_TRUE(isDummy(s)) << s;
    for (const char* s : {"H-300x300", "--A", "C1"}) EXPECT_FALSE(isDummy(s)) << s;
    // H and B stay as given while tw and tf are multiplied by ten, so 5.5 becomes 55 and the key
    // holds no decimal point.
    EXPECT_EQ(dimKey(294, 200, 8, 12), "294x200x80x120");
    EXPECT_EQ(dimKey(200, 100, 5.5, 8), "200x100x55x80");
    EXPECT_EQ(asciiName("H-200x100x5.5x8"), "H-200x100x5.5x8");
    // The space and the Hangul are dropped. The 19-character name below loses its last character
    // to the 18-character limit.
    EXPECT_EQ(asciiName("H-1000x300x19x36 가"), "H-1000x300x19x36");
    EXPECT_EQ(asciiName("H-1000x300x19x36x28"), "H-1000x300x19x36x2");
    EXPECT_EQ(asciiName("기둥"), "H");
}

TEST(SteelBridge, MembersFromTheModelWithExclusionsCounted) {
    // Locking element 6 by the lock list shows up below as E6.locked while E5 stays unlocked.
    const MemberList l = membersFrom(frameDb(), std::nullopt, parseLocks("6"));
    EXPECT_EQ(l.ex.notBeam, 1);   // truss 25
    EXPECT_EQ(l.ex.noNode, 1);    // 26
    EXPECT_EQ(l.ex.notSteel, 1);  // 22
    EXPECT_EQ(l.ex.dummy, 1);     // 24
    EXPECT_EQ(l.ex.notH, 1);      // 23
    EXPECT_EQ(l.ex.shapes.at("P"), 1);
    EXPECT_EQ(l.ex.mixed, 1);     // 15 + 16
    // 8 columns, 8 beams, the brace, chain M1; elements of the mixed and the mixed-kind chains stand alone.
    EXPECT_EQ(l.members.size(), 18u);
    const MemberRec* m1 = find(l, "M1");
    ASSERT_NE(m1, nullptr);
    EXPECT_EQ(m1->elems, (std::vector<long long>{31, 32}));
    EXPECT_EQ(m1->kind, "beam");
    // L is the chain's total length, here 6000 mm over two elements. Lmax is the longest single
    // element, 3000 mm, and lengths() uses it as the default unbraced length.
    EXPECT_NEAR(m1->L, 6000, 1e-9);
    EXPECT_NEAR(m1->Lmax, 3000, 1e-9);
    EXPECT_EQ(m1->story, "2F");
    EXPECT_DOUBLE_EQ(m1->x2, 6.0);
    for (const char* k : {"E15", "E16", "E21", "E1"}) EXPECT_NE(find(l, k), nullptr) << k;
    EXPECT_EQ(find(l, "E21")->kind, "brace");
    EXPECT_EQ(find(l, "E1")->kind, "col");
    EXPECT_EQ(find(l, "E1")->story, "1F");  // a column by its lower node
    EXPECT_EQ(find(l, "E5")->story, "2F");
    EXPECT_EQ(find(l, "E15")->story, "3F");
    EXPECT_TRUE(find(l, "E6")->locked);
    EXPECT_FALSE(find(l, "E5")->locked);
    EXPECT_DOUBLE_EQ(find(l, "E11")->sec.H, 400);
    // W follows from A by the steel density, with A in mm² giving kg/m: 7850 kg/m³ × 1e-6 m²/mm² =
    // 7.85e-3.
    EXPECT_NEAR(find(l, "E11")->sec.W, find(l, "E11")->sec.A * 7.85e-3, 1e-12);
    // Story level, then kind, then first element.
    for (std::size_t i = 1; i < l.members.size(); ++i) {
        const auto& a = l.members[i - 1];
        const auto& b = l.members[i];
        EXPECT_TRUE(a.storyLevel < b.storyLevel ||
                    (a.storyLevel == b.storyLevel && (a.kind < b.kind || (a.kind == b.kind && a.elems[0] < b.elems[0]))))
            << a.key << " " << b.key;
    }
    // Only the wanted elements.
    const MemberList sel = membersFrom(frameDb(), std::set<long long>{1, 31, 99}, {});
    ASSERT_EQ(sel.members.size(), 2u);
    EXPECT_EQ(sel.members[0].key, "E1");
    EXPECT_EQ(sel.members[1].key, "E31");
}

TEST(SteelBridge, SectionSizesFromTheNameWhenTheSizesAreMissing) {
    // With vSIZE all zero the sizes come from the name. Read that way, r1 stays 0, while the metre
    // sizes in the next record, read with scale 1, keep r1 = 16.
    Json s = testing::hSect("H 350x175x7/11", 0, 0, 0, 0);
    const auto d = sectOf(s, 1000);
    ASSERT_TRUE(d);
    EXPECT_DOUBLE_EQ(d->H, 350);
    EXPECT_DOUBLE_EQ(d->tf, 11);
    EXPECT_DOUBLE_EQ(d->r1, 0);
    const auto mm = sectOf(testing::hSect("x", 400, 200, 8, 13, 16), 1);
    ASSERT_TRUE(mm);
    EXPECT_DOUBLE_EQ(mm->r1, 16);
    // Shape "B" is neither H nor I, so sectOf gives none even though the name still parses.
    s["SECT_BEFORE"]["SHAPE"] = "B";
    EXPECT_FALSE(sectOf(s, 1000));
}

TEST(SteelBridge, CombinationsAndRequests) {
    Json db = frameDb();
    Combos c = combosOf(db);
    EXPECT_EQ(c.source, "STEEL");
    EXPECT_EQ(c.names, (std::vector<std::string>{"sLCB1", "sLCB2"}));
    // Once both steel combinations are inactive the general ones are used, and with those removed
    // too the source is "none".
    db["LCOM-STEEL"]["1"]["ACTIVE"] = "INACTIVE";
    db["LCOM-STEEL"]["2"]["ACTIVE"] = "INACTIVE";
    c = combosOf(db);
    EXPECT_EQ(c.source, "GEN");
    EXPECT_EQ(c.names, (std::vector<std::string>{"LCB1"}));
    db.erase("LCOM-GEN");
    EXPECT_EQ(combosOf(db).source, "none");

    std::vector<long long> ids;
    for (long long i = 1; i <= 45; ++i) ids.push_back(i);
    // 45 ids make blocks of 20, 20 and 5.
    const auto blocks = chunkIds(ids);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[0].size(), 20u);
    EXPECT_EQ(blocks[2].size(), 5u);
    // Each combination name gets the source's tag: "(CBS)" for STEEL and "(CB)" for GEN, as the
    // last check shows.
    const Json r = forceRequest(blocks[2], Combos{{"sLCB1", "sLCB2"}, "STEEL"});
    const Json& a = r["Argument"];
    EXPECT_EQ(a["TABLE_TYPE"], "BEAMFORCE");
    EXPECT_EQ(a["NODE_ELEMS"]["KEYS"], Json::array({41, 42, 43, 44, 45}));
    EXPECT_EQ(a["LOAD_CASE_NAMES"], Json::array({"sLCB1(CBS)", "sLCB2(CBS)"}));
    EXPECT_EQ(a["PARTS"], Json::array({"PartI", "Part1/4", "Part2/4", "Part3/4", "PartJ"}));
    EXPECT_EQ(a["UNIT"]["FORCE"], "kN");
    EXPECT_EQ(forceRequest({1}, Combos{{"LCB1"}, "GEN"})["Argument"]["LOAD_CASE_NAMES"], Json::array({"LCB1(CB)"}));
}

TEST(SteelBridge, ForceTableRowsUnitsAndFailures) {
    // Columns are element, combination, part, then five values. Rows are dropped for element 0 and
    // for "other", which is not wanted, leaving 3. "sLCB2(CB)" and a bare "sLCB1" are both kept,
    // so the tag is stripped whichever it is.
    const Json body = forceAnswer({{7, "sLCB1(CBS)", "Part I", 120, -3, -40, 55, 2},
                                   {7, "sLCB2(CB)", "PartJ", -80, 1, 2, -10, 0},
                                   {7, "other(CBS)", "PartI", 1, 1, 1, 1, 1},
                                   {0, "sLCB1(CBS)", "PartI", 1, 1, 1, 1, 1},
                                   {8, "sLCB1", "Part1/4", 0, 0, 0, 0, 0}},
                                  "tonf", "tonf*cm");
    const ForceParse p = parseForces(body, {"sLCB1", "sLCB2"});
    ASSERT_TRUE(p.ok) << p.error;
    EXPECT_EQ(p.rows, 3);
    ASSERT_EQ(p.forces.at(7).size(), 2u);
    const ForceCase& c = p.forces.at(7)[0];
    EXPECT_EQ(c.name, "sLCB1");
    // "Part I" with a space still gives end "I", and "Part1/4" gives "1/4".
    EXPECT_EQ(c.end, "I");
    // tonf to N is ×9806.65, and tonf·cm to N·mm is a further ×10. The axial sign is flipped, so
    // 120 becomes −120·g and −80 becomes +80·g.
    EXPECT_DOUBLE_EQ(c.P, -120 * 9806.65);  // tension positive in the table
    EXPECT_DOUBLE_EQ(c.Mx, 55 * 9806.65 * 10);
    EXPECT_DOUBLE_EQ(c.My, 2 * 9806.65 * 10);
    // The table's −40 and −3 come out as 40 and 3 in the two shear fields.
    EXPECT_DOUBLE_EQ(c.Vx, 40 * 9806.65);
    EXPECT_DOUBLE_EQ(c.Vy, 3 * 9806.65);
    EXPECT_DOUBLE_EQ(p.forces.at(7)[1].P, 80 * 9806.65);
    EXPECT_EQ(p.forces.at(8)[0].end, "1/4");

    // An error object marks genError and keeps its message word for word.
    const ForceParse e = parseForces(Json{{"error", {{"message", "no result"}}}}, {"x"});
    EXPECT_FALSE(e.ok);
    EXPECT_TRUE(e.genError);
    EXPECT_EQ(e.error, "no result");
    // A HEAD that is not an array is a format error. A header too short for the columns above is
    // refused with its names listed.
    EXPECT_EQ(parseForces(Json{{"BeamForce", {{"HEAD", "x"}, {"DATA", Json::array()}}}}, {}).error, "표 형식 아님");
    const Json shortHead = Json{{"T", {{"HEAD", Json::array({"Elem", "Load", "Axial"})}, {"DATA", Json::array()}}}};
    EXPECT_EQ(parseForces(shortHead, {}).error, "표 머리글 부족: Elem, Load, Axial");
    // The signature changes with either the ids or the combinations, so forces read for one
    // selection are not reused for another.
    EXPECT_NE(forceSignature({1, 2}, {"a"}), forceSignature({1, 2}, {"b"}));
    EXPECT_NE(forceSignature({1, 2}, {"a"}), forceSignature({1, 3}, {"a"}));
}

TEST(SteelBridge, LengthsByPolicy) {
    MemberRec col;
    col.kind = "col";
    col.L = 8000;
    col.Lmax = 4000;
    MemberRec beam = col;
    beam.kind = "beam";
    SteelInputs in;
    // Column defaults: Lb is the longest element (4000) and Ly the whole member (8000). "full"
    // switches Lb to the whole length.
    EXPECT_DOUBLE_EQ(lengths(col, in).Lb, 4000);
    EXPECT_DOUBLE_EQ(lengths(col, in).Ly, 8000);
    in.colLb = "full";
    EXPECT_DOUBLE_EQ(lengths(col, in).Lb, 8000);
    EXPECT_DOUBLE_EQ(lengths(beam, in).Lb, 4000);
    // The user value is in m, so 2.5 gives 2500 mm. Ly follows Lb, while Lx stays the full 8000.
    in.beamLb = "user";
    in.beamLbU = 2.5;
    EXPECT_DOUBLE_EQ(lengths(beam, in).Lb, 2500);
    EXPECT_DOUBLE_EQ(lengths(beam, in).Ly, 2500);
    EXPECT_DOUBLE_EQ(lengths(beam, in).Lx, 8000);
    in.beamLb = "full";
    EXPECT_DOUBLE_EQ(lengths(beam, in).Lb, 8000);
}

// A result as the batch leaves it: a member of the given section, picked to the given row.
MemberResult picked(const MemberRec& m, const std::string& status, double H, double B, double tw, double tf) {
    MemberResult r;
    r.m = m;
    r.status = status;
    Pick p;
    p.found = true;
    // The last exact match wins. With no match p.row stays default and its W of 0 trips the check
    // below.
    for (const auto& row : hRows())
        if (row.H == H && row.B == B && row.tw == tw && row.tf == tf) p.row = row;
    EXPECT_GT(p.row.W, 0) << H << "x" << B;
    r.d.pick = p;
    return r;
}

TEST(SteelBridge, NewSectionsAreNumberedOncePerSizeAndExistingOnesReused) {
    // Sections 1–5 and 7 exist, so the first new id is 10 and the next 15. Size 250x250x9x14
    // matches the model's section 7 and is reused with exist set.
    const Json db = frameDb();  // sections 1-5 and 7
    const MemberList l = membersFrom(db, std::nullopt, {});
    std::vector<MemberResult> rs{
        picked(*find(l, "E11"), "down", 350, 175, 7, 11),  // new: 10
        picked(*find(l, "E12"), "down", 350, 175, 7, 11),  // same size: 10
        picked(*find(l, "E1"), "up", 250, 250, 9, 14),     // the model's section 7
        picked(*find(l, "E2"), "down", 200, 200, 8, 12),   // new: 15
        picked(*find(l, "E3"), "keep", 200, 100, 5.5, 8),  // kept: nothing
        picked(*find(l, "E21"), "lock", 200, 100, 5.5, 8), // brace: nothing
    };
    assignSects(rs, db);
    EXPECT_EQ(rs[0].newSect->id, 10);
    EXPECT_FALSE(rs[0].newSect->exist);
    EXPECT_EQ(rs[0].newSect->name, "H-350x175x7x11");
    EXPECT_EQ(rs[1].newSect->id, 10);
    EXPECT_EQ(rs[2].newSect->id, 7);
    EXPECT_TRUE(rs[2].newSect->exist);
    EXPECT_EQ(rs[2].newSect->name, "H-250x250x9x14");
    EXPECT_EQ(rs[3].newSect->id, 15);
    EXPECT_FALSE(rs[4].newSect);
    EXPECT_FALSE(rs[5].newSect);
    // Two ids are new (10 and 15). Four members change: the two on 10, the one on 7 and the one on
    // 15. "keep" and "lock" get no section.
    EXPECT_EQ(newSectionCount(rs), 2);
    EXPECT_EQ(changedMemberCount(rs), 4);

    // The first id is the next multiple of 10 above the largest; ids in use are stepped over by 5.
    Json db2 = frameDb();
    // The largest id is now 55, so numbering starts at 60 and then goes 65, 70. Section 10 in use
    // does not matter, since it lies below.
    db2["SECT"]["40"] = testing::hSect("H-100x100x6x8", 0.1, 0.1, 0.006, 0.008);
    db2["SECT"]["55"] = db2["SECT"]["40"];
    db2["SECT"]["10"] = db2["SECT"]["40"];
    std::vector<MemberResult> rs2{picked(*find(l, "E11"), "down", 350, 175, 7, 11),
                                  picked(*find(l, "E12"), "down", 300, 150, 6.5, 9),
                                  picked(*find(l, "E13"), "down", 346, 174, 6, 9)};
    assignSects(rs2, db2);
    EXPECT_EQ(rs2[0].newSect->id, 60);
    EXPECT_EQ(rs2[1].newSect->id, 65);
    EXPECT_EQ(rs2[1].newSect->name, "H-300x150x6.5x9");
    EXPECT_EQ(rs2[2].newSect->id, 70);
    db2["SECT"]["70"] = db2["SECT"]["40"];
    db2["SECT"]["75"] = db2["SECT"]["40"];
    // Running again reassigns every result: with 70 and 75 taken the largest is 75, so the new ids
    // become 80, 85, 90.
    assignSects(rs2, db2);
    EXPECT_EQ(rs2[0].newSect->id, 80);
    EXPECT_EQ(rs2[1].newSect->id, 85);
    EXPECT_EQ(rs2[2].newSect->id, 90);
}

TEST(SteelBridge, MgtTextAndGenWritesCarryOnlyWhatChanged) {
    Json db = frameDb();
    // These fields must survive into both the MGT element line (90, 2) and the element record
    // written back whole.
    db["ELEM"]["31"]["ANGLE"] = 90;
    db["ELEM"]["31"]["STYPE"] = 2;
    db["ELEM"]["31"]["EXTRA"] = "kept";
    const MemberList l = membersFrom(db, std::nullopt, {});
    std::vector<MemberResult> rs{picked(*find(l, "M1"), "down", 350, 175, 7, 11),
                                 picked(*find(l, "E1"), "up", 250, 250, 9, 14),
                                 picked(*find(l, "E21"), "lock", 200, 100, 5.5, 8)};
    assignSects(rs, db);
    // A brace never goes back, even with a section against it.
    rs[2].newSect = NewSect{99, "X", false};
    // Only the mgtx flavour adds the solver-type block. The unit block is always KN and M,
    // matching the metre sizes written in the section line.
    const std::string t = mgt(rs, db, false);
    EXPECT_EQ(t.find("*PRODUCT-SOLVER-TYPE"), std::string::npos);
    EXPECT_NE(mgt(rs, db, true).find("*PRODUCT-SOLVER-TYPE\n   NX-FES\n"), std::string::npos);
    EXPECT_NE(t.find("*UNIT    ; Unit System\n; FORCE, LENGTH, HEAT, TEMPER\n   KN   , M, KCAL, C\n\n"), std::string::npos);
    // Section 10 has sizes in m and the two 0.014 radii of the current record. Section 7 is not
    // written, and the brace's forced section 99 is ignored.
    EXPECT_NE(t.find("\n   10, DBUSER    , H-350x175x7x11    , CT, 0, 0, 0, 0, 0, 0, YES, NO, H, 2, 0.35, 0.175, 0.007, 0.011, "
                     "0.014, 0.014, 0, 0, 0, 0\n\n"),
              std::string::npos)
        << t;
    EXPECT_EQ(t.find("    7, DBUSER"), std::string::npos);  // the model's own section is not written again
    EXPECT_EQ(t.find("   99,"), std::string::npos);
    // Both elements of chain M1 move to section 10 and keep their nodes. Element 31 keeps angle 90
    // and type 2, and element 32 has 0, 0.
    EXPECT_NE(t.find("\n   31, BEAM,    1,    10,      5,     20, 90, 2\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\n   32, BEAM,    1,    10,     20,      6, 0, 0\n"), std::string::npos);
    EXPECT_NE(t.find("\n    1, BEAM,    1,     7,      1,      5, 0, 0\n"), std::string::npos);
    EXPECT_EQ(t.find("   21, BEAM"), std::string::npos);
    EXPECT_TRUE(t.ends_with("*ENDDATA\n"));
    // Every byte must be below 128; asciiName is what keeps the section names within that.
    for (unsigned char ch : t) EXPECT_LT(ch, 128);

    const GenWrites w = genWrites(rs, db);
    // Only section 10 is new; the reused section 7 is not written.
    ASSERT_EQ(w.sect.size(), 1u);
    const Json& s = w.sect["10"];
    EXPECT_EQ(s["SECT_NAME"], "H-350x175x7x11");
    // The new section copies the current section record, such as OFFSET_PT "CT", with only the
    // sizes replaced.
    EXPECT_EQ(s["SECT_BEFORE"]["OFFSET_PT"], "CT");  // a copy of the current record
    EXPECT_EQ(s["SECT_BEFORE"]["SECT_I"]["vSIZE"], Json::array({0.35, 0.175, 0.007, 0.011, 0.014, 0.014}));
    // Three elements are written: 31 and 32 of M1, and 1. The brace 21 is left out.
    ASSERT_EQ(w.elem.size(), 3u);
    // The element goes back whole; only the section changes.
    Json expect = db["ELEM"]["31"];
    expect["SECT"] = 10;
    EXPECT_EQ(w.elem["31"], expect);
    EXPECT_EQ(w.elem["1"]["SECT"], 7);
    EXPECT_FALSE(w.elem.contains("21"));

    // What the write replaces: the elements as read, and the sections it adds.
    const Restore back = restoreOf(w, db);
    EXPECT_EQ(back.elem["31"], db["ELEM"]["31"]);
    EXPECT_EQ(back.elem["1"]["SECT"], 1);
    EXPECT_EQ(back.elem.size(), 3u);
    EXPECT_EQ(back.newSects, (std::vector<long long>{10}));
}

}  // namespace
}  // namespace kesto::steel
