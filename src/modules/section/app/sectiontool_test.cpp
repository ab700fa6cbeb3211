#include "modules/section/app/sectiontool.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "core/files.h"
#include "core/settingsstore.h"

using namespace kesto::section;

namespace {
void resetCart(const QString& json = QString()) {
    if (json.isEmpty())
        kesto::SettingsStore::instance().remove(CART_KEY);
    else
        kesto::SettingsStore::instance().set(CART_KEY, json);
}
}  // namespace

// The list a user sees: grouped H series by default, cross-family search, filters that pick a weight order.
TEST(SectionTool, ListSearchAndFilters) {
    resetCart();
    SectionTool t;
    ASSERT_TRUE(t.loaded());
    EXPECT_TRUE(t.groupHeads().front().startsWith(QStringLiteral("세폭 ")));
    EXPECT_EQ(t.groupHeads().size(), 3);
    EXPECT_TRUE(t.footerText().contains(QStringLiteral("KS D 3502:2022 · 3568:2025 · 3566 · %1종").arg(t.engine().meta().count)));

    t.setQuery("h400*200");
    EXPECT_TRUE(t.listedNames().contains("H-400x200x8x13"));
    EXPECT_TRUE(t.groupHeads().isEmpty());
    t.setQuery("999x999");
    EXPECT_EQ(t.emptyText(), QStringLiteral("해당 규격이 없습니다"));
    // A mill size outside KS is named as such instead of "not found".
    t.setQuery("H-386x299x9x14");
    EXPECT_TRUE(t.emptyText().contains(QStringLiteral("KS 미수록")));

    t.chooseFamily(QStringLiteral("H형강"));
    t.setFilter("minZx", "1000");
    ASSERT_TRUE(t.sort().has_value());
    EXPECT_EQ(t.sort()->key, "W");
    EXPECT_EQ(t.filterBadge(), 1);
    EXPECT_EQ(t.listedNames().front(), "H-396x199x7x11");
    t.setFilter("maxW", "abc");  // not a number: no filter
    EXPECT_EQ(t.filterBadge(), 1);
    t.setFilter("maxH", "100");
    EXPECT_EQ(t.emptyText(), QStringLiteral("조건에 맞는 규격이 없습니다"));
    t.clearFilters();
    t.clickSort("Zx");
    EXPECT_TRUE(t.sort()->desc) << "Zx opens largest first";
    t.clickSort("Zx");
    EXPECT_FALSE(t.sort()->desc) << "a second click on the same key flips it";
    t.clickSort("W");
    EXPECT_FALSE(t.sort()->desc) << "W opens lightest first";
    // A family no source had says so where the user looks for it.
    t.chooseFamily(QStringLiteral("I형강"));
    EXPECT_TRUE(t.listedNames().isEmpty());
    EXPECT_TRUE(t.emptyText().contains(QStringLiteral("공개된 원자료가 없어")));
}

// Details name derived values as computed, and the self weight follows the standard's rounding.
TEST(SectionTool, DetailsMarkComputedValues) {
    resetCart();
    SectionTool t;
    t.select("H-400x200x8x13");
    const QString d = t.detailText();
    EXPECT_TRUE(d.contains(QStringLiteral("자중 6 m = 396 kg")));
    EXPECT_TRUE(d.contains(QStringLiteral("계산값")));
    EXPECT_TRUE(d.contains("MGT"));
    const QString v = t.valuesText();
    EXPECT_TRUE(v.startsWith(QStringLiteral("규격\tH-400x200x8x13\n규격군\tH형강\n")));
    EXPECT_TRUE(v.contains(QStringLiteral("Zx (cm³)\t1,190\t계산값")));
    EXPECT_TRUE(v.contains(QStringLiteral("Ix (cm⁴)\t23,700\n")));
    t.select("H-462x418x32x52");
    EXPECT_TRUE(t.detailText().contains(QStringLiteral("확인이 필요한 값이 있습니다")));
    t.select("PFC-100x50x4.5x7.5");
    EXPECT_FALSE(t.detailText().split('\n').contains("MGT")) << "no MGT for a section Gen does not have";
}

