/*
 * Prepares beams for design and turns the results into model output. depthPlan groups beams by
 * storey and kind and picks each group's depth from the engine's minimum depth, which applyDepth
 * writes back. designAll then designs each beam and may widen it in BSTEP increments, and
 * deflectAll adds service deflection checks. groupNames merges designed beams with identical
 * section-and-rebar keys into named groups, assignSectIds numbers them, and mgtText and genWrites
 * serialise them, so that order of calls matters. stdPlan and stdApply use a shared VerifyCache to
 * trade the number of rebar types against steel weight within each storey/kind/size bucket, and
 * must see the same results vector.
 */
#include "modules/beam/prep/beambridge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "core/gen/genmodel.h"

namespace kesto::beam {

namespace {
// Marks cost and DP cells that have no feasible option; std::isfinite filters them out later.
constexpr double kInf = std::numeric_limits<double>::infinity();
namespace kc = kesto::concrete;

// Prints with four decimals, then strips trailing zeros and a bare point: 250.0 gives "250.0000",
// then "250"; 0.125 gives "0.125". Tiny negatives print as "-0.0000" and end as "0". Keys built
// from sizes depend on this, so equal values give equal strings.
std::string fmtNum(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", v);
    std::string s = b;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0" || s.empty()) s = "0";
    return s;
}
// Pads with spaces to width w; a longer string is returned whole, never truncated.
std::string padL(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }
std::string padR(const std::string& s, std::size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); }
// Integers print without a decimal point and other numbers go through fmtNum; strings, null or
// structured values give an empty string, which callers treat as absent.
std::string textOf(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number()) return fmtNum(j.get<double>());
    return "";
}
// Looks up a record by its decimal id under the named table. A missing table, a non-object table
// or an unknown id returns a static null Json, so the reference stays valid and callers can chain
// gen::member without checks.
const Json& entry(const Json& db, const char* key, long long id) {
    static const Json none;
    const Json& recs = gen::member(db, key);
    if (!recs.is_object()) return none;
    auto it = recs.find(std::to_string(id));
    return it == recs.end() ? none : *it;
}
// Diameter of the tie bar; 9.53 is used when kc::bar does not recognise the name.
double tieDbOf(const std::string& tie) {
    auto b = kc::bar(tie);
    return b ? b->db : 9.53;
}
// Position of d in MAIN, or -1 if it is not listed; repFix takes the highest index across designs
// as the envelope diameter.
int mainIndex(const std::string& d) {
    auto it = std::find(MAIN.begin(), MAIN.end(), d);
    return it == MAIN.end() ? -1 : static_cast<int>(it - MAIN.begin());
}
// Maps 0, 1 and 2 to the I, M and J zones; any other index also yields J.
const members::Zone& zoneAt(const members::Zones& z, int i) { return i == 0 ? z.I : i == 1 ? z.M : z.J; }
}  // namespace

// Joins element ids with a middle dot: {12, 13} gives "12·13", and an empty id list gives an empty
// string. depthPlan matches these keys against DepthOptions::gov.
std::string beamKey(const members::Beam& b) {
    std::string s;
    for (std::size_t i = 0; i < b.ids.size(); ++i) s += (i ? "·" : "") + std::to_string(b.ids[i]);
    return s;
}

// Row key for depth grouping, e.g. story "3F" and kind 'G' give "3F|G"; it is also the key into
// the gov and fix option maps.
std::string depthKey(const std::string& story, char kind) { return story + "|" + std::string(1, kind); }

// The final return covers enum values outside the listed cases.
std::string_view stateName(BeamResult::State s) {
    switch (s) {
        case BeamResult::State::Ok: return "ok";
        case BeamResult::State::Ng: return "ng";
        case BeamResult::State::NoForce: return "noforce";
        case BeamResult::State::Error: return "error";
    }
    return "error";
}

// Copies size, span and support condition into an engine beam. An empty condition becomes
// "simple". Zone forces are copied only when zones are given; otherwise the engine beam keeps its
// default zone forces.
Beam engineBeam(const members::Beam& b, const std::optional<members::Zones>& z) {
    Beam e;
    e.b = b.b;
    e.h = b.h;
    e.L = b.L;
    e.cond = b.cond.empty() ? "simple" : b.cond;
    if (z)
        for (int i = 0; i < 3; ++i) {
            const members::Zone& s = zoneAt(*z, i);
            e.zones[static_cast<std::size_t>(i)] = {s.Mpos, s.Mneg, s.V};
        }
    return e;
}

// ---------------------------------------------------------------- depth

std::vector<DepthRow> depthPlan(const std::vector<members::Beam>& beams, const DepthOptions& o) {
    // Maps each depth key to its index in rows, so rows stay in first-seen order until the final
    // sort.
    std::map<std::string, std::size_t> at;
    std::vector<DepthRow> rows;
    for (int i = 0; i < static_cast<int>(beams.size()); ++i) {
        const members::Beam& b = beams[static_cast<std::size_t>(i)];
        const std::string k = depthKey(b.story, b.kind);
        auto it = at.find(k);
        if (it == at.end()) {
            DepthRow r;
            r.key = k;
            r.story = b.story;
            r.storyLevel = b.storyLevel;
            r.kind = b.kind;
            it = at.emplace(k, rows.size()).first;
            rows.push_back(std::move(r));
        }
        // members holds indices into beams, not copies.
        rows[it->second].members.push_back(i);
    }
    // A non-positive step falls back to HSTEP.
    const double step = o.step > 0 ? o.step : HSTEP;
    for (DepthRow& r : rows) {
        std::vector<int> considered;
        // When gov lists beam keys for this row, only matching members govern the depth, and
        // picked counts them. If none match, considered stays empty and every member is used
        // instead.
        if (auto g = o.gov.find(r.key); g != o.gov.end()) {
            const std::set<std::string> keys(g->second.begin(), g->second.end());
            for (int m : r.members)
                if (keys.count(beamKey(beams[static_cast<std::size_t>(m)]))) {
                    considered.push_back(m);
                    r.govKeys.push_back(beamKey(beams[static_cast<std::size_t>(m)]));
                }
            r.picked = static_cast<int>(considered.size());
        }
        if (considered.empty()) considered = r.members;
        for (int m : considered) {
            const members::Beam& b = beams[static_cast<std::size_t>(m)];
            const double need = BeamEngine::minDepth(b.L, b.cond, o.fy);
            // Only a need larger by more than 1e-9 replaces the current one, so ties keep the
            // earliest member in from; from < 0 means no member has been seen yet.
            if (r.from < 0 || need > r.need + 1e-9) {
                r.need = need;
                r.from = m;
            }
        }
        // Rounds the need up to a multiple of step, but treats values within 1e-9 of a multiple as
        // exact. With step 50, a need of 612.3 gives q = 12.246, which becomes 13 × 50 = 650,
        // while 600.0000000001 stays at 600.
        const double q = r.need / step;
        const double rq = std::round(q);
        r.autoH = (std::fabs(q - rq) <= 1e-9 ? rq : std::ceil(q)) * step;
        r.h = r.autoH;
        // Only a positive override replaces the depth, and manual is set only when it differs from
        // the automatic value, so fixing a row to its own autoH does not count as manual.
        if (auto f = o.fix.find(r.key); f != o.fix.end() && f->second > 0) {
            r.h = f->second;
            r.manual = std::fabs(f->second - r.autoH) > 1e-9;
        }
    }
    // Higher storey levels come first, then kinds ordered by character; the stable sort keeps
    // first-seen order among equal rows.
    std::stable_sort(rows.begin(), rows.end(), [](const DepthRow& a, const DepthRow& b) {
        if (a.storyLevel != b.storyLevel) return a.storyLevel > b.storyLevel;
        return a.kind < b.kind;  // B before G
    });
    return rows;
}

