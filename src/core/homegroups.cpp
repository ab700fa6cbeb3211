/*
 * Defines the fixed home-screen groups and turns them into numbered rows for the modules a suite
 * has ready. groupOf finds an id's group by a linear search, and opensInToolWindow uses it to
 * choose how a tool opens. homeRows first walks the suite's registration order to collect ready
 * modules that no group lists, then walks the groups in their fixed order and adds those strays at
 * the end.
 */
#include "core/homegroups.h"

#include <algorithm>
#include <cstdio>

#include "core/suite.h"

namespace kesto {

// A function-local static, built on the first call; the returned reference stays valid for the
// rest of the program.
const std::vector<HomeGroup>& MOD_GROUPS() {
    static const std::vector<HomeGroup> g{
        {"Modeling", {"beamset", "wallid", "wallsf", "scale", "sync"}},
        {"Loads", {"floor", "wind", "snow", "seismic"}},
        {"Primary Members · RC", {"slab", "beam", "column"}},
        {"Primary Members · Steel & Composite", {"deck", "comp", "steel"}},
        {"Secondary Members", {"purlin", "stair", "crane"}},
        {"Foundation", {"frost", "foot", "wall", "buoy"}},
        {"Connections", {"bolt", "bracket", "base", "embed"}},
        {"Review & Quantities", {"redist", "punch", "opening", "rein", "qty"}},
        {"Inspection & Diagnosis", {"rate"}},
        {"Tools", {"section", "calc", "rebar", "devlen", "survey"}},
    };
    return g;
}

namespace {
// Returns the first group that lists id, or nullptr when none does.
const HomeGroup* groupOf(const std::string& id) {
    for (const auto& g : MOD_GROUPS())
        if (std::find(g.ids.begin(), g.ids.end(), id) != g.ids.end()) return &g;
    return nullptr;
}
}  // namespace

bool opensInToolWindow(const std::string& id) {
    const HomeGroup* g = groupOf(id);
    // A module that no group lists counts as a tool-window module, as do members of "Modeling" and
    // "Tools"; members of any other group, such as "Loads", do not.
    return !g || g->label == "Modeling" || g->label == "Tools";
}

std::vector<HomeRow> homeRows(const Suite& suite) {
    std::vector<HomeRow> rows;
    std::vector<std::string> strayTools, strayOthers;
    // Strays keep the order in which the suite registered them.
    for (const auto& id : suite.order()) {
        const ModuleRecord* r = suite.record(id);
        if (!r || !r->ready() || groupOf(id)) continue;
        (r->isTool() ? strayTools : strayOthers).push_back(id);
    }
    for (const auto& g : MOD_GROUPS()) {
        HomeRow row{"", g.label, {}};
        for (const auto& id : g.ids) {
            const ModuleRecord* r = suite.record(id);
            if (r && r->ready()) row.ids.push_back(id);
        }
        // Ungrouped tools follow the listed Tools ids, so a Tools row can hold nothing but strays.
        if (g.label == "Tools") row.ids.insert(row.ids.end(), strayTools.begin(), strayTools.end());
        if (!row.ids.empty()) rows.push_back(std::move(row));
    }
    if (!strayOthers.empty()) rows.push_back({"", "Other", strayOthers});
    // Rows are numbered only after empty groups are dropped, so the numbers have no gaps. For
    // example, rows Loads, Foundation, Tools and Other become "01" to "04".
    for (size_t i = 0; i < rows.size(); ++i) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%02zu", i + 1);
        rows[i].number = buf;
    }
    return rows;
}

}  // namespace kesto
