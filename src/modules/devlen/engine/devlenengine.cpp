/*
 * Computes development and splice lengths for each bar size from one Input. table normalizes the
 * input, keeps the chosen sizes in size order and builds a Row for each through row, which calls
 * the tension, compression, hook, headed, lap and seismic formulas. These formulas share helpers
 * for √fck, the modification factors, the cover and the transverse index, and most of them take
 * the larger of the formula and a floor from LIM, setting a min flag when the floor governs.
 * warnings reports input problems on its own, and rowJson and tableJson write the results as Json,
 * with null for absent results.
 */
#include "modules/devlen/engine/devlenengine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/concrete.h"
#include "base/result.h"

namespace kesto::devlen {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// A positive lam below 1 marks lightweight concrete; lamOf and rstOf treat zero or negative values
// as 1.
bool light(const Input& o) { return o.lam < 1; }
double lamOf(const Input& o) { return o.lam > 0 ? o.lam : 1; }
double rstOf(const Input& o) { return o.rst > 0 ? o.rst : 1; }
}  // namespace

const std::vector<BarSize>& BARS() {
    // Built once on the first call from concrete::barsToD41, with the bar number taken from the
    // name.
    static const std::vector<BarSize> v = [] {
        std::vector<BarSize> out;
        for (const auto& b : concrete::barsToD41())
            out.push_back({std::string(b.name), concrete::barNumber(b.name), b.db, b.area});
        return out;
    }();
    return v;
}

std::optional<BarSize> barOf(const std::string& key) {
    for (const auto& b : BARS())
        if (b.key == key) return b;
    return std::nullopt;
}

// A negative fck is taken as zero, and the root is capped at SQ_CAP.
double sqf(double fck) { return std::min(std::sqrt(std::max(fck, 0.0)), SQ_CAP); }
double alphaOf(bool top) { return top ? 1.3 : 1.0; }
double betaOf(Epoxy e) { return e == Epoxy::Thin ? 1.5 : e == Epoxy::Thick ? 1.2 : 1.0; }
double betaHookOf(Epoxy e) { return e == Epoxy::None ? 1.0 : 1.2; }
double gammaOf(const BarSize& b) { return b.no <= 19 ? 0.8 : 1.0; }
// An epoxy-coated top bar needs no more than 1.7.
double abOf(bool top, Epoxy e) {
    const double ab = alphaOf(top) * betaOf(e);
    // Only an epoxy-coated top bar is capped: top with thin epoxy gives 1.3 × 1.5 = 1.95, cut to
    // 1.7, while top with thick epoxy keeps 1.3 × 1.2 = 1.56.
    return top && e != Epoxy::None ? std::min(ab, 1.7) : ab;
}
// A bundle of 3 gives 1.20 and a bundle of 4 gives 1.33; any other count gives 1.0.
double bundleOf(int n) { return n == 3 ? 1.20 : n == 4 ? 1.33 : 1.0; }

double ldbTens(const Input& o, const BarSize& b) { return 0.6 * b.db * o.fy / (lamOf(o) * sqf(o.fck)); }

TensSimple tensSimple(const Input& o, const BarSize& b, bool top, bool cond) {
    TensSimple r;
    // Bars numbered 19 or less get 0.8 when cond holds and 1.2 when it does not; larger bars get
    // 1.0 or 1.5.
    r.mult = b.no <= 19 ? (cond ? 0.8 : 1.2) : (cond ? 1.0 : 1.5);
    r.ab = abOf(top, o.epoxy);
    // lap is the length before Rst and before the LIM.tens floor, which lets row derive laps from
    // it.
    r.lap = ldbTens(o, b) * r.mult * r.ab * bundleOf(o.bundle);
    const double x = r.lap * rstOf(o);
    r.min = x < LIM.tens;
    r.ld = std::max(x, LIM.tens);
    return r;
}

