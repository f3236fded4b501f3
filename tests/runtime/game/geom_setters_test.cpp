// The geometry unit's GTE register setters and the H reader, on the real
// GTE, through the dispatcher.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kMatrix = 0x80100000u;

TEST(GeomSetters, MatrixLoadersCopyFiveWordsAndDropThePad) {
    struct Loader {
        u32 fn, first;
    } loaders[] = {{0x8006CD14u, 0}, {0x8006CD44u, 8}, {0x8006CD74u, 16}};
    for (const Loader& l : loaders) {
        GuestHarness h;
        prepare(h);
        put_words(h, kMatrix, {0x00011000u, 0xFFFE0002u, 0x7FFF8000u, 0x12345678u, 0xABCDFFFFu, 1, 2, 3});
        h.cpu().gpr[V0] = 0x5555u;
        expect_returned(h.call(l.fn, {kMatrix}));
        const CPUState& c = h.cpu();
        EXPECT_EQ(c.gte_ctrl[l.first + 0], 0x00011000u);
        EXPECT_EQ(c.gte_ctrl[l.first + 1], 0xFFFE0002u);
        EXPECT_EQ(c.gte_ctrl[l.first + 2], 0x7FFF8000u);
        EXPECT_EQ(c.gte_ctrl[l.first + 3], 0x12345678u);
        // m22 = -1 with a pad: the 16-bit register reads back -1.
        EXPECT_EQ(gte_read_ctrl(&h.cpu(), l.first + 4), 0xFFFFFFFFu);
        EXPECT_EQ(c.gte_ctrl[5], 0u);  // the translation is not touched
        EXPECT_EQ(c.gpr[8 + 4], 0xABCDFFFFu);  // t4 = word 4
        EXPECT_EQ(c.gpr[V0], 0x5555u);
    }
}

TEST(GeomSetters, TranslationColoursOffsetAndDistance) {
    GuestHarness h;
    prepare(h);
    put_words(h, kMatrix, {9, 9, 9, 9, 9, 0xFFFFFFF0u, 70000, 0x80000000u});
    expect_returned(h.call(0x8006CDA4u, {kMatrix}));
    EXPECT_EQ(h.cpu().gte_ctrl[5], 0xFFFFFFF0u);
    EXPECT_EQ(h.cpu().gte_ctrl[6], 70000u);
    EXPECT_EQ(h.cpu().gte_ctrl[7], 0x80000000u);
    EXPECT_EQ(h.cpu().gte_ctrl[0], 0u);

    struct Colour {
        u32 fn, first;
    } colours[] = {{0x8006CDD4u, 13}, {0x8006CDF4u, 21}};
    for (const Colour& k : colours) {
        expect_returned(h.call(k.fn, {255, 128, 0x10000001u}));
        EXPECT_EQ(h.cpu().gte_ctrl[k.first], 4080u);
        EXPECT_EQ(h.cpu().gte_ctrl[k.first + 1], 2048u);
        EXPECT_EQ(h.cpu().gte_ctrl[k.first + 2], 0x10u);  // bits out of bit 31 are lost
        EXPECT_EQ(h.cpu().gpr[A0], 4080u);                // the arguments hold the shifted values
    }
    struct Offset {
        u32 x, y, ofx, ofy;
    } offsets[] = {{0xFFFFFFFFu, 0, 0xFFFF0000u, 0}, {160, 120, 160u << 16, 120u << 16}};
    for (const Offset& k : offsets) {
        expect_returned(h.call(0x8006CE14u, {k.x, k.y}));
        EXPECT_EQ(h.cpu().gte_ctrl[24], k.ofx);
        EXPECT_EQ(h.cpu().gte_ctrl[25], k.ofy);
    }
    struct Distance {
        u32 set, read;
    } distances[] = {{1000, 1000}, {32767, 32767}, {32768, 0xFFFF8000u}, {65535, 0xFFFFFFFFu}, {0x12345u, 0x2345u}};
    for (const Distance& k : distances) {
        expect_returned(h.call(0x8006CE34u, {k.set}));
        h.cpu().gpr[V0] = 0;
        expect_returned(h.call(0x8006CDC4u));
        EXPECT_EQ(h.cpu().gpr[V0], k.read) << k.set;
    }
}

}  // namespace
}  // namespace geomtest
