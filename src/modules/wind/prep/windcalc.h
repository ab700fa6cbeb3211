#pragma once
// The wind module's calculation from a state record: the screen's inputs, the record loaded as the
// screen loads an opened file, and the module's verdict on a run. Pure, so the screen and
// `kesto calc` share it.
#include "core/kit/calculation.h"
#include "modules/wind/prep/windprep.h"

namespace kesto::wind {

kit::Schema windSchema();

// An opened record as the screen holds it: the file corrections, then the inputs' normalisation.
Json loadOpened(const Json& flat);

// Blocked by any check; otherwise the engine's result with the notes and reference-only items.
kit::Calculation verdictOf(const WindRun& run);

kit::CalcEntry windCalculation();

}  // namespace kesto::wind
