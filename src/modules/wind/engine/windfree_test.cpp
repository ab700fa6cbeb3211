// Free-standing roofs (net pressure coefficients, β = 90° zones, angle limits, blocking items) and
// member wind loads of open frames and supporting columns.
#include "modules/wind/engine/windengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace kesto::wind {
namespace {

using E = WindEngine;
constexpr double kTol = 1e-9;

void expectPair(const Pair& got, const Pair& want, double tol, const std::string& what) {
    EXPECT_NEAR(got[0], want[0], tol) << what << "[0]";
    EXPECT_NEAR(got[1], want[1], tol) << what << "[1]";
}

bool hasWarning(const WindResult& r, std::string_view key, std::string_view text) {
    for (const auto& w : r.warnings)
        if (w.key == key && w.message.find(text) != std::string::npos) return true;
    return false;
}

// A mono-pitch canopy over a loading bay; variations start from it.
WindInput canopy() {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 30;
    in.D = 10;
    in.zEave = 11;
    in.rise = 2;
    in.roofType = "free";
    in.freeShape = "mono";
    in.flow = "obs";
    in.girderDir = "D";
    in.l = 10;
    in.b = 6;
    in.nR0 = 0;
    return in;
}

// Table reading: the bracketing interval, both flows and directions, and the clamp at either end.
TEST(WindFreeCN, MonoInterpolatesWithinTheTable) {
    struct Row {
        double theta;
        const char* flow;
        int beta;
        Pair ga, na;
    } rows[] = {
        {0, "open", 0, {1.2, 0.3}, {-1.1, -0.1}},
        {0, "open", 180, {1.2, 0.3}, {-1.1, -0.1}},
        {-5, "obs", 0, {-0.5, -1.2}, {-1.1, -0.6}},                      // below 0 reads the θ = 0 row
        {7.5, "obs", 180, {-0.2, -1.2}, {0.8, -0.3}},                     // on a table angle
        {10, "open", 0, {-0.7, -1.1}, {-1.4 - 0.5 / 3, 0.0}},             // 2.5/7.5 between 7.5° and 15°
        {22.5, "open", 180, {1.7, 1.85}, {2.2, 0.8}},                     // midway 15° … 30°
        {30, "obs", 180, {0.6, -1.0}, {1.6, 0.1}},
        {45, "obs", 0, {-1.3, -1.8}, {-1.9, -1.2}},
        {50, "open", 180, {2.2, 2.5}, {2.6, 1.4}},                        // above 45 reads the 45° row
    };
    for (const auto& r : rows) {
        const FreeCN c = E::freeMonoCN(r.theta, r.flow, r.beta);
        const std::string at = "θ " + std::to_string(r.theta) + " " + r.flow + " β " + std::to_string(r.beta);
        expectPair(c.ga, r.ga, 1e-12, at + " A");
        expectPair(c.na, r.na, 1e-12, at + " B");
    }
}

// Duopitch (θ > 0) and trough (θ < 0) formulas on both sides of each band edge and at the clamp.
TEST(WindFreeCN, GableAndTroughBands) {
    struct Row {
        double theta;
        Pair W, L;
    } rows[] = {
        {20, {0.9, -0.65}, {0.3, -1.2}},
        {-20, {0.5, -1.2}, {0.55, -0.6}},
        {10, {0.6, -0.9}, {0.3, -0.9}},      // θ ≥ 10 branch meets the flat band
        {9.9, {0.6, -0.9}, {0.3, -0.9}},
        {-10, {0.6, -0.9}, {0.3, -0.9}},     // θ ≤ −10 branch meets it too
        {40, {1.2, -0.4}, {0.3, -1.5}},      // clamped to 30
        {-40, {0.4, -1.5}, {0.8, -0.3}},     // clamped to −30
    };
    for (const auto& r : rows) {
        const GableCN g = E::freeGableCN(r.theta);
        expectPair(g.W, r.W, 1e-12, "W θ " + std::to_string(r.theta));
        expectPair(g.L, r.L, 1e-12, "L θ " + std::to_string(r.theta));
    }
}

// The edge cases of the calculation: flat mono, steep mono with its reference-only note, duopitch
// and trough states, and a short roof with only the first β = 90° zone.
TEST(WindFree, EdgeCases) {
    {  // A flat mono canopy is allowed and reads the θ = 0 row for both directions.
        WindInput in = canopy();
        in.rise = 0;
        in.flow = "open";
        const WindResult r = E::calc(in);
        ASSERT_TRUE(r.ok()) << (r.warnings.empty() ? "" : r.warnings[0].message);
        ASSERT_TRUE(r.free);
        EXPECT_EQ(r.theta, 0);
        expectPair(r.free->beta0.ga.cn, {1.2, 0.3}, kTol, "β0 A");
        expectPair(r.free->beta180.na.cn, {-1.1, -0.1}, kTol, "β180 B");
        EXPECT_TRUE(r.dirs.empty());
        EXPECT_FALSE(r.members);
    }
    {  // θ > 45°: the 45° row, a note and a reference-only item with θ to one decimal.
        WindInput in = canopy();
        in.rise = 10 * std::tan(50 * std::numbers::pi / 180);
        in.flow = "open";
        const WindResult r = E::calc(in);
        ASSERT_TRUE(r.ok());
        expectPair(r.free->beta0.ga.cn, {-1.6, -1.8}, 1e-12, "β0 A at 45°");
        EXPECT_NEAR(r.free->thetaCN, 45, kTol);
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_EQ(r.notes[0].message,
                  "독립편지붕 경사각 θ = 50.0°. KDS 41 12 00 표 5.7-6의 적용범위(≤ 45°)를 벗어나므로 45° 값으로 "
                  "산정했습니다. 별도 검토가 필요합니다.");
        ASSERT_EQ(r.refOnly.size(), 1u);
        EXPECT_EQ(r.refOnly[0], "θ 50.0° > 45° 표 5.7-6 적용범위 밖 (45° 값 적용)");
    }
    {  // Duopitch 20° and the trough of the same rise: state A downward pair, state B upward pair.
        WindInput in = canopy();
        in.freeShape = "gable";
        in.rise = 5 * std::tan(20 * std::numbers::pi / 180);
        WindResult r = E::calc(in);
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r.halfSpan, 5, kTol);
        EXPECT_NEAR(r.H, 11 + in.rise / 2, kTol);
        expectPair(r.free->beta0.ga.cn, {0.9, 0.3}, 1e-9, "duopitch A");
        expectPair(r.free->beta0.na.cn, {-0.65, -1.2}, 1e-9, "duopitch B");
        expectPair(r.free->beta180.na.cn, {-0.65, -1.2}, 1e-9, "duopitch β180 = β0");
        ASSERT_TRUE(r.free->cnTable);
        const double gq = r.free->GpeX.Gpe * r.qH;
        expectPair(r.free->beta0.na.P, {-0.65 * gq, -1.2 * gq}, 1e-6, "duopitch P");

        in.freeShape = "trough";
        r = E::calc(in);
        ASSERT_TRUE(r.ok());
        EXPECT_NEAR(r.H, 11 - in.rise / 2, kTol);  // mean height below the eaves
        EXPECT_NEAR(r.free->thetaCN, -20, 1e-9);
        expectPair(r.free->beta0.ga.cn, {0.5, 0.55}, 1e-9, "trough A");
        expectPair(r.free->beta0.na.cn, {-1.2, -0.6}, 1e-9, "trough B");
        EXPECT_TRUE(r.notes.empty());
    }
    {  // Duopitch beyond 30°: 30° values with the note of its own table.
        WindInput in = canopy();
        in.freeShape = "gable";
        in.rise = 5;  // 45°
        const WindResult r = E::calc(in);
        ASSERT_TRUE(r.ok());
        expectPair(r.free->cnTable->W, {1.2, -0.4}, 1e-9, "W at 30°");
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_EQ(r.notes[0].message,
                  "독립경사지붕 경사각 θ = 45.0°. KDS 41 12 00 표 5.7-7의 적용범위(|θ| ≤ 30°)를 벗어나므로 30° 값으로 "
                  "산정했습니다. 별도 검토가 필요합니다.");
        EXPECT_EQ(r.refOnly, std::vector<std::string>{"θ 45.0° > 30° 표 5.7-7 적용범위 밖 (30° 값 적용)"});
    }
    {  // B ≤ H: only the zone "≤H", cut at B; B = H exactly still has no second zone.
        WindInput in = canopy();
        in.B = 12;  // H = 12
        in.l = 10;
        in.b = 6;
        WindResult r = E::calc(in);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.free->beta90.size(), 1u);
        EXPECT_EQ(r.free->beta90[0].key, "≤H");
        EXPECT_NEAR(r.free->beta90[0].to, 12, kTol);
        in.B = 8;
        r = E::calc(in);
        ASSERT_EQ(r.free->beta90.size(), 1u);
        EXPECT_NEAR(r.free->beta90[0].len, 8, kTol);
    }
}

