/*
 * Patches slab records into a Design+ template payload and reads them back. build copies the
 * template, then for each panel in order it calls place to pick a support code, record to turn the
 * panel into record fields, and patch to write those fields at the next record's byte offsets.
 * Every byte outside the written fields keeps the template's value. read and checkTemplate decode
 * records through the same offset table, so a patched payload can be read back and a template can
 * be checked before use.
 */
#include "modules/slab/dpb/slabdpb.h"

#include <cmath>
#include <cstdio>

#include "designplus/container.h"

namespace kesto::slab {

using designplus::Bytes;
using designplus::putF64;
using designplus::putI32;
using designplus::putText;

namespace {
constexpr auto O = SlabDpb::OFF;

// Record i starts REC bytes after record i-1, counting from BASE.
size_t at(int i) { return SlabDpb::BASE + static_cast<size_t>(i) * SlabDpb::REC; }
// Bar group g and slot k within record i: groups are O.group bytes apart and slots O.slot bytes
// apart within a group.
size_t slotAt(int i, int g, int k) { return at(i) + O.bars + g * O.group + k * O.slot; }

// Formats a value with %g for the Korean messages, so 4200 prints as "4200" and 0.0051 as
// "0.0051".
std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return b;
}
}  // namespace

// Each UTF-8 character, not each byte, becomes one output character, and the output stops at
// nameLen characters.
std::string dpbName(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size() && out.size() < O.nameLen;) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        // Only printable ASCII passes through, and anything else becomes a single '?'.
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
        i += n;
    }
    return out;
}

// The code is the first SUP row equal to the four flags, or none when no row matches.
std::optional<int> SlabDpb::supCode(bool top, bool bottom, bool left, bool right) {
    for (int c = 0; c < static_cast<int>(SUP.size()); ++c)
        if (SUP[c] == std::array<bool, 4>{top, bottom, left, right}) return c;
    return std::nullopt;
}

DpbPlacement SlabDpb::place(const DpbEdges& e) {
    // The order no flip, short flip, long flip, both flips means the first match found with the
    // fewest flips wins.
    for (bool fl : {false, true})
        for (bool fs : {false, true}) {
            // With contLong {true,false} and contShort {true,false}, the unflipped {T,F,T,F} and
            // the short flip {T,F,F,T} both miss, and the long flip gives {F,T,T,F}, which is code
            // 3.
            const int t = fl ? 1 : 0, b = 1 - t, l = fs ? 1 : 0, r = 1 - l;
            if (auto c = supCode(e.contLong[t], e.contLong[b], e.contShort[l], e.contShort[r])) {
                DpbPlacement p;
                p.code = *c;
                p.flipLong = fl;
                p.flipShort = fs;
                // The widths are permuted like the continuity, so the example above gives w
                // {500,300,350,0} from wLong {300,500} and wShort {350,0}.
                p.w = {e.wLong[t], e.wLong[b], e.wShort[l], e.wShort[r]};
                return p;
            }
        }
    // With no match, found is false, the code stays 0 and the widths keep the unflipped order.
    DpbPlacement p;
    p.found = false;
    p.w = {e.wLong[0], e.wLong[1], e.wShort[0], e.wShort[1]};
    return p;
}

DpbRecord SlabDpb::record(const DpbPanel& p, int index, const DpbPlacement& pl) {
    DpbRecord r;
    r.seq = index + 1;
    r.name = dpbName(p.name);
    r.fck = p.fck;
    r.fy = r.fys = p.fy;
    // For example, 5.1 kN/m² becomes 0.0051 N/mm², which the template check requires to lie
    // between 0 and 1.
    r.DL = p.DL / 1000;  // kN/m² → N/mm²
    r.LL = p.LL / 1000;
    r.Lx = p.Lx;
    r.Ly = p.Ly;
    r.t = p.t;
    r.cover = p.cover;
    r.sup = pl.code;
    // A width of 0 is kept as 0, and patch then leaves the template's width in place.
    for (int k = 0; k < 4; ++k) r.beamW[k] = pl.w[k] > 0 ? pl.w[k] : 0;
    r.type = p.type;
    const bool bent = p.type != 2;  // A and B
    // d 0 fills groups 0 to 2 from x, and d 1 fills groups 3 to 5 from y; slot 2 is never set, so
    // it keeps the template's bar.
    for (int d = 0; d < 2; ++d) {
        const auto& s = d == 0 ? p.x : p.y;
        const int g0 = d * 3;
        // Both edge groups take spacing 1; types A and B add spacing 2 when it is positive. With x
        // {200,200,400}, the edges get 200 then 400 and the middle gets 200 then 200.
        for (int edge : {g0, g0 + 2}) {
            r.bars[edge][0] = {p.bar, s[1]};
            if (bent && s[2] > 0) r.bars[edge][1] = {p.bar, s[2]};
        }
        r.bars[g0 + 1][0] = {p.bar, s[0]};
        if (bent) r.bars[g0 + 1][1] = {p.bar, s[1]};
    }
    return r;
}

