/*
 * Tests the beam calculation from end to end against a three-storey example record and model. Each
 * test builds its own Example, copies its saved inputs, changes a few keys, and runs
 * calculateBeams. The tests then check the outcome's verdict, counts, note labels, grouping and
 * naming, deflection, depth and standardisation. The last tests cover normaliseState defaults and
 * whether a force snapshot survives being written out and read back through forcesFrom and
 * forcesJson.
 */
#include "modules/beam/prep/beamcalc.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <set>

#include "core/testsupport/testpaths.h"

namespace kesto::beam {
namespace {

// The example's record and model: a three-storey frame whose design and service forces the record
// keeps.
struct Example {
    // The beam module's saved inputs, taken from the record's modules.beam.data. Tests copy this
    // before changing keys, so each run starts from the example as saved.
    Json S;
    BeamModel m;
    Example() {
        std::ifstream f(testpaths::source("examples/beam-building.json"));
        Json doc = Json::parse(f);
        S = doc["modules"]["beam"]["data"];
        std::string err;
        // readModelFile reports failure only through err. EXPECT rather than ASSERT lets the test
        // go on and show its own failures too.
        m = readModelFile(testpaths::source("examples/beam-building.model.json"), &err);
        EXPECT_TRUE(err.empty()) << err;
    }
};

// Collects note labels into a set, so tests check that a label is present regardless of its order
// or how often it repeats.
std::set<std::string> chipsOf(const BeamRun& r) {
    std::set<std::string> c;
    for (const auto& n : r.notes) c.insert(n.label);
    return c;
}

TEST(BeamCalc, ExampleDesignsGrowsChecksDeflectionAndNames) {
    Example ex;
    BeamOutcome o = calculateBeams(ex.S, ex.m);
    // ASSERT stops here before o.run is dereferenced. On failure it shows the first blocking
    // message, if there is one.
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok) << (o.calc.blocking.empty() ? "" : o.calc.blocking[0].message);
    const BeamRun& r = *o.run;
    EXPECT_EQ(r.scope.skips.notConc, 1);  // the steel beam
    EXPECT_EQ(r.noforce, 1);
    EXPECT_GE(r.ng, 1);
    EXPECT_GE(r.grown, 1);
    EXPECT_GT(r.deflected, 0);
    const auto chips = chipsOf(r);
    // Each label must appear on at least one note. The live-load label must not appear, because
    // the example keeps a live case.
    for (const char* c : {"미달", "부재력 없음", "제외", "부재", "부재 미배정", "폭 자동", "폭 상한", "처짐 검토"}) EXPECT_TRUE(chips.count(c)) << c;
    EXPECT_FALSE(chips.count("활하중 없음"));
    // The girders along x are one beam of two elements each.
    int chains = 0;
    // The bool adds 0 or 1, so this counts results whose beam is made of exactly two element ids.
    for (const auto& b : r.results) chains += b.beam.ids.size() == 2;
    EXPECT_EQ(chains, 27);
    // Every designed beam carries its group's name, girders G and small beams B; section numbers
    // start in the thousands.
    for (const auto& b : r.results) {
        // An undesigned result has no name and no group, so it is left out of the group checks.
        if (!b.designed()) {
            EXPECT_TRUE(b.name.empty());
            continue;
        }
        ASSERT_GE(b.group, 0);
        const Group& g = r.groups[static_cast<std::size_t>(b.group)];
        EXPECT_EQ(b.name, g.name);
        // The first occurrence of the kind letter must sit at index 1 of the group name: G for
        // girders, B for every other kind.
        EXPECT_EQ(g.name.find(b.beam.kind == 'G' ? 'G' : 'B'), 1u) << g.name;
        EXPECT_EQ(gkey(b), g.key);
        EXPECT_GE(g.sectId, 1000);
        // A grown beam never passes its cap and keeps its model width on record.
        EXPECT_LE(b.beam.b, std::max(b.b0, b.bCap) + 1e-9);
    }
    EXPECT_TRUE(o.calc.result["summary"].contains("deflRatio"));
}

TEST(BeamCalc, DeflectionWithoutLiveCaseIsDeadOnlyWithItsNote) {
    Example ex;
    Json S = ex.S;
    S["caseL"] = "";
    S["service"]["cases"] = Json::array({"DL"});
    // items() yields references, so assigning to rows replaces the row list inside S. row[0] is
    // the case name, and only DL rows are kept.
    for (auto& [id, rows] : S["service"]["rows"].items()) {
        Json keep = Json::array();
        for (const auto& row : rows)
            if (row[0] == "DL") keep.push_back(row);
        rows = keep;
    }
    BeamOutcome o = calculateBeams(S, ex.m);
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok) << (o.calc.blocking.empty() ? "" : o.calc.blocking[0].message);
    EXPECT_TRUE(chipsOf(*o.run).count("활하중 없음"));
    int n = 0;
    for (const auto& b : o.run->results)
        if (b.defl) {
            // With no live case, every checked beam has a zero live deflection, and at least one
            // has a positive dead deflection.
            EXPECT_DOUBLE_EQ(b.defl->deltaL, 0);
            n += b.defl->deltaD > 0;
        }
    EXPECT_GT(n, 0);
    // Off: no deflection at all, and the kept service forces are not needed.
    S["defl"] = 0;
    S.erase("service");
    o = calculateBeams(S, ex.m);
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok);
    for (const auto& b : o.run->results) EXPECT_FALSE(b.defl);
}

