#pragma once
// The slab module's readings over the Gen link: the storey model (UNIT, NODE, ELEM, SECT, THIK,
// MATL, STOR, STLD, FBLD, FBLA, PJCF and the selection) and, for "+ 선택 추가", the nodes the user has
// selected with their coordinates in metres.
#include <QString>
#include <array>
#include <functional>
#include <vector>

#include "core/gen/genconn.h"
#include "modules/slab/prep/slabcalc.h"

namespace kesto::slab {

// The keywords a storey needs, in reading order.
const std::vector<std::string>& slabKeywords();

struct SlabGenReading {
    bool ok = false;
    QString message;  // why not, as the red toast shows it
    SlabModel model;
};
// Judges a finished reading: the connection's state follows the answer.
SlabGenReading judgeSlabReading(gen::GenConn& conn, const gen::ModelReading& r);
// `progress`: answers received of all to come.
void readSlabModel(gen::GenConn& conn, std::function<void(SlabGenReading)> done,
                   std::function<void(int done, int total)> progress = {});

struct SlabSelection {
    bool ok = false;
    QString message;
    std::vector<NodeId> ids;
    std::vector<std::array<double, 3>> xyz;  // m
};
// The selected nodes (and the nodes of selected elements) with coordinates from the model read.
SlabSelection selectionOf(const Json& select, const SlabModel& m);
void readSelection(gen::GenConn& conn, const SlabModel& m, std::function<void(SlabSelection)> done);

}  // namespace kesto::slab
