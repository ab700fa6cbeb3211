// The screen kit through its proving module: state, status, output, help, cards, symbols and report.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <thread>

#include "base/numfmt.h"
#include "core/kit/demo/demomodule.h"
#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/testsupport/fakemodules.h"

namespace kesto::kit {
namespace {

struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    KitModule* kit() const { return dynamic_cast<KitModule*>(api.get()); }
};

Mounted mountDemo(QSize size = {1300, 800}) {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("kitdemo");
    m.root->resize(size);
    m.root->show();
    m.api = kitdemo::demoRecord().mount(*m.root);
    QApplication::processEvents();
    return m;
}

bool has(QWidget* w, const char* name) { return w->findChild<QWidget*>(name) != nullptr; }

void type(QWidget* input, const QString& text) {
    auto* e = qobject_cast<QLineEdit*>(input);
    ASSERT_TRUE(e);
    e->selectAll();
    QTest::keyClicks(e, text);
}

class ScreenKit : public ::testing::Test {
protected:
    void SetUp() override { test::clearSettings(); }
};

// Guards the stale warning: it appears on a change after a calculation and leaves when the input
// returns to the calculated value.
TEST_F(ScreenKit, StaleWarningFollowsSignature) {
    Mounted m = mountDemo();
    KitModule* k = m.kit();
    EXPECT_TRUE(has(k->outputBody(), "kitpreview"));
    k->calc();
    EXPECT_TRUE(k->hasResult());
    EXPECT_FALSE(k->saved);
    EXPECT_FALSE(has(k->outputBody(), "kitstale"));
    type(k->input("b"), "350");
    EXPECT_TRUE(k->calcStatus().invalid);
    EXPECT_TRUE(has(k->outputBody(), "kitstale"));
    type(k->input("b"), "300");
    EXPECT_FALSE(k->calcStatus().invalid);
    EXPECT_FALSE(has(k->outputBody(), "kitstale"));
    // A memo does not affect the result: no warning.
    type(k->input("memo"), "x");
    EXPECT_FALSE(has(k->outputBody(), "kitstale"));
}

// Guards autosave and load: every change is stored, and a stored unknown choice comes back at its default.
TEST_F(ScreenKit, AutosaveAndNormalisedLoad) {
    {
        Mounted m = mountDemo();
        type(m.kit()->input("h"), "720");
        auto stored = Json::parse(SettingsStore::instance().get(kitdemo::kSettingsKey).value().toStdString());
        EXPECT_EQ(stored["h"], 720);
    }
    SettingsStore::instance().set(kitdemo::kSettingsKey, R"({"fck": 99, "h": 650, "bar": "D99", "ui": 5})");
    Mounted m = mountDemo();
    EXPECT_EQ(m.kit()->S()["fck"], 24);
    EXPECT_EQ(m.kit()->S()["bar"], "D22");
    EXPECT_EQ(m.kit()->S()["h"], 650);
    EXPECT_EQ(qobject_cast<QComboBox*>(m.kit()->input("fck"))->currentText(), "24");
    // An unreadable record leaves the defaults.
    SettingsStore::instance().set(kitdemo::kSettingsKey, "{not json");
    Mounted n = mountDemo();
    EXPECT_EQ(n.kit()->S()["h"], 600);
}

// The record under `key` as the settings file on disk holds it. Read from a copy: a second settings
// object on the file itself would also see what the store keeps in memory.
Json onDisk(const char* key) {
    const QString path = SettingsStore::instance().fileName();
    QTemporaryDir dir;
    const QString copy = dir.filePath("copy.ini");
    if (!QFile::copy(path, copy)) return Json::object();
    const QString text = QSettings(copy, QSettings::IniFormat).value(key).toString();
    const Json j = Json::parse(text.toStdString(), nullptr, false);
    return j.is_object() ? j : Json::object();
}

// Guards the autosave: typing writes the file once the typing pauses, not on every keystroke, and
// the last value is on disk when the screen is closed or the program quits right after the change.
TEST_F(ScreenKit, AutosaveWritesOncePausedAndKeepsTheLastValue) {
    {
        Mounted m = mountDemo();
        type(m.kit()->input("h"), "720");
        EXPECT_EQ(m.kit()->S()["h"], 720);
        EXPECT_TRUE(SettingsStore::instance().pending());
        EXPECT_NE(onDisk(kitdemo::kSettingsKey).value("h", Json()), 720) << "written on a keystroke";
        QTest::qWait(SettingsStore::kQuietMs + 300);
        EXPECT_FALSE(SettingsStore::instance().pending());
        EXPECT_EQ(onDisk(kitdemo::kSettingsKey).value("h", Json()), 720);
        type(m.kit()->input("h"), "730");
    }  // closed at once
    EXPECT_EQ(onDisk(kitdemo::kSettingsKey).value("h", Json()), 730);

    Mounted m = mountDemo();
    EXPECT_EQ(m.kit()->S()["h"], 730);
    QTimer::singleShot(0, m.root.get(), [&] {
        type(m.kit()->input("h"), "740");
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_EQ(onDisk(kitdemo::kSettingsKey).value("h", Json()), 740);
}

// Guards the api contract the host relies on.
TEST_F(ScreenKit, ModuleApiContract) {
    Mounted m = mountDemo();
    KitModule* k = m.kit();
    EXPECT_EQ(k->canReport().msg, "해석(F5)을 먼저 실행하세요");
    EXPECT_TRUE(k->figs().empty()) << "no drawings before a result";
    k->setState({{"b", -5}, {"projName", "현장"}, {"fck", "27"}});
    EXPECT_FALSE(k->getState().contains("ui"));
    EXPECT_EQ(k->getState()["fck"], 27);
    EXPECT_EQ(k->getState()["projName"], "현장");
    k->calc();
    EXPECT_FALSE(k->hasResult());
    EXPECT_EQ(k->canReport().msg, "입력을 완성한 뒤 계산서를 만들 수 있습니다");
    EXPECT_EQ(k->outcome().status, CalcOutcome::Status::Input);
    // The failure box lists the warning and the referred input is marked.
    EXPECT_TRUE(has(k->outputBody(), "kitfail"));
    EXPECT_EQ(k->row("b")->property("mark").toString(), "error");
    EXPECT_EQ(k->row("h")->property("mark").toString(), "");
    k->setState({{"b", 300}});
    EXPECT_FALSE(k->calcStatus().done) << "setState drops the result";
    EXPECT_EQ(k->row("b")->property("mark").toString(), "");
    k->calc();
    EXPECT_TRUE(k->canReport().ok);
    EXPECT_EQ(k->outcome().result["status"], "ok");
    EXPECT_EQ(k->figs().size(), 1u);
}

// Guards card numbering: hidden cards leave no gap, and showing one renumbers those after it.
TEST_F(ScreenKit, HiddenCardsLeaveNoGap) {
    Mounted m = mountDemo();
    KitModule* k = m.kit();
    auto numbers = [&] {
        QStringList n;
        for (QFrame* c : k->cards())
            if (!c->isHidden()) n << c->findChild<QLabel*>("kitbadge")->text();
        return n.join(',');
    };
    EXPECT_EQ(numbers(), "1,2,3,4,5");
    EXPECT_EQ(k->cards()[5]->findChild<QLabel*>("kitbadge")->text(), "5") << "the card after the hidden one";
    k->setValue("mode", "detail");
    k->rebuildPanel();
    EXPECT_EQ(numbers(), "1,2,3,4,5,6");
    k->cards()[1]->hide();
    EXPECT_EQ(k->cards()[2]->findChild<QLabel*>("kitbadge")->text(), "2");
}

// Guards the help popup: title from the row's label, placement beside the panel or above near the
// bottom, one popup at a time, closing 140 ms after the pointer leaves, Escape.
TEST_F(ScreenKit, HelpPopup) {
    Mounted m = mountDemo({1300, 800});
    KitModule* k = m.kit();
    auto* b = k->row("fck")->findChild<HelpButton*>();
    ASSERT_TRUE(b);
    QTest::mouseClick(b->button(), Qt::LeftButton);
    HelpPopup* p = k->helpPopup();
    ASSERT_TRUE(p && p->isVisible());
    EXPECT_EQ(p->title(), "콘크리트 fck") << "label text, not the rich text";
    const int panelLeft = m.root->inputPanel()->mapTo(m.root.get(), QPoint()).x();
    EXPECT_EQ(p->geometry().right() + 1, panelLeft - 10);
    EXPECT_EQ(b->highlight(), 1);
    QTest::qWait(700);
    EXPECT_EQ(b->highlight(), 2);
    // A second button's popup replaces the first.
    auto* b2 = k->row("w")->findChild<HelpButton*>();
    QTest::mouseClick(b2->button(), Qt::LeftButton);
    EXPECT_EQ(p->owner(), b2);
    EXPECT_EQ(b->highlight(), 0);
    // Leaving closes after 140 ms, not at once.
    p->closeSoon();
    QTest::qWait(60);
    EXPECT_TRUE(p->isVisible());
    QTest::qWait(150);
    EXPECT_FALSE(p->isVisible());
    // The click toggles.
    QTest::mouseClick(b2->button(), Qt::LeftButton);
    EXPECT_TRUE(p->isVisible());
    QTest::mouseClick(b2->button(), Qt::LeftButton);
    EXPECT_FALSE(p->isVisible());
    // Escape closes.
    QTest::mouseClick(b2->button(), Qt::LeftButton);
    QTest::keyClick(b2->button(), Qt::Key_Escape);
    EXPECT_FALSE(p->isVisible());
}

// Guards placement in a narrow window: the panel sits above the output, so the popup of a field near
// the bottom opens upwards and stays 10 px inside.
TEST_F(ScreenKit, HelpPopupNearBottomOpensUpwards) {
    Mounted m = mountDemo({700, 600});
    KitModule* k = m.kit();
    m.root->resize(700, 600);
    QApplication::processEvents();
    // A button placed near the window's bottom edge.
    auto* b = k->row("n")->findChild<HelpButton*>();
    QPoint at = b->mapTo(m.root.get(), QPoint());
    if (at.y() < 560) {
        // Scroll the button down to the bottom area by moving the root's geometry is not possible;
        // use the row of the last card instead, which sits lowest.
        b = k->row("sw")->findChild<HelpButton*>();
        at = b->mapTo(m.root.get(), QPoint());
    }
    QTest::mouseClick(b->button(), Qt::LeftButton);
    HelpPopup* p = k->helpPopup();
    ASSERT_TRUE(p->isVisible());
    EXPECT_GE(p->geometry().top(), 10);
    EXPECT_LE(p->geometry().bottom() + 1, m.root->height() - 10);
    if (at.y() + b->height() + 4 + p->height() > m.root->height() - 10) EXPECT_LT(p->geometry().top(), at.y());
}

// Guards the collapsible section: its open state lives in S.ui.sec, survives a remount, and never
// reaches getState().
TEST_F(ScreenKit, CollapsibleRemembered) {
    {
        Mounted m = mountDemo();
        m.kit()->calc();
        QWidget* sec = m.kit()->outputBody()->findChild<QWidget*>("sec-calc");
        ASSERT_TRUE(sec);
        EXPECT_FALSE(sec->findChild<QWidget*>("secbody")->isVisibleTo(sec)) << "closed by default";
        sec->findChild<QToolButton*>("sectoggle")->click();
        EXPECT_TRUE(m.kit()->S()["ui"]["sec"]["calc"].get<bool>());
        EXPECT_FALSE(m.kit()->getState().contains("ui"));
    }
    Mounted m = mountDemo();
    m.kit()->calc();
    QWidget* sec = m.kit()->outputBody()->findChild<QWidget*>("sec-calc");
    EXPECT_TRUE(sec->findChild<QWidget*>("secbody")->isVisibleTo(sec));
}

// Guards symbol typesetting: labels are typeset, inputs never.
TEST_F(ScreenKit, SymbolsOnLabelsNeverInInputs) {
    Mounted m = mountDemo();
    KitModule* k = m.kit();
    type(k->input("memo"), "fck");
    auto* memo = qobject_cast<QLineEdit*>(k->input("memo"));
    EXPECT_EQ(memo->text(), "fck");
    auto* label = k->row("fck")->findChild<QLabel*>("rowlabel");
    EXPECT_TRUE(label->text().contains("f<sub>ck</sub>")) << label->text().toStdString();
    // Combo entries are inputs too.
    EXPECT_FALSE(qobject_cast<QComboBox*>(k->input("bar"))->currentText().contains("<"));
    // Output labels (summary figures) are typeset after every drawing.
    k->calc();
    bool found = false;
    for (QLabel* l : k->outputBody()->findChildren<QLabel*>())
        if (l->text().contains("φM<sub>n</sub>")) found = true;
    EXPECT_TRUE(found);
}

// Guards the drawing failure box: a module whose drawing throws shows the reason, cut at 600 characters.
class BrokenDraw : public KitModule {
public:
    BrokenDraw(ModuleRoot& root, const ModuleRecord& rec) : KitModule(root, rec, Schema{1, {{"x", FieldKind::Number, 1}}}, "brokencalc.state") {}

protected:
    void buildPanel() override {
        card("A");
        numberRow("x", "x", "mm");
    }
    EngineAnswer compute(const Json&) override { return {true, Json::object(), {}, {}}; }
    void drawResult() override { throw std::runtime_error(std::string(800, 'e')); }
    std::vector<std::vector<ReportKit::Block>> reportPages(ReportKit&) override { return {}; }
};

TEST_F(ScreenKit, DrawingFailureBox) {
    ModuleRoot root("broken");
    ModuleRecord rec;
    rec.id = "broken";
    auto api = mount<BrokenDraw>(root, rec);
    auto* k = static_cast<KitModule*>(api.get());
    k->calc();
    QWidget* box = k->outputBody()->findChild<QWidget*>("kitdrawfail");
    ASSERT_TRUE(box);
    int longest = 0;
    bool title = false;
    for (QLabel* l : box->findChildren<QLabel*>()) {
        longest = std::max<int>(longest, static_cast<int>(l->text().count('e')));
        title = title || l->text() == "화면을 그리지 못했습니다";
    }
    EXPECT_TRUE(title);
    EXPECT_EQ(longest, 600);
}

// Guards a result button that recalculates (a type-count or "apply" button in a result card): the
// redraw takes its card off the screen while the click is still being handled, so the card may only
// be deleted once the click is over.
class ButtonInResult : public KitModule {
public:
    ButtonInResult(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, Schema{1, {{"n", FieldKind::Number, 1}}}, "buttonresult.state") {}

protected:
    void buildPanel() override {
        card("A");
        numberRow("n", "n", "");
    }
    EngineAnswer compute(const Json& S) override { return {true, Json{{"n", S.value("n", 1.0)}}, {}, {}}; }
    void drawResult() override {
        QVBoxLayout* c = outCard(QStringLiteral("n = %1").arg(R().result.value("n", 0.0)));
        auto* b = new QPushButton(QStringLiteral("하나 더"));
        b->setObjectName("more");
        QObject::connect(b, &QPushButton::clicked, b, [this] {
            store("n", S().value("n", 1.0) + 1);
            calc();
        });
        c->addWidget(b);
    }
    std::vector<std::vector<ReportKit::Block>> reportPages(ReportKit&) override { return {}; }
};

TEST_F(ScreenKit, ResultButtonThatRecalculatesOutlivesItsClick) {
    ModuleRoot root("buttonresult");
    ModuleRecord rec;
    rec.id = "buttonresult";
    auto api = mount<ButtonInResult>(root, rec);
    auto* k = static_cast<KitModule*>(api.get());
    k->calc();
    QPointer<QPushButton> first = k->outputBody()->findChild<QPushButton*>("more");
    ASSERT_TRUE(first);
    first->click();
    // The click is over: the old card is off the screen but not yet deleted, the new one is there.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->isVisibleTo(k->outputBody()));
    const auto shown = k->outputBody()->findChildren<QPushButton*>("more");
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown[0], first.data());
    EXPECT_EQ(k->getState()["n"], 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
}

// Guards the report layout: cover with title block, project, key figures and sections; the appendix
// last, under "부록 A. 산출 근거", split over pages with "(계속)".
TEST_F(ScreenKit, ReportLayout) {
    Mounted m = mountDemo();
    KitModule* k = m.kit();
    k->setCommon({{"projName", "OO물류창고 신축"}});
    k->calc();
    ReportInfo info{"보 휨 시험", "1.0.0", "Kit Demo", {}, "OO물류창고 신축"};
    ReportKit kit(ReportMode::Full, info);
    k->renderReport(kit);
    ASSERT_TRUE(kit.finalized());
    const auto& pages = kit.model().pages;
    ASSERT_GE(pages.size(), 3u) << "a two-page report whose appendix runs over a page";
    EXPECT_EQ(pages[0].blocks[0].kind, report::Kind::Title);
    EXPECT_EQ(pages[0].blocks[0].sub, "BEAM FLEXURE CHECK");
    EXPECT_EQ(pages[0].blocks[1].rows[0].key, "프로젝트");
    EXPECT_EQ(pages[0].blocks[1].rows[0].value, "OO물류창고 신축");
    std::vector<std::string> heads;
    int appendixPages = 0;
    bool continued = false;
    for (const auto& p : pages) {
        appendixPages += p.appendix;
        for (const auto& b : p.blocks) {
            if (b.kind == report::Kind::H2) heads.push_back(b.headingText());
            if (b.kind == report::Kind::Cont && b.title == "부록 A. 산출 근거") continued = true;
        }
        // No page ends on an appendix section heading.
        const auto& last = p.blocks.back();
        if (last.kind == report::Kind::Steps) EXPECT_FALSE(last.items.back().heading);
    }
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[0], "01 설계 조건 (Design Basis)");
    EXPECT_EQ(heads[1], "02 휨 검토 (Flexure)");
    EXPECT_EQ(heads[2], "부록 A. 산출 근거");
    EXPECT_GE(appendixPages, 2);
    EXPECT_TRUE(continued);
    EXPECT_EQ(kit.footerCode(), "Kit Demo 1.0.0");
}


// Guards the partial redraw: after each change only the items whose content changed are built again;
// the others stay the very widgets on screen.
TEST_F(ScreenKit, RedrawRebuildsOnlyChangedItems) {
    Mounted m = mountDemo();
    KitModule* k = m.kit();
    k->calc();
    ASSERT_EQ(k->lastRedraw().built, (QStringList{"kitsummary", "kitcard", "sec-calc"}));
    struct Step {
        const char* what;
        std::function<void()> act;
        QStringList built, updated;  // updated: kept in place with new texts, cells or drawings
    };
    const std::vector<Step> steps = {
        {"a memo changes nothing shown", [&] { k->setValue("memo", "x"); }, {}, {}},
        {"a changed input adds the stale warning only", [&] { k->setValue("b", 350); }, {"kitstale"}, {}},
        {"back to the calculated value: the warning goes, nothing is built", [&] { k->setValue("b", 300); }, {}, {}},
        {"a changed depth redraws the drawing in its card", [&] { k->setValue("h", 650); }, {"kitstale"}, {"kitcard"}},
        {"a new result: new numbers in the same figures and card; the closed appendix is new",
         [&] { k->calc(); }, {"sec-calc"}, {"kitsummary", "kitcard"}},
        {"the same calculation again builds nothing", [&] { k->calc(); }, {}, {}},
        {"an input error shows the failure alone", [&] {
             k->setValue("h", -1);
             k->calc();
         }, {"kitfail"}, {}},
        {"a result again builds every item anew", [&] {
             k->setValue("h", 700);
             k->calc();
         }, {"kitsummary", "kitcard", "sec-calc"}, {}},
    };
    for (const Step& s : steps) {
        QWidget* card = k->outputBody()->findChild<QWidget*>("kitcard");
        s.act();
        EXPECT_EQ(k->lastRedraw().built, s.built) << s.what;
        EXPECT_EQ(k->lastRedraw().updated, s.updated) << s.what;
        QWidget* after = k->outputBody()->findChild<QWidget*>("kitcard");
        if (after && !s.built.contains("kitcard")) EXPECT_EQ(after, card) << s.what;
        EXPECT_EQ(k->outputBody()->findChildren<QWidget*>("kitstale", Qt::FindDirectChildrenOnly).size(),
                  k->calcStatus().invalid ? 1 : 0)
            << s.what;
        // Kept or updated, the card shows this result's numbers.
        if (auto* t = k->outputBody()->findChild<QTableWidget*>("kittable"); t && k->R().result.value("d", Json()).is_number())
            EXPECT_EQ(t->item(0, 1)->text(), QString::fromStdString(fmt(k->R().result["d"].get<double>(), 1))) << s.what;
    }
    // An unchanged closed appendix stays; opened, it is filled on the spot.
    QWidget* sec = k->outputBody()->findChild<QWidget*>("sec-calc");
    ASSERT_TRUE(sec);
    EXPECT_TRUE(sec->findChildren<QLabel*>().isEmpty()) << "closed: not built";
    sec->findChild<QToolButton*>("sectoggle")->click();
    EXPECT_GT(sec->findChildren<QLabel*>().size(), 5);
}

// A calculation registered heavy that sleeps as long as its input says, and counts the runs that
// saw themselves superseded.
std::atomic<int> g_stopsSeen{0};

Calculation slowCalculation(const Json& S, const CalcContext& ctx) {
    const int ms = S.value("ms", 0);
    for (int t = 0; t < ms; t += 5) {
        if (ctx.stopped()) {
            ++g_stopsSeen;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    Calculation c;
    c.verdict = Verdict::Ok;
    c.result = Json{{"x", S.value("x", 0)}};
    return c;
}

class SlowModule : public KitModule {
public:
    SlowModule(ModuleRoot& root, const ModuleRecord& rec)
        : KitModule(root, rec, Schema{1, {{"x", FieldKind::Number, 0}, {"ms", FieldKind::Number, 0}}}, "slowcalc.state") {}
    std::vector<int> drawn;  // the answers that reached the screen

protected:
    void buildPanel() override {
        card("A");
        numberRow("x", "x", "");
    }
    EngineAnswer adopt(const Calculation& c) override {
        m_x = c.result.value("x", -1);
        return answerOf(c);
    }
    void calculated() override { drawn.push_back(m_x); }
    void drawResult() override { outText(QStringLiteral("x = %1").arg(m_x))->setObjectName("slowx"); }
    std::vector<std::vector<ReportKit::Block>> reportPages(ReportKit&) override { return {}; }

private:
    int m_x = -1;
};

struct Slow {
    std::unique_ptr<ModuleRoot> root = std::make_unique<ModuleRoot>("slowcalc");
    std::unique_ptr<ModuleApi> api;
    SlowModule* k = nullptr;
    explicit Slow(bool shown) {
        addCalculation({"slowcalc", slowCalculation, true});
        root->resize(900, 600);
        if (shown) root->show();
        ModuleRecord rec;
        rec.id = "slowcalc";
        api = mount<SlowModule>(*root, rec);
        k = static_cast<SlowModule*>(api.get());
    }
    QString shown() const {
        auto* l = k->outputBody()->findChild<QLabel*>("slowx");
        return l ? l->text() : QString();
    }
};

// Guards the heavy calculation off the screen's thread: a slow run superseded by a faster later one
// never reaches the screen, even when its answer comes last; the progress line stands only while a
// run is under way.
TEST_F(ScreenKit, SlowRunSupersededByFasterOne) {
    Slow s(true);
    g_stopsSeen = 0;
    s.k->store("x", 1);
    s.k->store("ms", 400);
    s.k->calc();
    EXPECT_TRUE(s.k->calculating());
    EXPECT_FALSE(s.k->hasResult()) << "calc() returns before the answer";
    auto* busy = s.root->findChild<QProgressBar*>("kitbusy");
    ASSERT_TRUE(busy);
    EXPECT_TRUE(busy->isVisibleTo(s.root.get()));
    s.k->store("x", 2);
    s.k->store("ms", 0);
    s.k->calc();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.k->calculating(); }, 3000));
    EXPECT_EQ(s.shown(), "x = 2");
    // Long enough for the slow run to have answered (it stops early once superseded).
    QTest::qWait(500);
    EXPECT_EQ(s.k->drawn, std::vector<int>{2});
    EXPECT_EQ(s.shown(), "x = 2");
    EXPECT_EQ(g_stopsSeen.load(), 1) << "the superseded run was told to stop";
    EXPECT_FALSE(busy->isVisibleTo(s.root.get()));
    EXPECT_TRUE(s.k->hasResult());
    EXPECT_FALSE(s.k->calcStatus().invalid);
}

// Guards the answer of inputs that changed during the run: it is drawn as the stale result it is, and
// a loaded file's run leaves the project saved.
TEST_F(ScreenKit, SlowRunAnswerForOlderInputsIsStale) {
    Slow s(true);
    s.k->store("x", 3);
    s.k->store("ms", 60);
    s.k->calc();
    s.k->saved = true;  // the host, after reading a file
    s.k->setValue("x", 4);
    s.k->finishCalculation();
    EXPECT_EQ(s.k->drawn, std::vector<int>{3});
    EXPECT_TRUE(s.k->calcStatus().invalid);
    EXPECT_TRUE(s.k->outputBody()->findChild<QWidget*>("kitstale"));
    // setState drops a run under way.
    s.k->store("ms", 60);
    s.k->calc();
    s.k->setState({{"x", 5}});
    QTest::qWait(150);
    EXPECT_EQ(s.k->drawn, std::vector<int>{3});
    EXPECT_FALSE(s.k->calcStatus().done);
}

// Guards the command line: a screen nobody sees calculates at once.
TEST_F(ScreenKit, HeavyCalculationOfUnseenScreenIsImmediate) {
    Slow s(false);
    s.k->store("x", 7);
    s.k->calc();
    EXPECT_FALSE(s.k->calculating());
    EXPECT_EQ(s.shown(), "x = 7");
}
}  // namespace
}  // namespace kesto::kit
