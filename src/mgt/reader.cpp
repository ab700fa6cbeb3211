#include "mgt/reader.h"

#include "mgt/lexical.h"

namespace kesto::mgt {

namespace {

// A garbage file could otherwise produce one note per line; past this many the rest are counted.
constexpr size_t kMaxNotes = 500;

class NoteList {
public:
    explicit NoteList(std::vector<Note>& out) : m_out(out) {}
    void add(int line, std::string message) {
        if (m_out.size() < kMaxNotes) m_out.push_back({line, std::move(message)});
        else ++m_dropped;
    }
    void finish() {
        if (m_dropped > 0) m_out.push_back({0, "그 밖에 읽지 못한 줄 " + std::to_string(m_dropped) + "건"});
    }

private:
    std::vector<Note>& m_out;
    size_t m_dropped = 0;
};

// Lines of the decoded text, each without its LF and without a CR before the LF.
class Lines {
public:
    explicit Lines(std::string_view text) : m_text(text) {}
    bool next(std::string_view& line) {
        // The text after the last LF is a line only when it is not empty.
        if (m_pos >= m_text.size()) return false;
        size_t lf = m_text.find('\n', m_pos);
        size_t end = lf == std::string_view::npos ? m_text.size() : lf;
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        m_pos = lf == std::string_view::npos ? m_text.size() : lf + 1;
        ++m_number;
        return true;
    }
    int number() const { return m_number; }

private:
    std::string_view m_text;
    size_t m_pos = 0;
    int m_number = 0;
};

// A data line continues on the next when it ends in a backslash (blanks after it allowed).
bool continues(std::string_view line) {
    std::string_view t = trimView(line);
    return !t.empty() && t.back() == '\\';
}

std::string_view withoutBackslash(std::string_view line) {
    std::string_view t = trimView(line);
    t.remove_suffix(1);
    return t;
}

}  // namespace

const Block* Document::block(std::string_view kw) const {
    for (const Block& b : blocks)
        if (b.keyword == kw) return &b;
    return nullptr;
}

std::vector<const Block*> Document::all(std::string_view kw) const {
    std::vector<const Block*> out;
    for (const Block& b : blocks)
        if (b.keyword == kw) out.push_back(&b);
    return out;
}

Document read(std::string_view bytes, const ReadOptions& options) {
    Document doc;
    NoteList notes(doc.notes);
    if (bytes.size() > kMaxReadBytes) {
        doc.refused = true;
        notes.add(0, "파일이 너무 큽니다 (" + std::to_string(bytes.size() / (1024 * 1024)) + " MB)");
        return doc;
    }
    Decoded dec = decode(bytes);
    doc.encoding = dec.encoding;
    doc.replaced = dec.replaced;
    if (dec.replaced > 0) {
        // Noted first so that the cap on notes never drops it.
        size_t at = dec.firstReplaced < bytes.size() ? dec.firstReplaced : bytes.size();
        size_t line = 1;
        for (size_t i = 0; i < at; ++i) line += bytes[i] == '\n';
        notes.add(0, "디코딩할 수 없는 글자 " + std::to_string(dec.replaced) + "개를 " + std::string(kReplacementChar) +
                         " 로 바꿨습니다 (첫 번째는 " + std::to_string(line) + "행)");
    }

    Units current;
    bool currentKnown = false;
    std::string keyword;      // the block the data lines belong to; empty before the first header
    bool keep = false;        // its records are wanted
    bool unitLineRead = true; // the *UNIT block's first data line has been taken
    Block* out = nullptr;

    auto keeps = [&](const std::string& kw) {
        return options.blocks.empty() || options.blocks.count(kw) > 0 || kw == "*UNIT" ||
               kw == "*PRODUCT-SOLVER-TYPE";
    };

    Lines lines(dec.text);
    std::string_view line;
    bool pending = false;  // a line is waiting that the continuation loop read but did not use
    while (pending || lines.next(line)) {
        pending = false;
        int at = lines.number();
        LineKind kind = classify(line);
        if (kind == LineKind::Empty || kind == LineKind::Comment) continue;
        if (kind == LineKind::Header) {
            keyword = mgt::keyword(line);
            if (keyword == "*ENDDATA") {
                doc.ended = true;
                break;
            }
            if (keyword == "*PRODUCT-SOLVER-TYPE") doc.mgtx = true;
            unitLineRead = keyword != "*UNIT";
            keep = keeps(keyword);
            out = nullptr;
            if (keep) {
                Block b;
                b.keyword = keyword;
                b.args = headerArgs(line);
                b.line = at;
                b.units = current;
                b.unitsKnown = currentKnown;
                doc.blocks.push_back(std::move(b));
                out = &doc.blocks.back();
            }
            continue;
        }
        // A data line, possibly continued over the following lines.
        std::string joined;
        bool cut = false;
        if (continues(line)) {
            joined = std::string(withoutBackslash(line));
            std::string_view next;
            while (true) {
                if (!lines.next(next)) {
                    cut = true;
                    break;
                }
                LineKind nk = classify(next);
                if (nk != LineKind::Data) {
                    // A header, comment or empty line cannot carry the rest of a record.
                    cut = true;
                    line = next;
                    pending = true;
                    break;
                }
                // A blank where the lines meet: two numbers must never run into one.
                if (continues(next)) {
                    joined += ' ';
                    joined += withoutBackslash(next);
                    continue;
                }
                joined += ' ';
                joined += next;
                break;
            }
        } else {
            joined = std::string(line);
        }
        if (cut) {
            notes.add(at, "이어지는 줄 없이 끊긴 레코드를 읽지 않았습니다");
            continue;
        }
        if (keyword.empty()) {
            notes.add(at, "블록 머리(*…) 앞의 자료 줄을 읽지 않았습니다");
            continue;
        }
        if (!unitLineRead) {
            unitLineRead = true;
            std::vector<std::string> f = splitFields(joined);
            if (f.size() < 2) {
                notes.add(at, "*UNIT 줄에 힘과 길이 단위가 없습니다");
                current = Units{};
                currentKnown = false;
            } else {
                current = unitsFromFields(f[0], f[1]);
                currentKnown = true;
                if (!current.forceToKN) notes.add(at, "알 수 없는 힘 단위: " + current.force);
                if (!current.lengthToM) notes.add(at, "알 수 없는 길이 단위: " + current.length);
                if (!doc.unitsKnown) {
                    doc.units = current;
                    doc.unitsKnown = true;
                }
            }
            if (out) out->records.push_back({at, std::move(f)});
            continue;
        }
        if (out) out->records.push_back({at, splitFields(joined)});
    }
    notes.finish();
    return doc;
}

std::string stripNamePrefix(std::string_view field) {
    std::string_view t = trimView(field);
    if (t.size() >= 5 && upper(t.substr(0, 5)) == "NAME=") return trim(t.substr(5));
    return std::string(t);
}

Json notesJson(const std::vector<Note>& notes) {
    Json arr = Json::array();
    for (const Note& n : notes) arr.push_back(Json{{"line", n.line}, {"message", n.message}});
    return arr;
}

}  // namespace kesto::mgt
