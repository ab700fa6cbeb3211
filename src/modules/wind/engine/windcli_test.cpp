// `kesto engine wind` through its run function: JSON in, JSON out, exit status.
#include "modules/wind/engine/windcli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace kesto::wind {
namespace {

struct Out {
    int code = -1;
    Json json;
    std::string err;
};

Out runWind(const std::string& input, std::vector<std::string> args = {}) {
    std::istringstream in(input);
    std::ostringstream out, err;
    Out o;
    o.code = engineCommand().run(args, in, out, err);
    o.json = Json::parse(out.str(), nullptr, false);
    o.err = err.str();
    return o;
}

const char* kWarehouse = R"({"Vo": 30, "R": "C", "B": 40, "D": 20, "zEave": 8, "rise": 2, "l": 20, "b": 6,
    "roofType": "gable", "enclosure": 4})";

// A complete building: exit 0, the engine numbers and the load cases on standard output.
TEST(WindCli, ComputesABuilding) {
    const Out o = runWind(kWarehouse);
    ASSERT_EQ(o.code, 0) << o.err;
    ASSERT_FALSE(o.json.is_discarded());
    EXPECT_EQ(o.json["status"], "ok");
    EXPECT_NEAR(o.json["qH"].get<double>(), 551.25, 1e-9);
    EXPECT_EQ(o.json["dirs"].size(), 2u);
    EXPECT_EQ(o.json["loadCases"]["raw"]["__meta"]["order"].size(), 16u);
    EXPECT_EQ(o.json["loadCases"]["env"]["__meta"]["order"].back(), "WZ-");

    // Options reach the load cases.
    std::string sym = kWarehouse;
    sym.insert(sym.size() - 1, R"(, "mgt": {"wlc": true, "sym": true})");
    EXPECT_EQ(runWind(sym).json["loadCases"]["raw"]["__meta"]["order"].size(), 8u);
}

// Blocking input, misspelt or mistyped members: exit 2 with every problem listed; unreadable: exit 1.
TEST(WindCli, RefusesBadInput) {
    const Out blank = runWind(R"({"Vo": 30, "R": "C", "B": 40, "D": 20, "zEave": 8, "roofType": "gable", "rise": 2, "l": 0, "b": 6})");
    EXPECT_EQ(blank.code, 2);
    EXPECT_EQ(blank.json["status"], "input");
    EXPECT_NE(blank.err.find("l: 4 지붕보: 경간 ℓ가 비어 있습니다."), std::string::npos) << blank.err;
    EXPECT_FALSE(blank.json.contains("loadCases"));

    const Out typo = runWind(R"({"B": "40", "Depth": 20, "mgt": 3})");
    EXPECT_EQ(typo.code, 2);
    EXPECT_NE(typo.err.find("B: 'B' 은(는) 숫자여야 합니다"), std::string::npos) << typo.err;
    EXPECT_NE(typo.err.find("알 수 없는 입력 'Depth'"), std::string::npos);
    EXPECT_NE(typo.err.find("mgt: "), std::string::npos);

    EXPECT_EQ(runWind("{not json").code, 1);
    EXPECT_EQ(runWind("[1, 2]").code, 1);
    EXPECT_EQ(runWind(kWarehouse, {"--x"}).code, 1);
}

