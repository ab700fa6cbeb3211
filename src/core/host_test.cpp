// The module host driven through its real widgets: registration, the release gate, the seen map,
// leaving a module, the report gate, the splitter and the shared boxes.
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "core/fields/common.h"
#include "core/header.h"
#include "core/homegroups.h"
#include "core/homescreen.h"
#include "core/hostview.h"
#include "core/testsupport/fakemodules.h"

using namespace kesto;
using namespace kesto::test;

namespace {

class Host : public ::testing::Test {
protected:
    void SetUp() override { clearSettings(); }
};

// Keyboard shortcuts reach only the active window.
void activate(QWidget& w) {
    w.show();
    QApplication::setActiveWindow(&w);
    QApplication::processEvents();
}

QPushButton* boxButton(HostView& v, const char* name) {
    return v.modal().box() ? v.modal().box()->findChild<QPushButton*>(name) : nullptr;
}

}  // namespace

// A release build must hide every module below version 1, and re-registration must not reorder.
TEST_F(Host, ReleaseGateAndRegistrationOrder) {
    ScreenProbe p;
    for (bool release : {true, false}) {
        Suite s(release);
        s.registerModule(screenModule("wind", "1.1.0", &p));
        s.registerModule(screenModule("beam", "0.1.0", &p));
        s.registerModule(toolModule("calc", "0.13.0"));
        EXPECT_TRUE(s.record("wind")->ready());
        EXPECT_EQ(s.record("beam")->ready(), !release);
        EXPECT_EQ(s.record("beam")->gated, release);
        EXPECT_EQ(s.readyTools().size(), release ? 0u : 1u);
    }
    Suite s(false);
    s.registerModule(screenModule("wind", "1.1.0", &p));
    s.registerModule(screenModule("frost", "1.0.0", &p));
    auto again = screenModule("wind", "1.2.0", &p);
    s.registerModule(again);
    EXPECT_EQ(s.order(), (std::vector<std::string>{"wind", "frost"}));
    EXPECT_EQ(s.record("wind")->version, "1.2.0");
}

// The home rows number only the groups shown, and a module no group lists still gets a card.
TEST_F(Host, HomeRowsNumberShownGroupsAndKeepStrays) {
    ScreenProbe p;
    Suite s(false);
    s.registerModule(screenModule("frost", "1.0.0", &p));
    s.registerModule(screenModule("wind", "1.1.0", &p));
    s.registerModule(screenModule("snow", "-", &p));
    s.registerModule(screenModule("zzz", "1.0.0", &p));  // in no group
    s.registerModule(toolModule("newtool", "1.0.0"));     // a tool in no group
    auto rows = homeRows(s);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].number, "01");
    EXPECT_EQ(rows[0].label, "Loads");
    EXPECT_EQ(rows[0].ids, (std::vector<std::string>{"wind"}));  // snow is a placeholder: never shown
    EXPECT_EQ(rows[1].label, "Foundation");
    EXPECT_EQ(rows[2].label, "Tools");
    EXPECT_EQ(rows[2].ids, (std::vector<std::string>{"newtool"}));
    EXPECT_EQ(rows[3].number, "04");
    EXPECT_EQ(rows[3].label, "Other");
    EXPECT_TRUE(opensInToolWindow("newtool"));
    EXPECT_TRUE(opensInToolWindow("beamset"));
    EXPECT_FALSE(opensInToolWindow("floor"));

    const std::pair<int, int> widths[] = {{1500, 5}, {980, 5}, {979, 4}, {760, 4}, {759, 3}, {560, 3}, {559, 2}};
    for (auto [w, cols] : widths) EXPECT_EQ(cardColumns(w), cols) << w;
}

