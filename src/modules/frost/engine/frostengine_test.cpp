#include "modules/frost/engine/frostengine.h"

#include <gtest/gtest.h>

#include "modules/frost/engine/frosttestdata.h"

namespace kesto::frost {
namespace {

std::optional<double> jnum(const Json& j, const char* k) {
    return j[k].is_number() ? std::optional<double>(j[k].get<double>()) : std::nullopt;
}

// Guards the rounding rule: ties go to even on the exact binary value, never half-up on a string.
TEST(FrostRounding, HalfEvenOnBinaryValue) {
    struct Case {
        double x;
        int d;
        const char* text;
    };
    for (const Case& c : std::vector<Case>{{227.25, 1, "227.2"}, {227.35, 1, "227.3"}, {0.125, 2, "0.12"},
                                           {0.375, 2, "0.38"}, {2.5, 0, "2"}, {3.5, 0, "4"}, {599.76, 1, "599.8"},
                                           {-0.04, 1, "0.0"}, {-1.25, 1, "-1.2"}}) {
        EXPECT_EQ(FrostEngine::pyFixed(c.x, c.d), c.text) << c.x;
        EXPECT_EQ(FrostEngine::pyRound(c.x, c.d), std::stod(c.text)) << c.x;
    }
    EXPECT_FALSE(std::signbit(FrostEngine::pyRound(-0.04, 1)));
    EXPECT_EQ(FrostEngine::coordText(127), "127.0");
    EXPECT_EQ(FrostEngine::coordText(37.65432), "37.6543");
}

// Guards the band edges of the correction constant: lower bound inclusive, nothing from 600 or below 0.
TEST(FrostC, BandEdges) {
    EXPECT_EQ(FrostEngine::getC(0), 27.3);
    EXPECT_EQ(FrostEngine::getC(99.999), 27.3);
    EXPECT_EQ(FrostEngine::getC(100.0), 30.2);
    EXPECT_EQ(FrostEngine::getC(599.99), 53.0);
    EXPECT_FALSE(FrostEngine::getC(600.0));
    EXPECT_FALSE(FrostEngine::getC(-0.01));
    EXPECT_FALSE(FrostEngine::getC(std::nan("")));
}

// Guards the published worked cases on the shipped tables.
TEST(FrostStation, PublishedCases) {
    FrostEngine e;
    Json seoul = e.byStation("서울", 100).toJson();
    EXPECT_EQ(seoul["status"], "정상");
    EXPECT_EQ(seoul["적용경로"], "표 1-1 / 서울");
    EXPECT_EQ(jnum(seoul, "표고차_dH_m"), 14.5);
    EXPECT_EQ(jnum(seoul, "수정동결지수_Fm_Cday"), 283.83);
    EXPECT_EQ(jnum(seoul, "C"), 35.6);
    EXPECT_EQ(jnum(seoul, "Z_최대동결깊이_mm"), 599.8);
    EXPECT_EQ(jnum(seoul, "Zd_설계동결깊이_mm"), 449.8);
    EXPECT_EQ(jnum(seoul, "Z_반올림_mm"), 600.0);
    EXPECT_EQ(jnum(seoul, "Zd_반올림기준_mm"), 450.0);

    FrostResult dg = e.byStation("대관령", 842);
    EXPECT_EQ(dg.status, "수동검토");
    EXPECT_EQ(dg.Fm, 697.0);
    EXPECT_FALSE(dg.C);
    EXPECT_EQ(dg.msg, "수정동결지수 697.0 ℃·일: 표 1-3 적용범위(600 미만) 초과. 외삽 불가, 수동 검토 요망.");

    // 제주's reference elevation is not known, and need not be: nothing freezes there.
    for (double elev : {0.0, 1950.0}) {
        FrostResult j = e.byStation("제주", elev);
        EXPECT_EQ(j.status, "정상");
        EXPECT_EQ(j.Z, 0.0);
        EXPECT_EQ(j.Zd, 0.0);
        EXPECT_EQ(j.msg, "동결지수 0 (동결 검토 불필요)");
    }

    FrostResult low = e.byStation("서울", -1000);
    EXPECT_EQ(low.status, "검토필요");
    EXPECT_EQ(low.msg, "수정동결지수가 음수입니다. 표고 입력값을 확인하십시오.");
    EXPECT_FALSE(low.Z);

    FrostResult unknown = e.byStation("평양", 100);
    EXPECT_EQ(unknown.status, "적용불가");
    EXPECT_EQ(unknown.msg, "표 1-1에 없는 지점: 평양");
}

// Guards the missing-data rule: a missing table value stops the calculation and is named; it is
// never read as zero.
TEST(FrostStation, MissingValuesAreNamed) {
    FrostEngine e;
    FrostResult r = e.byStation("속초", 100);
    EXPECT_EQ(r.status, "적용불가");
    EXPECT_TRUE(r.tableMissing);
    EXPECT_FALSE(r.Z);
    EXPECT_NE(r.msg.find("속초 측후소의 동결지수 F0, 동결기간 tf, 기준지반고 값이 없습니다"), std::string::npos) << r.msg;
    EXPECT_NE(r.msg.find("동결지수표 불러오기"), std::string::npos);
    // The distance to a station still works where its coordinates are known.
    auto n = e.nearestStation(38.25, 128.56);
    ASSERT_TRUE(n);
    EXPECT_EQ(n->name, "속초");

    FrostResult g = e.byCoord(37.7, 127.0, 100);
    EXPECT_EQ(g.status, "적용불가");
    EXPECT_TRUE(g.tableMissing);
    EXPECT_NE(g.msg.find("표 1-2 격자점 (37.8, 127.0)의 동결지수 F0"), std::string::npos) << g.msg;
    EXPECT_EQ(g.msg.find("(37.6, 127.0)"), std::string::npos) << "a known corner is not missing";
    EXPECT_NE(g.msg.find("순천, 아산 측후소의 위도·경도"), std::string::npos) << g.msg;
}

// Guards the interpolation kinds and their texts, and 227.25 printed as 227.2.
TEST(FrostGrid, InterpolationTexts) {
    FrostEngine e;
    GridInterp direct = e.interpGrid(37.6, 127.0);
    EXPECT_EQ(direct.text, "격자점 직접 (37.6, 127.0) = 285");
    EXPECT_EQ(direct.F0, 285.0);
    EXPECT_EQ(direct.corners.size(), 1u);

    FrostEngine full(test::completeTables());
    GridInterp line = full.interpGrid(35.0, 127.05);
    EXPECT_EQ(line.F0, 227.25);
    EXPECT_EQ(line.text, "경도 직선보간: (35.0,127.0)=221, (35.0,127.2)=246 → 227.2");
    GridInterp latOnly = full.interpGrid(35.1, 127.0);
    EXPECT_EQ(latOnly.text.rfind("위도 직선보간: (35.0,127.0)=221, (35.2,127.0)=", 0), 0u) << latOnly.text;
    EXPECT_EQ(latOnly.corners.size(), 2u);
    GridInterp both = full.interpGrid(35.1, 127.1);
    EXPECT_EQ(both.text.rfind("양방향 직선보간: 격자 4점 (35.0,127.0)=221, (35.2,127.0)=", 0), 0u) << both.text;
    EXPECT_EQ(both.corners.size(), 4u);
    // Bilinear at the cell centre is the mean of the corners.
    double sum = 0;
    for (const auto& c : both.corners) sum += c.F0;
    EXPECT_NEAR(*both.F0, sum / 4, 0.005);
    // Coordinates are taken to 4 decimals first: 35.00004 is on the grid line.
    EXPECT_EQ(full.interpGrid(35.00004, 127.0).text, "격자점 직접 (35.0, 127.0) = 221");

    FrostResult r = full.byCoord(35.0, 127.05, 100);
    EXPECT_EQ(r.F0, 227.25);
    EXPECT_EQ(r.path, "표 1-2 좌표 (북위 35.0, 동경 127.05)");
}

// Guards the grid limits (inclusive) and the out-of-range message.
TEST(FrostGrid, Limits) {
    FrostEngine full(test::completeTables());
    for (auto [lat, lon] : std::vector<std::pair<double, double>>{{33.4, 126.5}, {34.39, 127}, {38.21, 127}, {36, 129.41},
                                                                  {std::nan(""), 127}}) {
        FrostResult r = full.byCoord(lat, lon, 100);
        EXPECT_EQ(r.status, "적용불가") << lat << "," << lon;
        EXPECT_EQ(r.msg.rfind("지침 격자 범위 밖입니다 (위도 34.4~38.2, 경도 126.4~129.4).", 0), 0u);
    }
    EXPECT_EQ(full.byCoord(34.4, 126.4, 100).interp, "격자점 직접 (34.4, 126.4) = 89");
    EXPECT_EQ(full.byCoord(38.2, 129.4, 100).status, "정상");
}

// Guards the freezing-period sources, the near-station advice and the tie on equal distance.
TEST(FrostGrid, FreezingPeriodAndAdvice) {
    FrostEngine full(test::completeTables());
    FrostResult n = full.byCoord(37.6, 127.0, 100, TfMode::Nearest);
    EXPECT_EQ(n.tfSource, "최근접 측후소 (서울)");
    EXPECT_EQ(n.tf, 68);
    ASSERT_TRUE(n.advice);
    EXPECT_EQ(*n.advice, "서울 측후소가 4.4km 거리에 있습니다. 표 1-1 적용을 권장합니다.");
    FrostResult m = full.byCoord(37.6, 127.0, 100, TfMode::Mean3);
    EXPECT_EQ(m.tfSource.rfind("인근 측후소 3개 평균 (서울, ", 0), 0u) << m.tfSource;
    FrostResult o = full.byCoord(37.6, 127.0, 100, TfMode::Nearest, 50.0);
    EXPECT_EQ(o.tfSource, "사용자 지정");
    EXPECT_EQ(o.Fm, 285.0);  // dH = 0

    // Two stations at the same distance: the earlier table row wins.
    FrostTables t = test::completeTables();
    t.stations[10].lat = t.stations[20].lat = 36.0;
    // Offsets exactly representable, so both distances are the same double.
    t.stations[10].lon = 128.0078125;
    t.stations[20].lon = 127.9921875;
    FrostEngine tie(t);
    EXPECT_EQ(tie.nearestStation(36.0, 128.0)->name, t.stations[10].name);
}

// Guards the automatic choice: the larger Fm governs, which with dH < 0 is the smaller tf.
TEST(FrostGrid, AutoChoiceTakesDeeperFrost) {
    FrostEngine full(test::completeTables());
    for (double elev : {400.0, -100.0}) {
        FrostChoice c = full.byCoordAuto(37.1, 127.3, elev);
        FrostResult n = full.byCoord(37.1, 127.3, elev, TfMode::Nearest);
        FrostResult m = full.byCoord(37.1, 127.3, elev, TfMode::Mean3);
        ASSERT_TRUE(n.Fm && m.Fm);
        EXPECT_EQ(*c.chosen.Fm, std::max(*n.Fm, *m.Fm)) << elev;
        EXPECT_EQ(c.chosenMode, *m.Fm > *n.Fm ? TfMode::Mean3 : TfMode::Nearest);
        EXPECT_EQ(c.alternative.find(c.chosenMode == TfMode::Mean3 ? "최근접 측후소 기준 Zd = " : "인근 3개 평균 기준 Zd = "), 0u)
            << c.alternative;
        EXPECT_TRUE(c.note.empty());
    }
    // With the shipped tables the mean of three cannot be formed: the missing values are named
    // rather than settling for the one way that could be computed.
    FrostChoice b = FrostEngine().byCoordAuto(37.6, 127.0, 100);
    EXPECT_EQ(b.chosen.status, "적용불가");
    EXPECT_TRUE(b.chosen.tableMissing);
}

// Guards the verdict split note when the two ways disagree.
TEST(FrostGrid, SplitVerdictNote) {
    FrostTables t = test::completeTables();
    FrostEngine probe(t);
    auto order = probe.nearestStation(37.1, 127.3);
    ASSERT_TRUE(order);
    // The nearest station freezes long, so only the nearest way passes 600.
    for (auto& s : t.stations)
        if (s.name == order->name) {
            s.F0 = 400;
            s.tf = 150;
        }
    FrostEngine e(t);
    FrostChoice c = e.byCoordAuto(37.1, 127.3, 1000);
    ASSERT_EQ(c.chosen.status, "수동검토");
    EXPECT_EQ(c.chosenMode, TfMode::Nearest);
    EXPECT_EQ(c.note.rfind("1 동결기간: 두 방식의 판정이 갈립니다. 최근접 측후소 기준 수동검토 · 인근 3개 평균 기준 ", 0), 0u) << c.note;
    EXPECT_NE(c.note.find("수정동결지수가 크게 나오는 최근접 측후소 기준을 적용했습니다. 동결깊이는 산정하지 않습니다."), std::string::npos);
    EXPECT_EQ(c.alternative.rfind("인근 3개 평균 기준 Fm = ", 0), 0u) << c.alternative;
}

// Guards bad numbers reaching the engine: a clear status, never a crash or a NaN depth.
TEST(FrostInput, BadElevation) {
    FrostEngine full(test::completeTables());
    for (double e : {std::nan(""), 1e300, -HUGE_VAL}) {
        EXPECT_EQ(full.byStation("서울", e).status, "적용불가");
        EXPECT_EQ(full.byCoord(37, 127, e).status, "적용불가");
        EXPECT_NO_THROW(full.byCoord(37, 127, e).toJson().dump());
    }
    EXPECT_EQ(FrostEngine().stationList().front(), "강릉");  // code-point order, not table order
}

}  // namespace
}  // namespace kesto::frost
