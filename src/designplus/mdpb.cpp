/*
 * Reads beam and column reinforcement from a Design+ member payload by scanning for byte patterns
 * instead of following one fixed layout. Beams come from two separate scans: section blocks found
 * by plausible dimensions, and sets of rebar layer records reached through "MUMD" chunk
 * directories. The q-th block is paired with the q-th set in record order, and columns pair the
 * j-th distinct name with the j-th bar record the same way. Problems become Korean notes in
 * r.notes, capped by Notes, and an unreadable record is dropped instead of failing the whole file.
 */
#include "designplus/mdpb.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

#include "designplus/container.h"
#include "mgt/charset.h"

namespace kesto::designplus {

namespace {

// Beam section block and what hangs off it.
constexpr uint64_t kBeamFirst = 0x3B0, kBeamCheck = 0x50;
constexpr uint64_t kBeamName = 0x3A4, kBeamNameLen = 32, kBeamType = 0x3B0;
constexpr uint64_t kPosFirst = 0xA0, kPosStep = 0x1F0, kPosLegs = 0x48, kPosBar = 0x4C, kPosSpacing = 0x60;
// Covers the bytes from the block start through the spacing field of the third position record. A
// block is used only when all of it lies in the file, so the dereferences in readBeams cannot
// fail.
constexpr uint64_t kBeamEnd = kPosFirst + 2 * kPosStep + kPosSpacing + 8;  // s + 0x4E8
// Rebar layer records and the chunk directory.
constexpr uint64_t kLayer = 32, kLayerBar = 4, kBarLen = 16;
constexpr uint64_t kDirCount = 12, kDirEntries = 20, kDirEntry = 20;
constexpr uint32_t kDirMax = 64;
constexpr uint32_t kMaxLayers = 16;  // layers of one slot; a crafted range cannot make the reading crawl
// Columns.
constexpr uint64_t kColText = 8, kColBlanks = 20, kColNeed = 0x30, kColSection = 0x3B0;
// Reaches to the end of the mid-tie text at S + 0x90.
constexpr uint64_t kColEnd = 0x90 + kBarLen;

std::string hex(uint64_t v) {
    char b[24];
    std::snprintf(b, sizeof b, "0x%llX", static_cast<unsigned long long>(v));
    return b;
}

// True for finite whole values: 400.0 passes, 400.5 and NaN do not.
bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }
// An absent value counts as out of range.
bool within(std::optional<double> v, double lo, double hi) { return v && *v >= lo && *v <= hi; }

class Notes {
public:
    explicit Notes(std::vector<std::string>& out) : out_(out) {}
    // Keeps up to kMaxNotes notes, then appends one remark that the rest are left out, and ignores
    // everything after that. The list therefore holds at most kMaxNotes + 1 entries.
    void add(std::string s) {
        if (out_.size() < kMaxNotes) out_.push_back(std::move(s));
        else if (out_.size() == kMaxNotes) out_.push_back("그 밖의 읽지 못한 기록은 생략합니다");
    }

private:
    std::vector<std::string>& out_;
};

// Names are single-byte texts; Korean ones come in the legacy code page.
std::string nameText(const std::string& raw) {
    // An empty text stays empty without going through the decoder.
    if (raw.empty()) return raw;
    return mgt::decode(raw).text;
}

std::optional<MdpbBeam> beamBlock(const Bytes& f, uint64_t s) {
    // A candidate needs whole-number b in 150..1500 and h in 200..2500, both covers in 15..120,
    // and a span strictly between 500 and 20000; any miss rejects the offset. kBeamCheck covers
    // every read up to s + 0x50, so the cover dereferences below always succeed.
    if (!f.has(s, kBeamCheck)) return std::nullopt;
    auto b = f.f64(s), h = f.f64(s + 8);
    if (!b || !h || !whole(*b) || !whole(*h) || *b < 150 || *b > 1500 || *h < 200 || *h > 2500) return std::nullopt;
    if (!within(f.f64(s + 16), 15, 120) || !within(f.f64(s + 24), 15, 120)) return std::nullopt;
    auto span = f.f64(s + 0x48);
    if (!span || !(*span > 500 && *span < 20000)) return std::nullopt;
    MdpbBeam m;
    m.offset = s;
    m.b = *b;
    m.h = *h;
    m.coverTop = *f.f64(s + 16);
    m.coverBot = *f.f64(s + 24);
    m.span = *span;
    return m;
}

struct DirEntry {
    std::string tag;
    uint32_t key = 0, first = 0, last = 0;
};

const std::array<std::string, 8> kSlots = {"RTBI", "RBBI", "RTBM", "RBBM", "RTBJ", "RBBJ", "RTBS", "RBBS"};

struct Layer {
    int count = 0;
    std::string bar;
};

// The layer records first … last (numbered from 1), or nothing with a note when any lies outside.
std::optional<std::vector<Layer>> layers(const Bytes& f, uint32_t first, uint32_t last, const std::string& where,
                                         Notes& notes) {
    std::vector<Layer> out;
    // An empty range (last < first) is valid and gives no layers.
    if (last < first) return out;
    // Runs before the first == 0 test and before any multiplication. Since last ≥ first here, the
    // unsigned difference cannot wrap. First 1 with last 16 (16 records) passes, while last 17 is
    // rejected.
    if (last - first >= kMaxLayers) {
        notes.add(where + ": 철근 기록 " + std::to_string(uint64_t{last} - first + 1) + "개 (한 위치에 " +
                  std::to_string(kMaxLayers) + "개까지)");
        return std::nullopt;
    }
    if (first == 0) {
        notes.add(where + ": 철근 기록 번호 0 (1부터 셉니다)");
        return std::nullopt;
    }
    // Record r occupies bytes (r − 1)·32 up to r·32 of the payload, so records 2 to 4 lie in bytes
    // 32 to 128. Checking where the last record ends covers them all, so every read in the loop
    // succeeds.
    const uint64_t end = static_cast<uint64_t>(last) * kLayer;  // record `last` ends here
    if (end > f.size()) {
        notes.add(where + ": 철근 기록 " + std::to_string(last) + "번이 파일 밖입니다");
        return std::nullopt;
    }
    for (uint64_t r = first; r <= last; ++r) {
        const uint64_t o = (r - 1) * kLayer;
        out.push_back({*f.i32(o), nameText(*f.text(o + kLayerBar, kBarLen))});
    }
    return out;
}

// Builds one face of one position. Trailing empty layers are dropped and the rest joined with '/',
// so counts {4, 2, 0} give "4/2", n1 4, n2 2 and the first layer's bar. No layers, or only zeros,
// give "0".
void fillFace(const std::vector<Layer>& ls, std::string& text, int& n1, int& n2, std::string& bar) {
    std::vector<int> counts;
    for (const Layer& l : ls) counts.push_back(l.count);
    while (!counts.empty() && counts.back() == 0) counts.pop_back();
    text.clear();
    for (size_t i = 0; i < counts.size(); ++i) text += (i ? "/" : "") + std::to_string(counts[i]);
    if (text.empty()) text = "0";
    n1 = ls.size() > 0 ? ls[0].count : 0;
    n2 = ls.size() > 1 ? ls[1].count : 0;
    bar = ls.empty() ? std::string() : ls[0].bar;
}

void readBeams(const Bytes& f, MdpbReading& r, Notes& notes) {
    // Section blocks.
    std::vector<MdpbBeam> blocks;
    // Tries every fourth offset from kBeamFirst; starting there keeps s − kBeamName and s −
    // kBeamType from going below zero. A block whose position records run past the end of the file
    // is noted and skipped.
    for (uint64_t s = kBeamFirst; f.has(s, kBeamCheck); s += 4) {
        auto m = beamBlock(f, s);
        if (!m) continue;
        if (!f.has(s, kBeamEnd)) {
            notes.add("보 단면 블록(" + hex(s) + ")의 배근 위치 기록이 파일 끝을 넘습니다 (잘린 파일)");
            continue;
        }
        m->name = nameText(*f.text(s - kBeamName, kBeamNameLen));
        // The stored byte is one less than the type. A result outside 1 to 3 is noted and read as
        // type 3.
        const int type = *f.u8(s - kBeamType) + 1;
        if (type < 1 || type > 3) notes.add("보 " + m->name + ": 배근 유형 " + std::to_string(type) + " → 각단부로 읽음");
        m->type = (type >= 1 && type <= 3) ? type : 3;
        for (int k = 0; k < 3; ++k) {
            const uint64_t p = s + kPosFirst + k * kPosStep;
            m->pos[k].legs = *f.u8(p + kPosLegs);
            m->pos[k].stirrup = nameText(*f.text(p + kPosBar, kBarLen));
            const double sp = *f.f64(p + kPosSpacing);
            // A non-finite spacing becomes 0, and any other spacing is rounded to a whole number.
            m->pos[k].spacing = std::isfinite(sp) ? std::round(sp) : 0;
        }
        blocks.push_back(std::move(*m));
    }
    r.counts.beamBlocks = static_cast<int>(blocks.size());

    // Chunk directories.
    std::map<uint32_t, std::map<std::string, DirEntry>> byKey;
    const std::string_view raw = f.raw();
    // Each "MUMD" occurrence is a candidate directory with a count in 1..64 at +12 and 20-byte
    // entries from +20. Each entry holds a 4-character tag, a key, and first and last record
    // numbers. A directory is dropped whole if its count is out of range, it runs past the end, or
    // any tag character is outside A–Z and 0–9.
    for (size_t o = raw.find("MUMD"); o != std::string_view::npos; o = raw.find("MUMD", o + 1)) {
        auto n = f.u32(o + kDirCount);
        if (!n || *n == 0 || *n > kDirMax || !f.has(o, kDirEntries + uint64_t{kDirEntry} * *n)) continue;
        std::vector<DirEntry> es;
        bool good = true;
        for (uint32_t i = 0; i < *n && good; ++i) {
            const uint64_t e = o + kDirEntries + uint64_t{kDirEntry} * i;
            DirEntry d;
            d.tag.assign(raw.substr(e, 4));
            for (char c : d.tag)
                if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) good = false;
            d.key = *f.u32(e + 4);
            d.first = *f.u32(e + 8);
            d.last = *f.u32(e + 12);
            es.push_back(d);
        }
        if (!good) continue;
        // emplace keeps the first entry seen for a key and tag, so a later directory cannot
        // replace it.
        for (const DirEntry& d : es) byKey[d.key].emplace(d.tag, d);
    }
    struct Set {
        uint32_t order = 0;
        std::array<BeamRow, 3> rows;
    };
    std::vector<Set> sets;
    for (const auto& entry : byKey) {
        const uint32_t key = entry.first;
        const auto& slots = entry.second;
        // A key counts only when all eight slots are present, and only the I, M and J faces are
        // read into the three rows.
        if (!std::all_of(kSlots.begin(), kSlots.end(), [&](const std::string& t) { return slots.count(t) > 0; }))
            continue;
        Set set;
        set.order = UINT32_MAX;
        // The set's order is the lowest first-record number among its eight slots. The stable sort
        // by it fixes the order in which sets are paired with blocks.
        for (const std::string& t : kSlots) set.order = std::min(set.order, slots.at(t).first);
        bool good = true;
        for (int k = 0; k < 3 && good; ++k) {
            static const char pos[3] = {'I', 'M', 'J'};
            for (bool top : {true, false}) {
                const std::string tag = std::string(top ? "RTB" : "RBB") + pos[k];
                const DirEntry& d = slots.at(tag);
                auto ls = layers(f, d.first, d.last, "보 배근 " + std::to_string(key) + " " + tag, notes);
                // One unreadable face drops the whole set, which shifts the pairing of every later
                // set.
                if (!ls) {
                    good = false;
                    break;
                }
                BeamRow& row = set.rows[k];
                if (top) fillFace(*ls, row.top, row.top1, row.top2, row.topBar);
                else fillFace(*ls, row.bottom, row.bot1, row.bot2, row.botBar);
            }
        }
        if (good) sets.push_back(std::move(set));
    }
    std::stable_sort(sets.begin(), sets.end(), [](const Set& a, const Set& b) { return a.order < b.order; });
    r.counts.beamSets = static_cast<int>(sets.size());
    // Pairs blocks and sets by index and emits nothing past the shorter list, though counts keep
    // both sizes. Only the bar fields are copied, so legs, stirrup and spacing stay as read from
    // the block.
    for (size_t q = 0; q < blocks.size() && q < sets.size(); ++q) {
        MdpbBeam m = std::move(blocks[q]);
        for (int k = 0; k < 3; ++k) {
            BeamRow& row = m.pos[k];
            const BeamRow& s = sets[q].rows[k];
            row.top = s.top;
            row.bottom = s.bottom;
            row.top1 = s.top1;
            row.top2 = s.top2;
            row.bot1 = s.bot1;
            row.bot2 = s.bot2;
            row.topBar = s.topBar;
            row.botBar = s.botBar;
        }
        r.beams.push_back(std::move(m));
    }
}

