// The wind screen offscreen, and the examples through the real program.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/state/statedoc.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"
#include "modules/wind/app/windmodule.h"
#include "modules/wind/prep/windcalc.h"
#ifdef KESTO_WIND_EXPORT
#include <QVBoxLayout>

#include "core/dialogs.h"
#include "core/hostview.h"
#include "modules/wind/export/windexport.h"
#endif

namespace kesto::wind {
namespace {

struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    WindModule* wind() const { return dynamic_cast<WindModule*>(api.get()); }
};

Mounted mountWind() {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("wind");
    m.root->resize(1400, 900);
    m.root->show();
    m.api = windRecord().mount(*m.root);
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

class WindScreen : public ::testing::Test {
protected:
    void SetUp() override { test::clearSettings(); }
};

// The run cycle: preview, F5 with its toast, a change that drops the result, F5 again.
TEST_F(WindScreen, RunCycle) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    EXPECT_TRUE(has(w->outputBody(), "kitpreview"));
    EXPECT_EQ(w->canReport().msg, "해석(F5)을 먼저 실행하세요");
    w->calc();
    ASSERT_TRUE(w->hasResult()) << w->lastToast().toStdString();
    EXPECT_TRUE(w->lastToast().startsWith("해석 완료 · ")) << w->lastToast().toStdString();
    EXPECT_TRUE(w->lastToast().contains(" ms · VH ")) << w->lastToast().toStdString();
    EXPECT_TRUE(w->lastToast().endsWith(" N/m²"));
    EXPECT_TRUE(w->canReport().ok);
    for (const char* card : {"facecases", "baseshear", "dirtable"}) EXPECT_TRUE(has(w->outputBody(), card)) << card;

    // A view-only change keeps the result.
    w->setValue("projName", "현장 A");
    EXPECT_TRUE(w->hasResult());

    type(w->input("B"), "24");
    EXPECT_FALSE(w->hasResult());
    EXPECT_TRUE(has(w->outputBody(), "winddiscard"));
    EXPECT_FALSE(has(w->outputBody(), "facecases")) << "nothing of the old result stays";
    EXPECT_FALSE(has(w->outputBody(), "kitstale"));
    const auto labels = w->outputBody()->findChildren<QLabel*>();
    bool discard = false, again = false;
    for (QLabel* l : labels) {
        discard |= l->text().contains("입력이 변경되어 이전 해석 결과를 지웠습니다");
        again |= l->text().contains("해석(F5)을 누르면 결과가 다시 표시됩니다.");
    }
    EXPECT_TRUE(discard && again);
    EXPECT_EQ(w->canReport().msg, "해석(F5)을 먼저 실행하세요");
    w->calc();
    EXPECT_TRUE(w->hasResult());
    EXPECT_DOUBLE_EQ(w->run().result.B, 24);

    // A load-case option recomputes at once instead of dropping the result.
    const std::size_t before = w->run().cases.raw.cases.size();
    w->setLoadOption("wlc", false);
    EXPECT_TRUE(w->hasResult());
    EXPECT_LT(w->run().cases.raw.cases.size(), before);
}

// Closed detail sections hold no drawings; opening one draws them.
TEST_F(WindScreen, DetailSectionOpensWithItsDrawings) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    w->calc();
    auto* sec = w->outputBody()->findChild<QWidget*>("sec-fig");
    ASSERT_TRUE(sec);
    EXPECT_EQ(sec->findChild<QWidget*>("kitfigure"), nullptr);
    auto* toggle = sec->findChild<QToolButton*>("sectoggle");
    ASSERT_TRUE(toggle);
    toggle->click();
    QApplication::processEvents();
    sec = w->outputBody()->findChild<QWidget*>("sec-fig");
    ASSERT_TRUE(sec);
    EXPECT_GE(sec->findChildren<QWidget*>("kitfigure").size(), 4);  // section and plan per direction
    EXPECT_TRUE(w->hasResult());
}

