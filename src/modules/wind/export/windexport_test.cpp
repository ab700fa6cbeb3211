// The export windows offscreen with the real widgets, files in a temporary download folder, and the
// saved file opened again through the program's own "불러오기".
#include "modules/wind/export/windexport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "core/dialogs.h"
#include "core/gen/genconn.h"
#include "core/gen/genlink.h"
#include "core/gen/simprocess.h"
#include "core/fields/common.h"
#include "core/hostview.h"
#include "core/moduleroot.h"
#include "core/settingsstore.h"
#include "core/state/stateservice.h"
#include "core/suite.h"
#include "core/testsupport/fakemodules.h"
#include "modules/wind/app/windmodule.h"
#include "modules/wind/mgt/windmgt.h"
#include "core/testsupport/testpaths.h"

namespace kesto::wind {
namespace {

// Keeps each toast with its error flag in arrival order; last() is empty when no toast has come.
struct Toasts {
    std::vector<std::pair<QString, bool>> seen;
    QString last() const { return seen.empty() ? QString() : seen.back().first; }
};

// A free-roof state built on the defaults, with the given shape and fixed plan dimensions;
// FreeRoofWindow and the reopen test start from it.
Json freeState(const std::string& shape) {
    Json S = defaultState();
    S["mode"] = "free";
    S["roofType"] = "free";
    S["freeShape"] = shape;
    S["B"] = 12;
    S["D"] = 8;
    S["zEave"] = 4;
    S["rise"] = 1;
    S["l"] = 8;
    S["b"] = 5;
    return S;
}

// An open flat frame with column and beam member settings and bracing off; OpenStructureWindow
// expects its member line loads to list columns.
Json openState() {
    Json S = defaultState();
    S["mode"] = "open";
    S["roofType"] = "flat";
    S["rise"] = 0;
    S["B"] = 20;
    S["D"] = 10;
    S["zEave"] = 7;
    S["b"] = 5;
    S["openM"]["col"]["wx"] = 300;
    S["openM"]["col"]["wy"] = 300;
    S["openM"]["beam"]["wx"] = 200;
    S["openM"]["beam"]["wy"] = 200;
    S["openM"]["brace"]["on"] = false;
    return S;
}

// Each test gets fresh settings, a temporary download folder and a shown host window. TearDown
// empties the common fields, because CopyAndSave sets projName there and later tests would see it.
class WindExport : public ::testing::Test {
protected:
    void SetUp() override {
        test::clearSettings();
        ASSERT_TRUE(dl.isValid());
        window.resize(1200, 900);
        window.show();
    }
    void TearDown() override { COMMON().replace(Json::object()); }

