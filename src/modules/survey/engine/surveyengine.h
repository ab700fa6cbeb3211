#pragma once
// SurveyEngine: base quantities for surveying an existing building. Sample storeys (units) for a
// precise safety inspection or diagnosis by storeys and by floor area, their share per structural
// type of a composite building, the test points per item, and the items of a seismic evaluation.
// Pure functions over plain records.
#include <optional>
#include <string>
#include <vector>

namespace kesto::survey {

struct NameRow {
    const char* key;
    const char* name;
};
// 구조형식: rc, st, src, mas.
extern const std::vector<NameRow> STRUCT;
// 과업: chk, dia, seis.
extern const std::vector<NameRow> KIND;
// 부재 종별 of a seismic survey: col, wall, beam.
extern const std::vector<NameRow> MEM_NAME;
std::string nameOf(const std::vector<NameRow>& table, const std::string& key);

// Sample units for an inspection and a diagnosis, with the band that gave them.
struct UnitPair {
    int chk = 0, dia = 0;
    std::string band;  // empty for none
};
UnitPair byFloors(double floors);
UnitPair byArea(double area);

struct SampleUnits {
    UnitPair floors, area;
    int chk = 0, dia = 0;  // the larger of the two per task
    std::string governs;   // "같음", "층수" or "연면적"
};
SampleUnits sampleUnits(double floors, double area);
int unitsOf(const SampleUnits& s, const std::string& kind);  // kind chk or dia

// Sample units shared by structural type: one per area given, in the given order; 0 where an area
// does not count (and for all when n is 0).
std::vector<int> composite(int n, const std::vector<double>& areas);

struct Item {
    std::string key, name;
    std::string task;   // "기본" or "선택" (safety tasks)
    std::string group;  // the row group
    std::string basis, formula;
    std::optional<int> qty;  // none: decided by the task ("별도")
    std::string note;
};
// Items of an inspection (kind chk) or diagnosis (dia) of a structure (rc, st, src, mas); nk the sample
// units of the task, nd those of a diagnosis.
std::vector<Item> items(const std::string& kind, const std::string& structure, int nk, int nd);

struct SeismicIn {
    int units = 0;
    std::vector<std::string> members;  // col, wall, beam in that order
    bool drawings = true;
    std::string grade = "1";  // "특", "1" or "2"
    bool masonry = true;
    bool steel = false;
};
std::vector<Item> seismic(const SeismicIn& in);

struct Sums {
    int total = 0, basic = 0, optional = 0;
    int separate = 0;  // rows without quantity
};
Sums sums(const std::vector<Item>& rows);

// A number typed into an input: commas removed, counted when positive, otherwise 0.
double countValue(const std::string& text);

}  // namespace kesto::survey
