#pragma once
// The screen kit's rules that need no window: the module state record with its defaults and
// normalisation, the calculation status and input signature, the calculation outcome, the appendix
// and the placement of help popups. Pure, so every module's screen behaves alike by construction and
// the rules are tested in milliseconds.
#include <functional>
#include <string>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto::kit {

enum class FieldKind { Number, Choice, Text, Check };

struct Option {
    Json value;         // stored in the state record
    std::string label;  // shown
};

// One input of a module: its key, kind and default, and for choices the options. Numbers may allow a
// blank (stored as null) instead of turning an empty entry into 0.
struct FieldSpec {
    std::string key;
    FieldKind kind = FieldKind::Number;
    Json def;
    std::vector<Option> options;  // Choice (drop-down lists and segmented buttons)
    bool allowBlank = false;      // Number
    bool keepText = false;        // Choice: a value that reads as a number stays text
    bool affectsResult = true;    // part of the input signature
};

struct Schema {
    int ver = 1;  // the state layout number stored as `ver`
    std::vector<FieldSpec> fields;
    // A number that does not read as one goes back to its default instead of 0 (modules whose
    // loading restores defaults).
    bool numbersToDefault = false;
    const FieldSpec* field(const std::string& key) const;
    // Every field at its default, with `ver`.
    Json defaults() const;
};

// Whether two values mean the same option: numbers compare by value (2 and 2.0, and "2" for an
// option 2), everything else by equality.
bool sameOption(const Json& a, const Json& b);

// The stored (or loaded) record merged over the defaults, `ui` completed (`ui.sec` an object), and
// normalised: a choice that is none of its options goes back to its default, a number that is not a
// finite number becomes a number when it reads as one and otherwise 0 (null where a blank is
// allowed), a check becomes a boolean, a text becomes text. Keys the schema does not know are kept
// (common keys and derived "_" keys travel through). `ui` is taken from `keepUi` when given.
Json loadState(const Schema& schema, const Json& stored, const Json& keepUi = Json());

// What getState() gives: the record without `ui`.
Json withoutUi(const Json& S);

// The JSON text of the inputs that affect the result, in the schema's order; extra texts (a model
// fingerprint, a member-force signature) follow.
std::string signature(const Schema& schema, const Json& S, const std::vector<std::string>& extra = {});

// An entry typed into a number field: empty or unreadable gives 0 (null when blanks are allowed).
Json numberFromText(const std::string& text, bool allowBlank);
// A choice's value as a list shows it: a value that reads as a number is stored as a number unless
// the row keeps texts.
Json choiceValue(const std::string& text, bool keepText);

// An item naming the input it refers to (the key may be empty), as the engines give them.
using Warning = kesto::Warning;

// What a module's engine call gives the kit.
struct EngineAnswer {
    bool ok = false;
    Json result;  // the engine's toJson
    std::vector<Warning> warnings;
    std::vector<Warning> notes;  // soft: shown as "주의" chips, never block the report
};

enum class Status { None, Ok, Input };

struct Outcome {
    Status status = Status::None;
    Json result;                    // the engine's result (also when incomplete, if it gave one)
    std::vector<Warning> warnings;  // Input
    std::vector<Warning> notes;     // Ok
    // The keys of the inputs the warnings (Input) or notes (Ok) refer to, without repeats.
    std::vector<std::string> keys() const;
    // "정상" or "입력미완"; empty before a calculation.
    std::string statusText() const;
};

// Runs the engine call: an exception becomes "입력미완" with "계산 오류. " and its message, an answer
// that is not ok becomes "입력미완" with its warnings, otherwise "정상".
Outcome runCalculation(const std::function<EngineAnswer()>& engine);

struct CalcStatus {
    bool done = false;
    bool invalid = false;
    std::string isig;
};

// The calculation appendix: blocks of section headings and step rows.
struct AppendixItem {
    bool heading = false;
    std::string label, expr, result;
};
using AppendixBlock = std::vector<AppendixItem>;

// Help popup placement, in window coordinates.
struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};
struct Placement {
    int x = 0, y = 0, width = 0;
    bool beside = false;  // left of the input panel
};
inline constexpr int kHelpBesideMin = 320;  // room needed to stand left of the panel
inline constexpr int kHelpMaxWidth = 540;
inline constexpr int kHelpMargin = 10;
// The popup of `button`, `height` tall at the given width when beside, `belowWidth` wide otherwise.
Placement placeHelp(const Rect& button, int panelLeft, int windowW, int windowH, int height, int belowWidth);

}  // namespace kesto::kit
