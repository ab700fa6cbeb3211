/*
 * Drives RebarTool through the same public calls the window's controls use, then checks the kept
 * state in SettingsStore, the computed sheet, the result HTML, the clipboard and the print kit,
 * and also runs the command-line program on an example file. The kept state is shared by every
 * window in the process, so each test resets it first, and one window's changes become the next
 * window's starting point.
 */
#include "modules/rebar/app/rebartool.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>

#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/testsupport/runprogram.h"
#include "core/testsupport/testpaths.h"

using namespace kesto;
using namespace kesto::rebar;

namespace {

// An empty argument removes the kept state so the window starts from its defaults; any other text
// is stored as the raw kept state, even text that is not JSON.
void resetState(const QString& stored = {}) {
    if (stored.isEmpty()) SettingsStore::instance().remove(QString::fromLatin1(STATE_KEY));
    else SettingsStore::instance().set(QString::fromLatin1(STATE_KEY), stored);
}

using Proc = kesto::testpaths::ProgramRun;

// Runs the program with its own home directory so its settings do not mix with those of the tests.
Proc runKesto(const QStringList& args, const QString& home) { return kesto::testpaths::runProgram(kesto::testpaths::kesto(), args, home); }

// Reads back what the tool stored; if nothing was stored, this returns a null Json.
Json storedState() {
    const auto v = SettingsStore::instance().get(QString::fromLatin1(STATE_KEY));
    return v ? Json::parse(v->toStdString(), nullptr, false) : Json();
}

}  // namespace

TEST(RebarTool, TablesFollowEveryChangeAndTheStateIsKept) {
    resetState();
    RebarTool t;
    ASSERT_EQ(t.sheet().tab, "slab");
    EXPECT_EQ(t.sheet().blocks.size(), 2u);  // 200 and 1000 mm
    EXPECT_TRUE(t.resultHtml().contains(QStringLiteral("40.80")));
    EXPECT_TRUE(t.resultHtml().contains(QStringLiteral("&lt;min")));
    // Every setValue is stored immediately, before any window is closed.
    t.setValue(QStringLiteral("mu"), "30");
    EXPECT_EQ(storedState()["mu"], "30");
    // An empty spacing list gives no slab blocks, and the result area shows the empty-slab message
    // instead of tables.
    t.setValue(QStringLiteral("sp"), "");
    EXPECT_TRUE(t.sheet().blocks.empty());
    EXPECT_TRUE(t.resultHtml().contains(QString::fromUtf8(EMPTY_SLAB)));

    RebarTool again;  // a new window starts from what was kept
    EXPECT_EQ(again.state()["mu"], "30");
    EXPECT_EQ(again.state()["sp"], "");
    again.setTab(QStringLiteral("beam"));
    EXPECT_EQ(again.sheet().blocks.size(), 3u);  // D22, D25 and the stirrup table
    EXPECT_EQ(storedState()["tab"], "beam");

    // Stored text that does not parse falls back to the default state: the slab tab with two
    // thickness rows.
    resetState(QStringLiteral("{not json"));
    RebarTool broken;
    EXPECT_EQ(broken.state()["tab"], "slab");
    EXPECT_EQ(broken.state()["thick"].size(), 2u);
}

TEST(RebarTool, RowsBarsAndPairs) {
    resetState();
    RebarTool t;
    t.addRow(QStringLiteral("thick"));
    // A new thickness row is added with t 1100 and cc 20, as numbers.
    EXPECT_EQ(t.state()["thick"].back(), (Json{{"t", 1100.0}, {"cc", 20.0}}));
    t.removeRow(QStringLiteral("thick"), 0);
    t.removeRow(QStringLiteral("thick"), 0);
    // Removing rows stops at one, so the third removal leaves the single row that remains.
    t.removeRow(QStringLiteral("thick"), 0);  // the last row stays
    EXPECT_EQ(t.state()["thick"].size(), 1u);
    t.addRow(QStringLiteral("secs"));
    EXPECT_EQ(t.state()["secs"].back(), (Json{{"b", 400.0}, {"h", 700.0}, {"cc", 40.0}}));
    // Row values keep the raw text even when it is not a number.
    t.setRowValue(QStringLiteral("secs"), 1, QStringLiteral("b"), QStringLiteral("abc"));
    EXPECT_EQ(t.state()["secs"][1]["b"], "abc");

    // Toggling adds a bar that is absent and removes one that is present, so D32 goes in and D10
    // comes out.
    t.toggleBar(QStringLiteral("bars"), QStringLiteral("D32"));
    t.toggleBar(QStringLiteral("bars"), QStringLiteral("D10"));
    EXPECT_EQ(t.state()["bars"], Json({"D13", "D16", "D19", "D22", "D32"}));

    t.setValue(QStringLiteral("customOn"), true);
    // A pair of equal diameters is refused with a toast, and custom stays empty.
    t.addPair(QStringLiteral("D22"), QStringLiteral("D22"));
    EXPECT_EQ(t.lastToast(), QStringLiteral("같은 직경은 인접 조합에 있음"));
    EXPECT_TRUE(t.state()["custom"].empty());
    t.addPair(QStringLiteral("D22"), QStringLiteral("D16"));
    // Adding the same pair a second time does not duplicate it.
    t.addPair(QStringLiteral("D22"), QStringLiteral("D16"));
    EXPECT_EQ(t.state()["custom"].size(), 1u);
    const auto& head = t.sheet().blocks[0].rows[0];
    // The custom pair shows up as the last column of the first block, labelled like comboLabel
    // does it.
    EXPECT_EQ(head.back().text, "D22+16");
    t.removePair(0);
    EXPECT_TRUE(t.state()["custom"].empty());

    t.setValue(QStringLiteral("mu"), 20);
    t.setValue(QStringLiteral("muB"), 100);
    t.setValue(QStringLiteral("vu"), 50);
    // clearLoads sets all three loads to empty strings, not to zero.
    t.clearLoads();
    for (const char* k : {"mu", "muB", "vu"}) EXPECT_EQ(t.state()[k], "") << k;
}

