#pragma once
// What the survey tool shows from its saved inputs ("surveytool.state"): the sample units, the item
// rows and sums, the composite shares, the notes, and the copied table (HTML and tab-separated).
// Pure.
#include <string>
#include <vector>

#include "base/json.h"
#include "modules/survey/engine/surveyengine.h"

namespace kesto::survey {

inline constexpr const char* kSettingsKey = "surveytool.state";

// The inputs with their defaults; composite areas and the member list completed when missing.
Json defaultState();
Json loadSurveyState(const Json& stored);

struct CompositeRow {
    std::string key, name;
    double area = 0;
    double share = 0;
    int n = 0;
};

struct SurveyView {
    std::string kind, structure;
    bool seismic = false;
    bool ready = false;     // the inputs the task needs are there
    std::string emptyText;  // shown instead of the result when not ready
    SampleUnits su;
    int n = 0;  // the task's sample units (safety) or survey units (seismic)
    bool comp = false;
    std::vector<CompositeRow> composite;  // types with an area
    std::string compositeNote;
    std::vector<Item> rows;
    Sums sums;
    std::string foot;  // notes below the table
    // Inputs filled in that do not count (outlined red).
    std::vector<std::string> badInputs;
};
SurveyView viewOf(const Json& S);

// The copied table: the header row first. Empty when the task's inputs are missing.
std::vector<std::vector<std::string>> copyRows(const SurveyView& v);
std::string copyHtml(const std::vector<std::vector<std::string>>& rows);
std::string copyTsv(const std::vector<std::vector<std::string>>& rows);
// "조사단위 수 입력 필요" or "연면적·층수 입력 필요" when nothing can be copied, else empty.
std::string copyRefusal(const SurveyView& v);

// The source shown at the top right, short and in full (the field sheet).
std::string sourceShort(bool seismic);
std::string sourceFull(bool seismic);

}  // namespace kesto::survey