// A script states the site and the shape: `{}` computed a default building, and l and b left out
// never blocked since they defaulted to 10 and 5. Every missing required input is named, and no
// engine result is printed.
TEST(WindCli, RefusesMissingRequiredInputs) {
    const Out none = runWind("{}");
    EXPECT_EQ(none.code, 2);
    EXPECT_EQ(none.json["status"], "input");
    EXPECT_FALSE(none.json.contains("qH"));
    std::vector<std::string> keys;
    for (const auto& w : none.json["warnings"]) keys.push_back(w["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{"Vo", "R", "B", "D", "zEave", "roofType", "rise", "l", "b"}));
    EXPECT_NE(none.err.find("l: 'l' (지붕보 경간 ℓ) 가 없습니다. 필수 입력입니다."), std::string::npos) << none.err;

    std::string noGirder = kWarehouse;
    for (const char* k : {R"("l": 20, )", R"("b": 6,)"}) noGirder.erase(noGirder.find(k), std::string(k).size());
    const Out girder = runWind(noGirder);
    EXPECT_EQ(girder.code, 2);
    ASSERT_EQ(girder.json["warnings"].size(), 2u) << girder.err;
    EXPECT_EQ(girder.json["warnings"][0]["key"], "l");
    EXPECT_EQ(girder.json["warnings"][1]["key"], "b");

    // A flat roof needs no rise, an open frame no roof girder.
    EXPECT_EQ(runWind(R"({"Vo": 30, "R": "C", "B": 20, "D": 10, "zEave": 7, "roofType": "flat", "open": true,
        "members": [{"name": "기둥", "kind": "col", "CD": 2.1, "wx": 300, "wy": 300, "n": 4, "Lx": 28, "Ly": 28, "Ltot": 28}]})")
                  .code,
              0);
}

// Values beyond the ranges the screen holds its entries to were computed and reported ok (KD 0.5,
// Kzt 3, Vo 1e5 m/s giving qH 6.1e9 N/m²); they are refused with the screen's wording, and an absurd
// number is printed short instead of as a 300-digit figure.
TEST(WindCli, RefusesValuesOutsideTheScreensRanges) {
    struct Case {
        const char* key;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {"KD", 0.5, "2 풍속 보정계수: 풍향계수 KD = 0.5. 0.85 ~ 1.0 범위로 입력하십시오(KDS 41 12 00 5.5.3)."},
        {"KD", 1.2, "풍향계수 KD = 1.2."},
        {"Kzt", 0.5, "Kzt는 할증 계수이므로 1.0 미만은 입력할 수 없습니다"},
        {"Kzt", 3, "2 풍속 보정계수: 지형계수 Kzt = 3 > 1.70."},
        {"Vo", 1e5, "기본풍속 Vo = 100,000 m/s: 지역별 기본풍속(KDS 41 12 00 그림 5.5-1) 28 ~ 50 m/s에서 10 m/s를 넘게 벗어납니다. 18 ~ 60 m/s 범위로 입력하십시오."},
        {"Vo", 17.5, "기본풍속 Vo = 17.5 m/s"},
        {"Iw", 5, "중요도계수 Iw = 5: 표 5.5-5의 0.90 ~ 1.05 범위로 입력하십시오."},
        {"B", 1e300, "B = 1e+300: 값이 비정상적으로 큽니다."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        Json in = Json::parse(kWarehouse);
        in[c.key] = c.value;
        const Out o = runWind(in.dump());
        EXPECT_EQ(o.code, 2);
        EXPECT_EQ(o.json["status"], "input");
        EXPECT_NE(o.err.find(std::string(c.key) + ": "), std::string::npos) << o.err;
        EXPECT_NE(o.err.find(c.text), std::string::npos) << o.err;
        EXPECT_LT(o.err.size(), 400u) << "numbers printed short";
    }
    // The ends of the ranges are accepted.
    for (const auto& [key, value] : {std::pair{"KD", 0.85}, {"Kzt", 1.705}, {"Vo", 18.0}, {"Vo", 60.0}, {"Iw", 0.9}}) {
        Json in = Json::parse(kWarehouse);
        in[key] = value;
        EXPECT_EQ(runWind(in.dump()).code, 0) << key << " " << value;
    }
}

// Free roofs and open frames are read with their own inputs and print their own results; neither
// has faces, so no load cases are built for them.
TEST(WindCli, FreeRoofAndOpenFrame) {
    const Out canopy = runWind(R"({"Vo": 30, "R": "C", "B": 30, "D": 10, "zEave": 11, "rise": 2, "l": 10, "b": 6,
        "roofType": "free", "freeShape": "mono", "flow": "obs"})");
    ASSERT_EQ(canopy.code, 0) << canopy.err;
    EXPECT_EQ(canopy.json["flow"], "obs");
    EXPECT_NEAR(canopy.json["beta0"]["ga"]["cn"][1].get<double>(), -1.5, 1e-12);
    EXPECT_EQ(canopy.json["beta90"]["zones"].size(), 3u);
    EXPECT_FALSE(canopy.json.contains("loadCases"));

    const Out frame = runWind(R"({"Vo": 30, "R": "C", "B": 20, "D": 10, "zEave": 7, "roofType": "flat", "open": true,
        "members": [{"name": "기둥", "kind": "col", "CD": 2.1, "wx": 300, "wy": 300, "z": 0, "n": 12,
                     "Lx": 84, "Ly": 84, "Ltot": 84, "shape": "H형강"}]})");
    ASSERT_EQ(frame.code, 0) << frame.err;
    EXPECT_EQ(frame.json["members"]["rows"].size(), 1u);
    EXPECT_GT(frame.json["members"]["Fx"].get<double>(), 0);
    EXPECT_FALSE(frame.json.contains("loadCases"));

    const Out bad = runWind(R"({"B": 20, "D": 10, "zEave": 7, "roofType": "flat", "open": true,
        "members": [{"name": "기둥", "kind": "col", "wx": "300"}]})");
    EXPECT_EQ(bad.code, 2);
    EXPECT_NE(bad.err.find("members[0].wx: 'members[0].wx' 은(는) 숫자여야 합니다"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace kesto::wind