// A new installation shows no pills; after an update only new or changed modules do, until opened.
TEST_F(Host, SeenMapFirstRunAndUpdatePills) {
    ScreenProbe p;
    {
        Suite s(false);
        s.registerModule(screenModule("wind", "1.1.0", &p));
        s.seedSeenMap();
        EXPECT_FALSE(s.seen().isUpdated(*s.record("wind")));
        EXPECT_EQ(s.seen().read().at("wind"), "1.4.2");
    }
    // The map as an older suite left it.
    SettingsStore::instance().set("calc.seen", R"({"wind":"1.2.0","frost":"1.4.2"})");
    Suite s(false);
    auto wind = screenModule("wind", "1.1.0", &p);
    wind.updatedIn = "1.3.0";
    auto frost = screenModule("frost", "1.0.0", &p);
    frost.updatedIn = "1.0.1";
    s.registerModule(wind);
    s.registerModule(frost);
    s.registerModule(screenModule("slab", "1.0.0", &p));
    s.seedSeenMap();  // not empty: left alone
    EXPECT_TRUE(s.seen().isUpdated(*s.record("wind")));
    EXPECT_FALSE(s.seen().isUpdated(*s.record("frost")));
    EXPECT_TRUE(s.seen().isUpdated(*s.record("slab")));  // new in this version

    HostView view(s);
    view.resize(1500, 950);
    s.open("wind");
    EXPECT_FALSE(s.seen().isUpdated(*s.record("wind")));
    EXPECT_TRUE(s.seen().isUpdated(*s.record("slab")));

    // A module changed in a version newer than the suite is stamped with that version.
    SeenMap older("1.3.0");
    auto beamset = toolModule("beamset", "0.1.0");
    beamset.updatedIn = "1.3.1";
    EXPECT_EQ(older.stampFor(beamset), "1.3.1");
    older.stamp(beamset);
    EXPECT_FALSE(older.isUpdated(beamset));
}

TEST_F(Host, PillsShowOnCards) {
    ScreenProbe p;
    SettingsStore::instance().set("calc.seen", R"({"wind":"1.4.2"})");
    Suite s(false);
    s.registerModule(screenModule("wind", "1.1.0", &p));
    s.registerModule(screenModule("frost", "1.0.0", &p));
    HostView view(s);
    view.resize(1500, 950);
    view.homeScreen()->rebuild();
    int pills = 0;
    for (auto* card : view.homeScreen()->findChildren<ModuleCard*>()) {
        bool pill = card->findChild<QLabel*>("pill") != nullptr;
        EXPECT_EQ(pill, card->id() == "frost");
        pills += pill;
    }
    EXPECT_EQ(pills, 1);
}

// Leaving with an unsaved result asks once; staying keeps the module; no result leaves at once.
TEST_F(Host, LeavingAModuleAsksOnlyForAnUnsavedResult) {
    ScreenProbe p, q;
    Suite s(false);
    s.registerModule(screenModule("wind", "1.1.0", &p));
    s.registerModule(screenModule("frost", "1.0.0", &q));
    HostView view(s);
    view.resize(1500, 950);
    view.show();

    s.open("wind");
    EXPECT_EQ(s.view(), View::Module);
    s.home();  // no result
    EXPECT_EQ(s.view(), View::Home);
    EXPECT_EQ(view.modal().box(), nullptr);

    s.open("wind");
    s.api()->calc();
    s.home();
    ASSERT_NE(view.modal().box(), nullptr);
    QTest::mouseClick(boxButton(view, "modal-cancel"), Qt::LeftButton);  // 머무르기
    EXPECT_EQ(s.view(), View::Module);
    EXPECT_EQ(s.active()->id, "wind");

    s.open("frost");  // another module: asks too
    ASSERT_NE(view.modal().box(), nullptr);
    EXPECT_EQ(boxButton(view, "modal-ok")->text(), "이동");
    QTest::mouseClick(boxButton(view, "modal-ok"), Qt::LeftButton);
    EXPECT_EQ(s.active()->id, "frost");
    s.home();
    EXPECT_EQ(s.view(), View::Home);

    // A saved result leaves without asking, and so does the report view.
    s.open("wind");
    s.api()->saved = true;
    s.home();
    EXPECT_EQ(view.modal().box(), nullptr);
    EXPECT_EQ(s.view(), View::Home);
}

