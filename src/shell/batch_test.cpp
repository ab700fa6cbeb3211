// kesto calc / kesto report run as a user runs them: the real programs on state files.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "base/json.h"
#include "modules/frost/engine/frosttestdata.h"
#include "shell/commandline.h"
#include "core/testsupport/runprogram.h"
#include "core/testsupport/testpaths.h"

namespace kesto::shell {
namespace {

using Proc = kesto::testpaths::ProgramRun;

// The batch commands must not need a platform plugin: none is named unless a test asks for one.
Proc run(const std::string& binary, const QStringList& args, const QString& home, int timeoutMs = 60000,
         const QString& platform = {}) {
    return kesto::testpaths::runProgram(binary, args, home, timeoutMs, platform);
}

QString write(const QTemporaryDir& dir, const QString& name, const std::string& text) {
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text.data(), static_cast<qint64>(text.size()));
    return f.fileName();
}

std::string stateDoc(const Json& data, const Json& common = {{"projName", "시험 현장"}}) {
    Json doc = {{"schema", "calc-state"}, {"schemaVersion", 1}, {"savedAt", "2026-01-01T00:00:00"},
                {"suite", {{"version", "1.4.2"}}}, {"common", common},
                {"modules", {{"kitdemo", {{"version", "1.0.0"}, {"data", data}}}}}};
    return doc.dump(2);
}

// Guards the argument rules of both commands.
TEST(BatchArgs, Parse) {
    Invocation c = parseArguments({"calc", "a.json", "--module", "wind"});
    EXPECT_EQ(c.kind, Invocation::Kind::Calc);
    EXPECT_EQ(c.file, "a.json");
    EXPECT_EQ(c.moduleId, "wind");
    Invocation r = parseArguments({"report", "a.mgt", "-o", "x.pdf", "--png", "dir", "--summary", "--no-page-numbers"});
    EXPECT_EQ(r.kind, Invocation::Kind::Report);
    EXPECT_EQ(r.out, "x.pdf");
    EXPECT_EQ(r.pngDir, "dir");
    EXPECT_TRUE(r.summary && r.noPageNumbers);
    EXPECT_EQ(parseArguments({"calc", "a.json", "--model", "b.mgt"}).model, "b.mgt");
    EXPECT_EQ(parseArguments({"report", "--model", "b.mgtx", "a.json"}).file, "a.json");
    for (auto bad : std::vector<std::vector<std::string>>{
             {"calc"}, {"calc", "a.json", "-o", "x.pdf"}, {"report", "a.json", "-o"}, {"calc", "a", "b"},
             {"report", "--png"}, {"calc", "a.json", "--module"}, {"calc", "a.json", "--model"}})
        EXPECT_EQ(parseArguments(bad).kind, Invocation::Kind::Error) << bad.back();
}

class Batch : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString home() const { return dir.filePath("home"); }
};

// Guards the result path: engine JSON on stdout, exit 0; the common project name comes from the file.
TEST_F(Batch, CalcPrintsEngineResult) {
    QString f = write(dir, "ok.json", stateDoc({{"b", 300}, {"h", 600}, {"w", 30}, {"L", 6}}));
    Proc r = run(kesto::testpaths::kitdemo(), {"calc", f}, home());
    ASSERT_EQ(r.code, 0) << r.err;
    Json j = Json::parse(r.out);
    EXPECT_EQ(j["status"], "ok");
    // The test program offers the proving module below version 1: gated on the desktop of a release
    // build, it still runs from a script.
    EXPECT_EQ(j["module"], "kitdemo");
    EXPECT_EQ(j["version"], "0.1.0");
    // wu = 30 + 1.2·24e-6·300·600 = 35.184 N/mm; Mu = wu·6000²/8
    EXPECT_NEAR(j["result"]["Mu"].get<double>(), 35.184 * 6000.0 * 6000.0 / 8, 1);
    // A batch run leaves the desktop's remembered inputs alone.
    QFile ini(home() + "/config/KESTO/kesto.ini");
    if (ini.open(QIODevice::ReadOnly)) EXPECT_FALSE(ini.readAll().contains("kitdemocalc"));
}

