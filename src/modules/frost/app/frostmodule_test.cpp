// The frost screen as a user drives it: state corrections, runs, the verdict gates, table import.
#include "modules/frost/app/frostmodule.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"
#include "modules/frost/app/frosttablestore.h"
#include "modules/frost/engine/frostcalc.h"
#include "modules/frost/engine/frosttestdata.h"
#include "core/testsupport/runprogram.h"
#include "core/testsupport/testpaths.h"

namespace kesto::frost {
namespace {

struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    kit::KitModule* kit() const { return dynamic_cast<kit::KitModule*>(api.get()); }
    FrostScreen* screen() const { return dynamic_cast<FrostScreen*>(api.get()); }
    Json result() const { return dynamic_cast<ResultSource*>(api.get())->outcome().result; }
};

Mounted mountFrost() {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("frost");
    m.root->resize(1300, 800);
    m.api = frostRecord().mount(*m.root);
    return m;
}

// The calculation `kesto calc` runs, with the tables where the screen finds them.
kit::Calculation pureCalc(const Json& flat) {
    kit::CalcContext ctx;
    ctx.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
    return kit::calculate(frostCalculation().run, flat, ctx);
}

QString writeFile(const QTemporaryDir& d, const QString& name, const std::string& text) {
    QFile f(d.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), static_cast<qint64>(text.size()));
    return f.fileName();
}

class FrostScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        kesto::test::clearSettings();
        resetTables();
    }
    void TearDown() override { resetTables(); }
};

// Guards the worked case through the screen, the report/figure gates for each verdict, and that the
// calculation a script runs gives the screen's result with the matching verdict.
TEST_F(FrostScreenTest, VerdictsGateReport) {
    Mounted m = mountFrost();
    struct Case {
        const char* station;
        double elev;
        const char* status;
        bool report;
    };
    for (const Case& c : std::vector<Case>{{"서울", 100, "정상", true},
                                           {"대관령", 842, "수동검토", true},
                                           {"제주", 10, "정상", true},
                                           {"서울", -1000, "검토필요", false},
                                           {"속초", 100, "적용불가", false}}) {
        const Json flat = {{"noStation", false}, {"station", c.station}, {"elevMax", c.elev}};
        m.api->setState(flat);
        m.api->calc();
        EXPECT_EQ(m.result()["status"], c.status) << c.station;
        const kit::Calculation pure = pureCalc(flat);
        EXPECT_EQ(pure.result, m.result()) << c.station;
        const std::string st = c.status;
        EXPECT_EQ(pure.verdict, c.report ? kit::Verdict::Ok : st == "적용불가" ? kit::Verdict::NA : kit::Verdict::Input) << c.station;
        EXPECT_EQ(m.api->canReport().ok, c.report) << c.station;
        EXPECT_EQ(m.api->hasResult(), c.report) << c.station;
        if (!c.report)
            EXPECT_EQ(m.api->canReport().msg, "확인 사항을 먼저 해결하세요. 계산서를 만들 수 없습니다");
        EXPECT_EQ(dynamic_cast<FigureSource*>(m.api.get())->figs().size(), c.report ? 2u : 0u);
        if (c.report) {
            ReportKit kit(ReportMode::Full);
            m.api->renderReport(kit);
            EXPECT_GE(kit.pageCount(), 2) << c.station;
        }
    }
    m.api->setState({{"station", "서울"}, {"elevMax", 100}});
    m.api->calc();
    EXPECT_EQ(m.result()["Z_최대동결깊이_mm"], 599.8);
    EXPECT_EQ(m.screen()->lastToast().section(" · ", 0, 0), "해석 완료");
    EXPECT_TRUE(m.screen()->lastToast().endsWith("Z 599.8 mm · Fm 283.83 ℃·일")) << m.screen()->lastToast().toStdString();
}

// Guards the blocking of incomplete input: a blank elevation (never read as 0) and blank coordinates.
TEST_F(FrostScreenTest, BlanksBlock) {
    Mounted m = mountFrost();
    m.api->setState({{"noStation", true}, {"lat", nullptr}, {"lon", 127.0}, {"elevMax", nullptr}});
    m.api->calc();
    EXPECT_EQ(m.api->canReport().msg, "입력을 완성한 뒤 계산서를 만들 수 있습니다");
    auto o = dynamic_cast<ResultSource*>(m.api.get())->outcome();
    ASSERT_EQ(o.warnings.size(), 2u);
    EXPECT_EQ(o.warnings[0].message, "2 표고: 최고표고를 입력하십시오.");
    EXPECT_EQ(o.warnings[1].message, "1 위치: 위도를 입력하십시오.");
    EXPECT_EQ(m.screen()->lastToast(), "해석 실패 · 수정할 항목 2건");
}

