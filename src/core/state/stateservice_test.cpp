// State files and projects end to end: real files in a temporary download folder, the real settings
// store, and modules driven through the host.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "base/jsonlimits.h"
#include "core/fields/common.h"
#include "core/header.h"
#include "core/homescreen.h"
#include "core/hostview.h"
#include "core/state/statedoc.h"
#include "core/state/stateservice.h"
#include "core/testsupport/fakemodules.h"

using namespace kesto;

namespace {

// A module whose inputs are a free record, so tests can change them and see them come back.
struct Inputs {
    Json state = Json{{"h", 500}};
    int calcs = 0;
    bool result = false;
};
class InputsApi : public ModuleApi {
public:
    explicit InputsApi(Inputs* in) : m(in) {}
    void calc() override {
        ++m->calcs;
        m->result = true;
        saved = false;
    }
    Json getState() const override { return m->state; }
    void setState(const Json& flat) override {
        m->state = flat;
        m->result = false;
    }
    void setCommon(const Json&) override {}
    bool hasResult() const override { return m->result; }
    ReportCheck canReport() const override { return {}; }
    void renderReport(ReportKit&) override {}
    Inputs* m;
};
ModuleRecord inputsModule(const std::string& id, Inputs* in) {
    ModuleRecord r = ModuleRecord::fromIdentity(id);
    r.mount = [in](ModuleRoot&) -> std::unique_ptr<ModuleApi> { return std::make_unique<InputsApi>(in); };
    return r;
}

class StateFiles : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearSettings();
        COMMON().restore();
        ASSERT_TRUE(dl.isValid());
        qputenv("KESTO_DOWNLOAD_DIR", dl.path().toUtf8());
        suite.registerModule(inputsModule("wind", &wind));
        suite.registerModule(inputsModule("foot", &foot));
        suite.registerModule(inputsModule("slab", &slab));
        view = std::make_unique<HostView>(suite);
        view->resize(1400, 900);
    }
    void TearDown() override {
        view.reset();
        COMMON().replace(Json::object());
        qunsetenv("KESTO_DOWNLOAD_DIR");
    }
    QStringList files() { return QDir(dl.path()).entryList(QDir::Files, QDir::Name); }
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dl.path() + "/" + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
    void answer(bool yes) {
        ASSERT_NE(view->modal().box(), nullptr);
        QTest::mouseClick(view->modal().box()->findChild<QPushButton*>(yes ? "modal-ok" : "modal-cancel"), Qt::LeftButton);
    }
    QString noticeTitle() {
        auto* box = view->modal().box();
        return box ? box->findChild<QLabel*>("modal-title")->text() : QString();
    }
    StateService& svc() { return view->state(); }

    QTemporaryDir dl;
    Inputs wind, foot, slab;
    Suite suite{false};
    std::unique_ptr<HostView> view;
};

}  // namespace

// A Korean project name survives the trip through a state file and through an MGT state line.
TEST_F(StateFiles, SaveAndOpenBackTheSameInputs) {
    COMMON().set("projName", "강남 물류센터");
    suite.open("wind");
    wind.state = Json{{"projName", "강남 물류센터"}, {"B", 31.5}, {"roof", "gable"}};
    suite.api()->calc();
    svc().saveFile();
    svc().saveFile();  // never over the first one
    EXPECT_EQ(files(), (QStringList{"강남_물류센터 (1).json", "강남_물류센터.json"}));
    EXPECT_TRUE(suite.api()->saved);
    EXPECT_EQ(view->toaster().text(), "강남_물류센터 (1).json. 내려받기 폴더에 저장했습니다");

    QFile f(dl.path() + "/강남_물류센터.json");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    Json doc = Json::parse(f.readAll().toStdString());
    std::string mgt = "*UNIT\n   KN, M\n" + state::stateLine(doc) + "\n*ENDDATA\n";
    QString mgtPath = write("wind.mgt", QByteArray::fromStdString(mgt));

    wind.state = Json{{"B", 1}};
    COMMON().set("projName", "");
    svc().openFile(mgtPath);
    EXPECT_EQ(wind.state["B"], 31.5);
    EXPECT_EQ(wind.state["roof"], "gable");
    EXPECT_EQ(COMMON().projName(), "강남 물류센터");
    EXPECT_EQ(view->header()->projectBox()->text(), "강남 물류센터");
    EXPECT_TRUE(suite.api()->saved);
    EXPECT_EQ(wind.calcs, 2);
}

