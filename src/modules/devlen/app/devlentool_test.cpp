/*
 * Drives DevLenTool through its public test hooks against the settings store. Each test seeds or
 * clears the state kept under STATE_KEY, builds a window, reads back table cells, state, warnings
 * and messages, and clears the store again so later tests start from the defaults. The first test
 * destroys its window inside a block so that a second window shows what was stored. Pictures and
 * the PDF are written out only when KESTO_SHOT_DIR is set.
 */
#include "modules/devlen/app/devlentool.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLineEdit>
#include <QTableWidget>

#include "core/report/reportkit.h"
#include "core/settingsstore.h"
#include "modules/devlen/prep/devlenstate.h"

using namespace kesto;
using namespace kesto::devlen;

namespace {
void resetStore(const QString& json = QString()) {
    // An empty argument removes the stored state so the window opens on its defaults; any other
    // text is stored as it is, which lets a test plant malformed JSON.
    if (json.isEmpty())
        SettingsStore::instance().remove(STATE_KEY);
    else
        SettingsStore::instance().set(STATE_KEY, json);
}
// For looking at the window by eye; nothing is asserted on the picture.
void snapshot(QWidget* w, const char* name) {
    // Without KESTO_SHOT_DIR nothing is shown or saved, so the tests run the same headless.
    if (const QByteArray dir = qgetenv("KESTO_SHOT_DIR"); !dir.isEmpty()) {
        w->resize(1020, 760);
        w->show();
        QApplication::processEvents();
        w->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
    }
}
QString cell(const DevLenTool& t, const QString& table, int row, int col) {
    QTableWidget* w = t.tableWidget(table);
    // Returns "?" for a missing table or cell so that a failed lookup shows up as a wrong value in
    // the assertion instead of a null dereference.
    return w && w->item(row, col) ? w->item(row, col)->text() : QStringLiteral("?");
}
}  // namespace

// The window as a user drives it: defaults, typing, chips, the available length and what is kept.
TEST(DevLenTool, TypingRedrawsAndKeeps) {
    resetStore();
    {
        DevLenTool t;
        ASSERT_NE(t.tableWidget("tens"), nullptr);
        EXPECT_EQ(t.tableWidget("tens")->rowCount(), 8) << "D10 … D32";
        EXPECT_EQ(cell(t, "tens", 4, 1), QStringLiteral("1,088 49.0db"));
        EXPECT_EQ(t.tableWidget("head"), nullptr) << "not among the default tables";

        // Toggling adds "head" to the shown tables and redraws, so the widget exists from here on.
        t.toggleTable("head");
        ASSERT_NE(t.tableWidget("head"), nullptr);
        EXPECT_EQ(cell(t, "head", 4, 2), "-") << "no joint length with the simplified method";
        // Exact mode with a width and four bars lets the spacing be derived, which gives the
        // headed joint length a cover to work from.
        t.setField("exact", "true");
        t.setField("width", "400");
        t.setField("nBar", "4");
        EXPECT_EQ(cell(t, "head", 4, 1), QStringLiteral("1.276"));
        EXPECT_EQ(cell(t, "head", 4, 2), QStringLiteral("313 14.1db"));
        EXPECT_EQ(cell(t, "tens", 4, 4), QStringLiteral("782 35.2db"));
        EXPECT_TRUE(t.edit("spacing")->placeholderText().isEmpty() == false);

        // With an available length set, cells whose length fits are given a background brush.
        t.setField("la", "1000");
        snapshot(&t, "devlen-detailed");
        const QTableWidget* w = t.tableWidget("tens");
        EXPECT_NE(w->item(4, 4)->background().style(), Qt::NoBrush) << "782 fits into 1,000";
        EXPECT_EQ(w->item(4, 5)->background().style(), Qt::NoBrush) << "1,017 does not";
        t.clearAvailable();
        EXPECT_TRUE(t.state()["la"].is_null());

        // Removing every size falls back to D10 … D25.
        for (const char* b : {"D10", "D13", "D16", "D19", "D22", "D25", "D29", "D32"}) t.toggleBar(b);
        EXPECT_EQ(t.tableWidget("tens")->rowCount(), 6);
        // An empty fck removes every table and shows the empty text instead.
        t.setField("fck", "");
        EXPECT_EQ(t.emptyText(), QStringLiteral("재료와 직경을 채우면 표가 나옵니다."));
        EXPECT_EQ(t.tableWidget("tens"), nullptr);
        t.setField("fck", "80");
        EXPECT_EQ(t.warningLines().value(0), QStringLiteral("fck 70.6 MPa 를 넘습니다. √fck 는 8.4 MPa 로 잘립니다."));
    }
    // What was typed comes back in the next window.
    DevLenTool again;
    // The block above has destroyed the first window, so these values can only come from the
    // stored state.
    EXPECT_EQ(again.state()["fck"], 80);
    EXPECT_EQ(again.state()["exact"], true);
    EXPECT_EQ(again.edit("fck")->text(), "80");
    EXPECT_TRUE(again.copiedText().contains(QStringLiteral("인장 정착길이\t정밀식")));
    again.copyTables();
    EXPECT_EQ(again.lastToast(), QStringLiteral("표 복사 · %1행").arg(again.tableWidget("tens")->rowCount() * 5));
    resetStore();
}

// A damaged store opens on the defaults instead of failing; an unknown choice goes back to its default.
TEST(DevLenTool, DamagedStore) {
    // Text that does not parse as JSON must still give the default fck.
    resetStore("{not json");
    DevLenTool t;
    EXPECT_EQ(t.state()["fck"], 24);
    // The unknown epoxy choice falls back to "none", fy 500 is kept, and the unknown size D99
    // leaves the default six rows.
    resetStore(R"({"epoxy":"gold","fy":500,"bars":["D99"]})");
    DevLenTool u;
    EXPECT_EQ(u.state()["epoxy"], "none");
    EXPECT_EQ(u.state()["fy"], 500);
    EXPECT_EQ(u.tableWidget("tens")->rowCount(), 6);
    resetStore();
}

// The print sheet: the title block and every table shown, paginated on A4 and written as PDF.
TEST(DevLenTool, PrintSheet) {
    // Every table is shown with no sizes chosen, so the sheet gets one block per table for the
    // default sizes.
    resetStore(R"({"show":["tens","lap","comp","hook","head","sei"],"bars":[]})");
    DevLenTool t;
    auto kit = t.printSheet();
    ASSERT_TRUE(kit->finalized());
    EXPECT_GE(kit->pageCount(), 1);
    QTemporaryDir dir;
    QFile f(dir.filePath("sheet.pdf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QString error;
    EXPECT_TRUE(kit->writePdf(f, &error)) << error.toStdString();
    f.close();
    // More than 1000 bytes is taken as a sign that the PDF has real pages in it.
    EXPECT_GT(QFileInfo(f).size(), 1000);
    if (const QByteArray shots = qgetenv("KESTO_SHOT_DIR"); !shots.isEmpty()) {
        f.copy(QString::fromUtf8(shots) + "/devlen-sheet.pdf");
        for (int i = 0; i < kit->pageCount(); ++i) kit->pageImage(i, 1).save(QString::fromUtf8(shots) + QStringLiteral("/devlen-sheet-%1.png").arg(i + 1));
    }
    resetStore();
}