// When h0 is given, it receives every beam's depth before any change, indexed like beams. The
// return value counts member assignments that actually altered a depth.
int applyDepth(std::vector<members::Beam>& beams, const std::vector<DepthRow>& plan, std::vector<double>* h0) {
    if (h0) {
        h0->resize(beams.size());
        for (std::size_t i = 0; i < beams.size(); ++i) (*h0)[i] = beams[i].h;
    }
    int changed = 0;
    for (const DepthRow& r : plan) {
        // The negated test also skips NaN depths as well as zero or negative ones.
        if (!(r.h > 0)) continue;
        for (int m : r.members) {
            members::Beam& b = beams[static_cast<std::size_t>(m)];
            if (std::fabs(b.h - r.h) > 1e-9) ++changed;
            b.h = r.h;
        }
    }
    return changed;
}

// ---------------------------------------------------------------- design

std::vector<BeamResult> designAll(const std::vector<members::Beam>& beams, const members::ForceTable& forces,
                                  const Options& opt, const GrowOptions& grow) {
    // Produces exactly one result per input beam, in input order, so result indices match beam
    // indices.
    std::vector<BeamResult> out;
    out.reserve(beams.size());
    for (const members::Beam& b : beams) {
        BeamResult r;
        r.beam = b;
        r.b0 = b.b;
        r.h0 = b.h;
        r.zones = members::zonesOf(b, forces);
        // A beam without zone forces is kept with no design and its default state, and no engine
        // call is made.
        if (!r.zones) {
            out.push_back(std::move(r));
            continue;
        }
        try {
            Beam eb = engineBeam(b, r.zones);
            DesignResult d = BeamEngine::design(eb, opt);
            // Width growth runs only when it is enabled and the first design had no input error;
            // it repeats while the design is still not ok.
            if (grow.autoW && d.status == Status::ok) {
                static const std::map<long long, double> none;
                // The cap is at least the current width, so growth never narrows a beam.
                r.bCap = std::max(b.b, members::bMaxOf(b, grow.widths ? *grow.widths : none, 0));
                while (!d.ok) {
                    // Steps to the next BSTEP multiple above the current width, capped at bCap.
                    // With BSTEP 50, 300 becomes 350 and 320 becomes 350, which snaps odd widths
                    // onto the grid.
                    const double next = std::min(std::floor(eb.b / BSTEP + 1e-9) * BSTEP + BSTEP, r.bCap);
                    // Stops once the cap allows no wider value.
                    if (next <= eb.b) break;
                    eb.b = next;
                    ++r.bGrew;
                    d = BeamEngine::design(eb, opt);
                    // An input error at a wider trial stops growth, and that error is reported
                    // below.
                    if (d.status != Status::ok) break;
                }
                // bAuto is set only if the beam was actually widened. The result's width takes the
                // last trial even if the beam still fails.
                r.bAuto = r.bGrew > 0;
                r.beam.b = eb.b;
            }
            if (d.status != Status::ok) {
                r.state = BeamResult::State::Error;
                // Uses the first engine warning as the message, or a fixed fallback text when
                // there are none.
                r.error = d.warnings.empty() ? "입력 오류" : d.warnings.front().message;
            } else {
                r.state = d.ok ? BeamResult::State::Ok : BeamResult::State::Ng;
                r.design = std::move(d);
            }
        } catch (const std::exception& e) {
            r.state = BeamResult::State::Error;
            r.error = e.what();
        }
        out.push_back(std::move(r));
    }
    return out;
}

// ---------------------------------------------------------------- deflection

std::array<ZoneSteel, 3> faceOf(const DesignResult& d, const Options& opt) {
    // Converts each zone's top and bottom bars into steel area, effective depth and distance to
    // the bar centroid (cover + tie diameter + half the main bar). For example, cover 40, tie 10
    // and bar 22 give 40 + 10 + 11 = 61. Faces with no bars become nullopt.
    std::array<ZoneSteel, 3> out{};
    const double tieDb = tieDbOf(d.tie.empty() ? opt.tie : d.tie);
    for (std::size_t i = 0; i < 3; ++i) {
        auto one = [&](const Face& f) -> std::optional<FaceSteel> {
            if (!f.bars || f.bars->n <= 0) return std::nullopt;
            return FaceSteel{f.bars->As, f.d, opt.cover + tieDb + f.bars->db / 2.0};
        };
        out[i].top = one(d.zones[i].top);
        out[i].bot = one(d.zones[i].bot);
    }
    return out;
}

