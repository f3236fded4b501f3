// The geometry unit's projection routines on the real GTE, set up as the
// game does it: start-up, a rotation built from angles (0, 0, 1024), the
// register setters, then one, three and four vertices at depth H, where
// the perspective scale is exactly 1 and the screen position is the offset
// plus the rotated x, y.
#include <gmock/gmock.h>

#include "geom_fixture.h"

namespace geomtest {
namespace {

constexpr u32 kOne = 0x8006D054u, kFour = 0x8006D084u, kThree = 0x8006D104u, kFourAvg = 0x8006D164u;
constexpr u32 kAngles = 0x80100000u, kMat = 0x80100020u, kVerts = 0x80100100u, kOut = 0x80100200u;
constexpr i32 kH = 1000, kOfx = 160, kOfy = 120;

void set_up_view(GuestHarness& h) {
    prepare(h);
    h.stub(0x80077F50u);
    expect_returned(h.call(0x8006BCECu));  // start-up
    const i16 angles[3] = {0, 0, 1024};
    h.write_ram(kAngles, angles, sizeof angles);
    expect_returned(h.call(0x8006D234u, {kAngles, kMat}));
    h.write_word(kMat + 20, 0);
    h.write_word(kMat + 24, 0);
    h.write_word(kMat + 28, kH);
    expect_returned(h.call(0x8006CD14u, {kMat}));
    expect_returned(h.call(0x8006CDA4u, {kMat}));
    expect_returned(h.call(0x8006CE14u, {kOfx, kOfy}));
    expect_returned(h.call(0x8006CE34u, {kH}));
}

void put_vertex(GuestHarness& h, u32 i, i16 x, i16 y, i16 z) {
    const i16 v[4] = {x, y, z, 0x5555};
    h.write_ram(kVerts + 8u * i, v, sizeof v);
}
// The screen word of (x, y, 0) turned a quarter turn about z at depth H.
u32 screen(i16 x, i16 y) {
    const i32 sx = kOfx - y, sy = kOfy + x;
    return (static_cast<u32>(sx) & 0xFFFFu) | (static_cast<u32>(sy) << 16);
}
// IR0 at depth H: (DQB + DQA * 1.0) >> 12, clamped to 0..4096.
u32 depth_cue() {
    const i64 v = (static_cast<i64>(0x01400000) + static_cast<i64>(-4194) * 0x10000) >> 12;
    return static_cast<u32>(v < 0 ? 0 : v > 4096 ? 4096 : v);
}

TEST(GeomProject, OneVertexAtDepthH) {
    GuestHarness h;
    set_up_view(h);
    put_vertex(h, 0, 30, -20, 0);
    expect_returned(h.call(kOne, {kVerts, kOut, kOut + 4, kOut + 8}));
    EXPECT_EQ(h.read_word(kOut), screen(30, -20));
    EXPECT_EQ(h.read_word(kOut + 4), depth_cue());
    EXPECT_EQ(h.read_word(kOut + 8) & 0x80000000u, 0u);
    EXPECT_EQ(h.cpu().gpr[V0], static_cast<u32>(kH / 4));
    // A vertex at the eye's depth: depth below 4 gives 0, with the error flag.
    put_vertex(h, 0, 0, 0, -kH);
    expect_returned(h.call(kOne, {kVerts, kOut, kOut + 4, kOut + 8}));
    EXPECT_EQ(h.cpu().gpr[V0], 0u);
    EXPECT_NE(h.read_word(kOut + 8) & 0x80000000u, 0u);
}

TEST(GeomProject, ThreeAndFourVertices) {
    GuestHarness h;
    set_up_view(h);
    const i16 xy[4][2] = {{10, 20}, {-40, 5}, {0, -60}, {70, 70}};
    for (u32 i = 0; i < 4; ++i) put_vertex(h, i, xy[i][0], xy[i][1], 0);
    const u32 sp = GuestHarness::kStackTop;
    // Four vertices: stack arguments 5-10 name the output words.
    for (u32 fn : {kFour, kFourAvg}) {
        for (u32 k = 0; k < 6; ++k) h.write_word(sp + 16u + 4u * k, kOut + 4u * k);
        h.cpu().gpr[SP] = sp;
        expect_returned(h.call(fn, {kVerts, kVerts + 8, kVerts + 16, kVerts + 24}));
        for (u32 i = 0; i < 4; ++i) EXPECT_EQ(h.read_word(kOut + 4u * i), screen(xy[i][0], xy[i][1])) << i;
        EXPECT_EQ(h.read_word(kOut + 16), depth_cue());
        EXPECT_EQ(h.read_word(kOut + 20) & 0x80000000u, 0u);
        const u32 want = fn == kFour ? kH / 4 : (256u * 4u * kH) >> 12;
        EXPECT_EQ(h.cpu().gpr[V0], want);
    }
    // Three vertices: a3, then stack arguments 5-8.
    for (u32 k = 0; k < 4; ++k) h.write_word(sp + 16u + 4u * k, kOut + 4u + 4u * k);
    expect_returned(h.call(kThree, {kVerts, kVerts + 8, kVerts + 16, kOut}));
    for (u32 i = 0; i < 3; ++i) EXPECT_EQ(h.read_word(kOut + 4u * i), screen(xy[i][0], xy[i][1])) << i;
    EXPECT_EQ(h.read_word(kOut + 12), depth_cue());
    EXPECT_EQ(h.cpu().gpr[V0], (341u * 3u * kH) >> 12);

    // Flags of the first transformation carry into the stored word; and the
    // flags win over the fourth screen word when both name one word.
    put_vertex(h, 0, 0, 0, -kH);
    for (u32 k = 0; k < 6; ++k) h.write_word(sp + 16u + 4u * k, kOut + 4u * k);
    h.write_word(sp + 16u + 20u, kOut + 12);
    expect_returned(h.call(kFour, {kVerts, kVerts + 8, kVerts + 16, kVerts + 24}));
    EXPECT_NE(h.read_word(kOut + 12) & 0x80000000u, 0u);
    // All four the same vertex: equal screen words, the one-vertex depth.
    put_vertex(h, 0, 12, 34, 0);
    for (u32 k = 0; k < 6; ++k) h.write_word(sp + 16u + 4u * k, kOut + 4u * k);
    expect_returned(h.call(kFour, {kVerts, kVerts, kVerts, kVerts}));
    for (u32 i = 0; i < 4; ++i) EXPECT_EQ(h.read_word(kOut + 4u * i), screen(12, 34));
    EXPECT_EQ(h.cpu().gpr[V0], static_cast<u32>(kH / 4));
}

}  // namespace
}  // namespace geomtest
