#pragma once
// The stair screen module (id `stair`).
#include "core/module.h"

namespace kesto::stair {

ModuleRecord stairRecord();

}  // namespace kesto::stair