bool columnName(const Bytes& f, uint64_t i, std::string& name) {
    if (!f.has(i, kColNeed)) return false;
    const std::string_view raw = f.raw();
    // A name is 'C', one or more digits and an optional capital letter filling the 8-byte text,
    // followed by 20 blanks. "C12A" passes, "C" and "CA" do not, and kColNeed covers the 28 bytes
    // tested.
    if (raw[i] != 'C') return false;
    auto t = f.text(i, kColText);
    if (!t || t->size() < 2) return false;
    size_t k = 1;
    while (k < t->size() && (*t)[k] >= '0' && (*t)[k] <= '9') ++k;
    if (k == 1) return false;
    if (k < t->size() && (*t)[k] >= 'A' && (*t)[k] <= 'Z') ++k;
    if (k != t->size()) return false;
    for (uint64_t j = 0; j < kColBlanks; ++j)
        if (raw[i + kColText + j] != ' ') return false;
    name = *t;
    return true;
}

struct ColRecord {
    int nq = 0, nr = 0;
    std::string bar;
    double dO = 0;
};

std::optional<ColRecord> columnRecord(const Bytes& f, uint64_t o) {
    if (o < 8 || !f.has(o, 0x18)) return std::nullopt;
    const std::string_view raw = f.raw();
    // A record starts with 'D', a digit 1–5 and a digit, then blanks up to byte 16, with a double
    // at +0x10. Two int32 counts sit in the 8 bytes before it, hence the requirement o ≥ 8.
    if (raw[o] != 'D' || raw[o + 1] < '1' || raw[o + 1] > '5' || raw[o + 2] < '0' || raw[o + 2] > '9') return std::nullopt;
    for (uint64_t j = 3; j < 16; ++j)
        if (raw[o + j] != ' ') return std::nullopt;
    ColRecord c;
    c.nq = *f.i32(o - 8);
    c.nr = *f.i32(o - 4);
    c.bar.assign(raw.substr(o, 3));
    const double d = *f.f64(o + 0x10);
    if (!std::isfinite(d)) return std::nullopt;
    c.dO = std::round(d * 100) / 100;
    // Accepted only when nq is even in 4..60, nr is in 2..12, nq ≥ 2·nr, and dO, rounded to two
    // decimals, lies in 30..120.
    if (c.nq < 4 || c.nq > 60 || c.nq % 2 != 0 || c.nr < 2 || c.nr > 12 || c.nq < 2 * c.nr || c.dO < 30 || c.dO > 120)
        return std::nullopt;
    return c;
}

