#pragma once
// The opening screen module (id `opening`).
#include "core/module.h"

namespace kesto::opening {

ModuleRecord openingRecord();

}  // namespace kesto::opening
