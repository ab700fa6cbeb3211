// The crane runway girder and composite beam screens as a user drives them: a run, the wheel table of
// the direct mode, the report and the workbook tables.
#include "modules/crane/app/cranemodule.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "core/testsupport/fakemodules.h"
#include "modules/composite/app/compmodule.h"

namespace kesto {
namespace {

// Members are destroyed in reverse order, so the api goes before the root it was mounted into.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    // Yields null when the mounted module is not a kit module; callers dereference it, so they
    // need the crane module.
    kit::KitModule* kit() const { return dynamic_cast<kit::KitModule*>(api.get()); }
    // Reads the result of the last calculation through ResultSource.
    Json result() const { return dynamic_cast<ResultSource*>(api.get())->outcome().result; }
};

// The root is sized before mounting so the module lays out its panels at a fixed size.
Mounted mount(const ModuleRecord& rec) {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>(QString::fromStdString(rec.id));
    m.root->resize(1200, 900);
    m.api = rec.mount(*m.root);
    return m;
}

// Each call renders into a fresh full-mode kit, so page counts never add up across calls.
int reportPages(ModuleApi& api) {
    ReportKit kit(ReportMode::Full);
    api.renderReport(kit);
    return kit.pageCount();
}

class SteelBeamScreens : public ::testing::Test {
protected:
    // Clearing stored settings first keeps state saved by an earlier test out of the defaults.
    void SetUp() override { test::clearSettings(); }
};

TEST_F(SteelBeamScreens, CraneRunsAndEditsTheWheelTable) {
    Mounted m = mount(crane::craneRecord());
    m.api->calc();
    ASSERT_TRUE(m.api->hasResult());
    EXPECT_EQ(m.result()["status"], "ok");
    EXPECT_GE(reportPages(*m.api), 3);

    // Direct wheels: add a row, type a load, remove rows down to one.
    m.kit()->setValue("wheelMode", "wheel");
    // The rebuild after switching to direct wheels creates the wheel-table widgets the lookups
    // below find.
    m.kit()->rebuildPanel();
    auto* add = m.root->findChild<QPushButton*>("crane-wheel-add");
    ASSERT_NE(add, nullptr);
    add->click();
    // The table starts with two rows; the added row gets spacing d = 1.
    ASSERT_EQ(m.kit()->S()["wheels"].size(), 3u);
    EXPECT_EQ(m.kit()->S()["wheels"][2]["d"], 1);
    auto* pl = m.root->findChild<QLineEdit*>("crane-wheel-2-Pl");
    ASSERT_NE(pl, nullptr);
    pl->setText("150");
    // Setting the text alone changes nothing in state; the editing-finished signal commits it.
    emit pl->editingFinished();
    EXPECT_EQ(m.kit()->S()["wheels"][2]["Pl"], 150);
    // A changed table asks for a new calculation.
    m.api->calc();
    EXPECT_EQ(m.result()["in"]["wheels"].size(), 3u);
    m.root->findChild<QLineEdit*>("crane-wheel-2-Pl")->setText("160");
    emit m.root->findChild<QLineEdit*>("crane-wheel-2-Pl")->editingFinished();
    // An edit after a calculation marks the result invalid instead of recalculating.
    EXPECT_TRUE(m.kit()->calcStatus().invalid);
    // More attempts than rows; the delete button is disabled at one row, so the guard skips the
    // extra clicks.
    for (int i = 0; i < 4; ++i) {
        auto* del = m.root->findChild<QPushButton*>("crane-wheel-del");
        ASSERT_NE(del, nullptr);
        if (del->isEnabled()) del->click();
    }
    ASSERT_EQ(m.kit()->S()["wheels"].size(), 1u);
    // The remaining first row keeps spacing 0.
    EXPECT_EQ(m.kit()->S()["wheels"][0]["d"], 0);
    EXPECT_FALSE(m.root->findChild<QPushButton*>("crane-wheel-del")->isEnabled());
}

TEST_F(SteelBeamScreens, CompositeRunsWithItsWorkbookTables) {
    Mounted m = mount(comp::compRecord());
    m.api->calc();
    ASSERT_TRUE(m.api->hasResult());
    auto* tables = dynamic_cast<TableSource*>(m.api.get());
    ASSERT_NE(tables, nullptr);
    std::vector<NamedTable> t = tables->tables();
    // The default form yields four workbook tables; the "enc" form below yields two.
    ASSERT_EQ(t.size(), 4u);
    EXPECT_EQ(t[0].name, QStringLiteral("검토"));
    EXPECT_EQ(t[3].name, QStringLiteral("바닥 진동"));
    EXPECT_GT(t[0].el->rowCount(), 5);
    EXPECT_GE(reportPages(*m.api), 3);
    m.api->setState({{"form", "enc"}});
    m.api->calc();
    t = tables->tables();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[1].name, QStringLiteral("소성응력분포"));
    EXPECT_GE(reportPages(*m.api), 2);
}

}  // namespace
}  // namespace kesto