void readColumns(const Bytes& f, MdpbReading& r, Notes& notes) {
    std::vector<std::pair<std::string, uint64_t>> names;
    std::set<std::string> seen;
    const std::string_view raw = f.raw();
    // Each name is kept once, in the order of its first occurrence.
    for (size_t i = raw.find('C'); i != std::string_view::npos; i = raw.find('C', i + 1)) {
        std::string n;
        if (columnName(f, i, n) && seen.insert(n).second) names.emplace_back(n, i);
    }
    std::vector<ColRecord> recs;
    for (size_t o = raw.find('D', 8); o != std::string_view::npos; o = raw.find('D', o + 1))
        if (auto c = columnRecord(f, o)) recs.push_back(*c);
    r.counts.colNames = static_cast<int>(names.size());
    r.counts.colRecords = static_cast<int>(recs.size());
    // The j-th name pairs with the j-th record, and the section block lies 0x3B0 bytes after the
    // name.
    for (size_t j = 0; j < names.size() && j < recs.size(); ++j) {
        const uint64_t S = names[j].second + kColSection;
        if (!f.has(S, kColEnd)) {
            notes.add("기둥 " + names[j].first + ": 단면 기록(" + hex(S) + ")이 파일 끝을 넘습니다 (잘린 파일)");
            continue;
        }
        MdpbColumn c;
        c.name = names[j].first;
        const double b = *f.f64(S), h = *f.f64(S + 8);
        if (!std::isfinite(b) || !std::isfinite(h)) {
            notes.add("기둥 " + c.name + ": 단면 치수를 읽지 못했습니다");
            continue;
        }
        c.b = std::round(b);
        c.h = std::round(h);
        c.nq = recs[j].nq;
        c.nr = recs[j].nr;
        // Solves nq = 2·nB + 2·nr − 4 for nB, so nq 12 and nr 3 give nB 5.
        c.nB = (c.nq + 4 - 2 * c.nr) / 2;
        c.bar = recs[j].bar;
        c.dO = recs[j].dO;
        c.endTie = nameText(*f.text(S + 0x48, kBarLen));
        c.midTie = nameText(*f.text(S + 0x90, kBarLen));
        const double es = *f.f64(S + 0x58), ms = *f.f64(S + 0x78);
        c.endSpacing = std::isfinite(es) ? std::round(es) : 0;
        c.midSpacing = std::isfinite(ms) ? std::round(ms) : 0;
        const int acrossB = *f.i32(S + 0x40), acrossH = *f.i32(S + 0x44);
        // Stored leg counts are used only when both lie in 2..12. Otherwise computeLegs estimates
        // them and the column is flagged as computed.
        if (acrossB >= 2 && acrossB <= 12 && acrossH >= 2 && acrossH <= 12) {
            c.legsH = acrossH;
            c.legsB = acrossB;
        } else {
            const ComputedLegs l = computeLegs(c.b, c.h, c.nB, c.nr, c.dO, c.bar);
            c.legsH = l.alongH;
            c.legsB = l.alongB;
            c.legsComputed = true;
            c.legsCheck = l.checkNear;
        }
        r.cols.push_back(std::move(c));
    }
}

}  // namespace

