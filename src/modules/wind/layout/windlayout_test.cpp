#include "modules/wind/layout/windlayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace kesto::wind {
namespace {

LayoutInput openFrame(double B, double D, double z, double b) {
    LayoutInput in;
    in.mode = "open";
    in.B = B;
    in.D = D;
    in.zEave = z;
    in.b = b;
    in.roofType = "flat";
    in.col = {true, "H형강", 2.1, 300, 300, 0};
    in.beam = {true, "H형강", 2.1, 200, 200, 0};
    in.brace = {true, "원형강관", 1.2, 100, 100, 0};
    return in;
}

const LayoutRow* row(const Layout& L, const std::string& name) {
    for (const auto& r : L.rows)
        if (r.name == name) return &r;
    return nullptr;
}

// Guards the frame and column counts (rounding of B/b, the end-frame intermediates, the minimum
// counts and the blank spacing) against miscounted columns.
TEST(WindLayoutColumns, CountsByModeAndSpacing) {
    struct Case {
        const char* what;
        std::string mode, colMode;
        double B, D, b;
        int setNB, setND;
        int nB, nD, n;
    } cases[] = {
        {"20 x 10 at 5 m", "open", "auto", 20, 10, 5, 0, 0, 5, 3, 12},
        {"free roofs stand on two rows", "free", "auto", 20, 10, 5, 0, 0, 5, 2, 10},
        {"B/b = 4.6 rounds up", "open", "auto", 23, 10, 5, 0, 0, 6, 3, 14},
        {"B/b = 2.5 rounds away from zero", "open", "auto", 12.5, 10, 5, 0, 0, 4, 3, 10},
        {"narrow frame keeps one bay", "open", "auto", 2, 2, 5, 0, 0, 2, 2, 4},
        {"set counts below the minimum", "open", "set", 20, 10, 5, 1, 1, 2, 2, 4},
        {"set 4 x 4", "open", "set", 20, 10, 5, 4, 4, 4, 4, 12},
        {"free single row", "free", "set", 20, 10, 5, 3, 1, 3, 1, 3},
    };
    for (const auto& c : cases) {
        auto in = openFrame(c.B, c.D, 7, c.b);
        in.mode = c.mode;
        in.colN.mode = c.colMode;
        in.colN.nB = c.setNB;
        in.colN.nD = c.setND;
        const Layout L = buildLayout(in);
        EXPECT_EQ(L.nB, c.nB) << c.what;
        EXPECT_EQ(L.nD, c.nD) << c.what;
        EXPECT_EQ(int(L.columns.size()), c.n) << c.what;
        EXPECT_NEAR(L.colLen, 7.0 * c.n, 1e-9) << c.what;
    }
}

// Guards the blank-spacing rule: 5 m is assumed for the drawing, and an open frame with automatic
// columns is blocked with the exact text.
TEST(WindLayoutColumns, BlankSpacingAssumedAndBlocked) {
    const Layout L = buildLayout(openFrame(20, 10, 7, 0));
    EXPECT_TRUE(L.bAssumed);
    EXPECT_EQ(L.columns.size(), 12u);
    ASSERT_EQ(L.warnings.size(), 1u);
    EXPECT_EQ(L.warnings[0].key, "b");
    EXPECT_EQ(L.warnings[0].message,
              "3 개방 구조물 부재 ▸ 기둥 배치: 간격이 비어 있습니다. 골조 간격(m)을 입력하거나 배치를 「직접」으로 "
              "바꾸십시오. 가정값(5 m)으로는 계산서를 출력할 수 없습니다.");

    auto set = openFrame(20, 10, 7, 0);
    set.colN.mode = "set";
    EXPECT_TRUE(buildLayout(set).warnings.empty()) << "set counts do not need the spacing";
}

// Guards against a crash or an unbounded loop on nonsense input.
TEST(WindLayoutColumns, BadInputStopsCleanly) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double B : {nan, -5.0, 0.0, 1e30}) {
        const Layout L = buildLayout(openFrame(B, 10, 7, 5));
        EXPECT_EQ(L.status, Status::input);
        EXPECT_TRUE(L.columns.empty());
    }
    const Layout tiny = buildLayout(openFrame(20, 10, 7, 0.001));
    EXPECT_EQ(tiny.status, Status::input);
    EXPECT_TRUE(tiny.columns.empty());
    auto huge = openFrame(20, 10, 7, 5);
    huge.colN = {"set", 1'000'000'000, 1'000'000'000, "front", 0, 0};
    EXPECT_LE(buildLayout(huge).columns.size(), 800u);
}

