#pragma once
// A module's calculation without a screen: a flat state record (module inputs and the common values)
// in, the engine's result and the module's verdict out. A screen module's compute() and `kesto calc`
// both go through it, so the desktop and a script can never disagree; nothing here needs a window or
// Qt. A module offers it with kesto_add_calculation() in src/modules/CMakeLists.txt.
#include <any>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/kit/kitmodel.h"

namespace kesto::kit {

// ok: a result the module accepts; input: blocked by the module's checks; na: no result can be
// given for these inputs (outside what the method covers).
enum class Verdict { Ok, Input, NA };
const char* verdictName(Verdict v);

// One value of the given record that loading changed.
struct Correction {
    std::string key;
    Json from, to;
};

struct Calculation {
    Verdict verdict = Verdict::Input;
    Json result;                         // the engine's result when it gave one (also when blocked)
    std::vector<Warning> blocking;       // Input, NA: why there is no accepted result
    std::vector<Warning> notes;          // non-blocking
    std::vector<std::string> refOnly;    // items that make the result reference-only
    std::vector<Correction> corrections; // what loading changed in the given record
    // The module's own run the result came from, for its report (core/kit/modulereport.h) so that it
    // need not calculate again; never printed. Set and read with setDetail / detailOf.
    std::any detail;
};

template <class T>
void setDetail(Calculation& c, T value) {
    c.detail = std::make_shared<const T>(std::move(value));
}
// The run a calculation carries, or null when it carries none of that type.
template <class T>
std::shared_ptr<const T> detailOf(const Calculation& c) {
    const auto* p = std::any_cast<std::shared_ptr<const T>>(&c.detail);
    return p ? *p : nullptr;
}

// The top-level values of `given` that `loaded` holds differently; a number and a text of the same
// value count as the same, and `ui` and `ver` are the screen's own.
std::vector<Correction> correctionsOf(const Json& given, const Json& loaded);

// The screen kit's view of a calculation: only "input" blocks the screen; a module shows its own
// "na" card.
EngineAnswer answerOf(const Calculation& c);

// What `kesto calc` prints: the same keys for every module; `result` is null while blocked.
Json calculationJson(const Calculation& c, const std::string& module, const std::string& version);

// Where a calculation finds what the user keeps beside the program (an office's own tables).
struct CalcContext {
    std::string dataDir;  // the per-user data folder; empty: the built-in tables only
    // Set once a newer run has replaced this one (the screen drops its answer): a long calculation
    // may look now and then and stop early.
    const std::atomic<bool>* stop = nullptr;
    bool stopped() const { return stop && stop->load(std::memory_order_relaxed); }
};

using CalcFunction = std::function<Calculation(const Json& flat, const CalcContext& ctx)>;

struct CalcEntry {
    std::string id;  // the module id
    CalcFunction run;
    // A calculation that may take longer than about 50 ms (plate solves, classification of many
    // panels, standardisation of many members). The screen kit then runs it off the screen's thread
    // (see KitModule in core/kit/screenkit.h); the command line runs it as any other. `run` must then
    // read nothing but its arguments, since the screen goes on while it works.
    bool heavy = false;
};

// Runs a calculation; an exception becomes "입력미완" with "계산 오류. " and its message, as on screen.
Calculation calculate(const CalcFunction& fn, const Json& flat, const CalcContext& ctx);

// The calculations this program carries, by module id (a later entry replaces an earlier one).
void addCalculation(CalcEntry entry);
const CalcEntry* findCalculation(const std::string& id);

}  // namespace kesto::kit