double barDiameter(std::string_view bar, double fallback) {
    // Any name not in the table, including a valid one outside D10–D32, gives the fallback.
    static const std::map<std::string, double, std::less<>> d = {{"D10", 9.53}, {"D13", 12.7}, {"D16", 15.9},
                                                                 {"D19", 19.1}, {"D22", 22.2}, {"D25", 25.4},
                                                                 {"D29", 28.6}, {"D32", 31.8}};
    auto it = d.find(bar);
    return it == d.end() ? fallback : it->second;
}

bool validBarName(std::string_view bar) {
    // Accepts 'D' followed by one or two digits, such as "D22"; "D" and "D100" fail.
    if (bar.size() < 2 || bar.size() > 3 || bar[0] != 'D') return false;
    for (size_t i = 1; i < bar.size(); ++i)
        if (bar[i] < '0' || bar[i] > '9') return false;
    return true;
}

std::array<BeamRow, 3> seq(const MdpbBeam& b) {
    // Type 1 uses position 0 along the whole beam, and type 2 uses position 0 at both ends with
    // position 1 in the middle. Any other type uses the three stored positions.
    if (b.type == 1) return {b.pos[0], b.pos[0], b.pos[0]};
    if (b.type == 2) return {b.pos[0], b.pos[1], b.pos[0]};
    return b.pos;
}

