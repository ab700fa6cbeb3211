// The beam screen offscreen against the loopback simulator: the model, the design and service force
// tables read and kept with the inputs, the MGT text, the write of sections and elements with its
// read-back and undo, a write failing half way put back, and picking governing beams on the plan.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/gen/genconn.h"
#include "core/gen/simprocess.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"
#include "modules/beam/app/beammodule.h"
#include "modules/beam/figures/beamfigures.h"

namespace kesto::beam {
namespace {

// root is declared before api, so the api is destroyed first. screen() and kit() cast the same api
// to the two interfaces the tests drive; either returns null if the module does not implement that
// interface.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    BeamScreen* screen() const { return dynamic_cast<BeamScreen*>(api.get()); }
    kit::KitModule* kit() const { return dynamic_cast<kit::KitModule*>(api.get()); }
};

// Mounts into a shown 1400×900 root and processes pending events once, so queued show and layout
// work is handled before a test drives the screen.
Mounted mountBeam() {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("beam");
    m.root->resize(1400, 900);
    m.root->show();
    m.api = beamRecord().mount(*m.root);
    QApplication::processEvents();
    return m;
}

// Counts every /post/TABLE request in the simulator's log since the fixture was loaded; tests
// compare counts to tell whether the force tables were read again.
int tableRequests(gen::test::SimProcess& sim) {
    int n = 0;
    for (const auto& e : sim.control("GET", "/_sim/log"))
        if (e.value("path", std::string()).find("/post/TABLE") != std::string::npos) ++n;
    return n;
}

// Waits up to 20 s for the confirmation button genw-ok under the root and clicks it once it is
// enabled. A failed ASSERT here only leaves this helper, so the caller's own wait then times out.
void confirmWhenAsked(QWidget* root) {
    ASSERT_TRUE(gen::test::waitFor([&] { return root->findChild<QPushButton*>("genw-ok") != nullptr; }, 20000));
    auto* ok = root->findChild<QPushButton*>("genw-ok");
    ASSERT_TRUE(ok->isEnabled());
    ok->click();
}

class BeamScreenTest : public ::testing::Test {
protected:
    // Each test starts from the beam-building fixture loaded into the simulator, with
    // KESTO_MAPI_BASE and the connection key pointing at it before anything is mounted.
    void SetUp() override {
        test::clearSettings();
        ASSERT_TRUE(sim.running());
        qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
        std::ifstream f(testpaths::source("tools/mapisim/fixtures/beam-building.json"));
        std::stringstream text;
        text << f.rdbuf();
        ASSERT_EQ(sim.control("POST", "/_sim/load", Json::parse(text.str())).value("ok", false), true);
        gen::GENCONN().setKey(sim.key());
    }
    // Unsets the variable so it does not carry over into tests outside this fixture.
    void TearDown() override { qunsetenv("KESTO_MAPI_BASE"); }

    // Inputs are stored before the read so that the calculation sees them. The read and the
    // calculation are awaited in that order, for 20 s and 60 s. Their failures use EXPECT, so a
    // test continues and stops at its own ASSERT on run().
    Mounted readAndCalc(const Json& inputs = Json::object()) {
        Mounted m = mountBeam();
        for (const auto& [k, v] : inputs.items()) m.kit()->store(k, v);
        std::optional<bool> read, ran;
        m.screen()->readGen([&](bool ok) { read = ok; });
        EXPECT_TRUE(gen::test::waitFor([&] { return read.has_value(); }, 20000));
        EXPECT_TRUE(read.value_or(false)) << m.screen()->lastToast().toStdString();
        m.screen()->calcWithForces([&](bool ok) { ran = ok; });
        EXPECT_TRUE(gen::test::waitFor([&] { return ran.has_value(); }, 60000));
        EXPECT_TRUE(ran.value_or(false)) << m.screen()->lastToast().toStdString();
        return m;
    }