// Guards the roof height at a point for every shape (columns stand to the roof).
TEST(WindLayoutColumns, RoofHeightByShape) {
    struct Case {
        const char* shape;
        double u, z;
    } cases[] = {
        {"flat", 2.5, 5},  {"mono", 0, 5},     {"mono", 2.5, 5.5}, {"mono", 10, 7},   {"gable", 0, 5},
        {"gable", 2.5, 6}, {"gable", 5, 7},    {"gable", 7.5, 6},  {"trough", 5, 3},  {"trough", 2.5, 4},
    };
    for (const auto& c : cases) EXPECT_NEAR(roofHeightAt(c.shape, 5, 2, 10, c.u), c.z, 1e-12) << c.shape << " " << c.u;

    auto in = openFrame(20, 10, 5, 5);
    in.roofType = "gable";
    in.rise = 2;
    const Layout L = buildLayout(in);
    // End frames: 5, 7, 5 m; three inner frames: 5, 5 m.
    EXPECT_NEAR(L.colLen, 2 * 17 + 3 * 10, 1e-9);
    EXPECT_EQ(L.colSummary, "기둥 12 EA · ΣL 64 m");
}

// Guards the single row: its position, the end inset and its limit, and the summary text.
TEST(WindLayoutColumns, SingleRow) {
    LayoutInput in = openFrame(10, 6, 4, 5);
    in.mode = "free";
    in.freeShape = "mono";
    in.rise = 1.2;
    in.colN = {"set", 3, 1, "back", 0, 1};
    Layout L = buildLayout(in);
    ASSERT_EQ(L.columns.size(), 3u);
    EXPECT_TRUE(L.singleRow);
    EXPECT_NEAR(L.columns[0].base.v, 1, 1e-12);
    EXPECT_NEAR(L.columns[1].base.v, 5, 1e-12);
    EXPECT_NEAR(L.columns[2].base.v, 9, 1e-12);
    for (const auto& c : L.columns) {
        EXPECT_NEAR(c.base.u, 6, 1e-12);
        EXPECT_NEAR(c.len, 5.2, 1e-12);
    }
    EXPECT_EQ(L.colSummary, "기둥 3 EA · ΣL 15.6 m (한 줄 · 뒤)");

    in.colN = {"set", 3, 1, "set", -3, 10};  // u below 0, inset past the middle
    L = buildLayout(in);
    EXPECT_NEAR(L.columns[0].base.u, 0, 1e-12);
    EXPECT_NEAR(L.columns[0].base.v, 4.95, 1e-12);
    EXPECT_NEAR(L.columns[2].base.v, 5.05, 1e-12);
    EXPECT_EQ(L.colSummary, "기둥 3 EA · ΣL 12 m (한 줄 · u = 0 m)");

    in.colN = {"set", 2, 1, "mid", 0, 0};
    EXPECT_NEAR(buildLayout(in).columns[0].base.u, 3, 1e-12);
}

