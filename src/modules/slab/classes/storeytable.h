#pragma once
// Every storey checked against the same classes ("층별 현황"), and the notes of a storey (chips on
// screen, sentences in the report). The storey run itself comes in as a function, so this code does
// not depend on how panels are found.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "modules/slab/classes/setcheck.h"

namespace kesto::slab {

// Runs one storey with the module's inputs and returns its panels; throws (std::exception) on error.
using StoreyRunner = std::function<std::vector<SetPanel>(const std::string& storey)>;

struct StoreyRow {
    std::string storey;
    int panels = 0, designed = 0, ok = 0, ng = 0;
    int failSet = 0, failThick = 0, failShear = 0;  // failures by class, minimum thickness, shear
    int needInput = 0;   // panels needing loads or a class
    int exception = 0;   // panels passing under the one-third exception
    int unassigned = 0;
    std::vector<std::string> setsUsed;  // class names, in class order
    double maxRatio = 0;
    bool complete = false;  // has panels, none needs input, none fails, none unassigned
    bool error = false;
    std::string state;      // "완료", "미지정 {n}", "미완", "판 없음", "오류. {text}"
};

struct StoreyTable {
    std::vector<StoreyRow> rows;
    std::optional<std::string> total;  // with several storeys: "전 층 완료" or "남은 층 {n}"
    int incomplete = 0;
};

StoreyTable storeyTable(const std::vector<std::string>& storeys, const StoreyRunner& run,
                        const std::vector<SlabSet>& sets, const SetOptions& o, CheckCache& cache);

// Tab-separated rows with a header line, for pasting into a spreadsheet ("전층 표 복사").
std::string storeyTableText(const StoreyTable& t);

// The table kept while the inputs are unchanged. `inputsKey` is anything that changes with the inputs
// (the module's state and the model's fingerprint).
class StoreyTableCache {
public:
    const StoreyTable& get(const std::string& inputsKey, const std::vector<std::string>& storeys,
                           const StoreyRunner& run, const std::vector<SlabSet>& sets, const SetOptions& o,
                           CheckCache& cache);
    bool lastWasHit() const { return hit_; }
    void clear() { key_.reset(); }

private:
    std::optional<std::string> key_;
    StoreyTable table_;
    bool hit_ = false;
};

// "S1, S2, S3, S4, S5 외 3": five names, then " 외 " and the number of the rest.
std::string nameList(const std::vector<std::string>& names);

// What the notes need beyond the panels and their states (found by the storey run).
struct NoteFacts {
    std::vector<std::string> enclosing;      // panels designed on their enclosing rectangle
    std::vector<std::string> wallFree;       // discontinuous side on a wall
    std::vector<std::string> orphanOv;       // overrides that no panel takes
    std::vector<std::string> spansChanged;   // clear spans changed since the last run
    std::vector<std::string> setChanged;     // "S1 1S1→1S2", class changed since the last run
};

enum class NoteKind {
    needInput, enclosing, wallFree, oneWay, orphanOv, selfWeight, exception, unassigned, minThick, spans, setChanged
};

struct Note {
    NoteKind kind;
    int n = 0;
    std::string text;  // the chip; the report writes it as a sentence
};

// The notes in the screen's order; only those that occur.
std::vector<Note> notesOf(const std::vector<SetPanel>& panels, const std::vector<PanelSetState>& states,
                          const NoteFacts& facts);

}  // namespace kesto::slab