    // Constructed with each test's fixture; SetUp requires it to be running.
    gen::test::SimProcess sim;
};

// defl, caseD and caseL turn on the deflection check with DL and LL as the service cases, so both
// design and service tables must be read.
TEST_F(BeamScreenTest, DesignAndServiceForcesReadOnceAndKept) {
    Mounted m = readAndCalc({{"defl", 1}, {"caseD", "DL"}, {"caseL", "LL"}, {"autoW", 1}});
    const BeamRun* r = m.screen()->run();
    ASSERT_TRUE(r);
    EXPECT_GT(r->designed, 0);
    EXPECT_GT(r->deflected, 0);
    const int asked = tableRequests(sim);
    EXPECT_GT(asked, 2);  // design chunks, then service chunks
    const Json S = m.api->getState();
    EXPECT_TRUE(S.contains("forces"));
    EXPECT_EQ(S["service"]["cases"], Json::array({"DL", "LL"}));
    // Another design option: recalculated from the forces already read.
    m.kit()->store("fck", 30);
    std::optional<bool> ran;
    // Only fck changed, so no table request may be added: the count must equal asked.
    m.screen()->calcWithForces([&](bool ok) { ran = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return ran.has_value(); }, 30000));
    EXPECT_TRUE(*ran);
    EXPECT_EQ(tableRequests(sim), asked);
    // The kept forces give the same answer as the command line's calculation of the saved state.
    BeamOutcome o = calculateBeams(m.api->getState(), m.screen()->model());
    ASSERT_EQ(o.calc.verdict, kit::Verdict::Ok);
    EXPECT_EQ(o.run->groups.size(), m.screen()->run()->groups.size());
}

TEST_F(BeamScreenTest, WriteReadBackAndUndo) {
    Mounted m = readAndCalc();
    const std::string text = m.screen()->mgtText(false);
    // rfind at position 0 tests that the text starts with the calc-state header line.
    EXPECT_EQ(text.rfind("; CALC-STATE ", 0), 0u);
    EXPECT_NE(text.find("*REBAR-BEAM"), std::string::npos);

    // The anchor is given to writeGen and undoWrite; it is parented to the root so the root
    // deletes it.
    auto* anchor = new QWidget(m.root.get());
    (new QVBoxLayout(m.root.get()))->addWidget(anchor);
    // Snapshot taken before the write so the undo can be compared against it.
    const Json before = sim.model();
    std::optional<bool> wrote;
    m.screen()->writeGen(anchor, [&](bool ok) { wrote = ok; });
    confirmWhenAsked(m.root.get());
    ASSERT_TRUE(gen::test::waitFor([&] { return wrote.has_value(); }, 30000));
    EXPECT_TRUE(*wrote) << m.screen()->lastToast().toStdString();
    const Json after = sim.model();
    const BeamRun* r = m.screen()->run();
    ASSERT_TRUE(r);
    // Each group's section must exist under its id with the ASCII name, and every element id of
    // every member in the group must point at that section.
    for (const auto& g : r->groups) {
        ASSERT_TRUE(after["SECT"].contains(std::to_string(g.sectId))) << g.name;
        EXPECT_EQ(after["SECT"][std::to_string(g.sectId)]["SECT_NAME"], asciiName(g.name));
        for (int mem : g.members)
            for (long long id : r->results[static_cast<std::size_t>(mem)].beam.ids) EXPECT_EQ(after["ELEM"][std::to_string(id)]["SECT"], g.sectId);
    }
    // The screen's own model must match what the simulator holds, which shows the read-back after
    // the write.
    EXPECT_EQ(m.screen()->model().db["SECT"], after["SECT"]);
    ASSERT_TRUE(m.screen()->canUndo());

    // The undo also goes through the confirmation, so the button is clicked again.
    std::optional<bool> undone;
    m.screen()->undoWrite(anchor, [&](bool ok) { undone = ok; });
    confirmWhenAsked(m.root.get());
    ASSERT_TRUE(gen::test::waitFor([&] { return undone.has_value(); }, 30000));
    EXPECT_TRUE(*undone) << m.screen()->lastToast().toStdString();
    const Json back = sim.model();
    EXPECT_EQ(back["SECT"], before["SECT"]);
    EXPECT_EQ(back["ELEM"], before["ELEM"]);
    EXPECT_FALSE(m.screen()->canUndo());
}