// Guards the corrections of a loaded record and their single notice. A station not in the list is
// no longer computed as 서울: it is kept, and the run names it.
TEST_F(FrostScreenTest, LoadedStateCorrected) {
    Mounted m = mountFrost();
    m.api->setState({{"station", "평양"}, {"elevMax", "높음"}, {"lat", 95}, {"lon", "127.5"}, {"tfMode", "mean3"}});
    Json s = m.api->getState();
    EXPECT_EQ(s["station"], "평양");
    EXPECT_TRUE(s["elevMax"].is_null());
    EXPECT_TRUE(s["lat"].is_null());
    EXPECT_EQ(s["lon"], 127.5);
    EXPECT_EQ(s["tfMode"], "auto");
    EXPECT_FALSE(s.contains("ui"));
    EXPECT_EQ(m.screen()->lastToast(), "불러온 파일의 값을 보정했습니다. 위도 → 빈칸, 최고표고 → 빈칸");
}

// An unknown station computed 서울 and an unknown way of giving the place computed a station, both
// with status ok. Screen and script now stop naming the input and the value, and keep the other
// inputs; blanks around a listed station are tidied and listed.
TEST_F(FrostScreenTest, UnknownChoicesStopTheRun) {
    struct Case {
        Json flat;
        const char* key;
        const char* message;
    };
    const Case cases[] = {
        {{{"noStation", false}, {"station", "평양"}, {"elevMax", 100}}, "station",
         "측후소 지점 '평양' 를 알 수 없습니다. 목록에서 측후소 지점을 고르십시오."},
        {{{"noStation", "yes"}, {"station", "서울"}, {"elevMax", 100}}, "noStation",
         "위치 입력 방식 'yes' 를 알 수 없습니다. 측후소 선택 · 좌표 직접 입력 중에서 고르십시오."},
    };
    Mounted m = mountFrost();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        m.api->setState(c.flat);
        EXPECT_EQ(m.api->getState()[c.key], c.flat[c.key]);
        EXPECT_EQ(m.api->getState()["elevMax"], 100);
        m.api->calc();
        const auto o = dynamic_cast<ResultSource*>(m.api.get())->outcome();
        ASSERT_EQ(o.warnings.size(), 1u);
        EXPECT_EQ(o.warnings[0].key, c.key);
        EXPECT_EQ(o.warnings[0].message, c.message);
        EXPECT_FALSE(m.api->canReport().ok);
        const kit::Calculation pure = pureCalc(c.flat);
        EXPECT_EQ(pure.verdict, kit::Verdict::Input);
        ASSERT_EQ(pure.blocking.size(), 1u);
        EXPECT_EQ(pure.blocking[0].message, c.message);
    }
    // The station list shows no entry, so picking any one sets it and the run goes on.
    m.api->setState({{"noStation", false}, {"station", "평양"}, {"elevMax", 100}});
    auto* st = m.root->findChild<QComboBox*>("in-station");
    ASSERT_TRUE(st);
    EXPECT_EQ(st->currentIndex(), -1);
    st->setCurrentIndex(st->findText(QStringLiteral("서울")));
    EXPECT_EQ(m.api->getState()["station"], "서울");
    m.api->calc();
    EXPECT_TRUE(m.api->canReport().ok) << m.screen()->lastToast().toStdString();

    const Json padded = {{"noStation", false}, {"station", " 서울 "}, {"elevMax", 100}};
    const kit::Calculation pure = pureCalc(padded);
    EXPECT_EQ(pure.verdict, kit::Verdict::Ok);
    ASSERT_EQ(pure.corrections.size(), 1u);
    EXPECT_EQ(pure.corrections[0].to, "서울");
    m.api->setState(padded);
    EXPECT_EQ(m.screen()->lastToast(), "불러온 파일의 값을 보정했습니다. 측후소 지점 ' 서울 ' → '서울'");
}

// Guards the office table: a complete file is used (and named) at once and after a restart; a
// broken one changes nothing.
TEST_F(FrostScreenTest, ImportedTableUsed) {
    QTemporaryDir d;
    Mounted m = mountFrost();
    m.api->setState({{"station", "속초"}, {"elevMax", 100}});
    m.api->calc();
    EXPECT_EQ(m.result()["status"], "적용불가");
    EXPECT_EQ(pureCalc({{"station", "속초"}, {"elevMax", 100}}).verdict, kit::Verdict::NA);

    std::string broken = test::completeStationsCsv();
    broken.replace(broken.find("서울,37.5714,126.9658,278.9"), 27, "서울,37.5714,126.9658,270.0");
    EXPECT_FALSE(m.screen()->importTable(writeFile(d, "bad.csv", broken)));
    EXPECT_TRUE(m.screen()->lastToast().contains("6행 F0 열")) << m.screen()->lastToast().toStdString();
    EXPECT_FALSE(QFile::exists(tableDir() + "/stations.json"));

    ASSERT_TRUE(m.screen()->importTable(writeFile(d, "사무소표.csv", test::completeStationsCsv())));
    // The result on screen follows the new table right away.
    EXPECT_EQ(m.result()["status"], "정상");
    EXPECT_NE(m.result()["동결지수표"].get<std::string>().find("사무소표.csv"), std::string::npos);

    Mounted again = mountFrost();
    again.api->setState({{"station", "속초"}, {"elevMax", 100}});
    again.api->calc();
    EXPECT_EQ(again.result()["status"], "정상");
    // A script finds the office's table where the screen does.
    EXPECT_EQ(pureCalc({{"station", "속초"}, {"elevMax", 100}}).result, again.result());
    // A tampered stored table is not trusted.
    QFile f(tableDir() + "/stations.json");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("{\"file\":\"x\",\"csv\":\"name,lat\\n\"}");
    f.close();
    QStringList problems;
    EXPECT_TRUE(loadTables(&problems).stationsBuiltIn);
    EXPECT_EQ(problems.size(), 1);
}

