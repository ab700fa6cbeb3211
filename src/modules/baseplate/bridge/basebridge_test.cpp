/*
 * Checks the bridge against a small hand-built model. It covers which elements count as columns,
 * their lower ends and order, and section sizes read from vSIZE and from names. It also checks the
 * force request's case names and parts, the mapping of table rows to engine forces, and which
 * combination governs, including one whose design is refused.
 */
#include "modules/baseplate/bridge/basebridge.h"

#include <gtest/gtest.h>

namespace kesto::baseplate {
namespace {

// Element 10 rises from Z 4 to 8 with a 0.01 lean, 11 falls from Z 4 to 0, 12 is horizontal, 13
// uses section 2 ("-----"), 14 is a truss and 15 points at a missing node 99.
const Json kModel = Json::parse(R"({
  "UNIT": {"1": {"FORCE": "KN", "DIST": "M"}},
  "NODE": {"1": {"X": 0, "Y": 0, "Z": 0}, "2": {"X": 0, "Y": 0, "Z": 4}, "3": {"X": 0.01, "Y": 0, "Z": 8}, "4": {"X": 5, "Y": 0, "Z": 4},
           "5": {"X": 9, "Y": 0, "Z": -1}, "6": {"X": 9, "Y": 0, "Z": 0}},
  "ELEM": {"10": {"TYPE": "BEAM", "NODE": [2, 3], "SECT": 1}, "11": {"TYPE": "BEAM", "NODE": [2, 1], "SECT": 1},
           "12": {"TYPE": "BEAM", "NODE": [2, 4], "SECT": 1}, "13": {"TYPE": "BEAM", "NODE": [5, 6], "SECT": 2},
           "14": {"TYPE": "TRUSS", "NODE": [5, 6], "SECT": 1}, "15": {"TYPE": "BEAM", "NODE": [1, 99], "SECT": 1}},
  "SECT": {"1": {"SECT_NAME": "C1", "SECT_BEFORE": {"SHAPE": "H", "SECT_I": {"vSIZE": [0.4, 0.2, 0.008, 0.013]}}},
           "2": {"SECT_NAME": "-----"},
           "3": {"SECT_NAME": "C3", "SECT_BEFORE": {"SHAPE": "SB", "SECT_I": {"DB_NAME": "H 300 × 300 × 10 / 15"}}}}
})");

TEST(BaseBridge, BaseColumnAndSection) {
    const auto cols = columnsFrom(kModel);
    ASSERT_EQ(cols.size(), 2u);  // not the beam, the divider, the truss or the element without a node
    // Element 11 sits lowest (zLow 0) and falls from node 2 to node 1, so its lower end is J.
    EXPECT_EQ(cols[0].id, 11);
    EXPECT_EQ(cols[0].end, "J");
    EXPECT_EQ(cols[1].end, "I");
    EXPECT_EQ(pickBase(cols)->id, 11);
    const std::vector<long long> beamOnly{12};
    // The filter allows only element 12, which is horizontal, so no column remains.
    EXPECT_FALSE(pickBase(columnsFrom(kModel, &beamOnly)).has_value());

    // vSIZE of 0.4 in a metre model scales to d = 400 mm.
    const auto h = sectionOf(kModel, 1);
    ASSERT_TRUE(h);
    EXPECT_DOUBLE_EQ(h->d, 400);
    EXPECT_DOUBLE_EQ(h->tf, 13);
    // Section 3 is not an H shape, so its sizes come from parsing DB_NAME.
    const auto n = sectionOf(kModel, 3);
    ASSERT_TRUE(n);
    EXPECT_DOUBLE_EQ(n->bf, 300);
    EXPECT_DOUBLE_EQ(n->tf, 15);
    EXPECT_FALSE(sectionOf(kModel, 2));
    EXPECT_TRUE(sizeFromName("H-588*300*12*20"));
    EXPECT_FALSE(sizeFromName("H-400x200"));
}

TEST(BaseBridge, RequestCasesAndGoverningCombination) {
    members::Combos combos;
    combos.list = {{1, "S1"}, {2, "S2"}};
    combos.kind = members::CaseKind::Steel;
    const std::string req = forceRequest(11, combos).dump();
    EXPECT_NE(req.find("S2(CBS)"), std::string::npos);
    EXPECT_NE(req.find("PartJ"), std::string::npos);
    EXPECT_EQ(req.find("Part1/4"), std::string::npos);

    members::ForceTable t;
    t.rows[11] = {{"S1", members::Station::I, 999e3, 0, 0, 0, 0},
                  {"S1", members::Station::J, 300e3, -10e3, 20e3, -50e6, 5e6},
                  {"S2", members::Station::J, -50e3, 1e3, 2e3, 80e6, 0}};
    GenColumn c;
    c.id = 11;
    c.end = "J";
    const auto cases = casesFor(t, c);
    ASSERT_EQ(cases.size(), 2u);
    EXPECT_DOUBLE_EQ(cases[0].Pu, 300e3);
    EXPECT_DOUBLE_EQ(cases[0].Mx, 50e6);
    EXPECT_DOUBLE_EQ(cases[0].Vx, 10e3);
    EXPECT_DOUBLE_EQ(cases[0].Vy, 20e3);

    BaseInput in;
    in.anchor.type = "headed";
    in.anchor.hef = 300;
    CaseDesigns d = designCases(in, cases);
    ASSERT_EQ(d.cases.size(), 2u);
    EXPECT_EQ(d.gov, 1);  // uplift with a moment pulls hardest
    EXPECT_GT(d.cases[1].ratio, d.cases[0].ratio);
    // A combination the design refuses counts as infinite and governs.
    auto bad = cases;
    // A NaN axial force makes design stop on an input warning, so that case's ratio is infinite
    // and it governs.
    bad[0].Pu = NAN;
    d = designCases(in, bad);
    EXPECT_EQ(d.gov, 0);
}

}  // namespace
}  // namespace kesto::baseplate