// Inputs a free roof cannot be computed with block with the input at fault and the exact text.
TEST(WindFree, BlockingInputs) {
    struct Row {
        const char* what;
        void (*edit)(WindInput&);
        const char* key;
        const char* text;
    } rows[] = {
        {"duopitch without rise", [](WindInput& in) { in.freeShape = "gable"; in.rise = 0; }, "rise",
         "물매 높이 h 또는 경사각 θ를 입력하십시오. 이 지붕 형식은 0을 입력할 수 없습니다. 경사가 없으면 지붕 형식을 "
         "편지붕(θ = 0)으로 선택하십시오."},
        {"trough without depth", [](WindInput& in) { in.freeShape = "trough"; in.rise = 0; }, "rise",
         "골 깊이 h 또는 경사각 θ를 입력하십시오."},
        {"trough deeper than the eaves", [](WindInput& in) { in.freeShape = "trough"; in.rise = 11; }, "rise",
         "골지붕 골 깊이 h = 11.00 m ≥ 처마높이 z = 11.00 m. 골 바닥이 지반 아래에 놓입니다. h를 z보다 작게 "
         "입력하십시오."},
        {"trough below ground through G.L", [](WindInput& in) { in.freeShape = "trough"; in.rise = 8; in.GL = -7; },
         "rise", "기준높이 H = z + G.L − h/2 = 11.00 + (-7.00) − 8.00/2 = 0.00 m ≤ 0."},
        {"unknown shape", [](WindInput& in) { in.freeShape = "dome"; }, "freeShape", "독립지붕 형식 'dome'"},
        {"unknown flow", [](WindInput& in) { in.flow = "half"; }, "flow", "지붕 아래 흐름 'half'"},
        {"girder span over the roof length", [](WindInput& in) { in.l = 12; }, "l", "4 지붕보: 경간 ℓ = 12.00 m가"},
        {"blank girder", [](WindInput& in) { in.b = 0; }, "b", "4 지붕보: 분담폭 b가 비어 있습니다."},
        {"free roof as an open frame", [](WindInput& in) { in.open = true; }, "roofType", "개방 구조물의 지붕 형식"},
    };
    for (const auto& row : rows) {
        WindInput in = canopy();
        row.edit(in);
        const WindResult r = E::calc(in);
        EXPECT_FALSE(r.ok()) << row.what;
        EXPECT_TRUE(hasWarning(r, row.key, row.text)) << row.what;
    }
}

