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

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/testsupport/fakemodules.h"
#include "modules/wind/app/windmodule.h"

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
// The program on the examples

int runProgram(const std::string& args, std::string* out) {
    const auto tmp = std::filesystem::temp_directory_path() / ("windcli_" + std::to_string(::getpid()) + ".out");
    const std::string cmd = std::string("'") + KESTO_BINARY + "' " + args + " > '" + tmp.string() + "' 2> '" + tmp.string() + ".err'";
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
    const std::filesystem::path dir = std::filesystem::path(KESTO_SOURCE_DIR) / "examples";
    const auto tmp = std::filesystem::temp_directory_path() / ("windex_" + std::to_string(::getpid()));
    std::filesystem::create_directories(tmp);
    struct Case {
        const char* file;
        const char* roof;
        double Vo;
    };
    const Case cases[] = {{"wind.json", "gable", 30}, {"wind-office-flat.json", "flat", 28}, {"wind-partial.json", "gable", 42}};
    for (const auto& c : cases) {
        const std::string file = (dir / c.file).string();
        std::string out;
        ASSERT_EQ(runProgram("calc '" + file + "'", &out), 0) << c.file << "\n" << out;
        const Json r = Json::parse(out, nullptr, false);
        ASSERT_TRUE(r.is_object()) << out;
        EXPECT_EQ(r["roofType"], c.roof);
        EXPECT_DOUBLE_EQ(r["Vo"].get<double>(), c.Vo);
        EXPECT_GT(r["qH"].get<double>(), 0);
        EXPECT_TRUE(r.contains("loadCases"));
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