// Guards the exit statuses: 2 with warnings on stderr for incomplete input, 1 for unreadable files
// and for files that name no usable module.
TEST_F(Batch, ExitStatuses) {
    QString bad = write(dir, "bad.json", stateDoc({{"b", -1}}));
    Proc r = run(kesto::testpaths::kitdemo(), {"calc", bad}, home());
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("b: 보 폭 b는"), std::string::npos) << r.err;
    EXPECT_EQ(Json::parse(r.out)["status"], "input");

    Proc rep = run(kesto::testpaths::kitdemo(), {"report", bad, "-o", dir.filePath("x.pdf")}, home());
    EXPECT_EQ(rep.code, 2);
    EXPECT_NE(rep.err.find("입력을 완성한 뒤 계산서를 만들 수 있습니다"), std::string::npos);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));

    struct Case {
        const char* what;
        QStringList args;
        const char* message;
    };
    QString junk = write(dir, "junk.txt", "hello");
    QString broken = write(dir, "broken.json", "{\"schema\": ");
    QString flat = write(dir, "flat.json", R"({"b": 300})");
    const Case cases[] = {
        {"missing file", {"calc", dir.filePath("none.json")}, "파일을 읽을 수 없습니다"},
        {"not ours", {"calc", junk}, "가 저장한 파일(.json 또는 MGT)이 아닙니다."},
        {"broken JSON", {"report", broken}, "파일을 읽을 수 없습니다"},
        {"flat state without --module", {"calc", flat}, "--module"},
        {"unknown module", {"calc", flat, "--module", "nosuch"}, "nosuch"},
    };
    for (const auto& c : cases) {
        Proc x = run(kesto::testpaths::kitdemo(), c.args, home());
        EXPECT_EQ(x.code, 1) << c.what;
        EXPECT_NE(x.err.find(c.message), std::string::npos) << c.what << ": " << x.err;
        EXPECT_TRUE(x.out.empty()) << c.what;
    }
    // A legacy flat state runs when the module is named.
    Proc named = run(kesto::testpaths::kitdemo(), {"calc", flat, "--module", "kitdemo"}, home());
    EXPECT_EQ(named.code, 0) << named.err;
}

// Hostile files end the run at once with exit 1 and the reason, before anything is computed: deep
// nesting (once a crash), a module entry that is not an object (once silently the defaults), and a
// folder, a device or a named pipe given as the state file (a pipe once hung the run).
TEST_F(Batch, HostileFilesAreRefusedAtOnce) {
    const std::string head = R"({"schema":"calc-state","common":{},"modules":{"kitdemo":{"version":"1.0.0","data":)";
    QString deep = write(dir, "deep.json", head + "{\"b\":" + std::string(50000, '[') + std::string(50000, ']') + "}}}}");
    QString list = write(dir, "list.json", head + "[300, 600]}}}");
    QDir().mkpath(dir.filePath("folder.json"));
    struct Case {
        const char* what;
        QString file;
        const char* message;
    };
    std::vector<Case> cases = {
        {"deep nesting", deep, "64단계"},
        {"data not an object", list, "모듈 「kitdemo」의 입력값(modules.kitdemo.data)이 객체가 아닙니다."},
        {"folder", dir.filePath("folder.json"), "폴더입니다"},
    };
#ifdef Q_OS_UNIX
    const QString fifo = dir.filePath("pipe.json");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    cases.push_back({"named pipe", fifo, "보통 파일이 아닙니다"});
    cases.push_back({"device", "/dev/zero", "보통 파일이 아닙니다"});
#endif
    for (const auto& c : cases)
        for (const char* cmd : {"calc", "report"}) {
            QStringList args{QString::fromLatin1(cmd), c.file};
            if (args.front() == "report") args << "-o" << dir.filePath("x.pdf");
            Proc x = run(kesto::testpaths::kitdemo(), args, home(), 20000);
            EXPECT_EQ(x.code, 1) << c.what << " " << cmd << ": " << x.err;
            EXPECT_NE(x.err.find("파일을"), std::string::npos) << c.what;
            EXPECT_NE(x.err.find(c.message), std::string::npos) << c.what << ": " << x.err;
            EXPECT_TRUE(x.out.empty()) << c.what;
        }
    EXPECT_FALSE(QFile::exists(dir.filePath("x.pdf")));
}

