// From Gen, To Gen and LC 정리 against the loopback simulator holding a small gable hall (with a
// canopy beside it, an older wind type, a user's mixed type and generated combinations).
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "core/gen/genconn.h"
#include "core/gen/genlink.h"
#include "core/gen/simprocess.h"
#include "modules/wind/engine/windengine.h"
#include "modules/wind/genlink/windgenlink.h"
#include "core/testsupport/testpaths.h"

using namespace kesto;
using namespace kesto::wind;
using namespace kesto::gen;
using namespace kesto::gen::test;

namespace {

Json fixture(const char* name) {
    QFile f(QString::fromStdString(kesto::testpaths::source("src/modules/wind/genlink/fixtures/")) + name);
    if (!f.open(QIODevice::ReadOnly)) return Json();
    const QByteArray raw = f.readAll();
    return Json::parse(raw.constBegin(), raw.constEnd(), nullptr, false);
}

// The building of the fixture as the module calculates it: 4-case export, gable θ 7.6°.
const BuildingMgt& hallExport() {
    static const BuildingMgt m = [] {
        WindInput in;
        in.Vo = 30;
        in.R = "C";
        in.B = 8;
        in.D = 12;
        in.zEave = 6;
        in.roofType = "gable";
        in.rise = 0.8;
        in.l = 12;
        in.b = 4;
        return buildingExport(WindEngine::calc(in), Json{{"cpiSep", false}},
                              ExportContext{"1.4", "2026-12-15", "Hall", Json::object()});
    }();
    return m;
}
const GenShape hallShape{"gable", false, 8, 12, 6, 0.8, 7.6};

std::vector<long long> buildingNodes() {
    std::vector<long long> ids;
    for (long long i = 1; i <= 30; ++i) ids.push_back(i);
    return ids;
}

class WindGen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { sim = new SimProcess(); }
    static void TearDownTestSuite() {
        delete sim;
        sim = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(sim->running());
        qputenv("KESTO_MAPI_BASE", sim->base().toUtf8());
        load(fixture("gable-hall.json"));
        conn.setKey(sim->key());
        QObject::connect(&act, &WindGenActions::log, [this](const QString& l) { logs << l; });
        QObject::connect(&act, &WindGenActions::toast, [this](const QString& t, bool) { toasts << t; });
    }
    void TearDown() override { qunsetenv("KESTO_MAPI_BASE"); }

    static void load(const Json& fx) {
        ASSERT_TRUE(fx.is_object());
        sim->control("POST", "/_sim/clear", Json::object());
        ASSERT_EQ(sim->control("POST", "/_sim/load", fx).value("ok", false), true);
    }
    static void select(std::vector<long long> nodes) {
        sim->control("POST", "/_sim/select", Json{{"NODE_LIST", nodes}, {"ELEM_LIST", Json::array()}});
    }
    static Json db(const char* kw) { return sim->model().value(kw, Json::object()); }
    // The writes the simulator received since the last clear.
    static int writes() {
        int n = 0;
        for (const auto& e : sim->control("GET", "/_sim/log"))
            n += e.value("method", "") == "POST" || e.value("method", "") == "DELETE";
        return n;
    }

