// A full crane runway girder check (every moving-load scan, the stiffener shear scan and both
// deflection scans) for a two-wheel crane and for a long eight-wheel train, through the module's one
// calculation as the screen runs it.
#include <benchmark/benchmark.h>

#include "modules/crane/prep/cranecalc.h"

using namespace kesto;

namespace {

void BM_CraneDefault(benchmark::State& state) {
    const Json flat = Json::object();
    const auto calc = crane::craneCalculation();
    for (auto _ : state) benchmark::DoNotOptimize(calc.run(flat, {}));
}
BENCHMARK(BM_CraneDefault)->Unit(benchmark::kMillisecond);

void BM_CraneEightWheels(benchmark::State& state) {
    Json rows = Json::array();
    for (int i = 0; i < 8; ++i) rows.push_back({{"d", i == 0 ? 0.0 : 1.2}, {"Pd", 40}, {"Pl", 60}});
    const Json flat{{"wheelMode", "wheel"}, {"wheels", rows}, {"L", 12}, {"coverOn", true}, {"axModel", "topT"},
                    {"defHOn", true}, {"backOn", true}, {"backS", 3}};
    const auto calc = crane::craneCalculation();
    for (auto _ : state) benchmark::DoNotOptimize(calc.run(flat, {}));
}
BENCHMARK(BM_CraneEightWheels)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
