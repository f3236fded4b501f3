// The box test and the turn of a short vector through the dispatcher. The
// geometry routines are stubbed: the matrix stub checks the angle triple
// the routine put on its stack, the product stub writes chosen s32 words,
// whose low halves must land in the output.
#include <gmock/gmock.h>

#include "game_task_fixture.h"

namespace gtasktest {
namespace {

constexpr u32 kBoxTest = 0x80037E00u, kTurn = 0x80037D6Cu;
constexpr u32 kPoint = 0x80100000u, kBox = 0x80100020u;

TEST(GameTaskVector, BoxTestEdgesAreInclusiveAndUnsigned) {
    struct Case {
        i32 x, z;
        u32 x0, z0, w, d, inside;
    };
    const Case cases[] = {
        {100, 200, 100, 200, 50, 60, 1},       // both low edges
        {150, 260, 100, 200, 50, 60, 1},       // both high edges
        {151, 230, 100, 200, 50, 60, 0},       // one past x
        {99, 230, 100, 200, 50, 60, 0},        // one below x: wraps
        {120, 261, 100, 200, 50, 60, 0},       // one past z
        {120, 199, 100, 200, 50, 60, 0},       // one below z
        {7, 9, 7, 9, 0, 0, 1},                 // a box of one point
        {-5, 10, 0, 0, 0xFFFF, 0xFFFF, 0},     // negative coordinates never inside
        {65535 + 65535, 0, 65535, 0, 65535, 0, 1},  // edges of the unsigned range
    };
    for (const Case& c : cases) {
        Unit u;
        u.h.write_word(kPoint, static_cast<u32>(c.x));
        u.h.write_word(kPoint + 4u, 0xDEADBEEFu);  // y never matters
        u.h.write_word(kPoint + 8u, static_cast<u32>(c.z));
        put_half(u.h, kBox, c.x0);
        put_half(u.h, kBox + 2u, c.z0);
        put_half(u.h, kBox + 4u, c.w);
        put_half(u.h, kBox + 6u, c.d);
        EXPECT_EQ(u.call(kBoxTest, {kPoint, kBox}), c.inside) << c.x << "," << c.z;
    }
}

TEST(GameTaskVector, TurnStoresTheLowHalvesOfTheProduct) {
    constexpr u32 kIn = 0x1F8003C8u, kOut = 0x1F8003C8u;  // the probes pass one vector for both
    Unit u;
    u32 angles[3] = {0xFFFF, 0xFFFF, 0xFFFF};
    u32 matrix_arg = 0, product_args[3] = {};
    u.h.stub(0x8006D234u, [&](CPUState& c) {
        for (u32 i = 0; i < 3; ++i) {
            u8 b[2];
            u.h.read_ram(c.gpr[A0] + 2u * i, b, 2);
            angles[i] = b[0] | (b[1] << 8u);
        }
        matrix_arg = c.gpr[A1];
        c.gpr[V0] = c.gpr[A1];
    });
    u.h.stub(0x8006CB04u, [&](CPUState& c) {
        product_args[0] = c.gpr[A0];
        product_args[1] = c.gpr[A1];
        product_args[2] = c.gpr[A2];
        const u8 words[12] = {0x34, 0x12, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x80, 0xFE, 0x7F};
        u.h.write_scratchpad(0x3D0, words, 12);
        c.gpr[V0] = c.gpr[A2];
    });
    RunReport r;
    u.call(kTurn, {0xFC00u, kIn, kOut}, &r);  // -1024
    EXPECT_EQ(angles[0], 0u);
    EXPECT_EQ(angles[1], 0xFC00u);
    EXPECT_EQ(angles[2], 0u);
    EXPECT_EQ(matrix_arg, 0x1F8003E0u);
    EXPECT_EQ(product_args[0], 0x1F8003E0u);
    EXPECT_EQ(product_args[1], kIn);
    EXPECT_EQ(product_args[2], 0x1F8003D0u);
    u8 out[6];
    u.h.read_ram(kOut, out, 6);
    EXPECT_EQ(out[0] | (out[1] << 8), 0x1234);  // truncated, not saturated
    EXPECT_EQ(out[2] | (out[3] << 8), 0xFFFF);
    EXPECT_EQ(out[4] | (out[5] << 8), 0x8000);
    EXPECT_EQ(u.h.cpu().gpr[SP], GuestHarness::kStackTop);
}

}  // namespace
}  // namespace gtasktest
