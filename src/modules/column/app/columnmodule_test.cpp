// The column screen offscreen against the loopback simulator: the model and the force table read in
// chunks and kept with the inputs, recalculation without a new request, the MGT text, the write of
// sections and elements with its read-back, a write that fails half way put back, the undo, and a
// unit change between reading and writing refused.
#include <QApplication>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/gen/genconn.h"
#include "core/gen/genforces.h"
#include "core/gen/simprocess.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"
#include "modules/column/app/columnmodule.h"

namespace kesto::column {
namespace {

// Bundles the mounted module with its root widget. Members are destroyed in reverse order, so
// `api` goes before the `root` it was mounted into. `screen()` gives null when the api does not
// derive from ColumnScreen.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    ColumnScreen* screen() const { return dynamic_cast<ColumnScreen*>(api.get()); }
};

// Shows the root at a fixed size before mounting. The single processEvents lets the mounted
// widgets settle before a test looks them up by object name.
Mounted mountColumn() {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("column");
    m.root->resize(1400, 900);
    m.root->show();
    m.api = columnRecord().mount(*m.root);
    QApplication::processEvents();
    return m;
}

// Counts the table posts in the simulator's request log. The tests use it to see how many
// force-table reads were sent, and that a recalculation sends none.
int tableRequests(gen::test::SimProcess& sim) {
    int n = 0;
    for (const auto& e : sim.control("GET", "/_sim/log"))
        if (e.value("path", std::string()).find("/post/TABLE") != std::string::npos) ++n;
    return n;
}

// Answers the confirmation panel the write shows.
void confirmWhenAsked(QWidget* root) {
    // The panel is created asynchronously after writeGen, so this polls up to 20 s for the button
    // named `genw-ok`. It then requires the button to be enabled before clicking.
    ASSERT_TRUE(gen::test::waitFor([&] { return root->findChild<QPushButton*>("genw-ok") != nullptr; }, 20000));
    auto* ok = root->findChild<QPushButton*>("genw-ok");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
}

class ColumnScreenTest : public ::testing::Test {
protected:
    // The order matters. Settings are cleared and the base variable is pointed at this test's
    // simulator before any screen is mounted. The fixture is loaded before the key is handed to
    // the shared connection.
    void SetUp() override {
        test::clearSettings();
        ASSERT_TRUE(sim.running());
        qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
        std::ifstream f(testpaths::source("tools/mapisim/fixtures/column-building.json"));
        std::stringstream text;
        text << f.rdbuf();
        ASSERT_EQ(sim.control("POST", "/_sim/load", Json::parse(text.str())).value("ok", false), true);
        gen::GENCONN().setKey(sim.key());
    }
    // Removes the base variable so nothing after this test reaches a simulator that no longer
    // runs.
    void TearDown() override { qunsetenv("KESTO_MAPI_BASE"); }

    // Uses EXPECT rather than ASSERT, so the mounted screen is still returned when the read or
    // calculation fails. Callers then ASSERT on `run()` themselves.
    Mounted readAndCalc() {
        Mounted m = mountColumn();
        std::optional<bool> read, ran;
        m.screen()->readGen([&](bool ok) { read = ok; });
        EXPECT_TRUE(gen::test::waitFor([&] { return read.has_value(); }, 20000));
        EXPECT_TRUE(read.value_or(false)) << m.screen()->lastToast().toStdString();
        m.screen()->calcWithForces([&](bool ok) { ran = ok; });
        EXPECT_TRUE(gen::test::waitFor([&] { return ran.has_value(); }, 30000));
        EXPECT_TRUE(ran.value_or(false)) << m.screen()->lastToast().toStdString();
        return m;
    }

    // A new fixture object is built for each test, so each test talks to its own simulator with
    // its own request log.
    gen::test::SimProcess sim;
};

TEST_F(ColumnScreenTest, ForcesReadInChunksAndKeptWithTheInputs) {
    Mounted m = readAndCalc();
    const ColumnRun* r = m.screen()->run();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->scope.columns.size(), 34u);
    EXPECT_EQ(r->noforce, 1);
    EXPECT_GT(r->designed, 30);
    EXPECT_EQ(tableRequests(sim), 2);  // 34 columns, 20 a request
    const Json st = m.api->getState();
    ASSERT_TRUE(st.contains("forces"));
    EXPECT_EQ(st["forces"]["combos"].size(), 5u);

