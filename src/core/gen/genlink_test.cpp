// The Gen link against the loopback simulator of the analysis program: answer classes, time-outs,
// units, readings, tables, design runs, the shared connection with its key, and confirmed writes.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "core/gen/genconn.h"
#include "core/gen/genlink.h"
#include "core/gen/genw.h"
#include "core/gen/simprocess.h"
#include "core/settingsstore.h"
#include "core/testsupport/fakemodules.h"

using namespace kesto;
using namespace kesto::gen;
using namespace kesto::gen::test;

namespace {

class Gen : public ::testing::Test {
protected:
    void SetUp() override {
        kesto::test::clearSettings();
        ASSERT_TRUE(sim.running());
        cfg = Cfg{sim.key(), sim.base()};
    }
    CallResult get(const std::string& path, Cfg c) {
        std::optional<CallResult> out;
        link.fetchPath(c, path, [&](CallResult r) { out = r; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 40000));
        return out.value_or(CallResult{});
    }
    CallResult get(const std::string& path) { return get(path, cfg); }
    CallResult send(const std::string& method, const std::string& path, std::optional<Json> body) {
        std::optional<CallResult> out;
        link.send(cfg, method, path, body, [&](CallResult r) { out = r; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }));
        return out.value_or(CallResult{});
    }
    ModelReading read(std::vector<std::string> kws = standardKeywords()) {
        std::optional<ModelReading> out;
        link.readModel(cfg, kws, [&](ModelReading r) { out = std::move(r); });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        return out.value_or(ModelReading{});
    }
    SimProcess sim;
    GenLink link;
    Cfg cfg;
};

// Keeps the settings file in view: the key must never land in it.
bool settingsHold(const QString& text) {
    QSettings s(QSettings::IniFormat, QSettings::UserScope, "KESTO", "kesto");
    s.sync();
    QFile f(s.fileName());
    if (!f.open(QIODevice::ReadOnly)) return false;
    return f.readAll().contains(text.toUtf8());
}

}  // namespace

// Each answer class as the real gateway produces it, including the two kinds of 404.
TEST_F(Gen, AnswerClassesFromTheSimulator) {
    CallResult node = get("/db/NODE");
    EXPECT_EQ(node.kind, Kind::Data);
    EXPECT_EQ(node.status, 200);
    EXPECT_EQ(kindName(get("/db/GRUP").kind), "empty");  // keyword known, nothing in the model
    CallResult unknown = get("/db/NOPE");
    EXPECT_EQ(unknown.status, 404);
    EXPECT_EQ(kindName(unknown.kind), "none");
    EXPECT_EQ(errMessage(*unknown.body), "404 Not Found");
    EXPECT_EQ(kindName(get("/db/NODE", Cfg{"wrong", sim.base()}).kind), "auth");

    sim.fault({{"fault", "offline"}, {"times", 1}});
    CallResult off = get("/db/NODE");
    EXPECT_EQ(off.status, 404);
    EXPECT_EQ(kindName(off.kind), "offline");
    sim.fault({{"fault", "html500"}, {"times", 1}});
    CallResult html = get("/db/NODE");
    EXPECT_EQ(html.status, 500);
    EXPECT_FALSE(html.body);
    EXPECT_EQ(kindName(html.kind), "none");
    sim.fault({{"fault", "refuseKey"}, {"times", 1}});
    EXPECT_EQ(kindName(get("/db/NODE").kind), "auth");
    // An answer nested past the limit is refused before it is kept, with the reason.
    sim.fault({{"fault", "deep"}, {"times", 1}});
    CallResult deep = get("/db/NODE");
    EXPECT_EQ(kindName(deep.kind), "fail");
    EXPECT_FALSE(deep.body);
    EXPECT_NE(deep.error.find("응답을 읽을 수 없습니다"), std::string::npos);
    // A body cut short is never taken for data.
    sim.fault({{"fault", "truncate"}, {"times", 1}});
    CallResult cut = get("/db/NODE");
    EXPECT_NE(kindName(cut.kind), "data");
    EXPECT_EQ(kindName(get("/db/NODE").kind), "data");  // the faults were used up

    // The key went with every request, and only as the header.
    Json log = sim.control("GET", "/_sim/log");
    ASSERT_TRUE(log.is_array());
    int withKey = 0;
    for (const auto& e : log) withKey += e["keyOk"].get<bool>();
    EXPECT_EQ(withKey, static_cast<int>(log.size()) - 1);  // all but the wrong key

    const int port = sim.port();
    sim.stop();
    CallResult refused = get("/db/NODE", Cfg{cfg.key, QStringLiteral("http://127.0.0.1:%1/gen").arg(port)});
    EXPECT_EQ(kindName(refused.kind), "fail");
    EXPECT_EQ(refused.status, 0);
    EXPECT_FALSE(refused.error.empty());
}

