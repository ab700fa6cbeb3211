#pragma once
// A synthetic slab template made from the record layout the export writes: 100 default records (S1 …
// S100, fck 24, fy 400, no loads, 4000 × 6000, t 150, cover 20, code 1, edge beams 400 × 600, type A,
// every bar slot D10@450) in a payload whose other bytes carry a pattern, so that a test sees any
// byte the export should not touch. No file of the other program.
#include <string>

#include "designplus/container.h"
#include "modules/slab/dpb/slabdpb.h"

namespace kesto::slab::testing {

inline std::string dpbTemplate(size_t tail = 0x180) {
    std::string b(SlabDpb::SIZE + tail, '\0');
    for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 7 + 3) % 251);
    constexpr auto O = SlabDpb::OFF;
    using designplus::putF64;
    using designplus::putI32;
    using designplus::putText;
    for (int i = 0; i < SlabDpb::NREC; ++i) {
        const size_t a = SlabDpb::BASE + static_cast<size_t>(i) * SlabDpb::REC;
        putI32(b, a + O.seq, i + 1);
        putText(b, a + O.name, O.nameLen, "S" + std::to_string(i + 1));
        putF64(b, a + O.fck, 24);
        putF64(b, a + O.fy, 400);
        putF64(b, a + O.fys, 400);
        putF64(b, a + O.DL, 0);
        putF64(b, a + O.LL, 0);
        putF64(b, a + O.Lx, 4000);
        putF64(b, a + O.Ly, 6000);
        putF64(b, a + O.t, 150);
        putF64(b, a + O.cover, 20);
        putI32(b, a + O.sup, 1);
        for (size_t off : O.beam) {
            putF64(b, a + off, 400);
            putF64(b, a + off + 8, 600);
        }
        putI32(b, a + O.type, 0);
        for (int g = 0; g < 6; ++g)
            for (int k = 0; k < 3; ++k) {
                const size_t s = a + O.bars + g * O.group + k * O.slot;
                putText(b, s, O.barLen, "D10");
                putF64(b, s + O.spacing, 450);
            }
    }
    return b;
}

}  // namespace kesto::slab::testing
