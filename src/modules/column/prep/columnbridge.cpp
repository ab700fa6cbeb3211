#include "modules/column/prep/columnbridge.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "core/gen/genmodel.h"

namespace kesto::column {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();

// Four decimals with trailing zeros and the dot trimmed: 2.5 → "2.5", 600 → "600", and -0.00001 →
// "-0" → "0".
std::string fmtNum(double v) {
    char b[64];
    std::snprintf(b, sizeof b, "%.4f", v);
    std::string s = b;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0" || s.empty()) s = "0";
    return s;
}

// Pads to a width but never truncates, so longer values widen their MGT column.
std::string padL(const std::string& s, std::size_t w) { return s.size() >= w ? s : std::string(w - s.size(), ' ') + s; }
std::string padR(const std::string& s, std::size_t w) { return s.size() >= w ? s : s + std::string(w - s.size(), ' '); }

// Strings pass through, integers print exactly, other numbers go through fmtNum, and any other
// kind gives "".
std::string textOf(const Json& j) {
    if (j.is_string()) return j.get<std::string>();
    if (j.is_number_integer()) return std::to_string(j.get<long long>());
    if (j.is_number()) return fmtNum(j.get<double>());
    return "";
}

// Looks the record up by its id as a string key. A missing table or id returns a shared null Json,
// so callers can chain member lookups without checking.
const Json& entry(const Json& db, const char* key, long long id) {
    static const Json none;
    const Json& recs = gen::member(db, key);
    if (!recs.is_object()) return none;
    auto it = recs.find(std::to_string(id));
    return it == recs.end() ? none : *it;
}

// The tie of an arrangement as the candidates choose it.
std::string tieFor(const std::string& dia, const Options& opt) {
    // An explicit tie option wins. Otherwise bars with db of 31 or more get D13, and smaller or
    // unknown bars get D10.
    if (!opt.tie.empty()) return opt.tie;
    auto b = concrete::bar(dia);
    return b && b->db >= 31 ? "D13" : "D10";
}
}  // namespace

// These strings are what the JSON planColumns compares against ("ok"). The trailing return covers
// values outside the enum.
std::string_view stateName(ColumnResult::State s) {
    switch (s) {
        case ColumnResult::State::Ok: return "ok";
        case ColumnResult::State::Ng: return "ng";
        case ColumnResult::State::NoForce: return "noforce";
        case ColumnResult::State::Error: return "error";
    }
    return "error";
}

std::vector<LoadCase> casesOf(const std::vector<members::ForceRow>& rows) {
    std::vector<LoadCase> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        if (r.station != members::Station::I && r.station != members::Station::J) continue;
        out.push_back({r.name, r.station == members::Station::I ? "I" : "J", r.P, r.My, r.Mz});
    }
    return out;
}

// A column without force rows gets no cases, which designAll reports as NoForce.
Column engineColumn(const members::Column& c, const members::ForceTable& forces) {
    Column col{c.B, c.H, c.lu, {}};
    if (auto it = forces.rows.find(c.id); it != forces.rows.end()) col.cases = casesOf(it->second);
    return col;
}

std::vector<ColumnResult> designAll(const std::vector<members::Column>& cols, const members::ForceTable& forces,
                                    const Options& opt, const std::map<long long, Override>& fixed) {
    std::vector<ColumnResult> out;
    out.reserve(cols.size());
    for (const auto& c : cols) {
        ColumnResult r;
        r.col = c;
        const Column col = engineColumn(c, forces);
        if (col.cases.empty()) {
            r.state = ColumnResult::State::NoForce;
            out.push_back(std::move(r));
            continue;
        }
        try {
            auto f = fixed.find(c.id);
            // An override keeps its layout and is only verified; every other column is designed
            // from scratch.
            DesignResult d = f != fixed.end() ? verify(col, f->second.lay, opt) : design(col, opt);
            r.forced = f != fixed.end();
            if (d.status != Status::ok) {
                r.state = ColumnResult::State::Error;
                // A failed status is an Error that carries the first warning's message, or a fixed
                // fallback text.
                r.error = d.warnings.empty() ? "입력 오류" : d.warnings.front().message;
            } else {
                r.state = d.ok ? ColumnResult::State::Ok : ColumnResult::State::Ng;
                // optLay is kept only for unforced designs, and stdPlan treats only those columns
                // as movable.
                if (!r.forced && d.lay) r.optLay = d.lay;
                r.design = std::move(d);
            }
        } catch (const std::exception& e) {
            r.state = ColumnResult::State::Error;
            r.error = e.what();
        }
        out.push_back(std::move(r));
    }
    return out;
}

