#pragma once
// `kesto engine wind`: the engine input record of a building as JSON on standard input, the result
// with its face load cases as JSON on standard output. Members are the fields of the input record
// (Vo, R, Kzt, KD, Iw, B, D, zEave, GL, roofType, girderDir, axisSwap, rise, l, b, Aeff, enclosure,
// nD, nDsource, nR0, zetaR) plus "mgt": {"wlc": bool, "sym": bool} for the load-case options.
#include "base/enginecli.h"

namespace kesto::wind {

EngineCommand engineCommand();

}  // namespace kesto::wind
