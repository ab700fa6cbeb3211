#pragma once
// The steel module's readings over the Gen link: the model (UNIT, NODE, ELEM, SECT, MATL, STOR,
// MEMB, STLD, LCOM-STEEL, LCOM-GEN, PJCF and the selection) and the member-force table in blocks.
#include <QString>
#include <functional>
#include <vector>

#include "core/gen/genconn.h"
#include "modules/steel/prep/steelcalc.h"

namespace kesto::steel {

const std::vector<std::string>& steelKeywords();

struct SteelGenReading {
    bool ok = false;
    QString message;  // why not
    gen::ModelReading reading;
};
SteelGenReading judgeSteelReading(gen::GenConn& conn, const gen::ModelReading& r);
void readSteelModel(gen::GenConn& conn, std::function<void(SteelGenReading)> done);

}  // namespace kesto::steel
