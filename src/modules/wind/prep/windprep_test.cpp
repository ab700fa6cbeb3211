#include "modules/wind/prep/windprep.h"
#include "modules/wind/prep/windcalc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <tuple>

namespace kesto::wind {
namespace {

Json base() {
    Json S = defaultState();
    S.erase("ui");
    return S;
}

bool hasMessage(const std::vector<Warning>& ws, const std::string& text) {
    for (const auto& w : ws)
        if (w.message == text) return true;
    return false;
}

// Every number of a result tree is finite (zone bounds "hi"/"lo" may be unbounded).
bool allFinite(const Json& j) {
    if (j.is_number_float()) return std::isfinite(j.get<double>());
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() != "hi" && it.key() != "lo" && !allFinite(it.value())) return false;
    } else if (j.is_array()) {
        for (const auto& v : j)
            if (!allFinite(v)) return false;
    }
    return true;
}

// Member widths: converting a current record again turned 16 mm into 16 000 mm.
TEST(WindPrepCorrections, MemberWidthsConvertOnlyBeforeVersion17) {
    struct Case {
        Json ver;
        double w, expect;
    };
    const Case cases[] = {
        {16, 16, 16000}, {16, 0.3, 300}, {16, 300, 300}, {17, 16, 16}, {17, 0.3, 0.3}, {18, 5, 5}, {nullptr, 0.5, 500},
    };
    for (const auto& c : cases) {
        Json S = base();
        if (c.ver.is_null())
            S.erase("ver");
        else
            S["ver"] = c.ver;
        S["openM"]["col"]["wx"] = c.w;
        S["openM"]["beam"]["wy"] = c.w;
        correctStored(S);
        EXPECT_DOUBLE_EQ(S["openM"]["col"]["wx"].get<double>(), c.expect) << c.ver.dump() << " " << c.w;
        EXPECT_DOUBLE_EQ(S["openM"]["beam"]["wy"].get<double>(), c.expect) << c.ver.dump() << " " << c.w;
        // Twice in a row (start, then open): never converted a second time once the record is current.
        S["ver"] = kStateVersion;
        correctStored(S);
        EXPECT_DOUBLE_EQ(S["openM"]["col"]["wx"].get<double>(), c.expect);
    }
    // An old single width key moves to both directions, converted.
    Json S = base();
    S["ver"] = 14;
    S["openM"]["brace"] = Json{{"w", 0.2}};
    correctStored(S);
    EXPECT_FALSE(S["openM"]["brace"].contains("w"));
    EXPECT_DOUBLE_EQ(S["openM"]["brace"]["wx"].get<double>(), 200);
    EXPECT_DOUBLE_EQ(S["openM"]["brace"]["wy"].get<double>(), 200);
    // The rest of that member record comes from the defaults (a lost CD would drop the braces).
    EXPECT_DOUBLE_EQ(S["openM"]["brace"]["CD"].get<double>(), 1.2);
    EXPECT_EQ(S["openM"]["brace"]["shape"], "원형강관");
    EXPECT_EQ(S["openM"]["brace"]["on"], true);
}

// Stored-record rules: versions gate their own corrections, forced options stay forced.
TEST(WindPrepCorrections, StoredRecordRules) {
    Json S = base();
    S["ver"] = 14;
    S.erase("axisSwap");
    S["mgt"] = Json{{"cpiSep", false}, {"roofDir", "GY"}, {"sym", true}};
    S["zetaR"] = 0;
    S["freeScope"] = "weird";
    S.erase("cw");
    correctStored(S);
    EXPECT_EQ(S["axisSwap"], false);
    EXPECT_EQ(S["mgt"]["cpiSep"], true);
    EXPECT_EQ(S["mgt"]["roofDir"], "GZ");
    EXPECT_EQ(S["mgt"]["sym"], false);
    EXPECT_EQ(S["mgt"]["wlc"], true);  // completed
    EXPECT_DOUBLE_EQ(S["zetaR"].get<double>(), 0.01);
    EXPECT_EQ(S["freeScope"], "roof");
    EXPECT_TRUE(S["cw"].is_object());

    // A current record keeps its own cpiSep and axisSwap.
    Json T = base();
    T["mgt"]["cpiSep"] = false;
    T["axisSwap"] = true;
    correctStored(T);
    EXPECT_EQ(T["mgt"]["cpiSep"], false);
    EXPECT_EQ(T["axisSwap"], true);
}

// Opened files: each correction is named in the toast, in this wording.
TEST(WindPrepCorrections, OpenedFileToast) {
    Json S = base();
    S.erase("nR0mode");
    S.erase("angle");
    S["zetaR"] = -0.02;
    S["KD"] = 0.5;
    S["roofType"] = "flat";
    S["B"] = 10;
    S["D"] = 10;
    S["Aeff"] = 250;
    const auto items = correctOpened(S);
    EXPECT_EQ(S["nR0mode"], "none");
    EXPECT_DOUBLE_EQ(S["KD"].get<double>(), 0.85);
    EXPECT_DOUBLE_EQ(S["zetaR"].get<double>(), 0.01);
    EXPECT_EQ(S["Aeff"], 0);
    EXPECT_DOUBLE_EQ(S["angle"].get<double>(), 0);
    EXPECT_EQ(correctionToast(items),
              "불러온 파일의 값을 보정했습니다. ζR 음수 → 기본값 0.01, KD < 0.85 → 0.85, Aeff 250 m² > 지붕 면적 100.00 m² → 자동");

    Json T = base();
    T["KD"] = 1.2;
    T["rise"] = 2;
    T["D"] = 8;
    T.erase("angle");
    EXPECT_EQ(correctionToast(correctOpened(T)), "불러온 파일의 값을 보정했습니다. KD > 1.0 → 1.0");
    EXPECT_NEAR(T["angle"].get<double>(), 26.57, 1e-9);  // atan(2/4)
    EXPECT_EQ(T["nR0mode"], "delta");                    // present: kept

    Json U = base();
    EXPECT_TRUE(correctOpened(U).empty());
}

