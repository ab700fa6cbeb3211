#pragma once
// Reading a complete freezing-index table typed in by an office: the station table (name, lat, lon,
// F0, tf, elev) or the grid table (lat, lon, F0) as CSV. Nothing of a file is used unless all of it
// passes; a refusal names the first offending row (the file's line number) and column.
#include <string>
#include <string_view>
#include <vector>

#include "modules/frost/engine/frostengine.h"

namespace kesto::frost {

enum class TableKind { Stations, Grid };

struct TableCheck {
    bool ok = false;
    TableKind kind = TableKind::Stations;
    int row = 0;             // line number in the file (the header is line 1)
    std::string column;      // the column at fault ("" for a whole row)
    std::string message;     // Korean, naming row and column
    std::vector<Station> stations;
    std::vector<GridPoint> grid;
};

// Checks a whole file (UTF-8 text; a byte-order mark and CRLF line ends are fine). The kind follows
// from the header line.
TableCheck checkTableCsv(std::string_view text);

}  // namespace kesto::frost