// Guards the map pick on both paths.
TEST_F(FrostScreenTest, MapPick) {
    Mounted m = mountFrost();
    m.api->setState({{"noStation", false}, {"station", "서울"}, {"elevMax", 100}});
    m.screen()->pick(35.11, 129.03);
    EXPECT_EQ(m.api->getState()["station"], "부산");
    EXPECT_EQ(m.screen()->lastToast(), "측후소 지점을 부산(으)로 바꿨습니다: 해석 (F5)");
    m.api->setState({{"noStation", true}, {"elevMax", 100}});
    m.screen()->pick(36.12346, 127.5);
    EXPECT_EQ(m.api->getState()["lat"], 36.1235);
    EXPECT_EQ(m.screen()->lastToast(), "지도에서 좌표를 찍었습니다. 위도 36.1235 · 경도 127.5000 · 해석 (F5)");
}

using Proc = kesto::testpaths::ProgramRun;

Proc kesto(const QStringList& args, const QString& home) { return kesto::testpaths::runProgram(kesto::testpaths::kesto(), args, home); }

// Guards the command line as an office uses it: the worked example, the report, and a table import
// that is refused whole or used by the next run.
TEST(FrostCommandLine, CalcReportAndTables) {
    QTemporaryDir d;
    const QString home = d.filePath("home");
    const QString seoul = QString::fromStdString(kesto::testpaths::source("examples/frost-seoul.json"));
    Proc c = kesto({"calc", seoul}, home);
    ASSERT_EQ(c.code, 0) << c.err;
    EXPECT_EQ(Json::parse(c.out)["status"], "ok");
    Json j = Json::parse(c.out)["result"];
    EXPECT_EQ(j["status"], "정상");
    for (auto [k, v] : std::vector<std::pair<const char*, double>>{{"표고차_dH_m", 14.5}, {"수정동결지수_Fm_Cday", 283.83}, {"C", 35.6},
                                                                  {"Z_최대동결깊이_mm", 599.8}, {"Zd_설계동결깊이_mm", 449.8},
                                                                  {"Z_반올림_mm", 600.0}, {"Zd_반올림기준_mm", 450.0}})
        EXPECT_EQ(j[k], v) << k;

    Proc r = kesto({"report", seoul, "-o", d.filePath("seoul.pdf")}, home);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_GT(QFileInfo(d.filePath("seoul.pdf")).size(), 10000);

    Proc g = kesto({"calc", QString::fromStdString(kesto::testpaths::source("examples/frost-grid.json"))}, home);
    // Shipped tables: the mean of three stations lacks tf, so no result can be given.
    EXPECT_EQ(g.code, 2) << g.err;
    EXPECT_EQ(Json::parse(g.out)["status"], "na");
    Json gj = Json::parse(g.out)["result"];
    EXPECT_EQ(gj["격자보간"], "격자점 직접 (37.6, 127.0) = 285");
    EXPECT_EQ(gj["status"], "적용불가");
    // A refused report says why and writes nothing.
    Proc gr = kesto({"report", QString::fromStdString(kesto::testpaths::source("examples/frost-grid.json")), "-o", d.filePath("grid.pdf")}, home);
    EXPECT_EQ(gr.code, 2);
    EXPECT_FALSE(QFile::exists(d.filePath("grid.pdf")));

    std::string shuffled = test::completeGridCsv();
    const QString bad = writeFile(d, "grid-bad.csv", shuffled.replace(shuffled.find("34.4,126.6"), 10, "34.5,126.6"));
    Proc b = kesto({"frost-table", "import", bad}, home);
    EXPECT_EQ(b.code, 1);
    EXPECT_NE(b.err.find("3행 lat 열"), std::string::npos) << b.err;
    for (const auto& [name, text] : {std::pair{"stations.csv", test::completeStationsCsv()}, std::pair{"grid.csv", test::completeGridCsv()}}) {
        Proc ok = kesto({"frost-table", "import", writeFile(d, name, text)}, home);
        EXPECT_EQ(ok.code, 0) << ok.err;
    }
    Proc show = kesto({"frost-table", "show"}, home);
    EXPECT_NE(show.out.find("stations.csv ("), std::string::npos) << show.out;
    EXPECT_EQ(show.out.find("누락"), std::string::npos) << show.out;
    Proc g2 = kesto({"calc", QString::fromStdString(kesto::testpaths::source("examples/frost-grid.json"))}, home);
    EXPECT_EQ(g2.code, 0) << g2.err;
    EXPECT_EQ(Json::parse(g2.out)["result"]["status"], "정상") << g2.out;
}

}  // namespace
}  // namespace kesto::frost