// Empty, negative and zero dimensions block before the engine with the names joined.
TEST(WindPrepChecks, MissingDimensionsBlockBeforeTheEngine) {
    Json S = base();
    S["B"] = 0;
    S["zEave"] = -3;
    S["voMode"] = "direct";
    S["Vo"] = nullptr;
    const WindRun run = runAll(S);
    EXPECT_FALSE(run.engineRan);
    ASSERT_FALSE(run.checked.warnings.empty());
    EXPECT_EQ(run.checked.warnings[0].message, "폭 B, 처마높이 z, 기본풍속 Vo 입력이 필요합니다. 0 이하는 입력할 수 없습니다.");
    EXPECT_EQ(run.checked.warnings[0].key, "B");
    EXPECT_EQ(run.prep.preReason, "폭 B, 처마높이 z, 기본풍속 Vo 입력 필요");

    Json F = base();
    F["roofType"] = "flat";
    F["zEave"] = 3;
    F["GL"] = -5;
    EXPECT_TRUE(hasMessage(runAll(F).checked.warnings,
                           "기준높이 H = z + G.L = 3 + (-5) = -2 m ≤ 0. 처마높이 z와 G.L 보정을 확인하십시오."));
    Json G = base();
    G["zEave"] = 3;
    G["GL"] = -5;
    G["rise"] = 2;
    EXPECT_TRUE(hasMessage(runAll(G).checked.warnings,
                           "기준높이 H = z + G.L + h/2 = 3 + (-5) + 2/2 = -1 m ≤ 0. 처마높이 z·G.L 보정·물매 h를 확인하십시오."));
}

// Any field with an absurd, negative or blank value gives a blocking message or a clean result: never
// a crash and never a non-finite number in what is shown.
TEST(WindPrepChecks, BadValuesInAnyFieldNeverLeakNonFiniteNumbers) {
    const char* keys[] = {"Vo", "B", "D", "zEave", "GL", "rise", "angle", "l", "b", "Aeff", "Kzt", "KD",
                          "nD", "nR0", "delta", "zetaR", "enclosure"};
    const Json values[] = {1e300, -1e300, -1, 0, nullptr, "abc", 1e-300, 5e5};
    for (const char* mode : {"auto", "input"})
        for (const char* key : keys)
            for (const Json& v : values) {
                Json S = base();
                S["voMode"] = "direct";
                S["nDmode"] = mode;
                S["nR0mode"] = "input";
                S["nD"] = 2;
                S["nR0"] = 3;
                S[key] = v;
                const WindRun run = runAll(S);
                if (run.ok()) {
                    EXPECT_TRUE(allFinite(run.result.toJson())) << key << "=" << v.dump();
                    EXPECT_TRUE(std::isfinite(run.result.qH) && std::isfinite(run.result.VH)) << key << "=" << v.dump();
                } else {
                    EXPECT_FALSE(run.checked.warnings.empty()) << key << "=" << v.dump();
                }
                for (const auto& w : run.checked.warnings) EXPECT_FALSE(w.message.empty());
            }
    // 1e300 in a dimension is named, not passed on.
    Json S = base();
    S["B"] = 1e300;
    const WindRun run = runAll(S);
    EXPECT_FALSE(run.engineRan);
    EXPECT_TRUE(hasMessage(run.checked.warnings, "폭 B = 1e+300: 입력할 수 있는 범위를 넘는 값입니다. 실제 값을 입력하십시오."));
}