// Blocking input: a pre-engine failure and a post-engine failure refuse the report differently.
TEST_F(WindScreen, BlockingInputRefusesTheReport) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    w->setState(Json{{"B", 1e300}});
    w->calc();
    EXPECT_FALSE(w->hasResult());
    EXPECT_TRUE(w->lastToast().startsWith("해석 실패 · ")) << w->lastToast().toStdString();
    EXPECT_EQ(w->canReport().msg, "입력을 완성한 뒤 계산서를 만들 수 있습니다");
    EXPECT_TRUE(has(w->outputBody(), "kitfail"));
    EXPECT_EQ(w->row("B")->property("mark").toString(), "error");

    w->setState(Json{{"Kzt", 0.9}});
    w->calc();
    EXPECT_EQ(w->lastToast(), "해석 실패 · 수정할 항목 1건");
    EXPECT_EQ(w->canReport().msg, "확인 사항을 먼저 해결하세요. 계산서를 만들 수 없습니다");

    w->setState(Json{{"B", 0}, {"D", 0}});
    w->calc();
    EXPECT_EQ(w->lastToast(), "해석 실패 · 폭 B, 깊이 D 입력 필요");
}

// Guards the one calculation: for every example and for blocked and corrected records, the screen's
// verdict, result and messages are those of the calculation `kesto calc` runs.
TEST_F(WindScreen, ScreenAndCalculationAgree) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    const Json changes[] = {Json::object(), {{"Kzt", 2.5}}, {{"KD", 0.5}}, {{"voMode", "direct"}, {"Vo", 999}},
                            {{"B", 1e300}}, {{"B", 0}, {"D", 0}}};
    for (const char* example : {"examples/wind.json", "examples/wind-canopy.json", "examples/wind-open-frame.json",
                                "examples/wind-partial.json", "examples/wind-office-flat.json"}) {
        std::ifstream f(testpaths::source(example));
        std::stringstream text;
        text << f.rdbuf();
        const Json flat0 = state::flatFromDoc(Json::parse(text.str()), kId);
        ASSERT_TRUE(flat0.contains("mode")) << example;
        for (const Json& change : changes) {
            Json flat = flat0;
            flat.update(change);
            SCOPED_TRACE(std::string(example) + " " + change.dump());
            w->setState(flat);
            w->calc();
            const CalcOutcome o = w->outcome();
            const kit::Calculation c = kit::calculate(windCalculation().run, flat, {});
            EXPECT_EQ(o.status == CalcOutcome::Status::Ok, c.verdict == kit::Verdict::Ok);
            EXPECT_EQ(w->hasResult(), c.verdict == kit::Verdict::Ok);
            EXPECT_EQ(o.result, c.result);
            ASSERT_EQ(o.warnings.size(), c.blocking.size());
            for (std::size_t i = 0; i < c.blocking.size(); ++i) EXPECT_EQ(o.warnings[i].message, c.blocking[i].message);
            EXPECT_EQ(w->getState()["KD"], loadOpened(flat)["KD"]);
        }
    }
}

// Picking a province resets the place to its first entry; 부산 기장 gives Vo 42.
TEST_F(WindScreen, PlacePick) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    auto* sido = qobject_cast<QComboBox*>(w->input("sido"));
    ASSERT_TRUE(sido);
    sido->setCurrentIndex(sido->findText("광역시"));
    QApplication::processEvents();
    EXPECT_EQ(w->S()["sigun"], "인천");
    auto* place = w->root().inputPanel()->findChild<QComboBox*>("in-sigun");
    ASSERT_TRUE(place);
    const int i = place->findText("부산 기장 (42 m/s)");
    ASSERT_GE(i, 0);
    place->setCurrentIndex(i);
    w->calc();
    ASSERT_TRUE(w->hasResult());
    EXPECT_DOUBLE_EQ(w->run().result.Vo, 42);
    EXPECT_EQ(w->run().prep.place, "광역시 부산 기장");
}