    // Another option recalculates from the forces read: no new request.
    std::optional<bool> ran;
    // Changing `fck` through the kit store, then recalculating, must reuse the forces already
    // held. The table-request count therefore stays at 2.
    dynamic_cast<kit::KitModule*>(m.api.get())->store("fck", 30);
    m.screen()->calcWithForces([&](bool ok) { ran = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return ran.has_value(); }));
    EXPECT_EQ(tableRequests(sim), 2);

    // Two tables are expected. The second has one row per column in scope (34); the first has one
    // row per group of the run.
    auto* ts = dynamic_cast<TableSource*>(m.api.get());
    ASSERT_TRUE(ts);
    const auto tables = ts->tables();
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[1].el->rowCount(), 34);
    EXPECT_EQ(tables[0].el->rowCount(), static_cast<int>(m.screen()->run()->groups.size()));

    // The report builds from what the screen holds.
    ReportKit kit(ReportMode::Full, {});
    // The report is built only from the held state, with no further Gen call, and must reach at
    // least four pages.
    m.api->renderReport(kit);
    kit.finalize();
    EXPECT_GE(kit.pageCount(), 4);
}

TEST_F(ColumnScreenTest, WriteReadBackAndUndo) {
    Mounted m = readAndCalc();
    const std::string text = m.screen()->mgtText(false);
    // `rfind` from position 0 is a prefix test: the text must begin with the calc-state line.
    EXPECT_EQ(text.rfind("; CALC-STATE ", 0), 0u);
    EXPECT_NE(text.find("*REBAR-COLUMN"), std::string::npos);

    // The write's confirmation panel is anchored to this widget, so it is put into the root's
    // layout first.
    auto* anchor = new QWidget(m.root.get());
    auto* box = new QVBoxLayout(m.root.get());
    box->addWidget(anchor);
    // Snapshot of the simulator's model, so the undo can be compared record for record.
    const Json before = sim.model();
    std::optional<bool> wrote;
    m.screen()->writeGen(anchor, [&](bool ok) { wrote = ok; });
    confirmWhenAsked(m.root.get());
    ASSERT_TRUE(gen::test::waitFor([&] { return wrote.has_value(); }, 30000));
    EXPECT_TRUE(*wrote) << m.screen()->lastToast().toStdString();
    const Json after = sim.model();
    const ColumnRun* r = m.screen()->run();
    ASSERT_TRUE(r);
    // For each group, its section id must now exist under that ASCII name, and every member
    // element must point at it. `members` holds indexes into `results`, not element ids; the
    // element id comes from `results[mem].col.id`.
    for (const auto& g : r->groups) {
        ASSERT_TRUE(after["SECT"].contains(std::to_string(g.sectId))) << g.name;
        EXPECT_EQ(after["SECT"][std::to_string(g.sectId)]["SECT_NAME"], asciiName(g.name));
        for (int mem : g.members) EXPECT_EQ(after["ELEM"][std::to_string(r->results[static_cast<std::size_t>(mem)].col.id)]["SECT"], g.sectId);
    }
    // The module's model took the read-back records.
    EXPECT_EQ(m.screen()->model().db["SECT"], after["SECT"]);

    std::optional<bool> undone;
    m.screen()->undoWrite([&](bool ok) { undone = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return undone.has_value(); }, 30000));
    EXPECT_TRUE(*undone);
    const Json back = sim.model();
    EXPECT_EQ(back["SECT"], before["SECT"]);
    EXPECT_EQ(back["ELEM"], before["ELEM"]);
}

TEST_F(ColumnScreenTest, HalfWayFailureIsPutBack) {
    Mounted m = readAndCalc();
    auto* anchor = new QWidget(m.root.get());
    (new QVBoxLayout(m.root.get()))->addWidget(anchor);
    const Json before = sim.model();
    // Rejects the next ELEM write once. Sections may already be written by then. The test
    // therefore waits until SECT equals its snapshot, since the putting back can finish after
    // `done(false)`.
    sim.fault({{"fault", "rejectWrite"}, {"key", "ELEM"}, {"times", 1}});
    std::optional<bool> wrote;
    m.screen()->writeGen(anchor, [&](bool ok) { wrote = ok; });
    confirmWhenAsked(m.root.get());
    ASSERT_TRUE(gen::test::waitFor([&] { return wrote.has_value(); }, 30000));
    EXPECT_FALSE(*wrote);
    ASSERT_TRUE(gen::test::waitFor([&] { return sim.model()["SECT"] == before["SECT"]; }, 20000));
    EXPECT_EQ(sim.model()["ELEM"], before["ELEM"]);
}

