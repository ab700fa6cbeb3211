#pragma once
// The "Cm 계수" tool (id `scale`): registration record of its dialog.
#include "core/module.h"

namespace kesto::cm {

ModuleRecord scaleRecord();

}  // namespace kesto::cm
