#include "modules/steel/engine/steelengine.h"

#include <algorithm>
#include <random>
#include <tuple>

#include <gtest/gtest.h>

#include <cmath>

using namespace kesto::steel;

namespace {

Dims dimsOf(const char* name) {
    for (const auto& r : hRows())
        if (r.name == name) return {r.H, r.B, r.tw, r.tf, r.r1, r.W, r.name};
    ADD_FAILURE() << name;
    return {};
}

ForceCase fc(double P, double Mx, double My = 0, double Vx = 0, double Vy = 0, const char* name = "LC") {
    return {name, "I", P, Mx, My, Vx, Vy};
}

Member mem(const char* sec, std::vector<ForceCase> cases, const char* kind = "column", double L = 4000) {
    Member m;
    m.name = "M1";
    m.kind = kind;
    m.sec = dimsOf(sec);
    m.cases = std::move(cases);
    m.Lx = m.Ly = m.Lb = L;
    return m;
}

}  // namespace

TEST(SteelGrades, BandsAndFallback) {
    struct Row {
        const char* grade;
        double t;
        std::optional<double> fy, fu;
    };
    const Row rows[] = {
        {"SM355", 16, 355, 490},          {"SM355", 16.0000000001, 355, 490},  // within the band tolerance
        {"SM355", 40, 345, 490},          {"SM355", 41, 335, 490},
        {"SM355", 100, 325, 490},         {"SM355", 101, std::nullopt, std::nullopt},
        {"SS275", 50, 245, 410},          {"SN275", 40, 275, 410},
        {"SHN275", 75, 275, 410},         {"SHN275", 76, std::nullopt, std::nullopt},
        {"SM460", 20, 450, 570},          {"XX400", 10, std::nullopt, std::nullopt},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(matFy(r.grade, r.t), r.fy) << r.grade << " " << r.t;
        EXPECT_EQ(matFu(r.grade, r.t), r.fu) << r.grade << " " << r.t;
    }
    EXPECT_EQ(GRADES().size(), 11u);
    EXPECT_EQ(GRADES().front(), "SS275");
    // A grade whose bands end below the plate falls back to SS275 at that thickness.
    EXPECT_EQ(fyOf("SHN275", 80), 245);
    EXPECT_EQ(fyOf("SM355", 20), 345);
    EXPECT_EQ(fyOf("SM355", 120), std::nullopt);
}

TEST(SteelSection, RolledHMatchesTheCatalogue) {
    // Computed from the shape; within a fraction of a percent of the printed figures.
    const Section s = section(400, 200, 8, 13, 16);
    EXPECT_NEAR(s.A, 8411.75, 0.01);
    EXPECT_NEAR(s.A / 100, 84.12, 0.01);
    EXPECT_NEAR(s.Ix / 1e4, 23700, 23700 * 0.003);
    EXPECT_NEAR(s.Iy / 1e4, 1740, 1740 * 0.003);
    EXPECT_DOUBLE_EQ(s.h, 400 - 26 - 32);
    EXPECT_DOUBLE_EQ(s.ho, 387);
    EXPECT_DOUBLE_EQ(s.Aw, 3200);
    EXPECT_DOUBLE_EQ(s.Awy, 5200);
    EXPECT_NEAR(s.Cw, s.Iy * 387 * 387 / 4, 1e-3);
    // Without a fillet the plates alone remain.
    const Section w = section(400, 200, 8, 13, 0, false);
    EXPECT_DOUBLE_EQ(w.A, 2 * 200 * 13 + 374 * 8);
    EXPECT_DOUBLE_EQ(w.h, 374);
}

