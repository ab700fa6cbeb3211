#pragma once
// Design+ rebar to Gen: the model's sections and rebar read from its MGT text, the Design+ members
// paired with the sections by name (or as the user maps them), and the partial MGT that sets their
// rebar (and their dimensions where Design+ changed them). Pure.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "designplus/mdpb.h"

namespace kesto::sync {

using designplus::BeamRow;
using designplus::MdpbBeam;
using designplus::MdpbColumn;
using designplus::MdpbReading;

struct ModelSection {
    int id = 0;  // iSEC
    std::string name;
    std::vector<std::string> fields;
    std::string line;  // the whole data line as read (UTF-8)
    double D1 = 0, D2 = 0;  // height and width, m
};

struct ModelBeamRebar {
    std::string stirrup;
    std::vector<BeamRow> rows;  // I, middle, J (counts, bars, spacing mm, legs)
};
struct ModelColRebar {
    std::string bar, tie;
    int nq = 0, nr = 0, legsH = 0, legsB = 0;
    double spacing = 0;  // mm
};

struct ModelReading {
    bool ok = false;
    std::map<std::string, ModelSection> sections;  // by name
    std::vector<std::string> wallMarks;
    std::map<int, ModelBeamRebar> beamRebar;  // by section id
    std::map<int, ModelColRebar> colRebar;
    bool wallRebar = false;
};
// The text decoded as CP949 (else UTF-8, else Latin-1); ok when the file has a *SECTION block.
ModelReading parseMgt(std::string_view bytes);

enum class Kind { beam, col };

struct Pair {
    Kind kind = Kind::beam;
    int index = 0;          // into the reading's beams or columns
    std::string name;       // Design+ name
    std::string modelName;  // the section it was mapped to (empty when paired by its own name)
    int iSec = 0;
    double D1 = 0, D2 = 0;  // the model's, m
    bool sameDims = true;
    std::string sectionLine;
    bool hadRebar = false;
    // Beams: per written row top, bottom, stirrup; columns: [0] main bars, [1] ties, [2] legs.
    std::array<bool, 3> top{}, bottom{}, stirrup{};
    bool main = false, ties = false, legs = false;
    bool changed() const;
};
struct LeftOut {
    Kind kind = Kind::beam;
    int index = 0;
    std::string name;
    std::string reason;  // "같은 이름 없음", "지정한 이름 없음", "단면 중복 (…)"
};
struct Linked {
    std::vector<Pair> pairs;  // beams, then columns, in reading order
    std::vector<LeftOut> left;
};
// mapping: Design+ name → model section name.
Linked link(const MdpbReading& d, const ModelReading& m, const std::map<std::string, std::string>& mapping);

// Distance from the face to the bar centre in metres: the cover when 0 < cover ≤ 200 (else 40), the
// stirrup diameter (9.53 when unknown) and half the main bar (19.1 when unknown), to whole mm.
double cover(double coverMm, std::string_view mainBar, std::string_view stirrupBar);

// Reported, never blocking: "철근 규격", "철근 본수", "스터럽" per beam; "주근 규격", "띠철근" per column.
std::vector<std::string> checkBeam(const MdpbBeam& b);
std::vector<std::string> checkColumn(const MdpbColumn& c);

struct Generated {
    std::string text;  // UTF-8; pure ASCII unless a section line carries a Korean name
    bool cp949 = false;                     // the file must be written in CP949
    std::vector<std::string> koreanNames;   // sections whose own line is not ASCII
    std::vector<std::string> leftOutNames;  // section lines that CP949 cannot carry, left out
};
Generated generate(const MdpbReading& d, const std::vector<Pair>& pairs, bool mgtx);
// The bytes of the file: CP949 when needed, else the ASCII text as it is.
std::string fileBytes(const Generated& g);

// "model_배근.mgt": the model file's name without extension (cleaned for a file name), or "model".
std::string outputName(std::string_view modelFileName, bool mgtx);

// Sections offered in the mapping list of one member: "이름이 비슷한 단면" (a shared prefix of at
// least two characters, case-insensitive, longest first, then natural order, at most 8), "그 밖의
// 단면" and "구분선 · 빈 단면" (names "null", without letter or digit, or wrapped in runs of one
// repeated symbol), each in natural order.
struct Offer {
    std::vector<std::string> similar, others, separators;
};
Offer offer(std::string_view member, const std::vector<std::string>& freeSections);
// Digit runs as numbers, other runs as upper-case text.
bool naturalLess(std::string_view a, std::string_view b);

}  // namespace kesto::sync
