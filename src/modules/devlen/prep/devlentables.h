#pragma once
// The tables the tool shows, as words and numbers: titles, pills, two-line column headers and cells
// with their small suffix and fit to the available length. Pure; the window draws them and the copy
// and print texts are made from them, so screen and clipboard always say the same.
#include <optional>
#include <string>
#include <vector>

#include "base/json.h"
#include "modules/devlen/engine/devlenengine.h"

namespace kesto::devlen {

struct ShownCell {
    std::string text;    // "1,088", "2.09", "적용 불가", "-"
    std::string suffix;  // "하한", "49.0db", "0.043dbfy", "상한" …
    bool grey = false;   // missing or not applicable
    // A length: coloured against the available length.
    std::optional<double> len;
    // Only when an available length is given: the length fits into it.
    std::optional<bool> fits;
};

struct ShownColumn {
    std::string head, sub;
};

struct ShownTable {
    std::string key;  // tens, lap, comp, hook, head, sei
    std::string title;
    std::vector<std::string> pills;
    std::vector<ShownColumn> cols;  // the first is "철근"
    std::vector<std::vector<ShownCell>> rows;
};

// The chosen tables in their fixed order for a normalised state record; `la` from the record.
std::vector<ShownTable> shownTables(const Table& t, const Json& S);

// "1,088 49.0db": a cell as copied.
std::string cellText(const ShownCell& c);
// Tab-separated text of the tables, one block per table: title and pills, headers, rows.
std::string tablesTsv(const std::vector<ShownTable>& tables);

// The same as HTML for word processors: a bold header line per table and a bordered table, the
// cells longer than the available length in red; every text escaped.
std::string tablesHtml(const std::vector<ShownTable>& tables);
// Data rows of all tables, as the copy toast counts them.
std::size_t rowCount(const std::vector<ShownTable>& tables);

// The condition pills of the print sheet, in order.
std::vector<std::string> printPills(const Json& S);

// The density name of λ: "보통중량", "모래경량", "전경량", else "λ {λ}".
std::string densityName(double lam);

}  // namespace kesto::devlen