// Correction factors and dynamic inputs: the blocking texts and their order after the engine.
TEST(WindPrepChecks, FactorAndDynamicInputs) {
    struct Case {
        const char* what;
        std::function<void(Json&)> set;
        std::string key, message;
    };
    const std::vector<Case> cases = {
        {"Kzt 0", [](Json& S) { S["Kzt"] = 0; }, "Kzt",
         "2 풍속 보정계수: 지형계수 Kzt = 0. 0 이하는 입력할 수 없습니다. 평탄지는 1.0입니다."},
        {"Kzt < 1", [](Json& S) { S["Kzt"] = 0.95; }, "Kzt",
         "2 풍속 보정계수: 지형계수 Kzt = 0.95 < 1.0: Kzt는 할증 계수이므로 1.0 미만은 입력할 수 없습니다(KDS 41 12 00 5.5.5). 평탄지는 1.0입니다."},
        {"Kzt > 1.705", [](Json& S) { S["Kzt"] = 1.71; }, "Kzt",
         "2 풍속 보정계수: 지형계수 Kzt = 1.71 > 1.70. 식 5.5-3의 최대값 1.70을 넘습니다. 「지형계수 산정 (Kzt)」로 다시 산정하십시오."},
        {"KD", [](Json& S) { S["KD"] = 0.8; }, "KD",
         "2 풍속 보정계수: 풍향계수 KD = 0.8. 0.85 ~ 1.0 범위로 입력하십시오(KDS 41 12 00 5.5.3)."},
        {"nD blank", [](Json& S) { S["nDmode"] = "input"; S["nD"] = nullptr; }, "nD",
         "동적 특성: nD가 「직접 입력」인데 값이 비어 있습니다. nD (Hz)를 입력하거나 ASCE 7·일본건축학회·46/H 중 하나를 선택하십시오."},
        {"nR0 blank", [](Json& S) { S["nR0mode"] = "input"; S["nR0"] = nullptr; }, "nR0",
         "동적 특성: nR0가 「직접 입력」인데 값이 비어 있습니다. nR0 (Hz)를 입력하거나 「처짐(Δ)으로 산정」·「생략」을 선택하십시오."},
        {"delta blank", [](Json& S) { S["delta"] = nullptr; }, "delta",
         "동적 특성: 지붕보 처짐 Δ가 비어 있습니다. Δ (mm, 고정하중에 의한 지붕보 중앙 처짐)를 입력하거나 「직접 입력」·「생략」을 선택하십시오."},
        {"AB blank", [](Json& S) { S["nDmode"] = "asce_w"; }, "cw",
         "동적 특성: ASCE 7 전단벽 약산식을 선택했는데 건물 밑면적 AB가 비어 있습니다. AB (m²)를 입력하거나 다른 약산식을 선택하십시오."},
        {"no walls", [](Json& S) { S["nDmode"] = "asce_w"; S["cw"] = Json{{"AB", 100}, {"walls", Json::array({Json{{"A", 2}, {"D", 0}, {"h", 3}}})}}; }, "cw",
         "동적 특성: 전단벽 제원이 없습니다. 벽 하나 이상에 수평단면적 Ai (m²)·길이 Di (m)·높이 hi (m)를 0보다 크게 입력하십시오."},
    };
    for (const auto& c : cases) {
        Json S = base();
        c.set(S);
        const WindRun run = runAll(S);
        ASSERT_TRUE(run.engineRan) << c.what;
        EXPECT_FALSE(run.ok()) << c.what;
        EXPECT_TRUE(hasMessage(run.checked.warnings, c.message)) << c.what;
        EXPECT_TRUE(run.checked.notes.empty()) << c.what;  // notes wait until nothing blocks
        bool keyed = false;
        for (const auto& w : run.checked.warnings) keyed |= w.key == c.key && w.message == c.message;
        EXPECT_TRUE(keyed) << c.what;
    }
}

// Notes: shown only when nothing blocks.
TEST(WindPrepChecks, NonBlockingNotes) {
    Json S = base();
    S["voMode"] = "direct";
    S["Vo"] = 55;
    S["delta"] = 0.02;
    WindRun run = runAll(S);
    ASSERT_TRUE(run.ok());
    EXPECT_TRUE(hasMessage(run.checked.notes, "기본풍속 Vo = 55 m/s(직접 입력). 지역별 기본풍속(KDS 41 12 00 5.5.2) 범위(28 ~ 50 m/s)를 벗어납니다. 값을 확인하십시오."));
    bool delta = false;
    for (const auto& n : run.checked.notes)
        delta |= n.message.rfind("지붕보 처짐 Δ = 0.02 mm. 단위는 mm입니다. m로 입력했다면 20 mm로 수정하십시오.", 0) == 0;
    EXPECT_TRUE(delta);

    // Tall slender building with an ASCE formula: both limits noted and listed as reference-only.
    Json T = base();
    T["roofType"] = "flat";
    T["zEave"] = 100;
    T["B"] = 20;
    T["D"] = 20;
    T["nDmode"] = "asce_o";
    run = runAll(T);
    ASSERT_TRUE(run.ok());
    int asce = 0;
    for (const auto& n : run.checked.notes) asce += n.message.rfind("ASCE 7 약산식 적용한계", 0) == 0;
    EXPECT_EQ(asce, 2);
    EXPECT_TRUE(std::find(run.checked.refOnly.begin(), run.checked.refOnly.end(),
                          "H 100.00 m > 91 m: ASCE 7 약산식 적용한계(26.11.2.1) 밖") != run.checked.refOnly.end());
}

// Effective Vo: a place is looked up within its group; a missing place falls back to the typed Vo.
TEST(WindPrepInput, EffectiveWindSpeed) {
    struct Case {
        const char *mode, *sido, *sigun;
        double typed, expect;
        const char* place;
    };
    const Case cases[] = {
        {"region", "광역시", "부산 기장", 30, 42, "광역시 부산 기장"},
        {"region", "경상도", "고성", 30, 36, "경상도 고성"},
        {"region", "강원도", "고성", 30, 38, "강원도 고성"},
        {"region", "경기도", "없는곳", 33, 33, "직접입력"},
        {"direct", "광역시", "부산", 31, 31, "직접입력"},
    };
    for (const auto& c : cases) {
        Json S = base();
        S["voMode"] = c.mode;
        S["sido"] = c.sido;
        S["sigun"] = c.sigun;
        S["Vo"] = c.typed;
        const Prepared p = prepare(S);
        EXPECT_DOUBLE_EQ(p.in.Vo, c.expect) << c.sigun;
        EXPECT_EQ(p.place, c.place);
    }
}