// Another module's file brings only the common values to the active module.
TEST_F(StateFiles, AnotherModulesFileBringsOnlyCommonValues) {
    Json doc = state::buildDoc("wind", "1.1.0", Json{{"projName", "P"}, {"B", 20}, {"roof", "mono"}}, "2026-12-13T00:00:00", "1.4.2");
    QString path = write("w.json", QByteArray::fromStdString(doc.dump(2)));
    suite.open("foot");
    foot.state = Json{{"h", 700}};
    svc().openFile(path);
    EXPECT_EQ(foot.state, (Json{{"projName", "P"}, {"B", 20}}));
    EXPECT_EQ(COMMON().record()["B"], 20);
    EXPECT_EQ(foot.calcs, 1);
}

TEST_F(StateFiles, ForeignFilesChangeNothing) {
    suite.open("wind");
    wind.state = Json{{"keep", 1}};
    COMMON().set("projName", "그대로");
    struct Case { const char* name; QByteArray bytes; const char* title; };
    const Case cases[] = {
        {"notes.txt", "just some notes", "파일을 열 수 없습니다"},
        {"bad.json", "{\"a\": }", "파일을 읽을 수 없습니다"},
        {"cut.mgt", "; CALC-STATE {\"schema\":\"calc-state\",\"common\":{\"projName\":\"X\"}", "파일을 읽을 수 없습니다"},
        {"cp949.json", "{\"projName\":\"\xB0\xA1\"}", "파일을 읽을 수 없습니다"},
        {"array.json", "[1,2,3]", "파일을 열 수 없습니다"},
        {"huge.json", QByteArray(21 * 1024 * 1024, ' '), "파일을 열 수 없습니다"},
        // 50,000 levels in 100 KB once crashed the program, losing unsaved work.
        {"deep.json", "{\"schema\":\"calc-state\",\"common\":{\"projName\":\"X\"},\"modules\":{\"wind\":{\"data\":" +
                          QByteArray(50000, '[') + QByteArray(50000, ']') + "}}}",
         "파일을 읽을 수 없습니다"},
        // Once silently the module's defaults.
        {"list.json", "{\"schema\":\"calc-state\",\"common\":{\"projName\":\"X\"},\"modules\":{\"wind\":{\"version\":\"1.1.0\",\"data\":[1]}}}",
         "파일을 읽을 수 없습니다"},
    };
    for (const auto& c : cases) {
        svc().openFile(write(c.name, c.bytes));
        EXPECT_EQ(noticeTitle(), c.title) << c.name;
        view->modal().dismiss();
        EXPECT_EQ(wind.state, (Json{{"keep", 1}})) << c.name;
        EXPECT_EQ(COMMON().projName(), "그대로") << c.name;
    }
    svc().openFile(dl.path() + "/missing.json");
    EXPECT_EQ(noticeTitle(), "파일을 읽을 수 없습니다");
    view->modal().dismiss();

    svc().openFile(write("list.json", "{\"schema\":\"calc-state\",\"modules\":{\"wind\":{\"version\":\"1.1.0\",\"data\":\"B=3\"}}}"));
    EXPECT_EQ(view->modal().box()->findChild<QLabel*>("modal-message")->text(), "모듈 「wind」의 입력값(modules.wind.data)이 객체가 아닙니다.");
    view->modal().dismiss();

    // Only regular files are opened: a folder, a device and a named pipe are refused at once.
    QStringList special{dl.path()};
#ifdef Q_OS_UNIX
    const QString fifo = dl.path() + "/pipe.json";
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    special << fifo << "/dev/zero";
#endif
    for (const QString& path : special) {
        svc().openFile(path);
        EXPECT_EQ(noticeTitle(), "파일을 열 수 없습니다") << path.toStdString();
        view->modal().dismiss();
        svc().projImport(path);
        EXPECT_EQ(noticeTitle(), "파일을 열 수 없습니다") << path.toStdString();
        view->modal().dismiss();
    }
    EXPECT_EQ(wind.state, (Json{{"keep", 1}}));
    EXPECT_EQ(COMMON().projName(), "그대로");
}

