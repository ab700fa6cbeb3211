#pragma once
// Design+ slab member file: the office's template (a member file saved by Design+ with 100 default
// slab records) patched in place, one record per exported slab class. Pure: bytes in, bytes out.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::slab {

// One bar slot of a record: bar name and spacing (mm). An empty bar leaves the template's slot.
struct DpbBar {
    std::string bar;
    double s = 0;
    bool operator==(const DpbBar&) const = default;
};

// The fields of one slab record. Lengths mm, stresses MPa, loads N/mm².
struct DpbRecord {
    int seq = 0;
    std::string name;
    double fck = 0, fy = 0, fys = 0;
    double DL = 0, LL = 0;
    double Lx = 0, Ly = 0, t = 0, cover = 0;
    int sup = 0;
    std::array<double, 4> beamW{};  // B1 … B4 width; 0 on writing: keep the template's
    std::array<double, 4> beamD{};  // depth (read only; writing keeps the template's)
    int type = 0;                   // A 0, B 1, C 2
    std::array<std::array<DpbBar, 3>, 6> bars;  // groups X top edge, X middle, X bottom edge, Y left, Y middle, Y right
};

// Continuity of a panel's edges and the widths of the supporting beams (mm, 0 when none), long
// edges first.
struct DpbEdges {
    std::array<bool, 2> contLong{false, false}, contShort{false, false};
    std::array<double, 2> wLong{0, 0}, wShort{0, 0};
};

// A panel as the export takes it.
struct DpbPanel {
    std::string name;      // record name: the class name, e.g. "4S1"
    std::string storey, panel;
    double ratio = 0;
    double fck = 24, fy = 400;
    double DL = 0, LL = 0;  // kN/m²
    double Lx = 0, Ly = 0;  // centre spans, mm; Lx the short one
    double t = 150, cover = 20;
    DpbEdges edges;
    bool simple = false;   // designed simply supported on its enclosing rectangle: code 0 by design
    bool oneWay = false;
    int type = 2;          // A 0, B 1, C 2
    std::string bar = "D10";
    std::array<double, 3> x{200, 200, 0}, y{200, 200, 0};
};

struct DpbPlacement {
    int code = 0;
    bool found = true;  // false: no code fits, written as 0 (simply supported)
    bool flipLong = false, flipShort = false;
    std::array<double, 4> w{};  // B1, B2 (top, bottom) and B3, B4 (left, right)
};

struct DpbBuild {
    std::string bytes;  // the patched payload
    int n = 0;          // records written
    int over = 0;       // panels beyond the template's records, not written
    std::vector<std::string> miss;  // records written as 0 because no support code fits
    int left = 0;       // template records left with their defaults
    int oneWay = 0;     // one-way panels written as two-way records
};

// Field offsets inside a record.
struct DpbOffsets {
    size_t seq = 0x08, name = 0x10, nameLen = 64;
    size_t fck = 0x358, fy = 0x360, fys = 0x368, DL = 0x3C0, LL = 0x3C8, Lx = 0x3D8, Ly = 0x3E0;
    size_t t = 0x3E8, cover = 0x3F0, sup = 0x404;
    std::array<size_t, 4> beam{0x408, 0x420, 0x438, 0x450};  // B1 … B4: width, depth at +8
    size_t type = 0x468, bars = 0x480, group = 0xA8, slot = 0x30, barLen = 32, spacing = 0x20;
};

struct SlabDpb {
    static constexpr size_t REC = 0x8A0;
    static constexpr size_t BASE = 0x40258;
    static constexpr int NREC = 100;
    static constexpr size_t SIZE = BASE + NREC * REC;  // the least a template holds
    static constexpr DpbOffsets OFF{};
    // Continuous (top, bottom, left, right) per code 0 … 8; top and bottom are the long edges.
    static constexpr std::array<std::array<bool, 4>, 9> SUP{{{false, false, false, false},
                                                            {true, true, true, true},
                                                            {false, false, true, true},
                                                            {false, true, true, false},
                                                            {true, true, false, false},
                                                            {true, false, false, false},
                                                            {false, false, false, true},
                                                            {true, false, true, true},
                                                            {true, true, false, true}}};

    static std::optional<int> supCode(bool top, bool bottom, bool left, bool right);
    // Both orders of the long edges and of the short edges are tried; the widths follow.
    static DpbPlacement place(const DpbEdges& e);
    // The record of a panel (sequence number and name included).
    static DpbRecord record(const DpbPanel& p, int index, const DpbPlacement& pl);
    // Writes a record's fields into record i of the payload (which holds at least SIZE bytes).
    static void patch(std::string& bytes, int i, const DpbRecord& r);
    static DpbRecord read(std::string_view bytes, int i);
    static DpbBuild build(const std::vector<DpbPanel>& panels, const std::string& templatePayload);
};

// Checks a template payload: its size and, for each of the 100 records, a name "S…", fck, fy, spans,
// thickness and support code in their ranges. Empty when it passes; else the first failing record and
// field, in Korean.
std::string checkTemplate(std::string_view payload);

// The record name: ASCII, other characters as "?" (one per character), at most 64.
std::string dpbName(std::string_view utf8);

}  // namespace kesto::slab