// State → engine input: flat roofs carry no rise, ζR falls back, girder orientation and nR0 pass.
TEST(WindPrepInput, EngineInputFromState) {
    Json S = base();
    S["roofType"] = "flat";
    S["rise"] = 3;
    S["zetaR"] = 0;
    S["IwGrade"] = "3";
    S["nR0mode"] = "delta";
    S["delta"] = 20;
    Prepared p = prepare(S);
    EXPECT_EQ(p.in.rise, 0);
    EXPECT_DOUBLE_EQ(p.in.zetaR, 0.01);
    EXPECT_DOUBLE_EQ(p.in.Iw, 0.90);
    EXPECT_NEAR(p.in.nR0, 0.18 * std::sqrt(9.81 / 0.02), 1e-12);
    EXPECT_DOUBLE_EQ(p.H, 10);
    // A negative ζR goes to the engine as it is, so the engine names it.
    S["zetaR"] = -0.5;
    EXPECT_DOUBLE_EQ(prepare(S).in.zetaR, -0.5);
    S["nR0mode"] = "none";
    p = prepare(S);
    EXPECT_EQ(p.in.nR0, 0);
    EXPECT_NE(p.nr0.line.find("생략 조건 · nR0 ≥ 1.3·VH/H = "), std::string::npos);
    // Δ limit is the inverse of the deflection formula.
    EXPECT_NEAR(nR0FromDelta(p.nr0.dLim), p.nr0.nLim, 1e-9);
}

// nD formulas at H (metre forms), the folded line and Cw by hand.
TEST(WindPrepInput, NaturalFrequencyChoices) {
    const double H = 20;
    struct Case {
        const char* mode;
        double expect;
    };
    const Case cases[] = {{"auto", 2.5}, {"rc", 1 / 0.3}, {"ellis", 2.3}, {"asce_s", 8.58 / std::pow(20, 0.8)},
                          {"asce_c", 14.93 / std::pow(20, 0.9)}, {"asce_o", 22.86 / 20}};
    for (const auto& c : cases) EXPECT_NEAR(ndOf(c.mode, H, 0), c.expect, 1e-12) << c.mode;

    // Cw = 100/AB · Σ (H/hi)² · Ai / (1 + 0.83(hi/Di)²): one wall A 2, D 5, h 10 with H 10, AB 100.
    const Json cw{{"AB", 100},
                  {"walls", Json::array({Json{{"A", 2}, {"D", 5}, {"h", 10}}, Json{{"A", 1}, {"D", 0}, {"h", 3}}})}};
    EXPECT_NEAR(shearWallCw(cw, 10), 2 / (1 + 0.83 * 4), 1e-12);
    EXPECT_EQ(validWallRows(cw), 1);
    EXPECT_EQ(shearWallCw(Json{{"AB", 0}, {"walls", cw["walls"]}}, 10), 0);

    Json S = base();
    S["roofType"] = "flat";
    S["zEave"] = 10;
    Prepared p = prepare(S);  // H 10: all six formulas above 1 Hz
    EXPECT_TRUE(p.nd.folded);
    EXPECT_EQ(p.nd.line.rfind("약산식 6종 ", 0), 0u);
    EXPECT_EQ(p.in.nDsource, "약산식 1/(0.02H)");
    S["zEave"] = 40;  // 46/H and 22.86/H fall to 1 Hz or below
    p = prepare(S);
    EXPECT_FALSE(p.nd.folded);
    EXPECT_EQ(p.nd.line, "nD = 1/(0.02H) = 1.25 Hz · H 40.00 m");
    S["nDmode"] = "asce_w";
    S["cw"] = cw;
    p = prepare(S);
    EXPECT_EQ(p.in.nDsource.rfind("약산식 117.35√(Cw)/H (Cw = ", 0), 0u);
    S["nDmode"] = "input";
    S["nD"] = 0.8;
    p = prepare(S);
    EXPECT_EQ(p.in.nDsource, "직접 입력");
    EXPECT_DOUBLE_EQ(p.in.nD, 0.8);
}

