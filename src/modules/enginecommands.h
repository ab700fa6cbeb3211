#pragma once
#include <span>

#include "base/enginecli.h"

namespace kesto {

// The engines that `kesto engine <name>` runs, in the order `kesto engine --help` lists them.
std::span<const EngineCommand> engineCommands();

}  // namespace kesto