double spacingOf(const Input& o, const BarSize& b) {
    // A typed spacing wins; otherwise it is derived from the width. For example, width 400, cover
    // 40, dStir 10, db 22 and nBar 4 give (400 − 80 − 20 − 22) / 3 ≈ 92.7. Without a width or with
    // fewer than two bars the result is 0, meaning unknown.
    if (o.spacing > 0) return o.spacing;
    if (!(o.width > 0) || o.nBar < 2) return 0;
    return (o.width - 2 * o.cover - 2 * o.dStir - b.db) / (o.nBar - 1);
}

Cover cOf(const Input& o, const BarSize& b) {
    Cover c;
    c.c1 = o.cover + o.dStir + b.db / 2;
    const double s = spacingOf(o, b);
    // An unknown spacing makes c2 infinite, so c falls back to c1.
    c.c2 = s > 0 ? s / 2 : kInf;
    c.c = std::min(c.c1, c.c2);
    return c;
}

double ktrOf(const Input& o) {
    // Gives zero unless transverse bars are switched on with a positive spacing and bar count, so
    // the division never sees zero.
    if (!o.ktrOn || !(o.sStir > 0) || o.nBar <= 0) return 0;
    return 40 * o.Atr / (o.sStir * o.nBar);
}

std::optional<TensExact> tensExact(const Input& o, const BarSize& b, bool top) {
    const double raw = (cOf(o, b).c + ktrOf(o)) / b.db;
    // Returns nothing when (c + Ktr)/db is not positive, which includes a NaN ratio; row then
    // leaves the exact laps empty.
    if (!(raw > 0)) return std::nullopt;
    TensExact r;
    // capped records that (c + Ktr)/db above 2.5 was cut down to 2.5.
    r.capped = raw > 2.5;
    r.ratio = std::min(raw, 2.5);
    r.gamma = gammaOf(b);
    r.lap = 0.90 * b.db * o.fy / (lamOf(o) * sqf(o.fck)) * (abOf(top, o.epoxy) * r.gamma) / r.ratio * bundleOf(o.bundle);
    const double x = r.lap * rstOf(o);
    r.min = x < LIM.tens;
    r.ld = std::max(x, LIM.tens);
    return r;
}

Comp comp(const Input& o, const BarSize& b, bool tie) {
    Comp r;
    const double a = 0.25 * b.db * o.fy / (lamOf(o) * sqf(o.fck));
    const double g = 0.043 * b.db * o.fy;
    // govern is set when the 0.043·db·fy term is the larger one.
    r.govern = g > a;
    r.ldb = std::max(a, g);
    const double raw = r.ldb * rstOf(o) * (tie ? 0.75 : 1.0) * bundleOf(o.bundle);
    r.min = raw < LIM.comp;
    r.ld = std::max(raw, LIM.comp);
    return r;
}

Hook hook(const Input& o, const BarSize& b, bool f70, bool f80) {
    Hook r;
    r.lhb = 0.24 * betaHookOf(o.epoxy) * b.db * o.fy / (lamOf(o) * sqf(o.fck));
    // 0.7 only up to D35; 0.8 only up to D35 and fy 550 MPa.
    if (f70 && b.no > 35) r.na = true;
    // The na flags mark cases that do not apply, but the length is still computed with the
    // reductions, so readers must check na.
    if (f80 && (b.no > 35 || o.fy > 550)) r.na = true;
    r.mult = (f70 ? 0.7 : 1.0) * (f80 ? 0.8 : 1.0);
    r.floor = std::max(LIM.hookDb * b.db, LIM.hookMm);
    const double raw = r.lhb * r.mult * rstOf(o);
    r.min = raw < r.floor;
    r.ld = std::max(raw, r.floor);
    return r;
}

