#pragma once
// Complete station and grid tables for tests: the published rows as they are, every other cell a
// made-up but plausible value. Never shipped.
#include <string>

#include "modules/frost/engine/frostengine.h"

namespace kesto::frost::test {

std::string completeStationsCsv();
// (35.0, 127.0) = 221 and (35.0, 127.2) = 246, so that 127.05 on latitude 35.0 interpolates to 227.25.
std::string completeGridCsv();
FrostTables completeTables();

}  // namespace kesto::frost::test
