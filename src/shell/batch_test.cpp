// kesto calc / kesto report run as a user runs them: the real programs on state files.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include "base/json.h"
#include "shell/commandline.h"
#include "core/testsupport/testpaths.h"

namespace kesto::shell {
namespace {

struct Proc {
    int code = -1;
    std::string out, err;
};

Proc run(const std::string& binary, const QStringList& args, const QString& home, int timeoutMs = 60000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");  // the batch command must not need it
    env.insert("HOME", home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("KESTO_DOWNLOAD_DIR", home + "/downloads");
    p.setProcessEnvironment(env);
    p.start(QString::fromStdString(binary), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, {}, "timed out"};
    }
    return {p.exitCode(), p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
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
    for (auto bad : std::vector<std::vector<std::string>>{
             {"calc"}, {"calc", "a.json", "-o", "x.pdf"}, {"report", "a.json", "-o"}, {"calc", "a", "b"},
             {"report", "--png"}, {"calc", "a.json", "--module"}})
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
    // wu = 30 + 1.2·24e-6·300·600 = 35.184 N/mm; Mu = wu·6000²/8
    EXPECT_NEAR(j["Mu"].get<double>(), 35.184 * 6000.0 * 6000.0 / 8, 1);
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

}  // namespace
}  // namespace kesto::shell
