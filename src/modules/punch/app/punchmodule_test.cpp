// The footing and punching-shear screens as a user drives them: a run, the report, and the hand-over
// "뚫림전단으로 보내기" from a footing to the punching module through the settings store.
#include "modules/punch/app/punchmodule.h"

#include <QDateTime>
#include <QDir>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/testsupport/fakemodules.h"
#include "modules/foot/app/footmodule.h"

namespace kesto {
namespace {

// Holds the root and the module together. root is declared first, so it is destroyed after the
// module that was mounted into it.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    kit::KitModule* kit() const { return dynamic_cast<kit::KitModule*>(api.get()); }
    // Both helpers cast the mounted module. result() reads the last outcome through ResultSource.
    Json result() const { return dynamic_cast<ResultSource*>(api.get())->outcome().result; }
};

Mounted mount(const ModuleRecord& rec) {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>(QString::fromStdString(rec.id));
    // A fixed size gives every mount and every shot the same geometry.
    m.root->resize(1200, 900);
    m.api = rec.mount(*m.root);
    return m;
}

// Screens land in KESTO_SHOT_DIR when it is set, for looking at them.
void shot(const Mounted& m, const char* name) {
    // Without KESTO_SHOT_DIR nothing is shown or written.
    const QByteArray dir = qgetenv("KESTO_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(dir));
    m.root->show();
    m.root->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// Counts the pages of a full report; the tests only require a lower bound.
int reportPages(ModuleApi& api) {
    ReportKit kit(ReportMode::Full);
    api.renderReport(kit);
    return kit.pageCount();
}

class FootPunchScreens : public ::testing::Test {
protected:
    // Settings are cleared before each test, so a hand-over left behind by one test cannot be
    // taken by the next.
    void SetUp() override { test::clearSettings(); }
};

TEST_F(FootPunchScreens, FootingRunsAndReports) {
    Mounted f = mount(foot::footRecord());
    f.api->setState({{"Ps1", 900}, {"Pu1", 1250}, {"Lx", 3.2}, {"Ly", 2.6}, {"fe", 200}});
    // No report is possible before a calculation has run.
    EXPECT_FALSE(f.api->canReport().ok);
    f.api->calc();
    ASSERT_TRUE(f.api->hasResult());
    EXPECT_TRUE(f.result()["band"].is_object());
    EXPECT_GE(reportPages(*f.api), 3);
    shot(f, "foot-soil");
    // Pile caps: the table through the grid button.
    f.api->setState({{"support", "pile"}, {"Ps1", 2000}, {"Pu1", 2800}, {"Msy1", 150}, {"Muy1", 200}});
    // The grid button fills the piles from the pile state; four are expected here.
    dynamic_cast<foot::FootScreen*>(f.api.get())->makePileGrid();
    EXPECT_EQ(f.api->getState()["piles"].size(), 4u);
    f.api->calc();
    ASSERT_TRUE(f.api->hasResult());
    EXPECT_EQ(f.result()["punP"].size(), 4u);
    shot(f, "foot-pile");
    // Bad input blocks the report and changes nothing.
    f.api->setState({{"Pu1", 100}, {"h", 0}});
    f.api->calc();
    EXPECT_FALSE(f.api->hasResult());
    EXPECT_EQ(f.api->canReport().msg, QStringLiteral("입력을 완성한 뒤 계산서를 만들 수 있습니다"));
}

TEST_F(FootPunchScreens, HandOverFromFootingToPunching) {
    Mounted f = mount(foot::footRecord());
    f.api->setState({{"name", "F7"}, {"Ps1", 900}, {"Pu1", 1250}, {"Mux1", 40}, {"h", 650}, {"barX", "D22"}, {"cx1", 600}});
    f.api->calc();
    // Sending writes the package under the shared key, which is checked just below.
    ASSERT_TRUE(dynamic_cast<foot::FootScreen*>(f.api.get())->sendToPunching());
    const QString key = QStringLiteral("kesto.foot.handoff");
    ASSERT_TRUE(SettingsStore::instance().get(key));

    Mounted p = mount(punch::punchRecord());
    // setCommon triggers takeHandoff. The footing's h, cx1, Pu1, barX and name arrive as h, cx,
    // Pu, mainBar and name, and type becomes footing.
    p.api->setCommon(Json::object());
    EXPECT_FALSE(SettingsStore::instance().get(key));  // read, then deleted
    const Json S = p.api->getState();
    EXPECT_EQ(S["type"], "footing");
    EXPECT_EQ(S["h"], 650);
    EXPECT_EQ(S["cx"], 600);
    EXPECT_EQ(S["Pu"], 1250);
    EXPECT_EQ(S["mainBar"], "D22");
    EXPECT_EQ(S["name"], "F7");
    auto* screen = dynamic_cast<punch::PunchScreen*>(p.api.get());
    EXPECT_EQ(screen->handoffBand(), QStringLiteral("기초 모듈에서 치수 · 기둥 · 재료 · 계수하중 인계"));
    p.api->calc();
    ASSERT_TRUE(p.api->hasResult());
    EXPECT_GE(reportPages(*p.api), 2);
    shot(p, "punch-footing");

    // A package five minutes old is dropped without being taken.
    Json old{{"from", "foot"}, {"at", QDateTime::currentMSecsSinceEpoch() - 300001}, {"h", 900}};
    SettingsStore::instance().set(key, QString::fromStdString(old.dump()));
    EXPECT_FALSE(screen->takeHandoff());
    EXPECT_FALSE(SettingsStore::instance().get(key));
    EXPECT_EQ(p.api->getState()["h"], 650);

    // Two columns are not handed over.
    f.api->setState({{"ncol", 2}, {"Pu1", 800}, {"Pu2", 800}, {"Lx", 4}});
    EXPECT_FALSE(dynamic_cast<foot::FootScreen*>(f.api.get())->sendToPunching());
}

TEST_F(FootPunchScreens, PunchingSlabWithStuds) {
    Mounted p = mount(punch::punchRecord());
    // Studs under the aci code must produce a reinforcement object in the result.
    p.api->setState({{"code", "aci"}, {"srKind", "stud"}, {"srBar", "D13"}, {"nFx", 3}, {"nFy", 3}, {"h", 300}, {"Pu", 700}});
    p.api->calc();
    ASSERT_TRUE(p.api->hasResult());
    EXPECT_TRUE(p.result()["SR"].is_object());
    EXPECT_GE(reportPages(*p.api), 2);
    shot(p, "punch-studs");
}

}  // namespace
}  // namespace kesto