// Guards the beam lines, the frames the D-direction beams sit on and the roof beam lengths.
TEST(WindLayoutBeams, LinesFramesAndRoofBeamLength) {
    auto in = openFrame(20, 10, 5, 5);
    in.roofType = "gable";
    in.rise = 2;
    Layout L = buildLayout(in);
    EXPECT_EQ(L.lineU, (std::vector<double>{0, 5, 10}));
    EXPECT_EQ(L.beamV, (std::vector<double>{0, 5, 10, 15, 20}));
    EXPECT_NEAR(L.roofBeamLen, 2 * std::sqrt(29.0), 1e-12);
    ASSERT_EQ(L.tierLenB.size(), 1u);
    EXPECT_NEAR(L.tierLenB[0], 60, 1e-9);
    EXPECT_NEAR(L.tierLenD[0], 5 * 2 * std::sqrt(29.0), 1e-9);
    const LayoutRow* beam = row(L, "보");
    ASSERT_NE(beam, nullptr);
    EXPECT_EQ(beam->n, 8);
    EXPECT_NEAR(beam->z, 6, 1e-12) << "automatic z at the eave plus half the rise";

    in.roofType = "mono";
    L = buildLayout(in);
    EXPECT_EQ(L.lineU, (std::vector<double>{0, 10}));
    EXPECT_NEAR(L.roofBeamLen, std::sqrt(104.0), 1e-12);
    EXPECT_NEAR(L.tierLenD[0], 5 * std::sqrt(104.0), 1e-9);

    in.roofType = "flat";
    in.bmN = {"set", 1, 3, 1, 0, ""};
    L = buildLayout(in);
    EXPECT_EQ(L.lineU, (std::vector<double>{5}));
    EXPECT_EQ(L.beamV, (std::vector<double>{0, 10, 20}));
    EXPECT_NEAR(L.roofBeamLen, 10, 1e-12);
    in.bmN.nD = 1;
    EXPECT_EQ(buildLayout(in).beamV, (std::vector<double>{0}));
    in.bmN.nD = 9;  // more beams than the five frames divide B evenly
    EXPECT_NEAR(buildLayout(in).beamV[1], 2.5, 1e-12);

    in.mode = "free";
    EXPECT_TRUE(buildLayout(in).beams.empty()) << "free roofs have no beam layout";
}

// Guards the tier levels from the typed storey heights and from the spacing.
TEST(WindLayoutBeams, TierLevels) {
    struct Case {
        int nT;
        const char* zT;
        double sT, z;
        std::vector<double> levels;
    } cases[] = {
        {3, "2, 2", 0, 7, {2, 4, 7}},      {3, "2 2", 0, 7, {2, 4, 7}},     {3, "2/2", 0, 7, {2, 4, 7}},
        {2, "1,1,1", 0, 7, {1, 2, 3, 7}},  {4, "2", 0, 8, {2, 4, 6, 8}},    {3, "", 2.5, 7, {2, 4.5, 7}},
        {2, "", 0, 8, {4, 8}},             {1, "", 0, 7, {7}},              {1, " , ", 0, 7, {7}},
    };
    for (const auto& c : cases) {
        auto in = openFrame(10, 6, c.z, 5);
        in.bmN = {"auto", 2, 2, c.nT, c.sT, c.zT};
        const Layout L = buildLayout(in);
        EXPECT_TRUE(L.warnings.empty()) << c.zT;
        ASSERT_EQ(L.tierZ.size(), c.levels.size()) << c.zT;
        for (size_t i = 0; i < c.levels.size(); ++i) EXPECT_NEAR(L.tierZ[i], c.levels[i], 1e-12) << c.zT;
    }
}

