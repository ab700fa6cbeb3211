/*
 * Tests the column calculation end to end against the bundled three-storey example: a record whose
 * kept force snapshot lets calculateColumns design without the analysis program, and a model read
 * through readModelFile. Each test copies the example record and edits one or two keys (stdCap,
 * ov, a bad field, a bad snapshot row). It then checks the run's scope, states, grouping or
 * standardisation plan, or the blocking input it reports. normaliseState and optionsOf are also
 * checked on their own for how they put bad values back to defaults.
 */
#include "modules/column/prep/columncalc.h"

#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

#include "core/testsupport/testpaths.h"

namespace kesto::column {
namespace {

// The example's record and model: a three-storey frame whose forces the record keeps.
struct Example {
    Json S;
    ColumnModel m;
    // Both files are read again for each Example, so every test gets its own copy to edit. A model
    // read error is reported but does not stop the test.
    Example() {
        std::ifstream f(testpaths::source("examples/column-building.json"));
        Json doc = Json::parse(f);
        // The column record sits under modules.column.data in the project document; S is that
        // record alone, in the form calculateColumns takes.
        S = doc["modules"]["column"]["data"];
        std::string err;
        m = readModelFile(testpaths::source("examples/column-building.model.json"), &err);
        EXPECT_TRUE(err.empty()) << err;
    }
};

TEST(ColumnCalc, ExampleDesignsEveryColumnFromTheKeptForces) {
    Example ex;
    Json S = ex.S;
    // With stdCap 0 the run keeps the base grouping, which is why no 표준화 chip is expected below.
    S["stdCap"] = 0;
    // No ForceSet is passed, so the forces come from the snapshot kept in the record.
    ColumnOutcome o = calculateColumns(S, ex.m);
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok) << (o.calc.blocking.empty() ? "" : o.calc.blocking[0].message);
    const ColumnRun& r = *o.run;
    // 36 vertical elements; the steel and the round one are left out.
    EXPECT_EQ(r.scope.columns.size(), 34u);
    EXPECT_EQ(r.scope.skips.notConc, 1);
    EXPECT_EQ(r.scope.skips.notSB, 1);
    // One column in scope has no force rows in the snapshot; it is counted under noforce rather
    // than designed.
    EXPECT_EQ(r.noforce, 1);
    EXPECT_GE(r.ng, 1);
    std::set<std::string> chips;
    for (const auto& n : r.notes) chips.insert(n.label);
    for (const char* c : {"미달", "부재력 없음", "제외"}) EXPECT_TRUE(chips.count(c)) << c;
    EXPECT_FALSE(chips.count("표준화"));
    // Every designed column carries its group's name and arrangement.
    for (const auto& c : r.results) {
        // Columns that were not designed get no name; only designed ones join a group.
        if (!c.designed()) {
            EXPECT_TRUE(c.name.empty());
            continue;
        }
        ASSERT_GE(c.group, 0);
        const Group& g = r.groups[static_cast<std::size_t>(c.group)];
        EXPECT_EQ(c.name, g.name);
        // The column's own gkey must equal its group's key, so the arrangement matches the group
        // and not just the name.
        EXPECT_EQ(gkey(c), g.key);
        // rfind(prefix, 0) == 0 is a starts-with test: the name must open with the storey prefix
        // followed by C.
        EXPECT_EQ(c.name.rfind(members::storyPrefix(c.col.story) + "C", 0), 0u) << c.name;
    }
    // Columns drawn top to bottom are columns too, with their bottom on the lower node.
    EXPECT_EQ(r.scope.columns.front().story, "1F");
}

// Builds the plan once with no cap. It checks that rows run from fewest to most types, that weight
// never rises and that the last row is the base one. It then reruns at three caps: 1, the first
// row's type count and a middle row's count.
TEST(ColumnCalc, StandardisationOnlyMovesPassingColumnsAndKeepsThemPassing) {
    Example ex;
    Json S = ex.S;
    S["stdCap"] = 0;
    ColumnRun base = *calculateColumns(S, ex.m).run;
    ASSERT_TRUE(base.plan);
    ASSERT_GE(base.plan->rows.size(), 2u);
    const StdPlan& plan = *base.plan;
    EXPECT_TRUE(plan.rows.back().base);
    for (std::size_t i = 1; i < plan.rows.size(); ++i) {
        EXPECT_GT(plan.rows[i].types, plan.rows[i - 1].types);
        // The 1e-6 allowance lets adjacent rows with equal weight pass despite rounding.
        EXPECT_LE(plan.rows[i].weight, plan.rows[i - 1].weight + 1e-6);
    }
    for (int cap : {1, plan.rows.front().types, plan.rows[plan.rows.size() / 2].types}) {
        S["stdCap"] = cap;
        ColumnRun r = *calculateColumns(S, ex.m).run;
        // stdRowFor maps a cap to a plan row; the capped run must have exactly that row's number
        // of groups and its weight.
        const int row = stdRowFor(plan, cap);
        EXPECT_EQ(static_cast<int>(r.groups.size()), plan.rows[static_cast<std::size_t>(row)].types) << cap;
        EXPECT_NEAR(r.weight, plan.rows[static_cast<std::size_t>(row)].weight, 1e-6) << cap;
        for (std::size_t i = 0; i < r.results.size(); ++i) {
            const ColumnResult& a = base.results[i];
            const ColumnResult& b = r.results[i];
            EXPECT_EQ(a.state, b.state) << b.col.id;  // never made a failing column
            if (a.state != ColumnResult::State::Ok) EXPECT_EQ(gkey(a), gkey(b));  // failing ones never move
            // A unified column took a shared arrangement; it must still pass and hold at least the
            // steel area of its base design.
            if (b.unified) {
                EXPECT_TRUE(b.design->ok);
                EXPECT_GE(b.design->lay->Ast, a.design->lay->Ast);
            }
        }
    }
    // A cap below the fewest types takes the first row.
    EXPECT_EQ(stdRowFor(plan, 1), 0);
    // A cap above every row's type count takes the last row, the base one.
    EXPECT_EQ(stdRowFor(plan, 100000), static_cast<int>(plan.rows.size()) - 1);
}

// An arrangement fixed through the record's ov map, keyed by element id as a string, is kept as
// given. The column is marked forced, is never unified, and is checked and named like the rest
// even though it fails.
TEST(ColumnCalc, FixedArrangementIsVerifiedAndNeverMoved) {
    Example ex;
    Json S = ex.S;
    // Element 1 fixed at 4-D19: below 1 % in 500 × 500, so it fails on the steel ratio.
    S["ov"] = {{"1", {{"group", "x"}, {"lay", {{"dia", "D19"}, {"nB", 2}, {"nH", 2}}}}}};
    ColumnRun r = *calculateColumns(S, ex.m).run;
    const ColumnResult* one = nullptr;
    for (const auto& c : r.results)
        if (c.col.id == 1) one = &c;
    ASSERT_TRUE(one);
    EXPECT_TRUE(one->forced);
    EXPECT_FALSE(one->unified);
    // 2 + 2 bars on each face give N = 4, as the next line confirms.
    EXPECT_EQ(one->state, ColumnResult::State::Ng);
    EXPECT_EQ(one->design->lay->N, 4);
    EXPECT_EQ(governing(*one), "철근비");
    EXPECT_FALSE(one->name.empty());  // named like the others
}

// Each case sets one input so the run must stop with an input verdict, no run, and the first
// blocking entry keyed to the expected field.
TEST(ColumnCalc, BadInputStopsWithTheFieldNamed) {
    Example ex;
    struct Case {
        const char* key;
        Json value;
        const char* field;
    } cases[] = {{"cover", 10, "cover"}, {"diaMin", "D25", "diaMin"}, {"story", "9F", "story"}, {"k", 5, "k"},
                 {"target", "sel", "target"}};
    for (const auto& c : cases) {
        Json S = ex.S;
        S[c.key] = c.value;
        // Setting diaMax to D19 puts diaMin above diaMax; the block is expected on diaMin.
        if (std::string(c.key) == "diaMin") S["diaMax"] = "D19";
        // A selection holding only element 40 leaves target sel with no columns, so the block
        // names target.
        if (std::string(c.key) == "target") ex.m.select = {{"ELEM_LIST", {40}}};  // a beam only
        ColumnOutcome o = calculateColumns(S, ex.m);
        EXPECT_EQ(o.calc.verdict, kit::Verdict::Input) << c.key;
        ASSERT_FALSE(o.calc.blocking.empty()) << c.key;
        EXPECT_EQ(o.calc.blocking[0].key, c.field) << c.key;
        EXPECT_FALSE(o.run) << c.key;
    }
    // An empty ColumnModel has no NODE table, so loaded() is false and the first block asks for
    // the model to be read.
    ColumnModel none;
    EXPECT_EQ(calculateColumns(ex.S, none).calc.blocking[0].message, "From Gen 으로 젠 모델을 먼저 읽으십시오");
}

// Reading the kept snapshot, writing it back with forcesJson and reading it again must keep the
// row count, a force value and the combination names.
TEST(ColumnCalc, SnapshotOfForcesRoundTripsAndRejectsBadRows) {
    Example ex;
    std::string err;
    auto f = forcesFrom(ex.S["forces"], &err);
    ASSERT_TRUE(f) << err;
    auto g = forcesFrom(forcesJson(*f), &err);
    ASSERT_TRUE(g) << err;
    EXPECT_EQ(g->table.count, f->table.count);
    EXPECT_DOUBLE_EQ(g->table.rows.at(1)[0].P, f->table.rows.at(1)[0].P);
    EXPECT_EQ(g->combos.names(), f->combos.names());

    struct Bad {
        const char* what;
        Json rows;
    } bad[] = {{"missing combination", {{"1", {{"LCB9", "I", 1, 0, 0}}}}},
               {"not a number", {{"1", {{"LCB1", "I", "x", 0, 0}}}}},
               {"extra column", {{"1", {{"LCB1", "I", 1, 0, 0, 7}}}}},
               {"missing column", {{"1", {{"LCB1", "I", 1, 0}}}}},
               {"bad end", {{"1", {{"LCB1", "M", 1, 0, 0}}}}},
               {"bad element", {{"x", Json::array()}}}};
    for (const auto& b : bad) {
        // Only rows is replaced, so the combinations stay valid and each case tests a single
        // fault.
        Json s = ex.S["forces"];
        s["rows"] = b.rows;
        err.clear();
        EXPECT_FALSE(forcesFrom(s, &err)) << b.what;
        // Every rejection starts with the same prefix, again checked as starts-with through rfind
        // at position 0.
        EXPECT_EQ(err.rfind("저장된 부재력(forces)을 읽지 못했습니다: ", 0), 0u) << b.what;
        Json S = ex.S;
        S["forces"] = s;
        // The same bad snapshot inside a record must also stop calculateColumns with an input
        // verdict.
        ColumnOutcome o = calculateColumns(S, ex.m);
        EXPECT_EQ(o.calc.verdict, kit::Verdict::Input) << b.what;
    }
}

TEST(ColumnCalc, LoadingPutsBadValuesBack) {
    // A non-numeric fck and a null cover go back to 24 and 40. The unknown phiMode becomes new,
    // and phiC is then taken from it as 0.65, replacing the given 0.9. D10 and D40 fall outside
    // the allowed sizes and become D19 and D25. The numeric string "5" for rhoMax is kept as the
    // number 5.
    Json S = normaliseState({{"fck", "abc"}, {"cover", nullptr}, {"phiMode", "odd"}, {"phiC", 0.9}, {"diaMin", "D10"},
                             {"diaMax", "D40"}, {"rhoMax", "5"}});
    EXPECT_EQ(S["fck"], 24);
    EXPECT_EQ(S["cover"], 40);
    EXPECT_EQ(S["phiMode"], "new");
    EXPECT_DOUBLE_EQ(S["phiC"].get<double>(), 0.65);
    EXPECT_EQ(S["diaMin"], "D19");
    EXPECT_EQ(S["diaMax"], "D25");
    EXPECT_DOUBLE_EQ(S["rhoMax"].get<double>(), 5);
    // With phiMode exist, phiT is taken from that mode as 1.0.
    S = normaliseState({{"phiMode", "exist"}});
    EXPECT_DOUBLE_EQ(S["phiT"].get<double>(), 1.0);
    // Through normaliseState and optionsOf together, tie auto gives an empty tie, and zeros for
    // rhoMax and k come out as 0.04 and 1.0.
    const Options o = optionsOf(normaliseState({{"tie", "auto"}, {"rhoMax", 0}, {"k", 0}}));
    EXPECT_TRUE(o.tie.empty());
    EXPECT_DOUBLE_EQ(o.rhoMax, 0.04);
    EXPECT_DOUBLE_EQ(o.k, 1.0);
}

}  // namespace
}  // namespace kesto::column