TEST(BeamCalc, AutomaticDepthAndStandardisationThroughTheCalculation) {
    Example ex;
    Json S = ex.S;
    S["autoH"] = 1;
    S["autoW"] = 0;
    S["defl"] = 0;
    // Fixes the depth of the 3F small beams to 250 mm, which should raise both the fixed-depth
    // note and the minimum-depth note.
    S["hFix"] = {{"3F|B", 250}};
    BeamOutcome o = calculateBeams(S, ex.m);
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok);
    const BeamRun& r = *o.run;
    ASSERT_EQ(r.depth.size(), 6u);  // three floors, G and B
    EXPECT_EQ(r.depth[0].story, "RF");
    EXPECT_EQ(r.depth[0].kind, 'B');
    for (const auto& d : r.depth)
        for (int m : d.members) EXPECT_DOUBLE_EQ(r.results[static_cast<std::size_t>(m)].beam.h, d.h);
    const auto chips = chipsOf(r);
    for (const char* c : {"춤 자동", "춤 지정", "최소춤 미달"}) EXPECT_TRUE(chips.count(c)) << c;

    // Second run: automatic depth off, no fixed depths, and a standardisation cap of 1. Members
    // must move, and the number of groups must fall below the unconstrained type count.
    S["autoH"] = 0;
    S["hFix"] = Json::object();
    S["stdCap"] = 1;
    o = calculateBeams(S, ex.m);
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok);
    EXPECT_TRUE(chipsOf(*o.run).count("표준화"));
    EXPECT_GT(o.run->moved, 0);
    EXPECT_LT(o.run->groups.size(), static_cast<std::size_t>(o.run->baseTypes));
    // Unifying never makes a passing beam fail.
    Json base = ex.S;
    base["defl"] = 0;
    BeamOutcome b = calculateBeams(base, ex.m);
    // Compared with a run without the cap, the shortfall count must stay the same.
    EXPECT_EQ(o.run->ng, b.run->ng);
}

TEST(BeamCalc, BadInputNamesTheFieldAndStops) {
    Example ex;
    struct Case {
        const char* key;
        Json value;
        const char* field;
    } cases[] = {
        {"cover", 10, "cover"},
        {"cover", 1e9, "cover"},
        {"diaMin", "D32", "diaMin"},
        {"susL", 120, "susL"},
        {"phiMode", "user", ""},  // with phiF below
        {"caseD", "", "caseD"},   // with caseL emptied below
        {"stdCap", -1, "stdCap"},
    };
    // Each case sets one key to a bad value. The phiMode case pairs "user" with phiF 0.2 and
    // expects phiF to be flagged. The caseD case also empties caseL and expects both keys to be
    // flagged. No run is produced.
    for (const auto& c : cases) {
        Json S = ex.S;
        S[c.key] = c.value;
        if (std::string(c.key) == "phiMode") S["phiF"] = 0.2;
        if (std::string(c.key) == "caseD") S["caseL"] = "";
        BeamOutcome o = calculateBeams(S, ex.m);
        ASSERT_EQ(o.calc.verdict, kit::Verdict::Input) << c.key;
        std::set<std::string> keys;
        for (const auto& w : o.calc.blocking) keys.insert(w.key);
        EXPECT_TRUE(keys.count(std::string(c.key) == "phiMode" ? "phiF" : c.field)) << c.key;
        if (std::string(c.key) == "caseD") {
            EXPECT_TRUE(keys.count("caseL"));
        }
        EXPECT_FALSE(o.run) << c.key;
    }
    // No model; a service snapshot of other cases than those chosen.
    EXPECT_EQ(calculateBeams(ex.S, BeamModel{}).calc.blocking[0].key, "model");
    Json S = ex.S;
    S["caseD"] = "EX";
    EXPECT_EQ(calculateBeams(S, ex.m).calc.blocking[0].key, "caseD");
    S = ex.S;
    // Puts text in the fourth cell of the first force row of the first element, so the snapshot no
    // longer parses.
    S["forces"]["rows"].begin().value()[0][3] = "x";
    EXPECT_EQ(calculateBeams(S, ex.m).calc.blocking[0].key, "forces");
}