// A stall ends in `fail` after the time-out while the interface thread keeps running.
TEST_F(Gen, StallTimesOutWithoutBlocking) {
    link.setTimeoutMs(1000);
    sim.fault({{"fault", "stall"}, {"ms", 4000}, {"times", 1}});
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(20);
    QElapsedTimer t;
    t.start();
    std::optional<CallResult> out;
    link.fetchPath(cfg, "/db/UNIT", [&](CallResult r) { out = r; });
    EXPECT_FALSE(out);  // asynchronous: nothing has happened yet
    ASSERT_TRUE(waitFor([&] { return out.has_value(); }, 8000));
    EXPECT_EQ(kindName(out->kind), "fail");
    EXPECT_NE(out->error.find("시간 초과"), std::string::npos);
    EXPECT_GE(t.elapsed(), 900);
    EXPECT_LT(t.elapsed(), 3500);
    EXPECT_GT(ticks, 10);
}

// The key goes only over HTTPS, or plain HTTP to this machine; redirects are not followed.
TEST_F(Gen, KeyStaysOnAllowedAddresses) {
    EXPECT_TRUE(baseAllowed(QUrl("https://gateway.example/gen")));
    EXPECT_TRUE(baseAllowed(QUrl("http://127.0.0.1:8080/gen")));
    EXPECT_TRUE(baseAllowed(QUrl("http://127.5.0.3/gen")));
    EXPECT_TRUE(baseAllowed(QUrl("http://localhost:1/gen")));
    EXPECT_TRUE(baseAllowed(QUrl("http://[::1]:1/gen")));
    EXPECT_FALSE(baseAllowed(QUrl("http://gateway.example/gen")));
    EXPECT_FALSE(baseAllowed(QUrl("http://10.0.0.5/gen")));
    EXPECT_FALSE(baseAllowed(QUrl("ftp://127.0.0.1/gen")));
    CallResult r = get("/db/UNIT", Cfg{cfg.key, "http://gateway.invalid/gen"});
    EXPECT_EQ(kindName(r.kind), "fail");
    EXPECT_NE(r.error.find("HTTPS"), std::string::npos);
    // Trailing slashes of the base are dropped before the path.
    EXPECT_EQ(get("/db/UNIT", Cfg{cfg.key, sim.base() + "//"}).kind, Kind::Data);

    qputenv("KESTO_MAPI_BASE", "http://127.0.0.1:9/gen/");
    EXPECT_EQ(configuredBase(), "http://127.0.0.1:9/gen");
    qunsetenv("KESTO_MAPI_BASE");
    SettingsStore::instance().set("kesto.mapi.base", "https://other.example/gen");
    EXPECT_EQ(configuredBase(), "https://other.example/gen");
    SettingsStore::instance().remove("kesto.mapi.base");
    EXPECT_TRUE(configuredBase().startsWith("https://"));
    EXPECT_TRUE(configuredBase().endsWith("/gen"));
}

// A whole reading: counts, the empty-record PJCF, units, selection; keyword reads overlap.
TEST_F(Gen, ReadsTheModelInParallel) {
    ModelReading r = read();
    EXPECT_FALSE(r.offline);
    EXPECT_FALSE(r.blank);
    EXPECT_EQ(r.counts["NODE"], 8);
    EXPECT_EQ(r.counts["ELEM"], 8);
    EXPECT_EQ(kindName(r.kinds["PJCF"]), "data");
    EXPECT_EQ(r.counts["PJCF"], 1);
    EXPECT_EQ(kindName(r.kinds["GRUP"]), "empty");
    EXPECT_TRUE(r.units.known);
    EXPECT_EQ(r.units.force, "KN");
    EXPECT_EQ(r.select["ELEM_LIST"], Json::parse("[5]"));
    EXPECT_EQ(selectedNodes(r.select, r.entries("ELEM")), (std::vector<long long>{1, 5, 6}));
    EXPECT_TRUE(r.fails.empty());
    Stamp s = modelStamp(r);
    EXPECT_EQ(s.unit, "KN · M");
    EXPECT_EQ(s.stories, 2);
    FloorLoad f = floorLoad("사무실", r.entries("FBLD"), r.entries("STLD"));
    EXPECT_DOUBLE_EQ(f.DL, -5);
    EXPECT_DOUBLE_EQ(f.LL, -2.5);

    // 21 requests stalled 600 ms each would take 12.6 s one after another.
    sim.fault({{"fault", "stall"}, {"ms", 600}, {"times", 21}});
    QElapsedTimer t;
    t.start();
    ModelReading slow = read();
    EXPECT_EQ(slow.counts["NODE"], 8);
    EXPECT_LT(t.elapsed(), 8000);  // about 3 s here

    sim.control("POST", "/_sim/clear");
    sim.fault({{"fault", "offline"}});
    ModelReading off = read({"NODE", "ELEM"});
    EXPECT_TRUE(off.offline);
    EXPECT_FALSE(off.units.known);
}

