#pragma once
// Id lists: a field naming many nodes or elements, as "1 5 7to12 20to40by5". A range is expanded
// only after its size is known, so a list like "1to2000000000" is refused instead of filling memory.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::mgt {

// No model holds this many nodes or elements; one list naming more is not a real list.
inline constexpr size_t kMaxIdsPerList = 1'000'000;

struct IdList {
    std::vector<long> ids;             // in the order written, ranges counted as written
    std::vector<std::string> ignored;  // tokens that are no id and no range ("A3", "-5", "1to")
    bool tooMany = false;              // the list would name more than the cap; ids is then empty
};

// Tokens are separated by blanks or commas. A token is an integer; or A "to" B, every integer from
// A to B (counting down when B is smaller); or A "to" B "by" S, every S-th (a step below 1 counts
// as 1). Letters are not case-sensitive. Ids are whole numbers from 0 to 2^31 - 1.
IdList parseIdList(std::string_view text, size_t cap = kMaxIdsPerList);

// The shortest list text for ascending ids: runs of three or more consecutive ids as "AtoB".
std::string formatIdList(const std::vector<long>& ids);

}  // namespace kesto::mgt
