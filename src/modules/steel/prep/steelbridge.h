#pragma once
// The steel module's bridge to the analysis model: model records → members, the member-force table
// → force cases, the batch of member decisions, the summary, the numbering of new sections, the MGT
// text and the MAPI write plan. Lengths inside are mm, forces N; the model's own units only at the
// edges (lenScale). Pure.
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/json.h"
#include "members/forcetable.h"
#include "modules/steel/engine/steelengine.h"
#include "modules/steel/prep/steelstate.h"

namespace kesto::steel {

inline constexpr std::size_t CHUNK = 20;
inline constexpr const char* kUnknownUnit = "모르는 단위계입니다. 젠 단위를 kN·m 또는 kN·mm 로 두십시오";

// mm per model length unit from the first UNIT record's DIST; none for a unit this program does not
// know (never guessed: a wrong guess scales every length by 1000).
std::optional<double> lenScale(const Json& db);

struct StoryLevel {
    std::string name;
    double level = 0;  // model units
};
// STOR records sorted by level ascending.
std::vector<StoryLevel> stories(const Json& db);
// The story of a height (model units) with a tolerance (model units); none without stories.
std::optional<StoryLevel> storyAt(const std::vector<StoryLevel>& st, double z, double tol);
// Stories with a node within 0.02 m of their level, top down: what "층" offers.
std::vector<StoryLevel> offeredStories(const Json& db);

bool isDummy(const std::string& sectionName);
// The first run of four numbers separated by X or * (the last may be /), e.g. "H 400x200x8/13".
std::optional<std::array<double, 4>> dimsFromName(const std::string& name);
std::string dimKey(double H, double B, double tw, double tf);
// Only A–Z, a–z, 0–9, "_", "-", "." kept, cut to 18; "H" when nothing is left.
std::string asciiName(const std::string& name);

struct SectData {
    double H = 0, B = 0, tw = 0, tf = 0, r1 = 0;  // mm
    double A = 0, W = 0, Ix = 0, Iy = 0;
    std::string name, shape;
    Dims dims() const;
};
// The H sizes of a SECT record (vSIZE when its first four are positive, else the name); none when
// the shape is not H or I or the sizes cannot be read.
std::optional<SectData> sectOf(const Json& sect, double scale);

struct ElemRec {
    long long id = 0;
    std::string kind;  // col, beam, brace
    long long n1 = 0, n2 = 0, matl = 0, sect = 0;
    SectData sec;
    double x = 0, y = 0, z = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0, zBot = 0, zTop = 0;  // m
    double L = 0;                                                                  // mm
    double angle = 0;
    std::string story;
    double storyLevel = 0;  // m
};

struct MemberRec {
    std::string key;  // "M" + MEMB key or "E" + element id
    std::string kind;
    std::vector<long long> elems;
    std::vector<ElemRec> recs;
    long long sect = 0, matl = 0;
    SectData sec;
    std::string story;
    double storyLevel = 0;
    double L = 0, Lmax = 0;  // mm
    double x = 0, y = 0, z = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool locked = false;
    std::string label() const;  // "요소 12" or "요소 12…"
};

struct Exclusions {
    int notBeam = 0, noNode = 0, notSteel = 0, dummy = 0, notH = 0, mixed = 0;
    std::map<std::string, int> shapes;  // notH per shape
    Json toJson() const;
};

struct MemberList {
    std::vector<MemberRec> members;
    Exclusions ex;
    std::string error;  // unknown unit
};
// Wanted: the element ids to read (none: all). Locked members carry locked = true.
MemberList membersFrom(const Json& db, const std::optional<std::set<long long>>& wanted, const LockList& locks);

struct Combos {
    std::vector<std::string> names;
    std::string source;  // STEEL, GEN, none
    std::string tag() const { return source == "GEN" ? "(CB)" : "(CBS)"; }
};
Combos combosOf(const Json& db);

// The POST /post/TABLE bodies, one per block of CHUNK elements.
std::vector<std::vector<long long>> chunkIds(const std::vector<long long>& ids);
Json forceRequest(const std::vector<long long>& ids, const Combos& c);

using ForceMap = std::map<long long, std::vector<ForceCase>>;
struct ForceParse {
    bool ok = false;
    std::string error;  // Gen's own message unchanged, or the format problem
    bool genError = false;
    int rows = 0;
    ForceMap forces;
};
// One answer of the force table, rows kept only for the wanted combinations.
ForceParse parseForces(const Json& body, const std::vector<std::string>& combos);
// The rows of a table already read (the Gen link's chunked reading); refused when its units are not
// ones this program knows.
ForceParse forcesOf(const members::ForceTable& t);
// What the forces were read for: the element ids and the combination names.
std::string forceSignature(const std::vector<long long>& ids, const std::vector<std::string>& combos);

struct Lengths {
    double Lx = 0, Ly = 0, Lb = 0;
};
Lengths lengths(const MemberRec& m, const SteelInputs& in);

struct NewSect {
    long long id = 0;
    std::string name;
    bool exist = false;
};

struct MemberResult {
    MemberRec m;
    std::string status;  // down, up, keep, lock, ng, noforce, error
    std::string error;
    Decision d;
    Lengths len;
    double wOld = 0, wNew = 0, kgOld = 0, kgNew = 0;
    std::optional<NewSect> newSect;
    bool changed() const;  // a new section whose id differs from the current one
    const Check* shown() const;  // the chosen section's check, else the current one
    std::string newName() const;
};

// Every member decided; `stop` may end the batch early.
std::vector<MemberResult> runAll(const std::vector<MemberRec>& members, const ForceMap& forces, const SteelInputs& in,
                                 const std::vector<CandidateRow>& rows, const std::function<bool()>& stop = {});

struct KindSum {
    int n = 0, down = 0;
    double kgOld = 0, kgNew = 0;
};
struct Summary {
    int n = 0;
    double kgOld = 0, kgNew = 0, kgSave = 0, pct = 0;
    std::map<std::string, int> status;
    std::map<std::string, KindSum> kinds;
    double maxRatio = 0;
    std::string maxAt;  // label of the member with the largest chosen ratio
    int count(const std::string& s) const;
};
Summary summary(const std::vector<MemberResult>& rs);

struct Swap {
    std::string from, to, kind;
    int count = 0;
    double length = 0;  // m
    double kgOld = 0, kgNew = 0, maxRatio = 0;
    std::vector<std::string> members;
};
std::vector<Swap> swaps(const std::vector<MemberResult>& rs);

// Numbers the new sections: an existing model section of the same dimensions is used as it is; one
// new id per new dimension key.
void assignSects(std::vector<MemberResult>& rs, const Json& db);

// The partial MGT text (sections and element reassignment), ASCII, lines joined by "\n".
std::string mgt(const std::vector<MemberResult>& rs, const Json& db, bool mgtx);
int newSectionCount(const std::vector<MemberResult>& rs);
int changedMemberCount(const std::vector<MemberResult>& rs);

// The MAPI write plan: SECT and ELEM entries (id → whole record).
struct GenWrites {
    Json sect = Json::object();
    Json elem = Json::object();
};
GenWrites genWrites(const std::vector<MemberResult>& rs, const Json& db);

// What a write replaces, for one undo: the element records as they were and the sections it adds.
struct Restore {
    Json elem = Json::object();
    std::vector<long long> newSects;
    bool empty() const { return elem.empty() && newSects.empty(); }
};
Restore restoreOf(const GenWrites& w, const Json& db);

}  // namespace kesto::steel
