// The corbel screen as a user drives it: a run from a saved file, the report, bad input.
#include "modules/corbel/app/corbelmodule.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"

namespace kesto {
namespace {

// Returns the data object of the bracket module in the saved example; a failed open is recorded as
// a test failure, but parsing still goes ahead.
Json exampleData() {
    QFile f(QString::fromStdString(testpaths::source("examples/corbel-check.json")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return Json::parse(f.readAll().toStdString())["modules"]["bracket"]["data"];
}

TEST(CorbelScreen, RunsReportsAndRefusesBadInput) {
    // Settings are cleared first, so the panel starts from its defaults.
    test::clearSettings();
    ModuleRoot root(QStringLiteral("bracket"));
    root.resize(1200, 900);
    const ModuleRecord rec = corbel::corbelRecord();
    auto api = rec.mount(root);
    // The cast must succeed, because R and setValue exist only on the kit module.
    auto* kit = dynamic_cast<kit::KitModule*>(api.get());
    ASSERT_NE(kit, nullptr);
    api->setState(exampleData());
    api->calc();
    ASSERT_TRUE(api->hasResult());
    const Json r = kit->R().result;
    EXPECT_EQ(r["in"]["mode"], "check");
    EXPECT_EQ(kit->R().statusText(), "정상");
    ReportKit rk(ReportMode::Full);
    api->renderReport(rk);
    EXPECT_GE(rk.pageCount(), 2);
    // A screenshot is saved only when KESTO_SHOT_DIR is set and non-empty.
    if (const QByteArray dir = qgetenv("KESTO_SHOT_DIR"); !dir.isEmpty()) {
        QDir().mkpath(QString::fromUtf8(dir));
        root.show();
        root.grab().save(QString::fromUtf8(dir) + "/bracket.png");
    }

    // A blank depth: the result goes, the message names the field.
    kit->setValue("h", nullptr);
    // With h cleared, the same run must be refused: the status, the first warning naming h, and a
    // report that can no longer be made.
    api->calc();
    EXPECT_EQ(kit->R().statusText(), "입력미완");
    ASSERT_FALSE(kit->R().warnings.empty());
    EXPECT_EQ(kit->R().warnings[0].key, "h");
    EXPECT_EQ(kit->R().warnings[0].message, "브래킷 높이 h 가 비어 있습니다. 입력하십시오");
    EXPECT_FALSE(api->canReport().ok);
}

}  // namespace
}  // namespace kesto
