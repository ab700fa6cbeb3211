#pragma once
// BracketEngine: one rectangular bracket or corbel projecting from a column face (KDS 14 20 22):
// shear-friction, flexural and direct-tension steel, the main tension steel and the closed
// horizontal stirrups, the upper limit of shear strength, the bearing plate and the outer depth.
// Works out the bars (`req`) or checks given ones (`check`). Units in: kN and mm; inside N and mm.
// Pure.
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::corbel {

struct Surface {
    const char* key;
    double mu;  // before the λ factor
    const char* name;
};
const std::vector<Surface>& surfaces();
const Surface* surface(const std::string& key);
double lambdaOf(const std::string& key);  // normal 1.0, sand 0.85, all 0.75; 0 for an unknown key

inline constexpr double kNucMin = 0.2;
inline constexpr double kJd = 0.9;
inline constexpr double kAsMin = 0.04;
inline constexpr double kAhR = 0.5;
inline constexpr double kAhZone = 2.0 / 3.0;
inline constexpr double kH2R = 0.5;
inline constexpr double kAvdMax = 1.0;
inline constexpr double kFyVfMax = 500;
inline constexpr double kBrg = 0.85;
inline constexpr double kNoCapacity = 99;  // ratio of a check whose capacity is zero

struct CorbelInput {
    std::string name = "BR1";
    double fck = 24, fy = 400;
    std::string lambda = "normal", ifc = "mono";
    bool muUser = false;
    double mu = 1.4;
    double h = 600, cover = 50, bw = 600, Lp = 700, h2 = 300, av = 540;
    double bpB = 300, bpL = 200;
    double Vu = 200, Nuc = 100;  // kN
    bool nucUser = false;
    bool check = false;  // false: req
    std::string barMain = "D22", barH = "D13";
    double nMain = 3, nH = 2;
    double phiV = 0.75, phiF = 0.75, phiB = 0.65;
};

// The upper limit of shear as a stress (MPa): bracket and shear-friction families, the least of all
// governing; the bracket family wins a tie.
struct ShearCaps {
    double br = 0, vf = 0, gov = 0;
    std::string family;  // "브래킷" or "전단마찰"
    std::string brExpr, vfExpr;
};
ShearCaps shearCaps(double fck, double lambda, double avd, const std::string& surface);

struct CorbelResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;
    bool ok = false;
    Json r;  // the numbers, the checks and the governing check
};

CorbelResult design(const CorbelInput& in);

}  // namespace kesto::corbel
