#pragma once
// Lookup over the steel section table: records with their names, search keys and the analysis
// program's database names; search by name prefix, property filters, sorting, self weight and the
// area check of the standard's weight rule.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/sections/sectiondata.h"

namespace kesto::section {

struct Record {
    const data::SectionFamily* family = nullptr;
    std::size_t row = 0;
    std::string type;  // family name
    std::string std;   // the standard table
    std::string name;  // "H-400x200x8x13"
    std::string key;   // search key, normalize(name)
    std::optional<std::string> note;
    bool check = false;  // the note asks for checking before design use
    bool inKS = true;
    std::optional<std::string> genName;  // name in the analysis program's KS21 database
    bool mgt = false;                    // exportable as a *SECTION line
    std::optional<std::string> series;   // H형강 only: "세폭", "중폭", "광폭"

    // NaN when the family has no such field or the cell is empty. Angles without tf answer tw.
    double get(std::string_view field) const;
    bool has(std::string_view field) const;
    bool computed(std::string_view field) const;  // derived, not printed in the standard
};

// Property filters: a record passes when its value is at least a min / at most a max. An unset filter
// is ignored; a record whose cell is empty fails any filter set on that field.
struct Filters {
    std::optional<double> minA, minIx, minIy, minZx, minZy, maxH, maxB, maxW;
};

struct Sort {
    std::string key;  // a field name, e.g. "W" or "Zx"
    bool desc = false;
};

struct QueryOptions {
    std::string q;
    std::string type;  // one family, or all when empty
    Filters filters;
    bool group = false;  // H series first (세폭, 중폭, 광폭), then other families; ignored with a sort
    std::optional<Sort> sort;
    int limit = 0;  // 0: unlimited
};

struct VerifyResult {
    std::string name;
    std::optional<bool> ok;  // none: the family has no area formula here
    double A = 0, W = 0;     // recomputed
    double A0 = 0, W0 = 0;   // stored
    std::string reason;
};

class SectionEngine {
public:
    // Indexes the given table, or the built-in one. Returns the number of records; on failure 0 with
    // the message in `error`.
    int load(const data::SectionTable* table = nullptr);
    bool loaded() const { return m_table != nullptr; }
    const std::string& error() const { return m_error; }
    const std::vector<Record>& all() const { return m_records; }
    const data::SectionMeta& meta() const { return m_table->meta; }
    const data::SectionTable& table() const { return *m_table; }
    std::vector<std::string> types() const;
    const std::vector<double>& standardLengths() const { return m_table->standardLengthM; }

    static std::string normalize(std::string_view s);

    std::vector<const Record*> search(std::string_view q, std::string_view type = {}, int limit = 50) const;
    const Record* exact(std::string_view name) const;
    std::vector<const Record*> query(const QueryOptions& opt) const;
    std::vector<const Record*> favorites(const QueryOptions& opt = {}) const;
    static int filterCount(const Filters& f);
    // A typed filter value: empty or non-numeric text sets no filter.
    static std::optional<double> parseFilter(std::string_view text);

    // W · length in kg: above 1000 kg to a whole kg, otherwise to three significant digits.
    static double weight(const Record& rec, double lengthM);
    VerifyResult verify(const Record& rec) const;
    std::vector<VerifyResult> verifyAll() const;

    static const std::vector<std::string>& favNames();
    static const std::vector<std::string>& seriesOrder();

private:
    std::vector<const Record*> refine(std::vector<const Record*> list, const QueryOptions& opt) const;

    const data::SectionTable* m_table = nullptr;
    std::vector<Record> m_records;
    std::string m_error;
};

// H series by the ratio of depth to width.
std::string hSeries(double H, double B);
// Shortest decimal of a dimension: 2.0 → "2", 8.2 → "8.2".
std::string shortNum(double v);

}  // namespace kesto::section