TEST(SteelBuckling, FcrFlex) {
    // No length: the squash stress reduced by Q.
    for (double klr : {0.0, -5.0}) {
        const FlexBuckling f = fcrFlex(355, klr, 0.8);
        EXPECT_TRUE(std::isinf(f.Fe));
        EXPECT_DOUBLE_EQ(f.Fcr, 0.8 * 355);
    }
    const FlexBuckling in = fcrFlex(355, 50);
    const double Fe = M_PI * M_PI * E / 2500;
    EXPECT_NEAR(in.Fcr, std::pow(0.658, 355 / Fe) * 355, 1e-9);
    EXPECT_FALSE(in.elastic);
    const FlexBuckling el = fcrFlex(355, 200);
    EXPECT_TRUE(el.elastic);
    EXPECT_NEAR(el.Fcr, 0.877 * M_PI * M_PI * E / 40000, 1e-9);
}

// Strengths against an independent AISC-form calculation (E = 210000 MPa).
TEST(SteelStrengths, AgainstIndependentValues) {
    struct Row {
        double H, B, tw, tf, r, Fy, L;
        double phiPn, phiMnx, phiMny, phiVx, phiVy;
        const char* mode;
    };
    const Row rows[] = {
        {400, 200, 8, 13, 16, 355, 6000, 788961.566, 231626578.7, 85513693.09, 681600, 996840, "탄성 횡좌굴"},
        // b/t = 10 lies between λp 9.242 and λr 24.32 (SM355): the minor axis loses flange local
        // buckling too, 0.9·[Mp − (Mp − 0.7·Fy·Sy)·0.050248] with Mp 242.912 kN·m, Sy 450.30·10³ mm³
        // (without it 218.621 kN·m, 2.8 % high).
        {300, 300, 10, 15, 18, 355, 4000, 3122625.776, 460453572.0, 212695917.1, 639000, 1725300, "비탄성 횡좌굴"},
        {300, 300, 10, 15, 18, 355, 0, 0.9 * 355 * 11978.124, 470817177.3, 212695917.1, 639000, 1725300,
         "압축 플랜지 국부좌굴"},
    };
    for (const auto& r : rows) {
        const Section s = section(r.H, r.B, r.tw, r.tf, r.r);
        CheckOptions o;
        o.Lx = o.Ly = o.Lb = r.L;
        const Strengths st = strengths(s, r.Fy, o);
        EXPECT_EQ(st.fy.mode, r.B == 300 ? "플랜지 국부좌굴" : "소성휨 Mp");
        EXPECT_NEAR(st.ax.phiPn, r.phiPn, r.phiPn * 1e-6) << r.H;
        EXPECT_NEAR(st.fx.phiMn, r.phiMnx, r.phiMnx * 1e-6) << r.H << " " << st.fx.mode;
        EXPECT_EQ(st.fx.mode, r.mode);
        EXPECT_NEAR(st.fy.phiMn, r.phiMny, r.phiMny * 1e-6);
        EXPECT_NEAR(st.sv.x.phiVn, r.phiVx, 1e-6);
        EXPECT_NEAR(st.sv.y.phiVn, r.phiVy, 1e-3);
        EXPECT_DOUBLE_EQ(st.sv.x.phi, 1.0);
    }
    // Long span: elastic lateral-torsional buckling records its stress.
    CheckOptions o;
    o.Lb = 12000;
    const FlexX fx = flexX(section(400, 200, 8, 13, 16), 355, o.Lb, 1.0);
    EXPECT_EQ(fx.mode, "탄성 횡좌굴");
    ASSERT_TRUE(fx.Fcr.has_value());
    EXPECT_LT(fx.Mn, fx.Mp);
}