// Topographic factor: steep crest caps φ′ and uses 1.7H and 1 − 0.6z/H; out of range gives 1.0.
TEST(WindPrepKzt, Calculator) {
    KztInput in;
    in.kind = "hill";
    in.pos = "up";
    in.H = 40;
    in.Lu = 50;  // φ = 0.4 > 0.3
    in.x = 10;
    in.z = 10;
    in.phid = 0.1;
    KztResult r = kztCalc(in, "C");
    ASSERT_TRUE(r.ready);
    EXPECT_DOUBLE_EQ(r.phiP, 0.3);
    EXPECT_DOUBLE_EQ(r.Lstar, 1.7 * 40);
    const double s = (1 - 10 / (1.5 * 68)) * (1 - 0.6 * 10 / 40);
    EXPECT_NEAR(r.s, s, 1e-12);
    const double Iz = 0.1 * std::pow(10.0 / 350, -0.15 - 0.05);
    EXPECT_NEAR(r.Kzt, 1 + std::min(1.4 + 3.6 * 0.05, 3.2) * s * 0.3 / (1 + 3.7 * Iz), 1e-12);
    EXPECT_TRUE(r.inRange);
    EXPECT_DOUBLE_EQ(r.applied, std::round(r.Kzt * 1000) / 1000);

    in.x = 200;  // beyond max(1.5 Lu, 1.6 H) = 75
    r = kztCalc(in, "C");
    EXPECT_FALSE(r.inRange);
    EXPECT_EQ(r.applied, 1);
    EXPECT_EQ(r.rangeText, "표 5.5-4 적용범위 초과 · Kzt 1.0");

    in.kind = "slope";
    in.pos = "down";
    in.x = 150;  // within max(3.5 Lu, 4 H) = 175 downwind of a slope
    in.Lu = 50;
    r = kztCalc(in, "C");
    EXPECT_TRUE(r.inRange);
    EXPECT_DOUBLE_EQ(r.Lstar, std::max(100.0, 3.33 * 40));

    in.H = 0;
    EXPECT_EQ(kztCalc(in, "C").rangeText, "H · Lu 를 입력하면 대입식이 나옵니다");
}

// The stored Kzt derivation prints only while it still gives the current Kzt; R or height changes
// raise the recompute banner.
TEST(WindPrepKzt, DerivationAndStaleBanner) {
    Json S = base();
    KztInput in;
    in.H = 20;
    in.Lu = 100;
    in.x = 0;
    in.z = 10.5;
    const KztResult r = kztCalc(in, "C");
    ASSERT_TRUE(r.inRange);
    S["Kzt"] = r.applied;
    S["kztIn"] = kztRecord(in, "C", 10.5);
    Prepared p = prepare(S);
    EXPECT_NE(p.kztDerivation.find("(KDS 41 12 00 식 5.5-3, 표 5.5-4)"), std::string::npos);
    EXPECT_TRUE(p.kztStale.empty());

    S["R"] = "B";
    S["zEave"] = 12;
    p = prepare(S);
    EXPECT_TRUE(p.kztDerivation.empty());
    EXPECT_NE(p.kztStale.find("지표면조도 구분(C → B)"), std::string::npos);
    EXPECT_NE(p.kztStale.find("기준높이 z("), std::string::npos);
    EXPECT_NE(p.kztStale.find("「지형계수 산정 (Kzt)」에서 다시 계산하십시오."), std::string::npos);

    S["Kzt"] = 1;
    EXPECT_TRUE(prepare(S).kztStale.empty());
}

// A default gable building runs clean end to end, load cases included.
TEST(WindPrepRun, DefaultBuildingRuns) {
    const WindRun run = runAll(base());
    ASSERT_TRUE(run.ok()) << (run.checked.warnings.empty() ? "" : run.checked.warnings[0].message);
    EXPECT_NEAR(run.result.VH, 30 * 1.0 * 1.0 * 1.0 * 1.0 * WindEngine::Kzr(10.5, "C"), 1e-9);
    EXPECT_FALSE(run.cases.env.cases.empty());
    EXPECT_TRUE(allFinite(run.result.toJson()));
    EXPECT_TRUE(allFinite(run.cases.toJson()));
}

// ---------------------------------------------------------------------------------------------
// Free roofs and open frames

// The roof type follows the structure type: a free roof is "free" with its shape, and a building
// switched back takes a roof type from that shape instead of staying "free".
TEST(WindPrepModes, RoofTypeFollowsStructureType) {
    struct Case {
        const char* mode;
        const char* roofType;
        const char* freeShape;
        const char* stored;   // roofType after the correction
        const char* engine;   // roofType given to the engine
        bool open;
    };
    const Case cases[] = {
        {"free", "gable", "trough", "free", "free", false},
        {"free", "free", "mono", "free", "free", false},
        {"building", "free", "mono", "mono", "mono", false},
        {"building", "free", "trough", "gable", "gable", false},
        {"open", "flat", "mono", "flat", "flat", true},
        {"open", "free", "gable", "gable", "gable", true},
        {"shed", "flat", "mono", "flat", "flat", false},  // unknown mode: a building
    };
    for (const auto& c : cases) {
        Json S = base();
        S["mode"] = c.mode;
        S["roofType"] = c.roofType;
        S["freeShape"] = c.freeShape;
        const Prepared p = prepare(S);
        EXPECT_EQ(p.in.roofType, c.engine) << c.mode << " " << c.roofType;
        EXPECT_EQ(p.in.open, c.open) << c.mode;
        correctStored(S);
        EXPECT_EQ(S["roofType"], c.stored) << c.mode << " " << c.roofType;
    }
}

