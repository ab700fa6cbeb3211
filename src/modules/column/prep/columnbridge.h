#pragma once
// ColumnBridge: every concrete column of the model (or of a storey, or of the selection) designed
// through the column engine for all design combinations, grouped and named per storey, given new
// section numbers, optionally standardised to fewer types, and written out as MGT text or as the
// records of a write to the model. Pure.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "members/forcetable.h"
#include "members/modelmembers.h"
#include "modules/column/engine/columnengine.h"

namespace kesto::column {

// A fixed arrangement of one element ("ov" of the saved inputs).
struct Override {
    std::string group;  // the group key it was chosen from (shown only)
    Layout lay;
};

// One column's design.
struct ColumnResult {
    members::Column col;
    enum class State { Ok, Ng, NoForce, Error } state = State::NoForce;
    std::optional<DesignResult> design;  // none for NoForce and Error
    std::string error;
    bool forced = false;   // a fixed arrangement was verified
    bool unified = false;  // moved onto a standard arrangement
    std::optional<Layout> optLay;  // its own optimum, before standardisation
    std::string name;
    int group = -1;
    bool designed() const { return design && design->lay; }
};
std::string_view stateName(ColumnResult::State s);  // ok, ng, noforce, error

// The engine cases of one column from the force rows of its element (N, N·mm).
std::vector<LoadCase> casesOf(const std::vector<members::ForceRow>& rows);
Column engineColumn(const members::Column& c, const members::ForceTable& forces);

// Design or verify (fixed arrangement) of every column.
std::vector<ColumnResult> designAll(const std::vector<members::Column>& cols, const members::ForceTable& forces,
                                    const Options& opt, const std::map<long long, Override>& fixed);

// Group key: B, H, bar size, nB, nH, tie size, tie spacing, legsH, legsB.
std::string gkey(const ColumnResult& r);

struct Group {
    std::string key;
    std::string story;
    int storyIndex = -1;
    double B = 0, H = 0;
    Layout lay;
    Ties ties;
    Section sec;              // of its first member
    std::vector<int> members; // indices into the results
    int ng = 0;
    int no = 0;               // 1-based within the storey
    std::string name;
    std::optional<Worst> worst;
    long long sectId = 0;     // 0 before numbering
};

// Groups per storey in storey order, named "{prefix}C{i}"; the results take their names.
std::vector<Group> groupNames(std::vector<ColumnResult>& results, const std::vector<members::StoreyLevel>& stories);
// New section numbers after the largest existing one (see the module's numbering rules).
void assignSectIds(std::vector<Group>& groups, const Json& db);

// Longitudinal bar weight for comparing type counts: Ast (mm²) × lu (mm) × 7.85e-6 kg.
double barKg(double Ast, double lu);

// Standardisation: fewer column types at the least added bar weight.
struct StdRow {
    int types = 0;
    double weight = 0;  // kg
    std::vector<int> pick;  // types chosen in each bucket
    bool base = false;
    bool recommended = false;
};
struct StdBucket {
    std::string story;
    double B = 0, H = 0;
    struct Level {
        Layout lay;
        std::vector<int> members;
    };
    std::vector<Level> levels;
    // choice[m][j]: the first level i of the last type when m + 1 types cover levels 0 … j.
    std::vector<std::vector<int>> from;
    std::vector<double> curve;  // weight with m + 1 types
};
struct StdPlan {
    std::vector<StdRow> rows;  // types ascending; the last is the base
    std::vector<StdBucket> buckets;
    int fixedTypes = 0;
    double fixedWeight = 0;
    int recommended = -1;
    double baseWeight() const { return rows.empty() ? 0 : rows.back().weight; }
};

// Verification results cached per column and arrangement across one calculation.
class VerifyCache {
public:
    const DesignResult& get(int column, const Layout& lay, const Column& col, const Options& opt);
    std::size_t size() const { return m_map.size(); }
    std::size_t runs = 0;

private:
    std::map<std::pair<int, std::string>, DesignResult> m_map;
};

std::string layKey(const Layout& lay);
StdPlan stdPlan(const std::vector<ColumnResult>& results, const members::ForceTable& forces, const Options& opt,
                VerifyCache& cache);
// The row taken for a cap: the last whose type count does not exceed it, else the first.
int stdRowFor(const StdPlan& plan, int cap);
// Moves the columns of the row; returns the number moved.
int stdApply(std::vector<ColumnResult>& results, const StdPlan& plan, int row, const members::ForceTable& forces,
             const Options& opt, VerifyCache& cache);

// The ASCII name used in MGT text and written sections: letters, digits, _ and -, at most 18, "C"
// when nothing is left.
std::string asciiName(const std::string& name);
// A length in metres: at most four decimals, trailing zeros and a bare point removed.
std::string metres(double mm);

struct MgtOptions {
    bool mgtx = false;
};
std::string mgtText(const std::vector<Group>& groups, const std::vector<ColumnResult>& results, const Json& db,
                    const MgtOptions& o = {});

// The records of the direct write: SECT and ELEM entries (id → whole record).
struct GenWrites {
    Json sect = Json::object();
    Json elem = Json::object();
    int changedElems = 0;  // elements whose section number differs from now
    std::vector<std::string> names;
};
GenWrites genWrites(const std::vector<Group>& groups, const std::vector<ColumnResult>& results, const Json& db);

// "N-dia (nB×nH)" and "tie@s (legsH·legsB)".
std::string layText(const Layout& l);
std::string tieText(const Ties& t);
// The governing factor shown per column.
std::string governing(const ColumnResult& r);

}  // namespace kesto::column
