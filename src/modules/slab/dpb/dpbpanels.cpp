/*
 * Picks, for each slab class, the panel with the highest ratio and turns it into a DpbPanel
 * record, then words the notice shown after writing. dpbPanels runs each storey through runStorey
 * and skips storeys that fail. For each storey it keeps the worst designed panel of each valid
 * set. Under building scope only the worst of each set across all storeys survives; otherwise
 * every storey's picks are returned. panelOf copies spans in mm, loads, thickness, cover and edge
 * continuity, and dpbNotice summarises a DpbBuild against that list.
 */
#include "modules/slab/dpb/dpbpanels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "modules/slab/prep/slabstate.h"

namespace kesto::slab {

namespace {

// A gives 0, B gives 1, any other type 2.
int typeCode(SetType t) { return t == SetType::A ? 0 : t == SetType::B ? 1 : 2; }

// Two decimals, so 0.9846 becomes "0.98".
std::string ratioText(double r) {
    char b[16];
    std::snprintf(b, sizeof b, "%.2f", r);
    return b;
}

DpbPanel panelOf(const StoreyRun& run, size_t i, const Json& S) {
    const Panel& p = run.floor.panels[i];
    const PanelSetState& st = run.states[i];
    const SlabSet& set = run.sets[static_cast<size_t>(st.set)];
    DpbPanel d;
    d.name = setName(st.set, run.options.scope, run.level.name);
    d.storey = run.level.name;
    d.panel = p.name;
    d.ratio = st.ratio;
    d.fck = floorOptionsOf(S, run.level.name).fck;
    d.fy = run.options.fy.of(set.bar);
    d.DL = p.DL;
    d.LL = p.LL;
    // Centre spans in m, stored in mm.
    if (p.span) {
        d.Lx = p.span->l1c * 1000;
        d.Ly = p.span->l2c * 1000;
    } else if (p.twoIn) {  // enclosing rectangle, designed simply supported
        d.Lx = p.twoIn->l1 * 1000;
        d.Ly = p.twoIn->l2 * 1000;
        d.simple = true;
    }
    // The used thickness and cover replace the set's only when finite.
    d.t = std::isfinite(st.tUse) ? st.tUse : set.t;
    d.cover = std::isfinite(st.cvUse) ? st.cvUse : set.cv;
    if (p.cont && p.sides.size() == 4) {
        // The long pair as the panel's continuity was taken: sides 0 and 2 unless 1 and 3 are longer.
        const auto& S4 = p.sides;
        const bool long02 = !(S4[1].len + S4[3].len > S4[0].len + S4[2].len + SlabPanels::TIE);
        // E.g. side lengths 6, 4, 6, 4 keep long02 true (la 0, sa 1); sides 1 and 3 take the long
        // role only when their sum exceeds that of 0 and 2 by more than TIE.
        const size_t la = long02 ? 0 : 1, sa = long02 ? 1 : 0;
        d.edges.contLong = p.cont->L;
        d.edges.contShort = p.cont->S;
        d.edges.wLong = {S4[la].w * 1000, S4[la + 2].w * 1000};
        d.edges.wShort = {S4[sa].w * 1000, S4[sa + 2].w * 1000};
    } else {
        // Without continuity or exactly four sides the panel is treated as simply supported.
        d.simple = true;
    }
    d.oneWay = p.oneIn.has_value();
    d.type = typeCode(set.type);
    d.bar = set.bar;
    d.x = set.x;
    d.y = set.y;
    return d;
}

}  // namespace

std::vector<DpbPanel> dpbPanels(const Json& S, const SlabModel& m, CheckCache& cache) {
    std::vector<DpbPanel> out;
    std::map<int, DpbPanel> building;  // class → its governing panel over the building
    bool buildingScope = false;
    for (const StoreyLevel& level : storeysOf(m)) {
        const StoreyRun run = runStorey(S, m, level, cache);
        if (!run.ok) continue;
        buildingScope = run.options.scope == SetScope::building;
        std::map<int, size_t> best;  // class → panel index in this storey
        // Bounded by both sizes, so a shorter states or panels list stops the scan.
        for (size_t i = 0; i < run.states.size() && i < run.floor.panels.size(); ++i) {
            const PanelSetState& st = run.states[i];
            const Panel& p = run.floor.panels[i];
            // Panels with an out-of-range set index, an unresolved set, a failure, set-only status
            // or no design are not candidates.
            if (st.set < 0 || st.set >= static_cast<int>(run.sets.size()) || !st.setOk || st.fail || st.setOnly ||
                !p.designed)
                continue;
            auto it = best.find(st.set);
            // Only a strictly larger ratio replaces, so ties keep the earlier panel.
            if (it == best.end() || st.ratio > run.states[it->second].ratio) best[st.set] = i;
        }
        for (const auto& [set, i] : best) {
            DpbPanel d = panelOf(run, i, S);
            if (!buildingScope) {
                out.push_back(std::move(d));
                continue;
            }
            auto it = building.find(set);
            // Likewise, an earlier storey keeps a tied class.
            if (it == building.end() || d.ratio > it->second.ratio) building[set] = std::move(d);
        }
    }
    // The map is empty unless building scope applied, so per-storey panels are not duplicated.
    for (auto& [set, d] : building) out.push_back(std::move(d));
    return out;
}

DpbNotice dpbNotice(const DpbBuild& b, const std::vector<DpbPanel>& panels, SetScope scope) {
    DpbNotice n;
    n.text = ".mdpb 저장 · " + std::string(scope == SetScope::story ? "층·분류 " : "분류 ") + std::to_string(b.n);
    if (b.over > 0) n.text += " · 템플릿 기록 100개를 넘어 쓰지 못한 판 " + std::to_string(b.over);
    std::string list;
    // Lists at most b.n panels, and never past the given list.
    for (int i = 0; i < b.n && i < static_cast<int>(panels.size()); ++i) {
        const DpbPanel& p = panels[static_cast<size_t>(i)];
        list += (i ? " · " : "") + dpbName(p.name) + " ← " + p.storey + " " + p.panel + " " + ratioText(p.ratio);
    }
    if (!list.empty()) n.text += " (" + list + ")";
    if (b.left > 0) n.text += " · 남는 빈 판 " + std::to_string(b.left) + "은 받는 쪽에서 삭제";
    if (b.oneWay > 0) n.text += " · 1방향 " + std::to_string(b.oneWay) + "개는 이방향으로 넘김";
    if (!b.miss.empty()) {
        n.text += " · 지지 코드가 없어 단순지지(0)로 쓴 판:";
        for (const std::string& s : b.miss) n.text += " " + s;
    }
    // Flags a warning when records overflowed the template or panels lacked support codes.
    n.warning = b.over > 0 || !b.miss.empty();
    return n;
}

}  // namespace kesto::slab
