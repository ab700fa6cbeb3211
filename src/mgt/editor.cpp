/*
 * Splits the raw bytes of an MGT file into lines and edits them in place while leaving every
 * untouched byte as it was, so bytes() gives back the input when nothing changed. Each line keeps
 * its body and its own ending, and new lines take the file's first line ending. A per-line block
 * index, holding the keyword of the header each line falls under, is built lazily by reindex() and
 * rebuilt only after replaceLines marks it stale. Queries (blocks, findRecord, blockOf) read that
 * index; edits go through setField for one value or replaceLines for whole lines, and putBlock
 * builds on both.
 */
#include "mgt/editor.h"

#include "mgt/lexical.h"

namespace kesto::mgt {

namespace {

// Tabs become blanks and any other byte outside printable ASCII is dropped, so a written line can
// never hold a line break or a non-ASCII byte: "A\tB\x01" gives "A B".
std::string asciiLine(std::string_view text) {
    std::string out;
    for (char ch : text) {
        unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\t') c = ' ';
        if (c < 0x20 || c > 0x7e) continue;
        out += static_cast<char>(c);
    }
    return out;
}

const std::string kNone;

}  // namespace

// A line's ending is "\r\n", "\n" or empty (a last line without a break). Empty input gives no
// lines.
Editor::Editor(std::string bytes) {
    size_t pos = 0;
    bool haveNewline = false;
    while (pos < bytes.size()) {
        size_t lf = bytes.find('\n', pos);
        Line l;
        if (lf == std::string::npos) {
            l.body = bytes.substr(pos);
            pos = bytes.size();
        } else {
            size_t end = lf;
            // Only a CR right before the LF goes into the ending; a CR elsewhere stays in the
            // body.
            if (end > pos && bytes[end - 1] == '\r') --end;
            l.body = bytes.substr(pos, end - pos);
            l.ending = bytes.substr(end, lf + 1 - end);
            pos = lf + 1;
            if (!haveNewline) {
                m_newline = l.ending;
                haveNewline = true;
            }
        }
        m_lines.push_back(std::move(l));
    }
}

// m_block[i] is the keyword of the nearest header at or above line i. Lines before the first
// header, and every line from *ENDDATA on, get the empty string. Does nothing unless m_dirty is
// set.
void Editor::reindex() const {
    if (!m_dirty) return;
    m_block.assign(m_lines.size(), std::string());
    std::string current;
    bool ended = false;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        // Once *ENDDATA is seen, later headers are no longer read, so nothing after it belongs to
        // a block.
        if (!ended && classify(m_lines[i].body) == LineKind::Header) {
            current = keyword(m_lines[i].body);
            if (current == "*ENDDATA") {
                ended = true;
                current.clear();
            }
        }
        m_block[i] = current;
    }
    m_dirty = false;
}

const std::string& Editor::blockOf(size_t i) const {
    reindex();
    return i < m_block.size() ? m_block[i] : kNone;
}

// One range per header of kw, with an exclusive end just past the last data line before the next
// header. Trailing blank or remark lines fall outside: header 10, data 11–12, blank 13 gives {10,
// 13}.
std::vector<Editor::Range> Editor::blocks(std::string_view kw) const {
    reindex();
    std::vector<Range> out;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_block[i] != kw || classify(m_lines[i].body) != LineKind::Header) continue;
        Range r{i, i + 1};
        for (size_t j = i + 1; j < m_lines.size() && m_block[j] == kw; ++j) {
            LineKind k = classify(m_lines[j].body);
            if (k == LineKind::Header) break;  // the same keyword again: its own block
            if (k == LineKind::Data) r.end = j + 1;
        }
        out.push_back(r);
    }
    return out;
}

// Reads the lines directly rather than the index and returns the first *ENDDATA header.
std::optional<size_t> Editor::endDataLine() const {
    for (size_t i = 0; i < m_lines.size(); ++i)
        if (classify(m_lines[i].body) == LineKind::Header && keyword(m_lines[i].body) == "*ENDDATA") return i;
    return std::nullopt;
}

std::vector<std::string> Editor::fields(size_t i) const {
    if (i >= m_lines.size()) return {};
    return splitFields(m_lines[i].body);
}