// Texts longer than their input box are cut on reading, with a notice: the project name of a file
// once swelled the settings store to 18 MB, rewritten on every keystroke.
TEST_F(StateFiles, LongTextsAreCutToTheirBoxes) {
    suite.open("wind");
    const std::string huge(3'000'000, 'x');
    Json doc = state::buildDoc("wind", "1.1.0", Json{{"projName", huge}, {"note", huge}, {"B", 3}}, "2026-12-13T00:00:00", "1.4.2");
    svc().openFile(write("long.json", QByteArray::fromStdString(doc.dump())));
    EXPECT_EQ(noticeTitle(), "긴 글을 줄였습니다");
    EXPECT_NE(view->modal().box()->findChild<QLabel*>("modal-message")->text().indexOf("사업명·대지위치는 60자"), -1);
    view->modal().dismiss();
    EXPECT_EQ(COMMON().projName(), QString(60, 'x'));
    EXPECT_EQ(wind.state["projName"], std::string(60, 'x'));
    EXPECT_EQ(wind.state["note"].get<std::string>().size(), state::kMaxTextChars);
    EXPECT_EQ(wind.state["B"], 3);
    EXPECT_LT(SettingsStore::instance().get("calc.common")->size(), 2000);

    // A project file: brief texts to their boxes, the project's name to the name box.
    Json exp = state::buildProjectExport(huge, Json{{"projName", huge}, {"site", huge}, {"useKind", huge}}, Json::object(), "x", "1.4.2");
    svc().projImport(write("long.kesto", QByteArray::fromStdString(exp.dump())));
    if (view->modal().box() && noticeTitle() == "프로젝트를 바꿉니다") answer(true);
    EXPECT_EQ(noticeTitle(), "긴 글을 줄였습니다");
    view->modal().dismiss();
    EXPECT_EQ(COMMON().record()["site"], std::string(60, 'x'));
    EXPECT_EQ(COMMON().record()["useKind"], std::string(30, 'x'));
    EXPECT_EQ(SettingsStore::instance().get("kesto.project.cur")->size(), 60);

    // A store written before the cap shrinks when it is read.
    SettingsStore::instance().set("calc.common", QString::fromStdString(Json{{"projName", huge}}.dump()));
    COMMON().restore();
    EXPECT_EQ(COMMON().projName(), QString(60, 'x'));
    // Typing is held to the box too, whatever reaches the record.
    COMMON().set("projName", huge);
    EXPECT_EQ(COMMON().projName().size(), 60);
}

// A deep or broken project file is refused as unreadable, with the reason, and changes nothing.
TEST_F(StateFiles, UnreadableProjectFilesChangeNothing) {
    COMMON().set("projName", "그대로");
    const QByteArray files[] = {
        "{\"common\":{\"projName\":\"X\"},\"modules\":{\"wind\":{\"data\":" + QByteArray(50000, '[') + QByteArray(50000, ']') + "}}}",
        "{\"common\":{\"projName\":\"X\"},\"modules\":{\"wind\":{\"version\":\"1.1.0\",\"data\":7}}}",
    };
    const QString messages[] = {QString::fromUtf8(kJsonTooDeepMessage), "모듈 「wind」의 입력값(modules.wind.data)이 객체가 아닙니다."};
    // The same entry in the saved list is refused when loaded.
    Json bad = {{"savedAt", "x"}, {"common", {{"projName", "B"}}}, {"modules", {{"wind", {{"version", "1.1.0"}, {"data", 7}}}}}};
    SettingsStore::instance().set("kesto.projects", QString::fromStdString(Json{{"B", bad}}.dump()));
    svc().projLoad("B");
    EXPECT_EQ(noticeTitle(), "프로젝트를 읽을 수 없습니다");
    EXPECT_EQ(view->modal().box()->findChild<QLabel*>("modal-message")->text(), messages[1]);
    view->modal().dismiss();
    EXPECT_EQ(COMMON().projName(), "그대로");
    for (int i = 0; i < 2; ++i) {
        svc().projImport(write("p.kesto", files[i]));
        EXPECT_EQ(noticeTitle(), "파일을 읽을 수 없습니다");
        EXPECT_EQ(view->modal().box()->findChild<QLabel*>("modal-message")->text(), messages[i]);
        view->modal().dismiss();
        EXPECT_EQ(COMMON().projName(), "그대로");
        QFile::remove(dl.path() + "/p.kesto");
    }
}

TEST_F(StateFiles, FileBaseUsesModuleNameAndUtcDate) {
    suite.open("foot");
    svc().saveFile();
    QString date = QDateTime::currentDateTimeUtc().toString("yyyyMMdd");
    EXPECT_EQ(files(), QStringList{"KESTO_기초_" + date + ".json"});
}

