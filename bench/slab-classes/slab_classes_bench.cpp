// Slab class timings on a generated 40-panel storey designed with the design engine: automatic
// classification, a recheck after one edit (what the screen runs 180 ms after a keystroke), and the
// all-storeys table for 20 storeys.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "modules/slab/classes/autosets.h"
#include "modules/slab/classes/storeytable.h"
#include "modules/slab/classes/testing/storeyfixture.h"

using namespace kesto::slab;
using namespace kesto::slab::testing;

namespace {

// Automatic classification from nothing: a new cache, as after reading the model.
void AutoClassify40(benchmark::State& st) {
    const auto panels = generatedStorey("1F", 7, st.range(0) / 10.0);
    AutoInput in;
    in.panels = panels;
    in.sets = {SlabSet{}};
    in.target = 4;
    AutoResult r;
    for (auto _ : st) {
        CheckCache cache;
        r = autoSets(in, SetOptions{}, cache);
        benchmark::DoNotOptimize(r);
    }
    st.counters["classes"] = double(r.sets.size());
    st.counters["assigned"] = double(std::count_if(r.assign.begin(), r.assign.end(), [](auto& a) { return a.set >= 0; }));
    st.SetLabel(r.notice);
}
BENCHMARK(AutoClassify40)->Arg(10)->Arg(25)->Unit(benchmark::kMillisecond);

// A classified storey; each iteration edits one thing never seen before and rechecks the storey.
struct Classified {
    std::vector<SetPanel> panels;
    std::vector<SlabSet> sets;
    CheckCache cache;
    Classified() {
        panels = generatedStorey("1F", 7);
        AutoInput in;
        in.panels = panels;
        in.sets = {SlabSet{}};
        const auto r = autoSets(in, SetOptions{}, cache);
        sets = r.sets;
        for (const auto& a : r.assign)
            for (auto& p : panels)
                if (p.key == a.key && a.set >= 0) p.forced = a.set;
        assignSets(panels, sets, SetOptions{}, cache);
    }
};

void RecheckAfterClassEdit(benchmark::State& st) {
    Classified c;
    int k = 0;
    for (auto _ : st) {
        c.sets[0].x[0] = 100 + 0.01 * (++k % 20000);  // a spacing typed anew
        const auto states = assignSets(c.panels, c.sets, SetOptions{}, c.cache);
        benchmark::DoNotOptimize(notesOf(c.panels, states, {}));
    }
}
BENCHMARK(RecheckAfterClassEdit)->Unit(benchmark::kMillisecond);

void RecheckAfterPanelEdit(benchmark::State& st) {
    Classified c;
    int k = 0;
    for (auto _ : st) {
        // One panel's live load changed in its detail: it is designed again, then the storey rechecked.
        SetPanel& p = c.panels[size_t(k % 32)];
        auto in = std::get<TwoWayInput>(*p.input);
        in.LL = 2 + 0.001 * (++k % 20000);
        p.input = in;
        p.design = std::make_shared<const PanelDesign>(SlabDesign::design(in));
        const auto states = assignSets(c.panels, c.sets, SetOptions{}, c.cache);
        benchmark::DoNotOptimize(notesOf(c.panels, states, {}));
    }
}
BENCHMARK(RecheckAfterPanelEdit)->Unit(benchmark::kMillisecond);

// Twenty storeys of 40 panels, each run (designed) by the runner, with the classes of the first.
void StoreyTable20(benchmark::State& st) {
    Classified c;
    std::vector<std::string> storeys;
    for (int i = 20; i >= 1; --i) storeys.push_back(std::to_string(i) + "F");
    std::vector<std::optional<int>> forced;
    for (const auto& p : c.panels) forced.push_back(p.forced);
    const StoreyRunner run = [&](const std::string& storey) {
        auto ps = generatedStorey(storey, 7);
        for (size_t i = 0; i < ps.size(); ++i) ps[i].forced = forced[i];
        return ps;
    };
    StoreyTable t;
    for (auto _ : st) {
        CheckCache cache;
        t = storeyTable(storeys, run, c.sets, SetOptions{}, cache);
        benchmark::DoNotOptimize(t);
    }
    st.counters["rows"] = double(t.rows.size());
    st.SetLabel(t.total.value_or("") + " · " + t.rows.front().state);
}
BENCHMARK(StoreyTable20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