// Changing the model's units rescales what comes back; the suite works in those units.
TEST_F(Gen, UnitsFollowTheModel) {
    CallResult w = send("POST", "/db/UNIT", Json{{"Assign", {{"1", {{"FORCE", "TONF"}, {"DIST", "MM"}}}}}});
    ASSERT_TRUE(w.ok) << w.text;
    ModelReading r = read({"NODE", "STOR", "FBLD", "STLD"});
    ASSERT_TRUE(r.units.known);
    EXPECT_DOUBLE_EQ(r.units.kNPerForce, 9.80665);
    EXPECT_DOUBLE_EQ(r.units.mPerLen, 0.001);
    EXPECT_NEAR(r.entries("NODE")["2"]["X"].get<double>(), 6000, 1e-9);
    const double dl = floorLoad("사무실", r.entries("FBLD"), r.entries("STLD")).DL;
    EXPECT_NEAR(dl * r.units.kNPerForce / (r.units.mPerLen * r.units.mPerLen), -5.0, 1e-9);
    auto on = storyOf(3500 + 250, r.entries("STOR"), r.units);
    ASSERT_TRUE(on);
    EXPECT_EQ(on->name, "2F");
    EXPECT_FALSE(storyOf(3500 + 350, r.entries("STOR"), r.units));
    EXPECT_NEAR(*lenFromM(0.3, r.units), 300, 1e-9);
}

// Member forces and reactions: case tags, lots of ids, requested units; a wrong tag is `empty`.
TEST_F(Gen, ForceTables) {
    CallResult bf = send("POST", "/post/TABLE", beamForceRequest({{5}, {"cLCB1(CBC)", "DL(ST)"}, {}, {}}));
    auto t = parseTable(*bf.body);
    ASSERT_TRUE(t);
    ASSERT_EQ(t->rows.size(), 3u);
    EXPECT_EQ(t->rows[2]["Load"], "cLCB1");
    EXPECT_DOUBLE_EQ(t->rows[2]["Moment-y"].get<double>(), -98.52);

    CallResult wrongTag = send("POST", "/post/TABLE", beamForceRequest({{5}, {"cLCB1(CB)"}, {}, {}}));
    EXPECT_EQ(wrongTag.status, 200);
    EXPECT_EQ(kindName(wrongTag.kind), "empty");
    EXPECT_FALSE(parseTable(*wrongTag.body));

    Json tonf = beamForceRequest({{1}, {"cLCB1(CBC)"}, {"Elem", "Axial", "Moment-z"}, {}});
    tonf["Argument"]["UNIT"] = Json{{"FORCE", "tonf"}, {"DIST", "mm"}};
    auto tt = parseTable(*send("POST", "/post/TABLE", tonf).body);
    ASSERT_TRUE(tt);
    EXPECT_EQ(tt->head, (std::vector<std::string>{"Elem", "Axial", "Moment-z"}));
    EXPECT_NEAR(tt->rows[0]["Axial"].get<double>(), -412.5 / 9.80665, 1e-6);
    EXPECT_NEAR(tt->rows[0]["Moment-z"].get<double>(), -7.75 / 9.80665 * 1000, 1e-6);

    auto rx = parseTable(*send("POST", "/post/TABLE", reactionRequest({{1, 2}, {"DL(ST)"}, {}, {}})).body);
    ASSERT_TRUE(rx);
    EXPECT_EQ(rx->rows.size(), 2u);
    CallResult odd = send("POST", "/post/TABLE", Json{{"Argument", {{"TABLE_TYPE", "STORYDRIFT"}}}});
    EXPECT_EQ(odd.status, 200);
    EXPECT_FALSE(errMessage(*odd.body).empty());
}

// Analysis, design and table in order, each recorded; the first failing call stops the run.
TEST_F(Gen, DesignRuns) {
    auto runWith = [&](DesignOptions o, const std::string& code = "WD") {
        std::optional<DesignRun> out;
        link.runDesign(cfg, code, o, [&](DesignRun r) { out = r; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }));
        return out.value_or(DesignRun{});
    };
    DesignOptions noAnal;
    noAnal.analyze = false;
    DesignRun early = runWith(noAnal);
    EXPECT_FALSE(early.ok);
    EXPECT_EQ(early.stage, "design");
    ASSERT_EQ(early.steps.size(), 1u);
    EXPECT_FALSE(early.steps[0].error.empty());

    DesignRun all = runWith({});
    ASSERT_TRUE(all.ok);
    EXPECT_EQ(all.stage, "done");
    ASSERT_EQ(all.steps.size(), 3u);
    EXPECT_EQ(all.steps[0].path, "/doc/ANAL");
    EXPECT_EQ(all.steps[2].path, "/DESIGN/RC/KDS-41-20-2022/WD-TABLE");
    ASSERT_TRUE(all.table);
    EXPECT_EQ(all.table->rows.size(), 3u);

    DesignOptions failing;
    failing.result = 2;
    DesignRun ng = runWith(failing);
    ASSERT_TRUE(ng.ok);
    ASSERT_EQ(ng.table->rows.size(), 1u);
    EXPECT_EQ(ng.table->rows[0]["WID"], "W2");

    DesignOptions otherCode;
    otherCode.designBase = "/DESIGN/RC/ACI318-19";
    DesignRun wrong = runWith(otherCode);
    EXPECT_FALSE(wrong.ok);
    EXPECT_EQ(wrong.stage, "design");
    EXPECT_EQ(wrong.steps.back().status, 404);
}

