/*
 * Checks the development-length engine against worked values and the rules behind its flags. The
 * first test is a table of cases, each pairing a deferred computation with an expected length and
 * a tolerance. The next tests cover the flags behind limit suffixes and not-applicable cells, then
 * the modification factors, then the warnings and the table's clean-up of its input. The helpers
 * B, base and detailed build bars and inputs that every test shares.
 */
#include "modules/devlen/engine/devlenengine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace kesto::devlen;

namespace {
// The optional from barOf is dereferenced unchecked, so only keys present in BARS() may be passed
// here.
BarSize B(const char* k) { return *barOf(k); }
Input base() { return Input{}; }  // fck 24, fy 400, normal weight, uncoated, simplified
// Spacing stays 0, so it is derived from width and bar count. The expected 92.6 mm for D22 equals
// (400 − 2·40 − 2·10 − 22.2)/3, and c = 46.3 is half of that spacing.
Input detailed() {
    Input o;
    o.exact = true;
    o.cover = 40;
    o.dStir = 10;
    o.width = 400;
    o.nBar = 4;
    return o;
}
}  // namespace

// Lengths against the published worked values, each row one size and one clause.
TEST(DevLen, LengthsOfTheCodeExamples) {
    // got is a callable, so each computation runs inside the loop and a failing row is reported by
    // its what text.
    struct Case {
        const char* what;
        std::function<double()> got;
        double want;
        double tol;
    };
    // Builds a default input with only fck changed; the cases that need it capture it by
    // reference.
    auto fck = [](double f) {
        Input o;
        o.fck = f;
        return o;
    };
    // Worked relations between the rows: top bars are 1.3 × bottom (1087.6 → 1413.9) and other is
    // 1.5 × (1631.4); the class B lap is 1.3 × class A. fck 18 raises ls by a third (639.4 × 4/3 ≈
    // 852.5), and ψ 1.2757 = 0.6 + 0.3·50/22.2. The last row uses fck 70.56 because 8.4² = 70.56
    // is where SQ_CAP starts clipping √fck.
    const Case cases[] = {
        {"D22 bottom, condition met", [] { return tensSimple(base(), B("D22"), false, true).ld; }, 1087.6, 0.5},
        {"D22 bottom, other", [] { return tensSimple(base(), B("D22"), false, false).ld; }, 1631.4, 0.5},
        {"D22 top, condition met", [] { return tensSimple(base(), B("D22"), true, true).ld; }, 1413.9, 0.5},
        {"D22 top, other", [] { return tensSimple(base(), B("D22"), true, false).ld; }, 2120.9, 0.5},
        {"D10 bottom, condition met (0.8)", [] { return tensSimple(base(), B("D10"), false, true).ld; }, 373.5, 0.5},
        {"D22 class A lap", [] { return *row(B("D22"), base()).aB; }, 1087.6, 0.5},
        {"D22 class B lap", [] { return *row(B("D22"), base()).bB; }, 1413.9, 0.5},
        {"D10 compression raised to 200", [] { return comp(base(), B("D10"), false).ld; }, 200, 1e-9},
        {"D10 compression before the limit", [] { return comp(base(), B("D10"), false).ldb; }, 194.5, 0.05},
        {"D22 compression fck 40 (0.043dbfy)", [&] { return comp(fck(40), B("D22"), false).ld; }, 381.8, 0.05},
        {"D22 compression lap l1", [] { return lapComp(base(), B("D22"), std::nullopt).l1; }, 1383.3, 0.5},
        {"D22 compression lap l2", [] { return lapComp(base(), B("D22"), std::nullopt).l2; }, 639.4, 0.5},
        {"D22 compression lap ls", [] { return lapComp(base(), B("D22"), std::nullopt).ls; }, 639.4, 0.5},
        {"D22 compression lap fck 18 raised", [&] { return lapComp(fck(18), B("D22"), std::nullopt).ls; }, 852.5, 0.5},
        {"D22 detailed spacing", [] { return spacingOf(detailed(), B("D22")); }, 92.6, 1e-9},
        {"D22 detailed c", [] { return cOf(detailed(), B("D22")).c; }, 46.3, 1e-9},
        {"D22 detailed (c+Ktr)/db", [] { return tensExact(detailed(), B("D22"), false)->ratio; }, 2.0856, 1e-4},
        {"D22 detailed bottom", [] { return tensExact(detailed(), B("D22"), false)->ld; }, 782.2, 0.5},
        {"D22 detailed top", [] { return tensExact(detailed(), B("D22"), true)->ld; }, 1016.9, 0.5},
        {"D13 detailed ratio capped", [] { return tensExact(detailed(), B("D13"), false)->ratio; }, 2.5, 1e-12},
        {"D13 detailed at the 300 limit", [] { return tensExact(detailed(), B("D13"), false)->ld; }, 300, 1e-9},
        {"headed D22 ψ (cso 50)", [] { return *headed(detailed(), B("D22"), 50, 0).psi; }, 1.2757, 1e-4},
        {"headed D22 joint", [] { return *headed(detailed(), B("D22"), 50, 0).joint; }, 312.6, 0.5},
        {"headed D22 other parts", [] { return headed(detailed(), B("D22"), 50, 0).other; }, 435.0, 0.5},
        {"headed D22 through the row (detailed)", [] { return *row(B("D22"), detailed()).head.joint; }, 312.6, 0.5},
        {"epoxy top bar αβ capped", [] { return abOf(true, Epoxy::Thin); }, 1.7, 1e-12},
        {"uncoated top bar αβ", [] { return abOf(true, Epoxy::None); }, 1.3, 1e-12},
        {"fck 80 capped like 70.56", [&] { return tensSimple(fck(80), B("D22"), false, true).ld; },
         tensSimple(fck(70.56), B("D22"), false, true).ld, 1e-9},
    };
    // The streamed text names the failing case, since every row shares one EXPECT_NEAR.
    for (const auto& c : cases) EXPECT_NEAR(c.got(), c.want, c.tol) << c.what;
}

