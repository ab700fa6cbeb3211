#pragma once
// BasementWallEngine: an exterior basement wall retaining soil over one or more storeys. Static earth,
// water and surcharge pressure, the seismic earth pressure by the response displacement method, a
// 1 m strip continuous over the floors or a plate between side supports and the floors (FE kit in
// src/fe), and per storey the flexural bars and the shear check. Inputs in m, mm, kN/m², kN/m³ and
// MPa; results per metre of wall (kN·m/m, kN/m). Pure.
#include <atomic>
#include <limits>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::wall {

inline constexpr double kGammaW = 9.807;
inline constexpr double kNu = 0.18;
inline constexpr double kSMax = 450;
inline constexpr int kNBeam = 240;
inline constexpr int kNPlateMax = 60;
inline constexpr double kGAcc = 9.80665;

struct Storey {
    std::string name;
    double H = 3;    // m
    double t = 300;  // mm
    std::string bar = "D16";
};

struct SoilLayer {
    double H = 10;  // m
    std::string kind = "매립토";
    double phi = 30, gamma = 18;
    double vs = 100;  // NaN: not known
};

struct WallInput {
    bool plate = false;  // `two`
    double fck = 24, fy = 400, fys = 400;
    double lambda = 1.0;
    double cover = 40;
    double Bw = 5;
    bool outerV = true;  // vertical bars outermost
    std::vector<Storey> stories{Storey{"B1", 3, 300, "D16"}};
    std::string bcTop = "pin", bcBot = "fix", bcLeft = "fix", bcRight = "fix";
    double surQ = 0, lvTop = 0, lvWater = 0;
    double fL = 1.6, fE = 1.6, fW = 1.6;
    bool koAuto = true;
    double ko = 0.5;
    std::vector<SoilLayer> soil{SoilLayer{}};
    bool seisOn = false;
    std::string soilClass = "S1";
    double S = 0.11, Ie = 1.0, R = 3.0, seisFactor = 1.0;
    double zRock = 10, zLayer2 = 5, tFoot = 0.1;
    bool seisSoilAuto = true;
    double vs1 = 100, g1 = 18, vs2 = 100, g2 = 18;
    bool seisLinear = false;
    std::string barShear = "D10";
    int nCand = 5;
    double rhoMin = 0.0020;
    double kappa = 280;  // crack control: dry 280, other 210
    bool meshAuto = true;
    double mesh = 500;  // mm
    double phiF = 0.85, phiV = 0.75;
    std::string barMain = "D16";
};

struct Note {
    std::string key, text;
    bool soft = false;
};

struct Candidate {
    std::string name;
    double area = 0, db = 0;
};

// Bar candidates from `start` among D13 … D32: single, pair with the next size, next single, …
std::vector<Candidate> barCandidates(const std::string& start, int n);

// Ko = clamp(1 − sin φ, 0.1, 1).
double koOf(double phiDeg);
// Site coefficients at S by class (linear in S between 0.1, 0.2, 0.3, the end values outside).
double faOf(const std::string& cls, double S);
double fvOf(const std::string& cls, double S);
// Horizontal subgrade reaction coefficient (kN/m²/m) by Vs for the depth band 0, 1, 2.
double khOf(double vs, int band);
double spectrumSa(double T, double SDS, double SD1, double TL);
// Least positive root of (1 + α)·cos[ω(a + b)] + (1 − α)·cos[ω(a − b)] = 0.
double solveOmega0(double a, double b, double alpha);

// Required steel per metre (mm²/m) for Mu (N·mm/m) at depth d; NaN when no singly reinforced section
// holds it.
double asReq(double Mu, double b, double d, double fck, double fy, double phi);
struct PhiMn {
    double phiMn = 0, phi = 0, epsT = 0, a = 0, c = 0;
};
PhiMn phiMnOf(double As, double b, double d, double fck, double fy, double phiF);

struct WallResult {
    Status status = Status::input;
    std::vector<Warning> warnings;
    std::vector<Note> notes;
    Json data;  // everything else the screen and report show (see design())
    Json toJson() const;
};

WallResult design(const WallInput& in, const std::atomic<bool>* stop = nullptr);

}  // namespace kesto::wall