// Creating, changing and deleting entries shows on reading back.
TEST_F(Gen, WritesAndDeletes) {
    CallResult post = send("POST", "/db/SECT", Json{{"Assign", {{"9", {{"SECT_NAME", "B9"}}}}}});
    EXPECT_TRUE(post.ok);
    EXPECT_EQ(post.method, "POST");
    CallResult put = send("PUT", "/db/SECT", Json{{"Assign", {{"1", {{"SECT_NAME", "C1A"}}}}}});
    EXPECT_TRUE(put.ok);
    CallResult del = send("DELETE", "/db/FBLA/1", std::nullopt);
    EXPECT_TRUE(del.ok);
    ModelReading r = read({"SECT", "FBLA"});
    EXPECT_EQ(r.entries("SECT")["9"]["SECT_NAME"], "B9");
    EXPECT_EQ(r.entries("SECT")["1"]["SECT_NAME"], "C1A");
    EXPECT_TRUE(r.entries("SECT")["1"].contains("SECT_BEFORE"));  // PUT changes only what it names
    EXPECT_EQ(kindName(r.kinds["FBLA"]), "empty");
    sim.fault({{"fault", "rejectWrite"}, {"times", 1}});
    CallResult no = send("POST", "/db/SECT", Json{{"Assign", {{"9", {{"SECT_NAME", "B10"}}}}}});
    EXPECT_FALSE(no.ok);
    EXPECT_EQ(no.status, 400);
    EXPECT_GT(no.text.size(), 160u);
}

// The connection's states and messages, the check against the simulator and the route line.
TEST_F(Gen, ConnectionChecks) {
    auto store = std::make_shared<MemoryKeyStore::Shared>();
    GenConn conn(std::make_unique<MemoryKeyStore>(store), link);
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    auto checked = [&] {
        conn.check();
        EXPECT_TRUE(waitFor([&] { return conn.state() != ConnState::Busy; }, 40000));
        return conn.state();
    };
    EXPECT_EQ(checked(), ConnState::NoKey);
    EXPECT_EQ(conn.msg(), "MAPI-Key 를 붙여 넣으십시오");
    EXPECT_EQ(conn.routeLine().head, "Gen 연결이 없습니다");
    conn.setKey("  " + sim.key() + "\n");
    EXPECT_EQ(conn.cfg().key, sim.key());
    EXPECT_EQ(conn.state(), ConnState::None);
    EXPECT_EQ(checked(), ConnState::Ok);
    EXPECT_EQ(conn.msg(), "연결됨");
    sim.fault({{"fault", "offline"}, {"times", 1}});
    EXPECT_EQ(checked(), ConnState::Offline);
    EXPECT_EQ(conn.routeLine().head, "MIDAS Gen NX 가 연결돼 있지 않습니다");
    sim.fault({{"fault", "html500"}, {"times", 1}});
    EXPECT_EQ(checked(), ConnState::Fail);  // a broken answer is not a connection
    conn.setKey("wrong");
    EXPECT_EQ(checked(), ConnState::Auth);
    EXPECT_EQ(conn.msg(), "키가 거부됐습니다. MIDAS Gen NX 「MIDAS API」 창의 MAPI-Key 를 다시 붙여 넣으십시오");

    // An answer for a key that has since been replaced is dropped.
    conn.setKey(sim.key());
    sim.fault({{"fault", "stall"}, {"ms", 500}, {"times", 1}});
    conn.check();
    conn.setKey("other");
    QTest::qWait(900);
    EXPECT_EQ(conn.state(), ConnState::None);

    // A module's failure moves the shared state; the route line names it and links home.
    auto r = conn.routeLine(Kind::Auth);
    EXPECT_EQ(conn.state(), ConnState::Auth);
    EXPECT_EQ(r.head, "키가 거부됐습니다");
    EXPECT_EQ(r.link, "홈에서 연결을 설정합니다");
    EXPECT_EQ(conn.routeLine(Kind::None).head, "Gen 을 읽지 못했습니다");
    bool home = false;
    std::unique_ptr<QLabel> label(conn.routeLabel([&] { home = true; }));
    EXPECT_TRUE(label->text().contains("Gen 을 읽지 못했습니다 - "));
    emit label->linkActivated("home");
    EXPECT_TRUE(home);

    const int port = sim.port();
    conn.setKey(sim.key());
    sim.stop();
    qputenv("KESTO_MAPI_BASE", QStringLiteral("http://127.0.0.1:%1/gen").arg(port).toUtf8());
    EXPECT_EQ(checked(), ConnState::Fail);
    EXPECT_EQ(conn.msg(), "서버에 닿지 못했습니다. 네트워크를 확인하십시오");
    qunsetenv("KESTO_MAPI_BASE");
}