// Independent hand calculation (Python, kept out of the tree) of the canopy: mono, obstructed flow,
// category C, Vo 30, B 30, D 10, z 11, h 2, ℓ 10, b 6, girders along D.
//   θ = atan(2/10) = 11.3099°, H = 11 + 1 = 12, Kzr = 0.71·12^0.15, VH = 30.92123, qH = 585.62509
//   IH = 0.1·(12/350)^−0.2; rpe = 2.2·IH² + 0.19; Bpe1 = 0.36/((10/12)^0.84·(6/12)^0.09),
//   Bpe2 = 0.5·(6/12)^0.03/(10/12)^0.49 → GpeX (parallel) 1.734556, GpeY (perp) 1.804341
//   CN between 7.5° and 15° at f = (θ − 7.5)/7.5: β0 A [−1.050799, −1.5], β0 B [−1.903196, −0.698402],
//   β180 A [0.104795, −1.149201], β180 B [1.003196, −0.3]; P = GpeX·qH·CN
//   β = 90°: B/H = 2.5 → ≤H 0–12, H~2H 12–24, >2H 24–30; P = GpeY·qH·CN (obstructed −1.2/0.5, −0.9/0.5, −0.6/0.3)
//   GDX (Bw 30) 2.047077, GDY (Bw 10) 2.108308
TEST(WindFree, HandCheckedCanopy) {
    const WindResult r = E::calc(canopy());
    ASSERT_TRUE(r.ok()) << (r.warnings.empty() ? "" : r.warnings[0].message);
    ASSERT_TRUE(r.free);
    const FreeRoof& f = *r.free;
    EXPECT_NEAR(r.theta, 11.309932474, 1e-8);
    EXPECT_NEAR(r.H, 12, kTol);
    EXPECT_NEAR(r.qH, 585.625088319, 1e-6);
    EXPECT_NEAR(f.GpeX.Gpe, 1.734555727, 1e-8);
    EXPECT_NEAR(f.GpeY.Gpe, 1.804340586, 1e-8);
    expectPair(f.beta0.ga.cn, {-1.050799100, -1.5}, 1e-8, "β0 A cn");
    expectPair(f.beta0.ga.P, {-1067.401043, -1523.699026}, 1e-5, "β0 A P");
    expectPair(f.beta0.na.P, {-1933.265666, -709.436096}, 1e-5, "β0 B P");
    expectPair(f.beta180.ga.P, {106.450285, -1167.357529}, 1e-5, "β180 A P");
    expectPair(f.beta180.na.P, {1019.046251, -304.739805}, 1e-5, "β180 B P");
    EXPECT_FALSE(f.cnTable);
    ASSERT_EQ(f.beta90.size(), 3u);
    const struct {
        const char* key;
        double from, to, Pga, Pna;
    } zones[] = {{"≤H", 0, 12, -1268.000538, 528.333558},
                 {"H~2H", 12, 24, -951.000404, 528.333558},
                 {">2H", 24, 30, -634.000269, 317.000135}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.beta90[i].key, zones[i].key);
        EXPECT_NEAR(f.beta90[i].from, zones[i].from, kTol);
        EXPECT_NEAR(f.beta90[i].to, zones[i].to, kTol);
        EXPECT_NEAR(f.beta90[i].Pga, zones[i].Pga, 1e-5);
        EXPECT_NEAR(f.beta90[i].Pna, zones[i].Pna, 1e-5);
    }
    EXPECT_NEAR(f.GDX.GD, 2.047076669, 1e-8);
    EXPECT_NEAR(f.GDY.GD, 2.108307718, 1e-8);
    EXPECT_TRUE(r.notes.empty());  // a low canopy is not flagged as flexible

    // The JSON puts the free-roof fields beside the common ones.
    const Json j = r.toJson();
    EXPECT_EQ(j["flow"], "obs");
    EXPECT_EQ(j["stateNames"], Json::array({"Case A", "Case B"}));
    EXPECT_EQ(j["beta90"]["zones"].size(), 3u);
    EXPECT_NEAR(j["beta180"]["na"]["cn"][0].get<double>(), 1.003196399, 1e-8);
    EXPECT_TRUE(j["cnTable"].is_null());
}

