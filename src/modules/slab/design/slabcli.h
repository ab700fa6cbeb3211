#pragma once
// `kesto engine slab`: one panel as JSON on standard input, the result as JSON on standard output.
// The member "op" picks the operation: "design" (two-way, the default), "designOneWay" or "spans"
// (least-width rectangle of a polygon); the other members are the fields of that operation's input.
#include "base/enginecli.h"

namespace kesto::slab {

EngineCommand engineCommand();

}  // namespace kesto::slab