TEST(RebarTool, CopyAndPrint) {
    resetState();
    RebarTool t;
    // The copy places the tables on the clipboard both as HTML, with < escaped, and as
    // tab-separated text; the toast reports the row count.
    t.copyTables();
    EXPECT_EQ(t.lastToast(), QStringLiteral("표 복사 · %1행").arg(t.sheet().tableRows()));
    const QMimeData* m = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->html().contains(QStringLiteral("20.83&lt;min")));
    EXPECT_TRUE(m->text().contains(QStringLiteral("@200\t20.83<min")));

    const auto kit = t.printKit();
    ASSERT_GE(kit->pageCount(), 1);
    EXPECT_EQ(kit->footerCode(), QStringLiteral("Rebar Table Ver 0.1.0"));
    // Page and window images are written only when KESTO_SHOT_DIR is set, at a scale of 100/96.
    const QByteArray shots = qgetenv("KESTO_SHOT_DIR");
    for (int i = 0; i < kit->pageCount() && !shots.isEmpty(); ++i) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        kit->pageImage(i, 100.0 / 96).save(QString::fromLocal8Bit(shots) + QStringLiteral("/rebar-slab-%1.png").arg(i + 1));
    }
    t.setTab(QStringLiteral("beam"));
    t.setValue(QStringLiteral("secs"), Json::array({Json{{"b", 400}, {"h", 600}, {"cc", 40}}, Json{{"b", 500}, {"h", 800}, {"cc", 40}}}));
    t.setValue(QStringLiteral("muB"), 300);
    t.setValue(QStringLiteral("vu"), 250);
    const auto beamKit = t.printKit();
    for (int i = 0; i < beamKit->pageCount() && !shots.isEmpty(); ++i)
        beamKit->pageImage(i, 100.0 / 96).save(QString::fromLocal8Bit(shots) + QStringLiteral("/rebar-beam-%1.png").arg(i + 1));
    if (!shots.isEmpty()) {
        t.resize(980, 900);
        t.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/rebar-window.png"));
    }

    // With no main bars the beam tab has no tables, so copying and printing both refuse with a
    // toast.
    t.setValue(QStringLiteral("mains"), Json::array());
    t.copyTables();
    EXPECT_EQ(t.lastToast(), QStringLiteral("복사할 표 없음"));
    t.print();
    EXPECT_EQ(t.lastToast(), QStringLiteral("표가 없습니다"));
}

TEST(RebarCommandLine, CalcAnswersAndReportIsRefused) {
    QTemporaryDir d;
    const QString home = d.filePath("home");
    const QString example = QString::fromStdString(testpaths::source("examples/rebar-tables.json"));
    // calc prints JSON with a status and a result; the temporary home keeps user settings out of
    // the run.
    const Proc c = runKesto({"calc", example}, home);
    ASSERT_EQ(c.code, 0) << c.err;
    const Json j = Json::parse(c.out);
    EXPECT_EQ(j["status"], "ok");
    const Json& slab = j["result"]["slab"];
    ASSERT_EQ(slab.size(), 2u);
    EXPECT_NEAR(slab[0]["AsMin"].get<double>(), 400, 1e-9);
    EXPECT_NEAR(slab[0]["cols"][0]["cells"][0]["main"]["phiMn"].get<double>(), 40.80, 0.005);
    EXPECT_EQ(j["result"]["slab"][0]["cols"].back()["label"], "D22+16");
    // Beam rows start at two bars, so index 6 is the 8-bar row, the first one flagged lt.
    EXPECT_EQ(j["result"]["beam"][1]["rows"][6]["lt"], true);  // 8-D25
    // A tool makes no report.
    const Proc r = runKesto({"report", example, "-o", d.filePath("x.pdf")}, home);
    // report is refused with exit code 1 and a message on stderr.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("계산서를 만드는 모듈이 아닙니다"), std::string::npos) << r.err;
}