// Girders along B swap the orientations: β 0/180 then sees perpendicular girders.
TEST(WindFree, GirderDirectionSwapsGpe) {
    WindInput in = canopy();
    in.girderDir = "B";
    in.l = 6;
    in.b = 10;
    const WindResult r = E::calc(in);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.free->GpeX.orient, "perp");
    EXPECT_EQ(r.free->GpeY.orient, "parallel");
}

MemberInput member(const char* name, const char* kind, double CD, double wx, double wy, double z, int n, double Lx,
                   double Ly) {
    MemberInput m;
    m.name = name;
    m.kind = kind;
    m.CD = CD;
    m.wx = wx;
    m.wy = wy;
    m.z = z;
    m.n = n;
    m.Lx = Lx;
    m.Ly = Ly;
    m.Ltot = std::max(Lx, Ly);
    return m;
}

// WD = kz·qH·GD·CD·A per metre: 300 mm at kz 1, qH 1000, CD 2.1 gives 0.63·GD kN/m (1.26 at GD 2).
TEST(WindMembers, LineLoadOfOneColumn) {
    // H ≤ zb makes kz 1; the width seen along X is B without axis swap.
    const Members m = E::memberLoads({member("기둥", "col", 2.1, 300, 0, 0, 4, 40, 0)}, 8, 1000, 0, 20, 10, false, "C");
    ASSERT_EQ(m.rows.size(), 1u);
    const MemberLoad& r = m.rows[0];
    EXPECT_DOUBLE_EQ(r.kz, 1.0);
    EXPECT_NEAR(r.wX / m.GDX * 2.0, 1.26, 1e-12);
    EXPECT_NEAR(r.pX, 1000 * m.GDX * 2.1, 1e-9);
    EXPECT_EQ(r.wY, 0);
    EXPECT_NEAR(r.Fx, r.wX * 40, 1e-12);
    EXPECT_NEAR(m.BwX, 20, kTol);
    EXPECT_NEAR(m.GDX, E::gustGD(8, 20, "C").GD, kTol);
    EXPECT_NEAR(m.GD, std::max(m.GDX, m.GDY), kTol);
}