// Opened files are corrected with a toast; widths of a current record are left alone, those of an
// older one converted from metres (stored records at start too).
TEST_F(WindScreen, CorrectionsOnLoadAndStart) {
    {
        Mounted m = mountWind();
        WindModule* w = m.wind();
        Json S = w->getState();
        S["KD"] = 0.5;
        S["openM"]["col"]["wx"] = 16;
        w->setState(S);
        EXPECT_EQ(w->lastToast(), "불러온 파일의 값을 보정했습니다. KD < 0.85 → 0.85");
        EXPECT_DOUBLE_EQ(w->getState()["KD"].get<double>(), 0.85);
        EXPECT_DOUBLE_EQ(w->getState()["openM"]["col"]["wx"].get<double>(), 16) << "16 mm stays 16 mm";
        S["ver"] = 16;
        S["KD"] = 1;
        w->setState(S);
        EXPECT_TRUE(w->lastToast().contains("KD < 0.85"));  // the previous toast: nothing new to report
        EXPECT_DOUBLE_EQ(w->getState()["openM"]["col"]["wx"].get<double>(), 16000);
        EXPECT_EQ(w->getState()["ver"], 17);
    }
    // The record now stored is current: a restart must not convert it again.
    {
        Mounted m = mountWind();
        EXPECT_DOUBLE_EQ(m.wind()->getState()["openM"]["col"]["wx"].get<double>(), 16000);
    }
    SettingsStore::instance().set(kSettingsKey, R"({"ver": 16, "openM": {"beam": {"wx": 0.25}}, "zetaR": -1})");
    Mounted m = mountWind();
    EXPECT_DOUBLE_EQ(m.wind()->getState()["openM"]["beam"]["wx"].get<double>(), 250);
    EXPECT_DOUBLE_EQ(m.wind()->getState()["zetaR"].get<double>(), 0.01);
}

// A roughness the lists do not offer was computed as C. The screen keeps it and every other input,
// shows no entry in its list, blocks the run naming it, and takes a pick at once; a stored record
// at start is held the same way.
TEST_F(WindScreen, UnknownChoiceKeptAndNamed) {
    {
        Mounted m = mountWind();
        WindModule* w = m.wind();
        Json S = w->getState();
        S["R"] = "d";
        S["B"] = 24;
        w->setState(S);
        EXPECT_EQ(w->getState()["R"], "d");
        EXPECT_EQ(w->getState()["B"], 24);
        auto* r = qobject_cast<QComboBox*>(w->input("R"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->currentIndex(), -1);
        w->calc();
        EXPECT_FALSE(w->hasResult());
        ASSERT_FALSE(w->R().warnings.empty());
        EXPECT_EQ(w->R().warnings.front().key, "R");
        EXPECT_EQ(w->R().warnings.front().message.rfind("지표면조도구분 'd' 를 알 수 없습니다.", 0), 0u);
        EXPECT_FALSE(w->canReport().ok);
        r->setCurrentIndex(r->findText("D"));
        w->calc();
        EXPECT_TRUE(w->hasResult());
        EXPECT_EQ(w->run().result.R, "D");
    }
    SettingsStore::instance().set(kSettingsKey, R"({"IwGrade": "5", "B": 31})");
    Mounted m = mountWind();
    EXPECT_EQ(m.wind()->getState()["IwGrade"], "5");
    EXPECT_EQ(m.wind()->getState()["B"], 31);
    m.wind()->calc();
    EXPECT_FALSE(m.wind()->hasResult());
    EXPECT_EQ(m.wind()->R().warnings.front().key, "IwGrade");
}

// getState: no view state, the shape-ratio judgement for a tower.
TEST_F(WindScreen, StateCarriesJudgment) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    w->setState(Json{{"roofType", "flat"}, {"B", 10}, {"D", 10}, {"zEave", 45}, {"nDmode", "input"}, {"nD", 2}});
    w->calc();
    const Json s = w->getState();
    EXPECT_FALSE(s.contains("ui"));
    ASSERT_TRUE(s.contains("_judgment"));
    EXPECT_DOUBLE_EQ(s["_judgment"]["s"].get<double>(), 4.5);
    EXPECT_EQ(s["_judgment"]["codes"], Json::array({1}));
    EXPECT_TRUE(has(w->outputBody(), "specialbanner"));
}

// The Kzt window applies its value and remembers its inputs; the banner asks again after R changes.
TEST_F(WindScreen, KztWindow) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    QDialog* d = w->openKztWindow();
    ASSERT_TRUE(d);
    type(d->findChild<QLineEdit*>("kzt-x"), "20");
    d->findChild<QPushButton*>("kzt-apply")->click();
    QApplication::processEvents();
    EXPECT_TRUE(w->lastToast().startsWith("Kzt = "));
    const double kzt = w->getState()["Kzt"].get<double>();
    EXPECT_GT(kzt, 1);
    EXPECT_TRUE(w->getState().contains("kztIn"));
    w->calc();
    ASSERT_TRUE(w->hasResult());
    EXPECT_FALSE(has(w->outputBody(), "kztstale"));
    EXPECT_FALSE(w->run().prep.kztDerivation.empty());
    w->setValue("R", "B");
    w->calc();
    EXPECT_TRUE(has(w->outputBody(), "kztstale"));
}