TEST(BeamCalc, LoadingNormalises) {
    // Wrong types and unlisted values fall back to defaults. For example, fy 450 becomes 400, a
    // null cover becomes 40, and autoH 3 becomes 0. Mode "exist" sets phiF to 1.0 and phiV to 0.8.
    // hFix keeps only positive numbers, and hGov keeps only non-empty string lists.
    const Json in = {{"fck", "abc"}, {"fy", 450},        {"cover", nullptr}, {"legs", "x"},
                     {"tie", "D16"}, {"diaMin", "D10"},  {"diaMax", 7},      {"autoH", 3},
                     {"phiMode", "exist"},               {"hFix", {{"RF|G", 600}, {"2F|G", -5}, {"3F|B", "a"}}},
                     {"hGov", {{"RF|G", Json::array()}, {"2F|G", {"1·2", 5}}}}};
    const Json S = normaliseState(in);
    EXPECT_EQ(S["fck"], 24);
    EXPECT_EQ(S["fy"], 400);
    EXPECT_EQ(S["cover"], 40);
    EXPECT_EQ(S["legs"], 2);
    EXPECT_EQ(S["tie"], "D10");
    EXPECT_EQ(S["diaMin"], "D19");
    EXPECT_EQ(S["diaMax"], "D25");
    EXPECT_EQ(S["autoH"], 0);
    EXPECT_DOUBLE_EQ(S["phiF"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(S["phiV"].get<double>(), 0.8);
    EXPECT_EQ(S["hFix"], (Json{{"RF|G", 600}}));
    EXPECT_EQ(S["hGov"], (Json{{"2F|G", {"1·2"}}}));
    // A non-object hFix or hGov becomes an empty object.
    const Json bad = normaliseState({{"hFix", "x"}, {"hGov", 3}});
    EXPECT_TRUE(bad["hFix"].is_object() && bad["hFix"].empty());
    EXPECT_TRUE(bad["hGov"].is_object() && bad["hGov"].empty());
}

TEST(BeamCalc, ForceSnapshotRoundTrips) {
    Example ex;
    std::string err;
    // The second argument is false for the design-force snapshot and true for the service
    // snapshot, which carries a case list.
    auto f = forcesFrom(ex.S["forces"], false, &err);
    ASSERT_TRUE(f) << err;
    auto back = forcesFrom(forcesJson(*f), false, &err);
    ASSERT_TRUE(back) << err;
    EXPECT_EQ(back->table.count, f->table.count);
    EXPECT_EQ(back->combos.names(), f->combos.names());
    const auto& a = f->table.rows.begin()->second;
    const auto& b = back->table.rows.begin()->second;
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].station, b[i].station);
        // Moments must agree within 1 and shears within 1e-3 after the round trip, so some
        // rounding in forcesJson is tolerated.
        EXPECT_NEAR(a[i].My, b[i].My, 1);
        EXPECT_NEAR(a[i].Vz, b[i].Vz, 1e-3);
    }
    auto s = forcesFrom(ex.S["service"], true, &err);
    ASSERT_TRUE(s) << err;
    EXPECT_EQ(s->cases, (std::vector<std::string>{"DL", "LL"}));
    // This service snapshot, with one DL case and a single row, must be rejected.
    EXPECT_FALSE(forcesFrom(Json{{"cases", {"DL"}}, {"rows", {{"3", {{"DL", "Q9", 1, 2}}}}}}, true, &err));
}

}  // namespace
}  // namespace kesto::beam