// Free-roof geometry before the engine: half-span by shape, a trough's H below the eave, and a trough
// deeper than the eave height blocked with its own message.
TEST(WindPrepModes, FreeRoofGeometryAndTroughDepth) {
    Json S = base();
    S["mode"] = "free";
    S["D"] = 12;
    S["zEave"] = 6;
    S["rise"] = 2;
    for (const auto& [shape, hs, H] : {std::tuple{"mono", 12.0, 7.0}, {"gable", 6.0, 7.0}, {"trough", 6.0, 5.0}}) {
        S["freeShape"] = shape;
        EXPECT_DOUBLE_EQ(halfSpanOfState(S), hs) << shape;
        const Prepared p = prepare(S);
        EXPECT_DOUBLE_EQ(p.H, H) << shape;
        EXPECT_TRUE(p.pre.empty()) << shape;
    }
    S["freeShape"] = "trough";
    S["rise"] = 6;
    Prepared p = prepare(S);
    ASSERT_EQ(p.pre.size(), 1u);
    EXPECT_EQ(p.pre[0].message, "골지붕 골 깊이 h = 6 m ≥ 처마높이 z = 6 m. 골 바닥이 지반 아래에 놓입니다. h를 z보다 작게 입력하십시오.");
    // A shallower trough pushed below ground by G.L names the trough's minus sign.
    S["rise"] = 2;
    S["GL"] = -6;
    p = prepare(S);
    ASSERT_EQ(p.pre.size(), 1u);
    EXPECT_EQ(p.pre[0].message, "기준높이 H = z + G.L − h/2 = 6 + (-6) − 2/2 = -1 m ≤ 0. 처마높이 z·G.L 보정·물매 h를 확인하십시오.");
}