// Columns equal in size, bar, bar counts, tie, spacing and legs share a key, for example
// "600x600|D22|4x4|D10@300|2.2". The result is empty when the column is undesigned or has no ties.
std::string gkey(const ColumnResult& r) {
    if (!r.designed() || !r.design->ties) return "";
    const Layout& l = *r.design->lay;
    const Ties& t = *r.design->ties;
    return fmtNum(r.col.B) + "x" + fmtNum(r.col.H) + "|" + l.dia + "|" + std::to_string(l.nB) + "x" + std::to_string(l.nH) +
           "|" + t.tie + "@" + fmtNum(t.s) + "|" + std::to_string(t.legsH) + "." + std::to_string(t.legsB);
}

std::vector<Group> groupNames(std::vector<ColumnResult>& results, const std::vector<members::StoreyLevel>& stories) {
    // Storeys in order; a column without a storey comes last under an empty name.
    std::map<int, std::vector<int>> byStorey;
    for (int i = 0; i < static_cast<int>(results.size()); ++i) {
        // Group and name are cleared on every result, so undesigned ones end up ungrouped.
        results[static_cast<std::size_t>(i)].group = -1;
        results[static_cast<std::size_t>(i)].name.clear();
        if (!results[static_cast<std::size_t>(i)].designed()) continue;
        const int si = results[static_cast<std::size_t>(i)].col.storyIndex;
        // A negative storey index is mapped to INT_MAX, so the ordered map puts it last.
        byStorey[si < 0 ? std::numeric_limits<int>::max() : si].push_back(i);
    }
    std::vector<Group> out;
    for (auto& [si, idx] : byStorey) {
        std::vector<Group> gs;
        std::map<std::string, std::size_t> at;
        for (int i : idx) {
            ColumnResult& r = results[static_cast<std::size_t>(i)];
            const std::string k = gkey(r);
            // The first column with a key fills the group's size, layout, ties and section; later
            // columns only add membership.
            auto it = at.find(k);
            if (it == at.end()) {
                Group g;
                g.key = k;
                g.story = r.col.story;
                g.storyIndex = r.col.storyIndex;
                g.B = r.col.B;
                g.H = r.col.H;
                g.lay = *r.design->lay;
                g.ties = *r.design->ties;
                g.sec = *r.design->sec;
                at[k] = gs.size();
                gs.push_back(std::move(g));
                it = at.find(k);
            }
            Group& g = gs[it->second];
            g.members.push_back(i);
            if (r.state != ColumnResult::State::Ok) ++g.ng;
            // The group keeps the case with the highest check ratio among its members.
            if (r.design->worst && (!g.worst || r.design->worst->chk.ratio > g.worst->chk.ratio)) g.worst = r.design->worst;
        }
        // Largest area first, then more steel, then more members. The stable sort keeps first-seen
        // order on full ties, so C1 is each storey's biggest type.
        std::stable_sort(gs.begin(), gs.end(), [](const Group& a, const Group& b) {
            const double aa = a.B * a.H, ab = b.B * b.H;
            if (aa != ab) return aa > ab;
            if (a.lay.Ast != b.lay.Ast) return a.lay.Ast > b.lay.Ast;
            return a.members.size() > b.members.size();
        });
        // The prefix comes from the storey name only when the index lies within stories; otherwise
        // it is empty.
        const std::string prefix = si >= 0 && si < static_cast<int>(stories.size())
                                       ? members::storyPrefix(stories[static_cast<std::size_t>(si)].name)
                                       : std::string();
        for (std::size_t g = 0; g < gs.size(); ++g) {
            gs[g].no = static_cast<int>(g + 1);
            gs[g].name = prefix + "C" + std::to_string(g + 1);
            for (int m : gs[g].members) {
                results[static_cast<std::size_t>(m)].name = gs[g].name;
                // Indices are global, equal to the group's position in the returned vector, so
                // they run on across storeys.
                results[static_cast<std::size_t>(m)].group = static_cast<int>(out.size() + g);
            }
        }
        for (auto& g : gs) out.push_back(std::move(g));
    }
    return out;
}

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
    // Rounds up to the next hundred above the highest numeric SECT key: max 0 → 100, 100 → 200,
    // 237 → 300.
    const long long base = ((max + 1 + 99) / 100) * 100;
    long long last = 0;
    int si = -1;
    int prevStorey = std::numeric_limits<int>::min();
    long long band = 0, next = 0;
    for (Group& g : groups) {
        // Groups arrive storey by storey, and each storey starts a new band at base + 100·si.
        if (g.storyIndex != prevStorey) {
            prevStorey = g.storyIndex;
            ++si;
            band = base + 100LL * si;
            // If the previous storey overran into this band, the new band starts just after its
            // last id.
            if (last >= band) band = last + 1;
            next = band;
        }
        // Ids step by 5, starting at band + 5, and skip any already used. With base 200 the first
        // storey gets 205, 210, … and the second 305, ….
        next += 5;
        while (used.count(next)) next += 5;
        g.sectId = next;
        used.insert(next);
        last = next;
    }
}

