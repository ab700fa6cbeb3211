#pragma once
// Slab classes ("슬래브 분류"): at most eight reinforcement layouts, each with its own bar, thickness
// and cover, that the panels of a storey are assigned to and checked against. This header is the
// class model itself: spacings, steel index, names, texts, colours and the ladder of needed bars.
//
// Units: mm, mm²/m.
#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"

namespace kesto::slab {

inline constexpr int kMaxSets = 8;

// A: bottom straight bars (1), bent bars (2: bottom in the middle, top at the ends), extra top bars at
//    the ends (3, 0 = none).
// B: as A, with 3 = full-length top temperature bars (0 = none).
// C: bottom straight bars (1), top bars at the ends (2); no 3.
enum class SetType { A, B, C };

std::string_view typeLetter(SetType t);  // "A", "B", "C"
std::string_view typeName(SetType t);    // "벤트근", "벤트근 + 온도철근", "직선근"
std::optional<SetType> typeOf(std::string_view letter);

// X is the short span direction (the main bars of one-way panels), Y the long span direction.
enum class Dir { X, Y };

struct SlabSet {
    SetType type = SetType::C;
    std::string bar = "D10";  // one size for the class, D10 … D25
    double t = 150;           // thickness, mm
    double cv = 20;           // cover, mm
    std::array<double, 3> x{200, 200, 0};  // spacings 1, 2, 3 of the X bars, mm (0 = none)
    std::array<double, 3> y{200, 200, 0};

    const std::array<double, 3>& sp(Dir d) const { return d == Dir::X ? x : y; }
    std::array<double, 3>& sp(Dir d) { return d == Dir::X ? x : y; }
    bool operator==(const SlabSet&) const = default;
};

// Effective spacing of the two faces of one direction. Bottom: 1/(1/k1 + 1/k2) for A and B (the
// straight and the bent bars both lie at the bottom mid-span), k1 for C. Top: k2 for C; for A and B
// the combined spacing of k2 and k3, k2 alone when k3 is 0. 0 when the face has no bars.
struct FaceSpacing {
    double bottom = 0;
    double top = 0;
};
FaceSpacing effS(SetType type, const std::array<double, 3>& k);
inline FaceSpacing effS(const SlabSet& s, Dir d) { return effS(s.type, s.sp(d)); }

// Steel index: Ab·1000·(1/bottom + 1/top) summed over X and Y, mm²/m. Orders classes by cost.
double setAs(const SlabSet& s);
// The same for one direction only.
double setAs(const SlabSet& s, Dir d);

// Internal letter A … H of the class at index i (0 … 7) and its colour; red is kept for failure.
char setLetter(int i);
std::optional<int> setIndexOf(std::string_view letter);
std::string_view setColour(int i);
inline constexpr std::string_view kFailColour = "#dc2626";

// Class names: per storey ("1S1", "B1S2", "RS1") or for the whole building ("전체": "S1").
enum class SetScope { story, building };
std::optional<SetScope> setScopeOf(std::string_view name);  // "story" or "building"
std::string_view toString(SetScope s);

// Storey prefix: B and digits, PH and optional digits, or R at the start (any case) upper-cased;
// otherwise the first run of digits; otherwise the name less a trailing F. 1F → 1, B1F → B1,
// PH1F → PH1, RF → R.
std::string storyPrefix(std::string_view storey);
// Name of the class at index i (0-based): storey prefix + "S" + (i + 1), or "S" + (i + 1).
std::string setName(int i, SetScope scope, std::string_view storey);
// A panel's label: its class name plus its optional suffix letter, e.g. "1S1A".
std::string panelLabel(int i, SetScope scope, std::string_view storey, std::string_view suffix);

// "A D13 X200/200/- Y250/250/- t180": type, bar, spacings per direction ("-" for an empty third),
// then " t{t}" and " 피복 {cv}" when they differ from the first class's.
std::string setText(const SlabSet& s, const SlabSet& first);

// Loading a saved class: type C when absent or unknown; bar D10 when not one of D10 … D25; spacings
// must be positive numbers, else 0; 1 and 2 default to 200; C has no 3; t defaults to the storey
// thickness (else 150), cv to the storey cover (else 20); older classes with common spacings s1, s2,
// s3 copy them to both directions. Numbers written as text are read.
SlabSet normaliseSet(const Json& j, double storeyT, double storeyCv);
// A saved list: at most eight classes; a list that is missing or empty gives the one default class
// (C, D10, X 200/200, Y 200/200).
std::vector<SlabSet> normaliseSets(const Json& j, double storeyT, double storeyCv);
Json toJson(const SlabSet& s);
Json toJson(const std::vector<SlabSet>& sets);

// Ladder of needed bars (display only), smallest area first: D10@300 … D25@100.
struct LadderStep {
    std::string_view bar;
    double s = 0;     // mm
    double area = 0;  // Ab·1000/s, mm²/m
};
std::span<const LadderStep> ladder();
// The first step with at least `area` and a spacing within sMax; nullopt: "불가".
std::optional<LadderStep> ladderFor(double area, double sMax);
// "D13@200" or "불가".
std::string ladderText(const std::optional<LadderStep>& step);

// Bars the class may use, D10 … D25, and the next larger one.
std::span<const std::string_view> setBars();
std::optional<std::string> nextBar(std::string_view bar);
// Position in setBars(); -1 for an unknown bar.
int barRank(std::string_view bar);

}  // namespace kesto::slab
