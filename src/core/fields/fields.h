#pragma once
// The project brief's fields: one table drives the form, the stored keys and the outlines.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"

namespace kesto::fields {

enum class FieldType { Text, Num, Sel };

struct Option {
    Json value;  // number or text
    std::string label;
};

struct Part {
    std::string code;   // "found"
    std::string label;  // "기초"
};
// The part axis, in display order: 기초, 지하, 지상.
const std::vector<Part>& PARTS();

struct Field {
    std::string key;
    std::string g;      // group label
    std::string label;
    FieldType type;
    Json def;           // default; null when the field has none
    std::string unit;
    int max = 0;        // text length
    std::optional<double> step, min;
    std::vector<Option> opts;
    // Options that depend on other values (the district list follows the province).
    std::function<std::vector<Option>(const Json& state)> dynOpts;
    bool axis = false;  // one value per part
    std::string sub;    // tooltip
    bool wide = false;
    std::function<bool(const Json& state)> when;  // hidden while false
    std::vector<std::string> whenOn;              // the fields it depends on
    bool always = true;
};

const std::vector<Field>& FIELDS();
const Field* field(const std::string& key);

struct Ref {
    std::string key;
    std::string axis;  // empty when none
};
// "fck@found" -> {fck, found}; "fe" -> {fe, ""}.
Ref fldRef(const std::string& ref);
// The slot key the value is stored under.
std::string fldSlot(const std::string& ref);
// The stored value, or the field's default when none is stored or it is the empty text.
Json fldValue(const Json& common, const std::string& slot);
// Every non-axis field's current value, defaults included, for evaluating `when`.
Json fldState(const Json& common);
bool shown(const Field& f, const Json& state);
std::vector<Option> optionsOf(const Field& f, const Json& state);

// Cuts each text in a record of slots to the length its input box takes (사업명 60 characters …) and
// every other text to the program's cap on texts; returns how many were cut.
size_t capToBoxes(Json& record);
// The length the slot's input box takes; 0 when the slot is no text field.
size_t boxLength(const std::string& slot);

// Whether a value counts as filled in the outlines.
bool blank(const Json& v);

// Object particle for a word: "을" after a final consonant, "를" otherwise.
std::string objectParticle(const std::string& word);

}  // namespace kesto::fields
