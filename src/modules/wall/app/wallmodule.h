#pragma once
// The basement-wall screen module (id `wall`).
#include "core/module.h"

namespace kesto::wall {

ModuleRecord wallRecord();

}  // namespace kesto::wall