// The report renders full and summary without a non-finite number.
TEST_F(WindScreen, ReportRenders) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    w->calc();
    ASSERT_TRUE(w->canReport().ok);
    for (ReportMode mode : {ReportMode::Full, ReportMode::Summary}) {
        ReportKit kit(mode);
        w->renderReport(kit);
        if (!kit.finalized()) kit.finalize();
        EXPECT_GE(kit.pageCount(), mode == ReportMode::Full ? 3 : 1);
    }
}


// ---------------------------------------------------------------------------------------------
// Free roofs and open frames

void clickOption(WindModule* w, const char* key, const QString& label) {
    QWidget* box = w->input(key);
    ASSERT_TRUE(box) << key;
    QPushButton* hit = nullptr;
    for (auto* b : box->findChildren<QPushButton*>())
        if (b->text() == label) hit = b;
    ASSERT_TRUE(hit) << key << " " << label.toStdString();
    hit->click();
    QApplication::processEvents();
    QApplication::processEvents();
}

QStringList cardTitles(WindModule* w) {
    QStringList t;
    // A card's number and title are separate labels.
    for (QFrame* c : w->cards())
        if (auto* l = c->findChild<QLabel*>("kitcardtitle")) t << l->text();
    return t;
}

// A user switches an existing building to a free roof and back: the shared inputs stay, the
// building's roof type comes back, and each type shows its own cards.
TEST_F(WindScreen, SwitchToFreeRoofAndBack) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    w->setState(Json{{"B", 24}, {"D", 12}, {"zEave", 7}, {"GL", 0.5}, {"sido", "광역시"}, {"sigun", "부산"}, {"roofType", "gable"}, {"rise", 1.5}});
    QApplication::processEvents();
    clickOption(w, "mode", "독립지붕");
    Json S = w->getState();
    EXPECT_EQ(S["mode"], "free");
    EXPECT_EQ(S["roofType"], "free");
    for (const char* k : {"B", "D", "zEave", "GL", "rise"}) EXPECT_EQ(S[k], w->S()[k]);
    EXPECT_DOUBLE_EQ(S["B"].get<double>(), 24);
    EXPECT_DOUBLE_EQ(S["D"].get<double>(), 12);
    EXPECT_DOUBLE_EQ(S["zEave"].get<double>(), 7);
    EXPECT_EQ(S["sigun"], "부산");
    // θ follows the free roof's half-span (mono: the whole depth).
    EXPECT_NEAR(S["angle"].get<double>(), std::round(std::atan(1.5 / 12) * 180 / M_PI * 100) / 100, 1e-9);
    EXPECT_EQ(w->input("enclosure"), nullptr) << "no enclosure card on a free roof";
    EXPECT_EQ(w->root().inputPanel()->findChild<QPushButton*>("fromgen"), nullptr);
    const QStringList freeCards = cardTitles(w);
    // The girder card of a free roof has no area factor ka (titles are typeset: Gpe → G<sub>pe</sub>).
    EXPECT_EQ(freeCards.filter("지붕보").size(), 1) << freeCards.join(",").toStdString();
    EXPECT_FALSE(freeCards.filter("지붕보").join("").contains("ka")) << freeCards.join(",").toStdString();
    EXPECT_TRUE(freeCards.contains("지지 부재"));
    // A trough names its rise as the valley depth.
    clickOption(w, "freeShape", "골지붕 (∨)");
    ASSERT_TRUE(w->row("rise"));
    EXPECT_TRUE(w->row("rise")->findChild<QLabel*>("rowlabel")->text().contains("골 깊이 h"));

    clickOption(w, "mode", "건축물 (벽·지붕)");
    S = w->getState();
    EXPECT_EQ(S["mode"], "building");
    EXPECT_EQ(S["roofType"], "gable");
    EXPECT_DOUBLE_EQ(S["B"].get<double>(), 24);
    EXPECT_DOUBLE_EQ(S["zEave"].get<double>(), 7);
    EXPECT_DOUBLE_EQ(S["rise"].get<double>(), 1.5);
    EXPECT_DOUBLE_EQ(S["angle"].get<double>(), 14.04);
    EXPECT_EQ(S["sigun"], "부산");
    EXPECT_TRUE(w->input("enclosure"));
    EXPECT_TRUE(w->root().inputPanel()->findChild<QPushButton*>("fromgen"));
    w->calc();
    EXPECT_TRUE(w->hasResult()) << w->lastToast().toStdString();
}