// Steel mass at 7.85e-6 per Ast·lu unit: Ast = 4000 and lu = 3000 give 94.2.
double barKg(double Ast, double lu) { return Ast * lu * 7.85e-6; }

std::string layKey(const Layout& lay) {
    return lay.dia + "/" + std::to_string(lay.nB) + "x" + std::to_string(lay.nH) + "/" + lay.tie;
}

// Caches by (column index, layKey), so stdPlan and stdApply verify each trial once. runs counts
// cache misses only.
const DesignResult& VerifyCache::get(int column, const Layout& lay, const Column& col, const Options& opt) {
    auto key = std::make_pair(column, layKey(lay));
    auto it = m_map.find(key);
    if (it != m_map.end()) return it->second;
    ++runs;
    return m_map.emplace(key, verify(col, lay, opt)).first->second;
}

StdPlan stdPlan(const std::vector<ColumnResult>& results, const members::ForceTable& forces, const Options& opt,
                VerifyCache& cache) {
    StdPlan plan;
    // Fixed columns keep their arrangement: one type per storey, size and arrangement.
    std::set<std::string> fixedTypes;
    std::map<std::string, std::size_t> bucketAt;
    for (int i = 0; i < static_cast<int>(results.size()); ++i) {
        const ColumnResult& r = results[static_cast<std::size_t>(i)];
        if (!r.designed()) continue;
        // Columns that are failing, forced or without an optimal layout stay fixed. Each distinct
        // storey|size|layout among them counts as one type, and their steel is added to
        // fixedWeight.
        const bool movable = r.state == ColumnResult::State::Ok && !r.forced && r.optLay;
        if (!movable) {
            fixedTypes.insert(r.col.story + "|" + fmtNum(r.col.B) + "x" + fmtNum(r.col.H) + "|" + layKey(*r.design->lay));
            plan.fixedWeight += barKg(r.design->lay->Ast, r.col.lu);
            continue;
        }
        // Movable columns are bucketed by storey index and section size.
        const std::string bk = std::to_string(r.col.storyIndex) + "|" + fmtNum(r.col.B) + "x" + fmtNum(r.col.H);
        auto it = bucketAt.find(bk);
        if (it == bucketAt.end()) {
            StdBucket b;
            b.story = r.col.story;
            b.B = r.col.B;
            b.H = r.col.H;
            it = bucketAt.emplace(bk, plan.buckets.size()).first;
            plan.buckets.push_back(std::move(b));
        }
        StdBucket& b = plan.buckets[it->second];
        Layout lay = *r.optLay;
        // The tie is reset through tieFor, so layouts that differ only in tie fall into the same
        // level.
        lay.tie = tieFor(lay.dia, opt);
        const std::string lk = layKey(lay);
        auto lv = std::find_if(b.levels.begin(), b.levels.end(), [&](const StdBucket::Level& l) { return layKey(l.lay) == lk; });
        if (lv == b.levels.end()) {
            b.levels.push_back({lay, {}});
            lv = b.levels.end() - 1;
        }
        lv->members.push_back(i);
    }
    plan.fixedTypes = static_cast<int>(fixedTypes.size());

    for (StdBucket& b : plan.buckets) {
        // Levels go from least to most steel, with layKey breaking ties, so a higher level is a
        // candidate to absorb lower ones.
        std::stable_sort(b.levels.begin(), b.levels.end(), [](const StdBucket::Level& a, const StdBucket::Level& c) {
            if (a.lay.Ast != c.lay.Ast) return a.lay.Ast < c.lay.Ast;
            return layKey(a.lay) < layKey(c.lay);
        });
        const int L = static_cast<int>(b.levels.size());
        // cost[i][j]: levels i … j onto level j's arrangement.
        std::vector<std::vector<double>> cost(static_cast<std::size_t>(L), std::vector<double>(static_cast<std::size_t>(L), kInf));
        for (int j = 0; j < L; ++j) {
            const StdBucket::Level& top = b.levels[static_cast<std::size_t>(j)];
            double sum = 0;
            for (int m : top.members) sum += barKg(top.lay.Ast, results[static_cast<std::size_t>(m)].col.lu);
            cost[static_cast<std::size_t>(j)][static_cast<std::size_t>(j)] = sum;
            bool possible = true;
            // Extends the merge downward one level at a time. Once any member fails with level j's
            // layout, that i and every lower i stay infinite. Example: B alone (Ast 3000, lu 3000)
            // costs 70.65, and adding two columns of A gives 211.95.
            for (int i = j - 1; i >= 0 && possible; --i) {
                for (int m : b.levels[static_cast<std::size_t>(i)].members) {
                    const ColumnResult& r = results[static_cast<std::size_t>(m)];
                    const DesignResult& v = cache.get(m, top.lay, engineColumn(r.col, forces), opt);
                    if (v.status != Status::ok || !v.ok) {
                        possible = false;
                        break;
                    }
                    sum += barKg(top.lay.Ast, r.col.lu);
                }
                if (possible) cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)] = sum;
            }
        }
        // dp[m][j]: least weight with m + 1 types covering levels 0 … j.
        std::vector<std::vector<double>> dp(static_cast<std::size_t>(L), std::vector<double>(static_cast<std::size_t>(L), kInf));
        b.from.assign(static_cast<std::size_t>(L), std::vector<int>(static_cast<std::size_t>(L), -1));
        for (int j = 0; j < L; ++j) {
            // One type must cover levels 0 … j in a single segment. from stores the first level of
            // the last segment.
            dp[0][static_cast<std::size_t>(j)] = cost[0][static_cast<std::size_t>(j)];
            b.from[0][static_cast<std::size_t>(j)] = 0;
        }
        // With m + 1 types, the last segment starts at i ≥ m, leaving levels 0 … i-1 to the other
        // m types.
        for (int m = 1; m < L; ++m)
            for (int j = m; j < L; ++j)
                for (int i = m; i <= j; ++i) {
                    const double v = dp[static_cast<std::size_t>(m - 1)][static_cast<std::size_t>(i - 1)] +
                                     cost[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)];
                    // Only a strictly lower weight replaces a candidate, so the earliest i wins
                    // ties.
                    if (v < dp[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] - 1e-9) {
                        dp[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] = v;
                        b.from[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)] = i;
                    }
                }
        b.curve.resize(static_cast<std::size_t>(L));
        // curve[m] is the bucket's least weight with m + 1 types. curve[L-1] is always finite,
        // since every level can keep its own layout.
        for (int m = 0; m < L; ++m) b.curve[static_cast<std::size_t>(m)] = dp[static_cast<std::size_t>(m)][static_cast<std::size_t>(L - 1)];
    }

    // Buckets combined by total type count.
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
                // Each bucket takes at least one type, so after any bucket best[0] stays infinite.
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
        if (t == 0 && !plan.buckets.empty()) continue;
        StdRow row;
        // Row totals include the fixed types and the fixed steel.
        row.types = static_cast<int>(t) + plan.fixedTypes;
        row.weight = best[t] + plan.fixedWeight;
        row.pick = pick[t];
        plan.rows.push_back(std::move(row));
    }
    if (plan.rows.empty()) return plan;
    // Rows run in rising type count, so the last one, with the most types, is the base.
    plan.rows.back().base = true;
    const double baseW = plan.rows.back().weight;
    plan.recommended = static_cast<int>(plan.rows.size()) - 1;
    // Recommends the first row where the next row saves less than 1% of the base weight. With base
    // 10000, rows of 10080 and 10010 save 70 < 100, so the first of the two is chosen.
    for (std::size_t i = 0; i + 1 < plan.rows.size(); ++i)
        if (plan.rows[i].weight - plan.rows[i + 1].weight < 0.01 * baseW) {
            plan.recommended = static_cast<int>(i);
            break;
        }
    plan.rows[static_cast<std::size_t>(plan.recommended)].recommended = true;
    return plan;
}

