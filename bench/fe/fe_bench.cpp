// Finite-element timings the screens recalculate on input: the largest stair plate (240 × 80
// elements, about 58,000 unknowns) and basement walls with seismic pressure (strip and plate, every
// solve the design makes).
#include <benchmark/benchmark.h>

#include "modules/stair/engine/stairengine.h"
#include "modules/wall/engine/wallengine.h"

namespace {

// The three lengths of 8 give 3 × 80 = 240 divisions along the stair and B = 8 gives 80 across, so
// this input is the 240 × 80 plate. The input is built once, outside the timed loop.
void StairLargestPlate(benchmark::State& state) {
    kesto::stair::StairInput in;
    in.L1 = in.L2 = in.Lh = 8;  // 80 divisions each
    in.H = 5;
    in.B = 8;                   // 80 across
    in.ts = in.tl = 250;
    for (auto _ : state) {
        auto r = kesto::stair::design(in);
        benchmark::DoNotOptimize(r);
        // A refused design is reported as an error for this benchmark instead of a time, so a
        // quick refusal never reads as a fast solve.
        if (r.status != kesto::Status::ok) state.SkipWithError("refused");
    }
}
BENCHMARK(StairLargestPlate)->Unit(benchmark::kMillisecond);

// Times design on a default-constructed StairInput, as a baseline beside the largest plate.
void StairDefaultPlate(benchmark::State& state) {
    kesto::stair::StairInput in;
    for (auto _ : state) benchmark::DoNotOptimize(kesto::stair::design(in));
}
BENCHMARK(StairDefaultPlate)->Unit(benchmark::kMillisecond);

// Strip and plate runs share this one wall: the same three storeys, three soil layers, water level
// and seismic settings. Only `plate` differs, so the two timings compare the same design.
kesto::wall::WallInput seismicWall(bool plate) {
    kesto::wall::WallInput in;
    in.stories = {{"B1", 4.2, 350, "D16"}, {"B2", 4.5, 400, "D19"}, {"B3", 4.5, 450, "D22"}};
    in.soil = {{4, "매립토", 28, 18, 150}, {10, "풍화토", 32, 19, 250}, {10, "풍화암", 35, 20, 450}};
    in.lvWater = -3;
    in.surQ = 10;
    in.seisOn = true;
    in.soilClass = "S3";
    in.S = 0.176;
    in.zRock = 22;
    in.zLayer2 = 12;
    in.plate = plate;
    in.Bw = 8;
    return in;
}

void WallStripSeismic(benchmark::State& state) {
    const auto in = seismicWall(false);
    for (auto _ : state) benchmark::DoNotOptimize(kesto::wall::design(in));
}
BENCHMARK(WallStripSeismic)->Unit(benchmark::kMillisecond);

void WallPlateSeismic(benchmark::State& state) {
    const auto in = seismicWall(true);
    for (auto _ : state) {
        auto r = kesto::wall::design(in);
        benchmark::DoNotOptimize(r);
        if (r.status != kesto::Status::ok) state.SkipWithError("refused");
    }
}
BENCHMARK(WallPlateSeismic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
