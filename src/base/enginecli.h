#pragma once
// The contract of `kesto engine <name>`: an engine reads its input record as JSON on standard input
// and writes its result as JSON. Exit status 0 for a result, 2 for incomplete input, 1 for input that
// cannot be read.
#include <initializer_list>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "base/result.h"

namespace kesto {

struct EngineCommand {
    std::string_view name;
    std::string_view summary;  // one Korean line for `kesto engine --help`
    int (*run)(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err);
};

// Reads the whole stream as one JSON document. On failure writes a one-line Korean message to err
// and returns false; `out` is then untouched.
bool readJsonInput(std::istream& in, std::ostream& err, Json& out);

// The named member of an object as a finite number. Writes the Korean message naming the field and
// returns false when it is missing, not a number, or not finite.
bool requireNumber(const Json& obj, std::string_view field, std::ostream& err, double& out);

// Members of obj whose names are not in known, as warnings keyed by their path (prefix + name): a
// misspelt member ("Lbb") would otherwise be dropped without a word. Nothing when obj is not an object.
void unknownMembers(const Json& obj, std::initializer_list<std::string_view> known, const std::string& prefix,
                    std::vector<Warning>& out);

}  // namespace kesto