// Slender elements: flange Qs from b/t, web Qa by iteration, and web shear Cv below 1.
TEST(SteelStrengths, SlenderElements) {
    const Section s = section(900, 500, 7, 9, 0, false);  // b/t 27.8, h/tw 126
    const double Fy = 355;
    const double lamE = std::sqrt(E / Fy);
    const QFactor q = qFactor(s, Fy, 0);
    const double bt = 250.0 / 9;
    ASSERT_GT(bt, 1.03 * lamE);
    EXPECT_NEAR(q.Qs, 0.69 * E / (Fy * bt * bt), 1e-12);
    EXPECT_LT(q.Qa, 1);
    EXPECT_GE(q.Qa, 0.2);
    // Fixed point: be from the stress Fcr = Q·Fy reproduces Qa.
    const double f = q.Qs * q.Qa * Fy, root = std::sqrt(E / f), htw = s.h / s.tw;
    const double be = std::min(s.h, 1.92 * s.tw * root * (1 - 0.34 / htw * root));
    EXPECT_NEAR(q.Qa, (s.A - (s.h - be) * s.tw) / s.A, 1e-5);
    const Classes c = classify(s, Fy);
    EXPECT_EQ(c.flange.cls, "세장");
    EXPECT_EQ(c.web.cls, "비조밀");
    const Shear v = shear(s, Fy);
    EXPECT_DOUBLE_EQ(v.x.phi, 0.9);
    EXPECT_LT(v.x.Cv, 1);
    EXPECT_EQ(v.x.branch, "h/tw > 1.37√(kvE/Fy)");
    // A slender web for flexure makes the section unacceptable whatever the ratio.
    const Section thin = section(1200, 300, 5, 20, 0, false);
    const Check ck = check(thin, Fy, {fc(0, 1e6)}, CheckOptions{});
    EXPECT_TRUE(ck.webSlender);
    EXPECT_FALSE(ck.ok);
}

TEST(SteelCase, InteractionAndGoverningItem) {
    CheckOptions o;
    o.Lx = o.Ly = o.Lb = 3000;
    const Strengths st = strengths(section(400, 200, 8, 13, 16), 355, o);
    // P = 0 counts as tension: its label and strength.
    const CaseCheck z = checkCase(fc(0, 1e8), st);
    EXPECT_FALSE(z.compression);
    EXPECT_EQ(z.items[0].name, "휨-인장 상호작용");
    EXPECT_DOUBLE_EQ(z.Pc, st.tn.phiPn);
    EXPECT_NEAR(z.ratio, 1e8 / st.fx.phiMn, 1e-12);
    EXPECT_EQ(z.items[0].note, "H1-1b, Pr/Pc = 0.000");
    // Compression above 0.2: H1-1a.
    const CaseCheck a = checkCase(fc(0.5 * st.ax.phiPn, 0.2 * st.fx.phiMn, 0.1 * st.fy.phiMn), st);
    EXPECT_EQ(a.items[0].name, "휨-압축 상호작용");
    EXPECT_NEAR(a.ratio, 0.5 + 8.0 / 9.0 * 0.3, 1e-12);
    // Tension below 0.2: H1-1b with the tension strength; sign of moments ignored.
    const CaseCheck b = checkCase(fc(-0.1 * st.tn.phiPn, -0.5 * st.fx.phiMn), st);
    EXPECT_NEAR(b.ratio, 0.05 + 0.5, 1e-12);
    // Shear governs when it is the largest; on a tie the interaction (earlier item) wins.
    const CaseCheck v = checkCase(fc(0, 0, 0, -0.7 * st.sv.x.phiVn), st);
    EXPECT_EQ(v.items[v.gov].id, "VX");
    EXPECT_NEAR(v.ratio, 0.7, 1e-12);
    const CaseCheck t = checkCase(fc(0, 0.5 * st.fx.phiMn, 0, 0.5 * st.sv.x.phiVn), st);
    EXPECT_EQ(t.gov, 0);
}

TEST(SteelCheck, SlendernessLimitByKind) {
    // KL/r of H-400x200 about y over 10 m is about 223: a beam passes 300, a column fails 200.
    const Section s = section(400, 200, 8, 13, 16);
    CheckOptions o;
    o.Ly = 10000;
    o.kind = "beam";
    EXPECT_TRUE(check(s, 355, {fc(0, 1e6)}, o).slenderOk);
    o.kind = "column";
    const Check c = check(s, 355, {fc(0, 1e6)}, o);
    EXPECT_FALSE(c.slenderOk);
    EXPECT_FALSE(c.ok);
    // No cases: ratio 0; the worst case is the first with the largest ratio.
    EXPECT_EQ(check(s, 355, {}, CheckOptions{}).ratio, 0);
    const Check w = check(s, 355, {fc(0, 5e7, 0, 0, 0, "A"), fc(0, 9e7, 0, 0, 0, "B"), fc(0, 9e7, 0, 0, 0, "C")}, {});
    EXPECT_EQ(w.worstIndex, 1);
    EXPECT_EQ(w.cases.size(), 3u);
}

