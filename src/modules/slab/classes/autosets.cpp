/*
 * Chooses and edits reinforcement classes (SlabSet) for slab panels: fitting the cheapest bar and
 * spacing pattern a group of panels passes, repairing and merging classes, and the actions that
 * assign, thicken or re-bar them. fitSet searches bars and a cost-ordered spacing list per
 * direction; repairSet tightens spacings and raises the bar of an existing class; mergeGroups
 * greedily joins groups using both. autoSets runs the whole pipeline: keep panels that existing
 * classes already carry, fit the rest by thickness, group identical fits, merge down to the room
 * left, then emit assignments and a notice. Every check goes through the shared CheckCache passed
 * down each call.
 */
#include "modules/slab/classes/autosets.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <set>

#include "base/numfmt.h"

namespace kesto::slab {
namespace {

// Tolerance for comparing spacings, thicknesses and costs.
constexpr double kTol = 1e-9;

// Absolute 1e-9 equality, used to compare thicknesses.
bool same(double a, double b) { return std::abs(a - b) < 1e-9; }

// Formats a millimetre value with no decimals.
std::string mm(double v) { return fmt(v, 0); }

using Spacings = std::array<double, 3>;

// Candidate spacings of one direction for a type, ordered by that direction's steel index (stable, so
// ties keep the looser first spacing first).
const std::vector<Spacings>& candidates(SetType type) {
    // Built once per type in the statics below, on the first call.
    static const auto build = [](SetType t) {
        std::vector<Spacings> v;
        // Type C lists only the first two spacings with the third 0; A and B list each pair both
        // with no third spacing and with every third, so with n listed spacings C has n²
        // candidates and A and B n²(n+1).
        for (double k1 : kFitSpacings)
            for (double k2 : kFitSpacings) {
                if (t == SetType::C) {
                    v.push_back({k1, k2, 0});
                    continue;
                }
                v.push_back({k1, k2, 0});
                for (double k3 : kFitSpacings) v.push_back({k1, k2, k3});
            }
        // Cost is the sum of reciprocals of the effective bottom and top spacing, so denser
        // effective steel costs more and sorts later.
        auto cost = [t](const Spacings& k) {
            const FaceSpacing f = effS(t, k);
            return 1.0 / f.bottom + 1.0 / f.top;
        };
        // The 1e-12 margin treats near-equal costs as equal, letting stable_sort keep generation
        // order among them.
        std::stable_sort(v.begin(), v.end(), [&](const Spacings& a, const Spacings& b) { return cost(a) < cost(b) - 1e-12; });
        return v;
    };
    static const std::vector<Spacings> a = build(SetType::A), b = build(SetType::B), c = build(SetType::C);
    return type == SetType::A ? a : type == SetType::B ? b : c;
}

std::vector<std::string> barsFor(const SetOptions& o, const std::string& only) {
    // An explicit bar wins, then the unified bar; otherwise every bar up to the rank of maxBar, or
    // all bars when maxBar has no rank.
    if (!only.empty()) return {only};
    if (!o.unifiedBar.empty()) return {o.unifiedBar};
    std::vector<std::string> out;
    const int top = barRank(o.maxBar) >= 0 ? barRank(o.maxBar) : int(setBars().size()) - 1;
    for (int i = 0; i <= top; ++i) out.emplace_back(setBars()[size_t(i)]);
    return out;
}

// Demands of the panels for a bar at t and cv; empty when a panel has no design there.
std::vector<const SetDemand*> demandsOf(const std::vector<const SetPanel*>& panels, const std::string& bar, double t,
                                        double cv, const SetOptions& o, CheckCache& cache) {
    std::vector<const SetDemand*> out;
    out.reserve(panels.size());
    for (const SetPanel* p : panels) {
        const SetDemand& d = cache.demand(*p, bar, t, cv, o);
        // One panel without a design at this bar, t and cv empties the whole list; callers take an
        // empty list as "skip this bar".
        if (!d.ok) return {};
        out.push_back(&d);
    }
    return out;
}

bool allPass(const std::vector<const SetDemand*>& dms, const SlabSet& s, bool allowExc, double cap,
             std::optional<Dir> only) {
    // Every demand must pass; a Dir in only limits the check to that direction, nullopt checks
    // both.
    for (const SetDemand* d : dms)
        if (!demandPasses(*d, s, allowExc, cap, only)) return false;
    return true;
}

bool spacingsAtLeast(const Spacings& k, double minS) {
    // A minimum of zero, negative or NaN means no limit. Zero entries (an absent third spacing)
    // are skipped, e.g. minS 150 rejects {200, 125, 0} because of 125 but accepts {200, 150, 0}.
    if (!(minS > 0)) return true;
    for (double v : k)
        if (v > 0 && v < minS - kTol) return false;
    return true;
}

// One step tighter in the candidate list; an empty third spacing first becomes the loosest.
std::optional<double> tighter(double v) {
    // Otherwise returns the first listed value below v by more than kTol; nullopt means v has no
    // tighter step.
    if (!(v > 0)) return kFitSpacings.front();
    for (double c : kFitSpacings)
        if (c < v - kTol) return c;
    return std::nullopt;
}

// Tightens only the first slot that can still move, so slot 0 runs down the whole list before slot
// 1 changes; type C never touches the third slot. Returns false when no slot can move.
bool tightenOnce(SlabSet& s, Dir d) {
    Spacings& k = s.sp(d);
    const int n = s.type == SetType::C ? 2 : 3;
    for (int i = 0; i < n; ++i)
        if (auto t = tighter(k[size_t(i)])) {
            k[size_t(i)] = *t;
            return true;
        }
    return false;
}

// The pointers refer into panels, which must outlive them and must not be resized while they are
// used.
std::vector<const SetPanel*> pointers(const std::vector<SetPanel>& panels, const std::vector<int>& idx) {
    std::vector<const SetPanel*> v;
    v.reserve(idx.size());
    for (int i : idx) v.push_back(&panels[size_t(i)]);
    return v;
}

bool passesAll(const std::vector<const SetPanel*>& panels, const SlabSet& s, const SetOptions& o, CheckCache& cache) {
    for (const SetPanel* p : panels) {
        const SetCheck& c = cache.check(*p, s, o);
        // A panel passes only when its class check succeeds and it meets minimum thickness and
        // shear at the t and cv the check used.
        if (!c.ok || !thickShearPass(*p, c.t, c.cv, cache)) return false;
    }
    return true;
}

std::string joined(const std::vector<std::string>& v, std::string_view sep) {
    std::string o;
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) o += sep;
        o += v[i];
    }
    return o;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Fitting and merging

std::optional<SlabSet> fitSet(const std::vector<const SetPanel*>& panels, SetType type, double t, double cv,
                              const SetOptions& o, CheckCache& cache, const FitOptions& f) {
    // No panels, no class.
    if (panels.empty()) return std::nullopt;
    std::optional<SlabSet> best;
    double bestCost = 0;
    // Bars are tried in rank order; a later bar replaces the best only when cheaper by more than
    // kTol, so ties keep the earlier bar.
    for (const std::string& bar : barsFor(o, f.bar)) {
        const auto dms = demandsOf(panels, bar, t, cv, o, cache);
        if (dms.empty()) continue;
        // Each direction is fitted on its own; when the one-third exception then fails across both
        // directions, fit again without it.
        std::vector<bool> excModes{o.minExc};
        // With minExc on, fitting is first tried allowing the exception and then without it.
        if (o.minExc) excModes.push_back(false);
        for (bool exc : excModes) {
            SlabSet s;
            s.type = type;
            s.bar = bar;
            s.t = t;
            s.cv = cv;
            bool found = true;
            // X is fitted first, then Y with X's chosen spacings already in s; candidates come
            // cheapest first, so each direction takes the first one that passes on its own.
            for (Dir d : {Dir::X, Dir::Y}) {
                bool dirFound = false;
                for (const Spacings& k : candidates(type)) {
                    if (!spacingsAtLeast(k, f.minSpacing)) continue;
                    s.sp(d) = k;
                    if (allPass(dms, s, exc, f.cap, d)) {
                        dirFound = true;
                        break;
                    }
                }
                if (!dirFound) {
                    found = false;
                    break;
                }
            }
            // When either direction has no passing candidate this bar is abandoned and its
            // remaining modes are not tried.
            if (!found) break;
            // The combined check over both directions always uses o.minExc; failure moves to the
            // next mode, which starts from a fresh SlabSet.
            if (!allPass(dms, s, o.minExc, f.cap, std::nullopt)) continue;
            // Classes are ranked by setAs; the first mode that passes ends this bar.
            const double cost = setAs(s);
            if (!best || cost < bestCost - kTol) {
                best = s;
                bestCost = cost;
            }
            break;
        }
    }
    return best;
}

bool setAccepts(const std::vector<const SetPanel*>& panels, const SlabSet& s, const SetOptions& o, CheckCache& cache,
                double cap) {
    for (const SetPanel* p : panels)
        if (!sectionsPass(*p, s, o, cache, cap) || !thickShearPass(*p, s.t, s.cv, cache)) return false;
    return true;
}

// The merged class is at least as strong as both inputs: higher-rank bar, larger t and cv, and the
// smaller spacing in each slot. A third slot present in both takes the smaller; present in one
// takes that one, e.g. 200 and 0 give 200. The type is a's.
SlabSet mergedSet(const SlabSet& a, const SlabSet& b) {
    SlabSet m = a;
    m.bar = barRank(b.bar) > barRank(a.bar) ? b.bar : a.bar;
    m.t = std::max(a.t, b.t);
    m.cv = std::max(a.cv, b.cv);
    for (Dir d : {Dir::X, Dir::Y}) {
        const Spacings& x = a.sp(d);
        const Spacings& y = b.sp(d);
        Spacings& k = m.sp(d);
        k[0] = std::min(x[0], y[0]);
        k[1] = std::min(x[1], y[1]);
        if (m.type == SetType::C)
            k[2] = 0;
        else if (x[2] > 0 && y[2] > 0)
            k[2] = std::min(x[2], y[2]);
        else
            k[2] = std::max(x[2], y[2]);
    }
    return m;
}

std::optional<SlabSet> repairSet(SlabSet s, const std::vector<const SetPanel*>& panels, const SetOptions& o,
                                 CheckCache& cache, double cap) {
    // Thickness and shear failures are checked first because raising bars cannot change them.
    if (panels.empty()) return std::nullopt;
    // Bars do not mend a slab that is too thin or fails in shear.
    for (const SetPanel* p : panels)
        if (!thickShearPass(*p, s.t, s.cv, cache)) return std::nullopt;
    // With a unified bar the limit is the current bar's rank, so the bar cannot move up.
    const int maxRank = !o.unifiedBar.empty() ? barRank(s.bar)
                                              : (barRank(o.maxBar) >= 0 ? barRank(o.maxBar) : int(setBars().size()) - 1);
    // Each round tightens spacings at the current bar and returns the first class that passes;
    // otherwise the next bar is tried. thick counts bar steps, so at most seven bars are tried
    // (the current one and six above), and spacings tightened at one bar carry into the next.
    for (int thick = 0;; ++thick) {
        const auto dms = demandsOf(panels, s.bar, s.t, s.cv, o, cache);
        if (!dms.empty()) {
            std::vector<bool> excModes{o.minExc};
            if (o.minExc) excModes.push_back(false);
            for (bool exc : excModes) {
                for (Dir d : {Dir::X, Dir::Y})
                    for (int i = 0; i < 18 && !allPass(dms, s, exc, cap, d); ++i)
                        if (!tightenOnce(s, d)) break;
                // Acceptance always uses o.minExc for both directions, whatever mode the
                // tightening used.
                if (allPass(dms, s, o.minExc, cap, std::nullopt)) return s;
            }
        }
        if (thick >= 6) return std::nullopt;
        auto next = nextBar(s.bar);
        if (!next || barRank(*next) > maxRank) return std::nullopt;
        s.bar = *next;
    }
}

std::vector<SetGroup> mergeGroups(std::vector<SetGroup> groups, const std::vector<SetPanel>& panels,
                                  const MergeOptions& m, const SetOptions& o, CheckCache& cache) {
    // Each group carries an id that is never reused; merged groups get a fresh id, so cached
    // results for pairs of consumed groups are never looked up again.
    struct G {
        int id;
        SetGroup g;
    };
    std::vector<G> gs;
    int nextId = 0;
    for (auto& g : groups) gs.push_back({nextId++, std::move(g)});

    struct Tried {
        std::optional<SlabSet> set;
        double cost = 0;
    };
    // Results of repaired merges, keyed by the (smaller, larger) id pair, so each pair is repaired
    // at most once.
    std::map<std::pair<int, int>, Tried> tried;

    auto membersOf = [&](const G& a, const G& b) {
        std::vector<int> idx = a.g.members;
        idx.insert(idx.end(), b.g.members.begin(), b.g.members.end());
        return idx;
    };
    // Added steel across the members: merged setAs 500 against a at 400 with 3 panels and b at 450
    // with 2 gives 100·3 + 50·2 = 400.
    auto costOf = [](const SlabSet& s, const G& a, const G& b) {
        const double as = setAs(s);
        return (as - setAs(a.g.set)) * double(a.g.members.size()) + (as - setAs(b.g.set)) * double(b.g.members.size());
    };
    // j is erased before i; since j > i, index i still names the same group when it is erased. The
    // merged group goes to the end.
    auto applyMerge = [&](size_t i, size_t j, const SlabSet& s) {
        G n{nextId++, {s, membersOf(gs[i], gs[j])}};
        gs.erase(gs.begin() + std::ptrdiff_t(j));
        gs.erase(gs.begin() + std::ptrdiff_t(i));
        gs.push_back(std::move(n));
    };

    // Passes 1 and 2: merging with repair.
    auto mergePass = [&](bool sameThickness, size_t limit) {
        // Greedy: each round merges the cheapest repairable pair, until the limit is reached or no
        // pair can be repaired.
        while (gs.size() > limit) {
            std::optional<std::pair<size_t, size_t>> best;
            double bestCost = 0;
            for (size_t i = 0; i < gs.size(); ++i)
                for (size_t j = i + 1; j < gs.size(); ++j) {
                    // The first pass only pairs groups of the same thickness.
                    if (sameThickness && !same(gs[i].g.set.t, gs[j].g.set.t)) continue;
                    const auto key = std::minmax(gs[i].id, gs[j].id);
                    auto it = tried.find(key);
                    if (it == tried.end()) {
                        Tried t;
                        const auto members = pointers(panels, membersOf(gs[i], gs[j]));
                        t.set = repairSet(mergedSet(gs[i].g.set, gs[j].g.set), members, o, cache, m.cap);
                        if (t.set) t.cost = costOf(*t.set, gs[i], gs[j]);
                        it = tried.emplace(key, t).first;
                    }
                    if (!it->second.set) continue;
                    if (!best || it->second.cost < bestCost - kTol) {
                        best = {i, j};
                        bestCost = it->second.cost;
                    }
                }
            if (!best) return;
            // The key is already in tried from the scan above, so operator[] only looks it up.
            const SlabSet s = *tried[std::minmax(gs[best->first].id, gs[best->second].id)].set;
            applyMerge(best->first, best->second, s);
        }
    };
    // The target is at least 1 class.
    const size_t target = size_t(std::max(1, m.target));
    mergePass(true, target);
    mergePass(false, target);

    // Pass 3: still more than eight, thicken in steps, fitting a class for both groups at each step.
    std::map<std::pair<int, int>, Tried> thickTried;
    // This pass aims at kMaxSets, not the target, and fits fresh classes instead of repairing.
    while (gs.size() > size_t(kMaxSets)) {
        std::optional<std::pair<size_t, size_t>> best;
        double bestCost = 0;
        for (size_t i = 0; i < gs.size(); ++i)
            for (size_t j = i + 1; j < gs.size(); ++j) {
                const auto key = std::minmax(gs[i].id, gs[j].id);
                auto it = thickTried.find(key);
                if (it == thickTried.end()) {
                    Tried t;
                    const auto members = pointers(panels, membersOf(gs[i], gs[j]));
                    const SlabSet base = mergedSet(gs[i].g.set, gs[j].g.set);
                    // Thicknesses from the larger of the two, stepping by tStep up to tLimit; the
                    // first that fits and is accepted wins. A tStep of 0 or less skips the loop,
                    // so the pair cannot merge here.
                    for (double tt = base.t; tt <= m.tLimit + kTol && m.tStep > 0; tt += m.tStep) {
                        FitOptions f;
                        f.cap = m.cap;
                        auto s = fitSet(members, base.type, tt, base.cv, o, cache, f);
                        if (s && setAccepts(members, *s, o, cache, m.cap)) {
                            t.set = s;
                            t.cost = costOf(*s, gs[i], gs[j]);
                            break;
                        }
                    }
                    it = thickTried.emplace(key, t).first;
                }
                if (!it->second.set) continue;
                if (!best || it->second.cost < bestCost - kTol) {
                    best = {i, j};
                    bestCost = it->second.cost;
                }
            }
        // Stops when no pair fits; the group count may then stay above kMaxSets.
        if (!best) break;
        const SlabSet s = *thickTried[std::minmax(gs[best->first].id, gs[best->second].id)].set;
        applyMerge(best->first, best->second, s);
    }

    std::vector<SetGroup> out;
    for (auto& g : gs) out.push_back(std::move(g.g));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Automatic classification

AutoResult autoSets(const AutoInput& in, const SetOptions& o, CheckCache& cache) {
    AutoResult r;
    r.sets = in.sets;
    // Without analysis results only a notice is returned and the classes stay as given.
    if (!in.hasResult) {
        r.notice = "해석 (F5)을 먼저 실행하십시오";
        return r;
    }
    std::vector<int> designed;
    for (size_t i = 0; i < in.panels.size(); ++i) {
        const SetPanel& p = in.panels[i];
        // A panel counts as designed only when flagged, carrying a design, and its figures are ok.
        if (p.designed && p.design && figuresOf(*p.design).ok) designed.push_back(int(i));
    }
    if (designed.empty()) {
        r.notice = "설계된 판이 없습니다";
        return r;
    }
    // The first class, or a default one, gives the type, starting thickness and cover for every
    // new fit.
    const SlabSet first = in.sets.empty() ? SlabSet{} : in.sets.front();
    const SetType type = first.type;
    auto validSet = [&](const SetPanel& p) {
        // A forced index counts only when it names one of the existing classes.
        return p.forced && *p.forced >= 0 && *p.forced < int(in.sets.size());
    };
    bool anyHere = false;
    for (const auto& p : in.panels)
        if (validSet(p)) anyHere = true;
    // Existing classes are kept when there are any and other panels use them, or the scope is
    // building and a panel here has a valid forced class.
    r.keep = !in.sets.empty() && (in.othersAssigned || (o.scope == SetScope::building && anyHere));

    std::vector<int> newSet(in.panels.size(), -1);  // the class each designed panel ends on
    std::vector<int> remaining;
    std::vector<SlabSet> sets = r.keep ? in.sets : std::vector<SlabSet>{};
    if (r.keep) {
        for (int i : designed) {
            const SetPanel& p = in.panels[size_t(i)];
            const std::vector<const SetPanel*> one{&p};
            // A panel that still passes its forced class keeps it; otherwise it takes the existing
            // class with the smallest setAs that it passes (ties keep the lower index), and
            // failing both it needs a new class.
            if (validSet(p) && passesAll(one, in.sets[size_t(*p.forced)], o, cache)) {
                newSet[size_t(i)] = *p.forced;
                ++r.kept;
                continue;
            }
            int best = -1;
            for (int k = 0; k < int(in.sets.size()); ++k)
                if (passesAll(one, in.sets[size_t(k)], o, cache) &&
                    (best < 0 || setAs(in.sets[size_t(k)]) < setAs(in.sets[size_t(best)]) - kTol))
                    best = k;
            if (best >= 0) {
                newSet[size_t(i)] = best;
                ++r.kept;
            } else {
                remaining.push_back(i);
            }
        }
    } else {
        remaining = designed;
    }

    // Room left for new classes; when classes are not kept, sets is empty and room is kMaxSets.
    const int room = kMaxSets - int(sets.size());
    const double tLimit = first.t + kThickRange;
    // Each remaining panel: the thinnest thickness from the first class's where it passes minimum
    // thickness and shear and a class fits it.
    std::map<std::string, SetGroup> byClass;
    std::vector<std::string> order;
    for (int i : remaining) {
        const SetPanel& p = in.panels[size_t(i)];
        std::optional<SlabSet> fit;
        // Thickness steps from first.t by kThickStep up to first.t + kThickRange; the thinnest
        // step where thickness and shear pass and a class fits is used.
        for (double tt = first.t; tt <= tLimit + kTol; tt += kThickStep) {
            if (!thickShearPass(p, tt, first.cv, cache)) continue;
            fit = fitSet({&p}, type, tt, first.cv, o, cache);
            if (fit) break;
        }
        if (!fit) {
            ++r.noFit;
            continue;
        }
        // Keying by the JSON text of the fit groups panels with identical classes; order keeps
        // first-seen order because the map is sorted by key.
        const std::string key = toJson(*fit).dump();
        auto [it, fresh] = byClass.try_emplace(key, SetGroup{*fit, {}});
        if (fresh) order.push_back(key);
        it->second.members.push_back(i);
    }
    std::vector<SetGroup> groups;
    for (const auto& k : order) groups.push_back(byClass[k]);

    // With no room every fitted remaining panel is counted in noRoom and keeps -1.
    if (room <= 0) {
        for (const auto& g : groups) r.noRoom += int(g.members.size());
        groups.clear();
    } else if (!groups.empty()) {
        MergeOptions m;
        // The merge target is in.target capped by the room, at least 1.
        m.target = std::max(1, std::min(in.target, room));
        m.tLimit = tLimit;
        groups = mergeGroups(std::move(groups), in.panels, m, o, cache);
        // Merging can leave more groups than room; the largest groups are kept, ties in their
        // merged order.
        if (int(groups.size()) > room) {
            // Keep the classes that carry the most panels.
            std::stable_sort(groups.begin(), groups.end(),
                             [](const SetGroup& a, const SetGroup& b) { return a.members.size() > b.members.size(); });
            for (size_t g = size_t(room); g < groups.size(); ++g) r.noRoom += int(groups[g].members.size());
            groups.resize(size_t(room));
        }
    }
    // Final order: thinner classes first, and within one thickness the larger setAs first.
    std::stable_sort(groups.begin(), groups.end(), [](const SetGroup& a, const SetGroup& b) {
        if (!same(a.set.t, b.set.t)) return a.set.t < b.set.t;
        return setAs(a.set) > setAs(b.set) + kTol;
    });
    for (const auto& g : groups) {
        const int idx = int(sets.size());
        sets.push_back(g.set);
        for (int i : g.members) {
            const SetPanel& p = in.panels[size_t(i)];
            // Each member is checked again against its group's final class; a member that fails is
            // counted in noRoom and stays unassigned (-1).
            if (passesAll({&p}, g.set, o, cache))
                newSet[size_t(i)] = idx;
            else
                ++r.noRoom;
        }
    }
    r.added = int(groups.size());
    // When nothing was kept or added the original classes are returned, and panels that had one
    // are cleared through the assignments below.
    if (sets.empty()) sets = in.sets;  // nothing fitted: the classes stay, only assignments clear
    r.sets = sets;

    for (int i : designed) {
        const SetPanel& p = in.panels[size_t(i)];
        const int was = validSet(p) ? *p.forced : -1;
        // An assignment is emitted when the panel's class changes, or when its forced index is out
        // of range so it gets cleared; unchanged panels are left out.
        if (newSet[size_t(i)] != was || (!validSet(p) && p.forced)) r.assign.push_back({p.key, newSet[size_t(i)]});
    }

    // Kept plus added classes, e.g. 3 kept and 2 added give 5; the fallback copy above counts 0.
    const int count = r.added + (r.keep ? int(in.sets.size()) : 0);
    r.notice = "자동 분류 · " + std::string(typeLetter(type)) + " 분류 " + std::to_string(count);
    if (r.keep)
        r.notice += " (있는 분류로 " + std::to_string(r.kept) + " · 새 분류 " + std::to_string(r.added) + ")";
    else if (count > in.target)
        r.notice += " (목표 " + std::to_string(in.target) + ")";
    std::set<double> ts;
    // Thicknesses of the counted classes, each listed once in ascending order.
    for (int k = 0; k < count; ++k) ts.insert(sets[size_t(k)].t);
    if (!ts.empty()) {
        std::vector<std::string> tx;
        for (double t : ts) tx.push_back(mm(t));
        r.notice += " · t " + joined(tx, "/");
    }
    if (r.noFit) r.notice += " · 두께 +150 안에서 안 되는 판 " + std::to_string(r.noFit);
    if (r.noRoom) r.notice += " · 분류 8 안에 못 넣은 판 " + std::to_string(r.noRoom);
    // A warning is flagged when any panel could not be fitted or placed.
    r.warning = r.noFit > 0 || r.noRoom > 0;
    r.ok = true;
    return r;
}

// ---------------------------------------------------------------------------------------------
// Optimising selected panels (Z)

OptimiseResult optimiseSelected(const std::vector<SetPanel>& selected, const std::vector<SlabSet>& sets,
                                const SetOptions& o, CheckCache& cache, std::string_view storey) {
    OptimiseResult r;
    r.sets = sets;
    std::vector<const SetPanel*> ps;
    for (const auto& p : selected) {
        // Skipped panels are ignored; any other panel without a design aborts with a notice.
        if (p.skipped) continue;
        if (!p.designed || !p.design) {
            r.notice = "하중 영역 밖 · 판 상세에서 DL·LL 입력";
            return r;
        }
        ps.push_back(&p);
    }
    // Nothing selected or no classes: not ok and no notice.
    if (ps.empty() || sets.empty()) return r;
    const SlabSet& first = sets.front();
    const double tLimit = first.t + kThickRange;
    std::optional<double> T;
    // T is the thinnest step where every selected panel passes thickness and shear at the first
    // class's cover.
    for (double tt = first.t; tt <= tLimit + kTol; tt += kThickStep) {
        bool all = true;
        for (const SetPanel* p : ps)
            if (!thickShearPass(*p, tt, first.cv, cache)) {
                all = false;
                break;
            }
        if (all) {
            T = tt;
            break;
        }
    }
    if (!T) {
        r.notice = "두께 +150 안에서 최소두께·전단을 못 넘는 판 있음";
        return r;
    }
    int best = -1;
    // Existing classes are tested at their own thickness, not at T; the one with the smallest
    // setAs wins, ties to the lower index.
    for (int k = 0; k < int(sets.size()); ++k)
        if (passesAll(ps, sets[size_t(k)], o, cache) &&
            (best < 0 || setAs(sets[size_t(k)]) < setAs(sets[size_t(best)]) - kTol))
            best = k;
    if (best >= 0) {
        r.ok = true;
        r.set = best;
        for (const SetPanel* p : ps)
            if (!p->forced || *p->forced != best) r.changed = true;
        const std::string name = setName(best, o.scope, storey);
        r.notice = r.changed ? "선택 판 → " + name + " · " + setText(sets[size_t(best)], first)
                             : "변경 없음 · " + name + " 이 최소 배근";
        return r;
    }
    std::optional<SlabSet> fit;
    // New classes are fitted from T upwards and must also pass setAccepts at its default cap.
    for (double tt = *T; tt <= tLimit + kTol; tt += kThickStep) {
        auto s = fitSet(ps, first.type, tt, first.cv, o, cache);
        if (s && setAccepts(ps, *s, o, cache)) {
            fit = s;
            break;
        }
    }
    if (!fit) {
        r.notice = "두께 +150 안에서 만족하는 배근 없음";
        return r;
    }
    // The room limit is checked after fitting, so a fitted class is discarded when there is no
    // room.
    if (int(sets.size()) >= kMaxSets) {
        r.notice = "분류는 " + std::to_string(kMaxSets) + "개까지입니다";
        return r;
    }
    r.sets.push_back(*fit);
    r.set = int(r.sets.size()) - 1;
    r.ok = r.changed = true;
    r.notice = "새 분류 " + setName(r.set, o.scope, storey) + " · " + setText(*fit, first);
    if (fit->t > first.t + kTol) r.notice += " · 두께 " + mm(fit->t);
    r.notice += " → 선택 판";
    return r;
}

// ---------------------------------------------------------------------------------------------
// Thickness and cover (C)

ThickHint optThick(const std::vector<SetPanel>& panels, double tNow, std::optional<double> cv, CheckCache& cache) {
    ThickHint h;
    std::vector<const SetPanel*> ps;
    for (const auto& p : panels)
        if (p.designed && p.design && figuresOf(*p.design).ok) {
            ps.push_back(&p);
            // hMin is the largest minimum thickness over the designed panels.
            h.hMin = std::max(h.hMin, figuresOf(*p.design).hMin);
        }
    if (ps.empty()) {
        h.text = "설계된 판이 없습니다";
        return h;
    }
    // Rounds hMin up to 10 mm with at least 80: hMin 123.4 gives 130, hMin 120 gives 120 because
    // kTol stops float noise from pushing it to the next step.
    h.start = std::max(80.0, std::ceil(h.hMin / 10.0 - kTol) * 10.0);
    // Up to thirteen thicknesses from start in 10 mm steps, ending at the first where every panel
    // passes.
    for (int k = 0; k <= 12 && !h.t; ++k) {
        const double tt = h.start + 10.0 * k;
        bool all = true;
        for (const SetPanel* p : ps) {
            // The given cover applies to all panels; without one each panel uses its own.
            const DesignPtr d = cache.designAt(*p, tt, cv.value_or(p->cover));
            const DesignFigures f = d ? figuresOf(*d) : DesignFigures{};
            // A thickness fails when a design is missing, a ratio exceeds 1, or either required
            // face area has no ladder within sMax.
            if (!f.ok || f.hRatio > 1 + kTol || f.vRatio > 1 + kTol || !ladderFor(f.reqBottom, f.sMax) ||
                !ladderFor(f.reqTop, f.sMax)) {
                all = false;
                break;
            }
        }
        if (all) h.t = tt;
    }
    if (!h.t) {
        h.text = "최적 두께 없음. " + mm(h.start) + " mm 에서 10 단위로 120 mm 까지 올려도 전단·배근 불가. 경간·하중을 확인하십시오.";
        return h;
    }
    h.text = "최적 " + mm(*h.t) + " mm · 지금 " + mm(tNow) + " mm";
    if (same(*h.t, tNow)) h.text += " (이미 최소)";
    // Minimum thickness is shown rounded up to a whole millimetre.
    h.text += " · 최소두께 " + mm(std::ceil(h.hMin - kTol)) + " mm";
    return h;
}

ThickCoverResult applyThickCover(const std::vector<SlabSet>& sets, std::optional<double> t, std::optional<double> cv,
                                 int nSelected, int firstSelectedSet, SetScope scope, std::string_view storey) {
    ThickCoverResult r;
    r.sets = sets;
    if (!t && !cv) {
        r.notice = "두께 또는 피복 입력";
        return r;
    }
    // Thickness must be finite, above 0 and at most 3000; NaN and infinity are rejected.
    if (t && !(std::isfinite(*t) && *t > 0 && *t <= 3000)) {
        r.notice = "두께: 0 mm 초과 3000 mm 이하로 입력하십시오";
        return r;
    }
    // Cover is compared with t here only when t is given; a cover given alone is checked against
    // each class below.
    if (cv && !(std::isfinite(*cv) && *cv >= 0 && (!t || *cv < *t))) {
        r.notice = "피복: 0 mm 이상, 두께보다 작게 입력하십시오";
        return r;
    }
    // With no classes a default one is added so there is something to edit.
    if (sets.empty()) r.sets.push_back(SlabSet{});
    if (nSelected > 0) {
        // The base class is the first selected panel's class when in range, otherwise class 0.
        const int baseIdx = firstSelectedSet >= 0 && firstSelectedSet < int(r.sets.size()) ? firstSelectedSet : 0;
        SlabSet want = r.sets[size_t(baseIdx)];
        if (t) want.t = *t;
        if (cv) want.cv = *cv;
        // Rechecked after combining, e.g. cover 200 alone onto a class with t 180 fails here.
        if (want.cv >= want.t) {
            r.notice = "피복: 0 mm 이상, 두께보다 작게 입력하십시오";
            r.sets = sets;
            return r;
        }
        int idx = -1;
        // An equal existing class is reused; otherwise a new one is added if there is room. Every
        // failure returns the original classes.
        for (int k = 0; k < int(r.sets.size()); ++k)
            if (r.sets[size_t(k)] == want) {
                idx = k;
                break;
            }
        if (idx < 0) {
            if (int(r.sets.size()) >= kMaxSets) {
                r.notice = "분류가 " + std::to_string(kMaxSets) + "개라 더 만들지 못함";
                r.sets = sets;
                return r;
            }
            r.sets.push_back(want);
            idx = int(r.sets.size()) - 1;
            r.created = true;
        }
        r.set = idx;
        r.ok = true;
        r.notice = "판 " + std::to_string(nSelected) + "개 → " + (r.created ? "새 분류 " : "") +
                   setName(idx, scope, storey) + " (t " + mm(want.t) + " · 피복 " + mm(want.cv) + ")";
        return r;
    }
    // With nothing selected every class takes the new values; any class ending with cover not
    // below thickness restores the originals and aborts.
    for (auto& s : r.sets) {
        if (t) s.t = *t;
        if (cv) s.cv = *cv;
        if (s.cv >= s.t) {
            r.notice = "피복: 0 mm 이상, 두께보다 작게 입력하십시오";
            r.sets = sets;
            return r;
        }
    }
    r.storeyT = t;
    r.storeyCv = cv;
    r.ok = true;
    std::vector<std::string> parts;
    if (t) parts.push_back("t " + mm(*t));
    if (cv) parts.push_back("피복 " + mm(*cv));
    r.notice = "전 분류 → " + joined(parts, " · ");
    return r;
}

// ---------------------------------------------------------------------------------------------
// One bar diameter

UnifyResult unifyBar(const std::vector<SlabSet>& sets, std::string_view bar, const std::vector<SetPanel>& panels,
                     bool hasResult, const SetOptions& o, CheckCache& cache, std::string_view storey) {
    UnifyResult r;
    r.sets = sets;
    const std::string b(bar);
    // A bar without a rank is rejected and nothing changes.
    if (barRank(b) < 0) {
        r.notice = "철근: D10, D13, D16, D19, D22, D25 중 하나를 고르십시오";
        return r;
    }
    if (!hasResult) {
        // Without analysis results only the bar name changes; spacings are left for a later
        // recalculation.
        for (auto& s : r.sets) s.bar = b;
        r.notice = "철근 " + b + " 통일 · 간격은 해석 뒤 재산정";
        return r;
    }
    std::vector<std::string> keptNames;
    for (int k = 0; k < int(r.sets.size()); ++k) {
        SlabSet& s = r.sets[size_t(k)];
        std::vector<const SetPanel*> members;
        for (const auto& p : panels)
            if (p.designed && p.design && p.forced && *p.forced == k) members.push_back(&p);
        if (members.empty()) {
            s.bar = b;
            continue;
        }
        FitOptions f;
        f.bar = b;
        // Refits with only this bar at the class's own thickness and cover; success replaces the
        // whole class including spacings, failure keeps it unchanged and lists it.
        auto fit = fitSet(members, s.type, s.t, s.cv, o, cache, f);
        if (fit) {
            s = *fit;
        } else {
            r.keptSets.push_back(k);
            keptNames.push_back(setName(k, o.scope, storey));
        }
    }
    r.notice = "철근 " + b + " 통일 · 간격 재산정";
    if (!keptNames.empty()) r.notice += " · " + joined(keptNames, ", ") + " 은 " + b + " 로 불가, 유지";
    return r;
}

// ---------------------------------------------------------------------------------------------
// Keyboard

std::optional<TypedSet> parseTypedSet(std::string_view typed) {
    size_t i = 0;
    int n = 0;
    // Reads leading digits, rejecting as soon as the value exceeds 1000, so the int cannot
    // overflow.
    while (i < typed.size() && typed[i] >= '0' && typed[i] <= '9') {
        n = n * 10 + (typed[i] - '0');
        if (n > 1000) return std::nullopt;
        ++i;
    }
    // At least one digit and a value of 1 or more are needed: "0" and "b2" give nullopt.
    if (i == 0 || n < 1) return std::nullopt;
    TypedSet t;
    t.n = n;
    if (i < typed.size()) {
        const unsigned char c = static_cast<unsigned char>(typed[i]);
        // At most one trailing letter, stored upper-case: "12b" gives 12 and "B", "3bb" gives
        // nullopt.
        if (i + 1 != typed.size() || !std::isalpha(c)) return std::nullopt;
        t.suffix = std::string(1, char(std::toupper(c)));
    }
    return t;
}

std::string assignNotice(int nSelected, int set, SetScope scope, std::string_view storey) {
    return "판 " + std::to_string(nSelected) + "개 → " + setName(set, scope, storey);
}

KeyAssignResult assignByNumber(const std::vector<SlabSet>& sets, int n, std::string_view suffix, int nSelected,
                               SetScope scope, std::string_view storey) {
    KeyAssignResult r;
    r.sets = sets;
    // n below 1 returns not ok with no notice.
    if (n < 1) return r;
    if (n > kMaxSets) {
        r.notice = "분류는 " + std::to_string(kMaxSets) + "개까지입니다";
        return r;
    }
    if (r.sets.empty()) r.sets.push_back(SlabSet{});
    // Missing classes are filled with copies of the last one: 2 classes and n = 4 add two copies
    // of class 2, created 2, and set index 3.
    while (int(r.sets.size()) < n) {
        r.sets.push_back(r.sets.back());
        ++r.created;
    }
    r.set = n - 1;
    r.suffix = std::string(suffix);
    r.ok = true;
    r.notice = "판 " + std::to_string(nSelected) + "개 → " + panelLabel(r.set, scope, storey, r.suffix);
    return r;
}

}  // namespace kesto::slab
