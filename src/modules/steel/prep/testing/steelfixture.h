#pragma once
// A small steel frame as model records (m, kN): two storeys of H columns and beams, a brace, and
// the records the bridge must leave out. Shared by the steel tests and the benchmark.
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto::steel::testing {

inline Json hSect(const std::string& name, double H, double B, double tw, double tf, double r = 0) {
    return Json{{"SECTTYPE", "DBUSER"},
                {"SECT_NAME", name},
                {"SECT_BEFORE", {{"SHAPE", "H"}, {"OFFSET_PT", "CT"}, {"SECT_I", {{"vSIZE", Json::array({H, B, tw, tf, r, r})}}}}}};
}

inline Json beamElem(long long matl, long long sect, long long n1, long long n2, double angle = 0) {
    return Json{{"TYPE", "BEAM"}, {"MATL", matl}, {"SECT", sect}, {"NODE", Json::array({n1, n2, 0, 0, 0, 0, 0, 0})},
                {"ANGLE", angle}, {"STYPE", 0}};
}

// Grid 6 m × 6 m, storeys at 0, 4 and 8 m. Columns 1-8 (H-300x300x10x15), beams 11-18
// (H-400x200x8x13, 16 H-250x250x9x14), brace 21, beams 31 and 32 form the member chain M1.
inline Json frameDb() {
    Json db;
    db["UNIT"] = {{"1", {{"FORCE", "KN"}, {"DIST", "M"}, {"HEAT", "KCAL"}, {"TEMPER", "C"}}}};
    Json nodes = Json::object();
    int id = 1;
    for (double z : {0.0, 4.0, 8.0})
        for (auto [x, y] : {std::pair{0.0, 0.0}, {6.0, 0.0}, {6.0, 6.0}, {0.0, 6.0}})
            nodes[std::to_string(id++)] = {{"X", x}, {"Y", y}, {"Z", z}};
    nodes["20"] = {{"X", 3.0}, {"Y", 0.0}, {"Z", 4.0}};
    db["NODE"] = nodes;
    db["MATL"] = {{"1", {{"TYPE", "STEEL"}, {"NAME", "SM355"}}}, {"2", {{"TYPE", "CONC"}, {"NAME", "C24"}}}};
    db["SECT"] = {{"1", hSect("H-300x300x10x15", 0.3, 0.3, 0.01, 0.015, 0.018)},
                  {"2", hSect("H-400x200x8x13", 0.4, 0.2, 0.008, 0.013, 0.016)},
                  {"3", hSect("H-150x150x7x10", 0.15, 0.15, 0.007, 0.01, 0.008)},
                  {"4", Json{{"SECT_NAME", "P 200x10"}, {"SECT_BEFORE", {{"SHAPE", "P"}}}}},
                  {"5", Json{{"SECT_NAME", "----"}, {"SECT_BEFORE", {{"SHAPE", "H"}}}}},
                  {"7", hSect("H-250x250x9x14", 0.25, 0.25, 0.009, 0.014, 0.016)}};
    Json el = Json::object();
    // Columns: storey 1 (1-4 → 5-8), storey 2 (5-8 → 9-12).
    for (int i = 0; i < 4; ++i) {
        el[std::to_string(1 + i)] = beamElem(1, 1, 1 + i, 5 + i);
        el[std::to_string(5 + i)] = beamElem(1, 1, 5 + i, 9 + i);
    }
    // Beams at 4 m (11-14) and 8 m (15-18).
    for (int i = 0; i < 4; ++i) {
        el[std::to_string(11 + i)] = beamElem(1, 2, 5 + i, 5 + (i + 1) % 4);
        el[std::to_string(15 + i)] = beamElem(1, 2, 9 + i, 9 + (i + 1) % 4);
    }
    el["21"] = beamElem(1, 3, 1, 7);                 // brace across the first storey
    el["22"] = beamElem(2, 2, 1, 3);                 // concrete material
    el["23"] = beamElem(1, 4, 2, 3);                 // pipe
    el["24"] = beamElem(1, 5, 3, 4);                 // divider section
    el["25"] = Json{{"TYPE", "TRUSS"}, {"MATL", 1}, {"SECT", 2}, {"NODE", Json::array({1, 2})}};
    el["26"] = beamElem(1, 2, 1, 99);                // missing node
    el["31"] = beamElem(1, 2, 5, 20);                // chain M1 over node 20
    el["16"] = beamElem(1, 7, 10, 11);               // another section: chain M3 is mixed
    el["32"] = beamElem(1, 2, 20, 6);
    db["ELEM"] = el;
    db["STOR"] = {{"1", {{"STORY_NAME", "1F"}, {"STORY_LEVEL", 0.0}}},
                  {"2", {{"STORY_NAME", "2F"}, {"STORY_LEVEL", 4.0}}},
                  {"3", {{"STORY_NAME", "3F"}, {"STORY_LEVEL", 8.0}}}};
    db["MEMB"] = {{"1", {{"AELEM", Json::array({31, 32})}}},
                  {"2", {{"AELEM", Json::array({21, 1})}}},   // brace and column: left alone
                  {"3", {{"ELEM_LIST", Json::array({15, 16})}}}};
    db["LCOM-STEEL"] = {{"1", {{"NAME", "sLCB2"}, {"NO", 2}, {"ACTIVE", "ACTIVE"}}},
                        {"2", {{"NAME", "sLCB1"}, {"NO", 1}, {"ACTIVE", "STRENGTH"}}},
                        {"3", {{"NAME", "sLCB3"}, {"NO", 3}, {"ACTIVE", "INACTIVE"}}}};
    db["LCOM-GEN"] = {{"1", {{"NAME", "LCB1"}, {"NO", 1}, {"ACTIVE", "ACTIVE"}}}};
    return db;
}

// A BeamForce answer: one row per element, combination and part, axial (kN, tension +) and
// strong-axis moment (kN·m) as given.
struct ForceRow {
    long long elem;
    std::string load;  // with its tag
    std::string part;
    double axial, shearY, shearZ, momentY, momentZ;
};
inline Json forceAnswer(const std::vector<ForceRow>& rows, const std::string& fu = "kN", const std::string& mu = "kN*m") {
    Json data = Json::array();
    for (const auto& r : rows)
        data.push_back(Json::array({r.elem, r.load, r.part, r.axial, r.shearY, r.shearZ, r.momentY, r.momentZ}));
    return Json{{"BeamForce",
                 {{"FORCE", fu},
                  {"DIST", "m"},
                  {"HEAD", Json::array({"Elem", "Load", "Part", "Axial (" + fu + ")", "Shear-y (" + fu + ")",
                                        "Shear-z (" + fu + ")", "Moment-y (" + mu + ")", "Moment-z (" + mu + ")"})},
                  {"DATA", data}}}};
}

}  // namespace kesto::steel::testing