// Guards the exact blocking texts of the tier checks.
TEST(WindLayoutBeams, TierChecksBlock) {
    struct Case {
        int nT;
        const char* zT;
        double sT;
        std::string message;
    } cases[] = {
        {3, "4, 3", 0,
         "3 개방 구조물 부재 ▸ 보 배치: 세부 설정의 층고 합이 처마높이 7 m 이상입니다. 맨 위층 높이가 남도록 값을 "
         "수정하십시오."},
        {3, "", 3.5,
         "3 개방 구조물 부재 ▸ 보 배치: 층간격 3.5 m × (3층 − 1)이 처마높이 7 m 이상입니다. 1층 보가 지반 아래로 "
         "내려갑니다. 층수 또는 층간격을 수정하십시오."},
        {3, "2, x", 0,
         "3 개방 구조물 부재 ▸ 보 배치: 세부 설정의 층고는 0보다 큰 숫자를 쉼표, 공백 또는 /로 나누어 "
         "입력하십시오. (예: 2, 2)"},
        {3, "2, -1", 0,
         "3 개방 구조물 부재 ▸ 보 배치: 세부 설정의 층고는 0보다 큰 숫자를 쉼표, 공백 또는 /로 나누어 "
         "입력하십시오. (예: 2, 2)"},
    };
    for (const auto& c : cases) {
        auto in = openFrame(10, 6, 7, 5);
        in.bmN = {"auto", 2, 2, c.nT, c.sT, c.zT};
        const Layout L = buildLayout(in);
        EXPECT_EQ(L.status, Status::input) << c.zT;
        ASSERT_EQ(L.warnings.size(), 1u) << c.zT;
        EXPECT_EQ(L.warnings[0].key, "bmN");
        EXPECT_EQ(L.warnings[0].message, c.message);
        EXPECT_EQ(L.tierZ.size(), 1u) << "the roof level is still drawn";
    }
}

// Guards the per-tier rows: names from the top, lower tiers with their own lines and level.
TEST(WindLayoutBeams, TierRows) {
    auto in = openFrame(20, 10, 7, 5);
    in.roofType = "gable";
    in.rise = 2;
    in.bmN = {"auto", 2, 2, 3, 0, "2, 2"};
    const Layout L = buildLayout(in);
    ASSERT_EQ(L.rows.size(), 5u);
    EXPECT_EQ(L.rows[1].name, "보(3F)");
    EXPECT_EQ(L.rows[2].name, "보(2F)");
    EXPECT_EQ(L.rows[3].name, "보(1F)");
    // Roof tier: three lines with the ridge, gable beams; lower tiers: two eave lines, level beams of D.
    EXPECT_NEAR(L.rows[1].Lx, 60, 1e-9);
    EXPECT_NEAR(L.rows[1].Ly, 5 * 2 * std::sqrt(29.0), 1e-9);
    EXPECT_NEAR(L.rows[1].z, 8, 1e-12);
    EXPECT_NEAR(L.rows[2].Lx, 40, 1e-9);
    EXPECT_NEAR(L.rows[2].Ly, 50, 1e-9);
    EXPECT_NEAR(L.rows[2].z, 4, 1e-12);
    EXPECT_NEAR(L.rows[3].z, 2, 1e-12);
    EXPECT_EQ(L.rows[3].tier, 1);
}

// Guards the loaded lengths: the direction a member row is loaded in, the swap, and no length where
// the width is zero.
TEST(WindLayoutRows, LoadedLengthsFollowAxesAndWidths) {
    auto in = openFrame(20, 10, 7, 5);
    Layout L = buildLayout(in);
    // Four braced bays on each family, two diagonals of √(5² + 7²) each.
    const double sideLen = 4 * 2 * std::sqrt(74.0), endLen = sideLen;
    const LayoutRow* b = row(L, "보");
    const LayoutRow* br = row(L, "가새");
    ASSERT_TRUE(b && br);
    EXPECT_NEAR(b->Lx, 40, 1e-9);  // two eave lines along B
    EXPECT_NEAR(b->Ly, 50, 1e-9);  // five beams of D
    EXPECT_NEAR(br->Lx, sideLen, 1e-9);
    EXPECT_NEAR(br->Ly, endLen, 1e-9);
    EXPECT_NEAR(row(L, "기둥")->Lx, 84, 1e-9);

    in.axisSwap = true;
    in.beam.wy = 0;
    in.col.wx = 0;
    L = buildLayout(in);
    EXPECT_NEAR(row(L, "보")->Lx, 50, 1e-9);
    EXPECT_EQ(row(L, "보")->Ly, 0);
    EXPECT_EQ(row(L, "기둥")->Lx, 0);
    EXPECT_NEAR(row(L, "기둥")->Ly, 84, 1e-9);

    in.beam.on = false;
    in.brace.on = false;
    L = buildLayout(in);
    ASSERT_EQ(L.rows.size(), 1u);
    EXPECT_EQ(L.rows[0].kind, "col");
    const Json j = L.membersJson();
    EXPECT_EQ(j[0]["name"], "기둥");
    EXPECT_EQ(j[0]["n"], 12);
}

