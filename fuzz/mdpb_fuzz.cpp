// Feeds arbitrary bytes to the Design+ member-file reader (built with AddressSanitizer, so any read
// outside the file stops the run) and checks what the sync tool relies on: members never outnumber
// the records they are paired from, names are UTF-8, the notes stay bounded.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "designplus/mdpb.h"
#include "mgt/charset.h"

using namespace kesto::designplus;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const MdpbReading r = parseMdpb(bytes);
    if (!r.ok) {
        if (r.error.empty() || !r.beams.empty() || !r.cols.empty()) std::abort();
        return 0;
    }
    const MdpbCounts& c = r.counts;
    if (r.beams.size() > static_cast<size_t>(std::min(c.beamBlocks, c.beamSets))) std::abort();
    if (r.cols.size() > static_cast<size_t>(std::min(c.colNames, c.colRecords))) std::abort();
    if (r.notes.size() > kMaxNotes + 1) std::abort();
    for (const MdpbBeam& b : r.beams) {
        if (b.type < 1 || b.type > 3 || !kesto::mgt::validUtf8(b.name)) std::abort();
        if (!(b.b >= 150 && b.b <= 1500 && b.h >= 200 && b.h <= 2500)) std::abort();
        for (const BeamRow& row : seq(b))
            if (!kesto::mgt::validUtf8(row.stirrup) || !kesto::mgt::validUtf8(row.topBar)) std::abort();
    }
    for (const MdpbColumn& col : r.cols) {
        if (col.nq < 4 || col.nq > 60 || col.nr < 2 || col.nr > 12 || col.legsH < 2 || col.legsB < 2) std::abort();
        if (!kesto::mgt::validUtf8(col.endTie) || !kesto::mgt::validUtf8(col.midTie)) std::abort();
    }
    return 0;
}