Headed headed(const Input& o, const BarSize& b, double cso, double Ktr) {
    Headed r;
    // Unlike the other lengths, lam is not used as a divisor here; it only sets a flag, and
    // rowJson then writes null for other.
    r.lam = light(o);
    r.floor = std::max(LIM.hookDb * b.db, LIM.hookMm);
    r.ktrNeed = 1.2 * b.db;
    const double sq = sqf(o.fck), bh = betaHookOf(o.epoxy);
    const double other = 0.24 * bh * b.db * o.fy / sq;
    r.otherMin = other < r.floor;
    r.other = std::max(other, r.floor);
    // psi and the joint length exist only with a positive cso, and row passes cover + dStir only
    // in exact mode, so the simplified method shows no joint length.
    if (cso > 0) {
        // Ktr is held between 0 and db before it enters psi, and psi itself is capped at 1.375.
        const double k = std::min(std::max(Ktr, 0.0), b.db);
        r.psi = std::min(0.6 + 0.3 * cso / b.db + 0.38 * k / b.db, 1.375);
        const double j = 0.22 * bh * b.db * o.fy / (*r.psi * sq);
        r.jointMin = j < r.floor;
        r.joint = std::max(j, r.floor);
    }
    return r;
}

std::optional<double> lapTens(std::optional<double> ldRaw, char grade) {
    // Missing or non-positive tension lengths give no lap. Class B is 1.3 times the length, and
    // both classes are raised to at least LIM.lap.
    if (!ldRaw || !(*ldRaw > 0)) return std::nullopt;
    return std::max((grade == 'B' ? 1.3 : 1.0) * *ldRaw, LIM.lap);
}

LapComp lapComp(const Input& o, const BarSize& b, std::optional<double> capTens) {
    LapComp r;
    r.l1 = (1.4 * o.fy / (lamOf(o) * sqf(o.fck)) - 52) * b.db;
    r.l2 = o.fy <= 400 ? 0.072 * o.fy * b.db : (0.13 * o.fy - 24) * b.db;
    // The smaller of l1 and l2 is used, but never less than 300 mm. Below fck 21 it is raised by
    // 4/3, so 400 becomes about 533.3.
    r.ls = std::max(std::min(r.l1, r.l2), 300.0);
    if (o.fck < 21) {
        r.ls *= 4.0 / 3.0;
        r.raised = true;
    }
    // The tension lap given by the caller can only lower ls, never raise it.
    if (capTens && *capTens < r.ls) {
        r.ls = *capTens;
        r.capped = true;
    }
    return r;
}

Seismic seismic(const Input& o, const BarSize& b) {
    Seismic r;
    // Bars numbered above 35 return at once with only na set, and the other fields keep their
    // defaults.
    if (b.no > 35) {
        r.na = true;
        return r;
    }
    r.light = light(o);
    r.base = o.fy * b.db / (5.4 * sqf(o.fck));
    const double x = (r.light ? 1.25 : 1.0) * r.base * betaOf(o.epoxy);
    // Lightweight concrete uses its own pair of floors as well as the 1.25 factor.
    const double floor = r.light ? std::max(LIM.seiLtDb * b.db, LIM.seiLtMm) : std::max(LIM.seiDb * b.db, LIM.seiMm);
    r.min = x < floor;
    r.ldh = std::max(x, floor);
    r.ld25 = 2.5 * r.ldh;
    r.ld35 = 3.5 * r.ldh;
    return r;
}

Row row(const BarSize& b, const Input& o) {
    Row r;
    r.bar = b;
    r.cov = cOf(o, b);
    r.spacing = spacingOf(o, b);
    r.Ktr = ktrOf(o);
    r.bo = tensSimple(o, b, false, true);
    r.be = tensSimple(o, b, false, false);
    r.to = tensSimple(o, b, true, true);
    r.te = tensSimple(o, b, true, false);
    if (o.exact) {
        r.xb = tensExact(o, b, false);
        r.xt = tensExact(o, b, true);
        if (r.xb) r.ratio = r.xb->ratio;
    }
    r.compBase = comp(o, b, false);
    r.compTie = comp(o, b, true);
    r.hookBase = hook(o, b, false, false);
    r.c70 = hook(o, b, true, false);
    r.c80 = hook(o, b, false, true);
    r.both = hook(o, b, true, true);
    // cso is zero in simplified mode, so headed computes no psi or joint length there.
    r.head = headed(o, b, o.exact ? o.cover + o.dStir : 0, r.Ktr);
    // Laps from the raw tension length: no 300 mm limit and no Rst.
    std::optional<double> rawB, rawT;
    if (o.exact) {
        if (r.xb) rawB = r.xb->lap;
        if (r.xt) rawT = r.xt->lap;
    } else {
        // In simplified mode the cond flag chooses which of the two computed simple cases feeds
        // the laps.
        rawB = (o.cond ? r.bo : r.be).lap;
        rawT = (o.cond ? r.to : r.te).lap;
    }
    r.lapNa = b.no > 35;
    // Bars numbered above 35 get no tension laps, so the class B bottom lap passed to lapComp is
    // empty and ls stays uncapped.
    if (!r.lapNa) {
        r.aB = lapTens(rawB, 'A');
        r.bB = lapTens(rawB, 'B');
        r.aT = lapTens(rawT, 'A');
        r.bT = lapTens(rawT, 'B');
    }
    // The compression lap is capped by the class B bottom-bar tension lap only when lapCap is set.
    r.lapC = lapComp(o, b, o.lapCap ? r.bB : std::nullopt);
    r.sei = seismic(o, b);
    return r;
}