// Flags that become the small suffixes and the "적용 불가" cells.
TEST(DevLen, LimitsAndNotApplicable) {
    const Input o = base();
    // D10 reaches only 194.5 mm before the 200 mm floor, so min is set.
    EXPECT_TRUE(comp(o, B("D10"), false).min);
    Input f40;
    f40.fck = 40;
    // At fck 40 the 0.043·db·fy term is the larger one; at fck 24 the √fck term is.
    EXPECT_TRUE(comp(f40, B("D22"), false).govern);
    EXPECT_FALSE(comp(o, B("D22"), false).govern);
    // For D13 under the detailed input, (c+Ktr)/db exceeds 2.5 and is capped, and the length lands
    // on the 300 mm floor.
    EXPECT_TRUE(tensExact(detailed(), B("D13"), false)->capped);
    EXPECT_TRUE(tensExact(detailed(), B("D13"), false)->min);
    EXPECT_FALSE(tensExact(detailed(), B("D22"), false)->capped);
    Input f18;
    f18.fck = 18;
    // fck below 21 raises the compression lap (see the 852.5 case).
    EXPECT_TRUE(lapComp(f18, B("D22"), std::nullopt).raised);

    // The simplified method gives no side cover, so the joint column stays empty.
    EXPECT_FALSE(row(B("D22"), o).head.joint.has_value());

    // D38 and D41: no tension lap, no hook factor, no seismic length; the plain hook length stays.
    for (const char* k : {"D38", "D41"}) {
        // Each row is built with the simplified default input; only sizes above D35 lose laps,
        // hook factors and the seismic length.
        const Row r = row(B(k), o);
        EXPECT_TRUE(r.lapNa) << k;
        EXPECT_FALSE(r.aB || r.bB || r.aT || r.bT) << k;
        EXPECT_TRUE(r.c70.na && r.c80.na && r.both.na) << k;
        EXPECT_FALSE(r.hookBase.na) << k;
        EXPECT_GT(r.hookBase.ld, 0) << k;
        EXPECT_TRUE(r.sei.na) << k;
    }
    // D35 is the largest size that keeps all three.
    const Row d35 = row(B("D35"), o);
    EXPECT_FALSE(d35.lapNa || d35.c70.na || d35.sei.na);

    // fy 600: the 0.8 factor goes, 0.7 stays.
    Input fy600;
    fy600.fy = 600;
    // Above fy 550 only the 0.8 factor and the combined 0.56 are marked not applicable.
    const Row r600 = row(B("D22"), fy600);
    EXPECT_TRUE(r600.c80.na && r600.both.na);
    EXPECT_FALSE(r600.c70.na);

    // Lightweight: headed bars not permitted, seismic with 1.25, 10db and 190 mm.
    Input lw;
    lw.lam = 0.85;
    const Row rl = row(B("D10"), lw);
    EXPECT_TRUE(rl.head.lam);
    EXPECT_TRUE(rl.sei.light);
    // For D10 (db 9.53) this is 3812/26.45 ≈ 144.1 mm. The normal case therefore takes the 150 mm
    // floor, and the lightweight case 1.25 × 144.1 ≈ 180.1 takes the 190 mm floor.
    const double base10 = 400 * 9.53 / (5.4 * std::sqrt(24.0));
    EXPECT_NEAR(rl.sei.ldh, std::max(1.25 * base10, 190.0), 1e-9);
    // ld35 is 3.5 × ldh with no floor of its own.
    EXPECT_NEAR(rl.sei.ld35, 3.5 * rl.sei.ldh, 1e-9);
    const Row rn = row(B("D10"), o);
    EXPECT_NEAR(rn.sei.ldh, std::max(base10, 150.0), 1e-9);

    // Capping the compression lap by the class B tension lap of a bottom bar.
    Input cap;
    cap.fck = 80;
    cap.fy = 600;
    cap.lapCap = true;
    const Row rc = row(B("D13"), cap);
    ASSERT_TRUE(rc.bB.has_value());
    EXPECT_TRUE(rc.lapC.capped);
    EXPECT_DOUBLE_EQ(rc.lapC.ls, *rc.bB);
    cap.lapCap = false;
    // The same input without lapCap yields a longer ls, which shows the cap really clipped it.
    EXPECT_GT(row(B("D13"), cap).lapC.ls, *rc.bB);
}

