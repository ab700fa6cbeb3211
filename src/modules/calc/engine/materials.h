#pragma once
// Densities and unit weights of building materials (「건축물의 하중기준 및 해설」 해표 2.1·2.2, KDS 41 12 00
// 12.4). Densities are in t/m³ read as tf/m³, as practice does, so density × 9.80665 is kN/m³.
#include <optional>
#include <string>
#include <vector>

namespace kesto::calc {

inline constexpr double G = 9.80665;

struct Material {
    std::string id;
    std::string ko;
    std::string cat;
    double lo = 0, hi = 0;    // density, t/m³; lo == hi unless a range is given
    std::optional<double> w;  // unit weight in kN/m³ given by a standard or by practice
    std::string src;          // source key; empty for a reference value not in the cited tables
    std::vector<std::string> alias;
    std::string note;
    bool range() const { return lo != hi; }
};

struct MaterialTable {
    std::string rhoUnit, wUnit, note;
    double g = G;
    std::vector<std::pair<std::string, std::string>> srcs;  // key → citation
    std::vector<std::string> cats;                          // display order
    std::vector<Material> items;
    std::string citation(const std::string& src) const;     // "참고값" for none
};

// The built-in table (CALC_MATERIALS).
const MaterialTable& materials();

enum class RangePick { Min, Mean, Max };

// Unit weight in kN/m³: w when given, else density × g; a range by `pick` (the upper value for loads).
double unitWeight(const Material& m, RangePick pick = RangePick::Max);
// The value the keypad inserts: the unit weight to 3 significant digits.
double keypadWeight(const Material& m);

// By name, alias or id; names and aliases compare case-insensitively (ASCII letters).
const Material* findMaterial(const std::string& name);

// Case-insensitive search in name, note and aliases; an empty query matches everything.
std::vector<const Material*> searchMaterials(const std::string& query);

// Rounds to n significant digits.
double roundSig(double v, int n);

}  // namespace kesto::calc
