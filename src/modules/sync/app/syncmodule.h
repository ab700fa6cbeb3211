#pragma once
// The "Design+ to Gen" tool (id `sync`): its registration record.
#include "core/module.h"

namespace kesto::sync {

ModuleRecord syncRecord();

}  // namespace kesto::sync