// Clears earlier deflection output on every result so a rerun leaves nothing stale. Beams that are
// skipped get a reason tag in deflWhy, and the function returns how many beams were computed.
int deflectAll(std::vector<BeamResult>& results, const members::ForceTable& service, const std::string& caseD,
               const std::string& caseL, const Options& opt) {
    int n = 0;
    for (BeamResult& r : results) {
        r.defl.reset();
        r.deflWhy.clear();
        if (!r.designed()) {
            r.deflWhy = "nodesign";
            continue;
        }
        std::optional<members::Zones> zd, zl;
        // An empty case name skips that load case; at least one of dead or live load must produce
        // zones.
        if (!caseD.empty()) zd = members::zonesOf(r.beam, service, &caseD);
        if (!caseL.empty()) zl = members::zonesOf(r.beam, service, &caseL);
        if (!zd && !zl) {
            r.deflWhy = "noforce";
            continue;
        }
        std::array<ZoneService, 3> m{};
        for (int i = 0; i < 3; ++i) {
            // Only service moments are passed; shear from the service zones is not used.
            if (zd) m[static_cast<std::size_t>(i)].D = {zoneAt(*zd, i).Mpos, zoneAt(*zd, i).Mneg};
            if (zl) m[static_cast<std::size_t>(i)].L = {zoneAt(*zl, i).Mpos, zoneAt(*zl, i).Mneg};
        }
        try {
            // Geometry and ultimate zones come from the design stage, while service moments are
            // passed separately; an engine error or exception only tags the beam.
            DeflectResult d = BeamEngine::deflect(engineBeam(r.beam, r.zones), faceOf(*r.design, opt), m, opt);
            if (d.status != Status::ok) {
                r.deflWhy = "error";
                continue;
            }
            r.defl = std::move(d);
            ++n;
        } catch (const std::exception&) {
            r.deflWhy = "error";
        }
    }
    return n;
}

// ---------------------------------------------------------------- groups

namespace {
// "-" for a face without bars; otherwise the bar count followed by the diameter string.
std::string faceKey(const Face& f) {
    if (!f.bars || f.bars->n <= 0) return "-";
    return std::to_string(f.bars->n) + f.bars->dia;
}
// Largest Mpos or Mneg over the three zones, floored at 0, and 0 when there are no zones;
// groupNames uses it as the last tiebreaker.
double maxMoment(const BeamResult& r) {
    double m = 0;
    if (!r.zones) return 0;
    for (int i = 0; i < 3; ++i) m = std::max({m, zoneAt(*r.zones, i).Mpos, zoneAt(*r.zones, i).Mneg});
    return m;
}
double worstRatio(const DesignResult& d) { return d.zones[static_cast<std::size_t>(d.worst)].ratio; }
}  // namespace

// Beams with identical keys share one group. The key combines width x depth, main diameter, each
// zone's top/bottom bars, tie, legs and end/mid spacing. Undesigned beams get an empty key and are
// excluded earlier.
std::string gkey(const BeamResult& r) {
    if (!r.designed()) return "";
    const DesignResult& d = *r.design;
    std::string k = fmtNum(r.beam.b) + "x" + fmtNum(r.beam.h) + "|" + d.dia;
    for (const auto& z : d.zones) k += "|" + faceKey(z.top) + "/" + faceKey(z.bot);
    k += "|" + d.tie + "|" + std::to_string(d.legs) + "|" + (d.sEnd ? fmtNum(*d.sEnd) : "-") + "|" +
         (d.sMid ? fmtNum(*d.sMid) : "-");
    return k;
}

std::vector<Group> groupNames(std::vector<BeamResult>& results, const std::vector<members::StoreyLevel>& stories) {
    // Storeys in order, girders first; a beam without a storey comes last.
    std::map<std::pair<int, int>, std::vector<int>> by;
    // Resets group and name on every result, so undesigned beams end with group -1 and an empty
    // name.
    for (int i = 0; i < static_cast<int>(results.size()); ++i) {
        BeamResult& r = results[static_cast<std::size_t>(i)];
        r.group = -1;
        r.name.clear();
        if (!r.designed()) continue;
        // A missing storey index maps to INT_MAX, so the ordered map puts those beams after every
        // storey.
        const int si = r.beam.storyIndex < 0 ? std::numeric_limits<int>::max() : r.beam.storyIndex;
        by[{si, r.beam.kind == 'G' ? 0 : 1}].push_back(i);
    }
    std::vector<Group> out;
    for (auto& [k, idx] : by) {
        std::vector<Group> gs;
        std::vector<double> mmax;
        std::map<std::string, std::size_t> at;
        for (int i : idx) {
            BeamResult& r = results[static_cast<std::size_t>(i)];
            const std::string key = gkey(r);
            auto it = at.find(key);
            if (it == at.end()) {
                Group g;
                g.key = key;
                g.story = r.beam.story;
                g.storyIndex = r.beam.storyIndex;
                g.kind = r.beam.kind;
                g.b = r.beam.b;
                g.h = r.beam.h;
                g.design = *r.design;
                it = at.emplace(key, gs.size()).first;
                gs.push_back(std::move(g));
                mmax.push_back(0);
            }
            Group& g = gs[it->second];
            g.members.push_back(i);
            // ng counts members whose state is not Ok; ratio keeps the worst ratio among members.
            if (r.state != BeamResult::State::Ok) ++g.ng;
            g.ratio = std::max(g.ratio, worstRatio(*r.design));
            mmax[it->second] = std::max(mmax[it->second], maxMoment(r));
        }
        std::vector<std::size_t> order(gs.size());
        for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Larger b·h first, then more total steel, then more members, then a larger peak moment;
        // the stable sort keeps first-seen order on full ties.
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
            const Group& A = gs[a];
            const Group& B = gs[b];
            if (A.b * A.h != B.b * B.h) return A.b * A.h > B.b * B.h;
            if (A.design.totalAs != B.design.totalAs) return A.design.totalAs > B.design.totalAs;
            if (A.members.size() != B.members.size()) return A.members.size() > B.members.size();
            return mmax[a] > mmax[b];
        });
        const int si = k.first;
        // The prefix comes from the storey name only for a valid index, so the INT_MAX bucket gets
        // none.
        const std::string prefix = si >= 0 && si < static_cast<int>(stories.size())
                                       ? members::storyPrefix(stories[static_cast<std::size_t>(si)].name)
                                       : std::string();
        int no = 0;
        for (std::size_t o : order) {
            Group g = std::move(gs[o]);
            // Numbers restart in each storey/kind bucket: with prefix P, girders become PG1, PG2
            // and so on, in the sorted order.
            g.name = prefix + std::string(1, g.kind) + std::to_string(++no);
            for (int m : g.members) {
                results[static_cast<std::size_t>(m)].name = g.name;
                // The group index is the position in out across all buckets, which matches the
                // returned vector.
                results[static_cast<std::size_t>(m)].group = static_cast<int>(out.size());
            }
            out.push_back(std::move(g));
        }
    }
    return out;
}

