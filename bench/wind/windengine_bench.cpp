// WindEngine::calc for a gable building, and the face load cases built from its result.
#include <benchmark/benchmark.h>

#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"

namespace {

using namespace kesto::wind;

WindInput gableWarehouse() {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 40;
    in.D = 20;
    in.zEave = 8;
    in.rise = 2;
    in.l = 20;
    in.b = 6;
    in.roofType = "gable";
    in.enclosure = 4;
    in.nR0 = 4;
    return in;
}

void BM_CalcGable(benchmark::State& state) {
    const WindInput in = gableWarehouse();
    for (auto _ : state) {
        WindResult r = WindEngine::calc(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CalcGable)->Unit(benchmark::kMicrosecond);

void BM_LoadCasesGable(benchmark::State& state) {
    const WindResult r = WindEngine::calc(gableWarehouse());
    for (auto _ : state) {
        LoadCaseResult lc = WindLoadCases::build(r, {true, false});
        benchmark::DoNotOptimize(lc);
    }
}
BENCHMARK(BM_LoadCasesGable)->Unit(benchmark::kMicrosecond);

void BM_ResultJson(benchmark::State& state) {
    const WindResult r = WindEngine::calc(gableWarehouse());
    for (auto _ : state) {
        kesto::Json j = r.toJson();
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_ResultJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