// Member checks: nothing on, nothing computable (with the free roof's way out), members left out of
// the sums as a note, and only computable rows reach the engine.
TEST(WindPrepMembers, ChecksAndEngineRows) {
    auto state = [](const char* mode) {
        Json S = base();
        S["mode"] = mode;
        S["freeScope"] = "legs";
        S["b"] = 5;
        S["B"] = 20;
        S["D"] = 10;
        S["zEave"] = 6;
        return S;
    };
    struct Case {
        const char* mode;
        std::function<void(Json&)> edit;
        std::string block;   // expected blocking message ("" = none)
        std::string note;    // expected note ("" = none)
        std::vector<std::string> kinds;  // kinds of the engine rows
    };
    const std::string open = "3 개방 구조물 부재", legs = "3 지지 부재";
    const std::string excl = ". 폭이 둘 다 0이거나 CD가 0이므로 계산에서 제외했습니다. 부재 풍하중·밑면전단 합계에 포함되지 않습니다.";
    const Case cases[] = {
        {"open", [](Json&) {}, open + ": 계산할 부재가 없습니다: 부재마다 폭(X 또는 Y)과 CD를 0보다 크게 입력하십시오.", "", {}},
        {"open",
         [](Json& S) {
             for (const char* k : {"col", "beam", "brace"}) S["openM"][k]["on"] = false;
         },
         open + ": 켜진 부재가 없습니다. 부재를 하나 이상 켜십시오.", "", {}},
        {"free", [](Json&) {}, legs + ": 계산할 부재가 없습니다: 부재마다 폭(X 또는 Y)과 CD를 0보다 크게 입력하십시오. 기둥을 제외하려면 검토 범위를 「지붕만」으로 선택하십시오.", "", {}},
        // Columns of a free roof cannot be switched off.
        {"free",
         [](Json& S) {
             S["openM"]["col"]["on"] = false;
             S["openM"]["brace"]["on"] = false;
         },
         legs + ": 계산할 부재가 없습니다: 부재마다 폭(X 또는 Y)과 CD를 0보다 크게 입력하십시오. 기둥을 제외하려면 검토 범위를 「지붕만」으로 선택하십시오.", "", {}},
        {"open", [](Json& S) { S["openM"]["col"]["wx"] = 300; }, "", "보·가새" + excl, {"col"}},
        {"open",
         [](Json& S) {
             S["openM"]["col"]["wx"] = 300;
             S["openM"]["beam"]["wy"] = 200;
             S["openM"]["beam"]["CD"] = 0;
             S["openM"]["brace"]["on"] = false;
         },
         "", "보" + excl, {"col"}},
        {"free",
         [](Json& S) {
             S["openM"]["col"]["wx"] = 300;
             S["openM"]["beam"]["wx"] = 300;  // a free roof has no frame beams
         },
         "", "가새" + excl, {"col"}},
        {"free", [](Json& S) { S["freeScope"] = "roof"; }, "", "", {}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        Json S = state(c.mode);
        c.edit(S);
        const Prepared p = prepare(S);
        ASSERT_TRUE(p.pre.empty()) << i;
        if (c.block.empty())
            EXPECT_TRUE(p.memberChecks.empty()) << i << " " << (p.memberChecks.empty() ? "" : p.memberChecks[0].message);
        else
            EXPECT_TRUE(hasMessage(p.memberChecks, c.block)) << i;
        if (c.note.empty())
            EXPECT_FALSE(std::any_of(p.memberNotes.begin(), p.memberNotes.end(),
                                     [](const Warning& w) { return w.message.find("제외했습니다") != std::string::npos; }))
                << i;
        else
            EXPECT_TRUE(hasMessage(p.memberNotes, c.note)) << i;
        std::vector<std::string> kinds;
        for (const auto& r : p.in.members) kinds.push_back(r.kind);
        EXPECT_EQ(kinds, c.kinds) << i;
    }
}

// Layout faults block the run through the checks, after the engine's early items.
TEST(WindPrepMembers, LayoutFaultsBlock) {
    Json S = base();
    S["mode"] = "open";
    S["roofType"] = "flat";
    S["zEave"] = 7;
    S["openM"]["col"]["wx"] = 300;
    S["b"] = nullptr;
    WindRun run = runAll(S);
    EXPECT_TRUE(hasMessage(run.checked.warnings,
                           "3 개방 구조물 부재 ▸ 기둥 배치: 간격이 비어 있습니다. 골조 간격(m)을 입력하거나 배치를 「직접」으로 바꾸십시오. "
                           "가정값(5 m)으로는 계산서를 출력할 수 없습니다."));
    S["b"] = 5;
    S["bmN"]["nT"] = 3;
    S["bmN"]["zT"] = "4, 4";
    run = runAll(S);
    EXPECT_TRUE(hasMessage(run.checked.warnings,
                           "3 개방 구조물 부재 ▸ 보 배치: 세부 설정의 층고 합이 처마높이 7 m 이상입니다. 맨 위층 높이가 남도록 값을 수정하십시오."));
    S["bmN"]["zT"] = "2, 2";
    run = runAll(S);
    ASSERT_TRUE(run.prep.layout);
    EXPECT_EQ(run.prep.layout->tierZ, (std::vector<double>{2, 4, 7}));
    EXPECT_FALSE(std::any_of(run.checked.warnings.begin(), run.checked.warnings.end(),
                             [](const Warning& w) { return w.key == "bmN"; }));
}

// An open frame has no roof girder: an empty nR0 entry does not block it, nor reaches the engine.
TEST(WindPrepMembers, OpenFrameIgnoresRoofGirderFrequency) {
    Json S = base();
    S["mode"] = "open";
    S["nR0mode"] = "input";
    S["nR0"] = nullptr;
    S["openM"]["col"]["wx"] = 300;
    const WindRun run = runAll(S);
    EXPECT_EQ(run.prep.in.nR0, 0);
    EXPECT_FALSE(std::any_of(run.checked.warnings.begin(), run.checked.warnings.end(),
                             [](const Warning& w) { return w.key == "nR0"; }));
    S["mode"] = "free";
    const WindRun freeRun = runAll(S);
    EXPECT_TRUE(std::any_of(freeRun.checked.warnings.begin(), freeRun.checked.warnings.end(),
                            [](const Warning& w) { return w.key == "nR0"; }));
}


// ---------------------------------------------------------------------------------------------
// Choices a record holds that no list offers

// An unknown choice was computed as the default (roughness "d" as C: qH 34 % low). Now the record
// keeps it, the run stops before the engine naming the input and the value, and nothing else of the
// record changes; blanks around an offered value are tidied and listed; a choice the structure type
// does not show cannot be picked again, so it goes back to its default with a correction.
TEST(WindPrepChoices, UnknownChoicesStopTheRun) {
    struct Case {
        const char* key;
        Json value;
        const char* mode;
        const char* message;  // empty: no block
    };
    const Case cases[] = {
        {"R", "d", "building", "지표면조도구분 'd' 를 알 수 없습니다. A · B · C · D 중에서 고르십시오."},
        {"IwGrade", "4", "building", "중요도 '4' 를 알 수 없습니다. 초고층 · 특 · 1등급 · 2등급 · 3등급 중에서 고르십시오."},
        {"roofType", "dome", "building", "지붕 형식 'dome' 를 알 수 없습니다. 평지붕 · 박공지붕 · 편지붕 중에서 고르십시오."},
        {"mode", "shed", "shed", "구조물 형식 'shed' 를 알 수 없습니다. 건축물 (벽·지붕) · 독립지붕 · 개방 구조물 중에서 고르십시오."},
        {"enclosure", 12, "building", "밀폐의 분류 '12' 를 알 수 없습니다."},
        {"nDmode", "asce", "building", "건물 고유진동수 nD 'asce' 를 알 수 없습니다."},
        {"flow", "closed", "free", "지붕 아래 흐름 'closed' 를 알 수 없습니다. 개방흐름 · 장애흐름 중에서 고르십시오."},
        {"freeShape", "dome", "building", ""},  // not shown for a building
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Json S = base();
        S["mode"] = c.mode;
        S["B"] = 24;
        S[c.key] = c.value;
        const Json loaded = loadOpened(S);
        EXPECT_EQ(loaded["B"], 24);
        const WindRun run = runAll(loaded);
        const std::string msg = c.message;
        if (msg.empty()) {
            EXPECT_EQ(loaded[c.key], windSchema().field(c.key)->def);
            EXPECT_TRUE(unknownChoices(loaded).empty());
            continue;
        }
        EXPECT_EQ(loaded[c.key], c.value) << "the record keeps what it was given";
        EXPECT_FALSE(run.engineRan);
        ASSERT_FALSE(run.checked.warnings.empty());
        EXPECT_EQ(run.checked.warnings.front().key, c.key);
        EXPECT_EQ(run.checked.warnings.front().message.rfind(msg, 0), 0u) << run.checked.warnings.front().message;
        const kit::Calculation calc = windCalculation().run(S, {});
        EXPECT_EQ(calc.verdict, kit::Verdict::Input);
        EXPECT_TRUE(calc.result.is_null());
    }

    Json S = base();
    S["R"] = " D";
    S["freeShape"] = "dome";
    const auto items = correctOpened(S);
    EXPECT_EQ(S["R"], "D");
    EXPECT_EQ(correctionToast(items), "불러온 파일의 값을 보정했습니다. 지표면조도구분 ' D' → 'D', 지붕 형상 'dome' → 기본값 'mono'");
    Json T = base();
    T["R"] = " D";
    const kit::Calculation calc = windCalculation().run(T, {});
    EXPECT_EQ(calc.verdict, kit::Verdict::Ok);
    T["R"] = "D";
    EXPECT_EQ(calc.result["qH"], windCalculation().run(T, {}).result["qH"]);
    ASSERT_EQ(calc.corrections.size(), 1u);
    EXPECT_EQ(calc.corrections[0].key, "R");
    EXPECT_EQ(calc.corrections[0].to, "D");
}

// ---------------------------------------------------------------------------------------------
// Table boundaries typed exactly

// A slope typed on a table column was read just off it: h rounded to 3 decimals gave 9.9985° for a
// typed 10° (the X direction then read as a flat roof) and 15.000043° for 15° (the starred 0.0 turned
// into a design value). The engine now uses the typed angle, and an angle recomputed from h reads as
// the column it shows as.
TEST(WindPrepSlope, TypedAnglesOnTableColumns) {
    for (double typed : {10.0, 15.0, 25.0, 30.0, 45.0}) {
        SCOPED_TRACE(typed);
        Json S = base();
        S["roofType"] = "gable";
        S["B"] = 30;
        S["D"] = 20;
        S["zEave"] = 3;
        S["l"] = 10;
        S["b"] = 5;
        S["angle"] = typed;
        S["rise"] = std::round(riseFromAngle(typed, 10) * 1000) / 1000;
        const WindRun run = runAll(S);
        ASSERT_TRUE(run.ok()) << run.checked.warnings.front().message;
        EXPECT_DOUBLE_EQ(run.result.theta, typed);
        const Direction* X = run.result.dir("X");
        ASSERT_TRUE(X);
        EXPECT_EQ(X->roof.mode, "slope");
        // The column itself, stars and all, not an interpolation just beside it.
        const auto column = WindEngine::windwardSlopeCpe(run.result.H, 20, typed);
        EXPECT_EQ(X->roof.windward->cpe, column.cpe);
        EXPECT_EQ(X->roof.windward->starDropped, column.starDropped);
        EXPECT_EQ(X->roof.leeward->cpe, WindEngine::leewardSlopeCpe(run.result.H, 20, 30, typed).cpe);
        EXPECT_FALSE(std::any_of(run.checked.notes.begin(), run.checked.notes.end(),
                                 [](const Warning& n) { return n.key == "angle"; }))
            << "45° typed is not above 45°";

        // The same roof given by h: θ from h reads as the column shown.
        S["angle"] = std::round(angleFromRise(S["rise"].get<double>(), 10) * 100) / 100 + 0.5;  // not h's angle
        const WindRun byRise = runAll(S);
        EXPECT_DOUBLE_EQ(byRise.result.theta, typed);
    }
    // The 15° case of the issue: no design value from the starred 0.0, so no downward roof case.
    Json S = base();
    S["roofType"] = "gable";
    S["D"] = 20;
    S["zEave"] = 3;
    S["angle"] = 15;
    S["rise"] = 2.679;
    const WindRun run = runAll(S);
    ASSERT_TRUE(run.ok());
    EXPECT_EQ(run.result.dir("X")->roof.windward->cpe, (std::vector<double>{-0.5}));
}

// ---------------------------------------------------------------------------------------------
// Open frames and member layouts

// The θ > 45° note is about the windward roof coefficients, which an open frame does not use; a
// frame spacing too small for the layout blocks with its own message only; a tier count beyond the
// layout's 50 is said, not silently clamped.
TEST(WindPrepMembers, OpenFrameMessagesSayOnlyWhatHolds) {
    Json S = base();
    S["mode"] = "open";
    S["roofType"] = "gable";
    S["B"] = 20;
    S["D"] = 10;
    S["zEave"] = 7;
    S["rise"] = 6;  // θ 50°
    S["b"] = 5;
    S["openM"]["col"]["wx"] = 300;
    WindRun run = runAll(S);
    ASSERT_TRUE(run.ok()) << run.checked.warnings.front().message;
    EXPECT_GT(run.result.theta, 45);
    EXPECT_FALSE(std::any_of(run.checked.notes.begin(), run.checked.notes.end(),
                             [](const Warning& n) { return n.message.find("> 45°") != std::string::npos; }));

    S["b"] = 0.01;
    run = runAll(S);
    EXPECT_FALSE(run.checked.warnings.empty());
    EXPECT_FALSE(std::any_of(run.checked.warnings.begin(), run.checked.warnings.end(), [](const Warning& w) {
        return w.message.find("켜진 부재가 없습니다") != std::string::npos;
    })) << run.checked.warnings.back().message;

    S["b"] = 5;
    S["rise"] = 1;
    S["openM"]["beam"]["wx"] = 200;
    S["bmN"]["nT"] = 1e6;
    run = runAll(S);
    ASSERT_TRUE(run.ok()) << run.checked.warnings.front().message;
    EXPECT_TRUE(std::any_of(run.checked.notes.begin(), run.checked.notes.end(), [](const Warning& n) {
        return n.key == "bmN" && n.message.find("층수 1000000층은 50층까지만 계산합니다") != std::string::npos;
    }));
}

}  // namespace
}  // namespace kesto::wind