// Returns the last row whose type count is at most cap, which is the most types allowed. When none
// fits it returns 0, the fewest types.
int stdRowFor(const StdPlan& plan, int cap) {
    int row = -1;
    for (int i = 0; i < static_cast<int>(plan.rows.size()); ++i)
        if (plan.rows[static_cast<std::size_t>(i)].types <= cap) row = i;
    return row < 0 ? 0 : row;
}

int stdApply(std::vector<ColumnResult>& results, const StdPlan& plan, int row, const members::ForceTable& forces,
             const Options& opt, VerifyCache& cache) {
    if (row < 0 || row >= static_cast<int>(plan.rows.size())) return 0;
    const StdRow& r = plan.rows[static_cast<std::size_t>(row)];
    int moved = 0;
    // pick is bounded as well, so a row without picks applies nothing.
    for (std::size_t bi = 0; bi < plan.buckets.size() && bi < r.pick.size(); ++bi) {
        const StdBucket& b = plan.buckets[bi];
        int m = r.pick[bi] - 1;
        int j = static_cast<int>(b.levels.size()) - 1;
        while (m >= 0 && j >= 0) {
            // Walks the segments from the top level down using from. Level j keeps its layout, and
            // levels i … j-1 take j's.
            const int i = b.from[static_cast<std::size_t>(m)][static_cast<std::size_t>(j)];
            if (i < 0) break;
            const Layout& top = b.levels[static_cast<std::size_t>(j)].lay;
            for (int lv = i; lv < j; ++lv)
                for (int mem : b.levels[static_cast<std::size_t>(lv)].members) {
                    ColumnResult& c = results[static_cast<std::size_t>(mem)];
                    const DesignResult& v = cache.get(mem, top, engineColumn(c.col, forces), opt);
                    if (v.status != Status::ok || !v.ok) continue;  // never made a failing column
                    // Only columns that pass are changed. optLay is left as it was.
                    c.design = v;
                    c.unified = true;
                    ++moved;
                }
            // The next segment ends just below this one, with one type fewer.
            j = i - 1;
            --m;
        }
    }
    return moved;
}