// Matches the integer before the first comma of a data line's data part; the first match in the
// block wins.
std::optional<size_t> Editor::findRecord(std::string_view kw, long id) const {
    reindex();
    for (size_t i = 0; i < m_lines.size(); ++i) {
        if (m_block[i] != kw || classify(m_lines[i].body) != LineKind::Data) continue;
        std::string_view d = dataPart(m_lines[i].body);
        auto v = integerId(d.substr(0, d.find(',')));
        if (v && *v == id) return i;
    }
    return std::nullopt;
}

// Text holding a comma, a semicolon or a control byte is refused, so the field count and the
// remark cannot change. The new value is right-aligned in the old width, so ",   12," with "345"
// becomes ",  345,". A longer value gets one leading blank and widens the line. Only data lines
// change, so the block index stays valid.
bool Editor::setField(size_t line, size_t k, std::string_view text) {
    if (line >= m_lines.size() || classify(m_lines[line].body) != LineKind::Data) return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u > 0x7e || c == ',' || c == ';') return false;
    }
    std::string& body = m_lines[line].body;
    size_t dataEnd = body.find(';');
    if (dataEnd == std::string::npos) dataEnd = body.size();
    size_t start = 0;
    for (size_t f = 0; f < k; ++f) {
        size_t comma = body.find(',', start);
        // A field index past the last comma before the remark fails.
        if (comma == std::string::npos || comma >= dataEnd) return false;
        start = comma + 1;
    }
    size_t end = body.find(',', start);
    if (end == std::string::npos || end > dataEnd) end = dataEnd;
    // Blanks before the next comma or remark are not part of the value and stay.
    size_t core = end;
    while (core > start && isBlank(body[core - 1])) --core;
    size_t width = core - start;
    std::string repl = text.size() < width ? std::string(width - text.size(), ' ') + std::string(text)
                                           : " " + std::string(text);
    body.replace(start, width, repl);
    return true;
}

// first and end are clamped to the line count, with end never below first.
void Editor::replaceLines(size_t first, size_t end, const std::vector<std::string>& lines) {
    if (first > m_lines.size()) first = m_lines.size();
    if (end > m_lines.size()) end = m_lines.size();
    if (end < first) end = first;
    // The line before new ones must end, or the first new line would be glued to it.
    if (first > 0 && first == m_lines.size() && m_lines[first - 1].ending.empty() && !lines.empty())
        m_lines[first - 1].ending = m_newline;
    std::vector<Line> fresh;
    fresh.reserve(lines.size());
    for (const std::string& l : lines) fresh.push_back({asciiLine(l), m_newline});
    // A replaced last line without an ending keeps the file ending the way it did.
    if (end == m_lines.size() && end > first && m_lines[end - 1].ending.empty() && !fresh.empty())
        fresh.back().ending.clear();
    m_lines.erase(m_lines.begin() + static_cast<long>(first), m_lines.begin() + static_cast<long>(end));
    m_lines.insert(m_lines.begin() + static_cast<long>(first), fresh.begin(), fresh.end());
    m_dirty = true;
}

void Editor::insertLines(size_t before, const std::vector<std::string>& lines) {
    replaceLines(before, before, lines);
}

// Only the first block of kw is replaced. Without one, the lines go before *ENDDATA followed by a
// blank line, else at the end of the file.
void Editor::putBlock(std::string_view kw, const std::vector<std::string>& lines) {
    std::vector<Range> existing = blocks(kw);
    if (!existing.empty()) {
        replaceLines(existing.front().first, existing.front().end, lines);
        return;
    }
    std::optional<size_t> end = endDataLine();
    if (end) {
        std::vector<std::string> withGap = lines;
        withGap.emplace_back();  // the blank line every block is followed by
        insertLines(*end, withGap);
    } else {
        insertLines(m_lines.size(), lines);
    }
}

std::string Editor::bytes() const {
    std::string out;
    size_t total = 0;
    for (const Line& l : m_lines) total += l.body.size() + l.ending.size();
    out.reserve(total);
    for (const Line& l : m_lines) {
        out += l.body;
        out += l.ending;
    }
    return out;
}

}  // namespace kesto::mgt
