// Lightest-section search: one member over the KS H rows with 200 combinations, and a model's worth
// of members. Forces are drawn from a fixed seed so that runs compare.
#include <benchmark/benchmark.h>

#include <random>

#include "modules/steel/engine/steelengine.h"

using namespace kesto::steel;

namespace {

Member makeMember(std::mt19937& rng, int nCases) {
    static const auto& rows = hRows();
    std::uniform_int_distribution<std::size_t> pickRow(20, rows.size() - 10);
    std::uniform_real_distribution<double> u(-1, 1);
    const CandidateRow& r = rows[pickRow(rng)];
    Member m;
    m.kind = u(rng) > 0 ? "beam" : "column";
    m.sec = {r.H, r.B, r.tw, r.tf, r.r1, r.W, r.name};
    m.Lx = m.Ly = m.Lb = 3000 + 2000 * (u(rng) + 1);
    // Forces scaled to the section so that some members go up, most go down.
    const Section s = sectionOf(m.sec);
    const double P = 0.5 * 300 * s.A, M = 0.6 * 300 * s.Zx, V = 0.3 * 200 * s.Aw;
    for (int i = 0; i < nCases; ++i)
        m.cases.push_back({"LC" + std::to_string(i), "I", P * u(rng), M * u(rng), 0.2 * M * u(rng) * 0.3, V * u(rng),
                           0.1 * V * u(rng)});
    return m;
}

void BM_OneMember200(benchmark::State& state) {
    std::mt19937 rng(7);
    const Member m = makeMember(rng, 200);
    MemberConstraints c;
    c.keepI = 0;
    for (auto _ : state) benchmark::DoNotOptimize(member(m, hRows(), MemberOptions{}, c));
}
BENCHMARK(BM_OneMember200)->Unit(benchmark::kMillisecond);

// The worst single member: a failing section, so the search has no weight limit and checks every row.
void BM_OneMember200Failing(benchmark::State& state) {
    std::mt19937 rng(11);
    Member m = makeMember(rng, 200);
    for (auto& c : m.cases) c.Vx = 1e9;  // nothing carries it: every candidate is tried
    MemberConstraints c;
    c.keepI = 0;
    c.retry = 1000;
    for (auto _ : state) benchmark::DoNotOptimize(member(m, hRows(), MemberOptions{}, c));
}
BENCHMARK(BM_OneMember200Failing)->Unit(benchmark::kMillisecond);

void BM_Model2000(benchmark::State& state) {
    std::mt19937 rng(3);
    std::vector<Member> ms;
    for (int i = 0; i < 2000; ++i) ms.push_back(makeMember(rng, 200));
    for (auto _ : state)
        for (const auto& m : ms) benchmark::DoNotOptimize(member(m, hRows(), MemberOptions{}, MemberConstraints{}));
}
BENCHMARK(BM_Model2000)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
