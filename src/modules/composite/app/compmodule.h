#pragma once
// The composite beam screen module (id `comp`).
#include "core/module.h"

namespace kesto::comp {

ModuleRecord compRecord();

}  // namespace kesto::comp
