#pragma once
// Which module writes and which reads each MGT block: the map for anyone adding a block reader or
// writer. Field layouts belong to the owning module; this folder holds only what all of them share.
//
// | block                                         | written by                        | read by                   |
// |-----------------------------------------------|-----------------------------------|---------------------------|
// | *UNIT                                         | every writer                      | every reader              |
// | *STLDCASE, *FLOADTYPE, *WINDDIRCT-LC          | wind                              | -                         |
// | *FLOORLOAD                                    | wind                              | qty                       |
// | *SECTION                                      | sync, section, column, beam, steel| sync, beamset, qty        |
// | *ELEMENT                                      | column, beam, steel, beamset,     | beamset, qty, wallsf      |
// |                                               | wallid                            |                           |
// | *REBAR-BEAM                                   | sync, beam, beamset               | sync, redist              |
// | *REBAR-COLUMN                                 | sync, column                      | sync                      |
// | *REBAR-WALL                                   | -                                 | sync, wallsf              |
// | *WALLMARK                                     | wallid                            | sync, wallsf, wallid      |
// | *WALL-SSRF                                    | -                                 | wallsf                    |
// | *FRAME-RLS, *MEMBER, *BEAMLOAD, *USE-STLD,    | beamset                           | beamset (*FRAME-RLS also  |
// | *CONSTRAINT                                   |                                   | qty)                      |
// | *NODE, *MATERIAL                              | -                                 | beamset, qty, wallsf      |
// | *STORY, *THICKNESS                            | -                                 | qty, wallsf               |
// | *PRODUCT-SOLVER-TYPE                          | every MGTX writer                 | wallsf (to tell MGTX)     |
//
// Module words are the module ids; "sync" is the Design+ member file link (src/designplus) and
// "beamset" covers its end-release, local-direction and member-assignment engines.
#include <string_view>

namespace kesto::mgt {

struct BlockOwner {
    std::string_view keyword;
    std::string_view writtenBy;  // module ids, blank-separated; "*" for every writer
    std::string_view readBy;
};

inline constexpr BlockOwner kBlockOwners[] = {
    {"*UNIT", "*", "*"},
    {"*STLDCASE", "wind", ""},
    {"*FLOADTYPE", "wind", ""},
    {"*WINDDIRCT-LC", "wind", ""},
    {"*FLOORLOAD", "wind", "qty"},
    {"*SECTION", "sync section column beam steel", "sync beamset qty"},
    {"*ELEMENT", "column beam steel beamset wallid", "beamset qty wallsf"},
    {"*REBAR-BEAM", "sync beam beamset", "sync redist"},
    {"*REBAR-COLUMN", "sync column", "sync"},
    {"*REBAR-WALL", "", "sync wallsf"},
    {"*WALLMARK", "wallid", "sync wallsf wallid"},
    {"*WALL-SSRF", "", "wallsf"},
    {"*FRAME-RLS", "beamset", "beamset qty"},
    {"*MEMBER", "beamset", "beamset"},
    {"*BEAMLOAD", "beamset", "beamset"},
    {"*USE-STLD", "beamset", "beamset"},
    {"*CONSTRAINT", "beamset", "beamset"},
    {"*NODE", "", "beamset qty wallsf"},
    {"*MATERIAL", "", "beamset qty wallsf"},
    {"*STORY", "", "qty wallsf"},
    {"*THICKNESS", "", "qty wallsf"},
    {"*PRODUCT-SOLVER-TYPE", "*", "wallsf"},
};

}  // namespace kesto::mgt
