#pragma once

namespace kesto {

class Suite;

// Registers every module with the host, in the fixed load order.
void registerModules(Suite& suite);

}  // namespace kesto