    FromGenResult fromGen() {
        std::optional<FromGenResult> out;
        act.fromGen([&](FromGenResult r) { out = r; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        return out.value_or(FromGenResult{});
    }
    bool toGen(const GenShape& shape = hallShape, bool ran = true) {
        std::optional<bool> out;
        act.toGen(hallExport(), shape, ran, [&](bool ok) { out = ok; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        EXPECT_FALSE(act.busy());
        return out.value_or(false);
    }
    LcPlan lcPlan() {
        std::optional<LcPlan> out;
        act.lcPlan(hallExport(), true, [&](LcPlan p) { out = p; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        return out.value_or(LcPlan{});
    }
    bool finish(const std::function<void(std::function<void(bool)>)>& call) {
        std::optional<bool> out;
        call([&](bool ok) { out = ok; });
        EXPECT_TRUE(waitFor([&] { return out.has_value(); }, 20000));
        return out.value_or(false);
    }
    bool logged(const QString& line) const { return logs.contains(line); }
    bool loggedStart(const QString& start) const {
        for (const auto& l : logs)
            if (l.startsWith(start)) return true;
        return false;
    }

    static SimProcess* sim;
    std::shared_ptr<MemoryKeyStore::Shared> store = std::make_shared<MemoryKeyStore::Shared>();
    GenLink link;
    GenConn conn{std::make_unique<MemoryKeyStore>(store), link};
    WindGenActions act{conn};
    QStringList logs, toasts;
};
SimProcess* WindGen::sim = nullptr;

// Floor-load areas of the model by type name.
std::map<std::string, std::vector<Json>> areasByType(const Json& fbla) {
    std::map<std::string, std::vector<Json>> out;
    for (const auto& a : fbla) out[a.value("FLOOR_LOAD_TYPE_NAME", "")].push_back(a);
    return out;
}

const Json* typeNamed(const Json& fbld, const std::string& name) {
    for (const auto& t : fbld)
        if (t.value("NAME", "") == name) return &t;
    return nullptr;
}

}  // namespace

TEST(WindGenExport, FixtureBuildingExportsFourCases) {
    // The tests below rely on the 4-case export with one roof type over both gable halves.
    const BuildingMgt& m = hallExport();
    ASSERT_TRUE(m.ok());
    EXPECT_EQ(m.cases, (std::vector<std::string>{"WX+", "WX-", "WY+", "WY-"}));
    EXPECT_FALSE(m.split);
    EXPECT_TRUE(m.sloped);
}

// A selected gable hall fills the inputs with its shape; the toast says what was read.
TEST_F(WindGen, FromGenRecognisesTheSelectedGable) {
    select(buildingNodes());
    const FromGenResult r = fromGen();
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.shape.roofType, "gable");
    EXPECT_FALSE(r.shape.axisSwap);
    EXPECT_EQ(r.shape.B, 8);
    EXPECT_EQ(r.shape.D, 12);
    EXPECT_EQ(r.shape.zEave, 6);
    EXPECT_EQ(r.shape.rise, 0.8);
    EXPECT_EQ(r.shape.theta, 7.59);
    EXPECT_EQ(r.toast, "젠 형상: 박공지붕 · B 8.00 × D 12.00 m · 처마 6.00 m · h 0.800 m · B 축 Y · 절점 30");
    EXPECT_EQ(conn.state(), ConnState::Ok);
    EXPECT_EQ(writes(), 0);
}

// Each way reading can fail ends in its own message and never in a shape.
TEST_F(WindGen, FromGenRefusals) {
    Json unknownUnits = fixture("gable-hall.json");
    unknownUnits["db"]["UNIT"]["1"]["FORCE"] = "KIPX";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString message;
        ConnState state;
    };
    const std::vector<Case> cases{
        {"no key", [&] { conn.setKey(""); }, "젠 연결이 없습니다. 홈에서 연결을 설정합니다", ConnState::None},
        {"refused key", [] { sim->fault({{"fault", "refuseKey"}}); }, connMessage(ConnState::Auth), ConnState::Auth},
        {"not connected", [] { sim->fault({{"fault", "offline"}}); }, connMessage(ConnState::Offline),
         ConnState::Offline},
        {"slow", [&] {
             link.setTimeoutMs(1000);
             sim->fault({{"fault", "stall"}, {"ms", 3000}, {"times", 1}});
         },
         "젠 API 에 닿지 않습니다. 응답 시간 초과 (1 초)", ConnState::None},
        {"broken answer", [] { sim->fault({{"fault", "html500"}, {"times", 1}}); }, "젠 API 에 닿지 않습니다. HTTP 500",
         ConnState::None},
        {"unknown units", [&] { load(unknownUnits); }, "단위계 KIPX·M 는 읽지 못합니다. 젠 단위를 kN·m 로 두십시오",
         ConnState::None},
        {"nothing selected", [] { select({}); }, "젠에서 건물 전체 절점을 드래그 선택한 뒤 누르십시오", ConnState::Ok},
        {"mono low eave at +X", [] { load(fixture("mono-low-eave-plus-x.json")); },
         "편지붕의 낮은 처마가 +X 쪽입니다. 낮은 처마가 원점 쪽(−X)이 되게 모델 축을 두십시오", ConnState::Ok},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(fixture("gable-hall.json"));
        conn.setKey(sim->key());
        link.setTimeoutMs(30000);
        c.arrange();
        const FromGenResult r = fromGen();
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(conn.state(), c.state);
        EXPECT_FALSE(act.busy());
    }
}

// The whole model selected: the canopy is dropped, missing cases are added after the largest
// number, the older wind-only type loses its areas, the user's mixed type keeps them and is named,
// and a second press replaces this module's areas instead of adding a second set.
TEST_F(WindGen, ToGenTwiceLeavesOneSetOfAreas) {
    ASSERT_TRUE(toGen()) << logs.join("\n").toStdString();
    EXPECT_TRUE(logged("본체 절점 30 · 제외 9 (형상 밖)"));
    EXPECT_TRUE(logged("하중케이스 WX- 추가 (NO 8)"));  // key 7 is above every NO
    EXPECT_TRUE(logged("하중케이스 WY+ 추가 (NO 9)"));
    EXPECT_TRUE(logged("하중케이스 WY- 추가 (NO 10)"));
    EXPECT_FALSE(loggedStart("하중케이스 WX+ "));  // it exists as a wind case and stays as it is
    EXPECT_TRUE(logged("기존 풍하중 영역 1개 교체: FRONT(T)"));
    EXPECT_TRUE(loggedStart("충돌: 타입 MIX 은"));
    EXPECT_TRUE(logged("완료: 타입 6 · 영역 6 · RW_DN 은 타입만 (지붕 할당은 RW 와 배타)")) << logs.join("\n").toStdString();
    EXPECT_EQ(toasts.last(), "하중 재하 완료");

    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        const Json fbla = db("FBLA");
        const auto by = areasByType(fbla);
        EXPECT_EQ(by.count("FRONT(T)"), 0u);
        ASSERT_EQ(by.count("MIX"), 1u);
        EXPECT_EQ(by.at("MIX").size(), 1u);
        EXPECT_EQ(by.count("OFFICE"), 1u);
        struct Want {
            std::string type, dir;
            int angle;
            size_t n;
        };
        for (const auto& w : std::vector<Want>{{"FRONT", "GY", 90, 1},
                                               {"REAR", "GY", 90, 1},
                                               {"LEFT", "GX", 90, 1},
                                               {"RIGHT", "GX", 90, 1},
                                               {"RW", "LZ", 0, 2}}) {
            ASSERT_EQ(by.count(w.type), 1u) << w.type;
            EXPECT_EQ(by.at(w.type).size(), w.n) << w.type;
            for (const auto& a : by.at(w.type)) {
                EXPECT_EQ(a["DIR"], w.dir);
                EXPECT_EQ(a["LOAD_ANGLE"], w.angle);
                EXPECT_EQ(a["FLOOR_DIST_TYPE"], 1);
                EXPECT_EQ(a["OPT_PROJECTION"], false);
            }
        }
        for (const auto& a : by.at("FRONT"))
            EXPECT_EQ(a["NODES"].size(), 5u);  // the gable end wall runs through the ridge
        EXPECT_EQ(fbla.size(), 8u);
        // Values are the MGT text's numbers; the older type stays a type.
        const Json fbld = db("FBLD");
        EXPECT_NE(typeNamed(fbld, "FRONT(T)"), nullptr);
        for (const auto& [key, byCase] : hallExport().vals) {
            const std::string name = hallExport().names.at(key);
            const Json* t = typeNamed(fbld, name);
            if (!t) continue;  // a type without values is not written
            for (const auto& item : (*t)["ITEM"])
                EXPECT_EQ(item["FLOOR_LOAD"].get<double>(), std::stod(mgtValue(byCase.at(item["LCNAME"]))))
                    << name << " " << item["LCNAME"];
        }
        int w = 0;
        for (const auto& c : db("STLD")) w += c.value("TYPE", "") == "W";
        EXPECT_EQ(w, 4);
    };
    check("first");
    logs.clear();
    ASSERT_TRUE(toGen());
    EXPECT_TRUE(logged("기존 영역 6개 삭제"));
    EXPECT_TRUE(loggedStart("타입 FRONT 덮어씀: WX+ "));
    EXPECT_FALSE(loggedStart("하중케이스 "));
    check("second");
}

// In a kN·mm model the values arrive ×1e-6 and keep six significant digits.
TEST_F(WindGen, ToGenScalesToModelUnits) {
    sim->control("POST", "/_sim/units", Json{{"DIST", "MM"}});
    ASSERT_TRUE(toGen()) << logs.join("\n").toStdString();
    const Json fbld = db("FBLD");
    int checked = 0;
    for (const auto& [key, byCase] : hallExport().vals) {
        const Json* t = typeNamed(fbld, hallExport().names.at(key));
        if (!t) continue;
        for (const auto& item : (*t)["ITEM"]) {
            const double kNm = std::stod(mgtValue(byCase.at(item["LCNAME"])));
            const double v = item["FLOOR_LOAD"].get<double>();
            EXPECT_EQ(v, roundSig(kNm * 1e-6, 6)) << item["LCNAME"];
            EXPECT_NEAR(v, kNm * 1e-6, 1e-12);
            ++checked;
        }
    }
    EXPECT_GT(checked, 10);
    const auto by = areasByType(db("FBLA"));
    EXPECT_EQ(by.at("RW").size(), 2u);  // the geometry was read in millimetres too
}

// What To Gen refuses, and what it does when the server refuses or stalls: the Part's messages in
// the log, and nothing written after the failing request.
TEST_F(WindGen, ToGenStopsWithoutWritingMore) {
    Json notWind = fixture("gable-hall.json");
    notWind["db"]["STLD"]["7"]["TYPE"] = "L";
    GenShape higher = hallShape;  // eave and rise typed differently, same ridge height
    higher.zEave = 6.08;
    higher.rise = 0.72;
    GenShape mono{"mono", false, 8, 12, 6, 1.5, 7.1};
    struct Case {
        const char* name;
        std::function<void()> arrange;
        GenShape shape;
        bool ran;
        QString line;    // the log line that explains
        int writes;      // requests that changed the model
        QString toast;
    };
    const std::vector<Case> cases{
        {"no run", [] {}, hallShape, false, "먼저 해석 (F5)을 실행하십시오", 0, "먼저 해석 (F5)을 실행하십시오"},
        {"other shape", [] {}, higher, true,
         "젠 형상과 입력이 다릅니다. z 6.00 ≠ 6.08 · h 0.80 ≠ 0.72. 「From Gen」으로 형상을 읽은 뒤 다시 누르십시오.", 0,
         "젠 재하 중단. 아래 기록을 확인하십시오"},
        {"case of another kind", [&] { load(notWind); }, hallShape, true,
         "같은 이름의 하중케이스가 풍하중(W)이 아닙니다 (WX+). 젠에서 종류를 W 로 바꾸거나 접두어를 달리 하십시오.", 0,
         "젠 재하 중단. 아래 기록을 확인하십시오"},
        {"mono low eave at +X", [] { load(fixture("mono-low-eave-plus-x.json")); }, mono, true,
         "편지붕의 낮은 처마가 +X 쪽입니다. 낮은 처마가 원점 쪽(−X)이 되게 모델 축을 두십시오", 0,
         "편지붕의 낮은 처마가 +X 쪽입니다. 낮은 처마가 원점 쪽(−X)이 되게 모델 축을 두십시오"},
        {"slow server", [&] {
             link.setTimeoutMs(1000);
             sim->fault({{"fault", "stall"}, {"ms", 3000}, {"times", 1}});
         },
         hallShape, true, "젠 API 에 닿지 않습니다. 응답 시간 초과 (1 초)", 0,
         "젠 API 에 닿지 않습니다. 응답 시간 초과 (1 초)"},
        {"refused delete", [] { sim->fault({{"fault", "rejectWrite"}, {"key", "FBLA"}}); }, hallShape, true,
         "DELETE /db/FBLA/1 → HTTP 400 실패: {\"error\":{\"message\":\"delete from FBLA refused\"}}", 10,
         "젠 재하 실패. 아래 기록을 확인하십시오"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(fixture("gable-hall.json"));
        link.setTimeoutMs(30000);
        c.arrange();
        const Json before = sim->model();
        logs.clear();
        toasts.clear();
        EXPECT_FALSE(toGen(c.shape, c.ran));
        EXPECT_TRUE(logged(c.line)) << logs.join("\n").toStdString();
        EXPECT_EQ(toasts.value(toasts.size() - 1), c.toast);
        // 3 cases and 6 types went in before the refused delete, and the delete itself was tried.
        EXPECT_EQ(writes(), c.writes);
        if (c.writes == 0) {
            EXPECT_EQ(sim->model(), before);
        }
        EXPECT_EQ(sim->model().value("FBLA", Json()), before.value("FBLA", Json()));
    }
}

// LC 정리 deletes the add-type combinations with a negative wind factor, rewrites the envelope that
// named them, and one undo puts every combination back as it was.
TEST_F(WindGen, LcTidyThenUndoRestoresTheCombinations) {
    ASSERT_TRUE(toGen());
    const Json gen0 = db("LCOM-GEN"), conc0 = db("LCOM-CONC");
    logs.clear();
    const LcPlan p = lcPlan();
    ASSERT_TRUE(p.ok) << p.message.toStdString();
    EXPECT_EQ(p.rows, QStringList({"LCOM-GEN: 6개 중 2개: gLCB2, gLCB3 · Add 형이 아니라 남김: gLCB4 · 참조 갱신: gENV −2",
                                   "LCOM-CONC: 2개 중 1개: cLCB1"}));
    EXPECT_EQ(p.confirmText, "조합 3개 삭제");
    EXPECT_EQ(p.count, 3);

    ASSERT_TRUE(finish([&](auto done) { act.lcApply(done); }));
    EXPECT_TRUE(logged("완료: 조합 3개 삭제 · 참조 갱신 1개"));
    EXPECT_EQ(toasts.last(), "LC 정리 완료");
    Json gen1 = db("LCOM-GEN");
    EXPECT_EQ(gen1.size(), 4u);
    EXPECT_FALSE(gen1.contains("2"));
    EXPECT_FALSE(gen1.contains("3"));
    EXPECT_EQ(gen1["5"]["vCOMB"], (Json::array({gen0["5"]["vCOMB"][0], gen0["5"]["vCOMB"][3]})));
    EXPECT_EQ(db("LCOM-CONC").size(), 1u);
    EXPECT_TRUE(act.canUndo());

    // Nothing is left to delete; the non-add combination stays listed.
    const LcPlan again = lcPlan();
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.message, "정리할 조합이 없습니다.");
    EXPECT_EQ(toasts.last(), "정리할 조합 없음");

    ASSERT_TRUE(finish([&](auto done) { act.lcUndo(done); }));
    EXPECT_TRUE(logged("되돌림 (조합 3개 복원 · 참조 1개 복원)"));
    for (const auto& [table, was] : {std::pair{"LCOM-GEN", gen0}, std::pair{"LCOM-CONC", conc0}}) {
        const Json now = db(table);
        ASSERT_EQ(now.size(), was.size()) << table;
        for (auto it = was.begin(); it != was.end(); ++it) EXPECT_EQ(now[it.key()], it.value()) << table << it.key();
    }
    EXPECT_FALSE(act.canUndo());  // once
    EXPECT_FALSE(finish([&](auto done) { act.lcUndo(done); }));
}

// The user's stop between two writes: To Gen stopped after its first write sends nothing more and
// says where it stopped; LC 정리 stopped part way keeps its one undo for what it did, and the undo
// itself runs to the end.
TEST_F(WindGen, StoppedBetweenWrites) {
    std::vector<std::pair<int, QString>> steps;  // writes done, step
    int stopAt = 1;
    act.setProgress([&](int done, int, const QString& step) { steps.emplace_back(done, step); });
    act.setStop([&] { return !steps.empty() && steps.back().first >= stopAt; });
    const Json before = sim->model();
    EXPECT_FALSE(toGen());
    EXPECT_EQ(writes(), 1);
    EXPECT_TRUE(logged("하중케이스 WX- 추가 (NO 8)"));
    EXPECT_TRUE(logged("하중케이스: 1 / 3에서 멈춤. 사용자가 멈췄습니다. 이미 쓴 항목은 그대로 남습니다"))
        << logs.join("\n").toStdString();
    EXPECT_EQ(toasts.last(), "젠 재하 중단. 아래 기록을 확인하십시오");
    EXPECT_EQ(sim->model().value("FBLD", Json()), before.value("FBLD", Json()));
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().second, "젠 모델 읽기 · UNIT");

    stopAt = 1000;
    ASSERT_TRUE(toGen());
    const Json gen0 = db("LCOM-GEN"), conc0 = db("LCOM-CONC");
    ASSERT_TRUE(lcPlan().ok);
    steps.clear();
    stopAt = 2;
    EXPECT_FALSE(finish([&](auto done) { act.lcApply(done); }));
    EXPECT_TRUE(logged("LC 정리: 2 / 4에서 멈춤. 사용자가 멈췄습니다. 이미 쓴 항목은 그대로 남습니다"));
    EXPECT_TRUE(logged("완료: 조합 1개 삭제 · 참조 갱신 1개 (사용자가 멈춤)")) << logs.join("\n").toStdString();
    EXPECT_EQ(db("LCOM-GEN").size(), gen0.size() - 1);
    ASSERT_TRUE(act.canUndo());
    stopAt = 0;
    ASSERT_TRUE(finish([&](auto done) { act.lcUndo(done); }));
    for (const auto& [table, was] : {std::pair{"LCOM-GEN", gen0}, std::pair{"LCOM-CONC", conc0}}) {
        const Json now = db(table);
        ASSERT_EQ(now.size(), was.size()) << table;
        for (auto it = was.begin(); it != was.end(); ++it) EXPECT_EQ(now[it.key()], it.value()) << table << it.key();
    }
}

// LC 정리 explains why there is nothing it can do; a cancelled plan writes nothing.
TEST_F(WindGen, LcTidyRefusalsAndCancel) {
    Json noCombos = fixture("gable-hall.json");
    noCombos["db"].erase("LCOM-GEN");
    noCombos["db"].erase("LCOM-CONC");
    Json noWind = fixture("gable-hall.json");
    noWind["db"]["LCOM-GEN"] = Json{{"6", noWind["db"]["LCOM-GEN"]["6"]}};
    noWind["db"].erase("LCOM-CONC");
    struct Case {
        const char* name;
        Json model;
        bool toGenFirst;
        QString message;
    };
    const std::vector<Case> cases{
        {"no wind cases", fixture("mono-low-eave-plus-x.json"), false,
         "풍하중 케이스가 없습니다. 「To Gen」을 먼저 실행하십시오."},
        {"opposites missing", fixture("gable-hall.json"), false,
         "반대 방향 케이스가 없습니다 (WX-). 「To Gen」을 다시 실행하십시오."},
        {"no combinations", noCombos, true, "하중조합이 없습니다. 젠에서 자동생성한 뒤 누르십시오."},
        {"no wind in combinations", noWind, true,
         "하중조합에 풍하중이 없습니다. 풍하중을 포함해 자동생성한 뒤 누르십시오."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        load(c.model);
        if (c.toGenFirst) {
            ASSERT_TRUE(toGen());
        }
        const Json before = sim->model();
        const LcPlan p = lcPlan();
        EXPECT_FALSE(p.ok);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(sim->model(), before);
    }

    load(fixture("gable-hall.json"));
    ASSERT_TRUE(toGen());
    const Json before = sim->model();
    ASSERT_TRUE(lcPlan().ok);
    act.lcCancel();
    EXPECT_EQ(logs.last(), "취소");
    EXPECT_FALSE(finish([&](auto done) { act.lcApply(done); }));  // the cancelled plan is gone
    EXPECT_EQ(sim->model(), before);
}

TEST(WindGenText, OppositeCase) {
    struct Case {
        std::string name, prefix, want;
    };
    for (const auto& c : std::vector<Case>{{"WX+P", "", "WX-P"},
                                          {"AWY-", "A", "AWY+"},
                                          {"WX+", "B", ""},
                                          {"WZ-", "", ""},
                                          {"W", "", ""}})
        EXPECT_EQ(oppositeCase(c.name, c.prefix), c.want) << c.name;
}