TEST(SteelSearch, Preselect) {
    const Section s = section(400, 200, 8, 13, 16);
    std::vector<ForceCase> cs;
    for (int i = 0; i < 12; ++i) cs.push_back(fc(0, 1e6 * i, 0, i % 2 ? 100 : 0));
    cs.push_back(fc(0, 1e6 * 11, 0, 500));  // ties case 11 on s, wins on shear
    const auto idx = preselect(cs, s, 3);
    EXPECT_EQ(idx, (std::vector<std::size_t>{12, 11, 10}));
    EXPECT_EQ(preselect(cs, s, 0).size(), 8u);  // nPre missing: 8
    EXPECT_EQ(preselect(cs, s, 50).size(), cs.size());
}

// The decision rules over the KS catalogue.
TEST(SteelMember, Decisions) {
    MemberOptions o;
    MemberConstraints c;
    c.keepI = 0;
    // Lightly loaded: a lighter section, never a heavier one.
    const Decision down = member(mem("H-400x200x8x13", {fc(1e5, 2e7)}), hRows(), o, c);
    ASSERT_EQ(down.status, kesto::Status::ok);
    EXPECT_EQ(down.decision, "down");
    ASSERT_TRUE(down.pick);
    EXPECT_LT(down.pick->row.W, 66.0);
    EXPECT_LE(down.pick->check.ratio, 0.95 + 1e-9);
    // Depth kept: no other H-400 row is lighter, so the passing section stays and nothing is chosen.
    c.depth = "keep";
    const Decision keep = member(mem("H-400x200x8x13", {fc(1e5, 2e7)}), hRows(), o, c);
    EXPECT_EQ(keep.decision, "keep");
    EXPECT_FALSE(keep.pick);
    // Depth "down": nothing deeper than the current.
    c.depth = "down";
    const Decision fail = member(mem("H-200x100x5.5x8", {fc(2e6, 2e8)}), hRows(), o, c);
    EXPECT_EQ(fail.decision, "ng");
    c.depth = "free";
    const Decision up = member(mem("H-200x100x5.5x8", {fc(2e6, 2e8)}), hRows(), o, c);
    EXPECT_EQ(up.decision, "up");
    ASSERT_TRUE(up.pick);
    EXPECT_FALSE(up.cur->ok);
    EXPECT_TRUE(up.pick->check.ok);
    // Every lighter row than the pick fails the target (the pick is the lightest that passes).
    for (const auto& r : hRows()) {
        if (r.W >= up.pick->row.W) continue;
        const Check ck = check(section(r.H, r.B, r.tw, r.tf, r.r1), *fyOf("SM355", r.tf), {fc(2e6, 2e8)},
                               CheckOptions{"column", 1, 1, 1, 4000, 4000, 4000});
        EXPECT_TRUE(!ck.ok || ck.ratio > 0.95 + 1e-9) << r.name;
    }
    // Locked, brace, kinds outside the chosen: checked only.
    Member locked = mem("H-400x200x8x13", {fc(1e5, 2e7)});
    locked.locked = true;
    EXPECT_EQ(member(locked, hRows(), o, c).decision, "lock");
    EXPECT_EQ(member(mem("H-400x200x8x13", {fc(1e5, 2e7)}, "brace"), hRows(), o, c).decision, "lock");
    MemberOptions beamsOnly;
    beamsOnly.kinds = {"beam"};
    const Decision colLock = member(mem("H-400x200x8x13", {fc(1e5, 2e7)}), hRows(), beamsOnly, c);
    EXPECT_EQ(colLock.decision, "lock");
    EXPECT_TRUE(colLock.cur.has_value());
    EXPECT_EQ(member(mem("H-400x200x8x13", {}), hRows(), o, c).decision, "noforce");
}

