#pragma once
// An exported MGT or MGTX model read into the records the Gen link gives: keyword → id → record with
// the analysis program's field names, values in the file's own units (the unit record says which),
// so that one bridge serves a live model and a file. Blocks read: *UNIT, *NODE, *ELEMENT, *SECTION,
// *THICKNESS, *MATERIAL, *STORY, *STLDCASE, *FLOADTYPE, *FLOORLOAD.
//
//   UNIT  {"1": {FORCE, DIST, HEAT, TEMPER}}
//   NODE  {id: {X, Y, Z}}
//   ELEM  {id: {TYPE, MATL, SECT, NODE [8 ids, 0 for unused places], ANGLE (line types), WALL (walls)}}
//   SECT  {id: {SECTTYPE, SECT_NAME, SECT_BEFORE {SHAPE, DATATYPE, SECT_I {vSIZE [...], SECT_NAME}}}}
//   THIK  {id: {NAME, TYPE, T_IN}}
//   MATL  {id: {TYPE, NAME}}
//   STOR  {n: {STORY_NAME, STORY_LEVEL}}
//   STLD  {n: {NO, NAME, TYPE, DESC}}
//   FBLD  {n: {NAME, DESC, ITEM [{LCNAME, FLOOR_LOAD}]}}
//   FBLA  {n: {FLOOR_LOAD_TYPE_NAME, FLOOR_DIST_TYPE, LOAD_ANGLE, DIR, OPT_PROJECTION, DESC, NODES}}
//
// A block that a later *UNIT line puts in other units is converted into the file's first units.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "mgt/reader.h"

namespace kesto::mgt {

struct ModelFile {
    Json db = Json::object();
    Json select = Json{{"NODE_LIST", Json::array()}, {"ELEM_LIST", Json::array()}};  // a file selects nothing
    Units units;
    bool unitsKnown = false;
    bool mgtx = false;
    std::map<std::string, int> counts;  // db keyword → entries
    std::vector<Note> notes;            // records left out, and why (Korean)
    // Why the file is not a model that can be used (Korean); empty when it is. `db` then holds what
    // was read, but callers keep what they had.
    std::string stop;

    bool ok() const { return stop.empty(); }
    Json toJson() const;
};

inline constexpr std::string_view kStopNoModel = "절점 또는 요소를 읽지 못했습니다. MGT 파일이 맞는지 확인하십시오.";
inline constexpr std::string_view kStopNoUnit = "단위계(*UNIT)를 읽지 못했습니다. 젠에서 다시 내보내십시오.";

ModelFile readModel(std::string_view bytes);

// A model kept beside a state file: an exported MGT/MGTX file, or model records written out as JSON
// ({"db": {keyword: {id: record}}, "select": …, and whatever a module keeps with them}, or the db
// alone). The path is UTF-8. Not loaded, with `error` in Korean, when the file is missing, too large,
// or holds no model.
struct SavedModel {
    Json db = Json::object();
    Json select;
    Json saved;          // the JSON file's whole top level (null for MGT): the module's own kept values
    std::string source;  // the file's name
    std::string error;
    bool ok() const { return error.empty(); }
};
SavedModel readModelPath(const std::string& utf8Path);

// Sizes of a section row of *SECTION (1-based fields as in the file): the shape and its sizes in the
// file's length unit. Exposed for the readers of other modules.
struct SectionRow {
    std::string name, shape, designation;
    int kind = 0;  // 1 catalogue, 2 user sizes, 0 none given
    std::vector<double> sizes;
    bool ok = false;  // a shape was found
};
SectionRow sectionRow(const std::vector<std::string>& fields, double mmPerUnit);
// The positive numbers of a designation such as "H 400x200x8/13" (mm).
std::vector<double> dimsFromName(std::string_view name);

}  // namespace kesto::mgt
