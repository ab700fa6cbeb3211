#pragma once
// Design-strength tables for picking reinforcement: slab φMn over bar combinations × spacings, beam
// φMn per number of bars, and stirrup φVn per spacing and depth (KDS 14 20 20, 14 20 22, 14 20 50).
// Rectangular stress block with tension steel only. N, mm, MPa; φMn in kN·m (kN·m/m for slabs),
// shear strengths in kN (kN/m for slabs).
#include <optional>
#include <string>
#include <vector>

#include "base/concrete.h"

namespace kesto::rebar {

inline constexpr double PHI_TC = 0.85;  // tension-controlled
inline constexpr double PHI_CC = 0.65;  // compression-controlled
inline constexpr double PHI_V = 0.75;   // shear

// The sizes the tables offer, in table order (D10 … D32 of the shared bar table).
const std::vector<std::string>& barNames();
std::optional<concrete::Bar> barOf(const std::string& name);  // only the offered sizes

double phiOf(double et, double fy);

struct Flex {
    double a = 0, c = 0, et = 0, phi = 0, phiMn = 0;
    bool lt = false;  // εt below the least allowable strain of a flexural member
};
// dt: depth of the extreme tension steel (d when not given).
Flex flex(double As, double b, double d, double fck, double fy, std::optional<double> dt = std::nullopt);

// Crack-control spacing limit (KDS 14 20 20 4.2.3), cc the clear cover of the tension steel.
double sCrack(double fy, double cc, bool wet);
// φVc in kN for b, d in mm.
double phiVc(double b, double d, double fck, double lam = 1.0);

// ---- slabs (strip b = 1000 mm) ----
struct SlabInput {
    double t = 0, cc = 0, fck = 0, fy = 0;
    bool wet = false;
    double rhoMin = 0.002;
    std::vector<std::vector<std::string>> combos;  // one or two bar names each
    std::vector<double> spacings;
};
struct SlabCell {
    double s = 0, As = 0;
    Flex main;
    std::optional<Flex> weak;  // absent when the crossing layer has no depth
    bool min = false, smax = false;
};
struct SlabCol {
    std::string label;
    std::vector<std::string> bars;
    double dM = 0, dW = 0;
    std::vector<SlabCell> cells;
    double phiVcM = 0;
    std::optional<double> phiVcW;
};
struct SlabTable {
    double t = 0, cc = 0, fck = 0, fy = 0, AsMin = 0, rhoMin = 0, sMax = 0;
    std::vector<SlabCol> cols;
};
SlabTable slabTable(const SlabInput& in);

// Each size alone followed by the pair of it and the next one, in the given (table) order.
std::vector<std::vector<std::string>> adjacentCombos(const std::vector<std::string>& sizes);
// "D10", "D10+13".
std::string comboLabel(const std::vector<std::string>& bars);

// ---- beams ----
// Bars per layer, first (lowest) layer first.
std::vector<int> beamLayers(int n, int nL);

enum class Splice { None, Half, Full };
struct BeamInput {
    double b = 0, h = 0, cc = 0, fck = 0, fy = 0;
    std::string main, stir = "D10";
    Splice splice = Splice::Half;
    double agg = 25;
    bool wet = false;
    int maxLayers = 3;
    int nMax = 0;  // 0: nL·maxLayers
};
struct BeamRow {
    int n = 0;
    double As = 0;
    std::vector<int> layers;
    double d = 0, et = 0, phi = 0, phiMn = 0, rho = 0;
    std::optional<double> s, clr;  // centre and clear spacing in the fullest layer
    bool min = false, lt = false, sGt = false;
};
struct DLayer {
    int L = 0;
    double d = 0;
};
inline constexpr const char* NARROW = "폭이 좁아 한 단에 2개를 놓을 수 없음";
struct BeamTable {
    double b = 0, h = 0, cc = 0, fck = 0, fy = 0;
    std::string main, stir;
    int nL = 0;
    double sc = 0, d1 = 0, pitch = 0, sMaxCr = 0;
    std::vector<BeamRow> rows;
    std::vector<DLayer> dLayers;
    double epsMin = 0, epsTL = 0;
    std::string err;  // NARROW when fewer than two bars fit in a layer
    double asMinOf(double d) const;
};
BeamTable beamTable(const BeamInput& in);

// ---- stirrups ----
struct ShearInput {
    double b = 0, fck = 0, fys = 400;
    std::string stir = "D10";
    int legs = 2;
    std::vector<double> dList, spacings;
};
struct ShearRow {
    double s = 0, phiVs = 0, phiVn = 0, sMax = 0;
    bool sGt = false, avMin = false, capped = false;
};
struct ShearDepth {
    double d = 0, phiVc = 0, phiVmax = 0;
    std::vector<ShearRow> rows;
};
struct ShearTable {
    double b = 0, fck = 0, fyt = 0;
    std::string stir;
    int legs = 0;
    double Av = 0;
    std::vector<ShearDepth> list;
};
ShearTable shearTable(const ShearInput& in);

// Four significant figures: "-" when not finite, "1,072", "137", "40.80", "9.360".
std::string num4(double v);

}  // namespace kesto::rebar
