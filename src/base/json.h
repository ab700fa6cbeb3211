#pragma once
// One JSON type for the whole program. ordered_json keeps member order: answers from the analysis
// program are classified by their first member, and saved files keep the order they were written in.
#include <nlohmann/json.hpp>

namespace kesto {
using Json = nlohmann::ordered_json;
}
