// The condition-rating screen as a user drives it: the storey grid, paste, storeys added and removed,
// the copied table and the report.
#include "modules/rating/app/ratemodule.h"

#include <QCoreApplication>
#include <QDir>
#include <QTabBar>
#include <QTableWidget>
#include <gtest/gtest.h>

#include "core/kit/screenkit.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "modules/rating/prep/ratecalc.h"

namespace kesto::rate {
namespace {

// Keeps the root widget alive alongside the api that was mounted into it; screen() and result()
// reach the screen and result interfaces of the same object by dynamic_cast.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    RateScreen* screen() const { return dynamic_cast<RateScreen*>(api.get()); }
    Json result() const { return dynamic_cast<ResultSource*>(api.get())->outcome().result; }
};

// The root is sized before the record mounts into it, so the module builds inside a 1400×900 area.
Mounted mountRate() {
    Mounted m;
    const ModuleRecord rec = rateRecord();
    m.root = std::make_unique<ModuleRoot>(QStringLiteral("rate"));
    m.root->resize(1400, 900);
    m.api = rec.mount(*m.root);
    return m;
}

// Saves a PNG only when KESTO_SHOT_DIR is set, so ordinary runs skip it; the root is shown first
// so that grab renders real widgets.
void shot(const Mounted& m, const char* name) {
    const QByteArray dir = qgetenv("KESTO_SHOT_DIR");
    if (dir.isEmpty()) return;
    QDir().mkpath(QString::fromUtf8(dir));
    m.root->show();
    m.root->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// Finds the nth (0-based) row whose vertical header equals label; nth is decremented only on
// matching rows, so nth=1 returns the second match, and -1 means no match.
int rowOf(QTableWidget* t, const QString& label, int nth = 0) {
    for (int r = 0; r < t->rowCount(); ++r)
        if (t->verticalHeaderItem(r) && t->verticalHeaderItem(r)->text() == label && nth-- == 0) return r;
    return -1;
}

TEST(RateScreen, GridEditsAndPasteRecompute) {
    Mounted m = mountRate();
    // Inspection ("chk") with one storey and no counts, so there is nothing to rate yet and
    // canReport refuses with kNoResult.
    m.api->setState({{"kind", "chk"}, {"flA", 3}, {"floors", {{{"name", "1층"}, {"from", "1"}, {"to", "1"}}}}});
    EXPECT_FALSE(m.api->hasResult());
    EXPECT_EQ(m.api->canReport().msg.toStdString(), kNoResult);
    QTableWidget* t = m.screen()->grid();
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->columnCount(), 5);  // rahmen RC: col, wall, gir, beam, slab
    // Inspection: no capacity rows, no chloride.
    EXPECT_EQ(rowOf(t, QStringLiteral("평가부재별 한 줄")) >= 0, true);
    const int c = rowOf(t, QStringLiteral("c · 0.2 ~ 0.3mm"));
    ASSERT_GE(c, 0);
    t->setCurrentCell(c, 0);
    // Two members at grade c: K = ceil(2·0.2) = 1, so the crack score is 5, which stays c through
    // the identity table and both single-pair Choquet levels.
    t->item(c, 0)->setText(QStringLiteral("2"));
    ASSERT_TRUE(m.api->hasResult());
    EXPECT_DOUBLE_EQ(m.result()["state"].get<double>(), 5.0);

    // Paste a column of counts with stray text, from the a row of the crack counts down.
    const int a = rowOf(t, QStringLiteral("a · 0.1mm 미만"));
    t->setCurrentCell(a, 0);
    // The tab moves one column right to the wall, and each newline moves down a row; the trailing
    // newline adds nothing, and "5개" is stored as its digits.
    m.screen()->pasteText(QStringLiteral("5개\t1\n3\n2\n1\n"));
    EXPECT_EQ(t->item(a, 0)->text(), QStringLiteral("5"));
    EXPECT_EQ(t->item(a, 1)->text(), QStringLiteral("1"));
    EXPECT_EQ(t->item(a + 3, 0)->text(), QStringLiteral("1"));
    EXPECT_EQ(m.screen()->lastToast(), QStringLiteral("붙여 넣었습니다"));
    const Json cnt = m.api->getState()["floors"][0]["items"]["crack"]["col"]["cnt"];
    // Counts reach the state as numbers, with the untouched e row at 0.
    EXPECT_EQ(cnt, (Json{5, 3, 2, 1, 0}));
    // Eleven columns: K = 3 worst: d, c, c.
    const Json col = m.result()["floors"][0]["members"][0];
    ASSERT_EQ(col["member"], "col");
    // 17/3 ≈ 5.67 falls in gradeOf's c band.
    EXPECT_NEAR(col["items"]["crack"]["score"].get<double>(), (7 + 5 + 5) / 3.0, 1e-12);
    shot(m, "rate-grid");

    ReportKit kit(ReportMode::Full);
    m.api->renderReport(kit);
    EXPECT_GE(kit.pageCount(), 2);
}

TEST(RateScreen, StoreysAddDuplicateDeleteAndCopy) {
    Mounted m = mountRate();
    // The name carries HTML markup so the copied table's escaping can be checked; the single
    // d-count lets the storey rate.
    Json floor = {{"name", "<b>B1</b>"}, {"from", "B1"}, {"to", "B1"}};
    floor["items"]["crack"]["col"]["cnt"] = {0, 0, 0, 1, 0};
    m.api->setState({{"kind", "dia"}, {"flA", 3}, {"flB", 1}, {"floors", {floor}}});
    RateScreen* s = m.screen();
    // The only storey cannot be removed, and the refusal shows as a toast.
    s->deleteStorey(0);
    EXPECT_EQ(s->lastToast(), QStringLiteral("표본층은 하나 이상"));
    EXPECT_EQ(m.api->getState()["floors"].size(), 1u);

    s->duplicateStorey(0);
    // Lets queued tab and grid refreshes run before the state is read.
    QCoreApplication::processEvents();
    Json st = m.api->getState();
    ASSERT_EQ(st["floors"].size(), 2u);
    // The copy clears its name, gets a fresh id and becomes the current storey, shown under the
    // placeholder tab text.
    EXPECT_EQ(st["floors"][1]["name"], "");
    EXPECT_NE(st["floors"][1]["id"], st["floors"][0]["id"]);
    EXPECT_EQ(st["cur"], 1);
    EXPECT_EQ(s->storeyTabs()->count(), 2);
    EXPECT_EQ(s->storeyTabs()->tabText(1), QStringLiteral("(이름 없음)"));
    EXPECT_EQ(s->lastToast(), QStringLiteral("표본층을 복제했습니다"));

    s->addStorey();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.api->getState()["floors"].size(), 3u);
    s->deleteStorey(2);
    QCoreApplication::processEvents();
    EXPECT_EQ(m.api->getState()["floors"].size(), 2u);

    s->copyTable();
    const QString h = s->copiedHtml();
    // The storey name must appear escaped in the HTML, never as live markup.
    EXPECT_TRUE(h.contains(QStringLiteral("&lt;b&gt;B1&lt;/b&gt;")));
    EXPECT_FALSE(h.contains(QStringLiteral("<b>B1")));
}

}  // namespace
}  // namespace kesto::rate