// Escape, the header's close and a click beside the box all answer "cancel", exactly once.
TEST_F(Host, QuestionAnswersOnce) {
    Suite s(false);
    HostView view(s);
    view.resize(1200, 800);
    view.show();
    int answers = 0, yes = 0;
    view.modal().askModal("t", "m", [&](bool ok) { ++answers; yes += ok; });
    QTest::keyClick(boxButton(view, "modal-ok"), Qt::Key_Escape);
    view.modal().dismiss();
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(yes, 0);
    view.modal().askModal("t", "m", [&](bool ok) { ++answers; yes += ok; });
    QTest::keyClick(boxButton(view, "modal-ok"), Qt::Key_Return);
    EXPECT_EQ(answers, 2);
    EXPECT_EQ(yes, 1);
    view.modal().askModal("t", "m", [&](bool ok) { ++answers; yes += ok; });
    QTest::mouseClick(boxButton(view, "modal-close"), Qt::LeftButton);
    EXPECT_EQ(answers, 3);
    EXPECT_EQ(yes, 1);
    // Boxes typeset their labels, never their inputs.
    auto* body = new QWidget;
    auto* lay = new QVBoxLayout(body);
    auto* label = new QLabel("콘크리트 fck", body);
    auto* input = new QLineEdit("fck", body);
    lay->addWidget(label);
    lay->addWidget(input);
    view.modal().openModal("fck 검토", body);
    EXPECT_TRUE(label->text().contains("<sub>ck</sub>"));
    EXPECT_TRUE(view.modal().box()->findChild<QLabel*>("modal-title")->text().contains("<sub>ck</sub>"));
    EXPECT_EQ(input->text(), "fck");
    // A second box replaces the first: only one is ever open.
    view.modal().openModal("a", new QLabel("a"));
    view.modal().openModal("b", new QLabel("b"), 2000);
    QApplication::processEvents();
    EXPECT_EQ(view.findChildren<QFrame*>("modal").size(), 1);
    EXPECT_LE(view.modal().box()->width(), int(1200 * 0.96));
}

// The report is refused before a calculation, with the module's own message.
TEST_F(Host, ReportRefusedBeforeCalculation) {
    ScreenProbe p;
    Suite s(false);
    s.registerModule(screenModule("wind", "1.1.0", &p));
    HostView view(s);
    view.resize(1500, 950);
    activate(view);
    s.setView(View::Report);  // nothing active: nothing happens
    EXPECT_EQ(s.view(), View::Home);
    s.open("wind");
    QTest::keyClick(&view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(s.view(), View::Module);
    EXPECT_EQ(view.toaster().text(), "해석(F5)을 먼저 실행하세요");
    EXPECT_TRUE(view.toaster().isError());
    QTest::keyClick(&view, Qt::Key_F5);
    EXPECT_EQ(p.calcs, 1);
    QTest::keyClick(&view, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(s.view(), View::Report);
    // From the report the home button goes home without asking.
    s.home();
    EXPECT_EQ(s.view(), View::Home);
    EXPECT_EQ(view.modal().box(), nullptr);
    QTest::keyClick(&view, Qt::Key_F5);  // the module keys rest on the home screen
    EXPECT_EQ(p.calcs, 1);
}

// Opening hands the module the common values, and pending project data is applied once.
TEST_F(Host, OpeningAppliesCommonAndPendingDataOnce) {
    ScreenProbe p;
    Suite s(false);
    s.registerModule(screenModule("wind", "1.1.0", &p));
    s.pending()["wind"] = Json{{"version", "1.1.0"}, {"data", {{"B", 42}}}};
    HostView view(s);
    COMMON().set("projName", "물류센터");
    s.open("wind");
    EXPECT_EQ(p.lastCommon["projName"], "물류센터");
    EXPECT_EQ(p.lastState["B"], 42);
    EXPECT_EQ(p.lastState["sido"], "경기도");
    EXPECT_EQ(p.calcs, 1);
    EXPECT_EQ(*s.mountSnapshot("wind"), R"({"x":1})");
    EXPECT_FALSE(s.pending().contains("wind"));
    s.home();
    s.open("wind");
    EXPECT_EQ(p.setStates, 1);
    COMMON().replace(Json::object());
}

TEST_F(Host, HeaderShowsModuleControlsOnlyInAModule) {
    ScreenProbe p;
    Suite s(false);
    s.registerModule(screenModule("wind", "1.1.0", &p));
    HostView view(s);
    view.resize(1500, 950);
    view.show();
    auto visible = [&](const char* name) { return view.header()->button(name)->isVisible(); };
    EXPECT_FALSE(visible("btn-calc"));
    EXPECT_TRUE(visible("btn-about"));
    EXPECT_TRUE(visible("btn-theme"));
    s.open("wind");
    for (const char* b : {"btn-home", "btn-tools", "btn-open", "btn-export", "btn-calc", "btn-about"}) EXPECT_TRUE(visible(b)) << b;
    EXPECT_EQ(view.window()->windowTitle(), "KESTO · 풍하중");
    auto* sub = view.header()->findChild<QLabel*>("subline");
    EXPECT_EQ(sub->text(), "KDS 41 12 00 : 2022 · 주골조·지붕골조 설계용 풍하중 · Ver 1.1.0");

    // Typing a project name stores it trimmed and hands only it to the module.
    // Korean arrives through the input method, as it does from a real keyboard.
    QInputMethodEvent ime;
    ime.setCommitString("  신축공사 ");
    QApplication::sendEvent(view.header()->projectBox(), &ime);
    EXPECT_EQ(COMMON().projName(), "신축공사");
    EXPECT_EQ(p.lastCommon, (Json{{"projName", "신축공사"}}));
    EXPECT_TRUE(SettingsStore::instance().get("calc.common")->contains("신축공사"));
    COMMON().replace(Json::object());
}

// The export menu is built from what the active module offers, in the fixed order.
TEST_F(Host, ExportMenuFollowsTheModule) {
    ScreenProbe p;
    Suite s(false);
    s.registerModule(screenModule("wind", "1.1.0", &p));
    HostView view(s);
    s.open("wind");
    QMenu* m = view.buildExportMenu();
    QStringList labels;
    for (QAction* a : m->actions()) labels << a->data().toString();
    EXPECT_EQ(labels, (QStringList{"MGT · MGTX", "Extra", "Print", "JSON"}));
    m->actions()[0]->trigger();
    EXPECT_EQ(static_cast<ProbeApi*>(s.api())->mgts, 1);
    delete m;
    EXPECT_EQ(view.buildToolsMenu(), nullptr);  // no ready tool: the menu does not open
}

TEST_F(Host, ThemeIsStored) {
    Suite s(false);
    HostView view(s);
    EXPECT_EQ(view.property("theme").toString(), "light");
    QTest::mouseClick(view.header()->button("btn-theme"), Qt::LeftButton);
    EXPECT_EQ(*SettingsStore::instance().get("kesto.theme"), "dark");
    HostView second(s);
    EXPECT_EQ(second.property("theme").toString(), "dark");
}

// Files dropped outside a drop zone are refused with a message, never opened.
TEST_F(Host, DroppedFilesAreRefused) {
    Suite s(false);
    HostView view(s);
    view.resize(1200, 800);
    view.show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/x.json")});
    QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &enter);
    QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &drop);
    EXPECT_EQ(view.toaster().text(), "파일은 받는 칸에 놓으십시오");
    EXPECT_EQ(drop.dropAction(), Qt::IgnoreAction);
}

