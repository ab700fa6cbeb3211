#pragma once
// StairEngine: one flight between two landings. Reinforced concrete as a simply supported flight on
// landings, a folded continuous beam on walls or beams (plane frame of the FE kit), or an unfolded
// plate (MITC4 of the FE kit) designed in 1 m strips; or steel (stringers, treads, landing plates,
// sub-beams and an optional landing beam). Geometry m, thicknesses mm, loads kN/m², strengths MPa;
// results per metre (kN·m/m, kN/m) for concrete. Pure.
#include <atomic>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::stair {

struct SteelSec {
    std::string kind = "channel";  // channel (from the section table), flat (H × t), typed (Zp, Aw)
    std::string name;              // channel: "C-75x40x5x7"
    double H = 0, t = 0;           // flat bar, mm
    double Zp = 0, Aw = 0, w = 0;  // typed: mm³, mm², kg/m
};

struct StairInput {
    bool steel = false;
    std::string support = "plate";  // landing, wall, plate
    bool endsFixed = false;
    double L1 = 3, L2 = 3, Lh = 3, H = 2, B = 3;  // m
    double ts = 150, tl = 150, cover = 20;         // mm
    double DLs = 6, DLl = 5, LL = 3;
    bool slopeArea = false;
    double fck = 24, fy = 400, lambda = 1.0;
    bool dry = true;
    std::string bar0 = "D10";
    int nOpt = 5;
    bool innerMain = false;
    double phiF = 0.85, phiV = 0.75;
    // Plate model.
    std::string landUpper = "pin", landLower = "sym";  // pin, fix, sym, free
    std::string flightSides = "free";                  // free, one, both
    bool bothConfirmed = false;
    bool rough = false;
    // Steel.
    std::string grade = "SS275", plateGrade = "SS275";
    int nStringers = 2;
    SteelSec stringer{"channel", "C-75x40x5x7"};
    SteelSec subBeam{"flat", "", 100, 6};
    double subSpacing = 0.5;                               // m
    double treadT = 6, treadH1 = 30, treadH2 = 80, treadB1 = 250;  // mm
    double landPlateT = 6;                                 // mm
    bool selfWeight = true;
    bool landingBeam = false;
    SteelSec beam{"channel", "C-250x90x9x13"};
};

struct BarOption {
    std::string name;
    double area = 0, db = 0;
};
// From `start` (D10 … D25): single, pair with the next size, next single, … n in all.
std::vector<BarOption> barOptions(const std::string& start, int n);

// Factored load and the governing combination ("1.4D" or "1.2D+1.6L").
double factored(double D, double L, std::string* combo = nullptr);

struct Section {
    double Mu = 0;  // kN·m/m
    double h = 0;   // mm
    Json options;   // per option: name, d, req, As, s, gov, Aprov, phiMn, epsT, ok, fail
    int proposal = -1;
};
Section designSection(const StairInput& in, double Mu, double h);

struct StairResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Warning> notes;
    Json data;
    Json toJson() const;
};

StairResult design(const StairInput& in, const std::atomic<bool>* stop = nullptr);
StairResult designSteel(const StairInput& in);

// Channel properties from the section table: H, B, tw, tf (mm), W (kg/m); false when unknown.
bool channel(const std::string& name, double& H, double& B, double& tw, double& tf, double& W);
// The channels of the section table, by name.
std::vector<std::string> channelNames();

}  // namespace kesto::stair