// Independent hand calculation of an open frame: gable top chord, category C, Vo 30, B 20, D 10,
// z 10, G.L 0.5, h 1, axis swap (B along X): H = 10.5 + 0.5 = 11, Kzr = 0.71·11^0.15, qH = 570.536069;
// widths for GD: X → D = 10, Y → B = 20: GDX 2.132330, GDY 2.095873.
//   column z 10 + 0.5 = 10.5 ≥ 0.8H: kz(10.5) = 0.8^0.3 = 0.935248 but zb = 10 > 0.8H, so
//   kz(min(z, zb)) = (10/11)^0.3 = 0.971812 governs; beam at H: 0.8^0.3; brace z 4.5: (10/11)^0.3.
//   column pX 2482.783968, pY 2440.335754, wX 0.744835, wY 0.488067, Fx 89.380223 (L 120), Fy 58.568058
//   beam wX 0.597343, wY 0.352278, Fx 59.734295 (Lx 100), Fy 17.613905 (Ly 50)
//   brace (CD 1.2, 100 mm) wX 0.141873, wY 0.139448, Fx 4.256201 (30), Fy 5.577910 (40)
//   totals Fx 153.370719, Fy 81.759873 kN; the purlin without lengths and the CD 0 row add nothing.
TEST(WindMembers, HandCheckedOpenFrame) {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 20;
    in.D = 10;
    in.zEave = 10;
    in.GL = 0.5;
    in.rise = 1;
    in.roofType = "gable";
    in.axisSwap = true;
    in.open = true;
    in.l = 0;  // no girder card for an open frame: blanks must not block
    in.b = 0;
    in.members = {member("기둥", "col", 2.1, 300, 200, 10, 12, 120, 120), member("보", "beam", 2.1, 250, 150, 0, 10, 100, 50),
                  member("가새", "brace", 1.2, 100, 100, 4, 8, 30, 40), member("중도리", "beam", 2.0, 100, 100, 0, 6, 0, 0),
                  member("난간", "beam", 0, 50, 50, 0, 2, 20, 10)};
    const WindResult r = E::calc(in);
    ASSERT_TRUE(r.ok()) << (r.warnings.empty() ? "" : r.warnings[0].message);
    EXPECT_EQ(r.dirs.size(), 2u);  // the building fields stay
    ASSERT_TRUE(r.members);
    const Members& m = *r.members;
    EXPECT_NEAR(r.H, 11, kTol);
    EXPECT_NEAR(r.qH, 570.536068952, 1e-6);
    EXPECT_NEAR(m.GDX, 2.132329610, 1e-8);
    EXPECT_NEAR(m.GDY, 2.095873123, 1e-8);
    ASSERT_EQ(m.rows.size(), 4u);
    const struct {
        double z, kz, wX, wY, Fx, Fy;
    } want[] = {{10.5, 0.971811859, 0.744835190, 0.488067151, 89.380222830, 58.568058100},
                {11, 0.935248448, 0.597342950, 0.352278099, 59.734295027, 17.613904932},
                {4.5, 0.971811859, 0.141873370, 0.139447757, 4.256201087, 5.577910295}};
    for (size_t i = 0; i < 3; ++i) {
        const MemberLoad& x = m.rows[i];
        EXPECT_NEAR(x.z, want[i].z, kTol) << x.name;
        EXPECT_NEAR(x.kz, want[i].kz, 1e-8) << x.name;
        EXPECT_NEAR(x.wX, want[i].wX, 1e-8) << x.name;
        EXPECT_NEAR(x.wY, want[i].wY, 1e-8) << x.name;
        EXPECT_NEAR(x.w, std::max(want[i].wX, want[i].wY), 1e-8) << x.name;
        EXPECT_NEAR(x.Fx, want[i].Fx, 1e-6) << x.name;
        EXPECT_NEAR(x.Fy, want[i].Fy, 1e-6) << x.name;
    }
    EXPECT_EQ(m.rows[3].Fx, 0);  // purlin: loaded, no layout length
    EXPECT_NEAR(m.Fx, 153.370718944, 1e-6);
    EXPECT_NEAR(m.Fy, 81.759873328, 1e-6);
    ASSERT_EQ(r.notes.size(), 1u);
    EXPECT_EQ(r.notes[0].message,
              "난간. 폭이 둘 다 0이거나 CD가 0이므로 계산에서 제외했습니다. 부재 풍하중·밑면전단 합계에 포함되지 않습니다.");
    EXPECT_EQ(r.toJson()["members"]["rows"].size(), 4u);
}

