/*
 * Tests design against hand-worked numbers from the default CorbelInput, then each non-blocking
 * branch: a raised or short Nuc, av/d above 1, the fy cut and crowded bars. They run shearCaps
 * over a table of cases, check that every bad field is refused together in order, and run the
 * corbelCalculation wrapper on a flat record. checkOf finds a check row by id, and hasNote finds a
 * note by its opening text.
 */
#include "modules/corbel/engine/corbelengine.h"

#include <gtest/gtest.h>

#include "modules/corbel/prep/corbelcalc.h"

namespace kesto::corbel {
namespace {

const Json* checkOf(const Json& r, const char* id) {
    for (const auto& c : r["checks"])
        if (c["id"] == id) return &c;
    return nullptr;
}

// rfind from position 0 serves as a starts-with test.
bool hasNote(const CorbelResult& res, const std::string& start) {
    for (const auto& n : res.notes)
        if (n.message.rfind(start, 0) == 0) return true;
    return false;
}

// The screen's defaults worked by hand: d 550, μ 1.4, Avf = 200 000/(0.75·400·1.4), Mu = 200 kN ×
// 540 + 100 kN × 50, flexure governs As, Ah = (As − An)/2, three D22 and two D13 stirrups.
TEST(CorbelEngine, DefaultsByHand) {
    const CorbelResult res = design(CorbelInput{});
    ASSERT_EQ(res.status, Status::ok);
    const Json& r = res.r;
    EXPECT_DOUBLE_EQ(r["d"].get<double>(), 550);
    EXPECT_NEAR(r["Avf"].get<double>(), 476.19, 0.01);
    EXPECT_NEAR(r["Mu"].get<double>(), 113.0, 1e-9);
    EXPECT_NEAR(r["Af"].get<double>(), 113e6 / 148500, 1e-6);
    EXPECT_NEAR(r["An"].get<double>(), 333.33, 0.01);
    // 0.04 × (24 / 400) × 600 × 550 = 792.
    EXPECT_NEAR(r["AsMin"].get<double>(), 792, 1e-9);
    EXPECT_NEAR(r["As"].get<double>(), 1094.28, 0.01);
    EXPECT_EQ(r["asGov"], "휨 Af + An");
    EXPECT_NEAR(r["Ah"].get<double>(), 380.47, 0.01);
    EXPECT_EQ(r["nMainReq"], 3);
    EXPECT_EQ(r["nHReq"], 2);
    // 0.2 × 24 = 4.8 for both families; Ac = 600 × 550 = 330 000 mm².
    EXPECT_NEAR(r["caps"]["gov"].get<double>(), 4.8, 1e-12);
    EXPECT_EQ(r["caps"]["family"], "브래킷");  // equal to shear friction: the bracket value wins a tie
    EXPECT_NEAR(r["phiVnMax"].get<double>(), 0.75 * 4.8 * 330000 / 1000, 1e-9);
    EXPECT_NEAR(r["A1req"].get<double>(), 200000 / (0.65 * 0.85 * 24), 1e-6);
    EXPECT_TRUE(res.ok);
    EXPECT_EQ((*checkOf(r, "AS"))["name"], "주인장철근 As (소요 본수)");
    EXPECT_EQ((*checkOf(r, "AH"))["name"], "수평 폐쇄 스터럽 Ah (소요 개수)");
    // The governing check is the largest ratio (av/d 0.982 here).
    EXPECT_EQ(r["gov"]["id"], "AVD");
}

TEST(CorbelEngine, HorizontalTensionBelowTheMinimum) {
    CorbelInput in;
    // With Nuc 0, auto mode raises it to 0.2 × 200 = 40 kN, and An = 40 000 / (0.75 × 400).
    in.Nuc = 0;
    const CorbelResult autoRes = design(in);
    ASSERT_EQ(autoRes.status, Status::ok);
    EXPECT_NEAR(autoRes.r["Nuc"].get<double>(), 40, 1e-9);
    EXPECT_NEAR(autoRes.r["An"].get<double>(), 40000 / 300.0, 1e-9);
    EXPECT_TRUE((*checkOf(autoRes.r, "NUC"))["ok"].get<bool>());
    EXPECT_TRUE(hasNote(autoRes, "수평인장력을 0.2Vu = 40.0 kN 으로 올려"));

    // A user-given zero is kept, so the NUC capacity is 0, its ratio is 99 and that row governs.
    in.nucUser = true;
    const CorbelResult user = design(in);
    ASSERT_EQ(user.status, Status::ok);
    EXPECT_EQ(user.r["Nuc"], 0);
    const Json& nuc = *checkOf(user.r, "NUC");
    EXPECT_FALSE(nuc["ok"].get<bool>());
    EXPECT_EQ(nuc["ratio"], 99);  // no capacity
    EXPECT_FALSE(user.ok);
    EXPECT_EQ(user.r["gov"]["id"], "NUC");
    EXPECT_TRUE(hasNote(user, "수평인장력이 0.2Vu = 40.0 kN 에 못 미칩니다"));
}

TEST(CorbelEngine, LongLoadArmStillGivesResults) {
    CorbelInput in;
    // 660 / 550 = 1.2; design finishes, but the AVD row fails.
    in.av = 660;  // av/d 1.2
    const CorbelResult res = design(in);
    ASSERT_EQ(res.status, Status::ok);
    EXPECT_TRUE(hasNote(res, "av/d = 1.200 가 1.0 을 넘습니다"));
    EXPECT_FALSE((*checkOf(res.r, "AVD"))["ok"].get<bool>());
    EXPECT_NEAR((*checkOf(res.r, "AVD"))["ratio"].get<double>(), 1.2, 1e-12);
    EXPECT_GT(res.r["As"].get<double>(), 0);
    EXPECT_FALSE(res.ok);
}

TEST(CorbelEngine, ShearFrictionYieldCutAt500ForAvfOnly) {
    CorbelInput in;
    // fy 600 is cut to 500 only inside Avf; An and Af use 600.
    in.fy = 600;
    const CorbelResult res = design(in);
    ASSERT_EQ(res.status, Status::ok);
    EXPECT_NEAR(res.r["Avf"].get<double>(), 200000 / (0.75 * 500 * 1.4), 1e-9);
    EXPECT_NEAR(res.r["An"].get<double>(), 100000 / (0.75 * 600), 1e-9);
    EXPECT_NEAR(res.r["Af"].get<double>(), 113e6 / (0.75 * 600 * 0.9 * 550), 1e-9);
    EXPECT_TRUE(hasNote(res, "전단마찰 철근의 항복강도를 500 MPa 로 잘라 썼습니다. 입력값 600 MPa"));
}

TEST(CorbelEngine, ShearCapsByFamily) {
    struct Case {
        double fck, lambda, avd;
        const char* surface;
        double br, vf;
        const char* family;
    } cases[] = {
        {24, 1.0, 0.5, "mono", 4.8, 4.8, "브래킷"},
        {40, 1.0, 0.5, "rough", 6.5, 6.5, "브래킷"},          // 3.3 + 0.08·40 < 0.2·40
        {80, 1.0, 0.5, "mono", 9.7, 9.7, "브래킷"},
        {40, 1.0, 0.5, "smooth", 6.5, 5.5, "전단마찰"},
        {24, 0.75, 0.5, "mono", (0.2 - 0.035) * 24, 4.8, "브래킷"},  // lightweight: av/d-dependent
        {40, 0.85, 0.8, "mono", 5.5 - 1.52, 5.5, "브래킷"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.surface) + " fck " + std::to_string(c.fck));
        const ShearCaps s = shearCaps(c.fck, c.lambda, c.avd, c.surface);
        EXPECT_NEAR(s.br, c.br, 1e-9);
        EXPECT_NEAR(s.vf, c.vf, 1e-9);
        EXPECT_NEAR(s.gov, std::min(c.br, c.vf), 1e-9);
        EXPECT_EQ(s.family, c.family);
    }
}

// Checking given bars: one main bar has no spacing to check (no division by zero); a crowded row
// gets the spacing note.
TEST(CorbelEngine, CheckModeBarsAndSpacing) {
    // One D22 gives 387.1 mm² against 1094.28 needed, so AS fails; one stirrup gives two legs.
    CorbelInput in;
    in.check = true;
    in.nMain = 1;
    in.nH = 1;
    const CorbelResult one = design(in);
    ASSERT_EQ(one.status, Status::ok);
    EXPECT_TRUE(one.r["sMain"].is_null());
    EXPECT_FALSE(hasNote(one, "주인장철근"));
    EXPECT_NEAR((*checkOf(one.r, "AS"))["cap"].get<double>(), 387.1, 1e-9);
    EXPECT_FALSE((*checkOf(one.r, "AS"))["ok"].get<bool>());
    EXPECT_EQ((*checkOf(one.r, "AS"))["name"], "주인장철근 As");
    EXPECT_NEAR(one.r["AhProv"].get<double>(), 2 * 126.7, 1e-9);

    // 16 bars: 33.3 mm apart, just above 1.5·db = 33.3 mm; 20 bars: 26 mm, crowded.
    in.nMain = 16;
    EXPECT_FALSE(hasNote(design(in), "주인장철근"));
    in.nMain = 20;
    const CorbelResult crowded = design(in);
    ASSERT_EQ(crowded.status, Status::ok);
    EXPECT_NEAR(crowded.r["sMain"].get<double>(), 500.0 / 19, 1e-9);
    EXPECT_TRUE(hasNote(crowded, "주인장철근 20본이 폭 600 mm 안에서 간격 26 mm 로 좁습니다"));
}

// Each bad field is refused in design's order: NaN h, zero bw, negative Vu, NaN count and μ, and φ
// 2 outside 0.5 to 1.
TEST(CorbelEngine, BadInputIsRefusedTogether) {
    CorbelInput in;
    in.h = NAN;
    in.bw = 0;
    in.Vu = -5;
    in.check = true;
    in.nMain = NAN;
    in.muUser = true;
    in.mu = NAN;
    in.phiV = 2;
    const CorbelResult res = design(in);
    EXPECT_EQ(res.status, Status::input);
    std::vector<std::string> keys;
    for (const auto& w : res.warnings) keys.push_back(w.key);
    EXPECT_EQ(keys, (std::vector<std::string>{"h", "bw", "Vu", "nMain", "mu", "phiV"}));
    EXPECT_EQ(res.warnings[0].message, "브래킷 높이 h 가 비어 있습니다. 입력하십시오");

    CorbelInput deep;
    // A cover of 700 is at least the default h of 600, so the cover message comes first.
    deep.cover = 700;
    EXPECT_EQ(design(deep).warnings.at(0).message, "피복이 높이보다 큽니다. 높이 또는 피복을 수정하십시오");
}

TEST(CorbelCalc, StateRecordThroughTheCalculation) {
    // A blank depth in a file is refused by name; unknown choices go back to their defaults.
    kit::Calculation bad = corbelCalculation().run({{"h", nullptr}, {"ifc", "glue"}}, {});
    EXPECT_EQ(bad.verdict, kit::Verdict::Input);
    ASSERT_FALSE(bad.blocking.empty());
    EXPECT_EQ(bad.blocking[0].key, "h");

    kit::Calculation c = corbelCalculation().run({{"mode", "check"}, {"nMain", 4}, {"nH", 3}, {"Nuc", 0}, {"phiMode", "typed"},
                                                  {"phiV", 0.8}, {"phiF", 0.8}, {"phiB", 0.7}}, {});
    ASSERT_EQ(c.verdict, kit::Verdict::Ok);
    EXPECT_EQ(c.result["nMainUse"], 4);
    // The typed φV of 0.8 reaches Avf through the flat record.
    EXPECT_NEAR(c.result["Avf"].get<double>(), 200000 / (0.8 * 400 * 1.4), 1e-9);
    EXPECT_EQ(c.result["notes"].size(), c.notes.size());
}

}  // namespace
}  // namespace kesto::corbel
