// `kesto calc examples/wind.json` beside `kesto --version`, the cheapest start of the same program:
// the two are run alternately N times so machine noise hits both alike, and the medians of wall time
// and the children's peak resident memory (as /usr/bin/time -v reports it) are printed with their
// ratio. Usage: kesto_calc_bench [N] [path/to/kesto] [state file]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../common/childrun.h"

using kesto::bench::median;
using kesto::bench::runOnce;
using kesto::bench::Sample;

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const std::string kesto = argc > 2 ? argv[2] : KESTO_BIN;
    const std::string file = argc > 3 ? argv[3] : WIND_EXAMPLE;
    const std::vector<std::string> version{kesto, "--version"};
    const std::vector<std::string> calc{kesto, "calc", file};

    std::vector<double> vMs, vMiB, cMs, cMiB, ratio;
    Sample warm;
    runOnce(version, warm);  // page cache
    runOnce(calc, warm);
    for (int i = 0; i < n; ++i) {
        Sample a, b;
        // Alternate which goes first, so neither always runs on a warmer machine.
        const bool calcFirst = i % 2;
        if (calcFirst && !runOnce(calc, b)) return std::fprintf(stderr, "calc failed\n"), 1;
        if (!runOnce(version, a)) return std::fprintf(stderr, "--version failed\n"), 1;
        if (!calcFirst && !runOnce(calc, b)) return std::fprintf(stderr, "calc failed\n"), 1;
        vMs.push_back(a.ms);
        vMiB.push_back(a.mib);
        cMs.push_back(b.ms);
        cMiB.push_back(b.mib);
        ratio.push_back(b.ms / a.ms);
    }
    std::printf("%d paired runs of %s\n", n, kesto.c_str());
    std::printf("  kesto --version            median %7.1f ms   peak RSS %5.1f MiB\n", median(vMs), median(vMiB));
    std::printf("  kesto calc %-16s median %7.1f ms   peak RSS %5.1f MiB (max %.1f)\n",
                file.substr(file.find_last_of('/') + 1).c_str(), median(cMs), median(cMiB),
                *std::max_element(cMiB.begin(), cMiB.end()));
    std::printf("  calc / version: median of paired ratios %.2f, ratio of medians %.2f\n", median(ratio),
                median(cMs) / median(vMs));
    return 0;
}