TEST_F(ColumnScreenTest, UnitChangeBetweenReadAndWriteIsRefused) {
    Mounted m = readAndCalc();
    auto* anchor = new QWidget(m.root.get());
    (new QVBoxLayout(m.root.get()))->addWidget(anchor);
    const Json before = sim.model();
    // The simulator's units change after the model was read. The confirmation panel still appears,
    // but with OK disabled.
    sim.control("POST", "/_sim/units", Json{{"FORCE", "KN"}, {"DIST", "MM"}});
    std::optional<bool> wrote;
    m.screen()->writeGen(anchor, [&](bool ok) { wrote = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return m.root->findChild<QPushButton*>("genw-ok") != nullptr; }, 20000));
    auto* ok = m.root->findChild<QPushButton*>("genw-ok");
    EXPECT_FALSE(ok->isEnabled());  // the changed units block the write
    // Cancelling is the only way out of the blocked panel. It must end the write with
    // `done(false)` and leave the section count as it was.
    m.root->findChild<QPushButton*>("genw-cancel")->click();
    ASSERT_TRUE(gen::test::waitFor([&] { return wrote.has_value(); }, 20000));
    EXPECT_FALSE(*wrote);
    EXPECT_EQ(sim.model()["SECT"].size(), before["SECT"].size());
}

TEST_F(ColumnScreenTest, ColumnsOfTheSelection) {
    Mounted m = mountColumn();
    std::optional<bool> read;
    m.screen()->readGen([&](bool ok) { read = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return read.has_value(); }, 20000));
    // Target `sel` limits the scope to the Gen selection instead of the whole model. It is stored
    // after the read, so only the calculation uses it.
    dynamic_cast<kit::KitModule*>(m.api.get())->store("target", "sel");
    std::optional<bool> ran;
    m.screen()->calcWithForces([&](bool ok) { ran = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return ran.has_value(); }, 30000));
    ASSERT_TRUE(m.screen()->run());
    // The fixture selects the first storey's twelve elements; the steel one is left out.
    EXPECT_EQ(m.screen()->run()->scope.columns.size(), 11u);
}

// Loads a copy of the fixture whose BEAMFORCE rows are emptied. The model read still succeeds; the
// calculation must then fail, keep no run, and store no `forces` in the state.
TEST_F(ColumnScreenTest, EmptyForceTableStopsTheCalculation) {
    std::ifstream f(testpaths::source("tools/mapisim/fixtures/column-building.json"));
    Json fx = Json::parse(f);
    fx["tables"]["BEAMFORCE"]["DATA"] = Json::array();
    ASSERT_EQ(sim.control("POST", "/_sim/load", fx).value("ok", false), true);
    Mounted m = mountColumn();
    std::optional<bool> read, ran;
    m.screen()->readGen([&](bool ok) { read = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return read.has_value(); }, 20000));
    m.screen()->calcWithForces([&](bool ok) { ran = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return ran.has_value(); }, 20000));
    EXPECT_FALSE(*ran);
    EXPECT_FALSE(m.screen()->run());
    EXPECT_EQ(m.screen()->lastToast(),
              "해석 실패. 부재력 표가 비어 있습니다. 젠에서 해석을 실행했는지, 설계 조합이 활성인지 확인하십시오");
    EXPECT_FALSE(m.api->getState().contains("forces"));
}

// Only the first 120 of the 300 body characters are kept after the HTTP status. Passing true as
// the last argument changes the message's opening. An error from the program is passed through
// verbatim. A table-format error gets a prefix. A successful parse yields an empty string.
TEST(ForceReply, FailuresWordedForTheUser) {
    gen::CallResult r;
    r.status = 500;
    r.text = std::string(300, 'x');
    EXPECT_EQ(gen::forceReplyFailure(r, nullptr, false).toStdString(), "부재력 표를 읽지 못했습니다 (HTTP 500) · " + std::string(120, 'x'));
    EXPECT_EQ(gen::forceReplyFailure(r, nullptr, true).toStdString().rfind("사용하중 부재력 표를 읽지 못했습니다 (HTTP 500)", 0), 0u);
    r.status = 200;
    r.ok = true;
    members::ParseResult p;
    p.fromProgram = true;
    p.error = "There are no analysis results.";
    EXPECT_EQ(gen::forceReplyFailure(r, &p, false).toStdString(), "There are no analysis results.");
    p.fromProgram = false;
    p.error = "표 머리글 부족: Elem, Load";
    EXPECT_EQ(gen::forceReplyFailure(r, &p, false).toStdString(), "부재력 표 형식이 다릅니다. 표 머리글 부족: Elem, Load");
    p.ok = true;
    EXPECT_TRUE(gen::forceReplyFailure(r, &p, false).isEmpty());
}

}  // namespace
}  // namespace kesto::column
