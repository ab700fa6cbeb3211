#pragma once
// `kesto engine beam`: the beam design engine on the command line.
#include "base/enginecli.h"

namespace kesto::beam {

EngineCommand engineCommand();

}  // namespace kesto::beam
