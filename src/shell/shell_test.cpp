// The window shell as a user meets it: the command line of the real program, the main window, tool
// windows found by label, and the rule that only the program's own windows use window operations.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <set>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "core/dialogs.h"
#include "core/fields/common.h"
#include "core/homescreen.h"
#include "core/hostview.h"
#include "core/state/stateservice.h"
#include "core/theme.h"
#include "modules/modules.h"
#include "core/testsupport/fakemodules.h"
#include "shell/mainwindow.h"
#include "shell/toolwindow.h"
#include "shell/windowops.h"
#include "core/testsupport/testpaths.h"

using namespace kesto;
using namespace kesto::shell;

namespace {

struct ProgramRun {
    int code;
    QString out, err;
};
ProgramRun runKesto(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(kesto::testpaths::kesto()), args);
    p.waitForFinished(20000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

int windowsLabelled(const QString& label) {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) n += w->objectName() == label && w->isVisible();
    return n;
}

}  // namespace

TEST(CommandLine, VersionHelpAndRefusals) {
    ProgramRun v = runKesto({"--version"});
    EXPECT_EQ(v.code, 0);
    EXPECT_EQ(v.out, "KESTO 1.4.2\n");
    ProgramRun h = runKesto({"--help"});
    EXPECT_EQ(h.code, 0);
    EXPECT_TRUE(h.out.contains("--tool ID"));
    ProgramRun engines = runKesto({"engine", "--help"});
    EXPECT_EQ(engines.code, 0);
    for (const char* e : {"column", "beam", "slab"}) EXPECT_TRUE(engines.out.contains(QString("  ") + e + "  ")) << e;
    struct Case { QStringList args; QString msg; };
    const Case bad[] = {
        {{"--frobnicate"}, "알 수 없는 인수입니다: --frobnicate"},
        {{"--tool"}, "--tool 뒤에 도구 모듈 id를 적으십시오."},
        {{"--tool", "nosuchtool"}, "열 수 없는 도구입니다: nosuchtool"},
        {{"--tool", "wind"}, "열 수 없는 도구입니다: wind"},  // a screen module is no tool
        {{"engine", "nosuchengine"}, "알 수 없는 엔진입니다: nosuchengine"},
    };
    for (const auto& c : bad) {
        ProgramRun r = runKesto(c.args);
        EXPECT_EQ(r.code, 1) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.startsWith(c.msg)) << r.err.toStdString();
        EXPECT_EQ(r.err.count('\n'), 1) << "one line: " << r.err.toStdString();
    }
}

// `kesto --list`: every registered module of the product, release gate marks included.
TEST(CommandLine, ListsEveryRegisteredModule) {
    ProgramRun r = runKesto({"--list"});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, (QStringList{"wind\t풍하중\t1.1.0\tscreen\tready", "frost\t동결심도\t1.0.0\tscreen\tready",
                                  "snow\t설하중\t-\tplaceholder\tsoon", "seismic\t지진하중\t-\tplaceholder\tsoon",
                                  "section\t단면성능\t0.1.0\ttool\tpreview", "calc\t계산기\t0.13.0\ttool\tpreview",
                                  "slab\t슬래브\t1.0.0\tscreen\tready", "floor\t수직하중\t0.1.0\ttool\tpreview",
                                  "rebar\t배근표\t0.1.0\ttool\tpreview", "devlen\t정착길이\t0.1.0\ttool\tpreview",
                                  "column\t기둥\t0.1.0\tscreen\tpreview", "steel\t철골 설계\t0.1.0\tscreen\tpreview",
                                  "foot\t기초\t0.1.0\tscreen\tpreview", "punch\t뚫림전단\t0.1.0\tscreen\tpreview",
                                  "sync\tDesign+ to Gen\t0.1.0\ttool\tpreview", "beam\t보\t0.1.0\tscreen\tpreview",
                                  "base\t베이스플레이트\t0.1.0\tscreen\tpreview", "embed\t임베디드 플레이트\t0.1.0\tscreen\tpreview",
                                  "crane\t크레인 주행보\t0.1.0\tscreen\tpreview", "comp\t합성보\t0.1.0\tscreen\tpreview",
                                  "bracket\t브라켓\t0.1.0\tscreen\tpreview", "deck\t데크 슬래브\t0.1.0\tscreen\tpreview",
                                  "opening\t개구부\t0.1.0\tscreen\tpreview", "buoy\t부력 검토\t0.1.0\tscreen\tpreview",
                                  "purlin\t중도리 · 띠장\t0.1.0\tscreen\tpreview", "scale\tScale-up Factor\t0.1.0\ttool\tpreview",
                                  "bolt\t볼트 접합\t0.1.0\tscreen\tpreview", "survey\t현장조사 기준수량\t0.1.0\ttool\tpreview",
                                  "rate\t상태평가\t0.1.0\tscreen\tpreview", "wall\t지하외벽\t0.1.0\tscreen\tpreview",
                                  "stair\t계단\t0.1.0\tscreen\tpreview"}));
    EXPECT_TRUE(runKesto({"--help"}).out.contains("--preview"));
    for (const QStringList& bad : {QStringList{"--list", "x"}, QStringList{"--preview", "calc", "a.json"}, QStringList{"--preview", "--list"}}) {
        ProgramRun b = runKesto(bad);
        EXPECT_EQ(b.code, 1) << bad.join(' ').toStdString();
        EXPECT_EQ(b.err.count('\n'), 1) << b.err.toStdString();
    }
    // The release gate still holds without preview.
    EXPECT_TRUE(runKesto({"--tool", "section"}).err.startsWith("열 수 없는 도구입니다: section"));
}

