// Column engine timings: one surface, the check of one case, a design with many cases, a batch of
// columns, how the cost grows with cases and bars, and what a full surface cache costs in memory.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <random>

#include "modules/column/engine/columnengine.h"

using namespace kesto::column;

namespace {

Options baseOptions() {
    Options o;
    o.fck = 30;
    o.fy = 400;
    o.cover = 40;
    return o;
}

// Cases typical of a lower-storey column: axial force between 20 % and 70 % of the section's
// squash load, biaxial moments of varying sign, I and J ends of each combination.
Column makeColumn(int nCases, unsigned seed, double B = 600, double H = 600, double scale = 1.0) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> pu(1.5e6, 5.0e6), m(-250e6, 250e6);
    Column col{B, H, 3600, {}};
    for (int i = 0; i < nCases; ++i) {
        const std::string name = "LC" + std::to_string(i / 2 + 1);
        col.cases.push_back({name, i % 2 == 0 ? "I" : "J", scale * pu(rng), scale * m(rng), scale * 0.6 * m(rng)});
    }
    return col;
}

void BM_Surface(benchmark::State& st) {
    // 12 bars: 4 a face.
    const int n = static_cast<int>(st.range(0));
    const Section s = makeSection({600, 600, 30, 400, 40, "D22", "D10", n, n});
    for (auto _ : st) benchmark::DoNotOptimize(surface(s, PHI.new_));
    st.counters["bars"] = s.N;
}
BENCHMARK(BM_Surface)->Arg(2)->Arg(4)->Arg(7)->Arg(12)->Unit(benchmark::kMicrosecond);

void BM_Check(benchmark::State& st) {
    const Section s = makeSection({600, 600, 30, 400, 40, "D22", "D10", 4, 4});
    const Surface sf = surface(s, PHI.new_);
    const Column col = makeColumn(300, 1);
    std::size_t i = 0;
    for (auto _ : st) {
        const LoadCase& lc = col.cases[i++ % col.cases.size()];
        benchmark::DoNotOptimize(check(sf, lc.Pu, lc.Mxx, lc.Myy));
    }
}
BENCHMARK(BM_Check);

// A design from a cold cache: every surface of the candidates tried is built. The second argument
// scales the loads (in per cent) so that more candidates fail before one passes.
void BM_DesignCold(benchmark::State& st) {
    const Column col = makeColumn(static_cast<int>(st.range(0)), 7, 600, 600, static_cast<double>(st.range(1)) / 100.0);
    const Options o = baseOptions();
    int tried = 0;
    for (auto _ : st) {
        clearCache();
        const DesignResult r = design(col, o);
        tried = r.tried;
        benchmark::DoNotOptimize(r);
    }
    st.counters["tried"] = tried;
}
BENCHMARK(BM_DesignCold)
    ->ArgsProduct({{10, 100, 300, 1000, 3000}, {100, 130, 160}})
    ->Unit(benchmark::kMillisecond);

// A design of 300 cases with the surfaces already cached (a column of a size met before): what the
// ratio search and the exact ratios near the surface cost on their own.
void BM_DesignWarm(benchmark::State& st) {
    const Column col = makeColumn(300, 7, 600, 600, static_cast<double>(st.range(0)) / 100.0);
    const Options o = baseOptions();
    clearCache();
    DesignResult r = design(col, o);
    for (auto _ : st) {
        r = design(col, o);
        benchmark::DoNotOptimize(r);
    }
    st.counters["tried"] = r.tried;
    st.counters["ratio"] = r.worst ? r.worst->chk.ratio : 0;
}
BENCHMARK(BM_DesignWarm)->Arg(100)->Arg(130)->Arg(160)->Unit(benchmark::kMillisecond);

// The worst search: no candidate passes, so every default candidate of a 600 × 600 column is built
// and checked, and the last one is checked against every case.
void BM_DesignNonePass(benchmark::State& st) {
    const Column col = makeColumn(static_cast<int>(st.range(0)), 11, 600, 600, 3.0);
    const Options o = baseOptions();
    int tried = 0;
    for (auto _ : st) {
        clearCache();
        const DesignResult r = design(col, o);
        tried = r.tried;
        benchmark::DoNotOptimize(r);
    }
    st.counters["tried"] = tried;
}
BENCHMARK(BM_DesignNonePass)->Arg(300)->Unit(benchmark::kMillisecond);

// A model's columns: a handful of sizes, 300 cases each, loads from light (the first candidate
// passes) to beyond every candidate, one core, the cache filling as in a model run. Reports the
// time for the whole batch.
void BM_Batch(benchmark::State& st) {
    const int nCols = static_cast<int>(st.range(0));
    std::vector<Column> cols;
    const double sizes[][2] = {{500, 500}, {600, 600}, {500, 700}, {700, 700}, {600, 800}};
    for (int c = 0; c < nCols; ++c) {
        const auto& s = sizes[c % 5];
        const double scale = 0.8 + 0.8 * (c % 9) / 8.0;
        cols.push_back(makeColumn(300, 100 + static_cast<unsigned>(c), s[0], s[1], scale));
    }
    const Options o = baseOptions();
    for (auto _ : st) {
        clearCache();
        int ok = 0, tried = 0;
        for (const Column& col : cols) {
            const DesignResult r = design(col, o);
            ok += r.ok ? 1 : 0;
            tried += r.tried;
        }
        st.counters["passed"] = ok;
        st.counters["tried"] = tried;
    }
    st.counters["columns"] = nCols;
}
BENCHMARK(BM_Batch)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Memory of a full cache: 4000 distinct surfaces with their section records, measured as the heap
// in use before and after.
void BM_CacheMemory(benchmark::State& st) {
    for (auto _ : st) {
        clearCache();
        const std::size_t before = mallinfo2().uordblks;
        for (std::size_t i = 0; i < CACHE_LIMIT; ++i)
            cachedSurface({400.0 + static_cast<double>(i), 800, 30, 400, 40, "D25", "D10", 5, 5}, PHI.new_);
        const std::size_t after = mallinfo2().uordblks;
        st.counters["entries"] = static_cast<double>(cacheSize());
        st.counters["MB"] = static_cast<double>(after - before) / 1e6;
        st.counters["bytesPerEntry"] = static_cast<double>(after - before) / static_cast<double>(CACHE_LIMIT);
        clearCache();
    }
}
BENCHMARK(BM_CacheMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