// A saved free roof or open frame opens as itself, from a file and from the stored record at start.
TEST_F(WindScreen, FreeAndOpenRecordsLoadAsThemselves) {
    for (const char* mode : {"free", "open"}) {
        Mounted m = mountWind();
        WindModule* w = m.wind();
        w->setState(Json{{"mode", mode}, {"roofType", std::string(mode) == "free" ? "free" : "mono"}, {"freeShape", "trough"},
                         {"flow", "obs"}, {"freeScope", "legs"}});
        Json S = w->getState();
        EXPECT_EQ(S["mode"], mode);
        EXPECT_EQ(S["roofType"], std::string(mode) == "free" ? "free" : "mono");
        EXPECT_EQ(S["freeShape"], "trough");
        EXPECT_EQ(S["flow"], "obs");
        EXPECT_EQ(S["freeScope"], "legs");
    }
    SettingsStore::instance().set(kSettingsKey, R"({"ver": 17, "mode": "free", "roofType": "free", "freeShape": "gable"})");
    Mounted m = mountWind();
    EXPECT_EQ(m.wind()->getState()["mode"], "free");
    EXPECT_EQ(m.wind()->getState()["roofType"], "free");
    EXPECT_EQ(m.wind()->getState()["freeShape"], "gable");
}

// The open frame's member card: a section sets its CD, a typed CD stays with 직접입력, the load height
// shows its automatic value, and there is no roof girder, enclosure or From Gen.
TEST_F(WindScreen, OpenFrameMemberInputs) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    w->setState(Json{{"mode", "open"}, {"roofType", "gable"}, {"zEave", 6}, {"rise", 2}});
    QApplication::processEvents();
    QWidget* panel = w->root().inputPanel();
    EXPECT_EQ(w->input("l"), nullptr);
    EXPECT_EQ(w->input("enclosure"), nullptr);
    EXPECT_EQ(panel->findChild<QPushButton*>("fromgen"), nullptr);
    EXPECT_TRUE(cardTitles(w).contains("개방 구조물 부재"));
    for (const char* name : {"member-col", "member-beam", "member-brace", "in-colN-mode", "in-bmN-mode", "in-brN-mode"})
        EXPECT_TRUE(panel->findChild<QWidget*>(name)) << name;
    auto* shape = panel->findChild<QComboBox*>("in-openM-beam-shape");
    ASSERT_TRUE(shape);
    shape->setCurrentIndex(shape->findData("ㄷ형강"));
    EXPECT_DOUBLE_EQ(w->S()["openM"]["beam"]["CD"].get<double>(), 2.6);
    type(panel->findChild<QLineEdit*>("in-openM-beam-CD"), "1.75");
    shape->setCurrentIndex(shape->findData("직접입력"));
    EXPECT_DOUBLE_EQ(w->S()["openM"]["beam"]["CD"].get<double>(), 1.75);
    EXPECT_EQ(w->S()["openM"]["beam"]["shape"], "직접입력");
    // Beams load at the mid-height of the roof, columns and braces at the eave.
    EXPECT_EQ(panel->findChild<QLineEdit*>("in-openM-beam-z")->placeholderText(), "자동 7.00");
    EXPECT_EQ(panel->findChild<QLineEdit*>("in-openM-col-z")->placeholderText(), "자동 6.00");
    type(panel->findChild<QLineEdit*>("in-openM-col-wx"), "300");
    EXPECT_DOUBLE_EQ(w->S()["openM"]["col"]["wx"].get<double>(), 300);
}