// Keeps ASCII letters, digits, '_' and '-' only, up to 18 characters to match the padded name
// column. A name with nothing left becomes "C".
std::string asciiName(const std::string& name) {
    std::string out;
    for (char c : name)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-') out.push_back(c);
    if (out.size() > 18) out.resize(18);
    return out.empty() ? "C" : out;
}

// Converts from the mm unit to metres: 600 → "0.6".
std::string metres(double mm) { return fmtNum(mm / 1000.0); }

namespace {
// Prefers OFFSET_PT inside SECT_BEFORE over the top-level one and upper-cases it. It accepts only
// a letter from CLR followed by one from CTB, and anything else gives "CC".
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

std::string mgtText(const std::vector<Group>& groups, const std::vector<ColumnResult>& results, const Json& db,
                    const MgtOptions& o) {
    std::vector<std::string> L;
    L.push_back("; KESTO column design - partial MGT (overwrites the existing model)");
    L.push_back("; new sections + element section reassignment + column rebar");
    L.push_back("");
    // The solver-type block is written only when the MGTX option is set.
    if (o.mgtx) {
        L.push_back("*PRODUCT-SOLVER-TYPE");
        L.push_back("   NX-FES");
        L.push_back("");
    }
    L.push_back("*UNIT    ; Unit System");
    L.push_back("; FORCE, LENGTH, HEAT, TEMPER");
    L.push_back("   KN   , M, KCAL, C");
    L.push_back("");
    // Sections, elements and rebar are written only when some group has a positive id; otherwise
    // the file holds just the unit block and *ENDDATA.
    const bool any = std::any_of(groups.begin(), groups.end(), [](const Group& g) { return g.sectId > 0; });
    if (any) {
        L.push_back("*SECTION    ; Section");
        L.push_back("; iSEC, TYPE, SNAME, [OFFSET], bSD, bWE, SHAPE, BLT, D1, ..., D8, iCEL");
        for (const Group& g : groups) {
            if (g.sectId <= 0) continue;
            // The offset comes from the first member's current section. A group with no members
            // looks up id 0 and gets "CC".
            const long long first = g.members.empty() ? 0 : results[static_cast<std::size_t>(g.members[0])].col.sectId;
            L.push_back(padL(std::to_string(g.sectId), 5) + ", " + padR("DBUSER", 10) + ", " + padR(asciiName(g.name), 18) +
                        ", " + offsetOf(db, first) + ", 0, 0, 0, 0, 0, 0, YES, NO, SB, 2, " + metres(g.H) + ", " +
                        metres(g.B) + ", 0, 0, 0, 0, 0, 0, 0, 0");
        }
        L.push_back("");
        L.push_back("*ELEMENT    ; Elements");
        L.push_back("; iEL, TYPE, iMAT, iPRO, iN1, iN2, ANGLE, iSUB");
        for (const Group& g : groups) {
            if (g.sectId <= 0) continue;
            for (int m : g.members) {
                const members::Column& c = results[static_cast<std::size_t>(m)].col;
                const Json& e = entry(db, "ELEM", c.id);
                long long mat = 0, n1 = 0, n2 = 0;
                if (auto v = gen::numberOf(gen::member(e, "MATL"))) mat = static_cast<long long>(*v);
                // Material falls back from the ELEM record to the column's matId, then to 1.
                if (mat <= 0) mat = c.matId > 0 ? c.matId : 1;
                const Json& nodes = gen::member(e, "NODE");
                // Nodes come from the ELEM record when it lists at least two; otherwise the
                // column's own node fields are used.
                if (nodes.is_array() && nodes.size() >= 2) {
                    n1 = static_cast<long long>(gen::numberOf(nodes[0]).value_or(0));
                    n2 = static_cast<long long>(gen::numberOf(nodes[1]).value_or(0));
                } else {
                    n1 = c.n1;
                    n2 = c.n2;
                }
                const double angle = gen::numberOf(gen::member(e, "ANGLE")).value_or(c.angle);
                const long long stype = static_cast<long long>(gen::numberOf(gen::member(e, "STYPE")).value_or(0));
                L.push_back(padL(std::to_string(c.id), 5) + ", BEAM, " + padL(std::to_string(mat), 4) + ", " +
                            padL(std::to_string(g.sectId), 5) + ", " + padL(std::to_string(n1), 6) + ", " +
                            padL(std::to_string(n2), 6) + ", " + fmtNum(angle) + ", " + std::to_string(stype));
            }
        }
        L.push_back("");
        L.push_back("*REBAR-COLUMN    ; Modify Column Rebar Data");
        L.push_back("; iSEC, iSUBSEC, HOOP, RBNAME, bUseCornerRB, CornerRBNAME, iNQRB, iNROW, DO, SRBNAME, SPACE, iSRBN1, "
                    "iSRBN2, iBHJRN, SRBNAME_C, SPACE_C, iSRBN1_C, iSRBN2_C, bSameRebar");
        for (const Group& g : groups) {
            if (g.sectId <= 0) continue;
            const std::string s = metres(g.ties.s);
            const std::string legs = std::to_string(g.ties.legsH) + ", " + std::to_string(g.ties.legsB);
            // The same tie, spacing and legs are written for both tie sets, using the total bar
            // count N, nH and the cover depth dp in metres.
            L.push_back(padL(std::to_string(g.sectId), 5) + ",    0, TIED, " + g.lay.dia + ", NO, " + g.lay.dia + ", " +
                        std::to_string(g.lay.N) + ", " + std::to_string(g.lay.nH) + ", " + metres(g.sec.dp) + ", " +
                        g.ties.tie + ", " + s + ", " + legs + ", 0, " + g.ties.tie + ", " + s + ", " + legs + ", YES");
        }
        L.push_back("");
    }
    L.push_back("*ENDDATA");
    L.push_back("");
    std::string out;
    // Lines are joined with newlines. The final empty entry makes the text end in a newline after
    // *ENDDATA.
    for (std::size_t i = 0; i < L.size(); ++i) out += L[i] + (i + 1 < L.size() ? "\n" : "");
    return out;
}

GenWrites genWrites(const std::vector<Group>& groups, const std::vector<ColumnResult>& results, const Json& db) {
    GenWrites w;
    // Sizes are divided by the model's length scale before they are written.
    const double scale = members::lenScale(db);
    for (const Group& g : groups) {
        if (g.sectId <= 0 || g.members.empty()) continue;
        const members::Column& first = results[static_cast<std::size_t>(g.members[0])].col;
        const Json& src = entry(db, "SECT", first.sectId);
        // Starts from the first member's existing section record so its other fields survive. If
        // that record is missing, a minimal SB record is built instead.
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
        // Replaces the first two vSIZE entries with H and B and keeps any later entries.
        Json vs = Json::array({g.H / scale, g.B / scale});
        const Json& old = gen::member(si, "vSIZE");
        if (old.is_array())
            for (std::size_t k = 2; k < old.size(); ++k) vs.push_back(old[k]);
        si["vSIZE"] = vs;
        w.sect[std::to_string(g.sectId)] = s;
        w.names.push_back(name);
        for (int m : g.members) {
            const members::Column& c = results[static_cast<std::size_t>(m)].col;
            const Json& e = entry(db, "ELEM", c.id);
            // The element record is copied from the model when present, otherwise built from the
            // column's material and nodes, and only SECT is overwritten.
            Json rec = e.is_object() ? e
                                     : Json{{"TYPE", "BEAM"}, {"MATL", c.matId}, {"NODE", {c.n1, c.n2, 0, 0, 0, 0, 0, 0}}};
            // changedElems counts members whose section id actually changes.
            if (c.sectId != g.sectId) ++w.changedElems;
            rec["SECT"] = g.sectId;
            w.elem[std::to_string(c.id)] = rec;
        }
    }
    return w;
}

std::string layText(const Layout& l) {
    // For example "12-D22 (4×4)".
    return std::to_string(l.N) + "-" + l.dia + " (" + std::to_string(l.nB) + "×" + std::to_string(l.nH) + ")";
}

std::string tieText(const Ties& t) {
    // For example "D10@300 (2·2)".
    return t.tie + "@" + fmtNum(t.s) + " (" + std::to_string(t.legsH) + "·" + std::to_string(t.legsB) + ")";
}

std::string governing(const ColumnResult& r) {
    if (!r.design || !r.design->worst) return "";
    const DesignResult& d = *r.design;
    // Checks run in this order: the reinforcement-ratio failure of a forced layout first, then
    // axial and tension modes.
    if (r.forced && d.rhoNG) return "철근비";
    if (d.worst->chk.mode == Mode::axial) return "축력";
    if (d.worst->chk.mode == Mode::tension) return "인장";
    // An Ok column with rho at or below 0.0102 gets the minimum-ratio label before the P-M labels
    // are tried.
    if (r.state == ColumnResult::State::Ok && d.lay && d.lay->rho <= 0.0102 + 1e-12) return "최소철근비";
    // A slender result on either axis adds the long-column label to P-M.
    const bool slender = (d.slenderXX && !d.slenderXX->isShort) || (d.slenderYY && !d.slenderYY->isShort);
    return slender ? "P-M · 장주" : "P-M";
}

}  // namespace kesto::column
