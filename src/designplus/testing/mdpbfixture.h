#pragma once
// A synthetic Design+ member file built from the record layout the reader relies on. Tests, the
// fuzz corpus and the sync tool's tests use it; it is no file of the other program.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "designplus/container.h"

namespace kesto::designplus::fixture {

struct Face {
    std::vector<int> layers;  // count per layer
    std::string bar = "D22";
};
struct Pos {
    Face top{{4}, "D22"}, bottom{{3}, "D22"};
    int legs = 2;
    std::string stirrup = "D10";
    double spacing = 150;
};
struct Beam {
    std::string name = "G1";
    int type = 3;
    double b = 400, h = 600, coverTop = 40, coverBot = 40, span = 6000;
    std::array<Pos, 3> pos;
    bool rebar = true;  // write its directory entries and layer records
};
struct Column {
    std::string name = "C1";
    double b = 500, h = 500;
    int nq = 12, nr = 4;
    std::string bar = "D22";
    double dO = 65;
    int legsAcrossB = 4, legsAcrossH = 4;
    std::string endTie = "D10", midTie = "D10";
    double endSpacing = 150, midSpacing = 300;
};

// Layer records first (record r at (r − 1) · 32), then one beam section block per beam, one chunk
// directory per beam with rebar, then the columns (name, section block at name + 0x3B0) and their
// rebar records. Blank-padded texts as the reader expects.
inline std::string build(const std::vector<Beam>& beams, const std::vector<Column>& cols = {}) {
    constexpr size_t kLayersEnd = 0x2000, kBeamStride = 0x900, kBeamBase = kLayersEnd + 0x3B0;
    const size_t dirBase = kBeamBase + beams.size() * kBeamStride + 0x100;
    const size_t colBase = dirBase + beams.size() * (20 + 8 * 20) + 0x100;
    constexpr size_t kColStride = 0x500, kRecStride = 0x40;
    const size_t recBase = colBase + cols.size() * kColStride + 0x40;
    std::string f(recBase + cols.size() * kRecStride + 0x40, '\0');
    uint32_t nextLayer = 1;
    auto layer = [&](int count, const std::string& bar) {
        const size_t o = (nextLayer - 1) * 32;
        putI32(f, o, count);
        putText(f, o + 4, 16, bar);
        return nextLayer++;
    };
    for (size_t q = 0; q < beams.size(); ++q) {
        const Beam& b = beams[q];
        const size_t s = kBeamBase + q * kBeamStride;
        putF64(f, s, b.b);
        putF64(f, s + 8, b.h);
        putF64(f, s + 16, b.coverTop);
        putF64(f, s + 24, b.coverBot);
        putF64(f, s + 0x48, b.span);
        putText(f, s - 0x3A4, 32, b.name);
        f[s - 0x3B0] = static_cast<char>(b.type - 1);
        for (int k = 0; k < 3; ++k) {
            const size_t p = s + 0xA0 + k * 0x1F0;
            f[p + 0x48] = static_cast<char>(b.pos[k].legs);
            putText(f, p + 0x4C, 16, b.pos[k].stirrup);
            putF64(f, p + 0x60, b.pos[k].spacing);
        }
        if (!b.rebar) continue;
        const size_t d = dirBase + q * (20 + 8 * 20);
        putText(f, d, 4, "MUMD");
        putI32(f, d + 12, 8);
        static const char* tags[8] = {"RTBI", "RBBI", "RTBM", "RBBM", "RTBJ", "RBBJ", "RTBS", "RBBS"};
        for (int e = 0; e < 8; ++e) {
            const size_t o = d + 20 + e * 20;
            putText(f, o, 4, tags[e]);
            putI32(f, o + 4, static_cast<int32_t>(1000 + q));
            const Face& face = e < 6 ? (e % 2 == 0 ? b.pos[e / 2].top : b.pos[e / 2].bottom) : b.pos[0].top;
            const uint32_t first = nextLayer;
            for (int n : face.layers) layer(n, face.bar);
            putI32(f, o + 8, static_cast<int32_t>(first));
            putI32(f, o + 12, static_cast<int32_t>(nextLayer - 1));
        }
    }
    for (size_t j = 0; j < cols.size(); ++j) {
        const Column& c = cols[j];
        const size_t i = colBase + j * kColStride;
        putText(f, i, 8 + 20, c.name);
        const size_t S = i + 0x3B0;
        putF64(f, S, c.b);
        putF64(f, S + 8, c.h);
        putI32(f, S + 0x40, c.legsAcrossB);
        putI32(f, S + 0x44, c.legsAcrossH);
        putText(f, S + 0x48, 16, c.endTie);
        putF64(f, S + 0x58, c.endSpacing);
        putF64(f, S + 0x78, c.midSpacing);
        putText(f, S + 0x90, 16, c.midTie);
        const size_t o = recBase + j * kRecStride + 8;
        putI32(f, o - 8, c.nq);
        putI32(f, o - 4, c.nr);
        putText(f, o, 16, c.bar);
        putF64(f, o + 0x10, c.dO);
    }
    return f;
}

}  // namespace kesto::designplus::fixture
