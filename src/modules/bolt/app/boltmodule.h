#pragma once
// The bolted shear connection screen module (id `bolt`).
#include "core/module.h"

namespace kesto::bolt {

ModuleRecord boltRecord();

}  // namespace kesto::bolt