// Member lists that give nothing to compute, and bad member numbers, block with the card named.
TEST(WindMembers, BlockingMembers) {
    WindInput open;
    open.B = 20;
    open.D = 10;
    open.zEave = 7;
    open.rise = 0;
    open.roofType = "flat";
    open.open = true;
    WindResult r = E::calc(open);
    EXPECT_TRUE(hasWarning(r, "members", "3 개방 구조물 부재: 켜진 부재가 없습니다. 부재를 하나 이상 켜십시오."));

    open.members = {member("기둥", "col", 2.1, 0, 0, 0, 4, 0, 0)};
    r = E::calc(open);
    EXPECT_TRUE(hasWarning(r, "members", "3 개방 구조물 부재: 계산할 부재가 없습니다: 부재마다 폭(X 또는 Y)과 CD를 0보다 크게 "
                                         "입력하십시오."));
    EXPECT_FALSE(hasWarning(r, "members", "지붕만"));

    WindInput free = canopy();
    free.members = {member("기둥", "col", 0, 300, 300, 0, 4, 44, 44)};
    r = E::calc(free);
    EXPECT_TRUE(hasWarning(r, "members", "3 지지 부재: 계산할 부재가 없습니다: 부재마다 폭(X 또는 Y)과 CD를 0보다 크게 "
                                         "입력하십시오. 기둥을 제외하려면 검토 범위를 「지붕만」으로 선택하십시오."));

    free.members = {member("기둥", "col", 2.1, -300, 300, 0, 4, 44, 44)};
    r = E::calc(free);
    EXPECT_TRUE(hasWarning(r, "members[0].wx", "기둥: wx = -300.00. 음수는 입력할 수 없습니다."));
    free.members[0].wx = std::nan("");
    EXPECT_TRUE(hasWarning(E::calc(free), "members[0].wx", "숫자가 아니거나"));
    free.members[0].wx = 300;
    free.members[0].kind = "post";
    EXPECT_TRUE(hasWarning(E::calc(free), "members[0].kind", "부재 종류 'post'"));
}

// A free roof with its columns: the members use the free roof's H and qH, and the roof is unchanged.
TEST(WindMembers, FreeRoofWithColumns) {
    WindInput in = canopy();
    const WindResult roof = E::calc(in);
    in.members = {member("기둥", "col", 2.1, 300, 300, 0, 8, 88, 88)};
    const WindResult r = E::calc(in);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(r.members);
    EXPECT_NEAR(r.members->rows[0].z, r.H, kTol);
    // H 12 with zb 10 > 0.8H: the column takes the larger constant part, (zb/H)^2α.
    EXPECT_NEAR(r.members->rows[0].pX, std::pow(10.0 / 12, 0.3) * r.qH * r.members->GDX * 2.1, 1e-9);
    expectPair(r.free->beta0.ga.P, roof.free->beta0.ga.P, 0, "roof unchanged");
}

// The JSON reader of member rows keeps good rows and names the bad field.
TEST(WindMembers, RowsFromJson) {
    std::vector<Warning> bad;
    const Json rows = Json::parse(R"([{"name": "기둥", "kind": "col", "CD": 2.1, "wx": 300, "wy": 200, "z": 0,
        "n": 12, "Lx": 84, "Ly": 84, "Ltot": 84, "shape": "H형강", "zAuto": true},
        {"name": "보", "kind": "beam", "CD": "2.1"}, 7])");
    const std::vector<MemberInput> ms = memberInputs(rows, &bad);
    ASSERT_EQ(ms.size(), 1u);
    EXPECT_EQ(ms[0].n, 12);
    EXPECT_EQ(ms[0].wy, 200);
    ASSERT_EQ(bad.size(), 2u);
    EXPECT_EQ(bad[0].key, "members[1].CD");
    EXPECT_EQ(bad[1].key, "members[2]");
    EXPECT_TRUE(memberInputs(Json(nullptr), &bad).empty());
}

}  // namespace
}  // namespace kesto::wind
