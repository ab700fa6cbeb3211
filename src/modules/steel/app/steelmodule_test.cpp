// The steel screen offscreen: a run from a saved model file, the tables, the report and the MGT
// dialog; then the model and forces over the loopback simulator, the write with its read-back and
// log, and the one undo.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "core/dialogs.h"
#include "core/gen/genconn.h"
#include "core/gen/simprocess.h"
#include "core/moduleroot.h"
#include "core/report/reportkit.h"
#include "core/suite.h"
#include "core/testsupport/fakemodules.h"
#include "core/testsupport/testpaths.h"
#include "modules/steel/app/steelmodule.h"

namespace kesto::steel {
namespace {

// Keeps the mounted root and its module api together; members are destroyed in reverse order, so
// the api goes before the root it was mounted into. screen() yields nullptr when the api does not
// implement SteelScreen.
struct Mounted {
    std::unique_ptr<ModuleRoot> root;
    std::unique_ptr<ModuleApi> api;
    SteelScreen* screen() const { return dynamic_cast<SteelScreen*>(api.get()); }
};

// Builds a shown 1400×900 root for "steel", mounts the steel record into it and runs pending
// events once, so work queued by the mount is done before the test inspects anything.
Mounted mountSteel() {
    Mounted m;
    m.root = std::make_unique<ModuleRoot>("steel");
    m.root->resize(1400, 900);
    m.root->show();
    m.api = steelRecord().mount(*m.root);
    QApplication::processEvents();
    return m;
}

class SteelScreenTest : public ::testing::Test {
protected:
    // Each test starts from cleared settings, so nothing one test stores is seen by the next.
    void SetUp() override { test::clearSettings(); }
};

TEST_F(SteelScreenTest, PreviewModuleIsGatedInARelease) {
    // The record registered in this suite must come back gated and carry its display name.
    Suite suite(true);
    suite.registerModule(steelRecord());
    const ModuleRecord* r = suite.record("steel");
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->gated);
    EXPECT_EQ(r->name, "철골 설계");
}

TEST_F(SteelScreenTest, RunFromASavedModelTablesReportAndMgt) {
    Mounted m = mountSteel();
    SteelScreen* s = m.screen();
    // With no model and no run, reporting is refused, and openMgt gives nullptr and leaves the F5
    // toast.
    EXPECT_FALSE(m.api->canReport().ok);
    EXPECT_EQ(s->openMgt(), nullptr);
    EXPECT_EQ(s->lastToast(), "해석(F5)을 먼저 실행하세요");
    // The state's "_model" key names the saved example model; setState must load it, or calc has
    // nothing to check.
    Json flat = {{"_model", testpaths::source("examples/steel-frame-model.json")}};
    m.api->setState(flat);
    ASSERT_TRUE(s->model().loaded());
    m.api->calc();
    ASSERT_TRUE(s->steelRun()) << s->lastToast().toStdString();
    EXPECT_TRUE(m.api->hasResult());
    EXPECT_TRUE(m.api->canReport().ok);
    auto* tables = dynamic_cast<TableSource*>(m.api.get());
    ASSERT_TRUE(tables);
    const auto named = tables->tables();
    ASSERT_EQ(named.size(), 2u);
    // The second table holds one row for each result plus one more row.
    EXPECT_EQ(named[1].el->rowCount(), static_cast<int>(s->steelRun()->results.size()) + 1);
    ReportKit kit(ReportMode::Full, {});
    m.api->renderReport(kit);
    EXPECT_GE(kit.pageCount(), 3);
    QWidget* dlg = s->openMgt();
    ASSERT_TRUE(dlg);
    auto* text = dlg->findChild<QPlainTextEdit*>("steel-mgt-text");
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->toPlainText().startsWith("; CALC-STATE ")) << text->toPlainText().left(80).toStdString();
    EXPECT_TRUE(text->toPlainText().contains("*ELEMENT    ; Elements"));
    // Without a connection the write is refused with its message.
    gen::GENCONN().setKey(QString());
    // With no key, writeGen calls done before returning, so the result is checked at once without
    // waiting.
    std::optional<bool> wrote;
    s->writeGen([&](bool ok) { wrote = ok; });
    ASSERT_TRUE(wrote.has_value());
    EXPECT_FALSE(*wrote);
    EXPECT_EQ(s->lastToast(), "젠 연결이 없습니다. 홈에서 연결을 설정하십시오");
}

