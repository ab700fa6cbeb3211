#pragma once
// Concrete and reinforcement rules shared by every concrete engine (KDS 14 20 20 4.1.1, KS D 3504).
// Units: mm, mm², MPa.
#include <optional>
#include <span>
#include <string_view>

namespace kesto::concrete {

inline constexpr double ES = 200000.0;  // modulus of elasticity of reinforcement, MPa

struct Bar {
    std::string_view name;  // "D22"
    double db;              // nominal diameter, mm
    double area;            // nominal area, mm²
};

// D10 … D35 in size order. Each engine picks the subset it may choose.
std::span<const Bar> bars();
// D10 … D41: the usual sizes followed by D38 (38.1 mm, 1140 mm²) and D41 (41.3 mm, 1340 mm²), for
// tables that also list the large sizes.
std::span<const Bar> barsToD41();
// nullopt for an unknown designation (D10 … D35).
std::optional<Bar> bar(std::string_view name);
// The nominal number of a designation ("D22" → 22); 0 when it is not one.
int barNumber(std::string_view name);

// Equivalent rectangular stress block: stress eta·0.85·fck over depth beta1·c, ultimate strain ecu.
struct StressBlock {
    double eta;
    double beta1;
    double ecu;
};
// fck <= 40 uses the first row, above 90 the last; between the tabulated rows the values are
// interpolated linearly.
StressBlock stressBlock(double fck);

inline double epsY(double fy) { return fy / ES; }
// Tension-controlled strain limit: 0.005 up to fy 400 MPa, else 2.5·εy.
inline double epsTL(double fy) { return fy <= 400.0 ? 0.005 : 2.5 * epsY(fy); }
// Least net tensile strain of a flexural member: 0.004 up to fy 400 MPa, else 2·εy.
inline double epsTMin(double fy) { return fy <= 400.0 ? 0.004 : 2.0 * epsY(fy); }
// Minimum-thickness tables are written for fy 400 MPa; other steels scale them by 0.43 + fy/700.
inline double thicknessFactor(double fy) { return fy != 400.0 ? 0.43 + fy / 700.0 : 1.0; }
// Ec = 8500·∛(fck + Δf), Δf 4 MPa up to fck 40, 6 MPa from 60, linear between.
double Ec(double fck);

}  // namespace kesto::concrete
