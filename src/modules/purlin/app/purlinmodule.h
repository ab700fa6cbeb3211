#pragma once
// The purlin and girt screen module (id `purlin`).
#include "core/module.h"

namespace kesto::purlin {

ModuleRecord purlinRecord();

}  // namespace kesto::purlin
