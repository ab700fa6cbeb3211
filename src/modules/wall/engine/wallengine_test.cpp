// BasementWallEngine: closed forms of the strip, the pressure model, the seismic model, the plate and
// the section rules.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "modules/wall/engine/wallengine.h"

using namespace kesto::wall;
using kesto::Json;

namespace {

// One storey under a uniform pressure p: the surcharge alone, through Ko 0.5 and fL 1.
WallInput uniform(double H, double p, const std::string& top, const std::string& bot) {
    WallInput in;
    in.stories = {{"B1", H, 300, "D16"}};
    in.bcTop = top;
    in.bcBot = bot;
    in.koAuto = false;
    in.ko = 0.5;
    in.fL = 1;
    in.fE = 0;
    in.fW = 0;
    in.surQ = 2 * p;
    in.lvWater = -100;
    return in;
}

const Json& flex(const Json& d, int storey, int pos) { return d["stories"][storey]["flex"][pos]; }
const Json& shear(const Json& d, int storey, int pos) { return d["stories"][storey]["shear"][pos]; }

}  // namespace

TEST(WallStrip, SimpleAndProppedCantileverStoreysMatchBeamTheory) {
    const double H = 3, p = 10;
    WallResult r = design(uniform(H, p, "pin", "pin"));
    ASSERT_EQ(r.status, kesto::Status::ok);
    EXPECT_NEAR(flex(r.data, 0, 1)["M"].get<double>(), p * H * H / 8, 1e-6);
    EXPECT_NEAR(flex(r.data, 0, 0)["M"].get<double>(), 0, 1e-9);
    EXPECT_NEAR(flex(r.data, 0, 2)["M"].get<double>(), 0, 1e-9);
    EXPECT_NEAR(flex(r.data, 0, 1)["y"].get<double>(), H / 2, 0.02);
    // The end shear is pH/2; the critical one at dv from the face is smaller by p·dv.
    const double dv = 300 - 40 - 15.9 / 2;
    EXPECT_NEAR(std::abs(shear(r.data, 0, 0)["Vend"].get<double>()), p * H / 2, 1e-6);
    EXPECT_NEAR(std::abs(shear(r.data, 0, 0)["V"].get<double>()), p * H / 2 - p * dv / 1000, 1e-3);

    // Pin top, fixed bottom: the bottom moment a little below wl²/8 by the shear deformation.
    r = design(uniform(H, p, "pin", "fix"));
    ASSERT_EQ(r.status, kesto::Status::ok);
    const double mb = flex(r.data, 0, 2)["M"].get<double>();
    EXPECT_LT(mb, 0);
    EXPECT_LT(-mb, p * H * H / 8);
    EXPECT_GT(-mb, 0.97 * p * H * H / 8);

    // Two storeys continuous over the floor: the floor moment is −wl²/8 for equal spans.
    WallInput two = uniform(H, p, "pin", "pin");
    two.stories.push_back({"B2", H, 300, "D16"});
    r = design(two);
    ASSERT_EQ(r.status, kesto::Status::ok);
    EXPECT_NEAR(flex(r.data, 0, 2)["M"].get<double>(), -p * H * H / 8, 0.01 * p * H * H / 8);
    EXPECT_NEAR(flex(r.data, 1, 0)["M"].get<double>(), -p * H * H / 8, 0.01 * p * H * H / 8);
}

TEST(WallPressure, WaterSurchargeAndGroundAbove) {
    WallInput in;
    in.stories = {{"B1", 4, 300, "D16"}};
    in.soil = {{10, "매립토", 30, 19, 150}};
    in.lvWater = -1;  // water 1 m below ground
    in.surQ = 10;
    WallResult r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    const Json& bottom = r.data["prs"].back();
    const double ko = 0.5;  // 1 − sin 30°
    const double sv = 19 * 1 + (19 - kGammaW) * 3;
    const double u = kGammaW * 3;
    EXPECT_NEAR(bottom["z"].get<double>(), 4, 1e-12);
    EXPECT_NEAR(bottom["sv"].get<double>(), sv, 1e-9);
    EXPECT_NEAR(bottom["p"].get<double>(), 1.6 * ko * 10 + 1.6 * ko * sv + 1.6 * u, 1e-9);
    bool water = false;
    for (const auto& row : r.data["prs"]) water = water || row["tag"] == "수위";
    EXPECT_TRUE(water);

    // The top 1 m above the ground carries nothing and is noted.
    in.lvTop = 1;
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    EXPECT_DOUBLE_EQ(r.data["pTop"].get<double>(), 0);
    EXPECT_EQ(r.data["prs"][0]["p"].get<double>(), 0);
    ASSERT_FALSE(r.notes.empty());
    EXPECT_EQ(r.notes.front().text, "벽체 상부 1.00 m 가 지표 위 (그 구간은 재하하지 않음)");
    // All of it above the ground: refused.
    in.lvTop = 5;
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::input);
    EXPECT_EQ(r.warnings.front().message, "벽체 전체가 지표 위. 토압이 작용하지 않습니다");
}

