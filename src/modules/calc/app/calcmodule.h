#pragma once
// The "계산기" tool: registration record of the calculator window.
#include "core/module.h"

namespace kesto::calc {

ModuleRecord calcRecord();

}  // namespace kesto::calc
