// Feeds arbitrary text to the id-list parser: no crash, no list past its cap however the ranges are
// written, only ids in range, and the compact form of the ids parses back to the same ids.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mgt/idlist.h"

using namespace kesto::mgt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    // A small cap keeps each run fast; the counting is the same at any cap.
    constexpr size_t cap = 1u << 16;
    IdList l = parseIdList(text, cap);
    if (l.ids.size() > cap) std::abort();
    if (l.tooMany && !l.ids.empty()) std::abort();
    for (long id : l.ids)
        if (id < 0 || id > 2147483647L) std::abort();
    std::vector<long> sorted = l.ids;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    IdList back = parseIdList(formatIdList(sorted), cap);
    if (back.ids != sorted || !back.ignored.empty() || back.tooMany) std::abort();
    return 0;
}