// A text longer than its box is cut on reading and the run says so; the result still comes.
TEST_F(Batch, LongTextsAreCutWithANotice) {
    QString f = write(dir, "long.json", stateDoc({{"b", 300}, {"h", 600}}, {{"projName", std::string(3'000'000, 'x')}}));
    Proc r = run(kesto::testpaths::kitdemo(), {"calc", f}, home());
    ASSERT_EQ(r.code, 0) << r.err.substr(0, 300);
    EXPECT_NE(r.err.find("입력 칸보다 긴 글을 잘라 읽었습니다"), std::string::npos) << r.err.substr(0, 300);
}

// Guards the product binary: it carries no test module, and a state line inside an MGT file is read.
TEST_F(Batch, ProductBinaryAndStateLine) {
    Json doc = Json::parse(stateDoc({{"b", 300}}, {{"projName", "한글 현장"}}));
    std::string mgt = "*UNIT\n   KN, M\n; CALC-STATE " + doc.dump(-1, ' ', true) + "\n*ENDDATA\n";
    QString f = write(dir, "loads.mgt", mgt);
    Proc product = run(kesto::testpaths::kesto(), {"calc", f}, home());
    EXPECT_EQ(product.code, 1);
    EXPECT_NE(product.err.find("kitdemo"), std::string::npos) << product.err;
    Proc demo = run(kesto::testpaths::kitdemo(), {"calc", f}, home());
    EXPECT_EQ(demo.code, 0) << demo.err;
}

// Guards the report path: a PDF where asked, PNG pages in a folder, the default into the download folder.
TEST_F(Batch, ReportWritesPdfAndPngs) {
    QString f = write(dir, "ok.json", stateDoc({{"b", 300}, {"h", 600}}));
    const QString pdf = dir.filePath("out/r.pdf");
    QDir().mkpath(dir.filePath("out"));
    Proc r = run(kesto::testpaths::kitdemo(), {"report", f, "-o", pdf, "--png", dir.filePath("png"), "--no-page-numbers"}, home());
    ASSERT_EQ(r.code, 0) << r.err;
    QFile p(pdf);
    ASSERT_TRUE(p.open(QIODevice::ReadOnly));
    const QByteArray bytes = p.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    const QStringList pngs = QDir(dir.filePath("png")).entryList({"*.png"});
    EXPECT_GE(pngs.size(), 3);
    EXPECT_TRUE(pngs.first().startsWith(QStringLiteral("시험_현장_계산서_01"))) << pngs.first().toStdString();
    Proc d = run(kesto::testpaths::kitdemo(), {"report", f}, home());
    ASSERT_EQ(d.code, 0) << d.err;
    EXPECT_TRUE(QFile::exists(home() + QStringLiteral("/downloads/시험_현장_계산서.pdf"))) << d.out;
}