// Numbers groups above every numeric SECT key already in the model. Each change of storey index
// starts a band 100 higher, so groups must arrive ordered by storey, as groupNames returns them.
void assignSectIds(std::vector<Group>& groups, const Json& db) {
    std::set<long long> used;
    long long max = 0;
    const Json& sect = gen::member(db, "SECT");
    if (sect.is_object())
        for (const auto& [k, v] : sect.items()) {
            auto n = gen::numberOf(Json(k));
            if (!n) continue;
            used.insert(static_cast<long long>(*n));
            max = std::max(max, static_cast<long long>(*n));
        }
    // Rounds just above the highest existing id up to a hundred, with a minimum of 1000. A maximum
    // of 1234 gives (1235 + 99) / 100 × 100 = 1300, and an empty table gives 1000.
    const long long base = std::max(1000LL, ((max + 1 + 99) / 100) * 100);
    long long last = 0, band = 0, next = 0;
    int si = -1;
    int prev = std::numeric_limits<int>::min();
    for (Group& g : groups) {
        if (g.storyIndex != prev) {
            prev = g.storyIndex;
            ++si;
            band = base + 100LL * si;
            // If the previous storey overflowed past this band's start, the band begins just after
            // the last id used, so ids never go down.
            if (last >= band) band = last + 1;
            next = band;
        }
        // Ids advance in steps of 5 and skip taken numbers, so the first group of a band at 1300
        // gets 1305 and the next gets 1310.
        next += 5;
        while (used.count(next)) next += 5;
        g.sectId = next;
        used.insert(next);
        last = next;
    }
}

// ---------------------------------------------------------------- unification

double dsgAs(const DesignResult& d) {
    double s = 0;
    for (const auto& z : d.zones)
        for (const Face* f : {&z.top, &z.bot})
            if (f->bars) s += f->bars->As;
    return s;
}

// Steel weight proportional to As × L with fixed factors; stdPlan uses it for every weight it
// compares, so costs stay consistent.
double barKg(double As, double L) { return As * L / 3.0 * 7.85e-6; }

// Captures the arrangement of a design: diameter, tie, legs, spacings and per-face bar counts with
// their layer split. Faces without bars become nullopt.
Fixed fixedOf(const DesignResult& d) {
    Fixed f;
    f.dia = d.dia;
    f.tie = d.tie;
    f.legs = d.legs;
    f.sEnd = d.sEnd;
    f.sMid = d.sMid;
    for (std::size_t i = 0; i < 3; ++i) {
        auto one = [](const Face& face) -> std::optional<FixedFace> {
            if (!face.bars || face.bars->n <= 0) return std::nullopt;
            return FixedFace{face.bars->n, face.bars->n1, face.bars->n2};
        };
        f.zones[i].top = one(d.zones[i].top);
        f.zones[i].bot = one(d.zones[i].bot);
    }
    return f;
}

// Absent faces write "0" and absent layer counts write -1. Equal keys mean equal arrangements,
// which is what lets VerifyCache reuse a verification.
std::string fixKey(const Fixed& f) {
    std::string k = f.dia + "|" + f.tie.value_or("") + "|" + std::to_string(f.legs.value_or(0)) + "|" +
                    (f.sEnd ? fmtNum(*f.sEnd) : "-") + "|" + (f.sMid ? fmtNum(*f.sMid) : "-");
    for (const auto& z : f.zones)
        for (const auto* ff : {&z.top, &z.bot}) {
            if (!*ff) k += "|0";
            else k += "|" + std::to_string((*ff)->n) + "." + std::to_string((*ff)->n1.value_or(-1)) + "." +
                      std::to_string((*ff)->n2.value_or(-1));
        }
    return k;
}

// Total bar count times the single-bar area of the main diameter; an unknown diameter gives 0.
double fixAs(const Fixed& f) {
    auto b = kc::bar(f.dia);
    if (!b) return 0;
    int n = 0;
    for (const auto& z : f.zones)
        for (const auto* ff : {&z.top, &z.bot})
            if (*ff) n += (*ff)->n;
    return n * b->area;
}

// Builds one arrangement covering every given design. It takes the highest MAIN diameter, the
// thickest tie, the most legs (at least 2), the tightest spacing (300 when absent) and the largest
// As per zone face. Bar counts are then derived for the width. Returns nullopt for an empty list,
// when no diameter is in MAIN, or when a face would need more than two layers.
std::optional<Fixed> repFix(const std::vector<const DesignResult*>& designs, double b, const Options& opt) {
    if (designs.empty()) return std::nullopt;
    Fixed f;
    int dia = -1;
    double tieDb = -1;
    int legs = 2;
    std::optional<double> sEnd, sMid;
    std::array<std::array<double, 2>, 3> area{};
    for (const DesignResult* d : designs) {
        dia = std::max(dia, mainIndex(d->dia));
        const std::string tie = d->tie.empty() ? opt.tie : d->tie;
        if (tieDbOf(tie) > tieDb) {
            tieDb = tieDbOf(tie);
            f.tie = tie;
        }
        legs = std::max(legs, d->legs);
        const double e = d->sEnd.value_or(300), m = d->sMid.value_or(300);
        sEnd = sEnd ? std::min(*sEnd, e) : e;
        sMid = sMid ? std::min(*sMid, m) : m;
        for (std::size_t i = 0; i < 3; ++i) {
            if (d->zones[i].top.bars) area[i][0] = std::max(area[i][0], d->zones[i].top.bars->As);
            if (d->zones[i].bot.bars) area[i][1] = std::max(area[i][1], d->zones[i].bot.bars->As);
        }
    }
    // None of the designs used a diameter listed in MAIN.
    if (dia < 0) return std::nullopt;
    f.dia = std::string(MAIN[static_cast<std::size_t>(dia)]);
    f.legs = legs;
    f.sEnd = sEnd;
    f.sMid = sMid;
    const auto bar = kc::bar(f.dia);
    // Bars that fit in one layer at this width, using the envelope tie diameter.
    const int per = BeamEngine::maxPerLayer(b, opt.cover, tieDb, bar->db);
    for (std::size_t i = 0; i < 3; ++i)
        for (int t = 0; t < 2; ++t) {
            const double As = area[i][static_cast<std::size_t>(t)];
            if (!(As > 0)) continue;
            // The -1e-6 keeps an area that equals k bars from rounding up to k + 1; at least two
            // bars are used. For example, As 1500 with a bar area of 387 gives 3.88, so 4 bars;
            // with per = 3 this becomes n1 3 and n2 1.
            const int n = std::max(2, static_cast<int>(std::ceil(As / bar->area - 1e-6)));
            if (n > 2 * per) return std::nullopt;
            const int n1 = std::min(n, per);
            FixedFace ff{n, n1, n - n1};
            (t == 0 ? f.zones[i].top : f.zones[i].bot) = ff;
        }
    return f;
}