void SlabDpb::patch(std::string& b, int i, const DpbRecord& r) {
    const size_t a = at(i);
    putI32(b, a + O.seq, r.seq);
    putText(b, a + O.name, O.nameLen, dpbName(r.name));
    putF64(b, a + O.fck, r.fck);
    putF64(b, a + O.fy, r.fy);
    putF64(b, a + O.fys, r.fys);
    putF64(b, a + O.DL, r.DL);
    putF64(b, a + O.LL, r.LL);
    putF64(b, a + O.Lx, r.Lx);
    putF64(b, a + O.Ly, r.Ly);
    putF64(b, a + O.t, r.t);
    putF64(b, a + O.cover, r.cover);
    putI32(b, a + O.sup, r.sup);
    for (int k = 0; k < 4; ++k)
        if (r.beamW[k] > 0) putF64(b, a + O.beam[k], r.beamW[k]);
    putI32(b, a + O.type, r.type);
    for (int g = 0; g < 6; ++g)
        for (int k = 0; k < 3; ++k) {
            const DpbBar& bar = r.bars[g][k];
            // An empty bar name, as in slots that record left unset, keeps the template's slot.
            if (bar.bar.empty()) continue;
            putText(b, slotAt(i, g, k), O.barLen, bar.bar);
            putF64(b, slotAt(i, g, k) + O.spacing, bar.s);
        }
}

DpbRecord SlabDpb::read(std::string_view bytes, int i) {
    const Bytes f(bytes);
    const size_t a = at(i);
    DpbRecord r;
    // A field that cannot be read comes back as NaN, so it fails the isfinite range test in
    // checkTemplate.
    auto num = [&](size_t off) { return f.f64(a + off).value_or(std::nan("")); };
    r.seq = f.i32(a + O.seq).value_or(0);
    r.name = f.text(a + O.name, O.nameLen).value_or("");
    r.fck = num(O.fck);
    r.fy = num(O.fy);
    r.fys = num(O.fys);
    r.DL = num(O.DL);
    r.LL = num(O.LL);
    r.Lx = num(O.Lx);
    r.Ly = num(O.Ly);
    r.t = num(O.t);
    r.cover = num(O.cover);
    r.sup = f.i32(a + O.sup).value_or(-1);
    for (int k = 0; k < 4; ++k) {
        r.beamW[k] = num(O.beam[k]);
        // The beam depth is stored 8 bytes after the width.
        r.beamD[k] = num(O.beam[k] + 8);
    }
    r.type = f.i32(a + O.type).value_or(-1);
    for (int g = 0; g < 6; ++g)
        for (int k = 0; k < 3; ++k) {
            // The slot offset is made relative to the record start because num adds a.
            const size_t s = slotAt(i, g, k) - a;
            r.bars[g][k] = {f.text(a + s, O.barLen).value_or(""), num(s + O.spacing)};
        }
    return r;
}

DpbBuild SlabDpb::build(const std::vector<DpbPanel>& panels, const std::string& payload) {
    DpbBuild out;
    out.bytes = payload;
    for (const DpbPanel& p : panels) {
        // Panels past NREC are counted in over but not written, so the payload never grows.
        if (out.n >= NREC) {
            ++out.over;
            continue;
        }
        const DpbPlacement pl = place(p.edges);
        // A simply supported panel is meant to be code 0, so its failure to match is not reported.
        if (!pl.found && !p.simple) out.miss.push_back(p.name);
        if (p.oneWay) ++out.oneWay;
        patch(out.bytes, out.n, record(p, out.n, pl));
        ++out.n;
    }
    // The records after n keep their template defaults.
    out.left = NREC - out.n;
    return out;
}

std::string checkTemplate(std::string_view payload) {
    // Size is checked first because read assumes all NREC records are present.
    if (payload.size() < SlabDpb::SIZE)
        return "파일 크기 " + std::to_string(payload.size()) + " 바이트: 슬래브 기록 100개에 " +
               std::to_string(SlabDpb::SIZE) + " 바이트 이상 필요";
    auto range = [](double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; };
    for (int i = 0; i < SlabDpb::NREC; ++i) {
        const DpbRecord r = SlabDpb::read(payload, i);
        const std::string rec = "기록 " + std::to_string(i + 1) + " (" + r.name + ")";
        std::string bad;
        // In each record the else-if chain reports only the first bad field, and the loop returns
        // at the first bad record.
        if (r.name.empty() || r.name[0] != 'S') bad = "이름이 S로 시작하지 않음";
        else if (!range(r.fck, 15, 100)) bad = "fck " + num(r.fck);
        else if (!range(r.fy, 200, 800)) bad = "fy " + num(r.fy);
        else if (!range(r.fys, 200, 800)) bad = "전단 fy " + num(r.fys);
        else if (!range(r.DL, 0, 1) || !range(r.LL, 0, 1)) bad = "하중 " + num(r.DL) + ", " + num(r.LL);
        else if (!range(r.Lx, 100, 100000)) bad = "Lx " + num(r.Lx);
        else if (!range(r.Ly, 100, 100000)) bad = "Ly " + num(r.Ly);
        else if (!range(r.t, 50, 2000)) bad = "두께 " + num(r.t);
        else if (!range(r.cover, 0, 200)) bad = "피복 " + num(r.cover);
        else if (r.sup < 0 || r.sup > 8) bad = "지지 코드 " + std::to_string(r.sup);
        else if (r.type < 0 || r.type > 2) bad = "배근 유형 " + std::to_string(r.type);
        if (!bad.empty()) return rec + ": " + bad;
    }
    // An empty string means the template passed.
    return {};
}

}  // namespace kesto::slab
