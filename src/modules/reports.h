#pragma once
// The modules' reports without a screen (`kesto report`): registered from what the module folders
// declare (kesto_add_report), with no widget built.
namespace kesto {

// Adds every module's report to the kit's registry (kit::findReport).
void registerReports();

}  // namespace kesto
