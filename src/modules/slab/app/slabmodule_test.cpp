// The slab screen offscreen: a model from a file and over the loopback simulator, the run with its
// toast, the plan's selection and keys, refused files, the tables and the report.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/dialogs.h"
#include "core/gen/genconn.h"
#include "core/gen/simprocess.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/reportview.h"
#include "core/suite.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/runprogram.h"
#include "core/testsupport/testpaths.h"
#include "modules/slab/app/slabmodule.h"
#include "modules/slab/app/slabplanwidget.h"

namespace kesto::slab {
namespace {

const std::string kModel = "src/modules/slab/prep/testdata/three-bay.json";

struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    SlabScreen* screen() const { return dynamic_cast<SlabScreen*>(api.get()); }
};

Mounted mountSlab(int w = 1400, int h = 900) {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("slab");
    m.root->resize(w, h);
    m.root->show();
    m.api = slabRecord().mount(*m.root);
    QApplication::processEvents();
    return m;
}

Mounted ranOnFile(int w = 1400, int h = 900) {
    Mounted m = mountSlab(w, h);
    EXPECT_TRUE(m.screen()->openModelFile(QString::fromStdString(testpaths::source(kModel))));
    m.api->calc();
    QApplication::processEvents();
    return m;
}

QString outDir() { return QCoreApplication::applicationDirPath(); }

class SlabScreenTest : public ::testing::Test {
protected:
    void SetUp() override { test::clearSettings(); }
};

// A release build offers the module: its version passes the gate.
TEST_F(SlabScreenTest, ReleasedModule) {
    Suite suite(true);
    suite.registerModule(slabRecord());
    const ModuleRecord* r = suite.record("slab");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ready());
    EXPECT_FALSE(r->gated);
    EXPECT_EQ(r->name, "슬래브");
}

TEST_F(SlabScreenTest, RunFromAModelFile) {
    Mounted m = mountSlab();
    SlabScreen* s = m.screen();
    // Before a model: the calculation names the missing reading.
    m.api->calc();
    EXPECT_EQ(s->lastToast(), "해석 실패 · 수정할 항목 1건");
    EXPECT_FALSE(s->openModelFile(QString::fromStdString(testpaths::source("examples/frost-seoul.json"))));
    EXPECT_FALSE(s->model().loaded());
    ASSERT_TRUE(s->openModelFile(QString::fromStdString(testpaths::source(kModel))));
    m.api->calc();
    EXPECT_TRUE(s->lastToast().startsWith("해석 완료 · ")) << s->lastToast().toStdString();
    EXPECT_TRUE(s->lastToast().endsWith(" ms · 판 3 · 설계 3 · 지정 필요 3") ||
                s->lastToast().contains(" ms · 판 3 · 설계 3"))
        << s->lastToast().toStdString();
    ASSERT_TRUE(s->storeyRun());
    EXPECT_EQ(s->storeyRun()->level.name, "RF");
    ASSERT_TRUE(s->plan());
    EXPECT_EQ(s->plan()->items().size(), 3u);
    EXPECT_TRUE(m.api->hasResult());
    EXPECT_TRUE(m.api->canReport().ok);
    // The three result tables go to the workbook.
    auto* tables = dynamic_cast<TableSource*>(m.api.get());
    ASSERT_TRUE(tables);
    const auto named = tables->tables();
    ASSERT_EQ(named.size(), 3u);
    for (const auto& t : named) EXPECT_GT(t.el->rowCount(), 1) << t.name.toStdString();
}

