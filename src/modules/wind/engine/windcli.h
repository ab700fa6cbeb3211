#pragma once
// `kesto engine wind`: the engine input record of a building as JSON on standard input, the result
// with its face load cases as JSON on standard output. Members are the fields of the input record
// (Vo, R, Kzt, KD, Iw, B, D, zEave, GL, roofType, girderDir, axisSwap, rise, angle, l, b, Aeff,
// enclosure, nD, nDsource, nR0, zetaR) plus "mgt": {"wlc": bool, "sym": bool} for the load-case
// options. Vo, R, B, D, zEave and roofType are required, rise for a pitched roof, l and b where there
// is a roof girder; Kzt, KD, Vo and Iw are held to the screen's ranges.
#include "base/enginecli.h"

namespace kesto::wind {

EngineCommand engineCommand();

}  // namespace kesto::wind
