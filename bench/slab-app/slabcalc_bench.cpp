// The slab module's calculation on the example building (three storeys, ten panels each): the run
// the screen makes after one class edit (designs cached), a run from nothing, and the all-storeys
// table.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "modules/slab/prep/slabcalc.h"
#include "modules/slab/prep/slabmodelfile.h"

namespace {

using namespace kesto;
using namespace kesto::slab;

const SlabModel& model() {
    static const SlabModel m = [] {
        std::string error;
        return readModelFile(std::string(KESTO_SOURCE_DIR) + "/examples/slab-building.mgt", &error);
    }();
    return m;
}

Json exampleState() {
    std::ifstream f(std::string(KESTO_SOURCE_DIR) + "/examples/slab-building.json");
    std::stringstream s;
    s << f.rdbuf();
    return Json::parse(s.str())["modules"]["slab"]["data"];
}

// After one class edit: the panels' designs are the cache's; only the class checks are new.
void BM_RecheckAfterClassEdit(benchmark::State& st) {
    Json S = exampleState();
    CheckCache cache;
    calculateStorey(S, model(), cache);
    int k = 0;
    for (auto _ : st) {
        S["sets"][0]["x1"] = (k++ % 2) ? 200 : 150;
        benchmark::DoNotOptimize(calculateStorey(S, model(), cache));
    }
}
BENCHMARK(BM_RecheckAfterClassEdit)->Unit(benchmark::kMillisecond);

void BM_StoreyFromNothing(benchmark::State& st) {
    const Json S = exampleState();
    for (auto _ : st) {
        CheckCache cache;
        benchmark::DoNotOptimize(calculateStorey(S, model(), cache));
    }
}
BENCHMARK(BM_StoreyFromNothing)->Unit(benchmark::kMillisecond);

void BM_AllStoreys(benchmark::State& st) {
    const Json S = exampleState();
    for (auto _ : st) {
        CheckCache cache;
        benchmark::DoNotOptimize(allStoreys(S, model(), cache));
    }
}
BENCHMARK(BM_AllStoreys)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