TEST_F(StateFiles, ProjectSaveLimitsAndRefusals) {
    svc().projSave();
    EXPECT_EQ(noticeTitle(), "사업명을 먼저 적으십시오");
    view->modal().dismiss();

    Json list = Json::object();
    for (int i = 0; i < 40; ++i)
        list["p" + std::to_string(i)] = Json{{"savedAt", "2026-01-01T00:00:00"}, {"suite", "1.4.2"}, {"common", Json::object()}, {"modules", Json::object()}};
    SettingsStore::instance().set("kesto.projects", QString::fromStdString(list.dump()));
    COMMON().set("projName", "새 프로젝트");
    svc().projSave();
    EXPECT_EQ(noticeTitle(), "저장할 자리가 없습니다");
    view->modal().dismiss();
    EXPECT_EQ(svc().projects().size(), 40u);
    COMMON().set("projName", "p7");  // an existing name still saves
    svc().projSave();
    EXPECT_EQ(svc().projects().size(), 40u);
    EXPECT_EQ(svc().current(), "p7");
    EXPECT_EQ(svc().projectNames().front(), "p7");  // most recently saved first
    EXPECT_EQ(view->toaster().text(), "p7. 개요를 저장했습니다");
}

// Modules not opened in this run keep their project data through a load and a save.
TEST_F(StateFiles, PendingDataIsWrittenBackUnchanged) {
    Json slabData = {{"version", "1.0.0"}, {"data", {{"t", 210}, {"bars", {"D10", "D13"}}}}};
    Json entry = {{"savedAt", "2026-01-01T00:00:00"}, {"suite", "1.4.2"}, {"common", {{"projName", "동탄"}, {"fck@found", 30}}},
                  {"modules", {{"slab", slabData}}}};
    SettingsStore::instance().set("kesto.projects", QString::fromStdString(Json{{"동탄", entry}}.dump()));
    svc().projLoad("동탄");
    EXPECT_EQ(view->toaster().text(), "동탄. 개요와 모듈 입력 1개를 불러왔습니다");
    EXPECT_EQ(COMMON().record()["fck@found"], 30);
    EXPECT_EQ(COMMON().record()["sido"], "경기도");  // the defaults under the project's values
    EXPECT_TRUE(suite.touched("slab"));
    svc().projSave();
    EXPECT_EQ(svc().projects()["동탄"]["modules"]["slab"], slabData);
    // Opening the module applies the data once.
    suite.open("slab");
    EXPECT_EQ(slab.state["t"], 210);
    EXPECT_EQ(slab.state["projName"], "동탄");
    EXPECT_TRUE(suite.touched("slab"));
}

// At start the current project is selected but its module data is nowhere on screen: saving it then
// must write that data back byte for byte, not an empty module list (it once did).
TEST_F(StateFiles, SavingRightAfterAStartKeepsTheProjectsModuleData) {
    const std::string windEntry =
        R"({"version":"1.1.0","data":{"B":31.5,"roof":"gable","levels":[3.5,7.25],"memo":"동측 \"A\" 면"}})";
    Json modules = Json::object();
    modules["wind"] = Json::parse(windEntry);
    modules["beam"] = Json::parse(R"({"version":"0.1.0","data":{"b":400}})");  // a module this build does not offer
    Json entry = {{"savedAt", "2026-01-01T00:00:00"}, {"suite", "1.4.2"}, {"common", {{"projName", "동탄"}}}, {"modules", modules}};
    SettingsStore::instance().set("kesto.projects", QString::fromStdString(Json{{"동탄", entry}}.dump()));
    SettingsStore::instance().set("kesto.project.cur", "동탄");
    SettingsStore::instance().set("calc.common", QString::fromStdString(Json{{"projName", "동탄"}}.dump()));

    // A fresh start: a new host over the same store; the screens show their own last inputs.
    view.reset();
    Suite fresh{false};
    fresh.registerModule(inputsModule("wind", &wind));
    fresh.registerModule(inputsModule("foot", &foot));
    COMMON().restore();
    auto host = std::make_unique<HostView>(fresh);
    EXPECT_TRUE(fresh.hasInput("wind"));  // the card shows the project holds its input
    host->state().projSave();
    Json saved = host->state().projects()["동탄"]["modules"];
    EXPECT_EQ(saved["wind"].dump(), windEntry);
    EXPECT_EQ(saved["beam"]["data"]["b"], 400);
    EXPECT_EQ(host->toaster().text(), "동탄. 개요와 모듈 입력 2개를 저장했습니다");

    // Opening the module shows its own inputs; leaving them as they are keeps the project's.
    fresh.open("wind");
    host->state().projSave();
    EXPECT_EQ(host->state().projects()["동탄"]["modules"]["wind"].dump(), windEntry);
    // An edit is what the user saves.
    wind.state = Json{{"B", 40}, {"roof", "mono"}};
    host->state().projSave();
    EXPECT_EQ(host->state().projects()["동탄"]["modules"]["wind"]["data"], (Json{{"roof", "mono"}}));
    EXPECT_EQ(host->state().projects()["동탄"]["modules"]["beam"]["data"]["b"], 400);
    host.reset();
}

