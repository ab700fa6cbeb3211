// The pure side of the Gen link: answer classes, units, readings and the model utilities.
#include <gtest/gtest.h>

#include "core/gen/genmodel.h"

using namespace kesto;
using namespace kesto::gen;

namespace {
CallResult answer(int status, const char* text, Kind kind) {
    CallResult r;
    r.status = status;
    Json j = Json::parse(text, nullptr, false);
    if (!j.is_discarded()) r.body = j;
    r.kind = kind;
    return r;
}
}  // namespace

// Classes are decided in a fixed order; a 200 is not data, and only the message tells 404s apart.
TEST(GenModel, ClassifiesAnswersInOrder) {
    struct Case {
        const char* body;  // nullptr: not JSON
        int status;
        Kind want;
    };
    const Case cases[] = {
        {R"({"error":{"message":"client does not exist"}})", 404, Kind::Offline},
        {R"({"error":{"message":"Client Does Not Exist!"}})", 404, Kind::Offline},
        {R"({"error":{"message":"404 Not Found"}})", 404, Kind::None},
        {R"({"message":""})", 200, Kind::Empty},
        {R"({"message":"done"})", 200, Kind::Data},
        {R"({"PJCF":{"1":{}}})", 200, Kind::Data},
        {R"({"error":{"message":"bad"},"NODE":{}})", 200, Kind::None},
        {R"({"NODE":{"1":{}}})", 404, Kind::None},
        {nullptr, 500, Kind::None},
        {R"([1,2])", 200, Kind::None},
        {R"({"error":{"message":"client does not exist"}})", 401, Kind::Auth},
        {R"({"NODE":{}})", 403, Kind::Auth},
    };
    for (const Case& c : cases) {
        std::optional<Json> body;
        if (c.body) body = Json::parse(c.body);
        EXPECT_EQ(kindName(classifyResponse(body, c.status)), kindName(c.want)) << (c.body ? c.body : "<html>") << " " << c.status;
    }
    EXPECT_EQ(classifyResponse(Json::object(), 200, false), Kind::Fail);
    EXPECT_EQ(classifyResponse(std::nullopt, 0), Kind::Fail);
}

// Entries come from the member named after the keyword, else the whole body; only for data.
TEST(GenModel, UnwrapsEntries) {
    EXPECT_EQ(*unwrap(Json::parse(R"({"NODE":{"1":{"X":1}}})"), 200, "NODE"), Json::parse(R"({"1":{"X":1}})"));
    EXPECT_EQ(*unwrap(Json::parse(R"({"1":{"X":1}})"), 200, "NODE"), Json::parse(R"({"1":{"X":1}})"));
    EXPECT_FALSE(unwrap(Json::parse(R"({"message":""})"), 200, "NODE"));
    EXPECT_FALSE(unwrap(std::nullopt, 500, "NODE"));
}

// Factors from the unit table; an unknown name stops instead of guessing.
TEST(GenModel, UnitRecords) {
    Units u = unitsOf(Json::parse(R"({"1":{"FORCE":"TONF","DIST":"MM"}})"));
    EXPECT_TRUE(u.known);
    EXPECT_DOUBLE_EQ(u.kNPerForce, 9.80665);
    EXPECT_DOUBLE_EQ(u.mPerLen, 0.001);
    EXPECT_EQ(unitTxt(u), "TONF · MM");
    EXPECT_DOUBLE_EQ(*lenFromM(0.3, u), 300.0);
    Units lower = unitsOf(Json::parse(R"({"1":{"FORCE":"kN","DIST":"m"}})"));
    EXPECT_TRUE(lower.known);
    EXPECT_EQ(lower.force, "KN");
    Units bad = unitsOf(Json::parse(R"({"1":{"FORCE":"PDL","DIST":"M"}})"));
    EXPECT_FALSE(bad.known);
    EXPECT_EQ(unitTxt(bad), "읽지 못함");
    EXPECT_FALSE(lenFromM(1.0, bad));
    EXPECT_FALSE(unitsOf(Json::object()).known);
}

// 0.30 m in model units: 250 mm is on the storey, 350 mm is not; unknown units give nothing.
TEST(GenModel, StoreyOfHeight) {
    const Json stor = Json::parse(R"({"1":{"STORY_NAME":"1F","STORY_LEVEL":0},"2":{"STORY_NAME":"2F","STORY_LEVEL":3500},
                                     "3":{"STORY_NAME":"RF","STORY_LEVEL":7000}})");
    const Units mm = unitsOf(Json::parse(R"({"1":{"FORCE":"N","DIST":"MM"}})"));
    auto hit = storyOf(3750, stor, mm);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->name, "2F");
    EXPECT_DOUBLE_EQ(hit->gap, 250);
    EXPECT_FALSE(storyOf(3850, stor, mm));
    EXPECT_FALSE(storyOf(3500, stor, Units{}));
    EXPECT_TRUE(storyOf(3.6, Json::parse(R"({"1":{"STORY_NAME":"2F","STORY_LEVEL":3.5}})")));
    auto list = stories(stor);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.front().name, "RF");
    EXPECT_EQ(list.back().name, "1F");
}

