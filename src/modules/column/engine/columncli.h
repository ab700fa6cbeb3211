#pragma once
// `kesto engine column`: the column engine's input record as JSON on standard input, the design
// (or, with --verify, the check of a given arrangement) as JSON on standard output.
#include "base/enginecli.h"

namespace kesto::column {

EngineCommand engineCommand();

}  // namespace kesto::column