TEST_F(BeamScreenTest, HalfWayFailureIsPutBack) {
    Mounted m = readAndCalc();
    auto* anchor = new QWidget(m.root.get());
    (new QVBoxLayout(m.root.get()))->addWidget(anchor);
    const Json before = sim.model();
    // The simulator rejects one ELEM write, so the sections are already written when the elements
    // fail.
    sim.fault({{"fault", "rejectWrite"}, {"key", "ELEM"}, {"times", 1}});
    std::optional<bool> wrote;
    m.screen()->writeGen(anchor, [&](bool ok) { wrote = ok; });
    confirmWhenAsked(m.root.get());
    ASSERT_TRUE(gen::test::waitFor([&] { return wrote.has_value(); }, 30000));
    EXPECT_FALSE(*wrote);
    // Waits up to 20 s for the sections to be put back, since that may still be in progress when
    // done(false) arrives.
    ASSERT_TRUE(gen::test::waitFor([&] { return sim.model()["SECT"] == before["SECT"]; }, 20000));
    EXPECT_EQ(sim.model()["ELEM"], before["ELEM"]);
    EXPECT_FALSE(m.screen()->canUndo());
}

TEST_F(BeamScreenTest, PickedBeamsSetTheStoreyDepthAndClicksChangeNothing) {
    // autoH turns on the depth table, whose 2F|G row the picks and the fixed depth act on.
    Mounted m = readAndCalc({{"autoH", 1}});
    const BeamRun* r = m.screen()->run();
    ASSERT_TRUE(r);
    // A rectangle over one girder line of 2F (y = 0, the bottom edge of the drawing).
    const auto beams = planBeams(runJson(*r, normaliseState(m.api->getState())), "2F");
    ASSERT_FALSE(beams.empty());
    const PlanFrame f = planFrame(beams, 720, 480);
    const auto a = f.toDrawing(1000, -200), b = f.toDrawing(2000, 200);  // crosses x-girders at y = 0 only
    // A 2×2 rectangle counts as a click: pick returns false and hGov stays empty.
    EXPECT_FALSE(m.screen()->pick("2F", a.first, a.second, a.first + 2, a.second + 2));  // a click
    EXPECT_TRUE(m.api->getState()["hGov"].empty());
    // The drag from (1000, −200) to (2000, 200) crosses exactly one beam of the 2F|G row, so that
    // row gets one governing entry.
    ASSERT_TRUE(m.screen()->pick("2F", a.first, a.second, b.first, b.second));
    const Json gov = m.api->getState()["hGov"];
    ASSERT_TRUE(gov.contains("2F|G")) << gov.dump();
    EXPECT_EQ(gov["2F|G"].size(), 1u);
    EXPECT_EQ(m.screen()->lastToast(), QStringLiteral("보 1개가 2F 춤을 정합니다"));
    // run() is read again after the pick rather than reusing the earlier pointer.
    r = m.screen()->run();
    ASSERT_TRUE(r);
    for (const auto& d : r->depth)
        if (d.key == "2F|G") {
            EXPECT_EQ(d.picked, 1);
        }
    // A drag over nothing clears the storey's picks.
    const auto c = f.toDrawing(3000, 2000), e = f.toDrawing(3300, 2500);
    ASSERT_TRUE(m.screen()->pick("2F", c.first, c.second, e.first, e.second));
    EXPECT_FALSE(m.api->getState()["hGov"].contains("2F|G"));
    EXPECT_EQ(m.screen()->lastToast(), QStringLiteral("2F 지배 보 지정을 풀었습니다"));
    // A fixed depth typed into the depth table is used.
    auto* edit = m.root->findChild<QLineEdit*>("beam-hfix-2F|G");
    ASSERT_NE(edit, nullptr);
    edit->setText("700");
    // setText alone does not emit editingFinished, so the signal is emitted by hand.
    emit edit->editingFinished();
    ASSERT_TRUE(gen::test::waitFor([&] { return m.api->getState()["hFix"].contains("2F|G"); }, 5000));
    EXPECT_EQ(m.api->getState()["hFix"]["2F|G"], 700);
}

}  // namespace
}  // namespace kesto::beam