// Memoises engine verification by beam index and arrangement key, and runs counts real engine
// calls. The key ignores eb and opt, so an index must always refer to the same beam and options.
// References stay valid because std::map nodes do not move.
const DesignResult& VerifyCache::get(int beam, const Fixed& fix, const Beam& eb, const Options& opt) {
    auto key = std::make_pair(beam, fixKey(fix));
    auto it = m_map.find(key);
    if (it != m_map.end()) return it->second;
    ++runs;
    return m_map.emplace(key, BeamEngine::verify(eb, fix, opt)).first->second;
}

StdPlan stdPlan(const std::vector<BeamResult>& results, const Options& opt, VerifyCache& cache) {
    StdPlan plan;
    std::set<std::string> fixedTypes;
    std::map<std::string, std::size_t> bucketAt;
    // Designed beams that are not Ok keep their design as fixed types, counted by
    // storey/kind/size/arrangement. Ok beams are bucketed by storey index, kind and size, and each
    // distinct arrangement inside a bucket becomes a level.
    for (int i = 0; i < static_cast<int>(results.size()); ++i) {
        const BeamResult& r = results[static_cast<std::size_t>(i)];
        if (!r.designed()) continue;
        const std::string size = fmtNum(r.beam.b) + "x" + fmtNum(r.beam.h);
        const Fixed fx = fixedOf(*r.design);
        const std::string lk = fixKey(fx);
        if (r.state != BeamResult::State::Ok) {
            fixedTypes.insert(r.beam.story + "|" + std::string(1, r.beam.kind) + "|" + size + "|" + lk);
            // Fixed beams add their own design weight to every row of the plan.
            plan.fixedWeight += barKg(dsgAs(*r.design), r.beam.L);
            continue;
        }
        const std::string bk = std::to_string(r.beam.storyIndex) + "|" + std::string(1, r.beam.kind) + "|" + size;
        auto it = bucketAt.find(bk);
        if (it == bucketAt.end()) {
            StdBucket b;
            b.story = r.beam.story;
            b.kind = r.beam.kind;
            b.b = r.beam.b;
            b.h = r.beam.h;
            it = bucketAt.emplace(bk, plan.buckets.size()).first;
            plan.buckets.push_back(std::move(b));
        }
        StdBucket& b = plan.buckets[it->second];
        // Levels are found by arrangement key, so identical arrangements share a level.
        auto lv = std::find_if(b.levels.begin(), b.levels.end(), [&](const StdBucket::Level& l) { return l.key == lk; });
        if (lv == b.levels.end()) {
            b.levels.push_back({fx, dsgAs(*r.design), lk, {}});
            lv = b.levels.end() - 1;
        }
        lv->members.push_back(i);
    }
    plan.fixedTypes = static_cast<int>(fixedTypes.size());

    for (StdBucket& b : plan.buckets) {
        // Sorts levels by design steel ascending, with the key as tiebreaker, so a contiguous
        // range i..j merges lighter levels up toward heavier ones.
        std::stable_sort(b.levels.begin(), b.levels.end(), [](const StdBucket::Level& a, const StdBucket::Level& c) {
            if (a.As != c.As) return a.As < c.As;
            return a.key < c.key;
        });
        const int L = static_cast<int>(b.levels.size());
        const auto Ls = static_cast<std::size_t>(L);
        // cost[i][j] is the weight if levels i..j all take one envelope, or infinity if that
        // envelope fails.
        std::vector<std::vector<double>> cost(Ls, std::vector<double>(Ls, kInf));
        b.env.assign(Ls, std::vector<std::optional<Fixed>>(Ls));
        for (int j = 0; j < L; ++j) {
            std::vector<const DesignResult*> ds;
            std::vector<int> mem;
            // Extending the range downward from j accumulates designs and members, so the envelope
            // for [i, j] covers everything in i..j. A failed range is skipped, but wider ranges
            // are still tried.
            for (int i = j; i >= 0; --i) {
                for (int m : b.levels[static_cast<std::size_t>(i)].members) {
                    ds.push_back(&*results[static_cast<std::size_t>(m)].design);
                    mem.push_back(m);
                }
                std::optional<Fixed> env = repFix(ds, b.b, opt);
                if (!env) continue;
                const double As = fixAs(*env);
                double sum = 0;
                bool ok = true;
                for (int m : mem) {
                    const BeamResult& r = results[static_cast<std::size_t>(m)];
                    const DesignResult& v = cache.get(m, *env, engineBeam(r.beam, r.zones), opt);
                    // The range is infeasible if any member fails verification with the envelope.
                    if (v.status != Status::ok || !v.ok) {
                        ok = false;
                        break;
                    }
                    // Each member is charged the envelope's steel over its own span.
                    sum += barKg(As, r.beam.L);
                }
                if (!ok) continue;
                cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = sum;
                b.env[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = std::move(env);
            }
        }
        // A level on its own keeps its own arrangement and weight.
        for (int j = 0; j < L; ++j) {
            // These diagonal costs replace the envelope cost for single levels; env[j][j] may
            // still hold an envelope, but stdApply ignores it when i equals j.
            double sum = 0;
            for (int m : b.levels[static_cast<std::size_t>(j)].members)
                sum += barKg(b.levels[static_cast<std::size_t>(j)].As, results[static_cast<std::size_t>(m)].beam.L);
            cost[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] = sum;
        }
        // dp[m][j] is the least weight covering levels 0..j with m + 1 ranges, and from[m][j] is
        // the start of the last range, which stdApply uses to backtrack.
        std::vector<std::vector<double>> dp(Ls, std::vector<double>(Ls, kInf));
        b.from.assign(Ls, std::vector<int>(Ls, -1));
        for (int j = 0; j < L; ++j) {
            dp[0][static_cast<std::size_t>(j)] = cost[0][static_cast<std::size_t>(j)];
            b.from[0][static_cast<std::size_t>(j)] = 0;
        }
        for (int m = 1; m < L; ++m)
            for (int j = m; j < L; ++j)
                for (int i = m; i <= j; ++i) {
                    // The last range is i..j, added to the best m-range cover of levels 0..i-1.
                    const double v = dp[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(i - 1)] +
                                     cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                    // Only a strict improvement beyond 1e-9 replaces the entry, so ties keep the
                    // smallest i.
                    if (v < dp[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] - 1e-9) {
                        dp[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] = v;
                        b.from[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] = i;
                    }
                }
        b.curve.resize(Ls);
        // curve[m] is the least weight for the whole bucket using m + 1 types, or infinity if that
        // count is impossible.
        for (int m = 0; m < L; ++m) b.curve[static_cast<std::size_t>(m)] = dp[static_cast<std::size_t>(m)][Ls - 1];
    }

    // Knapsack across buckets: best[t] is the least total weight using t types, and pick[t] lists
    // how many types each bucket uses; it starts from zero types and zero weight.
    std::vector<double> best{0};
    std::vector<std::vector<int>> pick{{}};
    for (const StdBucket& b : plan.buckets) {
        const std::size_t L = b.curve.size();
        std::vector<double> nb(best.size() + L, kInf);
        std::vector<std::vector<int>> np(best.size() + L);
        for (std::size_t t = 0; t < best.size(); ++t) {
            if (!std::isfinite(best[t])) continue;
            for (std::size_t m = 0; m < L; ++m) {
                if (!std::isfinite(b.curve[m])) continue;
                const double v = best[t] + b.curve[m];
                // Choosing curve index m uses m + 1 types in this bucket.
                const std::size_t tt = t + m + 1;
                if (v < nb[tt] - 1e-9) {
                    nb[tt] = v;
                    np[tt] = pick[t];
                    np[tt].push_back(static_cast<int>(m + 1));
                }
            }
        }
        best = std::move(nb);
        pick = std::move(np);
    }
    for (std::size_t t = 0; t < best.size(); ++t) {
        if (!std::isfinite(best[t])) continue;
        // A total of zero types is only valid when there are no buckets at all.
        if (t == 0 && !plan.buckets.empty()) continue;
        StdRow row;
        // Rows report totals that include the fixed types and fixed weight, and they appear in
        // ascending type count.
        row.types = static_cast<int>(t) + plan.fixedTypes;
        row.weight = best[t] + plan.fixedWeight;
        row.pick = pick[t];
        plan.rows.push_back(std::move(row));
    }
    if (plan.rows.empty()) return plan;
    // The last row, with the most types, is the base. The recommended row is the first one where
    // the next row saves less than 1% of the base weight. With a base of 1000 and rows 1200, 1050,
    // 1045 and 1000, the first drop of 150 is at least 10, but 1050 to 1045 saves only 5, so the
    // 1050 row is recommended.
    plan.rows.back().base = true;
    const double baseW = plan.rows.back().weight;
    plan.recommended = static_cast<int>(plan.rows.size()) - 1;
    for (std::size_t i = 0; i + 1 < plan.rows.size(); ++i)
        if (plan.rows[i].weight - plan.rows[i + 1].weight < 0.01 * baseW) {
            plan.recommended = static_cast<int>(i);
            break;
        }
    plan.rows[static_cast<std::size_t>(plan.recommended)].recommended = true;
    return plan;
}

// Rows ascend in type count, so this returns the row with the most types within cap, or row 0 when
// even the first row exceeds cap.
int stdRowFor(const StdPlan& plan, int cap) {
    int row = -1;
    for (int i = 0; i < static_cast<int>(plan.rows.size()); ++i)
        if (plan.rows[static_cast<std::size_t>(i)].types <= cap) row = i;
    return row < 0 ? 0 : row;
}

// Backtracks each bucket's from table for the chosen row's type counts. Beam indices refer to the
// results that stdPlan was built from. Returns how many beams changed group key.
int stdApply(std::vector<BeamResult>& results, const StdPlan& plan, int row, const Options& opt, VerifyCache& cache) {
    if (row < 0 || row >= static_cast<int>(plan.rows.size())) return 0;
    const StdRow& r = plan.rows[static_cast<std::size_t>(row)];
    int moved = 0;
    for (std::size_t bi = 0; bi < plan.buckets.size() && bi < r.pick.size(); ++bi) {
        const StdBucket& b = plan.buckets[bi];
        // pick[bi] is this bucket's type count, and backtracking starts from its last and heaviest
        // level.
        int m = r.pick[bi] - 1;
        int j = static_cast<int>(b.levels.size()) - 1;
        while (m >= 0 && j >= 0) {
            const int i = b.from[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)];
            if (i < 0) break;
            // A level left on its own keeps its design; a range of levels takes its envelope,
            // the most reinforced level included.
            const auto& env = b.env[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
            if (i < j && env)
                for (int lv = i; lv <= j; ++lv)
                    for (int mem : b.levels[static_cast<std::size_t>(lv)].members) {
                        BeamResult& c = results[static_cast<std::size_t>(mem)];
                        const DesignResult& v = cache.get(mem, *env, engineBeam(c.beam, c.zones), opt);
                        if (v.status != Status::ok || !v.ok) continue;  // never made a failing beam
                        const std::string before = gkey(c);
                        // The pre-unification design is saved only the first time, so applying
                        // another row later does not overwrite it.
                        if (!c.optDesign) c.optDesign = c.design;
                        c.design = v;
                        // A beam counts as moved only if its group key actually changed.
                        if (gkey(c) != before) {
                            c.unified = true;
                            ++moved;
                        }
                    }
            // The next range ends just before this one starts.
            j = i - 1;
            --m;
        }
    }
    return moved;
}

// ---------------------------------------------------------------- output

std::string asciiName(const std::string& name) {
    // Keeps only ASCII letters, digits, '_' and '-', dropping every other byte including multibyte
    // characters. The result is cut to 18 characters, and "B" is used when nothing is left.
    std::string out;
    for (char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') out.push_back(c);
    if (out.size() > 18) out.resize(18);
    return out.empty() ? "B" : out;
}

// Millimetres to a metre string, e.g. 2500 gives "2.5".
std::string metres(double mm) { return fmtNum(mm / 1000.0); }

namespace {
// Reads OFFSET_PT from SECT_BEFORE first, then from the section itself, and upper-cases it. It is
// accepted only as two characters, the first from C/L/R and the second from C/T/B; anything else,
// including a missing section, gives "CC".
std::string offsetOf(const Json& db, long long sectId) {
    const Json& s = entry(db, "SECT", sectId);
    std::string off;
    const Json& before = gen::member(s, "SECT_BEFORE");
    if (before.is_object()) off = textOf(gen::member(before, "OFFSET_PT"));
    if (off.empty()) off = textOf(gen::member(s, "OFFSET_PT"));
    for (char& c : off) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (off.size() == 2 && std::string("CLR").find(off[0]) != std::string::npos &&
        std::string("CTB").find(off[1]) != std::string::npos)
        return off;
    return "CC";
}
}  // namespace

std::string mgtText(const std::vector<Group>& groups, const std::vector<BeamResult>& results, const Json& db,
                    const MgtOptions& o) {
    // Lines are collected and joined at the end; because the last entry is empty, the text ends
    // with exactly one newline.
    std::vector<std::string> L;
    L.push_back("; KESTO beam design - partial MGT (overwrites the existing model)");
    L.push_back("; new sections + element section reassignment + beam rebar");
    L.push_back("");
    if (o.mgtx) {
        L.push_back("*PRODUCT-SOLVER-TYPE");
        L.push_back("   NX-FES");
        L.push_back("");
    }
    L.push_back("*UNIT    ; Unit System");
    L.push_back("; FORCE, LENGTH, HEAT, TEMPER");
    L.push_back("   KN   , M, KCAL, C");
    L.push_back("");
    // Sections, elements and rebar are written only when some group has a positive section id, so
    // before assignSectIds runs only the unit block and end marker appear.
    const bool any = std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.sectId > 0; });
    if (any) {
        L.push_back("*SECTION    ; Section");
        L.push_back("; iSEC, TYPE, SNAME, [OFFSET], bSD, bWE, SHAPE, BLT, D1, ..., D8, iCEL");
        for (const Group& g : groups) {
            if (g.sectId <= 0) continue;
            // The offset is taken from the first member's current section; a group without members
            // looks up id 0, which falls back to "CC".
            const long long first = g.members.empty() ? 0 : results[static_cast<std::size_t>(g.members[0])].beam.sectId;
            // The section size is written as depth, then width, in metres.
            L.push_back(padL(std::to_string(g.sectId), 5) + ", " + padR("DBUSER", 10) + ", " + padR(asciiName(g.name), 18) +
                        ", " + offsetOf(db, first) + ", 0, 0, 0, 0, 0, 0, YES, NO, SB, 2, " + metres(g.h) + ", " +
                        metres(g.b) + ", 0, 0, 0, 0, 0, 0, 0, 0");
        }
        L.push_back("");
        L.push_back("*ELEMENT    ; Elements");
        L.push_back("; iEL, TYPE, iMAT, iPRO, iN1, iN2, ANGLE, iSUB");
        for (const Group& g : groups) {
            if (g.sectId <= 0) continue;
            for (int m : g.members) {
                const members::Beam& b = results[static_cast<std::size_t>(m)].beam;
                for (long long id : b.ids) {
                    const Json& e = entry(db, "ELEM", id);
                    long long mat = 0, n1 = 0, n2 = 0;
                    // Material comes from the element record, then the beam's own material id,
                    // then 1.
                    if (auto v = gen::numberOf(gen::member(e, "MATL"))) mat = static_cast<long long>(*v);
                    if (mat <= 0) mat = b.matId > 0 ? b.matId : 1;
                    const Json& nodes = gen::member(e, "NODE");
                    // Node ids come from the element record; the beam's end nodes are used only
                    // when it is a single element, and otherwise they stay 0.
                    if (nodes.is_array() && nodes.size() >= 2) {
                        n1 = static_cast<long long>(gen::numberOf(nodes[0]).value_or(0));
                        n2 = static_cast<long long>(gen::numberOf(nodes[1]).value_or(0));
                    } else if (b.ids.size() == 1) {
                        n1 = b.n1;
                        n2 = b.n2;
                    }
                    const double angle = gen::numberOf(gen::member(e, "ANGLE")).value_or(0);
                    const long long stype = static_cast<long long>(gen::numberOf(gen::member(e, "STYPE")).value_or(0));
                    L.push_back(padL(std::to_string(id), 5) + ", BEAM, " + padL(std::to_string(mat), 4) + ", " +
                                padL(std::to_string(g.sectId), 5) + ", " + padL(std::to_string(n1), 6) + ", " +
                                padL(std::to_string(n2), 6) + ", " + fmtNum(angle) + ", " + std::to_string(stype));
                }
            }
        }
        L.push_back("");
        L.push_back("*REBAR-BEAM    ; Beam Rebar Data");
        L.push_back("; iSEC, iSUBSEC, SBARNAME, DT, DB, CRACK, iDEFLEC, SIDEBAR, iSIDENUM, STIRNAME, SKINNAME, bSAMETOPBOT, "
                    "bSAMEIMJ, bSAMELAYER");
        L.push_back("; iTIARR, iTIRB1, iTIRB2, TINAME1, TINAME2, iBIARR, iBIRB1, iBIRB2, BINAME1, BINAME2, ISPACE, iISRBN, nISkin");
        // A non-positive cover falls back to 40.
        const double cover = o.cover > 0 ? o.cover : 40;
        for (const Group& g : groups) {
            if (g.sectId <= 0) continue;
            const DesignResult& d = g.design;
            const auto bar = kc::bar(d.dia);
            // Distance to the bar centroid, written in metres for both top and bottom; an unknown
            // main bar adds nothing.
            const double dd = cover + tieDbOf(d.tie) + (bar ? bar->db : 0) / 2.0;
            L.push_back(padL(std::to_string(g.sectId), 5) + ",    0, " + d.tie + ", " + metres(dd) + ", " + metres(dd) +
                        ", 0, 0, , 0, , , YES, YES, YES");
            for (std::size_t i = 0; i < 3; ++i) {
                // Writes the first- and second-layer counts, or "0, 0" for a face without bars.
                auto nn = [&](const Face& f) {
                    if (!f.bars || f.bars->n <= 0) return std::string("0, 0");
                    return std::to_string(f.bars->n1) + ", " + std::to_string(f.bars->n2);
                };
                // The middle zone uses the mid spacing and both ends use the end spacing, with 300
                // when either is absent.
                const double s = (i == 1 ? d.sMid : d.sEnd).value_or(300);
                L.push_back("       0, " + nn(d.zones[i].top) + ", " + d.dia + ", " + d.dia + ",   0, " + nn(d.zones[i].bot) +
                            ", " + d.dia + ", " + d.dia + ",   " + metres(s) + ", " + std::to_string(d.legs) + ", 0");
            }
        }
        L.push_back("");
    }
    L.push_back("*ENDDATA");
    L.push_back("");
    std::string out;
    for (std::size_t i = 0; i < L.size(); ++i) out += L[i] + (i + 1 < L.size() ? "\n" : "");
    return out;
}

