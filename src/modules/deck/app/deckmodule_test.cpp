// The deck-slab screen as a user drives it: a run from a saved file, the report, bad input.
#include "modules/deck/app/deckmodule.h"

#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"

namespace kesto {
namespace {

Json exampleData() {
    QFile f(QString::fromStdString(testpaths::source("examples/deck-truss.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString())["modules"]["deck"]["data"];
}

TEST(DeckScreen, RunsReportsAndRefusesBadInput) {
    test::clearSettings();
    ModuleRoot root(QStringLiteral("deck"));
    root.resize(1200, 900);
    const ModuleRecord rec = deck::deckRecord();
    auto api = rec.mount(root);
    auto* kit = dynamic_cast<kit::KitModule*>(api.get());
    ASSERT_NE(kit, nullptr);
    api->setState(exampleData());
    api->calc();
    ASSERT_TRUE(api->hasResult());
    const Json r = kit->R().result;
    EXPECT_EQ(r["in"]["kind"], "truss");
    EXPECT_EQ(r["schedule"]["SLAB"], "DS1");
    EXPECT_EQ(kit->R().statusText(), "정상");
    // The four tables offered for the workbook; the schedule is one row under its header.
    auto* tables = dynamic_cast<TableSource*>(api.get());
    ASSERT_NE(tables, nullptr);
    const std::vector<NamedTable> t = tables->tables();
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[2].name, QStringLiteral("데크 슬래브 일람표"));
    EXPECT_EQ(t[2].el->rowCount(), 2);
    ReportKit rk(ReportMode::Full);
    api->renderReport(rk);
    EXPECT_GE(rk.pageCount(), 2);
    if (const QByteArray dir = qgetenv("KESTO_SHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromUtf8(dir));
        root.show();
        root.grab().save(QString::fromUtf8(dir) + "/deck.png");
    }

    // No thickness: the result goes, the message names the field.
    kit->setValue("H", 0);
    api->calc();
    EXPECT_EQ(kit->R().statusText(), "입력미완");
    ASSERT_FALSE(kit->R().warnings.empty());
    EXPECT_EQ(kit->R().warnings[0].key, "H");
    EXPECT_EQ(kit->R().warnings[0].message, "슬래브 두께는 0보다 커야 합니다");
    EXPECT_FALSE(api->canReport().ok);
}

}  // namespace
}  // namespace kesto
