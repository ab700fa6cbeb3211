#pragma once
// Reading an MGT or MGTX file: the bytes are decoded, cut into lines, continued lines joined, and
// every data line handed over as trimmed fields under the block it belongs to. Block readers of the
// modules take their records from here; this layer never invents a value and notes what it could
// not read.
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/json.h"
#include "mgt/charset.h"
#include "mgt/units.h"

namespace kesto::mgt {

// A file larger than this is refused before it is decoded; the largest models exported by the
// analysis program stay far below it.
inline constexpr size_t kMaxReadBytes = 256u * 1024u * 1024u;

struct Note {
    int line = 0;         // 1-based line of the file, 0 for the file as a whole
    std::string message;  // Korean
};

struct Record {
    int line = 0;  // first physical line of the record
    std::vector<std::string> fields;
};

struct Block {
    std::string keyword;            // "*NODE"
    std::vector<std::string> args;  // "*USE-STLD, DL" gives {"DL"}
    int line = 0;                   // the header line
    Units units;                    // the units in force where the block starts
    bool unitsKnown = false;        // a *UNIT line was read before the block
    std::vector<Record> records;
};

struct Document {
    Encoding encoding = Encoding::Latin1;
    size_t replaced = 0;  // characters that could not be decoded, now U+FFFD (noted)
    std::vector<Block> blocks;  // in file order; a keyword that repeats gives several blocks
    Units units;                // the first *UNIT line of the file
    bool unitsKnown = false;
    bool mgtx = false;   // the file has *PRODUCT-SOLVER-TYPE
    bool ended = false;  // *ENDDATA was reached; what follows it is not read
    bool refused = false;  // too large to read at all
    std::vector<Note> notes;

    // The first block with this keyword, or nothing.
    const Block* block(std::string_view keyword) const;
    std::vector<const Block*> all(std::string_view keyword) const;
};

struct ReadOptions {
    // Keywords whose records are kept ("*NODE"); empty keeps every block. *UNIT and
    // *PRODUCT-SOLVER-TYPE are always read.
    std::set<std::string> blocks;
};

Document read(std::string_view bytes, const ReadOptions& options = {});

// For *STORY and the like: "NAME=1F" gives "1F"; any other text is returned as it is.
std::string stripNamePrefix(std::string_view field);

// The notes as a JSON array of {line, message}.
Json notesJson(const std::vector<Note>& notes);

}  // namespace kesto::mgt