// A beam's 100 % stiffness floor admits its own catalogue row and nothing less stiff.
TEST(SteelMember, StiffnessFloor) {
    MemberOptions o;
    MemberConstraints c;  // keepI defaults to keepBeam = 1.0 for beams
    const Decision d = member(mem("H-400x200x8x13", {fc(0, 4.2e8)}, "beam", 3000), hRows(), o, c);
    ASSERT_EQ(d.status, kesto::Status::ok);
    ASSERT_TRUE(d.pick) << d.decision;
    const Section s0 = section(400, 200, 8, 13, 16);
    const Section s1 = section(d.pick->row.H, d.pick->row.B, d.pick->row.tw, d.pick->row.tf, d.pick->row.r1);
    EXPECT_GE(s1.Ix, s0.Ix * (1 - 1e-6));
    EXPECT_GE(s1.Iy, s0.Iy * (1 - 1e-6));
    // With the current section passing and the floor at 100 %, the only section left is itself: kept.
    const Decision self = member(mem("H-400x200x8x13", {fc(0, 5e7)}, "beam", 3000), hRows(), o, c);
    EXPECT_EQ(self.decision, "keep");
    // Pick directly: the floor at exactly the current Ix and Iy finds the current row when it is the lightest.
    Constraints k;
    k.keepIx = s0.Ix;
    k.keepIy = s0.Iy;
    k.dMin = k.dMax = 400;
    const Pick p = pick(dimsOf("H-400x200x8x13"), "SM355", hRows(), {fc(0, 5e7)}, CheckOptions{"beam"}, k);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.row.name, "H-400x200x8x13");
}

// More cases than nPre: the worst case of every check joins the pre-selection, so a huge shear with a
// small stress index is screened up front, and failed rechecks never end the search.
TEST(SteelMember, RecheckLimit) {
    std::vector<ForceCase> cs;
    for (int i = 0; i < 8; ++i) cs.push_back(fc(0, 1e6 + i));
    cs.push_back(fc(0, 0, 0, 5e6));  // small stress index, huge shear
    MemberConstraints c;
    c.keepI = 0;
    // No lengths, so slenderness screens out nothing; no row carries 5000 kN of shear.
    const Decision d = member(mem("H-400x200x8x13", cs, "column", 0), hRows(), MemberOptions{}, c);
    EXPECT_EQ(d.decision, "ng");
    EXPECT_EQ(d.scan.nPre, 8);
    const auto pre = preselect(cs, section(400, 200, 8, 13, 16), 8);
    EXPECT_NE(std::find(pre.begin(), pre.end(), 8u), pre.end());
    EXPECT_EQ(d.scan.rechecksFailed, 0);
    EXPECT_EQ(d.scan.tried + d.scan.screened, d.scan.candidates);
    c.retry = 0;
    EXPECT_EQ(member(mem("H-400x200x8x13", cs, "column", 0), hRows(), MemberOptions{}, c).scan.tried, d.scan.tried);
    c.retry = 3;
    std::vector<ForceCase> cs2;
    for (int i = 0; i < 8; ++i) cs2.push_back(fc(0, 1e7));
    cs2.push_back(fc(0, 0, 0, 1.2e5));  // H-100x50 fails this shear, H-125x60 carries it
    const Decision h = member(mem("H-400x200x8x13", cs2, "column", 0), hRows(), MemberOptions{}, c);
    ASSERT_TRUE(h.pick);
    EXPECT_EQ(h.pick->row.name, "H-125x60x6x8");
    EXPECT_EQ(h.scan.rechecksFailed, 0);

    // Only one case pre-selected by hand: a recheck fails, hands its worst case on, and the search
    // still ends on the lightest row that carries every case, flagged as found after a recheck.
    Constraints k;
    k.nPre = 1;
    const Pick p = pick(dimsOf("H-400x200x8x13"), "SM355", hRows(), {fc(0, 1e7), fc(0, 0, 0, 1.2e5)},
                        CheckOptions{"column"}, k);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.row.name, "H-125x60x6x8");
}