// Guards the automatic brace bays along the side walls and end walls.
TEST(WindLayoutBraces, AutomaticBays) {
    struct Case {
        double B;
        std::vector<int> side;
    } cases[] = {{5, {0}}, {20, {0, 3}}, {50, {0, 5, 9}}, {75, {0, 5, 9, 14}}};
    for (const auto& c : cases) {
        const Layout L = buildLayout(openFrame(c.B, 10, 7, 5));
        EXPECT_EQ(L.sideBays, c.side) << c.B;
        EXPECT_EQ(L.endBays, (std::vector<int>{0, 1})) << c.B;
    }
    auto free = openFrame(20, 10, 7, 5);
    free.mode = "free";
    EXPECT_EQ(buildLayout(free).endBays, (std::vector<int>{0}));
    free.colN = {"set", 5, 1, "front", 0, 0};
    const Layout single = buildLayout(free);
    EXPECT_TRUE(single.endBays.empty());
    EXPECT_EQ(single.braces.size(), 2u) << "one side wall on the single row";
}

// Guards the set counts: capped at the bays with the hint, and the zero-bay note.
TEST(WindLayoutBraces, SetCountsCappedAndZero) {
    auto in = openFrame(20, 10, 7, 5);
    in.brN = {"set", 9, 1, "x"};
    Layout L = buildLayout(in);
    EXPECT_EQ(L.sideBays, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(L.endBays, (std::vector<int>{0}));
    ASSERT_EQ(L.hints.size(), 1u);
    EXPECT_EQ(L.hints[0], "가새는 기둥 사이 칸에만 걸립니다: Y 방향 최대 4칸 · X 방향 최대 2칸");

    in.brN = {"set", 0, 0, "x"};
    L = buildLayout(in);
    EXPECT_TRUE(L.braces.empty());
    ASSERT_EQ(L.notes.size(), 1u);
    EXPECT_EQ(L.notes[0].message,
              "가새: 배치 구간이 Y·X 모두 0입니다. 선하중은 산정하지만 밑면전단 합계에는 포함되지 않습니다.");
    EXPECT_EQ(row(L, "가새")->Lx, 0);
}

// Guards the diagonal lengths of the three types, on a flat bay and on a gable end-wall bay whose
// columns differ in height.
TEST(WindLayoutBraces, DiagonalLengths) {
    struct Case {
        const char* type;
        size_t perBay;
        double flat, gableEnd;
    } cases[] = {
        {"x", 2, 2 * std::sqrt(74.0), std::sqrt(74.0) + std::sqrt(50.0)},
        {"chev", 2, 2 * std::sqrt(55.25), 2 * 6.5},
        {"single", 1, std::sqrt(74.0), (std::sqrt(74.0) + std::sqrt(50.0)) / 2},
    };
    for (const auto& c : cases) {
        auto in = openFrame(20, 10, 7, 5);
        in.brN = {"auto", 1, 1, c.type};
        Layout L = buildLayout(in);
        ASSERT_FALSE(L.braces.empty());
        EXPECT_EQ(L.braces[0].diags.size(), c.perBay) << c.type;
        EXPECT_NEAR(L.braces[0].sumLen(), c.flat, 1e-9) << c.type;

        auto g = openFrame(10, 10, 5, 5);
        g.roofType = "gable";
        g.rise = 2;
        g.brN = {"auto", 1, 1, c.type};
        L = buildLayout(g);
        const BraceBay* end0 = nullptr;
        for (const auto& bay : L.braces)
            if (bay.wall == "end" && bay.bay == 0) end0 = &bay;
        ASSERT_NE(end0, nullptr);
        EXPECT_NEAR(end0->sumLen(), c.gableEnd, 1e-9) << c.type;
        EXPECT_NEAR(end0->hA, 5, 1e-12);
        EXPECT_NEAR(end0->hB, 7, 1e-12);
    }

    // A trough's end-wall chevron meets at the valley, 2 m below the eaves.
    auto t = openFrame(10, 10, 5, 5);
    t.mode = "free";
    t.freeShape = "trough";
    t.rise = 2;
    t.brN = {"auto", 1, 1, "chev"};
    const Layout L = buildLayout(t);
    double endLen = 0;
    for (const auto& bay : L.braces)
        if (bay.wall == "end") endLen += bay.sumLen();
    EXPECT_NEAR(endLen, 2 * 2 * std::sqrt(34.0), 1e-9);
}

// Guards the storeys of braces under beam tiers: one set per storey, the top one to the roof.
TEST(WindLayoutBraces, OneSetPerStorey) {
    auto in = openFrame(20, 10, 7, 5);
    in.bmN = {"auto", 2, 2, 3, 0, "2, 2"};
    const Layout L = buildLayout(in);
    int per[4] = {};
    for (const auto& bay : L.braces) ++per[bay.storey];
    EXPECT_EQ(per[1], 8);
    EXPECT_EQ(per[2], 8);
    EXPECT_EQ(per[3], 8);
    double side = 0;
    for (const auto& bay : L.braces)
        if (bay.wall == "side") side += bay.sumLen();
    // Storeys of 2, 2 and 3 m over 5 m bays, two diagonals, four braced side bays.
    EXPECT_NEAR(side, 4 * 2 * (2 * std::sqrt(29.0) + std::sqrt(34.0)), 1e-9);
}

// Guards the brace load forms: diagonals, node loads and column line loads carry the same total
// for every type, with tiers and unequal column heights.
TEST(WindLayoutBraceLoads, ThreeFormsCarryTheSameTotal) {
    for (const char* type : {"x", "chev", "single"}) {
        for (bool tiers : {false, true}) {
            auto in = openFrame(30, 10, 7, 5);
            in.roofType = "gable";
            in.rise = 2;
            in.brN = {"set", 6, 2, type};
            if (tiers) in.bmN = {"auto", 2, 2, 3, 0, "2, 2"};
            const Layout L = buildLayout(in);
            const BraceLoads bl = braceLoads(L, 0.3, 0.5);
            ASSERT_EQ(bl.families.size(), 2u);
            for (const auto& f : bl.families) {
                const double expect = f.w * (f.wall == "side" ? L.braceSideLen : L.braceEndLen);
                EXPECT_NEAR(f.totalLine, expect, 1e-9) << type << f.wall;
                EXPECT_NEAR(f.totalNodes, expect, 1e-9) << type << f.wall << tiers;
                EXPECT_NEAR(f.totalColumns, expect, 1e-9) << type << f.wall << tiers;
            }
            EXPECT_EQ(bl.families[0].axis, 'X');
            EXPECT_EQ(bl.families[0].w, 0.3);
            EXPECT_EQ(bl.families[1].axis, 'Y');
            EXPECT_EQ(bl.families[1].w, 0.5);
        }
    }
}

// Guards the node and column values themselves: the chevron's top node takes w·L, a column shared
// by two braced bays sums both, and the largest storey governs.
TEST(WindLayoutBraceLoads, NodeAndColumnValues) {
    auto in = openFrame(20, 10, 7, 5);
    in.brN = {"set", 4, 0, "chev"};
    Layout L = buildLayout(in);
    BraceLoads bl = braceLoads(L, 0.4, 0);
    ASSERT_EQ(bl.families.size(), 1u);
    const auto& f = bl.families[0];
    const double Ld = std::sqrt(55.25);
    EXPECT_EQ(f.count, 16);
    EXPECT_NEAR(f.Lmin, Ld, 1e-12);
    EXPECT_NEAR(f.wLmax, 0.4 * Ld, 1e-12);
    int tops = 0;
    for (const auto& n : f.nodes)
        if (n.p.z > 6.9) {
            ++tops;
            EXPECT_NEAR(n.F, 0.4 * Ld, 1e-12);
        }
    EXPECT_EQ(tops, 8);
    // Column at frame 1 on u = 0 (index 3) is shared by bays 0 and 1.
    const ColumnLoad* c3 = nullptr;
    for (const auto& c : f.governing)
        if (c.column == 3) c3 = &c;
    ASSERT_NE(c3, nullptr);
    EXPECT_NEAR(c3->q, 2 * 0.4 * 2 * Ld / (2 * 7), 1e-12);

    in.brN = {"set", 1, 0, "x"};
    in.bmN = {"auto", 2, 2, 2, 0, "5"};  // storeys 5 m and 2 m: the short storey governs
    L = buildLayout(in);
    bl = braceLoads(L, 1, 1);
    const auto& g = bl.families[0];
    ASSERT_FALSE(g.governing.empty());
    EXPECT_EQ(g.governing[0].storey, 2);
    EXPECT_NEAR(g.governing[0].q, 2 * std::sqrt(29.0) / 4, 1e-12);
}

// Guards the free-roof base shear against hand calculations for each shape, the β = 90° zones and
// the member totals along the wind axis.
TEST(WindLayoutFreeShear, HandChecked) {
    FreeShearInput in;
    in.B = 10;
    in.D = 8;
    in.theta = 30;
    in.b0[0] = {-700, -1000};
    in.b0[1] = {900, 300};
    in.b180[0] = {1200, 600};
    in.b180[1] = {-500, 200};
    in.b90[0] = {{4, -800}, {4, -600}, {2, -300}};
    in.b90[1] = {{4, 800}, {6, 500}};
    // tan 30° = 0.57735, half plan area 40 m².
    struct Case {
        const char* shape;
        double span0A, span0B, span90A;
    } cases[] = {
        {"mono", -39.25982, 27.71281, -28.63658},
        {"gable", 6.92820, 13.85641, 0},
        {"trough", -6.92820, -13.85641, 0},
    };
    for (const auto& c : cases) {
        in.shape = c.shape;
        const FreeShear fs = freeBaseShear(in);
        ASSERT_EQ(fs.rows.size(), 6u);
        EXPECT_NEAR(fs.rows[0].Fspan, c.span0A, 1e-4) << c.shape;
        EXPECT_NEAR(fs.rows[1].Fspan, c.span0B, 1e-4) << c.shape;
        EXPECT_NEAR(fs.rows[4].Fspan, c.span90A, 1e-4) << c.shape;
        EXPECT_NEAR(fs.rows[0].Fz, 68, 1e-9);
        EXPECT_NEAR(fs.rows[1].Fz, -48, 1e-9);
        EXPECT_NEAR(fs.rows[2].Fz, -72, 1e-9);
        EXPECT_NEAR(fs.rows[4].Fz, 49.6, 1e-9);
        EXPECT_NEAR(fs.rows[5].Fz, -(3200 + 3000) * 8 / 1000.0, 1e-9);
    }

    in.shape = "mono";
    FreeShear fs = freeBaseShear(in);
    EXPECT_EQ(fs.rows[0].name, "β=0° · Case A · WX+A");
    EXPECT_EQ(fs.rows[3].name, "β=180° · Case B · WX-B");
    EXPECT_EQ(fs.rows[4].name, "β=90° · Case A · WY+A");
    EXPECT_FALSE(fs.withMembers);
    EXPECT_EQ(fs.rows[2].Fs, fs.rows[2].Fspan);

    in.memberFx = 3;
    in.memberFy = 5;
    fs = freeBaseShear(in);
    EXPECT_NEAR(fs.rows[0].Fs, fs.rows[0].Fspan + 3, 1e-12);
    EXPECT_NEAR(fs.rows[2].Fs, fs.rows[2].Fspan - 3, 1e-12);
    EXPECT_NEAR(fs.rows[4].Fs, fs.rows[4].Fspan, 1e-12);
    EXPECT_NEAR(fs.rows[4].Fp, 5, 1e-12);

    in.axisSwap = true;
    fs = freeBaseShear(in);
    EXPECT_EQ(fs.rows[0].loadCase, "WY+A");
    EXPECT_EQ(fs.rows[5].loadCase, "WX+B");
    EXPECT_NEAR(fs.rows[2].Fmember, -5, 1e-12);
    EXPECT_NEAR(fs.rows[5].Fp, 3, 1e-12);
}

// Guards the reading of the engine's free result: which pressure is windward, which list is which
// state, and that member totals come along only when there are members.
TEST(WindLayoutFreeShear, FromEngineResult) {
    WindResult r;
    EXPECT_FALSE(freeShearInput(r).has_value());
    r.B = 12;
    r.D = 6;
    r.theta = 20;
    r.axisSwap = true;
    FreeRoof f;
    f.freeShape = "gable";
    f.beta0.ga.P = {100, 200};
    f.beta0.na.P = {-300, -400};
    f.beta180.ga.P = {500, 600};
    f.beta180.na.P = {-700, -800};
    FreeZone z1;
    z1.len = 5;
    z1.Pga = -900;
    z1.Pna = 900;
    f.beta90 = {z1};
    r.free = f;
    auto in = freeShearInput(r);
    ASSERT_TRUE(in.has_value());
    EXPECT_EQ(in->shape, "gable");
    EXPECT_EQ(in->b0[1].PL, -400);
    EXPECT_EQ(in->b180[0].PW, 500);
    ASSERT_EQ(in->b90[1].size(), 1u);
    EXPECT_EQ(in->b90[1][0].P, 900);
    EXPECT_EQ(in->b90[0][0].len, 5);
    EXPECT_FALSE(in->memberFx.has_value());

    Members m;
    m.rows.resize(1);
    m.Fx = 2;
    m.Fy = 4;
    r.members = m;
    in = freeShearInput(r);
    EXPECT_EQ(in->memberFy, 4);
    // Swapped axes: the slope runs along Y, so β = 0° members push along Y.
    EXPECT_NEAR(freeBaseShear(*in).rows[0].Fmember, 4, 1e-12);
}

// Guards the hand-over to the engine: every row reaches MemberInput with its lengths and z.
TEST(WindLayoutRows, EngineInputs) {
    auto in = openFrame(20, 10, 7, 5);
    in.beam.z = 9;
    const Layout L = buildLayout(in);
    const auto ms = L.memberInputs();
    ASSERT_EQ(ms.size(), L.rows.size());
    for (size_t i = 0; i < ms.size(); ++i) {
        EXPECT_EQ(ms[i].name, L.rows[i].name);
        EXPECT_EQ(ms[i].n, L.rows[i].n);
        EXPECT_EQ(ms[i].Lx, L.rows[i].Lx);
        EXPECT_EQ(ms[i].Ly, L.rows[i].Ly);
        EXPECT_EQ(ms[i].wx, L.rows[i].wx);
    }
    EXPECT_EQ(ms[1].z, 9) << "a typed z is kept";
    EXPECT_EQ(ms[0].z, 7) << "columns default to the eave";
}

}  // namespace
}  // namespace kesto::wind