// A state document from an example file with some module inputs changed.
QString fromExample(const QTemporaryDir& dir, const QString& name, const char* example, const std::string& id,
                    const Json& changes) {
    QFile f(QString::fromStdString(kesto::testpaths::source(example)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << example;
    Json doc = Json::parse(f.readAll().toStdString());
    for (const auto& [k, v] : changes.items()) doc["modules"][id]["data"][k] = v;
    return write(dir, name, doc.dump(2));
}

bool hasKey(const Json& list, const std::string& key) {
    for (const auto& x : list)
        if (x.value("key", std::string()) == key) return true;
    return false;
}

// Guards the batch result: the same keys for every module, the exit status agreeing with `status`
// for calc and for report, a blocked run never "ok" and never with a result, and calc running
// without the window system (an unusable platform plugin would stop any application object).
TEST_F(Batch, VerdictTable) {
    struct Case {
        const char* what;
        const char* example;
        std::string id;
        Json changes;
        const char* status;
        const char* key;  // a blocking item (input, na), a note or a correction (ok) naming this input
    };
    const Case cases[] = {
        {"wind as saved", "examples/wind.json", "wind", Json::object(), "ok", nullptr},
        {"wind Kzt 2.5", "examples/wind.json", "wind", {{"Kzt", 2.5}}, "input", "Kzt"},
        {"wind typed Vo 999", "examples/wind.json", "wind", {{"voMode", "direct"}, {"Vo", 999}}, "ok", "Vo"},
        {"wind KD 0.5", "examples/wind.json", "wind", {{"KD", 0.5}}, "ok", "KD"},
        {"frost station", "examples/frost-seoul.json", "frost", Json::object(), "ok", nullptr},
        {"frost outside the grid", "examples/frost-seoul.json", "frost", {{"noStation", true}, {"lat", 33.4}, {"lon", 126.5}},
         "na", ""},
        {"frost no elevation", "examples/frost-seoul.json", "frost", {{"elevMax", nullptr}}, "input", "elevMax"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString f = fromExample(dir, QStringLiteral("case%1.json").arg(n++), c.example, c.id, c.changes);
        Proc r = run(kesto::testpaths::kesto(), {"calc", f}, home(), 60000, QStringLiteral("kesto-no-such-platform"));
        const int want = std::string(c.status) == "ok" ? 0 : 2;
        ASSERT_EQ(r.code, want) << r.err;
        const Json j = Json::parse(r.out);
        for (const char* k : {"module", "version", "status", "blocking", "notes", "corrections", "result"})
            EXPECT_TRUE(j.contains(k)) << k;
        EXPECT_EQ(j["module"], c.id);
        EXPECT_EQ(j["status"], c.status);
        const bool ok = want == 0;
        EXPECT_EQ(j["blocking"].empty(), ok) << j["blocking"].dump();
        EXPECT_EQ(j["result"].is_null(), std::string(c.status) == "input");
        if (c.key) {
            const Json& where = !ok ? j["blocking"] : (hasKey(j["notes"], c.key) ? j["notes"] : j["corrections"]);
            EXPECT_TRUE(hasKey(where, c.key)) << r.out;
        }
        Proc rep = run(kesto::testpaths::kesto(), {"report", f, "-o", dir.filePath("r.pdf")}, home());
        EXPECT_EQ(rep.code, want) << rep.err;
        QFile::remove(dir.filePath("r.pdf"));
    }
}

// Guards what a script reads of the corrected and noted runs: old and new values of a corrected
// input, a typed speed outside the map's range as a note, and the engine's own record for "na".
TEST_F(Batch, CorrectionsNotesAndNa) {
    Proc kd = run(kesto::testpaths::kesto(), {"calc", fromExample(dir, "kd.json", "examples/wind.json", "wind", {{"KD", 0.5}})}, home());
    const Json c = Json::parse(kd.out)["corrections"];
    ASSERT_EQ(c.size(), 1u) << c.dump();
    EXPECT_EQ(c[0], Json({{"key", "KD"}, {"from", 0.5}, {"to", 0.85}}));

    Proc vo = run(kesto::testpaths::kesto(),
                  {"calc", fromExample(dir, "vo.json", "examples/wind.json", "wind", {{"voMode", "direct"}, {"Vo", 999}})}, home());
    const Json v = Json::parse(vo.out);
    EXPECT_TRUE(v["corrections"].empty()) << v["corrections"].dump();
    EXPECT_TRUE(std::any_of(v["notes"].begin(), v["notes"].end(), [](const Json& n) {
        return n["key"] == "Vo" && n["message"].get<std::string>().find("기본풍속 Vo = 999") != std::string::npos;
    })) << vo.out;

    Proc na = run(kesto::testpaths::kesto(),
                  {"calc", fromExample(dir, "na.json", "examples/frost-seoul.json", "frost", {{"noStation", true}, {"lat", 33.4}, {"lon", 126.5}})},
                  home());
    const Json j = Json::parse(na.out);
    EXPECT_EQ(j["result"]["status"], "적용불가");
    EXPECT_NE(na.err.find("지침 격자 범위 밖입니다"), std::string::npos) << na.err;
}

// Guards the calculation's access to the office's own table: stored by `kesto frost-table import`, it
// turns the built-in table's missing 속초 values into a result for calc and report alike.
TEST_F(Batch, OfficeTableReachesTheCalculation) {
    const QString f = fromExample(dir, "sokcho.json", "examples/frost-seoul.json", "frost", {{"station", "속초"}});
    Proc before = run(kesto::testpaths::kesto(), {"calc", f}, home());
    EXPECT_EQ(before.code, 2) << before.out;
    EXPECT_EQ(Json::parse(before.out)["status"], "na");
    Proc imp = run(kesto::testpaths::kesto(), {"frost-table", "import", write(dir, "office.csv", frost::test::completeStationsCsv())}, home());
    ASSERT_EQ(imp.code, 0) << imp.err;
    Proc after = run(kesto::testpaths::kesto(), {"calc", f}, home());
    ASSERT_EQ(after.code, 0) << after.err;
    const Json j = Json::parse(after.out);
    EXPECT_EQ(j["status"], "ok");
    EXPECT_NE(j["result"]["동결지수표"].get<std::string>().find("office.csv"), std::string::npos) << after.out;
    Proc rep = run(kesto::testpaths::kesto(), {"report", f, "-o", dir.filePath("s.pdf")}, home());
    EXPECT_EQ(rep.code, 0) << rep.err;
}

// A tool window with a calculation answers `kesto calc` from its saved inputs; it has no report.
TEST_F(Batch, ToolCalculation) {
    Proc r = run(kesto::testpaths::kesto(), {"calc", fromExample(dir, "dl.json", "examples/devlen-d22-detailed.json", "devlen", Json::object())},
                 home(), 60000, QStringLiteral("kesto-no-such-platform"));
    ASSERT_EQ(r.code, 0) << r.err;
    const Json j = Json::parse(r.out);
    EXPECT_EQ(j["module"], "devlen");
    const Json& d22 = j["result"]["rows"][4];
    ASSERT_EQ(d22["key"], "D22");
    EXPECT_NEAR(d22["tens"]["bo"]["ld"].get<double>(), 1087.6, 0.5);
    EXPECT_NEAR(d22["tens"]["xb"]["ld"].get<double>(), 782.2, 0.5);
    EXPECT_NEAR(d22["head"]["psi"].get<double>(), 1.2757, 1e-4);
    Proc bad = run(kesto::testpaths::kesto(), {"calc", fromExample(dir, "dl0.json", "examples/devlen-d22-detailed.json", "devlen", {{"fck", 0}})},
                   home(), 60000, QStringLiteral("kesto-no-such-platform"));
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(Json::parse(bad.out)["blocking"][0]["key"], "fck");
    Proc rep = run(kesto::testpaths::kesto(), {"report", fromExample(dir, "dl1.json", "examples/devlen-d22-detailed.json", "devlen", Json::object()),
                                               "-o", dir.filePath("r.pdf")}, home());
    EXPECT_EQ(rep.code, 1);
    EXPECT_NE(rep.err.find("계산서를 만드는 모듈이 아닙니다"), std::string::npos) << rep.err;
}

}  // namespace
}  // namespace kesto::shell