// Runs of both types draw their own result cards; a blocked member card refuses the report.
TEST_F(WindScreen, FreeAndOpenResults) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    Json free{{"mode", "free"}, {"freeShape", "mono"}, {"freeScope", "legs"}, {"B", 20}, {"D", 8}, {"zEave", 5}, {"rise", 0.7},
              {"l", 8}, {"b", 5}, {"bSet", 1}, {"nR0mode", "none"}};
    free["openM"] = w->getState()["openM"];
    free["openM"]["col"]["wx"] = 300;
    free["openM"]["col"]["wy"] = 300;
    w->setState(free);
    w->calc();
    ASSERT_TRUE(w->hasResult()) << w->lastToast().toStdString();
    for (const char* card : {"freeoverview", "freepressure", "beta90table", "membercard", "freeshear"})
        EXPECT_TRUE(has(w->outputBody(), card)) << card;
    EXPECT_FALSE(has(w->outputBody(), "facecases"));

    Json open{{"mode", "open"}, {"roofType", "flat"}, {"B", 20}, {"D", 10}, {"zEave", 6}, {"b", 5}};
    open["openM"] = free["openM"];
    w->setState(open);
    w->calc();
    ASSERT_TRUE(w->hasResult()) << w->lastToast().toStdString();
    for (const char* card : {"frameoverview", "membercard", "membertable", "membershear"}) EXPECT_TRUE(has(w->outputBody(), card)) << card;
    EXPECT_EQ(w->run().prep.layout->columns.size(), 12u);

    open["openM"]["col"]["on"] = false;
    w->setState(open);
    w->calc();
    EXPECT_FALSE(w->hasResult());
    EXPECT_EQ(w->canReport().msg, "확인 사항을 먼저 해결하세요. 계산서를 만들 수 없습니다");
}


// A shape read from the model turns the record into that building, rounded as the inputs take it,
// and reruns a shown result.
TEST_F(WindScreen, ModelShapeApplies) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    w->setState(Json{{"mode", "free"}, {"freeShape", "trough"}, {"rise", 0.5}});
    w->calc();
    ASSERT_TRUE(w->hasResult()) << w->lastToast().toStdString();
    const QString text = "젠 형상: 박공지붕 · B 30.12 × D 14.57 m · 처마 8.25 m · h 1.913 m · B 축 X · 절점 24";
    w->applyGenShape(Json{{"roofType", "gable"}, {"axisSwap", true}, {"B", 30.123}, {"D", 14.567}, {"zEave", 8.2549}, {"rise", 1.91251}},
                     text);
    const Json S = w->getState();
    EXPECT_EQ(S["mode"], "building");
    EXPECT_EQ(S["roofType"], "gable");
    EXPECT_EQ(S["axisSwap"], true);
    EXPECT_DOUBLE_EQ(S["B"].get<double>(), 30.12);
    EXPECT_DOUBLE_EQ(S["D"].get<double>(), 14.57);
    EXPECT_DOUBLE_EQ(S["zEave"].get<double>(), 8.25);
    EXPECT_DOUBLE_EQ(S["rise"].get<double>(), 1.913);
    EXPECT_DOUBLE_EQ(S["angle"].get<double>(), std::round(std::atan(1.913 / 7.285) * 180 / M_PI * 100) / 100);
    EXPECT_TRUE(w->hasResult()) << "a shown result is recomputed";
    EXPECT_EQ(w->run().result.roofType, "gable");
    EXPECT_EQ(w->lastToast(), text);
}

#ifdef KESTO_WIND_EXPORT
// The export window refuses before a finished run, with its reason as the toast.
TEST_F(WindScreen, ExportWaitsForARun) {
    Mounted m = mountWind();
    WindModule* w = m.wind();
    const auto refusal = exportRefusal(w->run(), w->hasResult());
    ASSERT_TRUE(refusal);
    w->mgt();
    EXPECT_EQ(w->lastToast(), *refusal);
    w->calc();
    EXPECT_FALSE(exportRefusal(w->run(), w->hasResult()));
}

