// The layout is rebuilt on every keystroke of the member card: a long pipe rack with tiers and X
// braces on every bay is the heaviest frame an engineer types in (1194 m at 6 m: the 200-frame limit).
#include <benchmark/benchmark.h>

#include "modules/wind/layout/windlayout.h"

namespace {

using namespace kesto::wind;

LayoutInput rack(double B) {
    LayoutInput in;
    in.mode = "open";
    in.B = B;
    in.D = 12;
    in.zEave = 12;
    in.rise = 1.5;
    in.roofType = "gable";
    in.b = 6;
    in.bmN = {"auto", 2, 2, 4, 0, "3, 3, 3"};
    in.brN = {"set", 1000, 1000, "x"};
    in.col = {true, "H형강", 2.1, 300, 300, 0};
    in.beam = {true, "H형강", 2.1, 300, 300, 0};
    in.brace = {true, "원형강관", 1.2, 150, 150, 0};
    return in;
}

void BM_layout(benchmark::State& st) {
    const LayoutInput in = rack(double(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(buildLayout(in));
}
BENCHMARK(BM_layout)->Arg(30)->Arg(300)->Arg(1194);

void BM_braceLoads(benchmark::State& st) {
    const Layout L = buildLayout(rack(double(st.range(0))));
    for (auto _ : st) benchmark::DoNotOptimize(braceLoads(L, 0.4, 0.6));
}
BENCHMARK(BM_braceLoads)->Arg(30)->Arg(300)->Arg(1194);

}  // namespace

BENCHMARK_MAIN();
