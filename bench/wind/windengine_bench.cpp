// WindEngine::calc for a gable building, the face load cases built from its result, a free-standing
// canopy and an open frame with its member rows.
#include <benchmark/benchmark.h>

#include "modules/wind/engine/windengine.h"
#include "modules/wind/engine/windloadcases.h"

namespace {

using namespace kesto::wind;

// The shared input is a gable building on a 40 × 20 plan with eave 8 and rise 2. The open-frame
// case also starts from it.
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
    // The input is built once, so each iteration times only calc, and DoNotOptimize keeps the
    // result from being dropped.
    for (auto _ : state) {
        WindResult r = WindEngine::calc(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CalcGable)->Unit(benchmark::kMicrosecond);

void BM_LoadCasesGable(benchmark::State& state) {
    // calc runs once before the loop, so only the load-case build from the finished result is
    // timed.
    const WindResult r = WindEngine::calc(gableWarehouse());
    for (auto _ : state) {
        LoadCaseResult lc = WindLoadCases::build(r, {true, false});
        benchmark::DoNotOptimize(lc);
    }
}
BENCHMARK(BM_LoadCasesGable)->Unit(benchmark::kMicrosecond);

void BM_ResultJson(benchmark::State& state) {
    // Uses the same finished result, so the loop times only its conversion to JSON.
    const WindResult r = WindEngine::calc(gableWarehouse());
    for (auto _ : state) {
        kesto::Json j = r.toJson();
        benchmark::DoNotOptimize(j);
    }
}
BENCHMARK(BM_ResultJson)->Unit(benchmark::kMicrosecond);

// A mono free roof over a 30 × 10 plan with eave 11 and flow set to "obs".
WindInput monoCanopy() {
    WindInput in;
    in.Vo = 30;
    in.R = "C";
    in.B = 30;
    in.D = 10;
    in.zEave = 11;
    in.rise = 2;
    in.roofType = "free";
    in.freeShape = "mono";
    in.flow = "obs";
    in.l = 10;
    in.b = 6;
    in.nR0 = 4;
    return in;
}

void BM_CalcFreeCanopy(benchmark::State& state) {
    const WindInput in = monoCanopy();
    for (auto _ : state) {
        WindResult r = WindEngine::calc(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CalcFreeCanopy)->Unit(benchmark::kMicrosecond);

// An open frame with a column row, three beam tiers and two brace families.
void BM_CalcOpenFrame(benchmark::State& state) {
    // Starts from the warehouse input and switches it to open, so the member rows are the only
    // other change from BM_CalcGable.
    WindInput in = gableWarehouse();
    in.open = true;
    // Every row shares wx, wy, n, Lx, Ly and Ltot. Only the name, kind, tier, CD and z differ, so
    // the six rows vary in grouping and height, not in size.
    const auto row = [](const char* name, const char* kind, int tier, double CD, double z) {
        MemberInput m;
        m.name = name;
        m.kind = kind;
        m.tier = tier;
        m.CD = CD;
        m.wx = 300;
        m.wy = 200;
        m.z = z;
        m.n = 10;
        m.Lx = 80;
        m.Ly = 60;
        m.Ltot = 140;
        return m;
    };
    in.members = {row("기둥", "col", 0, 2.1, 0),  row("보(1F)", "beam", 1, 2.1, 3), row("보(2F)", "beam", 2, 2.1, 6),
                  row("보(3F)", "beam", 3, 2.1, 0), row("가새", "brace", 0, 1.2, 0), row("가새(단부)", "brace", 0, 1.2, 0)};
    for (auto _ : state) {
        WindResult r = WindEngine::calc(in);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_CalcOpenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

// Supplies main, which reads the benchmark flags and runs every benchmark registered above.
BENCHMARK_MAIN();
