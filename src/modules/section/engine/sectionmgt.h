#pragma once
// *SECTION blocks that name sections of the analysis program's KS21 database. Sections go by
// database name only: the analysis program then takes every property from its own database (its
// dimension-entry path would drop the fillets and give smaller areas than the standard).
#include <string>
#include <string_view>
#include <vector>

#include "modules/section/engine/sectionengine.h"

namespace kesto::section {

struct MgtText {
    bool ok = false;
    std::string text;   // empty on failure
    std::string error;  // Korean, on failure
};

struct MgtItem {
    const Record* record = nullptr;
    int iSEC = 0;
};

struct MgtOptions {
    bool unit = true;  // write the *UNIT block (kN, m) first
};

// The sections of a collection that can be exported, numbered start, start + gap, …, and the names of
// those that cannot.
struct MgtBatch {
    std::vector<MgtItem> items;
    std::vector<std::string> skipped;
};

class SectionMGT {
public:
    static std::string shape(std::string_view family);  // empty when the family has none
    static MgtText line(const Record& rec, int iSEC);
    static MgtText generate(const std::vector<MgtItem>& items, const MgtOptions& opt = {});
    // start and gap below 1 count as 1.
    static MgtBatch batch(const std::vector<const Record*>& records, int start, int gap);
    // The analysis program's parser stops at the first byte outside ASCII.
    static std::string ascii(std::string_view s);
};

}  // namespace kesto::section
