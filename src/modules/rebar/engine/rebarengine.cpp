/*
 * Builds the strength tables behind the rebar tool: slab columns per metre width for each bar
 * combination and spacing, beam rows for rising counts of one main bar, and stirrup shear rows for
 * each depth and spacing. The slab and beam tables rely on flex, which finds the stress-block
 * depth, tensile strain, strength factor and design moment for a steel area. Every table looks its
 * bars up through barOf, which only accepts the eight listed names. Optional inputs that are zero
 * or negative fall back to defaults inside each builder. Rows are flagged (min, smax, sGt, lt,
 * avMin, capped) rather than dropped.
 */
#include "modules/rebar/engine/rebarengine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/numfmt.h"

namespace kesto::rebar {

namespace {
// Tolerance so a value that equals a limit up to rounding is not flagged.
constexpr double EPS = 1e-9;
}

const std::vector<std::string>& barNames() {
    static const std::vector<std::string> names{"D10", "D13", "D16", "D19", "D22", "D25", "D29", "D32"};
    return names;
}

// A name outside the list gives nullopt, so callers skip unknown text instead of passing it on to
// concrete::bar.
std::optional<concrete::Bar> barOf(const std::string& name) {
    if (std::find(barNames().begin(), barNames().end(), name) == barNames().end()) return std::nullopt;
    return concrete::bar(name);
}

// At or above etl the factor is PHI_TC and at or below the yield strain it is PHI_CC; in between
// it is linear, so a strain halfway between them gives the mean of the two factors.
double phiOf(double et, double fy) {
    const double ey = concrete::epsY(fy), etl = concrete::epsTL(fy);
    if (et >= etl) return PHI_TC;
    if (et <= ey) return PHI_CC;
    return PHI_CC + (et - ey) / (etl - ey) * (PHI_TC - PHI_CC);
}

// Lengths are in mm and stresses in MPa; phiMn comes out in kN·m. The strain is taken at dt (the
// extreme layer) when given, else at d. A zero area gives c = 0, so the strain is infinite, the
// factor is PHI_TC and phiMn is 0.
Flex flex(double As, double b, double d, double fck, double fy, std::optional<double> dt) {
    const concrete::StressBlock sb = concrete::stressBlock(fck);
    Flex f;
    f.a = As * fy / (sb.eta * 0.85 * fck * b);
    f.c = f.a / sb.beta1;
    const double depth = dt.value_or(d);
    f.et = f.c > 0 ? sb.ecu * (depth - f.c) / f.c : std::numeric_limits<double>::infinity();
    f.phi = phiOf(f.et, fy);
    f.phiMn = f.phi * As * fy * (d - f.a / 2) / 1e6;
    f.lt = f.et < concrete::epsTMin(fy) - 1e-12;
    return f;
}

// With fy 400, cc 20 and dry exposure: fs = 266.7, 375·280/fs − 50 = 343.75 and 300·280/fs = 315,
// so 315 mm.
double sCrack(double fy, double cc, bool wet) {
    const double fs = 2.0 / 3.0 * fy;
    const double k = wet ? 210.0 : 280.0;
    return std::min(375.0 * k / fs - 2.5 * cc, 300.0 * k / fs);
}

// Result in kN for b and d in mm.
double phiVc(double b, double d, double fck, double lam) { return PHI_V * lam * std::sqrt(fck) / 6.0 * b * d / 1000.0; }

// {"D22","D16"} gives "D22+16": bars after the first drop their leading D.
std::string comboLabel(const std::vector<std::string>& bars) {
    std::string s;
    for (size_t i = 0; i < bars.size(); ++i) {
        if (i == 0) s = bars[i];
        else s += "+" + (bars[i].rfind("D", 0) == 0 ? bars[i].substr(1) : bars[i]);
    }
    return s;
}

SlabTable slabTable(const SlabInput& in) {
    SlabTable t;
    t.t = in.t;
    t.cc = in.cc;
    t.fck = in.fck;
    t.fy = in.fy;
    // With the default 0.002 and t = 200, AsMin = 0.002·1000·200 = 400 mm² per metre.
    t.rhoMin = in.rhoMin > 0 ? in.rhoMin : 0.002;
    const double b = 1000;
    t.AsMin = t.rhoMin * b * in.t;
    t.sMax = std::min({3 * in.t, 450.0, sCrack(in.fy, in.cc, in.wet)});
    for (const auto& combo : in.combos) {
        SlabCol col;
        double dbMax = 0, sumAb = 0;
        for (const auto& name : combo) {
            auto bar = barOf(name);
            // Unknown names are dropped, and a combination with no known bar gives no column at
            // all.
            if (!bar) continue;
            col.bars.push_back(name);
            dbMax = std::max(dbMax, bar->db);
            sumAb += bar->area;
        }
        if (col.bars.empty()) continue;
        col.label = comboLabel(col.bars);
        // The bottom layer carries the main direction; the crossing layer lies on it. Both take the
        // depth of the larger bar, which is on the safe side for a pair.
        col.dM = in.t - in.cc - dbMax / 2;
        col.dW = col.dM - dbMax;
        // A single bar is at spacing s; in a pair the bars alternate, so each sits at 2s and As =
        // (sum of areas)·1000/(2s).
        const double per = col.bars.size() == 1 ? 1 : 2;
        for (double s : in.spacings) {
            SlabCell c;
            c.s = s;
            c.As = sumAb * b / (per * s);
            c.main = flex(c.As, b, col.dM, in.fck, in.fy);
            // When the slab is too thin for a second layer (dW ≤ 0), weak and phiVcW keep their
            // defaults.
            if (col.dW > 0) c.weak = flex(c.As, b, col.dW, in.fck, in.fy);
            c.min = c.As < t.AsMin - EPS;
            c.smax = s > t.sMax + EPS;
            col.cells.push_back(c);
        }
        col.phiVcM = phiVc(b, col.dM, in.fck);
        if (col.dW > 0) col.phiVcW = phiVc(b, col.dW, in.fck);
        t.cols.push_back(std::move(col));
    }
    return t;
}

// {"D13","D16","D19"} gives D13, D13+D16, D16, D16+D19, D19.
std::vector<std::vector<std::string>> adjacentCombos(const std::vector<std::string>& sizes) {
    std::vector<std::vector<std::string>> out;
    for (size_t i = 0; i < sizes.size(); ++i) {
        out.push_back({sizes[i]});
        if (i + 1 < sizes.size()) out.push_back({sizes[i], sizes[i + 1]});
    }
    return out;
}

// n = 7 with nL = 3 splits as 3,3,1, and the lone bar then borrows one: 3,2,2. n = 4 gives 3,1 and
// then 2,2.
std::vector<int> beamLayers(int n, int nL) {
    std::vector<int> layers;
    if (n <= 0 || nL <= 0) return layers;
    for (int left = n; left > 0; left -= nL) layers.push_back(std::min(left, nL));
    // A lone bar on a layer takes a partner from a full layer below.
    for (size_t i = 1; i < layers.size(); ++i)
        if (layers[i] == 1 && layers[i - 1] > 2) {
            --layers[i - 1];
            ++layers[i];
        }
    return layers;
}

double BeamTable::asMinOf(double d) const {
    // A zero or NaN fy gives 0 instead of dividing by it.
    if (!(fy > 0)) return 0;
    return std::max(0.25 * std::sqrt(fck) / fy, 1.4 / fy) * b * d;
}

BeamTable beamTable(const BeamInput& in) {
    BeamTable t;
    t.b = in.b;
    t.h = in.h;
    t.cc = in.cc;
    t.fck = in.fck;
    t.fy = in.fy;
    t.main = in.main;
    t.stir = in.stir.empty() ? "D10" : in.stir;
    t.epsMin = concrete::epsTMin(in.fy);
    t.epsTL = concrete::epsTL(in.fy);
    const auto mb = barOf(in.main);
    const auto sb = barOf(t.stir);
    const double db = mb ? mb->db : 0, ds = sb ? sb->db : 0, Ab = mb ? mb->area : 0;
    const double f = in.splice == Splice::None ? 0 : in.splice == Splice::Half ? 0.5 : 1;
    const double agg = in.agg > 0 ? in.agg : 25;
    // With the default aggregate of 25 this is max(25, db, 33.3).
    t.sc = std::max({25.0, db, 4.0 / 3.0 * agg});
    // The width inside the stirrups, where the main bars must fit.
    const double bw = in.b - 2 * in.cc - 2 * ds;
    // Spliced bars need room beside the continuing ones: 1.5n (half) or 2n (all) must fit.
    int nL = 0;
    if (mb) {
        // A layer of n bars is accepted if m = ceil(n(1+f)) bars fit; with half splices, n = 3
        // needs 5 bars and 4 gaps. The loop stops at the first n that fails, and never goes past
        // 40.
        for (int n = 1; n <= 40; ++n) {
            const int m = static_cast<int>(std::ceil(n * (1 + f) - 1e-9));
            if (m * db + (m - 1) * t.sc <= bw + EPS) nL = n;
            else break;
        }
    }
    t.nL = nL;
    // With fewer than two bars per layer the table carries only NARROW, with no rows.
    if (nL < 2) {
        t.err = NARROW;
        return t;
    }
    t.d1 = in.h - in.cc - ds - db / 2;
    t.pitch = db + t.sc;
    t.sMaxCr = sCrack(in.fy, in.cc + ds, in.wet);
    const int maxLayers = in.maxLayers > 0 ? in.maxLayers : 3;
    const int nMax = in.nMax > 0 ? in.nMax : nL * maxLayers;
    // A bar-weighted mean depth in which each higher layer sits one pitch above; layers 3,2 give
    // d1 − 0.4·pitch.
    auto depthOf = [&](const std::vector<int>& layers) {
        double sum = 0;
        int n = 0;
        for (size_t i = 0; i < layers.size(); ++i) {
            sum += layers[i] * (t.d1 - static_cast<double>(i) * t.pitch);
            n += layers[i];
        }
        return n ? sum / n : 0.0;
    };
    int ltRows = 0;
    for (int n = 2; n <= nMax; ++n) {
        BeamRow r;
        r.n = n;
        r.layers = beamLayers(n, nL);
        // Counts that need more than maxLayers layers end the table.
        if (static_cast<int>(r.layers.size()) > maxLayers) break;
        r.d = depthOf(r.layers);
        r.As = n * Ab;
        const Flex fl = flex(r.As, in.b, r.d, in.fck, in.fy, t.d1);
        r.et = fl.et;
        r.phi = fl.phi;
        r.phiMn = fl.phiMn;
        r.lt = fl.lt;
        r.rho = r.As / (in.b * r.d);
        // Spacing comes from the fullest layer: centre to centre over bw − db, and clear after the
        // bar widths are taken off.
        const int full = *std::max_element(r.layers.begin(), r.layers.end());
        if (full > 1) {
            r.s = (bw - db) / (full - 1);
            r.clr = (bw - full * db) / (full - 1);
        }
        r.min = r.As < t.asMinOf(r.d) - EPS;
        r.sGt = r.s && *r.s > t.sMaxCr + EPS;
        t.rows.push_back(r);
        // Two rows past the over-reinforced limit are enough to see it.
        if (r.lt && ++ltRows >= 2) break;
    }
    // The depth with L full layers of nL bars each, for the layer summary.
    for (int L = 1; L <= maxLayers; ++L) {
        const auto layers = beamLayers(nL * L, nL);
        if (static_cast<int>(layers.size()) != L) break;
        t.dLayers.push_back({L, depthOf(layers)});
    }
    return t;
}

ShearTable shearTable(const ShearInput& in) {
    ShearTable t;
    t.b = in.b;
    t.fck = in.fck;
    // fyt defaults to 400 and is capped at 500.
    t.fyt = std::min(in.fys > 0 ? in.fys : 400.0, 500.0);
    t.stir = in.stir.empty() ? "D10" : in.stir;
    t.legs = in.legs > 0 ? in.legs : 2;
    const auto sb = barOf(t.stir);
    t.Av = t.legs * (sb ? sb->area : 0);
    const double rf = std::sqrt(in.fck);
    for (double d : in.dList) {
        ShearDepth e;
        e.d = d;
        // Vc and VsMax are in N here; the stored values are converted to kN.
        const double Vc = rf / 6 * in.b * d;
        const double VsMax = 2.0 / 3.0 * rf * in.b * d;
        e.phiVc = PHI_V * Vc / 1000;
        e.phiVmax = PHI_V * (Vc + VsMax) / 1000;
        for (double s : in.spacings) {
            ShearRow r;
            r.s = s;
            const double vs = t.Av * t.fyt * d / s;
            const double Vs = std::min(vs, VsMax);
            // The closer limit applies once the uncapped Vs exceeds √fck/3·b·d.
            r.sMax = vs > rf / 3 * in.b * d ? std::min(std::floor(d / 4), 300.0) : std::min(std::floor(d / 2), 600.0);
            // The minimum stirrup area at this spacing, from the larger of 0.0625√fck and 0.35.
            const double avMin = std::max(0.0625 * rf, 0.35) * in.b * s / t.fyt;
            r.phiVs = PHI_V * Vs / 1000;
            r.phiVn = PHI_V * (Vc + Vs) / 1000;
            r.sGt = s > r.sMax;
            r.avMin = t.Av < avMin - EPS;
            // Marks rows in which Av·fyt·d/s was cut back to VsMax.
            r.capped = vs > VsMax + EPS;
            e.rows.push_back(r);
        }
        t.list.push_back(std::move(e));
    }
    return t;
}

// 123.4 prints with no decimals, 40.8 with two and 2.5 with three; non-finite values print as "-".
std::string num4(double v) {
    if (!std::isfinite(v)) return "-";
    const double a = std::fabs(v);
    if (a >= 100) return fmt(v, 0);
    if (a >= 10) return fmt(v, 2);
    return fmt(v, 3);
}

}  // namespace kesto::rebar