// Preview offers what the release gate holds back, each card with its version badge; the setting in
// the about box turns it on and off, and a module's project data survives it going off.
TEST(WindowShell, PreviewOffersGatedModulesFromTheAboutBox) {
    test::clearSettings();
    Suite s(true);
    test::ScreenProbe windProbe, beamProbe, columnProbe;
    s.registerModule(test::screenModule("wind", "1.1.0", &windProbe));
    s.registerModule(test::screenModule("beam", "0.1.0", &beamProbe));
    s.registerModule(test::screenModule("column", "0.1.0", &columnProbe));
    s.registerModule(test::toolModule("rebar", "0.1.0"));
    EXPECT_EQ(std::string(Suite::statusName(*s.record("beam"))), "preview");
    MainWindow w(s);
    auto cards = [&] {
        QStringList ids;
        // A rebuild hides the old cards and deletes them later.
        for (auto* card : w.host()->homeScreen()->findChildren<ModuleCard*>())
            if (card->isVisibleTo(w.host()->homeScreen())) ids << card->property("moduleId").toString();
        ids.sort();
        return ids;
    };
    EXPECT_EQ(cards(), QStringList{"wind"});
    for (auto* b : w.host()->homeScreen()->findChildren<QLabel*>("verbadge")) EXPECT_FALSE(b->isVisibleTo(w.host()->homeScreen()));

    w.host()->showAbout();
    auto* box = w.host()->modal().box()->findChild<QCheckBox*>("about-preview");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), "개발 중 모듈 표시");
    EXPECT_FALSE(box->isChecked());
    box->click();
    EXPECT_TRUE(storedPreview());
    EXPECT_TRUE(s.preview());
    EXPECT_EQ(cards(), (QStringList{"beam", "column", "rebar", "wind"}));
    QStringList badges;
    for (auto* b : w.host()->homeScreen()->findChildren<QLabel*>("verbadge"))
        if (b->isVisibleTo(w.host()->homeScreen())) badges << b->text() + (b->property("preview").toBool() ? "*" : "");
    badges.sort();
    EXPECT_EQ(badges, (QStringList{"v0.1.0*", "v0.1.0*", "v0.1.0*", "v1.1.0"}));
    EXPECT_EQ(std::string(Suite::statusName(*s.record("beam"))), "preview");
    w.host()->modal().closeModal();

    // Preview going off leaves an open preview module for the home screen, and a project's data for
    // a held-back module stays in the project.
    const Json columnEntry = {{"version", "0.1.0"}, {"data", {{"h", 600}}}};
    s.pending()["column"] = columnEntry;
    s.open("beam");
    ASSERT_EQ(s.active()->id, "beam");
    w.host()->showAbout();
    w.host()->modal().box()->findChild<QCheckBox*>("about-preview")->click();
    EXPECT_FALSE(storedPreview());
    EXPECT_EQ(s.view(), View::Home);
    EXPECT_EQ(s.active(), nullptr);
    EXPECT_EQ(cards(), QStringList{"wind"});
    EXPECT_EQ(s.projModsDoc()["column"], columnEntry);
    w.host()->modal().closeModal();
}

TEST(WindowShell, MainWindowIdentityAndSizes) {
    test::clearSettings();
    Suite s(false);
    MainWindow w(s);
    EXPECT_EQ(w.objectName(), "main");
    EXPECT_EQ(w.windowTitle(), "KESTO");
    EXPECT_EQ(w.size(), QSize(1500, 950));
    EXPECT_EQ(w.minimumSize(), QSize(1100, 700));
}

