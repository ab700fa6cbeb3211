#pragma once
// Development and splice lengths of deformed bars, KDS 14 20 52 : 2022 4.1 and 4.5, and development
// in joints of special moment frames, KDS 14 20 80 : 2021 4.6.4. Pure; N, mm, MPa; every length in mm.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto::devlen {

struct BarSize {
    std::string key;  // "D22"
    int no = 0;       // nominal number: γ and the size limits go by it
    double db = 0;    // mm
    double Ab = 0;    // mm²
};
// D10 … D41 in size order.
const std::vector<BarSize>& BARS();
std::optional<BarSize> barOf(const std::string& key);

// Lower limits, in mm or in bar diameters (…Db).
struct Limits {
    double tens = 300, comp = 200, hookDb = 8, hookMm = 150, lap = 300, seiDb = 8, seiMm = 150, seiLtDb = 10,
           seiLtMm = 190;
};
inline constexpr Limits LIM{};

// √fck never exceeds 8.4 MPa.
inline constexpr double SQ_CAP = 8.4;

enum class Epoxy { None, Thin, Thick };  // uncoated · epoxy with small cover or spacing · other epoxy

struct Input {
    double fck = 24, fy = 400;
    double lam = 1;  // λ
    Epoxy epoxy = Epoxy::None;
    double rst = 1;  // As required / As provided
    int bundle = 1;  // 1, 3 or 4 bars
    bool cond = true;   // the bar arrangement condition is met
    bool exact = false; // detailed method
    double cover = 40;  // clear cover outside the ties
    double dStir = 0;   // tie diameter
    double spacing = 0; // bar centre spacing; 0: from width and count
    double width = 0;
    int nBar = 0;
    bool ktrOn = false;
    double Atr = 0, sStir = 0;
    bool lapCap = false;  // the compression lap is limited by the class B tension lap
    std::vector<std::string> bars;  // empty: every size
};

double sqf(double fck);
double alphaOf(bool top);
double betaOf(Epoxy e);
double betaHookOf(Epoxy e);
double gammaOf(const BarSize& b);
double abOf(bool top, Epoxy e);
double bundleOf(int n);

struct TensSimple {
    double ld = 0, lap = 0, mult = 0, ab = 0;
    bool min = false;
};
struct TensExact {
    double ld = 0, lap = 0, ratio = 0, gamma = 0;
    bool min = false, capped = false;
};
struct Comp {
    double ld = 0, ldb = 0;
    bool min = false, govern = false;  // govern: 0.043·db·fy is the larger term
};
struct Hook {
    double ld = 0, lhb = 0, mult = 1, floor = 0;
    bool min = false, na = false;
};
struct Headed {
    std::optional<double> joint;  // beam–column joint, only with a side cover
    double other = 0;
    std::optional<double> psi;
    double floor = 0, ktrNeed = 0;
    bool jointMin = false, otherMin = false;
    bool lam = false;  // lightweight concrete: not permitted
};
struct LapComp {
    double ls = 0, l1 = 0, l2 = 0;
    bool raised = false, capped = false;
};
struct Seismic {
    bool na = false, light = false;
    double ldh = 0, ld25 = 0, ld35 = 0, base = 0;
    bool min = false;
};

double ldbTens(const Input& o, const BarSize& b);
TensSimple tensSimple(const Input& o, const BarSize& b, bool top, bool cond);
std::optional<TensExact> tensExact(const Input& o, const BarSize& b, bool top);
double spacingOf(const Input& o, const BarSize& b);
struct Cover {
    double c = 0, c1 = 0, c2 = 0;  // c2 infinite without a spacing
};
Cover cOf(const Input& o, const BarSize& b);
double ktrOf(const Input& o);
Comp comp(const Input& o, const BarSize& b, bool tie);
Hook hook(const Input& o, const BarSize& b, bool f70, bool f80);
Headed headed(const Input& o, const BarSize& b, double cso, double Ktr);
// Class A (grade 'A') or B lap from the raw tension length; nullopt when there is none.
std::optional<double> lapTens(std::optional<double> ldRaw, char grade);
LapComp lapComp(const Input& o, const BarSize& b, std::optional<double> capTens);
Seismic seismic(const Input& o, const BarSize& b);

struct Row {
    BarSize bar;
    Cover cov;
    double spacing = 0, Ktr = 0;
    std::optional<double> ratio;  // (c + Ktr)/db of the detailed method, capped
    TensSimple bo, be, to, te;    // bottom/top × condition met/other
    std::optional<TensExact> xb, xt;
    Comp compBase, compTie;
    Hook hookBase, c70, c80, both;
    Headed head;
    // Tension laps, absent when no raw length exists or the size is not lap spliced.
    std::optional<double> aB, bB, aT, bT;
    bool lapNa = false;  // larger than D35
    LapComp lapC;
    Seismic sei;
};
Row row(const BarSize& b, const Input& o);

struct Table {
    Input inp;
    double sq = 0;
    std::vector<Row> rows;
    std::vector<std::string> warn;
};
Table table(const Input& inp);
std::vector<std::string> warnings(const Input& o);

Json rowJson(const Row& r);
Json tableJson(const Table& t);

}  // namespace kesto::devlen
