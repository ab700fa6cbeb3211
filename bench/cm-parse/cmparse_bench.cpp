// Reading a pasted reaction table of 100,000 rows (25,000 nodes × 4 cases, tab-separated with
// thousands commas and the four summation rows at the end), as the Cm dialog reads a paste; and the
// whole "Cm 산정" on it (read, pair, factors).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "modules/cm/engine/scaleengine.h"

using namespace kesto::cm;

namespace {

std::string table(int nodes) {
    std::string s = "Node\tLoad\tFX (kN)\tFY (kN)\tFZ (kN)\tMX (kN·m)\tMY (kN·m)\tMZ (kN·m)\n";
    char buf[200];
    for (const char* c : {"EX", "EY", "RX(RS)", "RY(RS)"})
        for (int n = 1; n <= nodes; ++n) {
            std::snprintf(buf, sizeof buf, "%d\t%s\t%s%d.%03d\t%d.%03d\t1,%03d.500\t0.000\t0.000\t0.000\n", n, c, n % 2 ? "-" : "", n % 977, n % 1000,
                          n % 613, n % 389, n % 1000);
            s += buf;
        }
    for (const char* c : {"EX", "EY", "RX(RS)", "RY(RS)"}) s += std::string("SUMMATION\t") + c + "\t-12,345.678\t9,876.5\t1,234,567.0\t0\t0\t0\n";
    return s;
}

void BM_ParseReaction(benchmark::State& st) {
    const std::string text = table(25000);
    for (auto _ : st) {
        Parsed p = parseReaction(text);
        benchmark::DoNotOptimize(p.cases.data());
        st.counters["lines"] = p.lines;
    }
    st.counters["MB"] = text.size() / 1e6;
}
BENCHMARK(BM_ParseReaction)->Unit(benchmark::kMillisecond);

void BM_CalculateOnPaste(benchmark::State& st) {
    ToolInput in;
    in.text = table(25000);
    for (auto _ : st) {
        ToolOutcome o = calculate(in);
        benchmark::DoNotOptimize(o.stage.X.sf);
    }
}
BENCHMARK(BM_CalculateOnPaste)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