TEST(WallInputs, RefusalsNameTheirFields) {
    struct Case {
        std::function<void(WallInput&)> edit;
        std::string key, text;
    };
    const Case cases[] = {
        {[](WallInput& in) { in.bcTop = in.bcBot = "free"; }, "bcTop", "지점이 하나도 없습니다. 경계 조건을 정하십시오"},
        {[](WallInput& in) { in.stories[0].t = 139; }, "stories", "B1 층. 두께에서 양면 피복을 빼면 60 mm 미만입니다"},
        {[](WallInput& in) { in.fck = NAN; }, "fck", "콘크리트 강도를 입력하십시오"},
        {[](WallInput& in) { in.stories.clear(); }, "stories", "층을 하나 이상 입력하십시오"},
        {[](WallInput& in) { in.soil[0].gamma = 0; }, "soil", "1번 지층 단위중량을 입력하십시오"},
        {[](WallInput& in) { in.plate = true, in.Bw = -1; }, "Bw", "지하외벽 너비를 입력하십시오"},
        {[](WallInput& in) { in.seisOn = true, in.zLayer2 = 12; }, "zLayer2", "제2층 경계 레벨은 0 보다 크고 기반암 레벨보다 얕아야 합니다"},
        {[](WallInput& in) { in.seisOn = true, in.zRock = 3; in.zLayer2 = 1; }, "zRock", "벽체 저면이 기반암보다 깊습니다. 기반암 레벨을 확인하십시오"},
    };
    for (const Case& c : cases) {
        WallInput in;
        c.edit(in);
        const WallResult r = design(in);
        ASSERT_EQ(r.status, kesto::Status::input) << c.text;
        ASSERT_FALSE(r.warnings.empty());
        EXPECT_EQ(r.warnings.front().key, c.key);
        EXPECT_EQ(r.warnings.front().message, c.text);
    }
    // 140 mm with 40 mm covers leaves exactly 60: accepted.
    WallInput in;
    in.stories[0].t = 140;
    EXPECT_EQ(design(in).status, kesto::Status::ok);
}

TEST(WallSeismic, UniformSoilPeriodSpectrumAndLinearDistribution) {
    // One soil for both layers: ω0 = πVs/(2H), so TG = 4H/Vs.
    const double pi = std::acos(-1.0);
    EXPECT_NEAR(solveOmega0(5.0 / 200, 15.0 / 200, 1.0), pi / (2 * 0.1), 1e-9);
    EXPECT_NEAR(khOf(150, 0), (4082 + 16360) / 2.0, 1e-9);
    EXPECT_NEAR(khOf(50, 2), 8770, 1e-9);
    EXPECT_NEAR(faOf("S4", 0.15), 1.5, 1e-12);
    EXPECT_NEAR(fvOf("S2", 0.05), 1.5, 1e-12);

    WallInput in;
    in.stories = {{"B1", 4, 300, "D16"}, {"B2", 4, 300, "D16"}};
    in.seisOn = true;
    in.seisSoilAuto = false;
    in.vs1 = in.vs2 = 200;
    in.g1 = in.g2 = 18;
    in.zRock = 20;
    in.zLayer2 = 8;
    WallResult curve = design(in);
    ASSERT_EQ(curve.status, kesto::Status::ok);
    const Json& s = curve.data["seis"];
    EXPECT_NEAR(s["TG"].get<double>(), 4 * 20 / 200.0, 1e-6);
    EXPECT_NEAR(s["SDS"].get<double>(), 0.11 * 2.5 * 1.12 * 2 / 3, 1e-12);
    // The static-only and seismic-only strips are kept beside the total.
    ASSERT_TRUE(curve.data.contains("anaS"));
    ASSERT_TRUE(curve.data.contains("anaE"));
    const Json& q = curve.data["ana"]["q"];
    const Json& qs = curve.data["anaS"]["q"];
    for (std::size_t i = 0; i < q.size(); ++i) EXPECT_GE(q[i].get<double>() + 1e-9, qs[i].get<double>());

    in.seisLinear = true;
    WallResult linear = design(in);
    ASSERT_EQ(linear.status, kesto::Status::ok);
    // Same at the wall top, the floor and the bottom; smaller in between (the curve bulges outwards).
    const Json& ql = linear.data["ana"]["q"];
    const Json& y = linear.data["ana"]["y"];
    bool smaller = false;
    for (std::size_t i = 0; i < ql.size(); ++i) {
        const double yy = y[i].get<double>();
        if (std::abs(yy) < 1e-9 || std::abs(yy - 4) < 1e-9 || std::abs(yy - 8) < 1e-9)
            EXPECT_NEAR(ql[i].get<double>(), q[i].get<double>(), 1e-9);
        else {
            EXPECT_LE(ql[i].get<double>(), q[i].get<double>() + 1e-9);
            smaller = smaller || ql[i].get<double>() < q[i].get<double>() - 1e-6;
        }
    }
    EXPECT_TRUE(smaller);
}

