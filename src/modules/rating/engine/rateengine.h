#pragma once
// RateEngine: condition rating of an existing building after a precise safety inspection or
// diagnosis. Item grades from the surveyed values, member → storey → building scores combined with a
// λ-fuzzy measure and the Choquet integral. Scores run 0 … 10, higher is worse. Pure.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto::rate {

// ---- grades
// 'a' … 'e'; the score of a grade is 1, 3, 5, 7, 9.
double gradeScore(char g);
// a below 2, b below 4, c below 6, d below 8, e otherwise.
char gradeOf(double score);
int gradeIndex(char g);  // 0 … 4

// ---- λ-fuzzy measure and Choquet integral
struct ChoquetPair {
    std::optional<double> h;  // none: dropped
    double g = 0;
    std::string label;
};
struct ChoquetStep {
    double d = 0, G = 0;
};
struct Choquet {
    bool ok = false;  // false: no value given
    double score = 0;
    double lambda = 0;
    std::vector<std::string> order;  // labels, largest value first
    std::vector<double> h;           // values in that order
    std::vector<ChoquetStep> steps;
};
// The non-zero root of Π(1 + λ gᵢ) = 1 + λ, 0 when Σg = 1 or fewer than two importances are
// positive (no such root exists then: the measure is taken as additive with the whole set at 1).
double lambdaOf(const std::vector<double>& g);
Choquet choquet(const std::vector<ChoquetPair>& pairs);

// ---- tables
struct MemberKind {
    const char* key;
    const char* name;
    double p;  // minimum survey range
};
const std::vector<MemberKind>& memberKinds();
const MemberKind* memberKind(const std::string& key);

struct MemberG {
    std::string key;
    double g;
};
// The storey's members and importances by structural form (rahmen, wall, flat) and material (RC, SRC,
// S, PC, MAS).
std::vector<MemberG> membersOf(const std::string& form, const std::string& mat);
bool takesConcrete(const std::string& mat, const std::string& member);
bool takesSteel(const std::string& mat, const std::string& member);

struct Connection {
    const char* key;
    const char* name;
    double g;
};
const std::vector<Connection>& connections();

enum class Input { Text, Counts, CountsEnv };
struct ItemDef {
    const char* key;
    const char* name;
    Input input;
    bool steel;          // a steel item (otherwise concrete)
    bool diagnosisOnly;
    double areaShare;    // 0: none
    double g;            // importance among the steel items
    std::array<const char*, 5> labels;  // count rows a … e
};
const std::vector<ItemDef>& itemDefs();
const ItemDef* itemDef(const std::string& key);
// The items a member takes in a storey of that material, in table order.
std::vector<const ItemDef*> itemsFor(const std::string& mat, const std::string& member, bool diagnosis);
extern const std::array<const char*, 4> kEnvNames;
extern const std::array<double, 4> kEnvBeta;

// ---- text rows
struct Line {
    std::vector<double> nums;
    std::optional<double> ref;
    bool damage = false;
};
// One surveyed member: numbers split by blanks or commas, after "/" the reference, a trailing "D",
// "d", "*" or "손상" marks damage. None when the line holds neither numbers nor reference.
std::optional<Line> parseLine(const std::string& text);
std::vector<Line> parseRows(const std::string& text);

// ---- item evaluations
struct SafetyLine {
    double sf = 0;  // %
    bool damage = false;
    char grade = 'a';
};
struct Safety {
    bool ok = false;
    double score = 0;
    char grade = 'a';
    double minSf = 0;
    std::vector<SafetyLine> lines;
};
// mode "ratio", "sf" or "pair".
Safety evalSafety(const std::string& text, const std::string& mode);

struct ItemScore {
    bool ok = false;
    double score = 0;
    char grade = 'a';
    int count = 0;  // members or lines counted
};
// Averaged text rows: key chl, carb, str, ssize, sstr or fire.
ItemScore evalRows(const std::string& key, const std::string& text);
// Counts a … e; areaAbove members above the area share (when the item has one); p the member kind's
// minimum range; allMembers for steel count items.
ItemScore evalCounts(const std::array<double, 5>& cnt, double areaAbove, double p, bool allMembers);
ItemScore evalCorr(const std::array<double, 5>& cnt, const std::array<double, 4>& env);

struct ConcPart {
    std::string key;  // str, carb, chl, corr, crack, surf
    char grade;
};
struct ConcResult {
    bool ok = false;
    std::array<double, 5> mu{};  // united memberships
    char grade = 'a';
    double score = 0;
};
ConcResult combineConc(const std::vector<ConcPart>& parts, bool crackNormal);

// ---- document
struct ItemOut {
    std::string key, name;
    ItemScore s;
    double g = 0;  // steel items
};
struct MemberOut {
    std::string key, name;
    double g = 0;
    std::vector<ItemOut> conc, steel;
    ItemOut surface;  // the worst surface item (key of that item)
    ConcResult concRes;
    Choquet connCorr;  // diagnosis: welded and bolted connection corrosion
    Choquet steelRes;
    Choquet stateRes;  // concrete 0.9 and steel 0.9 when both
    std::optional<double> state, cap, total;
    Safety safety;
    Choquet totalRes;
};
struct ConnOut {
    std::string key, name;
    double g = 0;
    Safety safety;
};
struct FloorOut {
    std::string id, name, from, to, form, mat;
    std::optional<int> n;
    int N = 1;
    std::optional<double> zeta;
    double g = 0.9;
    std::vector<MemberOut> members;  // those with any result
    std::vector<ConnOut> conns;      // with a result
    Choquet capMembers, capConns, capRes, stateRes, totalRes;
    std::optional<double> cap, state, total;
    std::optional<double> connCap;  // the connections' capacity (result table)
};
struct Displacement {
    std::optional<char> tilt, settle;
    std::optional<double> score;
};
struct RateResult {
    bool diagnosis = true;
    std::vector<FloorOut> floors;  // with a result
    Displacement disp;
    Choquet capRes, stateRes, totalRes;
    std::optional<double> cap, state, total;
    std::vector<std::string> defects;
    std::vector<std::string> warnings;  // inputs that were set aside
};

// Storey index from a name; none when it has no number.
std::optional<int> floorIndex(const std::string& name, double flB);
// "1/x" or a number (above 1: x; between 0 and 1: its reciprocal); none when it cannot be read.
std::optional<char> tiltGrade(const std::string& text);

// Options of the whole document.
struct Doc {
    bool diagnosis = true;
    std::string sfMode = "ratio";
    double flA = 0, flB = 0;
    bool crackNormal = false;
};
Doc docOf(const Json& S);
MemberOut evalMember(const Json& floor, const std::string& member, double g, const Doc& d);
FloorOut evalFloor(const Json& floor, const Doc& d);
RateResult evaluate(const Json& S);

Json toJson(const Choquet& c);
Json toJson(const RateResult& r);

}  // namespace kesto::rate
