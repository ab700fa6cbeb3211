/*
 * Checks the Design+ member reader against synthetic files built by fx::build. The tests cover a
 * full read of beams and columns from plain and gzip bytes, tie legs worked out from the bars, the
 * pairing of section blocks with rebar sets, and the notes written for cut or altered records.
 * Some tests alter the built bytes with putI32 or putText before calling parseMdpb, then check its
 * counts, values and notes. Broken compression must leave ok false with an error, while unpack of
 * the intact stream must give back exactly the built payload.
 */
#include "designplus/mdpb.h"

#include <gtest/gtest.h>

#include "designplus/container.h"
#include "designplus/testing/mdpbfixture.h"

namespace kesto::designplus {
namespace {

namespace fx = fixture;

fx::Beam twoLayerBeam() {
    fx::Beam b;
    b.name = "2G3";
    b.type = 2;
    b.b = 500;
    b.h = 700;
    b.coverTop = 50;
    b.coverBot = 45;
    b.span = 8400;
    b.pos[0].top = {{5, 2, 0}, "D25"};
    b.pos[0].bottom = {{3}, "D22"};
    b.pos[0].legs = 3;
    b.pos[0].stirrup = "D13";
    b.pos[0].spacing = 125.4;
    b.pos[1].top = {{3}, "D25"};
    b.pos[1].bottom = {{6, 0}, "D22"};
    b.pos[1].spacing = 200;
    b.pos[2].top = {{9}, "D29"};
    return b;
}

TEST(Mdpb, ReadsBeamsAndColumnsOfASyntheticFile) {
    fx::Column c1;
    fx::Column c2;
    c2.name = "C12A";
    c2.b = 600;
    c2.h = 800;
    c2.nq = 16;
    c2.nr = 5;
    c2.bar = "D25";
    c2.dO = 70.004;
    c2.legsAcrossB = 0;  // not given: worked out from the bars
    c2.legsAcrossH = 0;
    const std::string bytes = fx::build({fx::Beam{}, twoLayerBeam()}, {c1, c2});

    // The same bytes are read once raw and once gzipped. r.gzip must be true only for the
    // compressed copy, and every expectation below must hold for both.
    for (const std::string& file : {bytes, gzip(bytes)}) {
        const MdpbReading r = parseMdpb(file);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.gzip, file != bytes);
        EXPECT_TRUE(r.notes.empty()) << r.notes.front();
        EXPECT_EQ(r.counts.beamBlocks, 2);
        EXPECT_EQ(r.counts.beamSets, 2);
        EXPECT_EQ(r.counts.colNames, 2);
        EXPECT_EQ(r.counts.colRecords, 2);
        ASSERT_EQ(r.beams.size(), 2u);
        // Index 1, because the first beam passed to build is a default fx::Beam.
        const MdpbBeam& g = r.beams[1];
        EXPECT_EQ(g.name, "2G3");
        EXPECT_EQ(g.type, 2);
        EXPECT_EQ(g.b, 500);
        EXPECT_EQ(g.h, 700);
        EXPECT_EQ(g.coverTop, 50);
        EXPECT_EQ(g.coverBot, 45);
        EXPECT_EQ(g.span, 8400);
        EXPECT_EQ(g.pos[0].top, "5/2");  // trailing empty layer dropped
        EXPECT_EQ(g.pos[0].top1, 5);
        EXPECT_EQ(g.pos[0].top2, 2);
        EXPECT_EQ(g.pos[0].topBar, "D25");
        EXPECT_EQ(g.pos[0].bottom, "3");
        EXPECT_EQ(g.pos[0].legs, 3);
        EXPECT_EQ(g.pos[0].stirrup, "D13");
        EXPECT_EQ(g.pos[0].spacing, 125);
        EXPECT_EQ(g.pos[1].bottom, "6");
        EXPECT_EQ(g.pos[2].top, "9");
        EXPECT_EQ(g.pos[2].topBar, "D29");
        // Type 2: I, middle, I.
        const auto rows = seq(g);
        EXPECT_EQ(rows[0], g.pos[0]);
        EXPECT_EQ(rows[1], g.pos[1]);
        EXPECT_EQ(rows[2], g.pos[0]);

        ASSERT_EQ(r.cols.size(), 2u);
        // The fixture's default column gives 4 legs on each side, so nothing is computed and
        // legsComputed stays false.
        const MdpbColumn& a = r.cols[0];
        EXPECT_EQ(a.name, "C1");
        EXPECT_EQ(a.nq, 12);
        EXPECT_EQ(a.nr, 4);
        EXPECT_EQ(a.nB, 4);
        EXPECT_EQ(a.legsH, 4);
        EXPECT_EQ(a.legsB, 4);
        EXPECT_FALSE(a.legsComputed);
        EXPECT_EQ(a.endTie, "D10");
        EXPECT_EQ(a.endSpacing, 150);
        EXPECT_EQ(a.midSpacing, 300);
        const MdpbColumn& b = r.cols[1];
        EXPECT_EQ(b.name, "C12A");
        EXPECT_EQ(b.dO, 70.0);
        EXPECT_EQ(b.nB, 5);  // (16 + 4 − 10) / 2
        EXPECT_TRUE(b.legsComputed);
        // b face: 5 bars over 600, g = (600 − 140)/4 − 25.4 = 89.6; h face: 5 bars over 800,
        // g = 139.6: corners and bars 1 and 3 on each.
        EXPECT_EQ(b.legsB, 4);
        EXPECT_EQ(b.legsH, 4);
        // Neither clear spacing, 89.6 or 139.6, lies strictly between 140 and 160, so no check is
        // raised.
        EXPECT_FALSE(b.legsCheck);
    }
}

// Clear spacing per face is (face − 2·dO)/(bars − 1) − bar diameter. Example for the third case:
// (800 − 120)/6 − 22.2 = 91.1, which is not above 150, so only every other intermediate bar gets a
// leg.
TEST(Mdpb, ComputedLegs) {
    struct Case {
        double b, h;
        int nB, nr;
        double dO;
        const char* bar;
        int alongB, alongH;
        bool check;
    } cases[] = {
        {500, 500, 2, 2, 60, "D22", 2, 2, false},   // corners only
        {1000, 600, 4, 3, 60, "D22", 4, 3, false},  // g = 271.1 and 217.8: every bar
        {800, 800, 7, 7, 60, "D22", 5, 5, false},   // g = 91.1: corners + bars 1, 3, 5
        {650, 650, 4, 4, 65, "XX", 4, 4, true},     // unknown bar as D19: g = 154.2, near 150
        {620, 620, 4, 4, 65, "D19", 3, 3, true},    // g = 144.2: every other bar, near 150
    };
    for (const Case& c : cases) {
        const ComputedLegs l = computeLegs(c.b, c.h, c.nB, c.nr, c.dO, c.bar);
        EXPECT_EQ(l.alongB, c.alongB) << c.b;
        EXPECT_EQ(l.alongH, c.alongH) << c.h;
        EXPECT_EQ(l.checkNear, c.check) << c.b;
    }
}

// Twelve section blocks but only eleven rebar sets, because the last beam writes no directory. The
// sets pair with the first eleven blocks in order, so G12 is dropped and G11 is the last beam
// read.
TEST(Mdpb, TwelveBlocksElevenSetsPairElevenBeams) {
    std::vector<fx::Beam> beams(12);
    for (int i = 0; i < 12; ++i) beams[i].name = "G" + std::to_string(i + 1);
    beams[11].rebar = false;
    const MdpbReading r = parseMdpb(fx::build(beams));
    EXPECT_EQ(r.counts.beamBlocks, 12);
    EXPECT_EQ(r.counts.beamSets, 11);
    ASSERT_EQ(r.beams.size(), 11u);
    EXPECT_EQ(r.beams[10].name, "G11");
}

// Truncated and crafted files: a clear note, nothing read outside the bytes (the fuzz target runs
// the same reader under AddressSanitizer).
TEST(Mdpb, TruncatedOrCraftedRecordsAreNamedNotRead) {
    const std::string good = fx::build({fx::Beam{}}, {fx::Column{}});
    // Offset of the first beam's section block in the fixture layout: layer records end at 0x2000,
    // and blocks start 0x3B0 further on.
    const size_t s = 0x2000 + 0x3B0;

    {  // cut inside the beam's position records: the block passes its first check only
        // The cut at s + 0x100 falls where the first position's stirrup spacing begins (s + 0xA0 +
        // 0x60). The dimensions survive, but the block is not counted.
        const MdpbReading r = parseMdpb(good.substr(0, s + 0x100));
        EXPECT_EQ(r.counts.beamBlocks, 0);
        ASSERT_FALSE(r.notes.empty());
        EXPECT_NE(r.notes[0].find("잘린 파일"), std::string::npos) << r.notes[0];
    }
    // Rewrites the first and last layer record numbers of the first of the eight 20-byte entries.
    // Those entries follow the 20-byte directory header starting at the "MUMD" tag.
    auto withEntry = [&](uint32_t first, uint32_t last) {
        std::string f = good;
        const size_t d = f.find("MUMD");
        putI32(f, d + 20 + 8, static_cast<int32_t>(first));
        putI32(f, d + 20 + 12, static_cast<int32_t>(last));
        return parseMdpb(f);
    };
    struct Case {
        uint32_t first, last;
        const char* note;
    } cases[] = {
        {0, 1, "번호 0"},
        {1, 0xFFFFFFFFu, "개 (한 위치에"},
        {static_cast<uint32_t>(good.size() / 32), static_cast<uint32_t>(good.size() / 32 + 1), "파일 밖"},
    };
    // Each broken range must discard the whole set: no set counted, no beam read, and exactly one
    // note.
    for (const Case& c : cases) {
        const MdpbReading r = withEntry(c.first, c.last);
        EXPECT_EQ(r.counts.beamSets, 0) << c.note;
        EXPECT_TRUE(r.beams.empty());
        ASSERT_EQ(r.notes.size(), 1u) << c.note;
        EXPECT_NE(r.notes[0].find(c.note), std::string::npos) << r.notes[0];
    }
    {  // a column name near the end: its section record would lie past the end
        // The 32-byte rebar record placed in front (8 bars, 3 per side, D19, dO 50) puts the name
        // "C7" at 0x60. Its section at name + 0x3B0 = 0x410 lies beyond the 0x120-byte file, so
        // the name and record are counted but no column is produced.
        std::string f(0x100, '\0');
        putText(f, 0x40, 28, "C7");
        std::string rec(0x20, '\0');
        putI32(rec, 0, 8);
        putI32(rec, 4, 3);
        putText(rec, 8, 16, "D19");
        putF64(rec, 24, 50);
        const MdpbReading r = parseMdpb(rec + f);
        EXPECT_EQ(r.counts.colNames, 1);
        EXPECT_EQ(r.counts.colRecords, 1);
        EXPECT_TRUE(r.cols.empty());
        ASSERT_EQ(r.notes.size(), 1u);
        EXPECT_NE(r.notes[0].find("기둥 C7"), std::string::npos) << r.notes[0];
    }
    // Every cut of the file reads without a failure; the whole file reads everything.
    for (size_t n = 0; n < good.size(); n += 97) (void)parseMdpb(good.substr(0, n));
    EXPECT_EQ(parseMdpb(good).beams.size(), 1u);
}

TEST(Mdpb, BrokenCompressionIsRefused) {
    const std::string z = gzip(fx::build({fx::Beam{}}));
    // Two broken streams: the first half of a valid gzip file, and its first two bytes followed by
    // filler.
    for (const std::string& bad : {z.substr(0, z.size() / 2), z.substr(0, 2) + std::string(40, 'x')}) {
        const MdpbReading r = parseMdpb(bad);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.error.empty());
    }
    // The intact stream must unpack to exactly the bytes that were built.
    const Unpacked u = unpack(z);
    ASSERT_TRUE(u.ok);
    EXPECT_EQ(u.payload, fx::build({fx::Beam{}}));
}

}  // namespace
}  // namespace kesto::designplus