// Remembering: the credential store only, the old settings entry moved out, failure kept in memory.
TEST_F(Gen, KeyIsRememberedOnlyInTheCredentialStore) {
    auto store = std::make_shared<MemoryKeyStore::Shared>();
    SettingsStore::instance().set("slab.mapikey", "OLD-KEY-77");
    {
        GenConn conn(std::make_unique<MemoryKeyStore>(store), link);
        conn.load();
        ASSERT_TRUE(waitFor([&] { return conn.loaded() && store->entry; }));
        EXPECT_EQ(conn.key(), "OLD-KEY-77");
        EXPECT_TRUE(conn.save());
        EXPECT_EQ(*store->entry, "OLD-KEY-77");
        EXPECT_FALSE(SettingsStore::instance().get("slab.mapikey"));
        EXPECT_FALSE(settingsHold("OLD-KEY-77"));
        // Typing a new key replaces the entry; turning remembering off removes it.
        conn.setKey("N");
        conn.setKey("NEW-KEY-88");
        ASSERT_TRUE(waitFor([&] { return store->entry == QString("NEW-KEY-88"); }));
        conn.setSave(false);
        ASSERT_TRUE(waitFor([&] { return !store->entry; }));
        EXPECT_EQ(conn.key(), "NEW-KEY-88");  // still in memory for this run
        conn.setSave(true);
        ASSERT_TRUE(waitFor([&] { return store->entry.has_value(); }));
    }
    {
        GenConn again(std::make_unique<MemoryKeyStore>(store), link);
        again.load();
        ASSERT_TRUE(waitFor([&] { return again.loaded(); }));
        EXPECT_EQ(again.key(), "NEW-KEY-88");
        EXPECT_TRUE(again.save());
    }
    // Without a credential store the key stays in memory, remembering goes off and says why.
    auto broken = std::make_shared<MemoryKeyStore::Shared>();
    broken->broken = true;
    SettingsStore::instance().set("slab.mapikey", "OLD-KEY-99");
    GenConn conn(std::make_unique<MemoryKeyStore>(broken), link);
    conn.load();
    ASSERT_TRUE(waitFor([&] { return conn.loaded(); }));
    EXPECT_EQ(conn.key(), "OLD-KEY-99");
    EXPECT_FALSE(conn.save());
    EXPECT_TRUE(conn.storeNote().contains("키는 프로그램을 닫을 때까지만 기억합니다"));
    EXPECT_FALSE(SettingsStore::instance().get("slab.mapikey"));
    conn.setSave(true);
    ASSERT_TRUE(waitFor([&] { return !conn.save(); }));
    EXPECT_TRUE(conn.storeNote().startsWith("이 PC 에 기억할 수 없습니다"));
    EXPECT_FALSE(settingsHold("OLD-KEY-99"));
}

// The platform store on this machine either keeps the key or refuses with a note; it never hangs
// and never falls back to a file.
TEST_F(Gen, SystemCredentialStoreAnswers) {
    GenConn conn(makeSystemKeyStore(), link);
    conn.load();
    ASSERT_TRUE(waitFor([&] { return conn.loaded(); }, 30000));
    conn.setKey("SYS-KEY-4242");
    conn.setSave(true);
    waitFor([&] { return !conn.save(); }, 5000);
    if (!conn.save()) EXPECT_FALSE(conn.storeNote().isEmpty());
    conn.setSave(false);  // leave nothing behind where a store exists
    QTest::qWait(500);
    EXPECT_FALSE(settingsHold("SYS-KEY-4242"));
}

namespace {

// A module screen in miniature: a write button under which the confirmation panel appears.
struct Screen {
    QWidget root;
    QVBoxLayout* layout = new QVBoxLayout(&root);
    QPushButton* button = new QPushButton("젠에 쓰기");
    Screen() {
        layout->addWidget(new QLabel("결과"));
        layout->addWidget(button);
        root.resize(600, 400);
        root.show();
    }
    // The open panel; an answered one may linger hidden until the event loop deletes it.
    QWidget* panel() const {
        for (QWidget* w : root.findChildren<QWidget*>("genw-ask"))
            if (!w->isHidden()) return w;
        return nullptr;
    }
    QPushButton* panelButton(const char* name) const {
        return panel() ? panel()->findChild<QPushButton*>(name) : nullptr;
    }
    QStringList panelTexts() const {
        QStringList out;
        if (panel())
            for (auto* l : panel()->findChildren<QLabel*>()) out << l->text();
        return out;
    }
};

}  // namespace

