#pragma once
// The corbel screen module (id `bracket`).
#include "core/module.h"

namespace kesto::corbel {

ModuleRecord corbelRecord();

}  // namespace kesto::corbel