std::vector<std::string> warnings(const Input& o) {
    std::vector<std::string> w;
    if (!(o.fck > 0)) w.push_back("fck 를 입력하십시오.");
    if (!(o.fy > 0)) w.push_back("fy 를 입력하십시오.");
    // The threshold is SQ_CAP squared, the fck above which sqf stops growing.
    if (o.fck > SQ_CAP * SQ_CAP) w.push_back("fck 70.6 MPa 를 넘습니다. √fck 는 8.4 MPa 로 잘립니다.");
    if (o.fy > 550)
        w.push_back("fy 550 MPa 를 넘습니다. 횡방향 철근이 없으면 c/db 가 2.5 이상, 있으면 Ktr/db 가 0.25 이상이면서 (c+Ktr)/db 가 "
                    "2.25 이상이어야 합니다.");
    if (o.rst > 0 && o.rst < 1) w.push_back("Rst 는 fy 를 발휘하도록 정착을 특별히 요구하는 경우와 겹침이음길이에는 적용되지 않습니다.");
    if (o.lam > 0 && o.lam < 1) w.push_back("경량콘크리트에는 확대머리 이형철근을 쓸 수 없습니다.");
    return w;
}

Table table(const Input& inp) {
    Table t;
    t.inp = inp;
    // lam and rst default to 1 and bundle to 1 here, so the stored input and the rows agree with
    // what lamOf, rstOf and bundleOf use.
    if (!(t.inp.lam > 0)) t.inp.lam = 1;
    if (!(t.inp.rst > 0)) t.inp.rst = 1;
    if (t.inp.bundle != 3 && t.inp.bundle != 4) t.inp.bundle = 1;
    std::vector<std::string> keep;
    for (const auto& k : t.inp.bars)
        if (barOf(k)) keep.push_back(k);
    // When no known size is left, every size in BARS is used.
    if (keep.empty())
        for (const auto& b : BARS()) keep.push_back(b.key);
    // Table order is size order, whatever order the sizes were chosen in.
    std::vector<std::string> ordered;
    for (const auto& b : BARS())
        if (std::find(keep.begin(), keep.end(), b.key) != keep.end()) ordered.push_back(b.key);
    t.inp.bars = ordered;
    t.sq = sqf(t.inp.fck);
    t.warn = warnings(t.inp);
    // barOf cannot fail here because every key in ordered came from BARS.
    for (const auto& k : ordered) t.rows.push_back(row(*barOf(k), t.inp));
    return t;
}

namespace {
Json opt(const std::optional<double>& v) { return v ? jsonNumber(*v) : Json(nullptr); }
Json simpleJson(const TensSimple& s) {
    return {{"ld", jsonNumber(s.ld)}, {"lap", jsonNumber(s.lap)}, {"mult", s.mult}, {"ab", s.ab}, {"min", s.min}};
}
Json exactJson(const std::optional<TensExact>& x) {
    if (!x) return nullptr;
    return {{"ld", jsonNumber(x->ld)}, {"lap", jsonNumber(x->lap)}, {"ratio", x->ratio}, {"gamma", x->gamma},
            {"min", x->min}, {"capped", x->capped}};
}
Json compJson(const Comp& c) {
    return {{"ld", jsonNumber(c.ld)}, {"ldb", jsonNumber(c.ldb)}, {"min", c.min}, {"govern", c.govern}};
}
Json hookJson(const Hook& h) {
    return {{"ld", jsonNumber(h.ld)}, {"lhb", jsonNumber(h.lhb)}, {"mult", h.mult}, {"floor", h.floor},
            {"min", h.min}, {"na", h.na}};
}
const char* epoxyName(Epoxy e) { return e == Epoxy::Thin ? "thin" : e == Epoxy::Thick ? "thick" : "none"; }
}  // namespace