// The inline panel: before the anchor, one at a time, answers once; no parent answers false.
TEST_F(Gen, AskPanel) {
    Screen s;
    std::vector<int> answers;
    GENW().ask(s.button, {{"SECT", "2건"}, {"", ""}}, {}, [&](bool a) { answers.push_back(a ? 1 : 0); });
    ASSERT_TRUE(s.panel());
    EXPECT_EQ(s.layout->indexOf(s.panel()), s.layout->indexOf(s.button) - 1);
    EXPECT_TRUE(s.panelTexts().contains("젠에 쓸 내용"));
    EXPECT_EQ(s.panel()->findChildren<QLabel*>("genw-item").size(), 1);  // the empty row is skipped
    GENW().ask(s.button, {}, {"다른 제목", "덮어쓰기", ""}, [&](bool a) { answers.push_back(a ? 11 : 10); });
    EXPECT_EQ(answers, std::vector<int>{0});
    QApplication::processEvents();
    int open = 0;
    for (QWidget* w : s.root.findChildren<QWidget*>("genw-ask")) open += !w->isHidden();
    EXPECT_EQ(open, 1);
    ASSERT_TRUE(s.panelButton("genw-ok"));
    EXPECT_EQ(s.panelButton("genw-ok")->text(), "덮어쓰기");
    s.panelButton("genw-ok")->click();
    s.panelButton("genw-ok") ? s.panelButton("genw-ok")->click() : void();
    EXPECT_EQ(answers, (std::vector<int>{0, 11}));
    QPushButton orphan;
    bool got = true;
    GENW().ask(&orphan, {}, {}, [&](bool a) { got = a; });
    EXPECT_FALSE(got);
}

namespace {
struct WriteRun {
    std::optional<WriteReport> report;
    QString toast;
};
}  // namespace

// Read in kN·m, switched to tonf before the write: the panel says so, OK is off, nothing is sent.
TEST_F(Gen, WriteRefusedWhenUnitsChanged) {
    auto store = std::make_shared<MemoryKeyStore::Shared>();
    GenConn conn(std::make_unique<MemoryKeyStore>(store), link);
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    conn.setKey(sim.key());
    sim.fault({{"fault", "unitsAfterRead"}, {"units", {{"FORCE", "TONF"}}}, {"times", 1}});
    ModelReading held = read({"SECT"});
    ASSERT_EQ(held.units.force, "KN");
    Screen s;
    WriteRun run;
    WriteOptions o;
    o.button = s.button;
    o.anchor = s.button;
    GENW().confirmedWrite(&s.root, conn, &held, {{"SECT", Json{{"2", {{"SECT_NAME", "G1X"}}}}}}, o,
                          [&](WriteReport r) { run.report = r; });
    EXPECT_FALSE(s.button->isEnabled());
    ASSERT_TRUE(waitFor([&] { return s.panel() != nullptr; }));
    EXPECT_TRUE(s.panelTexts().contains(
        "모델을 읽은 뒤 젠 단위가 KN · M 에서 TONF · M 로 바뀌었습니다. 「From Gen」으로 모델을 다시 읽은 뒤 실행하십시오."));
    EXPECT_TRUE(s.panelTexts().contains("TONF · M"));
    EXPECT_FALSE(s.panelButton("genw-ok")->isEnabled());
    s.panelButton("genw-cancel")->click();
    ASSERT_TRUE(waitFor([&] { return run.report.has_value(); }));
    EXPECT_EQ(run.report->outcome, WriteReport::Outcome::Refused);
    EXPECT_TRUE(s.button->isEnabled());
    for (const auto& e : sim.control("GET", "/_sim/log")) EXPECT_EQ(e["method"], "GET") << e.dump();
    EXPECT_EQ(sim.model()["SECT"]["2"]["SECT_NAME"], "G1");
    qunsetenv("KESTO_MAPI_BASE");
}

