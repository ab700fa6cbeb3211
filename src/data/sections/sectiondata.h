#pragma once
// The steel section table: hot-rolled shapes (KS D 3502), square and rectangular hollow sections
// (KS D 3568) and circular tubes (KS D 3566). Rows are compiled in from the transcribed standard
// tables; values the transcription did not carry (radii of gyration, elastic moduli, tube properties,
// angle centroids and principal axes) are derived here from the row's own values and listed in the
// family's `computed` so that every screen can mark them as 계산값.
//
// Units: dimensions mm, A cm², W kg/m, I cm⁴, r and C cm, Z cm³. An empty cell is NaN.
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kesto::data {

inline constexpr double NA = std::numeric_limits<double>::quiet_NaN();

struct SectionFamily {
    std::string name;    // "H형강"
    std::string prefix;  // "H"
    std::string std;     // the standard table, "KS D 3502:2022 부표 9"
    std::vector<std::string> nameDims;
    std::string areaFormula;  // empty where the standard gives none
    std::vector<std::string> fields;
    std::vector<std::vector<double>> rows;  // in `fields` order, ascending as in the standard
    std::vector<std::string> computed;      // fields derived here rather than printed in the source

    int index(std::string_view field) const;  // -1 when the family has no such field
    bool isComputed(std::string_view field) const;
};

struct SectionMeta {
    std::string version = "1.0.0";
    std::string standard = "KS D 3502:2022 · 3568:2025 · 3566";
    std::string revision = "2022-12-27 고시 2022-0658";
    int count = 0;  // rows actually present
    std::string weightRule = "표 5 — 기본무게 0.785 kg/(cm²·m), 단면적 유효숫자 4자리, 단위무게 유효숫자 3자리";
    std::string naming = "name = prefix-H x B x tw x tf (ㄱ형강은 prefix-H x B x tw)";
    std::string units = "치수 mm / A cm² / W kg·m⁻¹ / I cm⁴ / r,C cm / Z cm³";
    std::string genDb = "KS21";
    int genDbEntries = 595;
};

// A family of the standard whose rows no public source gave: named so that the program can say so
// where a user looks for it, instead of silently showing fewer families.
struct AbsentFamily {
    std::string name;
    std::string prefix;
    std::string std;
    int rowsInStandard = 0;
};

struct SectionTable {
    SectionMeta meta;
    std::vector<SectionFamily> types;
    std::vector<double> standardLengthM;
    std::vector<std::string> nonKs;  // mill sizes outside KS (none of them is in `types`)
    std::vector<std::pair<std::string, std::string>> notes;  // name → remark; "[CHECK]" marks a doubtful value
    std::vector<std::string> genOmit;                        // names without an entry in the Gen KS21 database
    std::vector<AbsentFamily> absent;

    const SectionFamily* family(std::string_view name) const;
};

const SectionTable& SECTION_DATA();

// Rounds to n significant digits, halves away from zero (the standard's printing rule).
double roundSig(double v, int n);

// Geometry of an angle with fillet r1 at the root and r2 at both toes (cm, cm⁴): area, centroid
// distances from the backs of the legs, second moments about centroidal axes parallel to the legs,
// and the product moment.
struct AngleGeometry {
    double A = 0, Cx = 0, Cy = 0, Ix = 0, Iy = 0, Ixy = 0;
};
AngleGeometry angleGeometry(double H, double B, double t, double r1, double r2);

}  // namespace kesto::data