TEST(WallPlate, LongWallApproachesTheStripAndUnclampedSidesCarryNoMoment) {
    // A wall much wider than high bends like the strip in its middle.
    WallInput in = uniform(3, 20, "pin", "pin");
    WallResult strip = design(in);
    in.plate = true;
    in.Bw = 24;
    in.bcLeft = in.bcRight = "pin";
    WallResult plate = design(in);
    ASSERT_EQ(plate.status, kesto::Status::ok);
    const double ms = flex(strip.data, 0, 1)["M"].get<double>();
    EXPECT_NEAR(flex(plate.data, 0, 1)["M"].get<double>(), ms, 0.03 * ms);
    // Pinned sides: the side moments are reported as nil.
    EXPECT_EQ(flex(plate.data, 0, 3)["M"].get<double>(), 0);
    EXPECT_EQ(flex(plate.data, 0, 5)["M"].get<double>(), 0);
    // Clamped sides of a square panel hold a real negative moment.
    in.Bw = 3;
    in.bcLeft = in.bcRight = "fix";
    plate = design(in);
    ASSERT_EQ(plate.status, kesto::Status::ok);
    EXPECT_LT(flex(plate.data, 0, 3)["M"].get<double>(), 0);
    EXPECT_LT(flex(plate.data, 0, 1)["M"].get<double>(), ms);
}

TEST(WallSections, BarCandidatesFlexureAndTies) {
    auto names = [](const std::vector<Candidate>& c) {
        std::string s;
        for (const auto& x : c) s += x.name + " ";
        return s;
    };
    EXPECT_EQ(names(barCandidates("D16", 5)), "D16 D16+19 D19 D19+22 D22 ");
    EXPECT_EQ(names(barCandidates("D29", 5)), "D29 D29+32 D32 D32 D32 ");
    const auto c = barCandidates("D13", 2);
    EXPECT_NEAR(c[1].area, (126.7 + 198.6) / 2, 1e-9);
    EXPECT_NEAR(c[1].db, 15.9, 1e-9);

    // As,req reproduces Mu through φMn when tension-controlled.
    const double As = asReq(80e6, 1000, 250, 24, 400, 0.85);
    EXPECT_NEAR(phiMnOf(As, 1000, 250, 24, 400, 0.85).phiMn, 80e6, 1e-3);
    EXPECT_TRUE(std::isnan(asReq(900e6, 1000, 250, 24, 400, 0.85)));

    // A thin wall under deep water pressure: the ties needed fall below 50 mm and fail.
    WallInput in = uniform(4, 400, "fix", "fix");
    in.stories[0].t = 200;
    in.cover = 30;
    WallResult r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    const Json& v = shear(r.data, 0, 0);
    EXPECT_FALSE(v["ok"].get<bool>());
    EXPECT_FALSE(r.data["ok"].get<bool>());
    bool noted = false;
    for (const auto& n : r.notes) noted = noted || n.text.find("전단철근으로도 부족") != std::string::npos;
    EXPECT_TRUE(noted);
    // A moderate excess gets ties at 50 mm or more and passes at a ratio below 1.
    in = uniform(3, 160, "fix", "fix");
    r = design(in);
    ASSERT_EQ(r.status, kesto::Status::ok);
    const Json& t = shear(r.data, 0, 0);
    ASSERT_TRUE(t.contains("s"));
    EXPECT_GE(t["s"].get<double>(), 50);
    EXPECT_TRUE(t["ok"].get<bool>());
    EXPECT_LE(t["ratio"].get<double>(), 1.0);
    EXPECT_GT(std::abs(t["V"].get<double>()), t["phiVc"].get<double>());
}
