#pragma once
// The rebar table tool from its state record: the record's defaults and reading, the tables of the
// chosen tab as header lines and cells with their marks (what the window draws, copies and prints),
// their HTML and tab-separated copies, and the calculation `kesto calc` runs. Pure.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "core/kit/calculation.h"
#include "modules/rebar/engine/rebarengine.h"

namespace kesto::rebar {

inline constexpr const char* STATE_KEY = "rebartool.state";
inline constexpr const char* CODE = "KDS 14 20 20 · 14 20 22 · 14 20 50";
inline constexpr const char* EMPTY_SLAB = "직경·간격·재료를 채우면 표가 나옵니다.";
inline constexpr const char* EMPTY_BEAM = "주철근·재료를 채우면 표가 나옵니다.";

// Every input at its default.
Json defaultState();
// A stored or loaded record laid over the defaults; empty lists take their defaults, unknown choices
// go back to theirs.
Json normaliseState(const Json& stored);

// A number field: a positive value, or missing (commas ignored in texts).
std::optional<double> positive(const Json& v);
// A spacing list: split at commas and blanks, positive values only, each once, in the typed order.
std::vector<double> spacingList(const std::string& text);
// A number as typed back into a field: up to 4 decimals, trailing zeros dropped.
std::string plainNumber(double v);

enum class Tone { Plain, Red, Blue };

struct SheetCell {
    std::string text;  // the value
    std::string mark;  // "<min", ">max", ">269" …; printed right after the value
    Tone tone = Tone::Plain;
    bool head = false;    // header or row-label cell
    bool ok = false;      // satisfies Mu or Vu
    bool framed = false;  // the arrangement to pick
};

struct SheetBlock {
    std::vector<std::string> head;  // the header line: title, then the pills
    std::string err;                // shown in red beside the header
    std::vector<std::vector<SheetCell>> rows;  // first row: column headers
    int group = 0;                  // beam tab: blocks of one section stand side by side
};

struct Sheet {
    std::string tab;    // "slab" or "beam"
    std::string empty;  // the area's text when there is no table
    std::vector<std::string> pills;  // conditions for the printed sheet, the first one dark
    std::vector<SheetBlock> blocks;
    std::vector<std::pair<std::string, Tone>> legend;
    int tableRows() const;
};

Sheet rebarSheet(const Json& state);

// The clipboard's two forms: HTML (a bold paragraph per header line, a bordered table per table) and
// plain text (header parts joined by " · ", cells by tabs, an empty line after each table).
std::string sheetHtml(const Sheet& sheet);
std::string sheetText(const Sheet& sheet);
// The header line and table of one block as rich text for the screen and the printed sheet.
std::string blockHtml(const SheetBlock& b, bool screen);

kit::CalcEntry rebarCalculation();

}  // namespace kesto::rebar