// For each numbered group with members, this copies the first member's SECT record, or a minimal
// template. It renames the copy, forces shape SB and replaces the first two vSIZE values with
// depth and width divided by the model's length scale, keeping any further values. Every member
// element gets its SECT set to the group id, and changedElems counts elements whose section
// differed.
GenWrites genWrites(const std::vector<Group>& groups, const std::vector<BeamResult>& results, const Json& db) {
    GenWrites w;
    const double scale = members::lenScale(db);
    for (const Group& g : groups) {
        if (g.sectId <= 0 || g.members.empty()) continue;
        const members::Beam& first = results[static_cast<std::size_t>(g.members[0])].beam;
        const Json& src = entry(db, "SECT", first.sectId);
        Json s = src.is_object() ? src
                                 : Json{{"SECTTYPE", "DBUSER"}, {"SECT_NAME", ""},
                                        {"SECT_BEFORE", {{"SHAPE", "SB"}, {"SECT_I", {{"vSIZE", {0, 0}}}}}}};
        const std::string name = asciiName(g.name);
        s["SECT_NAME"] = name;
        Json& before = s["SECT_BEFORE"];
        if (!before.is_object()) before = Json::object();
        before["SHAPE"] = "SB";
        Json& si = before["SECT_I"];
        if (!si.is_object()) si = Json::object();
        Json vs = Json::array({g.h / scale, g.b / scale});
        const Json& old = gen::member(si, "vSIZE");
        if (old.is_array())
            for (std::size_t k = 2; k < old.size(); ++k) vs.push_back(old[k]);
        si["vSIZE"] = vs;
        w.sect[std::to_string(g.sectId)] = s;
        w.names.push_back(name);
        for (int m : g.members) {
            const members::Beam& b = results[static_cast<std::size_t>(m)].beam;
            for (long long id : b.ids) {
                const Json& e = entry(db, "ELEM", id);
                Json rec = e.is_object() ? e : Json{{"TYPE", "BEAM"}, {"MATL", b.matId}, {"NODE", {0, 0, 0, 0, 0, 0, 0, 0}}};
                // The element's current section comes from its record, falling back to the beam's
                // section id when the record has none.
                const long long now = static_cast<long long>(gen::numberOf(gen::member(e, "SECT")).value_or(b.sectId));
                if (now != g.sectId) ++w.changedElems;
                rec["SECT"] = g.sectId;
                w.elem[std::to_string(id)] = rec;
            }
        }
    }
    return w;
}

