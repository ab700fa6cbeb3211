#pragma once
// The "단면성능" tool: registration record of the section lookup window.
#include "core/module.h"

namespace kesto::section {

ModuleRecord moduleRecord();

}  // namespace kesto::section