// In the program's window, where the host sits inside the main window, the export window opens in
// the host's dialog layer: the theme's background, the screen behind it dimmed, no second layer.
TEST_F(WindScreen, ExportOpensInTheHostsDialogLayer) {
    Suite s(false);
    s.registerModule(windRecord());
    QWidget window;
    auto* v = new QVBoxLayout(&window);
    v->setContentsMargins(0, 0, 0, 0);
    auto* host = new HostView(s, &window);
    v->addWidget(host);
    window.resize(1100, 700);
    window.show();
    s.open("wind");
    auto* w = dynamic_cast<WindModule*>(s.api());
    ASSERT_NE(w, nullptr);
    w->calc();
    ASSERT_TRUE(w->hasResult());
    QApplication::processEvents();
    const QImage before = window.grab().toImage();

    w->mgt();
    QApplication::processEvents();
    QWidget* box = host->modal().box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parentWidget(), host);
    EXPECT_EQ(window.findChildren<ModalHost*>().size(), 1);
    auto* overlay = host->findChild<QWidget*>("modal-overlay");
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->property("floating").toBool());
    EXPECT_EQ(overlay->geometry(), host->rect());

    const QImage after = window.grab().toImage();
    // The box's head, clear of its title and button, shows the light theme's panel white.
    const QPoint inBox = box->mapTo(&window, QPoint(box->width() / 2, 4));
    EXPECT_EQ(after.pixelColor(inBox), QColor(Qt::white));
    const QPoint beside(8, window.height() - 8);
    EXPECT_LT(qGray(after.pixel(beside)), qGray(before.pixel(beside)) - 20);
    host->modal().closeModal();
}
#endif

// ---------------------------------------------------------------------------------------------
// The program on the examples

int runProgram(const std::string& args, std::string* out) {
    const auto tmp = std::filesystem::temp_directory_path() / ("windcli_" + std::to_string(::getpid()) + ".out");
    const std::string cmd = std::string("'") + kesto::testpaths::kesto() + "' " + args + " > '" + tmp.string() + "' 2> '" + tmp.string() + ".err'";
    const int rc = std::system(cmd.c_str());
    std::ifstream f(tmp);
    std::stringstream ss;
    ss << f.rdbuf();
    if (out) *out = ss.str();
    std::filesystem::remove(tmp);
    std::filesystem::remove(tmp.string() + ".err");
    return WEXITSTATUS(rc);
}

// Every example runs with calc and report through the real program.
TEST(WindExamples, CalcAndReport) {
    const std::filesystem::path dir = std::filesystem::path(kesto::testpaths::sourceDir()) / "examples";
    const auto tmp = std::filesystem::temp_directory_path() / ("windex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    struct Case {
        const char* file;
        const char* roof;
        double Vo;
        bool faces;    // a building: face load cases
        bool members;  // member loads
    };
    const Case cases[] = {{"wind.json", "gable", 30, true, false},
                          {"wind-office-flat.json", "flat", 28, true, false},
                          {"wind-partial.json", "gable", 42, true, false},
                          {"wind-canopy.json", "free", 30, false, true},
                          {"wind-open-frame.json", "flat", 32, false, true}};
    for (const auto& c : cases) {
        const std::string file = (dir / c.file).string();
        std::string out;
        ASSERT_EQ(runProgram("calc '" + file + "'", &out), 0) << c.file << "\n" << out;
        const Json j = Json::parse(out, nullptr, false);
        ASSERT_TRUE(j.is_object()) << out;
        EXPECT_EQ(j["status"], "ok");
        const Json& r = j["result"];
        EXPECT_EQ(r["roofType"], c.roof);
        EXPECT_DOUBLE_EQ(r["Vo"].get<double>(), c.Vo);
        EXPECT_GT(r["qH"].get<double>(), 0);
        EXPECT_EQ(r.contains("loadCases"), c.faces) << c.file;
        EXPECT_EQ(r.contains("members") && r["members"].is_object() && !r["members"]["rows"].empty(), c.members) << c.file;
        const std::string pdf = (tmp / (std::string(c.file) + ".pdf")).string();
        ASSERT_EQ(runProgram("report '" + file + "' -o '" + pdf + "'", &out), 0) << c.file << "\n" << out;
        EXPECT_GT(std::filesystem::file_size(pdf), 10000u);
    }
    // The partially enclosed example carries no across-wind cases.
    std::string out;
    runProgram("calc '" + (dir / "wind-partial.json").string() + "'", &out);
    EXPECT_EQ(out.find("WX+P-L"), std::string::npos);
    std::filesystem::remove_all(tmp);
}

}  // namespace
}  // namespace kesto::wind
