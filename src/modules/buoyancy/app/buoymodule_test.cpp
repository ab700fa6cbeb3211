// The buoyancy screen against the loopback simulator: the model's base nodes, their self-weight
// reactions, the check, the saved state checked again without the model, and a failed table read.
#include "modules/buoyancy/app/buoymodule.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/gen/genconn.h"
#include "core/gen/simprocess.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"
#include "modules/buoyancy/prep/buoycalc.h"

namespace kesto {
namespace {

// Each test loads the buoyancy-box fixture into the loopback simulator, points KESTO_MAPI_BASE at
// it, sets the simulator's key and mounts the module in a shown root; screen and kit are two casts
// of the same module.
class BuoyScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearSettings();
        ASSERT_TRUE(sim.running());
        qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
        std::ifstream f(testpaths::source("tools/mapisim/fixtures/buoyancy-box.json"));
        std::stringstream text;
        text << f.rdbuf();
        ASSERT_EQ(sim.control("POST", "/_sim/load", Json::parse(text.str())).value("ok", false), true);
        gen::GENCONN().setKey(sim.key());
        root = std::make_unique<ModuleRoot>(QStringLiteral("buoy"));
        root->resize(1200, 900);
        root->show();
        api = buoy::buoyRecord().mount(*root);
        screen = dynamic_cast<buoy::BuoyScreen*>(api.get());
        kit = dynamic_cast<kit::KitModule*>(api.get());
    }
    // The module is released before the root it was mounted in.
    void TearDown() override {
        api.reset();
        root.reset();
        qunsetenv("KESTO_MAPI_BASE");
    }
    // Calls the given screen method with a callback that records the result, waits up to 20000 for
    // it, and returns false if done never came.
    bool run(void (buoy::BuoyScreen::*what)(std::function<void(bool)>)) {
        std::optional<bool> done;
        (screen->*what)([&](bool ok) { done = ok; });
        EXPECT_TRUE(gen::test::waitFor([&] { return done.has_value(); }, 20000));
        return done.value_or(false);
    }

    gen::test::SimProcess sim;
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    buoy::BuoyScreen* screen = nullptr;
    kit::KitModule* kit = nullptr;
};

TEST_F(BuoyScreenTest, ModelReactionsAndCheck) {
    api->setCommon({{"projName", "부력"}, {"lvWater", 4.5}});
    ASSERT_TRUE(run(&buoy::BuoyScreen::readGen)) << screen->lastToast().toStdString();
    // 20 base nodes, 20 supports and 40 selected nodes: the selection count is taken before the
    // base filter and merge.
    EXPECT_EQ(screen->lastToast(), QStringLiteral("읽음. 절점 20 · 지점 20 · 선택 절점 40"));
    const Json S0 = api->getState();
    ASSERT_EQ(S0["pts"].size(), 20u);
    EXPECT_TRUE(S0["pts"][0]["w"].is_null());
    EXPECT_EQ(S0["cases"], (Json{"DL", "SW"}));  // the dead-load cases, LL left out

    ASSERT_TRUE(run(&buoy::BuoyScreen::readReactions)) << screen->lastToast().toStdString();
    EXPECT_EQ(screen->lastToast(), QStringLiteral("반력을 읽었습니다. 절점 20 · 행 40"));
    const Json S = api->getState();
    // Reactions from both chosen cases are summed onto the node.
    EXPECT_NEAR(S["pts"][0]["w"].get<double>(), 800, 1e-9);  // a corner: DL 620 + SW 180
    ASSERT_TRUE(api->hasResult());
    const Json r = kit->R().result;
    // 30 × 24 m with the half-bay offset, 1.5 m of water, 15 340 kN of weight.
    EXPECT_NEAR(r["A"].get<double>(), 720, 1e-9);
    EXPECT_NEAR(r["U"].get<double>(), 9.81 * 1.5 * 720, 1e-6);
    EXPECT_NEAR(r["W"].get<double>(), 15340, 1e-6);
    EXPECT_TRUE(r["ok"].get<bool>());
    ReportKit rk(ReportMode::Full);
    api->renderReport(rk);
    EXPECT_GE(rk.pageCount(), 3);
    // A screenshot is saved only when KESTO_SHOT_DIR is set.
    if (const QByteArray dir = qgetenv("KESTO_SHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromUtf8(dir));
        root->grab().save(QString::fromUtf8(dir) + "/buoy.png");
    }

    // The saved state checks again without the analysis program.
    const kit::Calculation again = kit::calculate(buoy::buoyCalculation().run, S, {});
    EXPECT_EQ(again.verdict, kit::Verdict::Ok);
    EXPECT_NEAR(again.result["FS"].get<double>(), r["FS"].get<double>(), 1e-12);
}

// An empty case list is refused before any request. A single html500 fault fails the read, leaves
// weights null, and makes the next calc report incomplete input with the reactions warning.
TEST_F(BuoyScreenTest, FailedTableReadsChangeNothing) {
    api->setCommon({{"projName", "부력"}, {"lvWater", 4.5}});
    ASSERT_TRUE(run(&buoy::BuoyScreen::readGen));
    kit->setValue("cases", Json::array());
    EXPECT_FALSE(run(&buoy::BuoyScreen::readReactions));
    EXPECT_EQ(screen->lastToast(), QStringLiteral("자중 케이스를 하나 이상 고르십시오"));
    kit->setValue("cases", Json{"DL"});
    sim.fault({{"fault", "html500"}, {"times", 1}});
    EXPECT_FALSE(run(&buoy::BuoyScreen::readReactions));
    EXPECT_TRUE(screen->lastToast().startsWith(QStringLiteral("반력 표를 읽지 못했습니다 (HTTP 500) · <html>"))) << screen->lastToast().toStdString();
    EXPECT_TRUE(api->getState()["pts"][0]["w"].is_null());
    api->calc();
    EXPECT_EQ(kit->R().statusText(), "입력미완");
    ASSERT_FALSE(kit->R().warnings.empty());
    EXPECT_EQ(kit->R().warnings[0].message, "자중 반력을 읽지 못했습니다. 젠에서 해석을 실행한 뒤 「반력 읽기」를 누르십시오");
}

}  // namespace
}  // namespace kesto
