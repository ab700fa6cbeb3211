// Beam engine timings: one design over all six sizes, one size alone, a verification, a deflection,
// a whole model's worth of beams, and the JSON the command line prints.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "modules/beam/engine/beamengine.h"

using namespace kesto::beam;

namespace {

Options baseOptions() {
    Options o;
    o.fck = 27;
    o.fy = 400;
    o.cover = 40;
    o.diaMin = "D16";
    o.diaMax = "D32";
    return o;
}

// Girders of an office floor: 400×700, 8.4 m, end hogging larger than the span sagging.
Beam girder(double scale = 1.0) {
    Beam b;
    b.b = 400;
    b.h = 700;
    b.L = 8400;
    b.cond = "both";
    b.zones = {Zone{60e6 * scale, 420e6 * scale, 380e3 * scale}, Zone{300e6 * scale, 0, 120e3 * scale},
               Zone{50e6 * scale, 400e6 * scale, 370e3 * scale}};
    return b;
}

std::vector<Beam> model(int n) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> s(0.2, 1.6);
    std::vector<Beam> v;
    for (int i = 0; i < n; ++i) v.push_back(girder(s(rng)));
    return v;
}

void BM_Design(benchmark::State& st) {
    const Beam b = girder(st.range(0) / 100.0);
    const Options o = baseOptions();
    for (auto _ : st) benchmark::DoNotOptimize(BeamEngine::design(b, o));
}
// 100 %: passes, two layers at the ends; 180 %: stirrups would need less than 75 mm, every size
// fails; 300 %: section too small for shear and doubly reinforced ends.
BENCHMARK(BM_Design)->Arg(100)->Arg(180)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_DesignOneSize(benchmark::State& st) {
    const Beam b = girder();
    const Options o = baseOptions();
    for (auto _ : st) benchmark::DoNotOptimize(BeamEngine::design1(b, o, {"D22"}));
}
BENCHMARK(BM_DesignOneSize)->Unit(benchmark::kMicrosecond);

void BM_Verify(benchmark::State& st) {
    const Beam b = girder();
    const Options o = baseOptions();
    const DesignResult d = BeamEngine::design(b, o);
    Fixed fix;
    fix.dia = d.dia;
    fix.sEnd = d.sEnd;
    fix.sMid = d.sMid;
    for (int i = 0; i < 3; ++i) {
        fix.zones[i].top = FixedFace{d.zones[i].top.bars->n, d.zones[i].top.bars->n1, d.zones[i].top.bars->n2};
        fix.zones[i].bot = FixedFace{d.zones[i].bot.bars->n, d.zones[i].bot.bars->n1, d.zones[i].bot.bars->n2};
    }
    for (auto _ : st) benchmark::DoNotOptimize(BeamEngine::verify(b, fix, o));
}
BENCHMARK(BM_Verify)->Unit(benchmark::kMicrosecond);

void BM_Deflect(benchmark::State& st) {
    const Beam b = girder();
    const Options o = baseOptions();
    const DesignResult d = BeamEngine::design(b, o);
    std::array<ZoneSteel, 3> steel{};
    for (int i = 0; i < 3; ++i) {
        steel[i].top = FaceSteel{d.zones[i].top.bars->As, d.zones[i].top.d, d.zones[i].top.dp};
        steel[i].bot = FaceSteel{d.zones[i].bot.bars->As, d.zones[i].bot.d, d.zones[i].bot.dp};
    }
    std::array<ZoneService, 3> m{};
    m[0] = {{0, 180e6}, {0, 90e6}};
    m[1] = {{130e6, 0}, {0, 0}};
    m[1].L.pos = 65e6;
    m[2] = {{0, 170e6}, {0, 85e6}};
    for (auto _ : st) benchmark::DoNotOptimize(BeamEngine::deflect(b, steel, m, o));
}
BENCHMARK(BM_Deflect)->Unit(benchmark::kNanosecond);

// A model's beams designed one after another, as the beam module does on "해석".
void BM_Model(benchmark::State& st) {
    const std::vector<Beam> beams = model(static_cast<int>(st.range(0)));
    const Options o = baseOptions();
    for (auto _ : st)
        for (const auto& b : beams) benchmark::DoNotOptimize(BeamEngine::design(b, o));
    st.counters["beams"] = static_cast<double>(beams.size());
}
BENCHMARK(BM_Model)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_ToJson(benchmark::State& st) {
    const DesignResult d = BeamEngine::design(girder(), baseOptions());
    for (auto _ : st) benchmark::DoNotOptimize(d.toJson().dump(2));
}
BENCHMARK(BM_ToJson)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
