#pragma once
// The "수직하중" tool: registration record of the floor load window.
#include "core/module.h"

namespace kesto::floor {

ModuleRecord moduleRecord();

}  // namespace kesto::floor