// A confirmed write goes out one keyword at a time, is read back and compared, and the held
// entries become what came back; a refused keyword stops the rest and is logged with its answer.
TEST_F(Gen, ConfirmedWriteReadsBack) {
    auto store = std::make_shared<MemoryKeyStore::Shared>();
    GenConn conn(std::make_unique<MemoryKeyStore>(store), link);
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    conn.setKey(sim.key());
    ModelReading held = read({"SECT", "ELEM"});
    Screen s;
    QStringList streamed;
    WriteOptions o;
    o.button = s.button;
    o.anchor = s.button;
    o.log = [&](const QString& l) { streamed << l; };
    std::vector<WriteItem> items{
        {"SECT", Json{{"2", {{"SECT_NAME", "G1"}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0.7, 0.4}}}}}}}},
                      {"3", {{"SECT_NAME", "G2"}, {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0.5, 0.3}}}}}}}}}},
        {"ELEM", Json{{"5", {{"TYPE", "BEAM"}, {"MATL", 1}, {"SECT", 3}, {"NODE", {5, 6, 0, 0, 0, 0, 0, 0}}, {"ANGLE", 0}}}}}};
    WriteRun run;
    GENW().confirmedWrite(&s.root, conn, &held, items, o, [&](WriteReport r) { run.report = r; });
    ASSERT_TRUE(waitFor([&] { return s.panel() != nullptr; }));
    const QStringList texts = s.panelTexts();
    EXPECT_TRUE(texts.contains("SECT 새로 만듦") && texts.contains("SECT 덮어씀") && texts.contains("ELEM 덮어씀"));
    EXPECT_TRUE(texts.contains("KN · M"));
    ASSERT_TRUE(s.panelButton("genw-ok")->isEnabled());
    s.panelButton("genw-ok")->click();
    ASSERT_TRUE(waitFor([&] { return run.report.has_value(); }));
    EXPECT_EQ(run.report->outcome, WriteReport::Outcome::Written);
    EXPECT_TRUE(run.report->verified);
    EXPECT_EQ(run.report->mismatches, 0);
    ASSERT_GE(streamed.size(), 3);
    EXPECT_EQ(streamed[0], "POST /db/SECT · 2건 · HTTP 200");
    EXPECT_EQ(streamed[1], "POST /db/ELEM · 1건 · HTTP 200");
    EXPECT_EQ(held.entries("SECT")["3"]["SECT_NAME"], "G2");
    EXPECT_EQ(held.entries("ELEM")["5"]["SECT"], 3);
    EXPECT_EQ(held.counts["SECT"], 3);
    Json model = sim.model();
    EXPECT_EQ(model["SECT"]["2"]["SECT_BEFORE"]["SECT_I"]["vSIZE"][0], 0.7);

    // Now the simulator refuses the ELEM write.
    sim.fault({{"fault", "rejectWrite"}, {"key", "ELEM"}, {"times", 1}});
    items[0].entries["3"]["SECT_NAME"] = "G2B";
    items[1].entries["5"]["ANGLE"] = 90;
    run = {};
    streamed.clear();
    GENW().confirmedWrite(&s.root, conn, &held, items, o, [&](WriteReport r) { run.report = r; });
    ASSERT_TRUE(waitFor([&] { return s.panelButton("genw-ok") != nullptr; }));
    s.panelButton("genw-ok")->click();
    ASSERT_TRUE(waitFor([&] { return run.report.has_value(); }));
    EXPECT_EQ(run.report->outcome, WriteReport::Outcome::Failed);
    ASSERT_GE(streamed.size(), 2) << streamed.join("\n").toStdString();
    EXPECT_TRUE(streamed[1].startsWith("POST /db/ELEM · 1건 · HTTP 400 · ")) << streamed.join("\n").toStdString();
    const QString answerPart = streamed[1].mid(QString("POST /db/ELEM · 1건 · HTTP 400 · ").size());
    EXPECT_EQ(answerPart.size(), 160);
    EXPECT_EQ(held.entries("SECT")["3"]["SECT_NAME"], "G2B");
    EXPECT_EQ(held.entries("ELEM")["5"]["ANGLE"], 0);  // what the model still holds
    EXPECT_TRUE(s.button->isEnabled());
    qunsetenv("KESTO_MAPI_BASE");
}

// A write that keeps what it replaces: a refusal part way puts back the keyword already written
// (deleted entries sent again, created ones deleted), and a complete write is undone by its undo.
TEST_F(Gen, ConfirmedWriteKeepsAndRestores) {
    auto store = std::make_shared<MemoryKeyStore::Shared>();
    GenConn conn(std::make_unique<MemoryKeyStore>(store), link);
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    conn.setKey(sim.key());
    const Json original = sim.model();
    // Member order is not part of a model: a record sent again comes last.
    auto same = [](const Json& a, const Json& b) { return nlohmann::json::parse(a.dump()) == nlohmann::json::parse(b.dump()); };
    ModelReading held = read({"SECT", "ELEM"});
    Screen s;
    QStringList streamed;
    WriteOptions o;
    o.button = s.button;
    o.anchor = s.button;
    o.keep = true;
    o.log = [&](const QString& l) { streamed << l; };
    std::vector<WriteItem> items{{"SECT", Json{{"1", {{"SECT_NAME", "G9"}}}, {"9", {{"SECT_NAME", "NEW"}}}}, {"2"}},
                                 {"ELEM", Json{{"5", {{"TYPE", "BEAM"}, {"NODE", {5, 6, 0, 0, 0, 0, 0, 0}}, {"ANGLE", 45}}}}}};
    auto write = [&](const std::vector<WriteItem>& its) {
        std::optional<WriteReport> rep;
        GENW().confirmedWrite(&s.root, conn, &held, its, o, [&](WriteReport r) { rep = r; });
        EXPECT_TRUE(waitFor([&] { return s.panelButton("genw-ok") != nullptr; }));
        if (s.panelButton("genw-ok")) {
            EXPECT_TRUE(s.panelTexts().contains("SECT 삭제"));
            s.panelButton("genw-ok")->click();
        }
        EXPECT_TRUE(waitFor([&] { return rep.has_value(); }));
        return rep.value_or(WriteReport{});
    };

    sim.fault({{"fault", "rejectWrite"}, {"key", "ELEM"}, {"times", 1}});
    const WriteReport failed = write(items);
    EXPECT_EQ(failed.outcome, WriteReport::Outcome::Failed);
    EXPECT_TRUE(failed.restored) << streamed.join("\n").toStdString();
    EXPECT_FALSE(failed.undo);
    EXPECT_TRUE(same(sim.model()["SECT"], original["SECT"])) << "the deleted section is back, the new one gone";
    EXPECT_TRUE(same(sim.model()["ELEM"], original["ELEM"]));
    EXPECT_TRUE(streamed.contains("DELETE /db/SECT/2 · HTTP 200")) << streamed.join("\n").toStdString();
    EXPECT_TRUE(streamed.contains("복구 완료. 쓰기 전 상태로 돌렸습니다"));
    EXPECT_EQ(held.entries("SECT")["1"], original["SECT"]["1"]) << "the held reading is what the model holds";
    EXPECT_FALSE(held.entries("SECT").contains("9"));

    const WriteReport ok = write(items);
    ASSERT_EQ(ok.outcome, WriteReport::Outcome::Written);
    ASSERT_TRUE(ok.undo);
    EXPECT_EQ(sim.model()["SECT"]["9"]["SECT_NAME"], "NEW");
    EXPECT_FALSE(sim.model()["SECT"].contains("2"));
    const auto back = ok.undo->items();
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].keyword, "ELEM") << "last keyword first";
    EXPECT_EQ(back[1].remove, (std::vector<std::string>{"9"}));
    o.keep = false;
    const WriteReport undone = write(back);
    EXPECT_EQ(undone.outcome, WriteReport::Outcome::Written);
    EXPECT_TRUE(same(sim.model()["SECT"], original["SECT"]));
    EXPECT_TRUE(same(sim.model()["ELEM"], original["ELEM"]));
    qunsetenv("KESTO_MAPI_BASE");
}

