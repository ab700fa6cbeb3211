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
    const Out blank = runWind(R"({"B": 40, "D": 20, "zEave": 8, "rise": 2, "l": 0, "b": 6})");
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