// Selected nodes plus the nodes of selected elements, without repeats or the unused 0 places.
TEST(GenModel, SelectedNodes) {
    const Json elem = Json::parse(R"({"5":{"NODE":[5,6,0,0]},"7":{"NODE":[5,7,0,0]}})");
    const Json sel = Json::parse(R"({"NODE_LIST":[1,5],"ELEM_LIST":[5,7,99]})");
    EXPECT_EQ(selectedNodes(sel, elem), (std::vector<long long>{1, 5, 6, 7}));
    EXPECT_TRUE(selectedNodes(Json::object(), elem).empty());
}

// Loads sorted by their case's type, signs kept; an absent type is unknown with zero loads.
TEST(GenModel, FloorLoadByCaseType) {
    const Json stld = Json::parse(R"({"1":{"NO":1,"NAME":"DL","TYPE":"D"},"2":{"NO":2,"NAME":"LL","TYPE":"L"},"3":{"NO":5,"NAME":"WX","TYPE":"W"}})");
    const Json fbld = Json::parse(R"({"1":{"NAME":"사무실","ITEM":[{"LCNAME":"DL","FLOOR_LOAD":-5},{"LCNAME":"LL","FLOOR_LOAD":-2.5},
                                     {"LCNAME":"WX","FLOOR_LOAD":-0.5},{"LCNAME":"DL","FLOOR_LOAD":-1}]}})");
    FloorLoad f = floorLoad("사무실", fbld, stld);
    EXPECT_FALSE(f.unknown);
    EXPECT_DOUBLE_EQ(f.DL, -6);
    EXPECT_DOUBLE_EQ(f.LL, -2.5);
    ASSERT_EQ(f.other.size(), 1u);
    EXPECT_EQ(f.other[0].caseType, "W");
    FloorLoad none = floorLoad("창고", fbld, stld);
    EXPECT_TRUE(none.unknown);
    EXPECT_EQ(none.DL, 0);
    EXPECT_EQ(none.LL, 0);
}

// Rows keyed by trimmed column names; a table without head or with data not a list is nothing.
TEST(GenModel, ParsesTables) {
    auto t = parseTable(Json::parse(R"({"BeamForce":{"FORCE":"kN","HEAD":[" Elem ","Load","Moment-y"],"DATA":[[5,"DL",-52.1],[6,"LL"]]}})"));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->key, "BeamForce");
    ASSERT_EQ(t->rows.size(), 2u);
    EXPECT_EQ(t->rows[0]["Elem"], 5);
    EXPECT_DOUBLE_EQ(t->rows[0]["Moment-y"].get<double>(), -52.1);
    EXPECT_TRUE(t->rows[1]["Moment-y"].is_null());
    EXPECT_TRUE(parseTable(Json::parse(R"({"t":{"head":["a"],"data":[{"a":1}]}})")));
    EXPECT_FALSE(parseTable(Json::parse(R"({"t":{"HEAD":[],"DATA":[]}})")));
    EXPECT_FALSE(parseTable(Json::parse(R"({"t":{"HEAD":["a"],"DATA":{}}})")));
    EXPECT_FALSE(parseTable(Json::parse(R"({"message":""})")));
}

