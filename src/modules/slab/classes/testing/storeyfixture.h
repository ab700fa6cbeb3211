#pragma once
// Panels for the class tests and benchmarks, designed with the real design engine: single two-way
// and one-way panels, and a generated storey of a beam grid with two strips of one-way panels.
#include <random>
#include <string>
#include <vector>

#include "modules/slab/classes/setcheck.h"

namespace kesto::slab::testing {

struct PanelSpec {
    double DL = 6, LL = 3;
    double t = 150, cover = 20, fck = 24, fy = 400;
    std::string bar = "D10";
    bool selfWeight = false;
    bool wet = false;
};

inline const Cont kAll{{true, true}, {true, true}};

// A class with the same spacings in both directions.
inline SlabSet cls(SetType type, std::string bar, double k1, double k2, double k3 = 0, double t = 150, double cv = 20) {
    SlabSet s;
    s.type = type;
    s.bar = std::move(bar);
    s.x = {k1, k2, k3};
    s.y = {k1, k2, k3};
    s.t = t;
    s.cv = cv;
    return s;
}

inline SetPanel designed(std::string name, DesignInput input, const PanelSpec& s, std::string storey) {
    SetPanel p;
    p.name = name;
    p.key = std::move(name);
    p.storey = std::move(storey);
    p.designed = true;
    p.t = s.t;
    p.cover = s.cover;
    p.DL = s.DL;
    p.LL = s.LL;
    p.selfWeight = s.selfWeight;
    if (const auto* two = std::get_if<TwoWayInput>(&input))
        p.design = std::make_shared<const PanelDesign>(SlabDesign::design(*two));
    else
        p.design = std::make_shared<const PanelDesign>(SlabDesign::designOneWay(std::get<OneWayInput>(input)));
    p.input = std::move(input);
    return p;
}

inline SetPanel twoWay(std::string name, double l1, double l2, Cont cont, const PanelSpec& s = {},
                       std::string storey = "1F") {
    TwoWayInput in;
    in.l1 = l1;
    in.l2 = l2;
    in.cont = cont;
    in.DL = s.DL;
    in.LL = s.LL;
    in.selfWeight = s.selfWeight;
    in.t = s.t;
    in.cover = s.cover;
    in.fck = s.fck;
    in.fy = s.fy;
    in.bar = s.bar;
    in.wet = s.wet;
    return designed(std::move(name), in, s, std::move(storey));
}

// Panel idx of a strip of clear spans ln (every panel with the same loads); self weight of t is in DL.
inline SetPanel oneWay(std::string name, const std::vector<double>& ln, int idx, const PanelSpec& s = {},
                       std::string storey = "1F") {
    OneWayInput in;
    const double sw = s.selfWeight ? s.t / 1000.0 * SlabDesign::K.gammaRC : 0.0;
    for (double l : ln) in.strip.spans.push_back({l, 0, s.DL + sw, s.LL});
    in.strip.idx = idx;
    in.strip.ends = {EndKind::spandrel, EndKind::spandrel};
    in.t = s.t;
    in.cover = s.cover;
    in.fck = s.fck;
    in.fy = s.fy;
    in.bar = s.bar;
    in.wet = s.wet;
    return designed(std::move(name), in, s, std::move(storey));
}

// A storey of 40 panels: an 8 × 4 grid of two-way panels (bays 4.2 … 7.2 m, office to storage loads)
// and two strips of four one-way panels 2.4 … 2.8 m wide and 7.5 m long. `heavy` scales the live loads.
inline std::vector<SetPanel> generatedStorey(const std::string& storey, unsigned seed = 7, double heavy = 1.0,
                                             double t = 150) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> bay(4.2, 7.2), dl(4.5, 7.0), ll(2.5, 5.0);
    std::vector<double> wx(8), wy(4);
    for (auto& w : wx) w = std::round(bay(rng) * 10) / 10;
    for (auto& w : wy) w = std::round(bay(rng) * 10) / 10;
    std::vector<SetPanel> out;
    int n = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 8; ++i) {
            PanelSpec s;
            s.t = t;
            s.DL = std::round(dl(rng) * 10) / 10;
            s.LL = std::round(ll(rng) * heavy * 10) / 10;
            const bool xShort = wx[size_t(i)] <= wy[size_t(j)];
            const double l1 = std::min(wx[size_t(i)], wy[size_t(j)]);
            const double l2 = std::max(wx[size_t(i)], wy[size_t(j)]);
            const bool left = i > 0, right = i < 7, bottom = j > 0, top = j < 3;
            Cont c;
            // Long edges run along the long span: the left and right edges when x is the short span.
            c.L = xShort ? std::array<bool, 2>{left, right} : std::array<bool, 2>{bottom, top};
            c.S = xShort ? std::array<bool, 2>{bottom, top} : std::array<bool, 2>{left, right};
            out.push_back(twoWay("S" + std::to_string(++n), l1, l2, c, s, storey));
        }
    for (int k = 0; k < 2; ++k) {
        const std::vector<double> ln{2.4, 2.6, 2.8, 2.5};
        PanelSpec s;
        s.t = t;
        s.DL = std::round(dl(rng) * 10) / 10;
        s.LL = std::round(ll(rng) * heavy * 10) / 10;
        for (int i = 0; i < 4; ++i) out.push_back(oneWay("S" + std::to_string(++n), ln, i, s, storey));
    }
    for (auto& p : out) p.key = storey + ":" + p.name;
    return out;
}

}  // namespace kesto::slab::testing