// The first home screen of a run already shows the Gen connection bar above the module groups.
TEST(WindowShell, FirstHomeScreenShowsTheGenBar) {
    test::clearSettings();
    Suite s(false);
    s.registerModule(test::toolModule("calc", "1.0.0"));
    MainWindow w(s);
    w.show();
    QApplication::processEvents();
    ASSERT_EQ(s.view(), View::Home);
    HomeScreen* home = w.host()->homeScreen();
    auto* bar = home->findChild<QWidget*>("genbar");
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    EXPECT_GT(bar->height(), 0);
    auto* row = home->findChild<QWidget*>("grouprow");
    ASSERT_NE(row, nullptr);
    EXPECT_LT(bar->mapTo(home, QPoint(0, 0)).y(), row->mapTo(home, QPoint(0, 0)).y());
}

// A second request for the same tool focuses its window instead of opening another.
TEST(WindowShell, ToolWindowsAreFoundByLabel) {
    test::clearSettings();
    Suite s(false);
    s.registerModule(test::toolModule("calc", "1.0.0", 420));
    s.registerModule(test::toolModule("rebar", "1.0.0"));
    MainWindow w(s);
    w.show();
    s.openToolWindow("calc");
    s.openToolWindow("calc");
    s.openToolWindow("rebar");
    EXPECT_EQ(windowsLabelled("tool-calc"), 1);
    EXPECT_EQ(windowsLabelled("tool-rebar"), 1);
    auto* tool = qobject_cast<ToolWindow*>(WindowOps::forWindow(&w)->findByLabel("tool-calc"));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->windowTitle(), "계산기 - KESTO");
    EXPECT_EQ(tool->size(), QSize(444, 580));  // first size from the table, before fitting
    EXPECT_FALSE(tool->acceptDrops());
    // It then follows its box: 420 px wide as the tool asked.
    QTest::qWait(150);
    EXPECT_EQ(tool->width(), 420);
    // Closing the box closes the window.
    tool->modal().closeModal();
    QApplication::processEvents();
    EXPECT_EQ(windowsLabelled("tool-calc"), 0);
    s.openToolWindow("calc");
    EXPECT_EQ(windowsLabelled("tool-calc"), 1);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName().startsWith("tool-")) t->close();
}

// Window operations are the main window's and the tool windows' only.
TEST(WindowShell, OnlyProgramWindowsUseWindowOperations) {
    QWidget stranger;
    stranger.setObjectName("other");
    EXPECT_EQ(WindowOps::forWindow(&stranger), nullptr);
    QWidget child(&stranger);
    EXPECT_EQ(WindowOps::forWindow(&child), nullptr);
    EXPECT_EQ(WindowOps::forWindow(nullptr), nullptr);
    QWidget main;
    main.setObjectName("main");
    QWidget inner(&main);
    EXPECT_NE(WindowOps::forWindow(&inner), nullptr);
    const std::pair<const char*, bool> labels[] = {{"main", true}, {"tool-calc", true}, {"tool-", true},
                                                   {"mainx", false}, {"xtool-calc", false}, {"", false}};
    for (auto [l, ok] : labels) EXPECT_EQ(mayUseWindowOps(l), ok) << l;
}

// The home screen with every module of the suite offered: five cards a row on a wide window, four
// on a 1000 px one, and the two columns stacked below 1120 px. With KESTO_SHOT_DIR set the screens
// are also written as PNG for a look by eye.
TEST(Screens, HomeScreenLaysOutCardsByWidth) {
    test::clearSettings();
    Suite s(false);
    std::vector<std::unique_ptr<test::ScreenProbe>> probes;
    for (const auto& m : moduleIdentities()) {
        if (m.kind == ModuleKind::Tool) {
            s.registerModule(test::toolModule(m.id, m.version));
        } else {
            probes.push_back(std::make_unique<test::ScreenProbe>());
            s.registerModule(test::screenModule(m.id, m.version, probes.back().get()));
        }
    }
    SettingsStore::instance().set("calc.seen", R"({"wind":"1.2.0"})");
    MainWindow w(s);
    QString dir = qEnvironmentVariable("KESTO_SHOT_DIR");
    for (QSize size : {QSize(1500, 950), QSize(1100, 800)}) {
        for (const char* theme : {"light", "dark"}) {
            SettingsStore::instance().set("kesto.theme", theme);
            w.setMinimumSize(0, 0);
            w.resize(size);
            w.show();
            applyTheme(w.host(), storedTheme());
            w.host()->viewChanged(View::Home);
            QApplication::processEvents();
            QApplication::processEvents();
            // Count the distinct card columns of the first row.
            std::set<int> xs;
            for (auto* card : w.host()->homeScreen()->findChildren<ModuleCard*>())
                if (card->property("moduleId") == "beamset" || card->property("moduleId") == "wallid" ||
                    card->property("moduleId") == "wallsf" || card->property("moduleId") == "scale" ||
                    card->property("moduleId") == "sync")
                    xs.insert(card->mapTo(&w, QPoint(0, 0)).x());
            EXPECT_EQ(int(xs.size()), 5) << size.width();
            if (!dir.isEmpty())
                w.grab().save(QStringLiteral("%1/home-%2-%3.png").arg(dir).arg(size.width()).arg(theme));
        }
    }
    EXPECT_FALSE(w.host()->homeScreen()->findChildren<QLabel*>("pill").isEmpty());
}

