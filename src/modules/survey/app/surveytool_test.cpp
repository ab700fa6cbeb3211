// The survey tool window as a user drives it: typed inputs, the table, copy, clear and the field sheet.
#include "modules/survey/app/surveytool.h"

#include <QLineEdit>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/report/reportkit.h"
#include "core/settingsstore.h"

namespace kesto::survey {
namespace {

TEST(SurveyTool, TypedInputsTableCopyAndClear) {
    SettingsStore::instance().remove(QString::fromLatin1(kSettingsKey));
    SurveyTool t;
    EXPECT_FALSE(t.view().ready);
    t.copyTable();
    EXPECT_EQ(t.lastToast(), QStringLiteral("연면적·층수 입력 필요"));

    t.setField("area", "30,000");
    t.setField("floors", "12");
    ASSERT_TRUE(t.view().ready);
    EXPECT_EQ(t.view().n, 4);
    ASSERT_NE(t.itemTable(), nullptr);
    EXPECT_EQ(t.itemTable()->item(t.itemTable()->rowCount() - 1, 3)->text(), QStringLiteral("108"));
    // Kept in the settings store for the next opening.
    SurveyTool again;
    EXPECT_EQ(again.view().n, 4);

    t.copyTable();
    EXPECT_TRUE(t.lastToast().startsWith(QStringLiteral("표 복사 · ")));
    EXPECT_TRUE(t.copiedText().contains(QStringLiteral("합계\t\t기본 108 · 선택 0\t\t108")));
    EXPECT_TRUE(t.copiedHtml().startsWith(QStringLiteral("<table")));

    // A filled number that does not count is outlined.
    t.setField("floors", "열두");
    ASSERT_NE(t.edit("floors"), nullptr);
    EXPECT_FALSE(t.edit("floors")->styleSheet().isEmpty());
    EXPECT_EQ(t.view().su.floors.dia, 0);
    EXPECT_EQ(t.view().n, 4);  // by area alone

    const auto sheet = t.fieldSheet();
    EXPECT_EQ(sheet->pageCount(), 1);

    t.clear();
    EXPECT_FALSE(t.view().ready);
    EXPECT_EQ(t.state()["area"], "");
}

TEST(SurveyTool, SeismicTask) {
    SettingsStore::instance().remove(QString::fromLatin1(kSettingsKey));
    SurveyTool t;
    t.setField("kind", "seis");
    t.setField("units", "5");
    t.setField("drawings", false);
    t.setField("grade", "특");
    ASSERT_TRUE(t.view().ready);
    int total = 0;
    for (const auto& r : t.view().rows) total += r.qty.value_or(0);
    EXPECT_EQ(total, t.view().sums.total);
    EXPECT_EQ(t.view().sums.total, 135 + 2 + 6 + 20 + 45 + 10);
    EXPECT_EQ(t.fieldSheet()->pageCount(), 1);
}

}  // namespace
}  // namespace kesto::survey
