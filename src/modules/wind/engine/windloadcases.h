#pragma once
// Face load cases of a building: one value per face (four walls and the roof) per load case, in
// global-axis signs and kN/m², built from the per-direction design pressures of WindEngine::calc.
//
// Axes: global X runs along D and Y along B (axisSwap false); with axisSwap the reverse.
// Wall values act in the global direction of their sign (+ toward +X on LEFT/RIGHT, +Y on
// FRONT/REAR); the roof value is the net pressure along the roof's upward normal (+ = uplift).
// Physical sign (+ onto the face): multiply by PHYS_SIGN.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"
#include "modules/wind/engine/windengine.h"

namespace kesto::wind {

enum Face { LEFT = 0, RIGHT = 1, FRONT = 2, REAR = 3, ROOF = 4 };
constexpr int FACE_COUNT = 5;
constexpr std::array<std::string_view, FACE_COUNT> FACE_KEY{"LEFT", "RIGHT", "FRONT", "REAR", "ROOF"};
constexpr std::array<std::string_view, FACE_COUNT> FACE_LABEL{"LEFT (X−)", "RIGHT (X+)", "FRONT (Y−)",
                                                              "REAR (Y+)", "ROOF (지붕)"};
constexpr std::array<int, FACE_COUNT> PHYS_SIGN{+1, -1, +1, -1, -1};

struct Vec3 {
    double x = 0, y = 0, z = 0;
};

// Real face areas (m²) of the building, gable triangles and mono asymmetry included, and the roof
// area vector (sum of the roof planes' upward area vectors).
struct FaceAreas {
    std::array<double, FACE_COUNT> A{};
    Vec3 Rv;
    double LX = 0, LY = 0;  // plan lengths along global X and Y

    Json toJson() const;
};

// Load-case options (the state's `mgt.wlc`, `mgt.sym`).
struct LoadOptions {
    bool wlc = true;   // across-wind loads requested
    bool sym = false;  // one across-wind sign only
};

struct LoadCase {
    std::string name;   // "WX+P", "WX+P-L", … or "WX+", …, "WZ-"
    std::string desc;   // English description
    double aScale = 1;  // across-wind area factor
    std::array<double, FACE_COUNT> v{};  // kN/m²
    std::optional<std::array<double, 2>> roofHalf;  // raw only: [span 0…D/2, D/2…D]

    Json toJson() const;
};

// The matrix record: cases in order plus its meta.
struct LoadMatrix {
    std::vector<LoadCase> cases;
    std::map<std::string, double> roofDn;  // envelope only: "WX+" … → roof downward value (≤ 0)
    bool sym = false;
    bool wlc = false;      // across-wind loads applied
    bool wlcUser = false;  // option requested
    std::string wlcGate;   // enclosure group
    bool env = false;

    const LoadCase* find(std::string_view name) const;
    // Value of a face in a case; nullopt when the case does not exist.
    std::optional<double> value(Face f, std::string_view name) const;
    // {"LEFT": {case: value …}, …, "ROOF": {…}, "__meta": {order, desc, aScale, roofDn|roofHalf, sym,
    //  wlc, wlcUser, wlcGate, env}}
    Json toJson() const;
};

struct BaseShear {
    std::string name;
    double Fx = 0, Fy = 0, Fz = 0;  // kN

    Json toJson() const;
};

// Everything the screen, report and export take from the load cases.
struct LoadCaseResult {
    FaceAreas areas;
    LoadMatrix raw;   // with the given options
    LoadMatrix env;   // from the raw matrix with sym false
    std::vector<BaseShear> shear;  // per envelope case
    std::vector<Warning> warnings; // failed consistency checks (blocking)

    Json toJson() const;
};

class WindLoadCases {
public:
    static FaceAreas faceAreas(const WindResult& r);
    static LoadMatrix faceLoads(const WindResult& r, const LoadOptions& opt);
    static LoadMatrix envLoads(const LoadMatrix& rawSymFalse);
    static LoadMatrix envLoads(const WindResult& r, bool wlc);
    // aScale of "W" + axis + "+P" ('X' or 'Y'), 1 when absent.
    static double wlcAsc(const LoadMatrix& m, char axis);
    // The engine direction used by a global wind direction ("X+", "X-", "Y+", "Y-").
    static const Direction* engineDir(const WindResult& r, std::string_view windDir);
    // The two consistency checks on the raw matrix of the current options; the first failure.
    static std::vector<Warning> checks(const WindResult& r, const LoadMatrix& raw);
    static std::vector<BaseShear> baseShear(const LoadMatrix& env, const FaceAreas& a);
    // All of the above; empty (no cases) when the result is not ok or not a building.
    static LoadCaseResult build(const WindResult& r, const LoadOptions& opt);
};

}  // namespace kesto::wind