namespace {

// The lightest row in catalogue order (weight, area, depth) that passes every case: what the search
// must find, by checking every row against every case.
std::optional<std::string> lightestByExhaustion(const std::vector<ForceCase>& cases, const CheckOptions& o,
                                                const Constraints& k) {
    std::vector<const CandidateRow*> order;
    for (const auto& r : hRows()) order.push_back(&r);
    std::stable_sort(order.begin(), order.end(), [](const CandidateRow* a, const CandidateRow* b) {
        return std::tie(a->W, a->A, a->H) < std::tie(b->W, b->A, b->H);
    });
    for (const CandidateRow* r : order) {
        if ((k.dMax && r->H > *k.dMax + 1e-9) || (k.wMax && r->W >= *k.wMax - 1e-9)) continue;
        const Section s = section(r->H, r->B, r->tw, r->tf, r->r1);
        if (s.Ix < k.keepIx * (1 - 1e-6) || s.Iy < k.keepIy * (1 - 1e-6)) continue;
        const Check c = check(s, *fyOf("SM355", r->tf), cases, o, false);
        if (c.ok && c.ratio <= k.target + 1e-9) return r->name;
    }
    return std::nullopt;
}

}  // namespace

// The cases of the report: a beam with 12 moment cases and one 720 kN shear. H-400x200x8x13 carries
// 681.6 kN; H-446x199x8x12 (66.2 kg/m) carries 760.1 kN (0.947). The old search pre-selected eight
// cases by stress, found every candidate failing the shear on recheck and stopped at "ng"; from
// H-600x200x11x17 it kept the 106 kg/m section.
TEST(SteelMember, ShearGovernedBeamFindsTheLightestSection) {
    std::vector<ForceCase> cs;
    for (int i = 0; i < 12; ++i) cs.push_back(fc(0, (150 + 10 * i) * 1e6, 0, 100e3 + 5e3 * i));
    cs.push_back(fc(0, 20e6, 0, 720e3));
    MemberOptions o;
    MemberConstraints c;
    c.keepI = 0;  // H-446x199 is less stiff about y than H-400x200
    Member m = mem("H-400x200x8x13", cs, "beam", 0);
    const Decision ng = member(m, hRows(), o, c);
    ASSERT_EQ(ng.status, kesto::Status::ok);
    EXPECT_EQ(ng.decision, "up");
    ASSERT_TRUE(ng.pick);
    EXPECT_EQ(ng.pick->row.name, "H-446x199x8x12");
    EXPECT_NEAR(ng.pick->check.ratio, 720e3 / (0.6 * 355 * 446 * 8), 1e-9);

    m.sec = dimsOf("H-600x200x11x17");
    const Decision keep = member(m, hRows(), o, c);
    EXPECT_EQ(keep.decision, "down");
    ASSERT_TRUE(keep.pick);
    EXPECT_EQ(keep.pick->row.name, "H-446x199x8x12");
}

