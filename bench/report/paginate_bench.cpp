// Pagination of synthetic reports: about 20 blocks a page, a fifth of the pages an appendix.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "core/report/model/paginator.h"

using namespace kesto::report;

namespace {

// A report as a module makes it: a cover and then sections on pages of its own choosing, sized to
// come out near `pages` pages.
Report synthetic(int pages) {
    Report r;
    std::mt19937 rng(42);
    auto uni = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); };
    auto block = [&](Kind k, double hMm) {
        Block b;
        b.kind = k;
        b.id = r.newId();
        b.height = mm(hMm);
        b.gapAbove = k == Kind::H2 ? kSectionGapPx : 6;
        b.title = "제목";
        return b;
    };
    Page cover;
    cover.blocks = {block(Kind::Title, 60), block(Kind::Kv, 40)};
    r.pages.push_back(std::move(cover));
    const int bodyPages = pages * 4 / 5;
    SectionCounter sections;
    for (int p = 0; p < bodyPages; ++p) {
        Page page;
        if (p % 2 == 0) {
            Block h = block(Kind::H2, 9);
            h.number = sections.next("1. 절").number;
            page.blocks.push_back(h);
        }
        for (int i = 0; i < 19; ++i) {
            double pick = uni(0, 1);
            page.blocks.push_back(pick < 0.15   ? block(Kind::H3, 6)
                                  : pick < 0.3 ? block(Kind::Note, uni(5, 12))
                                               : block(Kind::Kv, uni(8, 18)));
        }
        r.pages.push_back(std::move(page));
    }
    Page app;
    app.blocks.push_back(block(Kind::H2, 9));
    for (int s = 0; s < pages - bodyPages; ++s) {
        Block st = block(Kind::Steps, 0);
        st.chromeTop = st.chromeBottom = 4;
        for (int i = 0; i < 45; ++i) {
            StepItem it;
            it.id = r.newId();
            it.heading = i % 15 == 0;
            it.height = mm(uni(4.5, 6.5));
            st.items.push_back(it);
        }
        st.sumItems();
        app.blocks.push_back(std::move(st));
    }
    r.pages.push_back(std::move(app));
    return r;
}

std::size_t blockCount(const Report& r) {
    std::size_t n = 0;
    for (const Page& p : r.pages) n += p.blocks.size();
    return n;
}

void BM_Paginate(benchmark::State& state) {
    const Report src = synthetic(static_cast<int>(state.range(0)));
    Measure measure = [](Block& b) {
        b.height = mm(9);
        b.gapAbove = kSectionGapPx;
    };
    int pages = 0;
    for (auto _ : state) {
        // The copy and its release are not pagination.
        state.PauseTiming();
        auto r = std::make_unique<Report>(src);
        state.ResumeTiming();
        paginate(*r, {}, measure);
        pages = r->pageCount();
        benchmark::DoNotOptimize(r->pages.data());
        state.PauseTiming();
        r.reset();
        state.ResumeTiming();
    }
    state.counters["blocks"] = static_cast<double>(blockCount(src));
    state.counters["pages"] = pages;
}
BENCHMARK(BM_Paginate)->Arg(30)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);

// The copy of the input alone, to read the pagination time net of it.
void BM_CopyOnly(benchmark::State& state) {
    const Report src = synthetic(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Report r = src;
        benchmark::DoNotOptimize(r.pages.data());
    }
}
BENCHMARK(BM_CopyOnly)->Arg(300)->Unit(benchmark::kMillisecond);

// Median processor time of paginating a copy of src, the copy not counted. Processor time rather than
// wall time: on a shared machine the wall time mostly says what else was running.
double paginateMs(const Report& src, int runs) {
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        Report r = src;
        const std::clock_t t0 = std::clock();
        paginate(r, {}, [](Block& b) { b.height = mm(9); b.gapAbove = kSectionGapPx; });
        ms.push_back(1000.0 * static_cast<double>(std::clock() - t0) / CLOCKS_PER_SEC);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // The figures first: pagination should grow with the number of blocks, so 1,000 pages should
    // take about 1000/300 = 3.3 times as long as 300.
    const Report r30 = synthetic(30), r300 = synthetic(300), r1000 = synthetic(1000);
    const double a = paginateMs(r30, 101), b = paginateMs(r300, 31), c = paginateMs(r1000, 21);
    auto pages = [](const Report& src) {
        Report r = src;
        paginate(r, {}, [](Block& b) { b.height = mm(9); b.gapAbove = kSectionGapPx; });
        return r.pageCount();
    };
    std::printf("pagination (reports made for 30, 300 and 1000 pages come out at %d, %d and %d), median processor time:\n",
                pages(r30), pages(r300), pages(r1000));
    std::printf("  30 pages %.3f ms, 300 pages %.2f ms, 1000 pages %.2f ms\n", a, b, c);
    std::printf("  1000 : 300 pages = %.2f (linear 3.33; goal <= 4)\n", c / b);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
