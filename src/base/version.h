#pragma once
#include <string_view>

namespace kesto {

// Compares versions by their first three dot-separated integers; a missing or unreadable part
// counts as 0. Returns <0, 0 or >0.
int compareVersions(std::string_view a, std::string_view b);

// The first number of a version ("1.4.2" -> 1); 0 when there is none.
int majorVersion(std::string_view v);

}  // namespace kesto