namespace {

// Push buttons whose label does not fit: laid out narrower than their own text and padding need.
std::string clippedButtons(QWidget* window) {
    QStringList out;
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        if (!b->isVisible() || b->text().isEmpty()) continue;
        if (b->width() < b->sizeHint().width())
            out << QStringLiteral("%1 \"%2\" %3 < %4").arg(b->objectName(), b->text()).arg(b->width()).arg(b->sizeHint().width());
    }
    return out.join("; ").toStdString();
}

// Pixels of a check box's label that stand out from the ground around it.
int labelInk(QWidget* window, QCheckBox* box) {
    const QImage img = window->grab().toImage();
    QStyleOptionButton opt;
    opt.initFrom(box);
    opt.text = box->text();
    const QRect text = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &opt, box);
    const QRect r(box->mapTo(window, text.topLeft()), text.size());
    const int ground = qGray(img.pixel(r.right(), r.top()));
    int ink = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) ink += std::abs(qGray(img.pixel(x, y)) - ground) > 90;
    return ink;
}

}  // namespace

// Every screen of the program at the smallest window, in both themes: no button is cut short of its
// label, and the Gen bar's check box reads on either ground. With KESTO_SHOT_DIR set each screen is
// also written as PNG for a look by eye.
TEST(Screens, EveryScreenAtTheMinimumSize) {
    test::clearSettings();
    COMMON().restore();
    Suite s(false);
    registerModules(s);
    MainWindow w(s);
    w.resize(1100, 700);
    w.show();
    // A saved project, so the brief's project row carries all four buttons.
    COMMON().set("projName", "시험 현장");
    w.host()->state().projSave();
    QApplication::processEvents();
    ASSERT_NE(w.findChild<QAbstractButton*>("btn-proj-drop"), nullptr);

    const QString dir = qEnvironmentVariable("KESTO_SHOT_DIR");
    auto look = [&](const QString& name) {
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_EQ(clippedButtons(&w), "") << name.toStdString();
        if (!dir.isEmpty()) w.grab().save(QStringLiteral("%1/%2.png").arg(dir, name));
    };
    for (Theme theme : {Theme::Light, Theme::Dark}) {
        const QString t = theme == Theme::Dark ? "dark" : "light";
        applyTheme(w.host(), theme);
        s.home();
        look("home-" + t);
        // From 1120 px the brief is its narrow column beside the Gen bar and the groups.
        w.resize(1500, 950);
        w.findChild<QScrollArea*>("homescroll")->verticalScrollBar()->setValue(0);
        look("home-wide-" + t);
        auto* save = w.findChild<QCheckBox*>("gen-save");
        ASSERT_NE(save, nullptr);
        ASSERT_TRUE(save->isVisible());
        EXPECT_GT(labelInk(&w, save), 40) << t.toStdString();
        w.resize(1100, 700);

        w.host()->showAbout();
        look("about-" + t);
        w.host()->modal().closeModal();

        s.open("wind");
        ASSERT_EQ(s.view(), View::Module);
        look("wind-input-" + t);
        s.api()->calc();
        look("wind-result-" + t);
        dynamic_cast<MgtSource*>(s.api())->mgt();
        look("wind-export-" + t);
        w.host()->modal().closeModal();
        s.setView(View::Report);
        ASSERT_EQ(s.view(), View::Report);
        look("wind-report-" + t);
        s.setView(View::Module);
        s.api()->saved = true;
        s.open("frost");
        s.api()->calc();
        look("frost-" + t);
        s.api()->saved = true;
    }
}
