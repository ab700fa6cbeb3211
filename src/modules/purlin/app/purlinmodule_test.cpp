// The purlin screen as a user drives it: a size picked from the list fills its dimensions, a run,
// its report, and a span of zero refused.
#include "modules/purlin/app/purlinmodule.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"

namespace kesto {
namespace {

TEST(PurlinScreen, SizeRunAndReport) {
    test::clearSettings();
    ModuleRoot root(QStringLiteral("purlin"));
    root.resize(1200, 900);
    // mount builds the screen inside root and returns its API. The cast to KitModule gives access
    // to named inputs and the state map S().
    auto api = purlin::purlinRecord().mount(root);
    auto* kit = dynamic_cast<kit::KitModule*>(api.get());
    ASSERT_NE(kit, nullptr);
    auto* size = qobject_cast<QComboBox*>(kit->input("lcSize"));
    ASSERT_NE(size, nullptr);
    size->setCurrentIndex(size->findText(QStringLiteral("LC-100x50x20x2.3")));
    // Pending events are processed so the selection's update has reached the state before S() is
    // read.
    QApplication::processEvents();
    // The chosen size fills its dimension fields: depth 100 and thickness 2.3.
    EXPECT_EQ(kit->S()["lcD"], 100);
    EXPECT_EQ(kit->S()["lct"], 2.3);
    api->calc();
    ASSERT_TRUE(api->hasResult());
    // The result names its section after the selected size.
    EXPECT_EQ(dynamic_cast<ResultSource*>(api.get())->outcome().result["sec"]["name"], "LC-100x50x20x2.3");
    ReportKit rk(ReportMode::Full);
    api->renderReport(rk);
    // The full report runs to at least two pages.
    EXPECT_GE(rk.pageCount(), 2);
    // A screenshot is saved only when KESTO_SHOT_DIR is set.
    const QByteArray dir = qgetenv("KESTO_SHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromUtf8(dir));
        root.show();
        root.grab().save(QString::fromUtf8(dir) + "/purlin.png");
    }

    // A zero span stops the run at the first input check, so the span warning comes first and the
    // report is refused.
    api->setState({{"L", 0}});
    api->calc();
    EXPECT_FALSE(api->canReport().ok);
    const CalcOutcome out = dynamic_cast<ResultSource*>(api.get())->outcome();
    const auto& w = out.warnings;
    ASSERT_FALSE(w.empty());
    EXPECT_EQ(w[0].message, "경간은 0보다 커야 합니다");
}

}  // namespace
}  // namespace kesto
