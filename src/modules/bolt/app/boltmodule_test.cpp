// The bolted connection screen as a user drives it: the automatic design, its report, and a web
// thicker than every listed plate answered with a message and no result.
#include "modules/bolt/app/boltmodule.h"

#include <QDir>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/testsupport/fakemodules.h"

namespace kesto {
namespace {

TEST(BoltScreen, DesignReportAndThickWeb) {
    test::clearSettings();
    ModuleRoot root(QStringLiteral("bolt"));
    root.resize(1200, 900);
    auto api = bolt::boltRecord().mount(root);
    api->calc();
    ASSERT_TRUE(api->hasResult());
    const CalcOutcome ok = dynamic_cast<ResultSource*>(api.get())->outcome();
    EXPECT_TRUE(ok.result["ok"].get<bool>());
    EXPECT_GT(ok.result["auto"]["trials"].get<int>(), 0);
    ReportKit rk(ReportMode::Full);
    api->renderReport(rk);
    EXPECT_GE(rk.pageCount(), 2);
    const QByteArray dir = qgetenv("KESTO_SHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromUtf8(dir));
        root.show();
        root.grab().save(QString::fromUtf8(dir) + "/bolt.png");
    }

    api->setState({{"secMode", "user"}, {"d", 900}, {"bf", 400}, {"tw", 36}, {"tf", 40}, {"tMode", "auto"}});
    api->calc();
    EXPECT_FALSE(api->canReport().ok);
    const CalcOutcome bad = dynamic_cast<ResultSource*>(api.get())->outcome();
    ASSERT_FALSE(bad.warnings.empty());
    EXPECT_NE(bad.warnings[0].message.find("보다 두꺼운 플레이트가 목록에 없습니다"), std::string::npos);
}

}  // namespace
}  // namespace kesto