// The search against exhaustion on random members (fixed seeds): columns and beams, lengths, many
// cases, about a third of them with one shear that governs, stiffness floors and depth limits.
TEST(SteelSearch, AgreesWithExhaustiveSearch) {
    int shearGoverned = 0, found = 0;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<double> u(0, 1);
        const bool beam = seed % 2 == 0;
        CheckOptions o;
        o.kind = beam ? "beam" : "column";
        o.Lx = o.Ly = o.Lb = 1000 + 5000 * u(rng);
        const int n = 5 + static_cast<int>(40 * u(rng));
        const double P = beam ? 0 : 3e6 * u(rng), M = 50e6 + 400e6 * u(rng);
        std::vector<ForceCase> cs;
        for (int i = 0; i < n; ++i)
            cs.push_back(fc(P * (2 * u(rng) - 0.5), M * (2 * u(rng) - 1), 0.1 * M * (2 * u(rng) - 1),
                            0.3 * M / 1000 * u(rng), 0.05 * M / 1000 * u(rng)));
        if (seed % 3 == 0) {
            cs.push_back(fc(0, 0.05 * M, 0, 300e3 + 900e3 * u(rng)));  // light bending, heavy shear
            ++shearGoverned;
        }
        Constraints k;
        k.target = 0.9 + 0.1 * u(rng);
        if (seed % 4 == 1) k.keepIx = 1e8 * (1 + 3 * u(rng));
        if (seed % 5 == 2) k.dMax = 500;
        const Dims sec0 = dimsOf("H-400x200x8x13");
        const Pick p = pick(sec0, "SM355", hRows(), cs, o, k);
        const auto best = lightestByExhaustion(cs, o, k);
        ASSERT_EQ(p.found, best.has_value()) << "seed " << seed;
        if (!best) continue;
        ++found;
        EXPECT_EQ(p.row.name, *best) << "seed " << seed;
        EXPECT_LE(p.check.ratio, k.target + 1e-9);
    }
    EXPECT_EQ(shearGoverned, 20);
    EXPECT_GT(found, 40);
}

TEST(SteelMember, BadInputIsReported) {
    struct Row {
        const char* key;
        void (*spoil)(Member&, MemberOptions&, MemberConstraints&);
    };
    const Row rows[] = {
        {"sec.H", [](Member& m, MemberOptions&, MemberConstraints&) { m.sec.H = std::nan(""); }},
        {"sec.tf", [](Member& m, MemberOptions&, MemberConstraints&) { m.sec.tf = 250; }},
        {"sec.tw", [](Member& m, MemberOptions&, MemberConstraints&) { m.sec.tw = -1; }},
        {"kind", [](Member& m, MemberOptions&, MemberConstraints&) { m.kind = "truss"; }},
        {"grade", [](Member&, MemberOptions& o, MemberConstraints&) { o.grade = "S999"; }},
        {"depth", [](Member&, MemberOptions&, MemberConstraints& c) { c.depth = "up"; }},
        {"Lb", [](Member& m, MemberOptions&, MemberConstraints&) { m.Lb = -3; }},
        {"cases[0]", [](Member& m, MemberOptions&, MemberConstraints&) { m.cases[0].Mx = INFINITY; }},
        {"grade", [](Member& m, MemberOptions&, MemberConstraints&) { m.sec.tf = 120, m.sec.H = 900; }},
    };
    for (const auto& r : rows) {
        Member m = mem("H-400x200x8x13", {fc(0, 1e7)});
        MemberOptions o;
        MemberConstraints c;
        r.spoil(m, o, c);
        const Decision d = member(m, hRows(), o, c);
        EXPECT_EQ(d.status, kesto::Status::input) << r.key;
        ASSERT_FALSE(d.warnings.empty()) << r.key;
        EXPECT_EQ(d.warnings.front().key, r.key);
        EXPECT_NO_THROW((void)d.toJson().dump());
    }
    // SHN275 beyond its last band: the fallback is used and said.
    Member thick = mem("H-400x200x8x13", {fc(0, 1e7)});
    thick.sec.tf = 80;
    thick.sec.H = 600;
    MemberOptions shn;
    shn.grade = "SHN275";
    const Decision d = member(thick, hRows(), shn, MemberConstraints{});
    EXPECT_EQ(d.status, kesto::Status::ok);
    EXPECT_DOUBLE_EQ(d.Fy0, 245);
    ASSERT_FALSE(d.notes.empty());
    EXPECT_EQ(d.notes.front().key, "grade");
}
