#pragma once
// The embedded plate screen module (id `embed`).
#include "core/module.h"

namespace kesto::embed {

ModuleRecord embedRecord();

}  // namespace kesto::embed
