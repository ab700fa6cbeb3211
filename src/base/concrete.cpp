/*
 * Holds the deformed bar table and the stress-block table behind concrete.h. The usual sizes are
 * the first kUsualBars rows; bars() and bar() see only that prefix, while barsToD41() sees all
 * eleven rows. stressBlock interpolates the fck rows linearly, and Ec applies the cube-root
 * modulus formula.
 */
#include "base/concrete.h"

#include <array>
#include <cmath>

namespace kesto::concrete {
namespace {

// D38 and D41 come last so that the usual sizes are a prefix of the list.
constexpr std::array<Bar, 11> kBars{{
    {"D10", 9.53, 71.33},
    {"D13", 12.7, 126.7},
    {"D16", 15.9, 198.6},
    {"D19", 19.1, 286.5},
    {"D22", 22.2, 387.1},
    {"D25", 25.4, 506.7},
    {"D29", 28.6, 642.4},
    {"D32", 31.8, 794.2},
    {"D35", 34.9, 956.6},
    {"D38", 38.1, 1140.0},
    {"D41", 41.3, 1340.0},
}};
// The length of the D10 … D35 prefix; if a row is added before D38, this count must change with
// it.
constexpr size_t kUsualBars = 9;

struct Row {
    double fck, eta, beta1, ecu;
};
constexpr std::array<Row, 6> kBlock{{
    {40, 1.00, 0.80, 0.0033},
    {50, 0.97, 0.80, 0.0032},
    {60, 0.95, 0.76, 0.0031},
    {70, 0.91, 0.74, 0.0030},
    {80, 0.87, 0.72, 0.0029},
    {90, 0.84, 0.70, 0.0028},
}};

}  // namespace

std::span<const Bar> bars() { return std::span<const Bar>(kBars).first(kUsualBars); }

std::span<const Bar> barsToD41() { return kBars; }

// A linear scan of the usual prefix only, so "D38" and "D41" return nullopt.
std::optional<Bar> bar(std::string_view name) {
    for (const auto& b : bars())
        if (b.name == name) return b;
    return std::nullopt;
}

int barNumber(std::string_view name) {
    int n = 0;
    // Accepts only 'D' followed by at least one character; "D" alone and "H22" give 0.
    if (name.size() < 2 || name[0] != 'D') return 0;
    for (char ch : name.substr(1)) {
        // Any non-digit, as in "D4x", rejects the whole name.
        if (ch < '0' || ch > '9') return 0;
        n = n * 10 + (ch - '0');
    }
    return n;
}

StressBlock stressBlock(double fck) {
    // The negated test also sends NaN to the first row, since NaN > 40 is false.
    if (!(fck > kBlock.front().fck)) {
        const auto& r = kBlock.front();
        return {r.eta, r.beta1, r.ecu};
    }
    for (size_t i = 1; i < kBlock.size(); ++i) {
        const auto& a = kBlock[i - 1];
        const auto& b = kBlock[i];
        if (fck <= b.fck) {
            // fck 45 gives t = 0.5, so eta lies halfway from 1.00 to 0.97, which is 0.985.
            double t = (fck - a.fck) / (b.fck - a.fck);
            return {a.eta + t * (b.eta - a.eta), a.beta1 + t * (b.beta1 - a.beta1), a.ecu + t * (b.ecu - a.ecu)};
        }
    }
    const auto& r = kBlock.back();
    return {r.eta, r.beta1, r.ecu};
}

double Ec(double fck) {
    // fck 50 gives Δf = 5, so Ec = 8500·∛55.
    double df = fck <= 40 ? 4.0 : (fck >= 60 ? 6.0 : 4.0 + (fck - 40.0) / 10.0);
    return 8500.0 * std::cbrt(fck + df);
}

}  // namespace kesto::concrete