// The collection survives a new window, drops stale names, and numbers its MGT block from start by gap.
TEST(SectionTool, CartAndBatchMgt) {
    resetCart(R"(["H-400x200x8x13", "H-1x1x1x1", "L-100x100x10"])");
    {
        SectionTool t;
        EXPECT_EQ(t.cart(), (QStringList{"H-400x200x8x13", "L-100x100x10"}));
        t.clickAdd("PFC-100x50x4.5x7.5", false);
        t.clickAdd("□-200x100x4.5", false);
        t.clickAdd("Ø-216.3x8.2", false);
    }
    SectionTool t;
    ASSERT_EQ(t.cart().size(), 5);
    QString summary, skipped;
    const MgtText m = t.batchMgt(101, 2, &summary, &skipped);
    ASSERT_TRUE(m.ok) << m.error;
    EXPECT_EQ(summary, QStringLiteral("단면 4개 · iSEC 101 ~ 107 [101, 103, 105, 107]"));
    EXPECT_EQ(skipped, QStringLiteral("담은 단면 1종을 뺐습니다. Gen 단면 DB에 없는 규격입니다: PFC-100x50x4.5x7.5"));
    EXPECT_TRUE(QString::fromStdString(m.text).contains("   107, DBUSER, P 216.3x8.2"));
    EXPECT_EQ(t.compareText().split('\n').first().split('\t').size(), 6);

    t.clearCart();
    EXPECT_EQ(t.batchMgt(1, 1).error, "담은 단면이 없습니다");
    t.clickAdd("PFC-100x50x4.5x7.5", false);
    EXPECT_EQ(t.batchMgt(1, 1).error, "담은 단면은 Gen 단면 DB에 없습니다");
    EXPECT_TRUE(t.compareText().isEmpty());
    t.clearCart();
    EXPECT_EQ(kesto::SettingsStore::instance().get(CART_KEY).value_or("x"), "[]");
}

// Shift+click adds the rows between the last clicked one and this one, or removes them when all were in.
TEST(SectionTool, ShiftRange) {
    resetCart();
    SectionTool t;
    t.chooseFamily(QStringLiteral("등변ㄱ형강"));
    const QStringList rows = t.listedNames();
    ASSERT_GE(rows.size(), 5);
    t.clickAdd(rows[1], false);
    t.clickAdd(rows[4], true);
    EXPECT_EQ(t.cart(), rows.mid(1, 4));
    t.clickAdd(rows[1], true);
    EXPECT_TRUE(t.cart().isEmpty());
}

// The single MGT page writes a file named after the section, without overwriting an earlier one.
TEST(SectionTool, SingleMgtPageAndFileName) {
    resetCart();
    SectionTool t;
    t.select("□-200x100x4.5");
    EXPECT_EQ(SectionTool::cartFileName("□-200x100x4.5"), "_-200x100x4.5.mgt");
    const MgtText m = t.singleMgt(3);
    ASSERT_TRUE(m.ok);
    EXPECT_TRUE(QString::fromStdString(m.text).contains("   3, DBUSER, B 200x100x4.5"));
    t.openMgtSingle();
    EXPECT_EQ(t.page(), 1);
    auto* text = t.findChild<QPlainTextEdit*>("mgt-text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().contains("*SECTION"));
    QPushButton* save = nullptr;
    for (auto* b : t.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("파일로 저장")) save = b;
    ASSERT_NE(save, nullptr);
    save->click();
    save->click();
    const QDir dir(kesto::downloadDir());
    EXPECT_TRUE(dir.exists("_-200x100x4.5.mgt"));
    EXPECT_TRUE(dir.exists("_-200x100x4.5 (1).mgt"));
    t.showMain();
    EXPECT_EQ(t.page(), 0);
}
