#pragma once
// The "배근표" tool: registration record of the rebar table window.
#include "core/module.h"

namespace kesto::rebar {

ModuleRecord rebarRecord();

}  // namespace kesto::rebar
