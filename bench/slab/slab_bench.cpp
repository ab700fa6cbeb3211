// Slab engine timings: one two-way panel, one one-way panel of a long strip, the least-width
// rectangle of polygons of growing size, and a storey of panels (what the slab module runs on every
// recomputation).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "modules/slab/design/slabdesign.h"
#include "modules/slab/engine/slabengine.h"

using namespace kesto::slab;

namespace {

TwoWayInput panel(double l1, double l2, int caseNo) {
    TwoWayInput in;
    in.l1 = l1;
    in.l2 = l2;
    in.caseNo = caseNo;
    in.DL = 6;
    in.LL = 3;
    in.selfWeight = true;
    in.t = 180;
    in.cover = 20;
    in.fck = 24;
    in.fy = 400;
    in.bar = "D13";
    return in;
}

void TwoWayPanel(benchmark::State& st) {
    const auto in = panel(4.3, 5.6, 4);
    for (auto _ : st) benchmark::DoNotOptimize(SlabDesign::design(in));
}
BENCHMARK(TwoWayPanel);

void TwoWayPanelToJson(benchmark::State& st) {
    const auto r = SlabDesign::design(panel(4.3, 5.6, 4));
    for (auto _ : st) benchmark::DoNotOptimize(r.toJson().dump());
}
BENCHMARK(TwoWayPanelToJson);

void OneWayPanel(benchmark::State& st) {
    OneWayInput in;
    const int n = int(st.range(0));
    for (int k = 0; k < n; ++k) in.strip.spans.push_back({3.0 + 0.1 * (k % 5), 0, 7, 3});
    in.strip.idx = n / 2;
    in.strip.ends = {EndKind::spandrel, EndKind::column};
    in.t = 150;
    in.cover = 20;
    in.fck = 24;
    in.fy = 400;
    for (auto _ : st) benchmark::DoNotOptimize(SlabDesign::designOneWay(in));
}
BENCHMARK(OneWayPanel)->Arg(2)->Arg(10)->Arg(100);

// A sloping irregular polygon of n corners (a wobbly ellipse), as the model would give it.
std::vector<P3> polygon(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> wob(0.9, 1.1);
    std::vector<P3> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        const double x = 6 * std::cos(a) * wob(rng), y = 4 * std::sin(a) * wob(rng);
        pts.push_back({x + 1000, y + 2000, 0.2 * y + 30});
    }
    return pts;
}

void LeastWidthRectangle(benchmark::State& st) {
    const auto pts = polygon(int(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(SlabEngine::spans(pts));
    st.SetComplexityN(st.range(0));
}
BENCHMARK(LeastWidthRectangle)->RangeMultiplier(4)->Range(4, 1024)->Complexity();

// The spans operation on a polygon whose every corner lies on its hull (a sloping ellipse of n
// corners, as a curved slab edge exported point by point gives it): the worst case for the hull's
// least-width search.
void SpansAllOnHull(benchmark::State& st) {
    const int n = int(st.range(0));
    std::vector<P3> pts;
    for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        const double x = 6 * std::cos(a), y = 4 * std::sin(a);
        pts.push_back({x + 1000, y + 2000, 0.2 * y + 30});
    }
    for (auto _ : st) benchmark::DoNotOptimize(SlabEngine::spans(pts));
}
BENCHMARK(SpansAllOnHull)->Arg(1000)->Arg(10000)->Arg(200000)->Unit(benchmark::kMillisecond);

// A storey of 200 panels with spans and cases varied as on a real floor.
void StoreyOfPanels(benchmark::State& st) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> span(3.0, 8.0);
    std::uniform_int_distribution<int> kase(1, 9);
    std::vector<TwoWayInput> panels;
    for (int k = 0; k < 200; ++k) {
        double a = span(rng), b = span(rng);
        if (a > b) std::swap(a, b);
        panels.push_back(panel(std::max(a, b / 2), b, kase(rng)));
    }
    for (auto _ : st)
        for (const auto& p : panels) benchmark::DoNotOptimize(SlabDesign::design(p));
    st.SetItemsProcessed(st.iterations() * int64_t(panels.size()));
}
BENCHMARK(StoreyOfPanels);

}  // namespace

BENCHMARK_MAIN();
