// Buoyancy check timings: the whole check for base grids of 1,000 to 5,000 nodes (exact cells up to
// 1,200 nodes, the bucketed grid above), the base nodes of a model reading, and the reaction reply.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "modules/buoyancy/engine/buoyengine.h"

using namespace kesto;
using namespace kesto::buoy;

namespace {

// A basement mat on a grid of bays about 6 m, nodes shifted a little as real grids are.
std::vector<Node> base(int n) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4), w(400, 900);
    const int nx = static_cast<int>(std::ceil(std::sqrt(n * 1.5))), ny = (n + nx - 1) / nx;
    std::vector<Node> v;
    for (int j = 0; j < ny && static_cast<int>(v.size()) < n; ++j)
        for (int i = 0; i < nx && static_cast<int>(v.size()) < n; ++i)
            v.push_back({static_cast<long long>(v.size() + 1), i * 6.0 + jitter(rng), j * 6.0 + jitter(rng), -8, w(rng), {}});
    return v;
}

BuoyInput input(int n) {
    BuoyInput in;
    in.pts = base(n);
    in.reactionsRead = true;
    in.lvWater = 2;
    in.anchorCap = 300;
    return in;
}

void BM_Design(benchmark::State& st) {
    const BuoyInput in = input(static_cast<int>(st.range(0)));
    for (auto _ : st) {
        BuoyResult r = design(in);
        benchmark::DoNotOptimize(r.r);
    }
    st.SetLabel(in.pts.size() <= kVoronoiMax ? "exact cells" : "bucketed grid");
}
BENCHMARK(BM_Design)->Arg(1000)->Arg(1200)->Arg(1201)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_BaseNodes(benchmark::State& st) {
    const std::vector<Node> v = base(static_cast<int>(st.range(0)));
    Json node = Json::object(), cons = Json::object();
    for (const auto& n : v) {
        node[std::to_string(n.id)] = {{"X", n.x * 1000}, {"Y", n.y * 1000}, {"Z", -8000}};
        node[std::to_string(n.id + 100000)] = {{"X", n.x * 1000}, {"Y", n.y * 1000}, {"Z", 0}};
        cons[std::to_string(n.id)] = {{"CONSTRAINT", "1111110"}};
    }
    for (auto _ : st) {
        BaseNodes b = baseNodes(node, cons, {}, 0.001);
        benchmark::DoNotOptimize(b.nodes);
    }
}
BENCHMARK(BM_BaseNodes)->Arg(5000)->Unit(benchmark::kMillisecond);

void BM_ParseReaction(benchmark::State& st) {
    Json data = Json::array();
    for (int i = 0; i < 100; ++i)
        for (const char* c : {"DL(ST)", "SW(ST)", "LL(ST)"}) data.push_back({i, i + 1, c, 0.1, 0.2, 512.25, 0, 0, 0});
    const Json reply{{"Reaction", {{"FORCE", "kN"}, {"HEAD", {"Index", "Node", "Load", "FX", "FY", "FZ", "MX", "MY", "MZ"}}, {"DATA", data}}}};
    for (auto _ : st) {
        ReactionRead r = parseReaction(reply, {"DL", "SW"});
        benchmark::DoNotOptimize(r.fz);
    }
}
BENCHMARK(BM_ParseReaction)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