// Guards stopping a confirmed write part way: the keyword under way finishes, the rest is not sent,
// what was sent is read back into the held model, and the outcome is Cancelled, not Written.
TEST_F(Gen, ConfirmedWriteStoppedAfterFirstKeyword) {
    auto store = std::make_shared<MemoryKeyStore::Shared>();
    GenConn conn(std::make_unique<MemoryKeyStore>(store), link);
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    conn.setKey(sim.key());
    ModelReading held = read({"SECT", "ELEM"});
    Screen s;
    std::vector<std::pair<int, QString>> steps;
    bool stop = false;
    WriteOptions o;
    o.button = s.button;
    o.anchor = s.button;
    o.progress = [&](int done, int total, const QString& kw) {
        steps.emplace_back(done * 10 + total, kw);
        stop = true;  // the user presses "취소" while the first keyword is on its way
    };
    o.stop = [&] { return stop; };
    std::vector<WriteItem> items{{"SECT", Json{{"3", {{"SECT_NAME", "G9"}}}}},
                                 {"ELEM", Json{{"5", {{"TYPE", "BEAM"}, {"MATL", 1}, {"SECT", 3}, {"NODE", {5, 6, 0, 0, 0, 0, 0, 0}}, {"ANGLE", 45}}}}}};
    WriteRun run;
    GENW().confirmedWrite(&s.root, conn, &held, items, o, [&](WriteReport r) { run.report = r; });
    ASSERT_TRUE(waitFor([&] { return s.panelButton("genw-ok") != nullptr; }));
    s.panelButton("genw-ok")->click();
    ASSERT_TRUE(waitFor([&] { return run.report.has_value(); }));
    EXPECT_EQ(run.report->outcome, WriteReport::Outcome::Cancelled);
    EXPECT_TRUE(run.report->stopped);
    EXPECT_EQ(steps, (std::vector<std::pair<int, QString>>{{2, "SECT"}}));
    EXPECT_EQ(held.entries("SECT")["3"]["SECT_NAME"], "G9") << "the sent keyword was read back";
    const Json model = sim.model();
    EXPECT_EQ(model["SECT"]["3"]["SECT_NAME"], "G9");
    EXPECT_NE(model["ELEM"]["5"]["ANGLE"], 45) << "nothing after the stop was sent";
    EXPECT_TRUE(s.button->isEnabled());
    qunsetenv("KESTO_MAPI_BASE");
}

// When the units cannot be read the connection takes that state and an error toast says it.
TEST_F(Gen, WriteStopsWhenUnitsCannotBeRead) {
    auto store = std::make_shared<MemoryKeyStore::Shared>();
    GenConn conn(std::make_unique<MemoryKeyStore>(store), link);
    qputenv("KESTO_MAPI_BASE", sim.base().toUtf8());
    conn.setKey(sim.key());
    ModelReading held = read({"SECT"});
    sim.fault({{"fault", "offline"}});
    Screen s;
    WriteRun run;
    WriteOptions o;
    o.button = s.button;
    o.anchor = s.button;
    o.toast = [&](const QString& m, bool error) {
        if (error) run.toast = m;
    };
    GENW().confirmedWrite(&s.root, conn, &held, {{"SECT", Json{{"2", {{"SECT_NAME", "X"}}}}}}, o,
                          [&](WriteReport r) { run.report = r; });
    ASSERT_TRUE(waitFor([&] { return run.report.has_value(); }));
    EXPECT_EQ(run.report->outcome, WriteReport::Outcome::Refused);
    EXPECT_EQ(conn.state(), ConnState::Offline);
    EXPECT_EQ(run.toast, connMessage(ConnState::Offline));
    EXPECT_FALSE(s.panel());
    EXPECT_TRUE(s.button->isEnabled());
    qunsetenv("KESTO_MAPI_BASE");
}
