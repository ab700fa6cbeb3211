#pragma once
// The "정착길이" tool: registration record of the development-length window.
#include "core/module.h"

namespace kesto::devlen {

ModuleRecord moduleRecord();

}  // namespace kesto::devlen
