#pragma once
// The modules' calculations without a screen (`kesto calc`): registered from what the module
// folders declare, with no widget built.
namespace kesto {

// Adds every module's calculation to the kit's registry (kit::findCalculation).
void registerCalculations();

}  // namespace kesto