// ---------------------------------------------------------------- texts

std::string barText(const std::optional<BarGroup>& g) {
    // Gives "n-dia", plus the layer split when a second layer is used: 5 bars as 3 + 2 give
    // "5-<dia> (3+2)"; no bars gives "-".
    if (!g || g->n <= 0) return "-";
    std::string s = std::to_string(g->n) + "-" + g->dia;
    if (g->n2 > 0) s += " (" + std::to_string(g->n1) + "+" + std::to_string(g->n2) + ")";
    return s;
}

std::string stirrupText(const DesignResult& d) {
    // Missing spacings show as "-"; the text is tie@end · @mid followed by the leg count.
    auto s = [](const std::optional<double>& v) { return v ? fmtNum(*v) : std::string("-"); };
    return d.tie + "@" + s(d.sEnd) + " · @" + s(d.sMid) + " (" + std::to_string(d.legs) + "다리)";
}

std::string governing(const BeamResult& r) {
    // Labels what governs the worst zone. Section-mode stirrups win first. Shear wins when
    // |Vu|/φVn is at least the larger flexural ratio: top 0.8 and bottom 0.6 with Vu 150 and φVn
    // 200 gives 0.75, so flexure governs on the top face. That face then reports minimum steel,
    // doubly reinforced or plain flexure.
    if (!r.design || r.design->dia.empty()) return "";
    const ZoneResult& z = r.design->zones[static_cast<std::size_t>(r.design->worst)];
    if (z.stirrup.mode == "section") return "전단 단면";
    const double fx = std::max(z.top.ratio, z.bot.ratio);
    const double sv = z.stirrup.phiVn && *z.stirrup.phiVn > 0 ? std::fabs(z.stirrup.Vu) / *z.stirrup.phiVn : 0;
    if (sv >= fx) return "전단";
    const Face& f = z.bot.ratio > z.top.ratio ? z.bot : z.top;
    if (f.bars && f.AsReq > f.fl.As + 1e-9) return "최소철근";
    if (f.fl.doubly) return "휨 · 복철근";
    return "휨";
}

