#pragma once
// What every engine result carries besides its numbers: a status, warnings that name the input at
// fault, and JSON numbers that are null where a value is not finite.
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"

namespace kesto {

enum class Status { ok, input };
inline std::string_view statusName(Status s) { return s == Status::ok ? "ok" : "input"; }

struct Warning {
    std::string key;      // the input that is wrong
    std::string message;  // Korean, shown beside that input
};

// JSON has no infinity or NaN: such a value is written as null.
inline Json jsonNumber(double v) { return std::isfinite(v) ? Json(v) : Json(nullptr); }
inline Json jsonNumber(const std::optional<double>& v) { return v ? jsonNumber(*v) : Json(nullptr); }

}  // namespace kesto
