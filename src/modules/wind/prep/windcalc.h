#pragma once
// The wind module's calculation from a state record: the screen's inputs, the record loaded as the
// screen loads an opened file, and the module's verdict on a run. Pure, so the screen and
// `kesto calc` share it.
#include "core/kit/calculation.h"
#include "modules/wind/prep/windprep.h"

namespace kesto::wind {

kit::Schema windSchema();

// An opened record as the screen holds it: the file corrections, then the inputs' normalisation.
// A choice the screen does not offer stays as it was, so the run can name it (unknownChoices).
Json loadOpened(const Json& flat);

// The choices of a record that are none of the offered values, for the inputs its structure type
// shows: "지표면조도구분 'd' 를 알 수 없습니다…", keyed by the input. Nothing is guessed for them.
std::vector<Warning> unknownChoices(const Json& S);
// Surrounding blanks dropped from a choice that then reads as one offered value (" D" → "D"); a
// choice the structure type does not show and that matches nothing goes back to its default. The
// items of the correction toast.
std::vector<std::string> tidyChoices(Json& S);
// `loaded` (the kit's normalisation of `given`) with the unknown choices of `given` put back.
Json keepUnknownChoices(const Json& given, Json loaded);

// Blocked by any check; otherwise the engine's result with the notes and reference-only items.
kit::Calculation verdictOf(const WindRun& run);

// What a wind calculation carries for its report (kit::detailOf): the record it ran on and the run.
struct WindDetail {
    Json S;
    WindRun run;
};
// The calculation on a record as the screen holds it (already loaded), with its WindDetail.
kit::Calculation calculateLoaded(const Json& S);

kit::CalcEntry windCalculation();

}  // namespace kesto::wind