ComputedLegs computeLegs(double b, double h, int nB, int nr, double dO, std::string_view bar) {
    ComputedLegs out;
    // A bar not in the table is taken as 19.1, the D19 value.
    const double db = barDiameter(bar, 19.1);
    // For n bars along a side, g is the clear gap between bars. Two bars need 2 legs; a gap over
    // 150 ties every bar (n legs), otherwise 2 + (n − 1)/2. For example, side 500 with 5 bars, dO
    // 50 and D22 gives g = 400/4 − 22.2 = 77.8, so 4 legs. A gap within 10 of 150 sets checkNear.
    auto side = [&](double len, int n) {
        if (n <= 2) return 2;
        const double g = (len - 2 * dO) / (n - 1) - db;
        if (g > 140 && g < 160) out.checkNear = true;
        return 2 + (g > 150 ? n - 2 : (n - 1) / 2);
    };
    out.alongB = side(b, nB);
    out.alongH = side(h, nr);
    return out;
}

MdpbReading parseMdpb(std::string_view bytes) {
    MdpbReading r;
    // If unpacking fails, the result carries the error with ok false and still reports gzip. Beams
    // are read before columns, and both append to the same notes.
    Unpacked u = unpack(bytes);
    r.gzip = u.gzip;
    if (!u.ok) {
        r.error = u.error;
        return r;
    }
    r.ok = true;
    const Bytes f(u.payload);
    Notes notes(r.notes);
    readBeams(f, r, notes);
    readColumns(f, r, notes);
    return r;
}

}  // namespace kesto::designplus
