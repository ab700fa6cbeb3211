// The basement-wall and stair screens as a user drives them: a run, the storey and soil tables with
// their refusals, and the report.
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"
#include "modules/stair/app/stairmodule.h"
#include "modules/wall/app/wallmodule.h"

namespace kesto {
namespace {

// Members are destroyed in reverse order, so api goes before the root it was mounted on; kit() and
// result() cast the api, and result() assumes it is a ResultSource.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    kit::KitModule* kit() const { return dynamic_cast<kit::KitModule*>(api.get()); }
    Json result() const { return dynamic_cast<ResultSource*>(api.get())->outcome().result; }
};

// The root is sized before rec.mount builds the screen on it.
Mounted mount(const ModuleRecord& rec) {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>(QString::fromStdString(rec.id));
    m.root->resize(1200, 900);
    m.api = rec.mount(*m.root);
    return m;
}

// Renders a full report into a new kit and counts its pages.
int reportPages(ModuleApi& api) {
    ReportKit kit(ReportMode::Full);
    api.renderReport(kit);
    return kit.pageCount();
}

class WallStairScreens : public ::testing::Test {
protected:
    void SetUp() override { test::clearSettings(); }
};

// Two storeys with seismic on must give an ok result with two storey entries. Afterwards, three
// bad cells must leave the stories unchanged and a valid edit must be taken.
TEST_F(WallStairScreens, WallTablesRefuseBadCellsAndKeepOneRow) {
    Mounted m = mount(wall::wallRecord());
    m.api->setState({{"stories", {{{"name", "B1"}, {"H", 3.5}, {"t", 300}, {"bar", "D16"}}, {{"name", "B2"}, {"H", 4}, {"t", 350}, {"bar", "D19"}}}},
                     {"seisOn", true}, {"zRock", 20}, {"zLayer2", 8}});
    m.api->calc();
    ASSERT_TRUE(m.api->hasResult());
    EXPECT_EQ(m.result()["status"], "ok");
    EXPECT_EQ(m.result()["stories"].size(), 2u);
    EXPECT_GT(reportPages(*m.api), 3);

    auto* table = m.root->findChild<QTableWidget*>("wall-stories");
    ASSERT_NE(table, nullptr);
    // One snapshot lets the three rejected edits be checked together as no change.
    const Json before = m.kit()->S()["stories"];
    table->item(0, 3)->setText("D99");   // not a bar
    table->item(1, 1)->setText("-2");    // negative height
    table->item(1, 2)->setText("abc");   // not a number
    EXPECT_EQ(m.kit()->S()["stories"], before);
    table->item(1, 1)->setText("4.5");
    EXPECT_EQ(m.kit()->S()["stories"][1]["H"], 4.5);

    // Rows are added copying the last one; the last remaining row cannot be deleted.
    auto* add = m.root->findChild<QPushButton*>("wall-stories-add");
    ASSERT_NE(add, nullptr);
    // The added row copies B2, so its thickness is 350, and takes the next name, B3.
    add->click();
    ASSERT_EQ(m.kit()->S()["stories"].size(), 3u);
    EXPECT_EQ(m.kit()->S()["stories"][2]["name"], "B3");
    EXPECT_EQ(m.kit()->S()["stories"][2]["t"], 350);
    // Four deletions on three rows: the last one tests that one row remains.
    for (int i = 0; i < 4; ++i) {
        auto* del = m.root->findChild<QPushButton*>("wall-stories-del");
        ASSERT_NE(del, nullptr);
        del->click();
    }
    EXPECT_EQ(m.kit()->S()["stories"].size(), 1u);
}

TEST_F(WallStairScreens, StairRunsEachModelAndReports) {
    Mounted m = mount(stair::stairRecord());
    for (const char* support : {"plate", "wall", "landing"}) {
        SCOPED_TRACE(support);
        // One module mounted once runs each support in turn.
        m.api->setState({{"support", support}});
        m.api->calc();
        ASSERT_TRUE(m.api->hasResult());
        EXPECT_EQ(m.result()["status"], "ok");
        EXPECT_GE(reportPages(*m.api), 2);
    }
    m.api->setState({{"material", "steel"}});
    m.api->calc();
    EXPECT_EQ(m.result()["status"], "ok");
    EXPECT_FALSE(m.result()["checks"].empty());
}

}  // namespace
}  // namespace kesto
