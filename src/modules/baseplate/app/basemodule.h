#pragma once
// The base plate screen module (id `base`).
#include "core/module.h"

namespace kesto::baseplate {

ModuleRecord baseRecord();

}  // namespace kesto::baseplate
