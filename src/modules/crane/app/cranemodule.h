#pragma once
// The crane runway girder screen module (id `crane`).
#include "core/module.h"

namespace kesto::crane {

ModuleRecord craneRecord();

}  // namespace kesto::crane