// When no tool window can be made the tool opens inside the main window, with a message.
TEST_F(Host, ToolWindowFallbackOpensAFloatingBox) {
    Suite s(false);
    s.registerModule(toolModule("calc", "1.0.0"));
    HostView view(s);
    view.resize(1200, 800);
    view.setToolWindowOpener([](const ModuleRecord&) { return false; });
    s.openToolWindow("calc");
    EXPECT_EQ(view.toaster().text(), "도구 창을 열 수 없어 이 창 안에 엽니다");
    ASSERT_NE(view.modal().box(), nullptr);
    EXPECT_EQ(view.modal().box()->findChild<QWidget*>("modal-overlay"), nullptr);
    EXPECT_TRUE(s.seen().read().count("calc"));
}

TEST(SettingsStoreGuard, NonTextValuesCountAsAbsent) {
    clearSettings();
    QSettings raw(QSettings::IniFormat, QSettings::UserScope, "KESTO", "kesto");
    raw.setValue("kesto.inw", QStringList{"a", "b"});
    raw.sync();
    SettingsStore::instance().reload();
    EXPECT_FALSE(SettingsStore::instance().get("kesto.inw").has_value());
    EXPECT_EQ(storedPanelWidth(), kPanelDefault);
    // JSON with commas and quotes survives the INI file unchanged.
    const QString json = R"({"a":"x, y","b":[1,2],"c":"따옴표 \"q\""})";
    ASSERT_TRUE(SettingsStore::instance().set("calc.common", json));
    EXPECT_EQ(*SettingsStore::instance().get("calc.common"), json);
    // An unreadable common record leaves the defaults.
    SettingsStore::instance().set("calc.common", "{broken");
    COMMON().restore();
    EXPECT_EQ(COMMON().nine(), Common::defaults());
}
