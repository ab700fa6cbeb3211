// The calculation on a small model: a storey of three bays on beams (two two-way panels and a
// one-way strip), read from model records as the Gen link gives them.
#include <gtest/gtest.h>

#include "core/testsupport/testpaths.h"
#include "modules/slab/prep/slabcalc.h"
#include "modules/slab/prep/slabmodelfile.h"

namespace kesto::slab {
namespace {

const std::string kModel = "src/modules/slab/prep/testdata/three-bay.json";

SlabModel model() {
    std::string error;
    SlabModel m = readModelFile(testpaths::source(kModel), &error);
    EXPECT_TRUE(m.loaded()) << error;
    return m;
}

Json withClass(Json S, const std::vector<std::string>& keys, const std::string& letter, const std::string& story) {
    S["ov"] = S.value("ov", Json::object());
    for (const auto& k : keys) S["ov"][k] = {{"set", letter}, {"story", story}};
    return S;
}

TEST(SlabCalc, StoreysAndTheFirstRun) {
    const SlabModel m = model();
    const auto storeys = storeysOf(m);
    // Highest first; the foundation level is left out.
    ASSERT_EQ(storeys.size(), 2u);
    EXPECT_EQ(storeys[0].name, "RF");
    EXPECT_EQ(storeys[1].name, "2F");

    const kit::Calculation c = slabCalculate(Json::object(), m);
    ASSERT_EQ(c.verdict, kit::Verdict::Ok) << (c.blocking.empty() ? "" : c.blocking[0].message);
    const Json& r = c.result;
    EXPECT_EQ(r["story"], "RF");
    EXPECT_EQ(r["panels"], 3);
    EXPECT_EQ(r["designed"], 3);
    EXPECT_EQ(r["oneWay"], 1);
    EXPECT_EQ(r["unset"], 3);
    // Reading order names, and the unassigned note with its exact text.
    EXPECT_EQ(r["panelList"][0]["name"], "S1");
    bool unsetNote = false;
    for (const auto& n : c.notes) unsetNote = unsetNote || n.message == "미지정 3: S1, S2, S3 (자동 분류 또는 Space · 숫자 키로 분류)";
    EXPECT_TRUE(unsetNote);
}

TEST(SlabCalc, ChecksBeforeARun) {
    const SlabModel m = model();
    struct Case {
        Json S;
        std::string key, message;
    };
    const Case cases[] = {
        {{{"story", "9F"}}, "story", "2 범위: 층을 선택하십시오."},
        {{{"t", 0}}, "t", "3 슬래브: 두께를 입력하십시오."},
    };
    for (const Case& k : cases) {
        const kit::Calculation c = slabCalculate(k.S, m);
        EXPECT_EQ(c.verdict, kit::Verdict::Input);
        ASSERT_FALSE(c.blocking.empty());
        EXPECT_EQ(c.blocking[0].key, k.key);
        EXPECT_EQ(c.blocking[0].message, k.message);
    }
}

TEST(SlabCalc, ClassesOpeningsAndTheStoreyTable) {
    const SlabModel m = model();
    const Json first = slabCalculate({{"story", "2F"}}, m).result;
    std::vector<std::string> keys;
    for (const auto& p : first["panelList"]) keys.push_back(p["key"]);
    ASSERT_EQ(keys.size(), 3u);

    // Every panel on the one default class: checked, named with the storey prefix.
    Json S = withClass({{"story", "2F"}}, keys, "A", "2F");
    const kit::Calculation c = slabCalculate(S, m);
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_EQ(c.result["unset"], 0);
    for (const auto& p : c.result["panelList"]) {
        EXPECT_EQ(p["set"], "2S1");
        EXPECT_TRUE(p.contains("setOk"));
    }
    // An opening is not designed and needs nothing.
    S["ov"][keys[0]]["skip"] = true;
    const Json r = slabCalculate(S, m).result;
    EXPECT_EQ(r["designed"], 2);
    EXPECT_EQ(r["panelList"][0]["skipped"], true);
    EXPECT_EQ(r["needInput"], 0);

    // The all-storeys table runs both storeys with the same inputs.
    CheckCache cache;
    const StoreyTable t = allStoreys(S, m, cache);
    ASSERT_EQ(t.rows.size(), 2u);
    EXPECT_EQ(t.rows[0].storey, "RF");
    EXPECT_EQ(t.rows[0].unassigned, 3);
    EXPECT_EQ(t.rows[1].unassigned, 0);
    ASSERT_TRUE(t.total.has_value());
}

TEST(SlabCalc, ModelFileOfARecord) {
    std::string error;
    EXPECT_FALSE(modelOfRecord({{"_model", testpaths::source("no/such/model.json")}}, &error).loaded());
    EXPECT_NE(error.find("모델 파일을 찾을 수 없습니다"), std::string::npos);
    error.clear();
    // A file that is not a model says so and gives nothing.
    EXPECT_FALSE(modelOfRecord({{"_model", testpaths::source("examples/frost-seoul.json")}}, &error).loaded());
    EXPECT_NE(error.find("모델 파일이 아닙니다"), std::string::npos);
    // Without a model file the record runs on nothing: the first check speaks.
    const kit::CalcEntry e = slabCalculation();
    const kit::Calculation c = e.run({{"_model", testpaths::source(kModel)}}, {});
    EXPECT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_EQ(e.run(Json::object(), {}).blocking[0].message, "1 젠 연결: 젠 모델을 먼저 읽으십시오.");
}

}  // namespace
}  // namespace kesto::slab
