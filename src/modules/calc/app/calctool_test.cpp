/*
 * Drives the calculator window through its test-facing calls and through real key events, and runs
 * the program's command line on an example file. Each window test first removes the saved state
 * under STATE_KEY, so the mode, angle unit and unit lines of an earlier test do not carry over.
 * Some tests then build a second window to check what the first one kept. The last test reads the
 * JSON the calc command prints for the keypad and the unit lines.
 */
#include "modules/calc/app/calctool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>

#include "core/settingsstore.h"
#include "core/testsupport/runprogram.h"
#include "core/testsupport/testpaths.h"

using namespace kesto;
using namespace kesto::calc;

namespace {

using Proc = kesto::testpaths::ProgramRun;

// Runs the program binary with the given arguments and home directory; the returned record carries
// the exit code, the output and the error text used below.
Proc runKesto(const QStringList& args, const QString& home) { return kesto::testpaths::runProgram(kesto::testpaths::kesto(), args, home); }

// Drops the saved calculator state, so a window built next starts in standard mode with no stored
// lines.
void resetState() { SettingsStore::instance().remove(QString::fromLatin1(STATE_KEY)); }

// SkipEmptyParts means repeated spaces press nothing extra: "2 + 3" presses exactly three keys.
void keys(CalcTool& t, const QString& seq) {
    for (const QString& k : seq.split(QLatin1Char(' '), Qt::SkipEmptyParts)) t.press(k);
}

}  // namespace

// There is no precedence: 2 + 3 gives 5, then × 4 gives 20, and the line shows × for the "*" key.
TEST(CalcTool, KeypadAndSecondSet) {
    resetState();
    CalcTool t;
    keys(t, QStringLiteral("2 + 3 * 4 ="));
    EXPECT_EQ(t.displayText(), QStringLiteral("20"));
    EXPECT_EQ(t.lineText(), QStringLiteral("2 + 3 × 4 ="));
    t.press(QStringLiteral("C"));
    // Physical keys reach the pad.
    for (const char* k : {"1", "2", "3", "4", "*", "2"}) {
        // Key code 0 with only text, so the window has to map the typed text to a pad key; 1234 ×
        // 2 must give 2468, shown grouped as 2,468.
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(k));
        QApplication::sendEvent(&t, &e);
    }
    // Return has to act as "=".
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&t, &enter);
    EXPECT_EQ(t.displayText(), QStringLiteral("2,468"));

    t.setScientific(true);
    t.setSecond(true);
    keys(t, QStringLiteral("C 8 cube"));  // the second set holds for one press
    EXPECT_EQ(t.displayText(), QStringLiteral("512"));
    EXPECT_EQ(t.lineText(), QStringLiteral("cube(8)"));
    // The angle unit must be stored as soon as it is pressed, because the second window is built
    // while t still exists.
    t.press(QStringLiteral("rad"));
    CalcTool again;  // mode and angle unit are kept
    EXPECT_TRUE(again.scientific());
    EXPECT_EQ(again.keyState().ang, Angle::Rad);
}

TEST(CalcTool, MaterialPanel) {
    resetState();
    CalcTool t;
    t.openPanel(true);
    // With no search text, every material row is listed.
    EXPECT_EQ(t.panelNames().size(), 105);
    // Latin search text matches these two Korean names, so matching is not limited to the shown
    // name text.
    t.search(QStringLiteral("rc"));
    EXPECT_EQ(t.panelNames(), (QStringList{QStringLiteral("철근콘크리트"), QStringLiteral("철골철근콘크리트")}));
    t.search(QStringLiteral("없는재료"));
    EXPECT_EQ(t.panelEmptyText(), QStringLiteral("찾는 이름이 없습니다."));
    // With "2 ×" pending, the picked material becomes the right operand and the line shows its
    // name, value and unit.
    keys(t, QStringLiteral("2 *"));
    ASSERT_TRUE(t.pick(QStringLiteral("강재")));
    EXPECT_EQ(t.displayText(), QStringLiteral("77"));
    EXPECT_EQ(t.lineText(), QStringLiteral("2 × 강재 77 kN/m³"));
    EXPECT_EQ(t.unitTag(), QStringLiteral("kN/m³"));
    // 2 × 77 = 154; the pending operator from before the pick is still applied.
    t.press(QStringLiteral("="));
    EXPECT_EQ(t.displayText(), QStringLiteral("154"));
    // 5 ÷ 0 leaves a division error on the display; the pick below starts afresh instead of being
    // blocked by it.
    keys(t, QStringLiteral("5 / 0 ="));
    ASSERT_TRUE(t.pick(QStringLiteral("차폐용콘크리트")));  // picking clears the error
    EXPECT_EQ(t.displayText(), QStringLiteral("58.8"));
    EXPECT_EQ(t.lineText(), QStringLiteral("차폐용콘크리트 58.8 kN/m³"));
}

TEST(CalcTool, UnitLines) {
    resetState();
    {
        CalcTool t;
        // 2.4 t/m3 × 0.2 m is 0.48 t/m², about 4.707192 kN/m² with standard gravity, shown as
        // 4.7072 kN/m².
        t.enterLine(QStringLiteral("w = 2.4 t/m3 × 0.2 m"));
        // The failing second line still keeps its place, so "#1" on the third line refers to the
        // first result: 4.707192 × 3 = 14.121576, shown as 14.122 kN/m.
        t.enterLine(QStringLiteral("1 kN + 1 m"));
        t.enterLine(QStringLiteral("#1 × 3 m"));
        const QStringList r = t.results();
        ASSERT_EQ(r.size(), 3);
        EXPECT_TRUE(r[0].endsWith(QStringLiteral("4.7072 kN/m²")));
        EXPECT_TRUE(r[1].endsWith(QStringLiteral("단위가 달라 더할 수 없습니다. 힘과 길이")));
        EXPECT_TRUE(r[2].endsWith(QStringLiteral("14.122 kN/m")));
        // A screenshot is taken only when this environment variable names a directory.
        const QByteArray shots = qgetenv("KESTO_SHOT_DIR");
        if (!shots.isEmpty()) {
            QDir().mkpath(QString::fromLocal8Bit(shots));
            t.setScientific(true);
            t.openPanel(true);
            t.resize(t.sizeHint());
            t.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/calc-window.png"));
        }
    }
    // The three lines outlive the first window; clearLines must leave no results.
    CalcTool again;
    EXPECT_EQ(again.results().size(), 3);
    again.clearLines();
    EXPECT_TRUE(again.results().isEmpty());
}

TEST(CalcCommandLine, ExampleLinesAndKeys) {
    // The run gets its own home directory inside a temporary folder that is removed when the test
    // ends.
    QTemporaryDir d;
    const QString home = d.filePath("home");
    const Proc c = runKesto({"calc", QString::fromStdString(testpaths::source("examples/calc-expressions.json"))}, home);
    ASSERT_EQ(c.code, 0) << c.err;
    const Json j = Json::parse(c.out);
    EXPECT_EQ(j["status"], "ok");
    // The example's keys reach 153, the same sequence result as the parenthesis case of the keypad
    // tests.
    EXPECT_EQ(j["result"]["keypad"]["display"], "153");
    const Json& lines = j["result"]["lines"];
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0]["text"], "4.8 kN/m²");
    EXPECT_EQ(lines[2]["text"], "5.9768 kN/m²");
    EXPECT_EQ(lines[3]["text"], "20.919 kN/m");
    EXPECT_EQ(lines[4]["text"], "90000 cm⁴");
}
