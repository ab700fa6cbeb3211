#pragma once
// The "현장조사 기준수량" tool: registration record of the survey quantity window.
#include "core/module.h"

namespace kesto::survey {

ModuleRecord moduleRecord();

}  // namespace kesto::survey
