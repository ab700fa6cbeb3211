#include "base/numfmt.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace kesto {
namespace {

constexpr int kMaxDecimals = 12;

// Plain fixed-point text of |v| rounded to d decimals, halves away from zero.
std::string fixedAbs(double a, int d) {
    // printf rounds an exact binary tie to even (2.5 -> "2"); a report expects "3". A tie has a
    // terminating expansion, so look far past the last digit and nudge outward when it is one.
    char probe[512];
    std::snprintf(probe, sizeof probe, "%.*f", d + 24, a);
    std::string s(probe);
    auto dot = s.find('.');
    if (dot != std::string::npos) {
        std::string tail = s.substr(dot + 1 + d);
        if (!tail.empty() && tail[0] == '5' && tail.find_first_not_of('0', 1) == std::string::npos)
            a = std::nextafter(a, std::numeric_limits<double>::infinity());
    }
    char buf[512];
    std::snprintf(buf, sizeof buf, "%.*f", d, a);
    return buf;
}

std::string group(const std::string& plain) {
    auto dot = plain.find('.');
    std::string ip = plain.substr(0, dot);
    std::string fp = dot == std::string::npos ? "" : plain.substr(dot);
    std::string out;
    int n = static_cast<int>(ip.size());
    for (int i = 0; i < n; ++i) {
        out += ip[i];
        int left = n - 1 - i;
        if (left > 0 && left % 3 == 0) out += ',';
    }
    return out + fp;
}

}  // namespace

std::string fmt(double v, int decimals) {
    if (!std::isfinite(v)) return "-";
    int d = decimals < 0 ? 0 : (decimals > kMaxDecimals ? kMaxDecimals : decimals);
    double a = std::fabs(v);
    // Below half a unit of the last digit the value shows as zero, without a sign.
    if (a < 0.5 * std::pow(10.0, -d)) a = 0.0;
    std::string body = group(fixedAbs(a, d));
    bool negative = v < 0 && a > 0.0;
    return negative ? "-" + body : body;
}

std::string fmt(std::optional<double> v, int decimals) {
    return v ? fmt(*v, decimals) : std::string("-");
}

Cell cell(double v, int decimals) {
    Cell c{fmt(v, decimals), 0};
    if (c.text != "-" && c.text.find_first_of("123456789") != std::string::npos)
        c.sign = v < 0 ? -1 : 1;
    return c;
}

Cell cell(std::optional<double> v, int decimals) {
    return v ? cell(*v, decimals) : Cell{"-", 0};
}

}  // namespace kesto