    // Opens the window of a state's run; the state record stands in for the module.
    QWidget* open(const Json& S, bool hasResult = true) {
        state = S;
        run = runAll(S);
        ExportHooks h;
        h.state = [this] { return state; };
        h.saveMgt = [this](const Json& m) {
            state["mgt"] = m;
            ++saves;
        };
        h.toast = [this](const QString& t, bool e) { toasts.seen.emplace_back(t, e); };
        h.copy = [this](const QString& t, std::function<void(bool)> done) {
            copied = t;
            done(clipboardWorks);
        };
        h.dir = dl.path();
        QWidget* body = openWindExport(host, run, hasResult, std::move(h));
        QApplication::processEvents();
        return body;
    }
    QString text(QWidget* body) { return body->findChild<QPlainTextEdit*>("mgt-text")->toPlainText(); }
    QString title() {
        // Returns an empty title when no modal box is open.
        auto* t = host.box() ? host.box()->findChild<QLabel*>("modal-title") : nullptr;
        return t ? t->text() : QString();
    }
    void click(QWidget* body, const char* name) {
        auto* b = body->findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // Sorted by name, so comparisons with fixed lists do not depend on directory order.
    QStringList files() { return QDir(dl.path()).entryList(QDir::Files, QDir::Name); }
    void snapshot(QWidget* body, const char* name) {
        // For looking at the window by eye; nothing is asserted on the picture.
        if (const QByteArray dir = qgetenv("KESTO_SHOT_DIR"); !dir.isEmpty()) {
            QApplication::processEvents();
            host.box()->grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
        }
        (void)body;
    }

    QTemporaryDir dl;
    QWidget window;
    ModalHost host{&window};
    Json state;
    WindRun run;
    Toasts toasts;
    int saves = 0;
    QString copied;
    // What the fake copy hook reports; CopyAndSave sets it to false to reach the fallback path.
    bool clipboardWorks = true;
};

// No window from an unfinished run or one with blocking items; the reason is toasted.
TEST_F(WindExport, RefusedWithoutFinishedRun) {
    // B = -5 fails the run's checks, so even with a result the window refuses with the check
    // message; the default state without a result gives the run message.
    Json blocked = defaultState();
    blocked["B"] = -5;
    const struct {
        Json S;
        bool hasResult;
        const char* why;
    } rows[] = {{defaultState(), false, "해석(F5)을 먼저 실행하세요"}, {blocked, true, "확인 사항을 먼저 해결하세요"}};
    for (const auto& row : rows) {
        toasts.seen.clear();
        // Each row must give no body, no open box and exactly one toast, flagged as an error.
        EXPECT_EQ(open(row.S, row.hasResult), nullptr);
        EXPECT_EQ(host.box(), nullptr);
        ASSERT_EQ(toasts.seen.size(), 1u);
        EXPECT_EQ(toasts.last().toStdString(), row.why);
        EXPECT_TRUE(toasts.seen.back().second);
    }
}

// Every option change is stored and rebuilds the text and the footer; the prefix keeps only what the
// program accepts in a name.
TEST_F(WindExport, BuildingOptionsStoredAndTextRebuilt) {
    Json S = defaultState();
    S["roofType"] = "flat";
    S["rise"] = 0;
    QWidget* body = open(S);
    ASSERT_TRUE(body);
    EXPECT_EQ(title(), "MGT 생성 (MIDAS Gen)");
    // A flat roof leaves cpiSep unforced, and with nothing stored the box is checked, so the case
    // name reads "WX+P"; unchecked it reads "WX+".
    EXPECT_TRUE(text(body).contains("\n   WX+P , W , \n"));
    EXPECT_TRUE(body->findChild<QLabel*>("wind-factor")->text().startsWith("풍하중계수 1.0: 재현기간 500년"));

    auto* prefix = body->findChild<QLineEdit*>("mgt-prefix");
    // keyClicks sends textEdited for each key, so every keystroke is cleaned and stored; the space
    // and the comma are dropped.
    QTest::keyClicks(prefix, "A B,1");
    EXPECT_EQ(prefix->text(), "AB1");
    EXPECT_EQ(state["mgt"]["prefix"], "AB1");
    // The prefix goes straight in front of the case name: "AB1WX+P".
    EXPECT_TRUE(text(body).contains("\n   AB1WX+P, W , \n"));
    // The state line carries the option just stored, so reopening the file restores it.
    EXPECT_TRUE(text(body).contains("\"prefix\":\"AB1\""));

    auto* sep = body->findChild<QCheckBox*>("mgt-cpisep");
    ASSERT_TRUE(sep->isEnabled());
    EXPECT_EQ(sep->text(), "내압 조건 분리 (8케이스)");
    // click() turns the default checked box off; that stores false and drops the P suffix.
    sep->click();
    EXPECT_EQ(state["mgt"]["cpiSep"], false);
    EXPECT_TRUE(text(body).contains("\n   AB1WX+, W , \n"));

    auto* blocks = body->findChild<QComboBox*>("mgt-blocks");
    // setCurrentIndex emits currentIndexChanged, which goes through setOpt just like a user's
    // choice.
    blocks->setCurrentIndex(blocks->findData("case"));
    EXPECT_EQ(state["mgt"]["blocks"], "case");
    EXPECT_FALSE(text(body).contains("*FLOADTYPE"));
    EXPECT_EQ(body->findChild<QLabel*>("mgt-footer")->text(), "파일 내용: 하중케이스만.");
    EXPECT_TRUE(body->findChild<QPlainTextEdit*>("mgt-text")->isReadOnly());
    // At least three stores: the prefix keystrokes, the checkbox and the block choice.
    EXPECT_GE(saves, 3);
    snapshot(body, "building");
}

// A steep gable locks the 8-case option and explains the lock when it is clicked.
TEST_F(WindExport, SteepGableLocksEightCases) {
    Json S = defaultState();  // gable, h 1 over half-span 5: θ 11.3°
    // This stored false must outlive the lock, while the box still shows checked and disabled.
    S["mgt"]["cpiSep"] = false;
    QWidget* body = open(S);
    ASSERT_TRUE(body);
    auto* sep = body->findChild<QCheckBox*>("mgt-cpisep");
    EXPECT_FALSE(sep->isEnabled());
    EXPECT_TRUE(sep->isChecked());
    EXPECT_EQ(sep->text(), "내압 조건 분리 (8케이스) 고정");
    EXPECT_TRUE(text(body).contains("RW_1"));
    // A click on the disabled box reaches only the event filter, which toasts the explanation.
    QTest::mouseClick(sep, Qt::LeftButton);
    EXPECT_EQ(toasts.last(),
              "박공 지붕 θ 11.3° ≥ 10°에서는 4케이스를 선택할 수 없습니다. 풍상·풍하면 값이 달라 8케이스로 고정됩니다.");
    EXPECT_EQ(state["mgt"]["cpiSep"], false) << "the lock must not overwrite the user's choice";
}

// Copy with and without a clipboard; saves under free names, never over an earlier file; the MGTX
// file is the same text behind the file head.
TEST_F(WindExport, CopyAndSave) {
    QWidget* body = open(defaultState());
    ASSERT_TRUE(body);
    click(body, "mgt-copy");
    EXPECT_EQ(copied, text(body));
    EXPECT_EQ(toasts.last(), "복사했습니다");
    // When the clipboard fails, the copy helper selects the whole text instead, so the selection
    // is as long as the text.
    clipboardWorks = false;
    click(body, "mgt-copy");
    EXPECT_EQ(toasts.last(), "클립보드를 쓸 수 없어 텍스트를 선택했습니다. Ctrl+C로 복사하세요");
    EXPECT_EQ(body->findChild<QPlainTextEdit*>("mgt-text")->textCursor().selectedText().size(), text(body).size());

    // The project name feeds the file base with the space turned into an underscore: "Plant 2"
    // gives "Plant_2_wind".
    COMMON().set("projName", "Plant 2");
    click(body, "mgt-save");
    // Saving the same name again gives a " (1)" name instead of overwriting the first file.
    click(body, "mgt-save");
    click(body, "mgt-save-x");
    EXPECT_EQ(files(), (QStringList{"Plant_2_wind (1).mgt", "Plant_2_wind.mgt", "Plant_2_wind.mgtx"}));
    EXPECT_EQ(toasts.last(), "Plant_2_wind.mgtx. 내려받기 폴더에 저장했습니다");
    QFile mgt(dl.path() + "/Plant_2_wind.mgt"), mgtx(dl.path() + "/Plant_2_wind.mgtx");
    ASSERT_TRUE(mgt.open(QIODevice::ReadOnly) && mgtx.open(QIODevice::ReadOnly));
    const QByteArray m = mgt.readAll(), x = mgtx.readAll();
    // The .mgtx file is exactly mgtxHead() followed by the .mgt bytes.
    EXPECT_EQ(x, QByteArray::fromStdString(mgtxHead()) + m);
    EXPECT_EQ(m.toStdString().rfind("; ==== KESTO WindLoad Ver ", 0), 0u);

    auto* blocks = body->findChild<QComboBox*>("mgt-blocks");
    // The block choice "ftype" adds the _FLT suffix to the saved name.
    blocks->setCurrentIndex(blocks->findData("ftype"));
    click(body, "mgt-save");
    EXPECT_TRUE(files().contains("Plant_2_wind_FLT.mgt"));
}

// The free-roof window: its title, the β = 90° bay option, the column line loads, no model buttons.
TEST_F(WindExport, FreeRoofWindow) {
    Json S = freeState("gable");
    S["freeScope"] = "legs";
    S["openM"]["col"]["wx"] = 300;
    S["openM"]["col"]["wy"] = 300;
    S["openM"]["brace"]["on"] = false;
    QWidget* body = open(S);
    ASSERT_TRUE(body) << toasts.last().toStdString();
    EXPECT_EQ(title(), "MGT 생성: MIDAS Gen (독립지붕)");
    // Model buttons exist only for buildings, so a free roof has no gen-to button.
    EXPECT_EQ(body->findChild<QPushButton*>("gen-to"), nullptr);
    EXPECT_TRUE(text(body).contains("\n   WX+A , W , \n"));
    EXPECT_FALSE(text(body).contains("RW_B1"));
    auto* zones = body->findChild<QCheckBox*>("mgt-zonesep");
    // Turning on the β = 90° split adds the RW_B1 bay line, which was absent before.
    zones->click();
    EXPECT_EQ(state["mgt"]["freeZoneSep"], true);
    EXPECT_TRUE(text(body).contains("\n   RW_B1, Free roof beta90 bay 1 (Y 0.0-5.0 m) : Local Z : Proj No\n"));
    QStringList titles;
    for (auto* l : body->findChild<QWidget*>("mgt-steps")->findChildren<QLabel*>("step-title")) titles << l->text();
    // The step titles come from exportSteps in order, one grid row each.
    EXPECT_EQ(titles, (QStringList{"① MGT 붙여넣기", "② 지붕 하중", "③ 기둥·가새", "하중조합"}));
    auto* members = body->findChild<QLabel*>("mgt-members");
    EXPECT_TRUE(members->isVisibleTo(body));
    EXPECT_TRUE(members->text().contains("WX± ")) << members->text().toStdString();
    snapshot(body, "free");
}

// The open-structure window: load cases only, no options, the member line loads.
TEST_F(WindExport, OpenStructureWindow) {
    QWidget* body = open(openState());
    ASSERT_TRUE(body) << toasts.last().toStdString();
    EXPECT_EQ(title(), "MGT 생성: 하중케이스 (개방 구조물)");
    // Open structures have no options row, so none of its widgets exist.
    EXPECT_EQ(body->findChild<QComboBox*>("mgt-blocks"), nullptr);
    EXPECT_EQ(body->findChild<QLineEdit*>("mgt-prefix"), nullptr);
    EXPECT_FALSE(text(body).contains("*FLOADTYPE"));
    EXPECT_TRUE(text(body).contains("; WX+/- WY+/- : wind on open frame members"));
    EXPECT_TRUE(body->findChild<QLabel*>("mgt-members")->text().contains("기둥 "));
    // Open structures save under the name without a block suffix, so one save makes one file
    // ending in _wind.mgt.
    click(body, "mgt-save");
    EXPECT_EQ(files().size(), 1u);
    EXPECT_TRUE(files().value(0).endsWith("_wind.mgt")) << files().value(0).toStdString();
    snapshot(body, "open");
}

// Without a connection "To Gen" and "LC 정리" say so in the log and write nothing.
TEST_F(WindExport, ModelButtonsWithoutConnection) {
    // The hooks carry no connection, so each click logs the no-connection message once and the LC
    // confirm never appears.
    QWidget* body = open(defaultState());
    ASSERT_TRUE(body);
    click(body, "gen-to");
    click(body, "gen-lc");
    const QString log = body->findChild<QPlainTextEdit*>("gen-log")->toPlainText();
    EXPECT_EQ(log.count("젠 연결이 없습니다. 홈에서 연결을 설정합니다"), 2) << log.toStdString();
    EXPECT_FALSE(body->findChild<QPushButton*>("gen-lc-confirm")->isVisibleTo(body));
}

// The model buttons against the loopback simulator: To Gen writes, LC 정리 asks with "조합 {n}개
// 삭제" / "취소", a cancel writes nothing, and "되돌리기" puts the combinations back as they were.
TEST_F(WindExport, ModelButtonsConfirmCancelAndUndo) {
    // A loopback simulator process is started and loaded with the gable hall fixture;
    // KESTO_MAPI_BASE sends requests to it until it is unset at the end.
    gen::test::SimProcess sim;
    ASSERT_TRUE(sim.running());
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    QFile fx(QString::fromStdString(kesto::testpaths::source("src/modules/wind/genlink/fixtures/gable-hall.json")));
    ASSERT_TRUE(fx.open(QIODevice::ReadOnly));
    ASSERT_EQ(sim.control("POST", "/_sim/load", Json::parse(fx.readAll().toStdString())).value("ok", false), true);
    gen::GenLink link;
    // The connection keeps its key in an in-memory store and uses the simulator's key.
    gen::GenConn conn{std::make_unique<gen::test::MemoryKeyStore>(std::make_shared<gen::test::MemoryKeyStore::Shared>()),
                      link};
    conn.setKey(sim.key());

    // The hall of the fixture: gable 8 × 12 m, eave 6 m, rise 0.8 m, in four cases.
    Json S = defaultState();
    S["B"] = 8;
    S["D"] = 12;
    S["zEave"] = 6;
    S["rise"] = 0.8;
    S["l"] = 12;
    S["b"] = 4;
    S["mgt"]["cpiSep"] = false;
    state = S;
    run = runAll(S);
    ExportHooks h;
    h.state = [this] { return state; };
    h.toast = [this](const QString& t, bool e) { toasts.seen.emplace_back(t, e); };
    h.dir = dl.path();
    h.conn = &conn;
    QWidget* body = openWindExport(host, run, true, std::move(h));
    ASSERT_TRUE(body);
    auto* log = body->findChild<QPlainTextEdit*>("gen-log");
    auto* confirm = body->findChild<QPushButton*>("gen-lc-confirm");
    auto* undo = body->findChild<QPushButton*>("gen-lc-undo");
    const auto logHas = [log](const QString& start) {
        for (const auto& l : log->toPlainText().split('\n'))
            if (l.startsWith(start)) return true;
        return false;
    };

    click(body, "gen-to");
    // To Gen runs asynchronously; waitFor polls for up to 20000 ms for the completion log line.
    // model0 is the model after that write and before any LC change.
    ASSERT_TRUE(gen::test::waitFor([&] { return logHas("완료: 타입 "); }, 20000)) << log->toPlainText().toStdString();
    const Json model0 = sim.model();

    click(body, "gen-lc");
    ASSERT_TRUE(gen::test::waitFor([&] { return confirm->isVisibleTo(body); }, 20000))
        << log->toPlainText().toStdString();
    // The plan's confirm text gives the number of combinations it will delete.
    EXPECT_EQ(confirm->text(), "조합 3개 삭제");
    click(body, "gen-lc-cancel");
    EXPECT_FALSE(confirm->isVisibleTo(body));
    EXPECT_TRUE(logHas("취소"));
    // After cancel, the LCOM-GEN table is unchanged.
    EXPECT_EQ(sim.model().value("LCOM-GEN", Json()), model0.value("LCOM-GEN", Json()));

    click(body, "gen-lc");
    ASSERT_TRUE(gen::test::waitFor([&] { return confirm->isVisibleTo(body); }, 20000));
    click(body, "gen-lc-confirm");
    // Undo appears once the apply finishes, because canUndo is then true.
    ASSERT_TRUE(gen::test::waitFor([&] { return undo->isVisibleTo(body); }, 20000)) << log->toPlainText().toStdString();
    EXPECT_NE(sim.model().value("LCOM-GEN", Json()), model0.value("LCOM-GEN", Json()));
    click(body, "gen-lc-undo");
    ASSERT_TRUE(gen::test::waitFor([&] { return logHas("되돌림 "); }, 20000)) << log->toPlainText().toStdString();
    // After one undo, canUndo is false, so the button hides.
    EXPECT_FALSE(undo->isVisibleTo(body));  // once
    // Restored records may come back in another key order; each one must equal its old self.
    const Json model1 = sim.model();
    // Equal sizes and every old key equal to its old record mean nothing was lost or added.
    for (const char* table : {"LCOM-GEN", "LCOM-CONC"}) {
        const Json was = model0.value(table, Json::object()), now = model1.value(table, Json::object());
        ASSERT_EQ(now.size(), was.size()) << table;
        for (auto it = was.begin(); it != was.end(); ++it) EXPECT_EQ(now.value(it.key(), Json()), it.value()) << table;
    }
    // The modal is closed while the simulator and connection still exist.
    host.closeModal();
    qunsetenv("KESTO_MAPI_BASE");
}

// "불러오기" of a saved export: the module's inputs come back through the program's open path.
class WindExportReopen : public ::testing::Test {
protected:
    // KESTO_DOWNLOAD_DIR sends the program's own downloads to the temporary folder; the wind
    // module is registered and shown in a real host view.
    void SetUp() override {
        test::clearSettings();
        ASSERT_TRUE(dl.isValid());
        qputenv("KESTO_DOWNLOAD_DIR", dl.path().toUtf8());
        suite.registerModule(windRecord());
        view = std::make_unique<HostView>(suite);
        view->resize(1400, 900);
        view->show();
    }
    void TearDown() override {
        view.reset();
        COMMON().replace(Json::object());
        qunsetenv("KESTO_DOWNLOAD_DIR");
    }
    QTemporaryDir dl;
    Suite suite{false};
    std::unique_ptr<HostView> view;
};

// For a building, a free mono roof and an open frame: set the state, calculate, export a .mgtx,
// reset to the defaults and open the file. The state read back must equal the state at save time.
TEST_F(WindExportReopen, SavedExportRestoresTheInputs) {
    const Json cases[] = {[] {
                              Json S = defaultState();
                              S["B"] = 24.5;
                              S["D"] = 16;
                              S["zEave"] = 7.5;
                              S["rise"] = 2;
                              return S;
                          }(),
                          freeState("mono"), openState()};
    for (const Json& start : cases) {
        suite.open("wind");
        auto* wind = dynamic_cast<WindModule*>(suite.api());
        ASSERT_TRUE(wind);
        wind->setState(start);
        wind->calc();
        QApplication::processEvents();
        Json saved = wind->getState();
        ExportHooks h;
        // saveMgt writes the options into the module and refreshes `saved`, so the expected state
        // includes the prefix typed below.
        h.state = [wind] { return wind->getState(); };
        h.saveMgt = [wind, &saved](const Json& m) {
            Json S = wind->getState();
            S["mgt"] = m;
            wind->setState(S);
            saved = wind->getState();
        };
        h.dir = dl.path();
        QWidget* body = openWindExport(view->modal(), wind->run(), wind->hasResult(), std::move(h));
        ASSERT_TRUE(body) << start["mode"];
        // Open structures have no prefix field, so their state is saved without a change.
        if (auto* prefix = body->findChild<QLineEdit*>("mgt-prefix")) QTest::keyClicks(prefix, "K");
        QTest::mouseClick(body->findChild<QPushButton*>("mgt-save-x"), Qt::LeftButton);
        view->modal().closeModal();
        const QStringList got = QDir(dl.path()).entryList({"*.mgtx"}, QDir::Files);
        // Exactly one .mgtx is expected, because each case removes its file at the end.
        ASSERT_EQ(got.size(), 1u);
        const QString path = dl.path() + "/" + got[0];

        wind->setState(defaultState());
        view->state().openFile(path);
        QApplication::processEvents();
        Json back = wind->getState();
        // Keys starting with an underscore are removed from both states before the comparison.
        for (auto* j : {&saved, &back})
            for (auto it = j->begin(); it != j->end();) it = it.key().rfind("_", 0) == 0 ? j->erase(it) : std::next(it);
        EXPECT_EQ(back, saved) << start["mode"] << "\n" << back.dump() << "\n" << saved.dump();
        QFile::remove(path);
    }
}

}  // namespace
}  // namespace kesto::wind
