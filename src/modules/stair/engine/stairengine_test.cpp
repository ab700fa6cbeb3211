// StairEngine: support models, loads, bar options and the steel stair.
#include <gtest/gtest.h>

#include <cmath>

#include "modules/stair/engine/stairengine.h"

using namespace kesto::stair;
using kesto::Json;

namespace {

const Json* memberOf(const Json& d, const std::string& name) {
    for (const auto& m : d["members"])
        if (m["name"] == name) return &m;
    return nullptr;
}

}  // namespace

TEST(StairRc, LandingSupportLoadsAndRefusal) {
    StairInput in;
    in.support = "landing";
    StairResult r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    const double wuS = std::max(1.4 * 6, 1.2 * 6 + 1.6 * 3);
    const double Ls = std::hypot(3.0, 2.0);
    // Per plan area: q = wuS·Lh/Ls per sloping metre; R = q·Ls/2.
    EXPECT_NEAR(r.data["loads"]["q"].get<double>(), wuS * 3 / Ls, 1e-12);
    EXPECT_NEAR(r.data["R"].get<double>(), wuS * 3 / 2, 1e-9);
    // The flight's moment is that of the horizontal projection: wuS·Lh²/8.
    EXPECT_NEAR((*memberOf(r.data, "계단"))["Mpos"].get<double>(), wuS * 9 / 8, 1e-6);
    // A landing carries its own load plus the flight's reaction spread over its length.
    const double wuL = std::max(1.4 * 5, 1.2 * 5 + 1.6 * 3);
    const double w = wuL + wuS * 3 / 2 / 3;
    EXPECT_NEAR((*memberOf(r.data, "좌측 계단참"))["Mpos"].get<double>(), w * 9 / 8, 1e-9);
    in.slopeArea = true;
    r = design(in);
    EXPECT_NEAR(r.data["loads"]["q"].get<double>(), wuS, 1e-12);

    in.L1 = in.L2 = 0;
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::input);
    EXPECT_EQ(r.warnings[0].message, "계단참 지지에는 계단참이 하나 이상 있어야 합니다. 계단참 길이를 입력하거나 벽·보 지지를 선택하십시오");
}

TEST(StairRc, BarOptionsAndSectionDesign) {
    std::string names;
    for (const auto& o : barOptions("D10", 5)) names += o.name + " ";
    EXPECT_EQ(names, "D10 D10+13 D13 D13+16 D16 ");
    const auto o = barOptions("D10", 2);
    EXPECT_NEAR(o[1].area, (71.33 + 126.7) / 2, 1e-9);
    EXPECT_NEAR(o[1].db, 12.7, 1e-9);

    StairInput in;
    const Section s = designSection(in, 20, 150);
    ASSERT_GE(s.proposal, 0);
    const Json& p = s.options[static_cast<std::size_t>(s.proposal)];
    EXPECT_GE(p["phiMn"].get<double>(), 20);
    EXPECT_EQ(static_cast<int>(p["s"].get<double>()) % 5, 0);
    // A moment no option can hold on 150 mm.
    const Section big = designSection(in, 400, 150);
    EXPECT_EQ(big.proposal, -1);
}

TEST(StairRc, FoldedBeamAndPlate) {
    StairInput in;
    in.support = "wall";
    StairResult r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    EXPECT_EQ(r.data["members"].size(), 3u);
    in.endsFixed = true;
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    EXPECT_LT((*memberOf(r.data, "좌측 계단참"))["Mneg"].get<double>(), 0);

    // A flight alone, pinned at both ends, sides free: a one-way slab of the plan span.
    in = StairInput{};
    in.L1 = in.L2 = 0;
    in.Lh = 4;
    in.B = 1.5;
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    const double wuS = std::max(1.4 * 6, 1.2 * 6 + 1.6 * 3);
    EXPECT_NEAR(r.data["plate"]["envPos"].get<double>(), wuS * 16 / 8, 0.02 * wuS * 16 / 8);

    // The default plate with a supported flight side reports the line reaction and the joint steel.
    in = StairInput{};
    in.flightSides = "one";
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    EXPECT_GT(r.data["plate"]["V"].get<double>(), 0);
    EXPECT_NEAR(r.data["plate"]["Avf"].get<double>(), r.data["plate"]["V"].get<double>() * 1000 / (0.75 * 0.6 * 400), 1e-9);
    ASSERT_TRUE(r.data["plate"].contains("free"));
    in.flightSides = "both";
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::input);
    EXPECT_EQ(r.warnings[0].key, "bothConfirmed");
}

TEST(StairSteel, ThreeStringersCheckEdgeAndMiddle) {
    StairInput in;
    in.steel = true;
    in.nStringers = 3;
    in.landingBeam = true;
    StairResult r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    std::vector<std::string> names;
    for (const auto& c : r.data["checks"]) names.push_back(c["name"]);
    EXPECT_EQ(names, (std::vector<std::string>{"스트링거 (외측)", "스트링거 (중앙)", "디딤판", "계단참 플레이트", "계단참 소보", "랜딩 빔"}));
    // The middle stringer carries twice the edge one's tributary width.
    EXPECT_GT(r.data["checks"][1]["Mu"].get<double>(), 1.8 * r.data["checks"][0]["Mu"].get<double>() * 0.9);
    // Channel plastic modulus from the section table: C-75x40x5x7.
    const double Zp = 5 * 75 * 75 / 4.0 + (40 - 5) * 7 * (75 - 7);
    EXPECT_NEAR(r.data["checks"][0]["phiMn"].get<double>(), 0.9 * 275 * Zp / 1e6, 1e-9);

    in.stringer.name = "C-1x1x1x1";
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::input);
    EXPECT_EQ(r.warnings[0].message, "스트링거 단면을 입력하십시오");
}