// Bundles, coating, Rst and Ktr move the lengths as the clauses say.
TEST(DevLen, ModificationFactors) {
    Input o = base();
    // Reference length for the factors below: D25, bottom, condition met, no factors.
    const double plain = tensSimple(o, B("D25"), false, true).ld;
    o.bundle = 3;
    // Bundles scale ld by 1.2 for 3 bars and 1.33 for 4.
    EXPECT_NEAR(tensSimple(o, B("D25"), false, true).ld, 1.2 * plain, 1e-9);
    o.bundle = 4;
    EXPECT_NEAR(tensSimple(o, B("D25"), false, true).ld, 1.33 * plain, 1e-9);
    o.bundle = 1;
    o.rst = 0.5;
    const TensSimple half = tensSimple(o, B("D25"), false, true);
    EXPECT_NEAR(half.ld, 0.5 * plain, 1e-9);
    // Rst scales ld only; the lap field keeps the unscaled length that splices start from.
    EXPECT_NEAR(half.lap, plain, 1e-9) << "the raw length for splices carries no Rst";
    // Laps ignore Rst.
    EXPECT_NEAR(*row(B("D25"), o).aB, plain, 1e-9);

    Input e = base();
    e.epoxy = Epoxy::Thick;
    // Thick epoxy on a bottom bar gives αβ = 1.2, and the hook's β is 1.2 as well.
    EXPECT_NEAR(tensSimple(e, B("D25"), false, true).ld, 1.2 * plain, 1e-9);
    EXPECT_NEAR(hook(e, B("D25"), false, false).lhb, 1.2 * hook(base(), B("D25"), false, false).lhb, 1e-9);

    Input k = detailed();
    k.ktrOn = true;
    k.Atr = 2 * 71.33;
    k.sStir = 150;
    // Ktr = 40·Atr/(s·n) with n = nBar: 40·142.66/600 ≈ 9.51.
    EXPECT_NEAR(ktrOf(k), 40 * 2 * 71.33 / (150 * 4), 1e-9);
    EXPECT_LT(tensExact(k, B("D22"), false)->ld, tensExact(detailed(), B("D22"), false)->ld);
    // In a joint Ktr counts at most db.
    EXPECT_NEAR(*headed(k, B("D10"), 50, 100).psi, std::min(0.6 + 0.3 * 50 / 9.53 + 0.38, 1.375), 1e-12);
    // Without a spacing c is the cover side alone.
    Input ns = base();
    ns.dStir = 10;
    // c = cover + tie + db/2 = 40 + 10 + 11.1 = 61.1 mm, and c2 is infinite because no spacing can
    // be derived.
    EXPECT_NEAR(cOf(ns, B("D22")).c, 40 + 10 + 11.1, 1e-9);
    EXPECT_TRUE(std::isinf(cOf(ns, B("D22")).c2));
}

// The warnings in their order, and the table's clean-up of its input.
TEST(DevLen, WarningsAndTableInput) {
    Input o;
    o.fck = 80;
    o.fy = 600;
    o.rst = 0.8;
    o.lam = 0.85;
    // fck 80, fy 600, Rst 0.8 and λ 0.85 each raise one warning, in that order.
    const auto w = warnings(o);
    ASSERT_EQ(w.size(), 4u);
    EXPECT_EQ(w[0], "fck 70.6 MPa 를 넘습니다. √fck 는 8.4 MPa 로 잘립니다.");
    EXPECT_TRUE(w[1].starts_with("fy 550 MPa 를 넘습니다."));
    EXPECT_TRUE(w[2].starts_with("Rst 는"));
    EXPECT_EQ(w[3], "경량콘크리트에는 확대머리 이형철근을 쓸 수 없습니다.");
    Input z;
    z.fck = 0;
    z.fy = -1;
    // Missing material gives only the two prompts and no other warnings.
    EXPECT_EQ(warnings(z), (std::vector<std::string>{"fck 를 입력하십시오.", "fy 를 입력하십시오."}));

    Input t;
    t.bars = {"D25", "X9", "D10"};
    t.lam = 0;
    t.rst = 0;
    // X9 is dropped, the remaining rows come in size order, and a λ or Rst of 0 is replaced by 1
    // in the stored input.
    const Table tb = table(t);
    ASSERT_EQ(tb.rows.size(), 2u);
    EXPECT_EQ(tb.rows[0].bar.key, "D10") << "rows in size order";
    EXPECT_EQ(tb.inp.lam, 1);
    EXPECT_EQ(tb.inp.rst, 1);
    EXPECT_EQ(table(Input{}).rows.size(), BARS().size()) << "an empty size list means every size";
}
