#pragma once
// Editing a file the user supplied, byte for byte. The user's model carries Korean names and
// comments in the legacy code page and may end its lines in CR LF; a round trip through decoded
// text would risk both. So the file stays bytes: lines that are not changed are written back
// exactly, a changed line keeps every field it does not change, and new lines get the file's own
// line ending. Commas, semicolons and line feeds never occur inside a CP949 two-byte character
// (its second byte is 0x41 or above), so splitting at those bytes is safe.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kesto::mgt {

class Editor {
public:
    explicit Editor(std::string bytes);

    size_t size() const { return m_lines.size(); }
    // A line without its ending, and the ending itself ("\n", "\r\n", or "" for a last line
    // without one).
    std::string_view body(size_t i) const { return m_lines[i].body; }
    std::string_view ending(size_t i) const { return m_lines[i].ending; }
    // The ending of the file's first ended line; LF for a file with none.
    const std::string& newline() const { return m_newline; }

    // The keyword of the block a line belongs to (its header's for the header itself), "" before the
    // first header and from *ENDDATA on.
    const std::string& blockOf(size_t i) const;

    struct Range {
        size_t first = 0;  // the header line
        size_t end = 0;    // one past the block's last data line (blank and comment lines after it
                           // stay where they are)
    };
    std::vector<Range> blocks(std::string_view keyword) const;
    std::optional<size_t> endDataLine() const;

    // Data lines of blocks with this keyword whose first field is the id (as a number).
    std::optional<size_t> findRecord(std::string_view keyword, long id) const;
    // The trimmed fields of a data line as raw bytes (cut at ";", split at ",").
    std::vector<std::string> fields(size_t i) const;

    // Replaces field k of a data line by ASCII text, right-aligned to the old field's width, or
    // preceded by one blank when it does not fit. Other fields, the remark after ";" and the line
    // ending keep their bytes. False (nothing changed) for a missing line or field, or for text that
    // is not plain ASCII or holds a comma or semicolon.
    bool setField(size_t line, size_t k, std::string_view text);

    // New lines are reduced to printable ASCII and take the file's line ending.
    void replaceLines(size_t first, size_t end, const std::vector<std::string>& lines);
    void insertLines(size_t before, const std::vector<std::string>& lines);
    // Puts a whole block (header line first) where the first block with that keyword stands, or,
    // when there is none, just before *ENDDATA (at the end when the file has no *ENDDATA).
    void putBlock(std::string_view keyword, const std::vector<std::string>& lines);

    std::string bytes() const;

private:
    struct Line {
        std::string body;
        std::string ending;
    };
    void reindex() const;
    std::vector<Line> m_lines;
    std::string m_newline = "\n";
    mutable std::vector<std::string> m_block;
    mutable bool m_dirty = true;
};

}  // namespace kesto::mgt