// Switching away from edited modules asks first; declining changes nothing.
TEST_F(StateFiles, SwitchingProjectsAsksAndRestoresUntouchedModules) {
    SettingsStore::instance().set("kesto.projects",
                                  QString::fromStdString(Json{{"A", {{"savedAt", "x"}, {"common", {{"projName", "A"}}}, {"modules", Json::object()}}}}.dump()));
    suite.open("wind");
    wind.state = Json{{"h", 900}};  // edited since it was mounted
    EXPECT_TRUE(suite.touched("wind"));
    svc().projLoad("A");
    ASSERT_NE(view->modal().box(), nullptr);
    EXPECT_NE(view->modal().box()->findChild<QLabel*>("modal-message")->text().indexOf("열린 모듈 1개의 입력값이 「A」의 것으로 바뀝니다."), -1);
    answer(false);
    EXPECT_EQ(wind.state, (Json{{"h", 900}}));
    EXPECT_EQ(COMMON().projName(), "");
    svc().projLoad("A");
    answer(true);
    EXPECT_EQ(COMMON().projName(), "A");
    EXPECT_EQ(wind.state["h"], 500);  // back to its snapshot
    EXPECT_FALSE(suite.touched("wind"));
}

// A project travels to another computer as one file and comes back whole.
TEST_F(StateFiles, ExportAndImportOnACleanStore) {
    COMMON().set("projName", "세종 청사");
    COMMON().set("fck@base", 35);
    suite.open("wind");
    wind.state = Json{{"h", 650}, {"_derived", 1}};
    svc().projExport();
    ASSERT_EQ(files(), QStringList{"세종_청사.kesto"});
    QString path = dl.path() + "/세종_청사.kesto";

    test::clearSettings();
    COMMON().restore();
    suite.home();
    view->modal().dismiss();
    wind.state = Json{{"h", 500}};
    suite.retakeSnapshot("wind");
    svc().projImport(path);
    EXPECT_EQ(COMMON().projName(), "세종 청사");
    EXPECT_EQ(COMMON().record()["fck@base"], 35);
    EXPECT_EQ(wind.state["h"], 650);
    EXPECT_FALSE(wind.state.contains("_derived"));
    EXPECT_EQ(view->toaster().text(), "세종 청사. 개요와 모듈 입력 1개를 가져왔습니다");
    EXPECT_TRUE(svc().projects().empty());  // an import is not saved until the user saves it

    svc().projImport(write("x.kesto", "{\"common\": [1]}"));
    EXPECT_EQ(noticeTitle(), "파일을 열 수 없습니다");
    EXPECT_EQ(COMMON().projName(), "세종 청사");
}

// Loading or importing a project on the home screen marks the cards of the modules it holds input
// for at once.
TEST_F(StateFiles, HomeCardsShowTheProjectsModulesAtOnce) {
    auto checked = [this] {
        QStringList ids;
        for (auto* card : view->homeScreen()->findChildren<ModuleCard*>())
            if (card->findChild<QLabel*>("check")) ids << card->property("moduleId").toString();
        return ids;
    };
    const Json slabData = {{"version", "1.0.0"}, {"data", {{"t", 210}}}};
    const Json entry = {{"savedAt", "x"}, {"common", {{"projName", "동탄"}}}, {"modules", {{"slab", slabData}}}};
    const QString file = write("동탄.kesto", QByteArray::fromStdString(Json{{"name", "동탄"}, {"common", entry["common"]},
                                                                           {"modules", entry["modules"]}}.dump()));
    const std::function<void()> ways[] = {
        [&] {
            SettingsStore::instance().set("kesto.projects", QString::fromStdString(Json{{"동탄", entry}}.dump()));
            svc().projLoad("동탄");
        },
        [&] { svc().projImport(file); },
    };
    for (const auto& way : ways) {
        suite.pending() = Json::object();
        suite.home();
        ASSERT_EQ(suite.view(), View::Home);
        ASSERT_TRUE(checked().isEmpty());
        way();
        EXPECT_EQ(checked(), QStringList{"slab"});
    }
}

TEST_F(StateFiles, BrokenProjectListCountsAsEmptyAndIsKept) {
    SettingsStore::instance().set("kesto.projects", "{broken");
    EXPECT_TRUE(svc().projects().empty());
    EXPECT_TRUE(svc().projectNames().isEmpty());
    EXPECT_EQ(*SettingsStore::instance().get("kesto.projects"), "{broken");
}