// ---------------------------------------------------------------- picking

bool segmentHits(double ax, double ay, double bx, double by, const Rect& r) {
    // Clips the segment's parameter interval [0, 1] against each rectangle edge; an empty interval
    // is a miss. For (0,5)–(10,5) against x 2..4 and y 0..10, the interval becomes t0 = 0.2 and t1
    // = 0.4, so it hits. Touching an edge counts as a hit.
    const double dx = bx - ax, dy = by - ay;
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {ax - r.x0, r.x1 - ax, ay - r.y0, r.y1 - ay};
    for (int i = 0; i < 4; ++i) {
        // An edge parallel to the segment cannot narrow t; it only rejects a segment lying wholly
        // outside that edge.
        if (p[i] == 0) {
            if (q[i] < 0) return false;  // parallel and outside
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) t0 = std::max(t0, t);
        else t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    return true;
}

std::optional<std::vector<int>> pickPolylines(const std::vector<std::vector<std::pair<double, double>>>& lines, Rect r) {
    // Corners may come in any order, so they are normalised first. A rectangle under 4 units in
    // both directions returns nullopt, leaving it for the caller to handle separately, unlike an
    // empty hit list.
    if (r.x0 > r.x1) std::swap(r.x0, r.x1);
    if (r.y0 > r.y1) std::swap(r.y0, r.y1);
    if (r.x1 - r.x0 < 4 && r.y1 - r.y0 < 4) return std::nullopt;
    std::vector<int> hit;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const auto& l = lines[static_cast<std::size_t>(i)];
        // A polyline is hit if any of its segments touches the rectangle; one with fewer than two
        // points never hits.
        for (std::size_t k = 0; k + 1 < l.size(); ++k)
            if (segmentHits(l[k].first, l[k].second, l[k + 1].first, l[k + 1].second, r)) {
                hit.push_back(i);
                break;
            }
    }
    return hit;
}

}  // namespace kesto::beam
