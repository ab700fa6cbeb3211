#pragma once
// Steel pieces shared by every steel engine (member check, crane runway girder, composite beam): the
// elastic constants, the grade table with its thickness bands, the rolled H-section calculator and
// the flexural buckling stress. Units mm, N, MPa.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kesto::steel {

inline constexpr double E = 210000.0;
inline constexpr double G = 81000.0;

// One grade of KDS 41 30: yield and tensile strength by plate-thickness band (upper limits in mm).
struct Grade {
    std::string name;
    std::vector<std::pair<double, double>> fy;  // {t max, Fy}
    std::vector<std::pair<double, double>> fu;  // {t max, Fu}
};

const std::vector<Grade>& STEEL();
const std::vector<std::string>& GRADES();
const Grade* gradeOf(std::string_view name);

// The value of the first band with t ≤ limit; none for an unknown grade or a plate beyond the last band.
std::optional<double> matFy(std::string_view grade, double t);
std::optional<double> matFu(std::string_view grade, double t);

// Properties of the H alone, all mm.
struct SectionBase {
    double A = 0, Ix = 0, Iy = 0, Sx = 0, Sy = 0;
};

struct Section {
    double H = 0, B = 0, tw = 0, tf = 0, r = 0;
    bool rolled = true;
    double h = 0;   // web height for width-thickness ratios
    double ho = 0;  // distance between flange centroids
    double k = 0;
    double A = 0, Ix = 0, Iy = 0, Sx = 0, Sy = 0, Zx = 0, Zy = 0, J = 0, Cw = 0, rts = 0, rx = 0, ry = 0;
    double Aw = 0;   // strong-axis shear area H·tw
    double Awy = 0;  // weak-axis shear area 2·B·tf
    SectionBase base;
};

// Rolled or welded H from its plates; r is the fillet radius (0 when unknown). The fillets are
// counted as four spandrels at the web-flange corners.
Section section(double H, double B, double tw, double tf, double r, bool rolled = true);

struct FlexBuckling {
    double Fe = 0;  // infinite when KL/r is not positive
    double Fcr = 0;
    bool elastic = false;
};
// Flexural buckling stress for the given slenderness and slender-element factor Q.
FlexBuckling fcrFlex(double Fy, double KLr, double Q = 1.0);

}  // namespace kesto::steel
