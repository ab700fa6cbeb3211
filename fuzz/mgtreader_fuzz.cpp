// Feeds arbitrary bytes to the MGT reader and the byte-preserving editor and checks what the program
// relies on: no crash, decoded text that is valid UTF-8, records that point at real lines, a file
// that comes back byte for byte when nothing is edited, and an edit that touches one line only.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "mgt/charset.h"
#include "mgt/editor.h"
#include "mgt/lexical.h"
#include "mgt/reader.h"
#include "mgt/writer.h"

using namespace kesto::mgt;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);

    Decoded dec = decode(bytes);
    if (!validUtf8(dec.text)) std::abort();
    // A replacement never swallows a line feed, comma or semicolon, so lines and fields stay put; each
    // replaced character stands as U+FFFD.
    std::string_view body = bytes;
    if (body.substr(0, 3) == "\xEF\xBB\xBF") body.remove_prefix(3);
    for (char c : {'\n', ',', ';'})
        if (std::count(body.begin(), body.end(), c) != std::count(dec.text.begin(), dec.text.end(), c)) std::abort();
    size_t marks = 0;
    for (size_t p = dec.text.find(kReplacementChar); p != std::string::npos; p = dec.text.find(kReplacementChar, p + 1))
        ++marks;
    if (marks < dec.replaced || (dec.replaced > 0) != (dec.firstReplaced < bytes.size())) std::abort();

    Document doc = read(bytes);
    size_t physical = 1;
    for (char c : bytes)
        if (c == '\n') ++physical;
    for (const Block& b : doc.blocks) {
        if (b.line < 1 || static_cast<size_t>(b.line) > physical || b.keyword.empty() || b.keyword[0] != '*') std::abort();
        for (const Record& r : b.records) {
            if (r.line <= b.line || static_cast<size_t>(r.line) > physical) std::abort();
            for (const std::string& f : r.fields)
                if (f.find(',') != std::string::npos || f.find(';') != std::string::npos) std::abort();
        }
        if (b.unitsKnown && b.units.lengthToM && !(*b.units.lengthToM > 0)) std::abort();
    }
    if (doc.notes.size() > 501 || doc.replaced != dec.replaced) std::abort();

    Editor ed(bytes);
    if (ed.bytes() != bytes) std::abort();
    const Editor pristine(bytes);
    // Edit the first field of the first data line; every other line keeps its bytes.
    for (size_t i = 0; i < ed.size(); ++i) {
        if (classify(ed.body(i)) != LineKind::Data) continue;
        std::string before(ed.body(i));
        if (!ed.setField(i, 0, "42")) std::abort();
        Editor again(ed.bytes());
        if (again.size() != ed.size()) std::abort();
        for (size_t j = 0; j < ed.size(); ++j)
            if (j != i && (again.body(j) != pristine.body(j) || again.ending(j) != ed.ending(j))) std::abort();
        break;
    }

    // Whatever names the writer is given, its text is printable ASCII that reads back field for field.
    Writer w;
    w.comment(bytes);
    w.unitBlock();
    w.header("*STLDCASE", bytes);
    std::string name = asciiName(bytes, 40);
    w.data({name, "W ", bytes});
    std::string text = w.text();
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u != '\n' && (u < 0x20 || u > 0x7e)) std::abort();
    }
    Document back = read(text);
    const Block* b = back.block("*STLDCASE");
    if (!b || b->records.size() != 1 || b->records[0].fields.size() != 3) std::abort();
    std::string expect = name;
    for (char& c : expect)
        if (c == ';') c = ' ';
    while (!expect.empty() && (expect[0] == '*' || expect[0] == ' ')) expect.erase(0, 1);
    if (b->records[0].fields[0] != trim(expect)) std::abort();
    if (!back.unitsKnown || back.units.lengthToM != 1.0) std::abort();
    return 0;
}