TEST_F(SlabScreenTest, PlanSelectionAndKeys) {
    Mounted m = ranOnFile();
    SlabScreen* s = m.screen();
    PlanWidget* plan = s->plan();
    ASSERT_TRUE(plan);
    auto at = [&](int i) { return plan->toWidget(plan->items()[i].c).toPoint(); };
    QTest::mouseClick(plan, Qt::LeftButton, {}, at(0));
    EXPECT_EQ(plan->selection(), (std::set<int>{0}));
    QTest::mouseClick(plan, Qt::LeftButton, Qt::ShiftModifier, at(2));
    EXPECT_EQ(plan->selection(), (std::set<int>{0, 1, 2}));
    QTest::mouseClick(plan, Qt::LeftButton, Qt::ControlModifier, at(1));
    EXPECT_EQ(plan->selection(), (std::set<int>{0, 2}));
    QTest::mouseClick(plan, Qt::LeftButton, {}, at(1));
    EXPECT_EQ(plan->selection(), (std::set<int>{1}));
    QTest::keyClick(plan, Qt::Key_Escape);
    EXPECT_TRUE(plan->selection().empty());
    // A dragged rectangle over the whole plan takes every panel.
    QTest::mousePress(plan, Qt::LeftButton, {}, QPoint(2, 2));
    QMouseEvent move(QEvent::MouseMove, QPointF(plan->width() - 2, plan->height() - 2), plan->mapToGlobal(QPointF(plan->width() - 2, plan->height() - 2)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(plan, &move);
    QTest::mouseRelease(plan, Qt::LeftButton, {}, QPoint(plan->width() - 2, plan->height() - 2));
    EXPECT_EQ(plan->selection().size(), 3u);

    // Typed digits assign a class after 0.8 s; the second class is made by copying the first.
    s->select({0});
    QTest::keyClick(s->plan(), Qt::Key_2);
    QTest::qWait(1000);
    EXPECT_EQ(s->lastToast(), "판 1개 → RS2");
    ASSERT_TRUE(s->storeyRun());
    EXPECT_EQ(s->storeyRun()->sets.size(), 2u);
    EXPECT_EQ(s->storeyRun()->states[0].set, 1);
    EXPECT_TRUE(s->storeyRun()->states[0].setForced);

    // X makes the selected panel an opening; the run designs one panel fewer.
    s->select({1});
    QTest::keyClick(s->plan(), Qt::Key_X);
    EXPECT_EQ(s->lastToast(), "판 1개 → 개구부");
    EXPECT_EQ(s->storeyRun()->designed, 2);
    // Alt+1 shows the ratio view.
    QTest::keyClick(s->plan(), Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(m.api->getState()["view"], "ratio");
}

TEST_F(SlabScreenTest, AutomaticClassificationAssignsEveryDesignedPanel) {
    Mounted m = ranOnFile();
    SlabScreen* s = m.screen();
    s->autoClassify();
    ASSERT_TRUE(s->storeyRun());
    EXPECT_TRUE(s->lastToast().startsWith("자동 분류 · ")) << s->lastToast().toStdString();
    EXPECT_EQ(s->storeyRun()->unset, 0);
    EXPECT_EQ(s->storeyRun()->failed, 0);
    m.root->dialogs().closeModal();
}

struct Proc {
    int code = -1;
    Json out;
    std::string err;
};
Proc kesto(const QStringList& args, const QString& home) {
    const testpaths::ProgramRun r = testpaths::runProgram(testpaths::kesto(), args, home, 120000);
    if (r.code == -1) return {};
    return {r.code, Json::parse(r.out, nullptr, false), r.err};
}

// The example designs the example building from the command line: the model beside the state
// file, the same building saved in kN·mm through --model, and a model file that is not there.
TEST_F(SlabScreenTest, ExampleFromTheCommandLine) {
    QTemporaryDir home;
    const QString example = QString::fromStdString(testpaths::source("examples/slab-building.json"));
    const Proc a = kesto({"calc", example}, home.path());
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out["module"], "slab");
    EXPECT_EQ(a.out["status"], "ok");
    const Json& r = a.out["result"];
    EXPECT_EQ(r["story"], "2F");
    EXPECT_GT(r["designed"].get<int>(), 5);
    EXPECT_EQ(r["failed"], 0);
    EXPECT_EQ(r["unset"], 0);
    EXPECT_EQ(r["needInput"], 0);

    const Proc mm = kesto({"calc", example, "--model",
                           QString::fromStdString(testpaths::source("src/modules/slab/panels/testdata/slab-building-mm.mgt"))},
                          home.path());
    ASSERT_EQ(mm.code, 0) << mm.err;
    // The same building in other units gives the same panels, classes and ratios.
    ASSERT_EQ(mm.out["result"]["panelList"].size(), r["panelList"].size());
    for (size_t i = 0; i < r["panelList"].size(); ++i) {
        const Json& p = r["panelList"][i];
        const Json& q = mm.out["result"]["panelList"][i];
        EXPECT_EQ(p["key"], q["key"]);
        EXPECT_EQ(p["set"], q["set"]);
        if (p["ratio"].is_number()) EXPECT_NEAR(p["ratio"].get<double>(), q["ratio"].get<double>(), 1e-9) << p["name"];
    }

    const Proc gone = kesto({"calc", example, "--model", home.filePath("gone.mgt")}, home.path());
    EXPECT_EQ(gone.code, 2);
    EXPECT_EQ(gone.out["status"], "input");
    EXPECT_EQ(gone.out["blocking"][0]["key"], "model");
}

// A file with a value no list offers changes nothing.
TEST_F(SlabScreenTest, RefusedFileChangesNothing) {
    Mounted m = mountSlab();
    m.api->setState({{"t", 210}});
    EXPECT_EQ(m.api->getState()["t"], 210);
    m.api->setState({{"t", 180}, {"fck", 25}});
    EXPECT_EQ(m.api->getState()["t"], 210);
    EXPECT_TRUE(m.screen()->lastToast().contains("fck")) << m.screen()->lastToast().toStdString();
    // Without a model the reading is asked for.
    m.api->setState({{"t", 180}});
    EXPECT_EQ(m.screen()->lastToast(), "불러온 파일은 입력과 판 지정만 담습니다. 젠 모델을 다시 읽으십시오");
}

// The screen at the minimum window size and the report, as images to look at.
TEST_F(SlabScreenTest, ScreenAndReportPictures) {
    Mounted m = ranOnFile(1100, 700);
    QTest::qWait(50);
    EXPECT_TRUE(m.root->grab().save(outDir() + "/slab-screen.png"));
    ReportKit kit(ReportMode::Full, reportInfoOf(SUITE().record("slab") ? SUITE().record("slab") : nullptr, QStringLiteral("시험 현장")));
    m.api->renderReport(kit);
    ASSERT_TRUE(kit.finalized());
    EXPECT_GE(kit.pageCount(), 3);
    for (int i = 0; i < kit.pageCount(); ++i) kit.pageImage(i, 1.05).save(QStringLiteral("%1/slab-report-%2.png").arg(outDir()).arg(i + 1));
    ReportKit summary(ReportMode::Summary, {});
    m.api->renderReport(summary);
    EXPECT_LT(summary.pageCount(), kit.pageCount());
}

// The storey model over the loopback simulator, and "+ 선택 추가" from the nodes selected there.
TEST_F(SlabScreenTest, ModelAndSelectionFromGen) {
    gen::test::SimProcess sim;
    ASSERT_TRUE(sim.running());
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    std::ifstream f(testpaths::source("tools/mapisim/fixtures/slab-building.json"));
    std::stringstream text;
    text << f.rdbuf();
    ASSERT_EQ(sim.control("POST", "/_sim/load", Json::parse(text.str())).value("ok", false), true);
    gen::GENCONN().setKey(sim.key());

    Mounted m = mountSlab();
    SlabScreen* s = m.screen();
    std::optional<bool> read;
    s->readGen([&](bool ok) { read = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return read.has_value(); }, 20000));
    EXPECT_TRUE(*read) << s->lastToast().toStdString();
    EXPECT_EQ(s->model().source, "젠");
    m.api->calc();
    ASSERT_TRUE(s->storeyRun());
    EXPECT_EQ(s->storeyRun()->level.name, "RF");
    const size_t faces = s->storeyRun()->floor.panels.size();
    EXPECT_GE(faces, 9u);

    // Two nodes are not a panel.
    sim.control("POST", "/_sim/select", Json{{"NODE_LIST", {55, 56}}, {"ELEM_LIST", Json::array()}});
    std::optional<bool> added;
    s->addFromGen([&](bool ok) { added = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return added.has_value(); }, 20000));
    EXPECT_FALSE(*added);
    EXPECT_EQ(s->lastToast(), "절점을 3개 이상 선택한 뒤 누르십시오 (선택 2개)");
    // Three nodes of the roof are an extra panel X1, kept in the inputs with their coordinates.
    sim.control("POST", "/_sim/select", Json{{"NODE_LIST", {55, 56, 59}}, {"ELEM_LIST", Json::array()}});
    added.reset();
    s->addFromGen([&](bool ok) { added = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return added.has_value(); }, 20000));
    EXPECT_TRUE(*added) << s->lastToast().toStdString();
    const Json st = m.api->getState();
    ASSERT_TRUE(st["extra"].contains("RF"));
    EXPECT_EQ(st["extra"]["RF"][0]["ids"], Json({55, 56, 59}));
    ASSERT_EQ(s->storeyRun()->floor.panels.size(), faces + 1);
    EXPECT_EQ(s->storeyRun()->floor.panels.back().name, "X1");
    qunsetenv("KESTO_MAPI_BASE");
}

}  // namespace
}  // namespace kesto::slab
