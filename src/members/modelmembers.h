#pragma once
// Concrete columns and beams picked from the analysis model's records (keyword → id → record, in the
// model's units, as the Gen link or the MGT model reader gives them), with their storeys, beam chains
// joined across split elements, girder or beam kind, end conditions and the force zones of a beam.
// Lengths of the records here are in mm. Pure.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "members/forcetable.h"

namespace kesto::members {

// The model's length unit to mm (UNIT DIST: M, MM, CM, IN, FT; anything else counts as metres).
double lenScale(const Json& db);

struct StoreyLevel {
    std::string name;
    double level = 0;  // model units
};
// One entry per STOR record, by level ascending.
std::vector<StoreyLevel> stories(const Json& stor);
// "1F" → "1", "B1F" → "B1", "PH1F" → "PH1", "RF" → "R"; otherwise the first digits, else the name
// less a trailing F.
std::string storyPrefix(const std::string& name);
// A separator section ("---", "==", "___ roof"), not a member.
bool isDummy(const std::string& name);

struct Column {
    long long id = 0;
    long long n1 = 0, n2 = 0;  // bottom and top nodes
    double x = 0, y = 0;       // of the bottom node, model units
    double zBot = 0, zTop = 0;
    double lu = 0;             // element length, mm
    double B = 0, H = 0;       // D2 and D1, mm
    long long sectId = 0;
    std::string sectName;
    long long matId = 0;
    std::string matName;
    std::string story;  // empty when the model has no storeys
    double storyLevel = 0;
    int storyIndex = -1;  // in stories(), ascending
    double angle = 0;
};

struct Skips {
    int noNode = 0, notVert = 0, notHorz = 0, dummy = 0, notConc = 0, notSB = 0;
    int total() const { return noNode + notVert + notHorz + dummy + notConc + notSB; }
};

struct ColumnList {
    std::vector<Column> columns;  // by storey level, y, x, element number
    Skips skips;
    std::vector<StoreyLevel> stories;
    double scale = 1000;  // lenScale
};
// Every vertical concrete SB column, or only those among `ids` when given.
ColumnList columnsFrom(const Json& db, const std::vector<long long>* ids = nullptr);

enum class EndCond { Fix, Pin, Free };
std::string_view endName(EndCond e);  // "fix", "pin", "free"

struct Beam {
    long long id = 0;             // first element
    std::vector<long long> ids;   // the chain, i to j
    std::optional<long long> memb;
    long long n1 = 0, n2 = 0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0, z = 0;  // model units
    double L = 0;                                   // mm
    std::vector<std::pair<double, double>> pts;     // plan polyline, model units
    bool bent = false;
    double b = 0, h = 0;  // D2, D1 in mm
    long long sectId = 0;
    std::string sectName;
    long long matId = 0;
    std::string story;
    double storyLevel = 0;
    int storyIndex = -1;
    char kind = 'B';  // 'G' girder (an end at a column), 'B' beam
    EndCond endI = EndCond::Free, endJ = EndCond::Free;
    std::string cond;  // "both", "one", "simple", "cant"
};

struct MemberCounts {
    int total = 0, grouped = 0, elems = 0, mixSect = 0, chainFail = 0, single = 0, bent = 0;
};

struct BeamList {
    std::vector<Beam> beams;  // by storey level, kind (B before G), y1, x1, element number
    Skips skips;
    MemberCounts members;
    std::vector<StoreyLevel> stories;
    double scale = 1000;
    int candidates = 0;
};
BeamList beamsFrom(const Json& db, const std::vector<long long>* ids = nullptr);

// The chain of elements (id → node i, node j), i to j; nothing when the elements do not form one
// path (no single head, a missing or repeated element).
std::optional<std::vector<long long>> orderChain(const std::vector<long long>& elems,
                                                 const std::map<long long, std::pair<long long, long long>>& nodes);

// Force envelope of one zone of a beam (I left end, M middle, J right end), N and N·mm.
struct Zone {
    double Mpos = 0, Mneg = 0, V = 0;
    std::string govPos, govNeg, govV;  // "{combination} {station}"
};
struct Zones {
    Zone I, M, J;
};
// Over all rows of the chain's elements; nothing when no element has a row. `only`: one case name.
std::optional<Zones> zonesOf(const Beam& beam, const ForceTable& forces, const std::string* only = nullptr);

// The static load cases (STLD or STLDCASE): name, type upper-cased, description.
struct LoadCase {
    std::string name, type, desc;
};
std::vector<LoadCase> loadCases(const Json& db);

// Least column dimension (mm) at each node of a vertical SB element; a beam's width cap is the
// smaller of its end nodes' values, else `fallback` when positive, else its depth.
std::map<long long, double> colWidths(const Json& db);
double bMaxOf(const Beam& beam, const std::map<long long, double>& widths, double fallback);

}  // namespace kesto::members
