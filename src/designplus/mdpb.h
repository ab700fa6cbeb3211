#pragma once
// Reading beams and columns from a Design+ member file. There is no published description of the
// format: records are found by their byte patterns and value ranges, and every field is read only
// when it lies inside the file. What cannot be read is named in the notes, never guessed.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::designplus {

// One position (I, middle, J) of a beam as read.
struct BeamRow {
    std::string top, bottom;        // bar counts per layer: "4", "4/2" (trailing empty layers dropped)
    int top1 = 0, top2 = 0, bot1 = 0, bot2 = 0;  // first and second layer counts
    std::string topBar, botBar;     // bar of the first layer, e.g. "D22"
    int legs = 0;
    std::string stirrup;            // stirrup bar
    double spacing = 0;             // stirrup spacing, mm (whole)
    bool operator==(const BeamRow&) const = default;
};

struct MdpbBeam {
    std::string name;   // UTF-8
    int type = 3;       // 1 전단면, 2 양단부, 3 각단부
    double b = 0, h = 0, coverTop = 0, coverBot = 0, span = 0;  // mm
    std::array<BeamRow, 3> pos;  // I, middle, J as stored
    size_t offset = 0;           // of the section block
};

struct MdpbColumn {
    std::string name;
    double b = 0, h = 0;  // mm
    int nq = 0, nr = 0, nB = 0;
    std::string bar;
    double dO = 0;  // mm, to 0.01
    std::string endTie, midTie;
    double endSpacing = 0, midSpacing = 0;  // mm
    int legsH = 0, legsB = 0;               // tie legs along h and along b
    bool legsComputed = false;
    bool legsCheck = false;  // computed with a clear spacing near 150 mm: worth a look
};

struct MdpbCounts {
    int beamBlocks = 0;  // beam section blocks
    int beamSets = 0;    // complete beam rebar sets
    int colNames = 0;
    int colRecords = 0;
};

struct MdpbReading {
    bool ok = false;      // the container could be opened
    std::string error;    // why not (Korean)
    bool gzip = false;
    std::vector<MdpbBeam> beams;
    std::vector<MdpbColumn> cols;
    MdpbCounts counts;
    std::vector<std::string> notes;  // records that could not be read (Korean), at most kMaxNotes
    // Something was found: a file without any member is "not readable" for the user.
    bool found() const { return counts.beamBlocks + counts.beamSets + counts.colNames + counts.colRecords > 0; }
};

inline constexpr size_t kMaxNotes = 50;

MdpbReading parseMdpb(std::string_view bytes);

// Bar diameter in mm (D10 9.53 … D32 31.8), fallback when the name is not one of them.
double barDiameter(std::string_view bar, double fallback);
// "D" and one or two digits.
bool validBarName(std::string_view bar);

// The three rows written for a beam: type 1 the first position three times; type 2 first, middle,
// first; otherwise all three.
std::array<BeamRow, 3> seq(const MdpbBeam& b);

// Tie legs worked out from the bars when the file gives none: per side 2 corner legs plus, for more
// than 2 bars, every intermediate bar when the clear spacing exceeds 150 mm, else every other one.
// checkNear: a clear spacing lies strictly between 140 and 160 mm.
struct ComputedLegs {
    int alongH = 0, alongB = 0;
    bool checkNear = false;
};
ComputedLegs computeLegs(double b, double h, int nB, int nr, double dO, std::string_view bar);

}  // namespace kesto::designplus
