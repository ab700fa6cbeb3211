/*
 * Drives a ScaleTool the way a user would. It pastes a reaction table, checks the reading line and
 * the result rows for each direction, then changes k and opens a second dialog that loads the
 * saved state. Last, it clears the dialog and falls back to typed base shears. Settings are
 * cleared first so that state saved by earlier runs cannot decide what the dialog loads.
 */
#include "modules/cm/app/scaletool.h"

#include <gtest/gtest.h>

#include "core/settingsstore.h"
#include "core/testsupport/fakemodules.h"

namespace kesto::cm {
namespace {

TEST(ScaleTool, PasteReadsAndCalculates) {
    test::clearSettings();
    ScaleTool t;
    EXPECT_FALSE(t.hasResult());
    // Four summation rows, one per case. For X, Vs is 1000 and Vd is 800, so Cm = 0.85·1000/800 =
    // 1.0625, shown as 1.063 next to Vmin = 0.85·1000 = 850. For Y, 0.85·1000/900 ≈ 0.944, and it
    // is applied as 1.000.
    t.setText(QStringLiteral("SUMMATION\tEX\t1,000\t0\t0\nSUMMATION\tEY\t0\t1000\t0\nSUMMATION\tRX\t800\t0\t0\nSUMMATION\tRY\t0\t900\t0\n"));
    EXPECT_EQ(t.readingText(), QStringLiteral("케이스 4 · 줄 4 · 합계행 4"));
    t.run();
    ASSERT_TRUE(t.hasResult()) << t.messageText().toStdString();
    const QByteArray dir = qgetenv("KESTO_SHOT_DIR");
    if (!dir.isEmpty()) {
        t.resize(720, 900);
        t.show();
        t.grab().save(QString::fromUtf8(dir) + "/scale.png");
    }
    const QString all = t.resultLines().join('\n');
    EXPECT_TRUE(all.contains(QStringLiteral("X|EX|1,000.0|RX|800.0|850.0|1.063|1.063|보정 필요"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("Y|EY|1,000.0|RY|900.0|850.0|0.944|1.000|보정 불필요"))) << all.toStdString();
    // Changing k drops the result; a k out of range is refused.
    t.setK(0.4);
    EXPECT_FALSE(t.hasResult());
    t.run();
    EXPECT_EQ(t.messageText(), QStringLiteral("하한 비율은 0.50 ~ 1.00 입니다"));
    EXPECT_FALSE(t.hasResult());

    // What was pasted comes back with a new dialog.
    t.setK(0.85);
    // It is built after k is back in range and reads the saved state, so it can run without
    // anything being pasted again.
    ScaleTool again;
    again.run();
    EXPECT_TRUE(again.hasResult()) << again.messageText().toStdString();

    t.clear();
    t.run();
    EXPECT_EQ(t.messageText(), QStringLiteral("젠 반력 표를 붙여 넣거나 V 값을 직접 입력하십시오"));
    // The manual slots are filled in the order 정적 X, 동적 X, 정적 Y, 동적 Y given in the header, which
    // differs from the engine's Manual order.
    t.setManual(0, QStringLiteral("1000"));
    t.setManual(1, QStringLiteral("800"));
    t.setManual(2, QStringLiteral("1000"));
    t.setManual(3, QStringLiteral("900"));
    t.run();
    EXPECT_TRUE(t.hasResult());
    EXPECT_TRUE(t.resultLines().join('\n').contains(QStringLiteral("직접 입력")));
}

}  // namespace
}  // namespace kesto::cm
