// Wall time from process start to first paint, the program's home screen beside a bare Qt window,
// measured alternately in one run so machine noise hits both alike.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>

extern char** environ;

static void runOnce(const char* path, benchmark::State& state) {
    char* argv[] = {const_cast<char*>(path), nullptr};
    pid_t pid;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) {
        state.SkipWithError("cannot start program");
        return;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("program failed");
}

static void BM_BareQtWindow(benchmark::State& state) {
    for (auto _ : state) runOnce(BARE_WINDOW, state);
}
static void BM_KestoHomeScreen(benchmark::State& state) {
    for (auto _ : state) runOnce(HOME_PROBE, state);
}

BENCHMARK(BM_BareQtWindow)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_KestoHomeScreen)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