// Model and forces over the simulator; the write goes back, is read back and can be undone once.
TEST_F(SteelScreenTest, ReadCheckWriteAndUndoOverTheGenLink) {
    // The simulator serves MAPI locally. Its base goes to the screen through the environment, and
    // the fixture model is loaded through its control call before the key connects the link.
    gen::test::SimProcess sim;
    ASSERT_TRUE(sim.running());
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    std::ifstream f(testpaths::source("tools/mapisim/fixtures/steel-frame.json"));
    std::stringstream fixture;
    fixture << f.rdbuf();
    ASSERT_EQ(sim.control("POST", "/_sim/load", Json::parse(fixture.str())).value("ok", false), true);
    gen::GENCONN().setKey(sim.key());

    Mounted m = mountSteel();
    SteelScreen* s = m.screen();
    std::optional<bool> read;
    s->readGen([&](bool ok) { read = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return read.has_value(); }, 20000));
    ASSERT_TRUE(*read) << s->lastToast().toStdString();
    std::optional<bool> ran;
    // The run must change at least one member, or the write below would have nothing to send.
    s->calcWithForces([&](bool ok) { ran = ok; });
    ASSERT_TRUE(gen::test::waitFor([&] { return ran.has_value(); }, 30000));
    ASSERT_TRUE(*ran) << s->lastToast().toStdString();
    const SteelRun* run = s->steelRun();
    ASSERT_TRUE(run);
    ASSERT_GT(changedMemberCount(run->results), 0);
    // Snapshot of the simulator model, compared element by element after the write and whole after
    // the undo.
    const Json before = sim.model();

    QWidget* dlg = s->openMgt();
    ASSERT_TRUE(dlg);
    std::optional<bool> wrote;
    s->writeGen([&](bool ok) { wrote = ok; });
    QPushButton* ok = nullptr;
    // The write first asks for confirmation in a "genw-ask" widget; the poll waits for its OK
    // button, which the test then clicks.
    ASSERT_TRUE(gen::test::waitFor([&] {
        if (auto* ask = m.root->window()->findChild<QWidget*>("genw-ask")) ok = ask->findChild<QPushButton*>("genw-ok");
        return ok != nullptr;
    }));
    EXPECT_EQ(ok->text(), "젠에 쓰기");
    ok->click();
    ASSERT_TRUE(gen::test::waitFor([&] { return wrote.has_value(); }, 20000));
    EXPECT_TRUE(*wrote) << s->writeLog().join("\n").toStdString();
    const QStringList log = s->writeLog();
    // Exactly one section POST, one element POST and one section read-back line must appear in the
    // log.
    EXPECT_TRUE(log.filter("① 단면 SECT  POST").size() == 1) << log.join("\n").toStdString();
    EXPECT_TRUE(log.filter("② 요소 ELEM  POST").size() == 1);
    EXPECT_TRUE(log.filter("대조: 단면").size() == 1);
    const Json after = sim.model();
    // Every written element is whole: only its section changed.
    int changed = 0;
    // For each element that differs, copying its new SECT onto the old copy must make the two
    // equal, so no other field was touched.
    for (const auto& [id, e] : after["ELEM"].items()) {
        Json was = before["ELEM"][id];
        if (was == e) continue;
        ++changed;
        was["SECT"] = e["SECT"];
        EXPECT_EQ(was, e) << id;
    }
    EXPECT_GT(changed, 0);
    // Braces keep their section.
    for (const auto& r : run->results)
        if (r.m.kind == "brace")
            for (long long id : r.m.elems) EXPECT_EQ(after["ELEM"][std::to_string(id)], before["ELEM"][std::to_string(id)]);

    // One undo is offered after the write. After it succeeds none is left, and both ELEM and SECT
    // equal the snapshot.
    ASSERT_TRUE(s->canUndo());
    std::optional<bool> undone;
    s->undoGen([&](bool ok) { undone = ok; });
    ok = nullptr;
    ASSERT_TRUE(gen::test::waitFor([&] {
        if (auto* ask = m.root->window()->findChild<QWidget*>("genw-ask")) ok = ask->findChild<QPushButton*>("genw-ok");
        // This time the button must also be visible, not only found.
        return ok != nullptr && ok->isVisible();
    }));
    ok->click();
    ASSERT_TRUE(gen::test::waitFor([&] { return undone.has_value(); }, 20000));
    EXPECT_TRUE(*undone) << s->writeLog().join("\n").toStdString();
    EXPECT_FALSE(s->canUndo());
    const Json restored = sim.model();
    EXPECT_EQ(restored["ELEM"], before["ELEM"]);
    EXPECT_EQ(restored["SECT"], before["SECT"]);
    // The simulator base is removed, so it is not left set in the environment once the test ends.
    qunsetenv("KESTO_MAPI_BASE");
}

}  // namespace
}  // namespace kesto::steel
