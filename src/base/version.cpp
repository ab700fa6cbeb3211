/*
 * Splits version strings into three non-negative integers and compares them part by part, so
 * "1.10.0" ranks above "1.9.9".
 */
#include "base/version.h"

#include <array>

namespace kesto {
namespace {

std::array<long, 3> parts(std::string_view v) {
    std::array<long, 3> out{0, 0, 0};
    size_t i = 0;
    for (int k = 0; k < 3 && i <= v.size(); ++k) {
        size_t end = v.find('.', i);
        std::string_view piece = v.substr(i, end == std::string_view::npos ? v.size() - i : end - i);
        long n = 0;
        bool any = false;
        for (char c : piece) {
            // Only leading digits count: "2rc" reads as 2, and "-" reads as 0 because it has no
            // digit.
            if (c < '0' || c > '9') break;
            any = true;
            // Digits stop adding once n reaches 100000000, so n stays at most 999999999 however
            // long the run of digits is.
            if (n < 100000000) n = n * 10 + (c - '0');
        }
        out[k] = any ? n : 0;
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    return out;
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
    auto pa = parts(a), pb = parts(b);
    for (int k = 0; k < 3; ++k)
        if (pa[k] != pb[k]) return pa[k] < pb[k] ? -1 : 1;
    return 0;
}

int majorVersion(std::string_view v) { return static_cast<int>(parts(v)[0]); }

}  // namespace kesto
