/*
 * Checks designed slab panels against slab classes and assigns classes to the panels of a storey,
 * keeping the work in CheckCache. designAt redoes a panel's design at a class's thickness and
 * cover. demand turns that design into sections whose depths are shifted for the class bar, with
 * the steel each needs at the class fy. coreCheck compares those needs with the class spacings,
 * and runCheck adds thickness and shear when the design is not the panel's own. check, demand and
 * designAt each look up a key built from the exact bits of their inputs before computing, and
 * assignSets calls check per panel and folds the results into ratios, failures and needed bars.
 */
#include "modules/slab/classes/setcheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/concrete.h"
#include "base/numfmt.h"

namespace kesto::slab {
namespace {

// Ratio of a section that cannot carry its moment; shown() turns it into 99 for display.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Slack on every limit comparison, so a value that lands on a limit by rounding still passes:
// 1.0000000004 ≤ 1 + kTol.
constexpr double kTol = 1e-9;
// A section passes with the one-third exception only when it needs at most this share of its steel.
constexpr double kExcQ = 0.75;
// Ratio shown for a section without capacity (no bars, or a depth that cannot carry the moment).
constexpr double kNoCapacity = 99;

// Any non-finite ratio, infinite or NaN, reads as 99; finite ratios pass through unchanged.
double shown(double ratio) { return std::isfinite(ratio) ? ratio : kNoCapacity; }

// Cache keys: the exact bits of every number, so two inputs share an entry only when identical.
struct Key {
    // Raw bytes, not text: doubles go in as their 8 bytes, so 0.0 and -0.0 give different keys.
    std::string s;
    Key& operator<<(double v) {
        char b[sizeof v];
        std::memcpy(b, &v, sizeof v);
        s.append(b, sizeof v);
        return *this;
    }
    // Ints and bools are written as doubles, so 1, true and 1.0 encode alike; only the fixed order
    // of fields keeps keys apart.
    Key& operator<<(int v) { return *this << double(v); }
    Key& operator<<(bool v) { return *this << double(v ? 1 : 0); }
    // The 0x1f separator keeps "ab"+"c" apart from "a"+"bc", as long as the text holds no 0x1f
    // itself.
    Key& operator<<(std::string_view v) {
        s.append(v);
        s.push_back('\x1f');
        return *this;
    }
};

void keyOf(Key& k, const TwoWayInput& in) {
    // The tag "2" (and "1" for one-way) keeps the two input kinds from ever sharing a key; a
    // missing caseNo is written as 0, and the presence flag of cont comes before its fields.
    k << std::string_view("2") << in.l1 << in.l2 << in.caseNo.value_or(0) << in.cont.has_value();
    if (in.cont) k << in.cont->L[0] << in.cont->L[1] << in.cont->S[0] << in.cont->S[1];
    k << in.DL << in.LL << in.selfWeight << in.t << in.cover << in.fck << in.fy << std::string_view(in.bar) << in.wet
      << in.phiF << in.phiV;
}

void keyOf(Key& k, const OneWayInput& in) {
    // The span count comes first, so the variable-length span list cannot run into the fields that
    // follow it.
    k << std::string_view("1") << int(in.strip.spans.size()) << in.strip.idx << int(in.strip.ends[0])
      << int(in.strip.ends[1]);
    for (const auto& sp : in.strip.spans) k << sp.ln << sp.lc << sp.DL << sp.LL;
    k << in.t << in.cover << in.fck << in.fy << std::string_view(in.bar) << in.wet << in.phiF << in.phiV;
}

// p.design itself is not part of the key, so any two panels with identical storey, key, input,
// self-weight flag, t and cover share one cached design.
std::string designKey(const SetPanel& p, double t, double cv) {
    Key k;
    k << std::string_view(p.storey) << std::string_view(p.key);
    if (p.input) std::visit([&](const auto& in) { keyOf(k, in); }, *p.input);
    k << p.selfWeight << t << cv;
    return std::move(k.s);
}

// Absolute tolerance in mm for comparing thickness and cover.
bool same(double a, double b) { return std::abs(a - b) < 1e-9; }

// A design that ran to the end, passing or not: a section too weak at the panel's own thickness may
// still be carried by a class's thicker section, so `ok` (the verdict) is not asked here.
bool complete(const TwoWayResult& r) { return r.status == TwoWayStatus::ok; }
// The one-way status is a string and counts as complete only when it is exactly "ok".
bool complete(const OneWayResult& r) { return r.status == "ok"; }

bool designOk(const PanelDesign& d) {
    return std::visit([](const auto& r) { return complete(r); }, d);
}

// An over section counts as an infinite ratio and sets `over`, which is or-ed in, so a caller's
// earlier true stays; for ratios 0.6 and 0.9 plus one over section, it returns inf.
double maxRatioOf(std::initializer_list<const Section*> secs, bool& over) {
    double r = 0;
    for (const Section* s : secs) {
        over = over || s->over;
        r = std::max(r, s->over ? kInf : s->ratio);
    }
    return r;
}

// Steel a face has to supply: the larger of the required and the minimum steel, or infinite when
// the section cannot carry its moment.
double need(const Section& s) { return s.over || std::isnan(s.AsReq) ? kInf : std::max(s.AsReq, s.AsMin); }

// The reference points into the variant and lives as long as the panel's input.
const std::string& barOfInput(const DesignInput& in) {
    return std::visit([](const auto& i) -> const std::string& { return i.bar; }, in);
}

// The spacing of a section's face for the class.
double faceSpacing(const SlabSet& s, Dir d, SetFace f) {
    const FaceSpacing fs = effS(s, d);
    return f == SetFace::bottom ? fs.bottom : fs.top;
}

// Sections of a class on one demand: As, ratio, q and flags. `only`: one direction.
struct Core {
    bool ok = false;
    double ratio = 0, q = 0;
    bool wide = false, shortMin = false, over = false, excUsed = false;
    std::vector<SectionCheck> secs;
};

Core coreCheck(const SetDemand& dm, const SlabSet& s, bool minExc, double cap, std::optional<Dir> only,
               bool keepSections) {
    Core c;
    bool allQ = true;
    for (const auto& sec : dm.secs) {
        if (only && sec.dir != *only) continue;
        SectionCheck x;
        x.dir = sec.dir;
        x.face = sec.face;
        x.edge = sec.edge;
        x.Mu = sec.Mu;
        x.d = sec.d;
        x.AsReq = sec.AsReq;
        x.s = faceSpacing(s, sec.dir, sec.face);
        // A face with no spacing has no bars, so As is 0.
        x.As = x.s > 0 ? dm.Ab * 1000.0 / x.s : 0.0;
        x.over = std::isnan(sec.AsReq);
        // phiMn stays 0 without bars or depth, which gives ratio 99 whenever Mu is positive.
        if (x.As > 0 && sec.d > 0) x.phiMn = SlabDesign::phiMn(x.As, sec.d, dm.fck, dm.fy, dm.phiF);
        if (sec.Mu <= 0)
            x.ratio = 0;
        else
            x.ratio = x.phiMn > 0 && !x.over ? shown(sec.Mu / x.phiMn) : kNoCapacity;
        // q is infinite for an over section, or for a demand with no bars; with no demand and no
        // bars it is 0.
        if (x.over)
            x.q = kInf;
        else
            x.q = x.As > 0 ? sec.AsReq / x.As : (sec.AsReq > 0 ? kInf : 0.0);
        // A missing spacing counts as too wide; kTol lets s equal to sMax pass.
        x.wide = !(x.s > 0) || x.s > dm.sMax + kTol;
        x.shortMin = x.As < dm.AsMin * (1 - kTol);
        c.ratio = std::max(c.ratio, x.ratio);
        c.q = std::max(c.q, x.q);
        c.wide = c.wide || x.wide;
        c.shortMin = c.shortMin || x.shortMin;
        c.over = c.over || x.over;
        // Written negated, so a NaN q also rules the exception out; allQ covers every section in
        // scope, not just the faces short of minimum.
        if (!(x.q <= kExcQ + kTol)) allQ = false;
        if (keepSections) c.secs.push_back(x);
    }
    const bool strength = c.ratio <= cap + kTol && !c.over;
    c.ok = strength && !c.wide;
    // The exception only rescues a minimum-steel shortfall: strength or spacing failures have
    // already set ok to false. With As 237.8 < AsMin 300 and every q ≤ 0.75, the check passes with
    // excUsed set.
    if (c.ok && c.shortMin) {
        c.excUsed = minExc && allQ;
        c.ok = c.excUsed;
    }
    return c;
}

}  // namespace

// With byBar, only a bar ranked above cut gets `large`; an unknown bar or cut (rank < 0) gets
// `small`. With cut D13, D16 gets 500 and D13 gets 400.
double FyRule::of(std::string_view bar) const {
    if (!byBar) return fy;
    const int r = barRank(bar), cutR = barRank(cut);
    return r >= 0 && cutR >= 0 && r > cutR ? large : small;
}

double setSMax(double t, double fy, double cover, bool wet) {
    return SlabDesign::spacingLimit(t, fy, cover, wet);
}

// An incomplete design returns default figures with ok false; the two-way case takes six sections
// and the one-way case three.
DesignFigures figuresOf(const PanelDesign& d) {
    DesignFigures f;
    if (const auto* r = std::get_if<TwoWayResult>(&d)) {
        if (!complete(*r)) return f;
        f.ok = true;
        f.hRatio = r->hRatio;
        f.hMin = r->hMin;
        // The shear ratio is the larger of the two directions.
        f.vRatio = std::max(r->A.vRatio, r->B.vRatio);
        f.secRatio = maxRatioOf({&r->A.pos, &r->B.pos, &r->A.edge[0], &r->A.edge[1], &r->B.edge[0], &r->B.edge[1]},
                                f.over);
        f.sMax = r->A.pos.sMax;
        f.reqBottom = std::max(need(r->A.pos), need(r->B.pos));
        f.reqTop = std::max({need(r->A.edge[0]), need(r->A.edge[1]), need(r->B.edge[0]), need(r->B.edge[1])});
    } else {
        const auto& o = std::get<OneWayResult>(d);
        if (!complete(o)) return f;
        f.ok = true;
        f.oneWay = true;
        f.hRatio = o.hRatio;
        f.hMin = o.hMin;
        f.vRatio = o.vRatio;
        f.secRatio = maxRatioOf({&o.pos, &o.neg[0], &o.neg[1]}, f.over);
        f.sMax = o.pos.sMax;
        f.reqBottom = need(o.pos);
        f.reqTop = std::max(need(o.neg[0]), need(o.neg[1]));
    }
    return f;
}

// Returns null without a design; at the panel's own t and cover, an existing p.design is returned
// without touching the cache. Otherwise the design is redone once per key, and runs_ counts only
// those redesigns.
DesignPtr CheckCache::designAt(const SetPanel& p, double t, double cv) {
    if (!p.designed || !p.input) return nullptr;
    const bool own = same(t, p.t) && same(cv, p.cover);
    if (own && p.design) return p.design;
    const std::string key = designKey(p, t, cv);
    if (auto it = designs_.find(key); it != designs_.end()) {
        ++hits_;
        return it->second;
    }
    ++runs_;
    DesignPtr out;
    if (const auto* two = std::get_if<TwoWayInput>(&*p.input)) {
        // Only t and cover are replaced; every other input stays the panel's own.
        TwoWayInput in = *two;
        in.t = t;
        in.cover = cv;
        out = std::make_shared<const PanelDesign>(SlabDesign::design(in));
    } else {
        OneWayInput in = std::get<OneWayInput>(*p.input);
        const double tWas = in.t;
        in.t = t;
        in.cover = cv;
        // Only this panel's own moments depend on its load; its self weight follows its thickness.
        if (p.selfWeight && in.strip.idx >= 0 && in.strip.idx < int(in.strip.spans.size()))
            in.strip.spans[size_t(in.strip.idx)].DL += (t - tWas) / 1000.0 * SlabDesign::K.gammaRC;
        out = std::make_shared<const PanelDesign>(SlabDesign::designOneWay(in));
    }
    // Failed designs are cached too, so they are not rerun.
    designs_.emplace(key, out);
    return out;
}

// The key is the design key plus the bar, its fy and wet, so a different fy rule for the same bar
// gives a separate demand.
const SetDemand& CheckCache::demand(const SetPanel& p, const std::string& bar, double t, double cv,
                                    const SetOptions& o) {
    const double fy = o.fy.of(bar);
    Key k;
    k.s = designKey(p, t, cv);
    k << std::string_view(bar) << fy << o.wet;
    if (auto it = demands_.find(k.s); it != demands_.end()) {
        ++hits_;
        return it->second;
    }
    SetDemand dm;
    dm.t = t;
    dm.cv = cv;
    dm.fy = fy;
    dm.own = same(t, p.t) && same(cv, p.cover);
    dm.design = designAt(p, t, cv);
    const auto cb = concrete::bar(bar);
    // Without a complete design, a known class bar or an input, the demand is stored with ok false
    // and no sections.
    if (dm.design && designOk(*dm.design) && cb && p.input) {
        const auto designBar = concrete::bar(barOfInput(*p.input));
        // Depth shift from the bar change; an unknown design bar gives 0. D13 (12.7) over D10
        // (9.53) gives 3.17, so X depths drop by 1.585 and Y depths by 4.755.
        const double ddb = cb->db - (designBar ? designBar->db : cb->db);
        dm.ok = true;
        dm.Ab = cb->area;
        dm.sMax = setSMax(t, fy, cv, o.wet);
        // Minimum steel per metre of width: at ρ 0.002 and t 150 this is 300 mm²/m.
        dm.AsMin = SlabDesign::rhoSt(fy) * 1000.0 * t;
        // The lambda reads dm.fck and dm.phiF when it is called, so both must be set before the
        // first add below.
        auto add = [&](Dir dir, SetFace face, int edge, const Section& s, double shift) {
            SetDemand::Sec x;
            x.dir = dir;
            x.face = face;
            x.edge = edge;
            x.Mu = s.Mu;
            x.d = s.d - shift;
            // No positive depth, or no solution from asReq, leaves AsReq NaN, which coreCheck
            // reads as over.
            const auto req = x.d > 0 ? SlabDesign::asReq(s.Mu, x.d, dm.fck, fy, dm.phiF) : std::nullopt;
            x.AsReq = req ? *req : kNaN;
            dm.secs.push_back(x);
        };
        if (const auto* r = std::get_if<TwoWayResult>(&*dm.design)) {
            const auto& in = std::get<TwoWayInput>(*p.input);
            dm.fck = in.fck;
            dm.phiF = in.phiF;
            // Bars of the short direction lie outside: a thicker bar moves their centre by half the
            // difference, the inner layer by one and a half.
            add(Dir::X, SetFace::bottom, -1, r->A.pos, ddb / 2);
            add(Dir::X, SetFace::top, 0, r->A.edge[0], ddb / 2);
            add(Dir::X, SetFace::top, 1, r->A.edge[1], ddb / 2);
            add(Dir::Y, SetFace::bottom, -1, r->B.pos, 1.5 * ddb);
            add(Dir::Y, SetFace::top, 0, r->B.edge[0], 1.5 * ddb);
            add(Dir::Y, SetFace::top, 1, r->B.edge[1], 1.5 * ddb);
        } else {
            const auto& r1 = std::get<OneWayResult>(*dm.design);
            const auto& in = std::get<OneWayInput>(*p.input);
            dm.fck = in.fck;
            dm.phiF = in.phiF;
            // Y bars of a one-way panel are distribution bars and carry no moment here.
            add(Dir::X, SetFace::bottom, -1, r1.pos, ddb / 2);
            add(Dir::X, SetFace::top, 0, r1.neg[0], ddb / 2);
            add(Dir::X, SetFace::top, 1, r1.neg[1], ddb / 2);
        }
    }
    // The returned reference stays valid until clear(), since nodes of an unordered_map do not
    // move on rehash.
    return demands_.emplace(std::move(k.s), std::move(dm)).first->second;
}

// Fails for a missing or incomplete design; otherwise both the minimum-thickness ratio and the
// shear ratio must be within 1 + kTol.
bool thickShearPass(const SetPanel& p, double t, double cv, CheckCache& cache) {
    const DesignPtr d = cache.designAt(p, t, cv);
    if (!d) return false;
    const DesignFigures f = figuresOf(*d);
    return f.ok && f.hRatio <= 1 + kTol && f.vRatio <= 1 + kTol;
}

namespace {

SetCheck runCheck(const SetPanel& p, const SlabSet& s, const SetOptions& o, CheckCache& cache) {
    SetCheck c;
    // A class thickness or cover of zero or less means the panel's own.
    c.t = s.t > 0 ? s.t : p.t;
    c.cv = s.cv > 0 ? s.cv : p.cover;
    if (!p.designed || !p.input) {
        c.reason = "설계 없음";
        return c;
    }
    const SetDemand& dm = cache.demand(p, s.bar, c.t, c.cv, o);
    c.design = dm.design;
    c.fy = dm.fy;
    c.sMax = dm.sMax;
    c.AsMin = dm.AsMin;
    // The reason becomes the design's first warning when it has one; the ratio reads 99.
    if (!dm.ok) {
        c.reason = "설계 없음";
        if (dm.design)
            std::visit(
                [&](const auto& r) {
                    if (!r.warnings.empty()) c.reason = r.warnings.front().message;
                },
                *dm.design);
        c.ratio = kNoCapacity;
        return c;
    }
    const Core core = coreCheck(dm, s, o.minExc, 1.0, std::nullopt, true);
    c.sections = core.secs;
    c.ratio = core.ratio;
    c.q = core.q;
    c.minShort = core.shortMin;
    c.exception = core.excUsed;
    c.ok = core.ok;
    if (!c.ok) {
        // Reasons go by priority: strength first, then spacing, then minimum steel. The spacing
        // reason shows floor(sMax + kTol), so 179.9999999999 shows as 180.
        if (!(core.ratio <= 1 + kTol) || core.over)
            c.reason = "검토비 " + fmt(core.ratio, 2);
        else if (core.wide)
            c.reason = "간격 > " + fmt(std::floor(dm.sMax + kTol), 0);
        else
            c.reason = "최소철근 미달";
        return c;
    }
    // At the panel's own thickness, thickness and shear are its own matter; at a class thickness
    // they fail the class, thickness before shear.
    if (!dm.own) {
        const DesignFigures f = figuresOf(*dm.design);
        if (f.hRatio > 1 + kTol) {
            c.ok = false;
            c.reason = "두께 미달";
        } else if (f.vRatio > 1 + kTol) {
            c.ok = false;
            c.reason = "전단 미달";
        }
    }
    return c;
}

// Covers every class field the check reads: type, bar, t, cover and both spacing lists.
std::string setKey(const SlabSet& s) {
    Key k;
    k << std::string_view(typeLetter(s.type)) << std::string_view(s.bar) << s.t << s.cv;
    for (double v : s.x) k << v;
    for (double v : s.y) k << v;
    return std::move(k.s);
}

}  // namespace

const SetCheck& CheckCache::check(const SetPanel& p, const SlabSet& s, const SetOptions& o) {
    const double t = s.t > 0 ? s.t : p.t, cv = s.cv > 0 ? s.cv : p.cover;
    Key k;
    k.s = designKey(p, t, cv) + setKey(s);
    // The fy of the bar, wet, minExc and the designed flag all change the result, so they are part
    // of the key.
    k << o.fy.of(s.bar) << o.wet << o.minExc << p.designed;
    if (auto it = checks_.find(k.s); it != checks_.end()) {
        ++hits_;
        return it->second;
    }
    // Dropping every check at the limit invalidates all earlier references from check(); designs
    // and demands are kept.
    if (checks_.size() >= kMaxChecks) checks_.clear();
    return checks_.emplace(std::move(k.s), runCheck(p, s, o, *this)).first->second;
}

void CheckCache::clear() {
    designs_.clear();
    checks_.clear();
    demands_.clear();
    // The hit and run counters restart with the maps.
    hits_ = runs_ = 0;
}

// Returns a copy, so the result outlives a later wholesale clear of the checks.
SetCheck setCheck(const SetPanel& p, const SlabSet& s, const SetOptions& o, CheckCache& cache) {
    return cache.check(p, s, o);
}

// Uses the same cached demand as the full check, but restricted to direction d and without keeping
// sections.
bool dirPasses(const SetPanel& p, const SlabSet& s, Dir d, const SetOptions& o, CheckCache& cache, double cap,
               bool allowExc) {
    const SetDemand& dm = cache.demand(p, s.bar, s.t > 0 ? s.t : p.t, s.cv > 0 ? s.cv : p.cover, o);
    if (!dm.ok) return false;
    return coreCheck(dm, s, allowExc, cap, d, false).ok;
}

bool demandPasses(const SetDemand& dm, const SlabSet& s, bool allowExc, double cap, std::optional<Dir> only) {
    return dm.ok && coreCheck(dm, s, allowExc, cap, only, false).ok;
}

// Sections only: thickness and shear are not checked here, and the exception follows o.minExc.
bool sectionsPass(const SetPanel& p, const SlabSet& s, const SetOptions& o, CheckCache& cache, double cap) {
    if (!p.designed || !p.input) return false;
    const SetDemand& dm = cache.demand(p, s.bar, s.t > 0 ? s.t : p.t, s.cv > 0 ? s.cv : p.cover, o);
    return demandPasses(dm, s, o.minExc, cap);
}

std::vector<PanelSetState> assignSets(const std::vector<SetPanel>& panels, const std::vector<SlabSet>& sets,
                                      const SetOptions& o, CheckCache& cache) {
    std::vector<PanelSetState> out;
    out.reserve(panels.size());
    for (const auto& p : panels) {
        PanelSetState st;
        st.tUse = p.t;
        st.cvUse = p.cover;
        st.design = p.design;
        // A forced index outside the class list counts as no class, so such a panel ends up
        // unassigned.
        const bool hasSet = p.forced && *p.forced >= 0 && *p.forced < int(sets.size());
        // Panels without a design get no ratio: with a class they only display it, and without one
        // they need input unless skipped.
        if (!p.designed || !p.design) {
            if (hasSet) {
                st.set = *p.forced;
                st.setOnly = true;
                st.setForced = true;
            } else {
                st.needsInput = !p.skipped;
            }
            out.push_back(std::move(st));
            continue;
        }
        if (hasSet) {
            const SlabSet& s = sets[size_t(*p.forced)];
            st.set = *p.forced;
            st.setForced = true;
            st.setChk = cache.check(p, s, o);
            st.setOk = st.setChk->ok;
            // The panel moves to the class's thickness, cover and design only when the check
            // produced a design at a t or cover other than its own.
            if (st.setChk->design && (!same(st.setChk->t, p.t) || !same(st.setChk->cv, p.cover))) {
                st.tSet = true;
                st.tUse = st.setChk->t;
                st.cvUse = st.setChk->cv;
                st.design = st.setChk->design;
            }
        } else {
            st.unset = true;
        }
        // Figures come from the design in use, which is the class's design when tSet is set.
        const DesignFigures f = figuresOf(*st.design);
        if (!f.ok) {
            st.fail = st.failSection = true;
            st.ratio = kNoCapacity;
        } else {
            st.failThick = f.hRatio > 1 + kTol;
            st.failShear = f.vRatio > 1 + kTol;
            // With a class, its check decides the section failure and adds its ratio; without one,
            // the design's own section ratios do.
            if (st.set >= 0) {
                st.failSet = !st.setOk;
                st.ratio = std::max({f.hRatio, f.vRatio, st.setChk->ratio});
            } else {
                st.failSection = f.over || f.secRatio > 1 + kTol;
                st.ratio = std::max({f.hRatio, f.vRatio, f.secRatio});
            }
            st.ratio = shown(st.ratio);
            st.fail = st.failSet || st.failThick || st.failShear || st.failSection;
        }
        if (st.unset || st.fail) {
            st.hasReq = true;
            // hasReq is set even when the figures are unusable, but the ladder bars are then left
            // empty; both faces use the design's sMax.
            if (f.ok) {
                st.reqBottom = ladderFor(f.reqBottom, f.sMax);
                st.reqTop = ladderFor(f.reqTop, f.sMax);
            }
        }
        out.push_back(std::move(st));
    }
    return out;
}

}  // namespace kesto::slab