// Offline everywhere, a blank model, unknown units and a refused key each leave their trace.
TEST(GenModel, AssemblesReadings) {
    const std::vector<std::string> kws{"UNIT", "NODE", "ELEM", "PJCF"};
    const CallResult off = answer(404, R"({"error":{"message":"client does not exist"}})", Kind::Offline);
    ModelReading r = assembleReading(kws, {off, off, off, off}, off);
    EXPECT_TRUE(r.offline);
    ASSERT_EQ(r.fails.size(), 1u);
    EXPECT_EQ(r.fails[0].second, "젠이 API 에 연결돼 있지 않다 (client does not exist)");

    const CallResult unit = answer(200, R"({"UNIT":{"1":{"FORCE":"KN","DIST":"M"}}})", Kind::Data);
    const CallResult empty = answer(200, R"({"message":""})", Kind::Empty);
    const CallResult pj = answer(200, R"({"PJCF":{"1":{}}})", Kind::Data);
    const CallResult sel = answer(200, R"({"SELECT":{"NODE_LIST":[3]}})", Kind::Data);
    ModelReading blank = assembleReading(kws, {unit, empty, empty, pj}, sel);
    EXPECT_FALSE(blank.offline);
    EXPECT_TRUE(blank.blank);
    EXPECT_EQ(blank.counts["PJCF"], 1);
    EXPECT_EQ(blank.select["NODE_LIST"], Json::parse("[3]"));
    EXPECT_EQ(blank.select["ELEM_LIST"], Json::array());
    EXPECT_EQ(blank.fails.back().second, "연결은 됐으나 모델이 비어 있다 (절점·요소 0)");

    const CallResult oddUnit = answer(200, R"({"UNIT":{"1":{"FORCE":"PDL","DIST":"M"}}})", Kind::Data);
    const CallResult node = answer(200, R"({"NODE":{"1":{"X":0}}})", Kind::Data);
    const CallResult refused = answer(401, R"({"error":{"message":"no"}})", Kind::Auth);
    CallResult down;
    down.error = "Connection refused";
    ModelReading mixed = assembleReading(kws, {oddUnit, node, refused, off}, down);
    EXPECT_FALSE(mixed.blank);
    EXPECT_FALSE(mixed.units.known);
    EXPECT_TRUE(mixed.keyRefused());
    std::vector<std::string> texts;
    for (auto& f : mixed.fails) texts.push_back(f.second);
    EXPECT_EQ(texts, (std::vector<std::string>{"키가 거부됐다 (HTTP 401)", "Connection refused", "젠 미연결", "모르는 단위계: PDL·M"}));
    Stamp s = modelStamp(mixed);
    EXPECT_EQ(s.nodes, 1);
    EXPECT_EQ(s.unit, "");
}

// The write is forbidden when the units changed or cannot be read; the sentence names both.
TEST(GenModel, UnitBlockSentences) {
    const Units was = unitsOf(Json::parse(R"({"1":{"FORCE":"KN","DIST":"M"}})"));
    UnitsCheck changed = compareUnits(answer(200, R"({"UNIT":{"1":{"FORCE":"TONF","DIST":"M"}}})", Kind::Data), was);
    EXPECT_TRUE(changed.ok && changed.changed);
    EXPECT_EQ(unitBlock(changed), "모델을 읽은 뒤 젠 단위가 KN · M 에서 TONF · M 로 바뀌었습니다. 「From Gen」으로 모델을 다시 읽은 뒤 실행하십시오.");
    UnitsCheck same = compareUnits(answer(200, R"({"UNIT":{"1":{"FORCE":"kn","DIST":"m"}}})", Kind::Data), was);
    EXPECT_EQ(unitBlock(same), "");
    UnitsCheck odd = compareUnits(answer(200, R"({"UNIT":{"1":{"FORCE":"PDL"}}})", Kind::Data), was);
    EXPECT_EQ(unitBlock(odd), "젠 단위 PDL·? 는 읽지 못합니다. 젠 단위를 확인하십시오.");
    UnitsCheck broken = compareUnits(answer(500, "<html>", Kind::None), was);
    EXPECT_TRUE(broken.ok);
    EXPECT_FALSE(unitBlock(broken).empty());
    UnitsCheck refused = compareUnits(answer(401, "{}", Kind::Auth), was);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.kind, Kind::Auth);
}

// Read-back comparison: extra fields are fine, a changed or missing one is a mismatch.
TEST(GenModel, Mismatches) {
    const Json written = Json::parse(R"({"1":{"NAME":"C1","SIZE":[0.5,0.5]},"2":{"NAME":"C2"},"3":{"NAME":"C3"}})");
    const Json back = Json::parse(R"({"1":{"NAME":"C1","SIZE":[0.5000000000001,0.5],"EXTRA":1},"2":{"NAME":"X"}})");
    EXPECT_EQ(mismatches(written, back), (std::vector<std::string>{"2", "3"}));
}

// The member-force request in kN and m, with the type-tagged case names and lots of ids.
TEST(GenModel, TableRequests) {
    Json req = beamForceRequest({{5, 6}, {"cLCB1(CBC)"}, {"Elem", "Moment-y"}, {"I[5]"}});
    const Json& a = req["Argument"];
    EXPECT_EQ(a["TABLE_TYPE"], "BEAMFORCE");
    EXPECT_EQ(a["UNIT"], Json::parse(R"({"FORCE":"kN","DIST":"m"})"));
    EXPECT_EQ(a["STYLES"]["PLACE"], 6);
    EXPECT_EQ(a["NODE_ELEMS"]["KEYS"], Json::parse("[5,6]"));
    EXPECT_EQ(reactionRequest({{1}, {"DL(ST)"}, {}, {}})["Argument"]["TABLE_NAME"], "Reaction");
    auto l = lots({1, 2, 3, 4, 5}, 2);
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[2], std::vector<long long>{5});
}