Json rowJson(const Row& r) {
    Json tens = {{"bo", simpleJson(r.bo)}, {"be", simpleJson(r.be)}, {"to", simpleJson(r.to)}, {"te", simpleJson(r.te)}};
    // The exact keys are written only when the exact method produced a result for either position,
    // so simplified tables carry no xb or xt.
    if (r.xb || r.xt) {
        tens["xb"] = exactJson(r.xb);
        tens["xt"] = exactJson(r.xt);
    }
    return {{"key", r.bar.key},
            {"db", r.bar.db},
            {"no", r.bar.no},
            {"Ab", r.bar.Ab},
            {"c", jsonNumber(r.cov.c)},
            {"c1", jsonNumber(r.cov.c1)},
            {"c2", jsonNumber(r.cov.c2)},
            {"spacing", jsonNumber(r.spacing)},
            {"Ktr", jsonNumber(r.Ktr)},
            {"ratio", opt(r.ratio)},
            {"tens", tens},
            {"comp", {{"base", compJson(r.compBase)}, {"tie", compJson(r.compTie)}}},
            {"hook", {{"base", hookJson(r.hookBase)}, {"c70", hookJson(r.c70)}, {"c80", hookJson(r.c80)}, {"both", hookJson(r.both)}}},
            {"head",
             {{"joint", opt(r.head.joint)}, {"other", r.head.lam ? Json(nullptr) : jsonNumber(r.head.other)},
              {"psi", opt(r.head.psi)}, {"floor", r.head.floor}, {"ktrNeed", r.head.ktrNeed}, {"lam", r.head.lam}}},
            {"lap",
             {{"aB", opt(r.aB)}, {"bB", opt(r.bB)}, {"aT", opt(r.aT)}, {"bT", opt(r.bT)}, {"na", r.lapNa},
              {"comp",
               {{"ls", jsonNumber(r.lapC.ls)}, {"l1", jsonNumber(r.lapC.l1)}, {"l2", jsonNumber(r.lapC.l2)},
                {"raised", r.lapC.raised}, {"capped", r.lapC.capped}}}}},
            {"sei",
             r.sei.na ? Json{{"na", true}}
                      : Json{{"na", false}, {"ldh", jsonNumber(r.sei.ldh)}, {"ld25", jsonNumber(r.sei.ld25)},
                             {"ld35", jsonNumber(r.sei.ld35)}, {"light", r.sei.light}, {"base", jsonNumber(r.sei.base)}}}};
}

Json tableJson(const Table& t) {
    const Input& i = t.inp;
    Json inp = {{"fck", jsonNumber(i.fck)}, {"fy", jsonNumber(i.fy)}, {"lam", i.lam}, {"epoxy", epoxyName(i.epoxy)},
                {"rst", i.rst}, {"bundle", i.bundle}, {"cond", i.cond}, {"exact", i.exact}, {"cover", i.cover},
                {"dStir", i.dStir}, {"spacing", i.spacing}, {"width", i.width}, {"nBar", i.nBar}, {"ktrOn", i.ktrOn},
                {"Atr", i.Atr}, {"sStir", i.sStir}, {"lapCap", i.lapCap}, {"bars", i.bars}};
    Json rows = Json::array();
    for (const auto& r : t.rows) rows.push_back(rowJson(r));
    return {{"inp", inp}, {"sq", t.sq}, {"rows", rows}, {"warn", t.warn}};
}

}  // namespace kesto::devlen
