// GTE commands on hand-computed vectors: perspective division and its
// table, projection with sf/lm, saturation of every limit with its FLAG bit,
// NCLIP, AVSZ, colour and depth-cue commands, MVMVA (including cv = 2 and the
// reserved matrix), SQR, OP, GPF, GPL, and undefined opcodes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "runtime/core/cycles.h"
#include "runtime/core/gte.h"
#include "runtime/core/gte_state.h"
#include "runtime/core/icache.h"
#include "runtime/gpu/gpu.h"

using namespace Corvane::GTE;

namespace {

constexpr u32 SF = 1u << 19, LM = 1u << 10;
constexpr u32 cmd(u32 op, u32 extra = 0) { return op | extra; }
constexpr u32 mvmva(u32 mx, u32 v, u32 cv, u32 extra = 0) { return 0x12u | (mx << 17) | (v << 15) | (cv << 13) | extra; }
inline u32 pack(i32 lo, i32 hi) { return (static_cast<u32>(lo) & 0xFFFFu) | (static_cast<u32>(hi) << 16); }

struct GteCommands : ::testing::Test {
    CPUState cpu{};
    void data(u32 r, u32 v) { gte_write_data(&cpu, r, v); }
    void ctrl(u32 r, u32 v) { gte_write_ctrl(&cpu, r, v); }
    u32 d(u32 r) { return gte_read_data(&cpu, r); }
    i32 sd(u32 r) { return static_cast<i32>(gte_read_data(&cpu, r)); }
    u32 flag() { return gte_read_ctrl(&cpu, 31); }
    void run(u32 c) { psx_hle_gte_execute(&cpu, c); }
    void identity_rotation() {
        ctrl(0, 0x1000u);
        ctrl(1, 0);
        ctrl(2, 0x1000u);
        ctrl(3, 0);
        ctrl(4, 0x1000u);
    }
};

// Entries of the reciprocal table and quotients worked out apart from the code, from the
// published formula max(0, (0x40000 / (0x100 + i) + 1) / 2 - 0x101) and the division
// steps (by hand, and by the Python reference model in this folder).
TEST(GteDivision, TableAndQuotientsMatchValuesWorkedOutIndependently) {
    const struct {
        u32 index;
        u8 value;
    } entries[] = {{0, 0xFF},   {1, 0xFD},   {2, 0xFB},   {8, 0xEF},   {9, 0xEE},  {16, 0xE1}, {64, 0x99},
                   {100, 0x6F}, {127, 0x55}, {128, 0x54}, {200, 0x1E}, {254, 0x00}, {255, 0x00}, {256, 0x00}};
    const u8* table = gte_div_table();
    for (const auto& e : entries) EXPECT_EQ(table[e.index], e.value) << e.index;
    const struct {
        u32 h, sz3, quotient;  // H / SZ3 in 16.16, rounded
    } pairs[] = {{1, 3, 0x5555},         {300, 1000, 0x4CCD},      {1000, 1001, 0xFFBF}, {0x7FFF, 0x4000, 0x1FFFC},
                 {12345, 23456, 0x86BC}, {100, 0x8000, 0xC8},      {0xFFFF, 0x8001, 0x1FFFA}, {2, 0x7FFF, 4}};
    for (const auto& p : pairs) {
        bool ovf = true;
        EXPECT_EQ(gte_divide(p.h, p.sz3, &ovf), p.quotient) << p.h << " / " << p.sz3;
        EXPECT_FALSE(ovf);
    }
}

TEST(GteDivision, EqualDistanceGivesOneAndTooCloseSaturates) {
    bool ovf;
    for (u32 h : {1u, 2u, 3u, 0x100u, 999u, 1000u, 0x8000u}) {
        EXPECT_EQ(gte_divide(h, h, &ovf), 0x10000u) << h;
        EXPECT_FALSE(ovf);
    }
    // The console's reciprocal rounds some equal pairs just below 1.0.
    EXPECT_EQ(gte_divide(0x7FFF, 0x7FFF, &ovf), 0xFFFFu);
    EXPECT_EQ(gte_divide(0xFFFF, 0xFFFF, &ovf), 0xFFFFu);
    EXPECT_EQ(gte_divide(1000, 0, &ovf), 0x1FFFFu);
    EXPECT_TRUE(ovf);
    EXPECT_EQ(gte_divide(1000, 500, &ovf), 0x1FFFFu);  // H >= 2 * SZ3
    EXPECT_TRUE(ovf);
    EXPECT_EQ(gte_divide(999, 500, &ovf), 0x1FF7Du);  // just below: the table's rounding
    EXPECT_FALSE(ovf);
    EXPECT_EQ(gte_divide(0, 1, &ovf), 0u);
    EXPECT_EQ(gte_divide(100, 400, &ovf), 0x4000u);
}

TEST_F(GteCommands, RtpsAtTheProjectionPlane) {
    ctrl(7, 1000);  // TRZ
    ctrl(26, 1000);
    identity_rotation();
    run(cmd(0x01, SF));
    EXPECT_EQ(d(19), 1000u);
    EXPECT_EQ(d(14), 0u);
    EXPECT_EQ(d(8), 0u);
    EXPECT_EQ(flag(), 0u);
    EXPECT_EQ(d(24), 0u);  // MAC0 = Q * DQA + DQB
    ctrl(27, 0x100);      // DQA
    ctrl(28, 0x1000);     // DQB
    run(cmd(0x01, SF));
    EXPECT_EQ(d(24), 0x10000u * 0x100u + 0x1000u);
    EXPECT_EQ(d(8), 0x1000u);  // IR0 saturated at 0x1000
    EXPECT_EQ(flag(), 1u << 12);
}

TEST_F(GteCommands, RtpsProjectsOffsetsAndSaturatesTheScreen) {
    identity_rotation();
    ctrl(7, 1000);
    ctrl(26, 1000);                  // Q = 1.0
    ctrl(24, 160u << 16);            // OFX
    ctrl(25, 120u << 16);            // OFY
    data(0, pack(100, -50));
    data(1, 0);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(14), pack(160 + 100, 120 - 50));
    EXPECT_EQ(d(9), 100u);
    EXPECT_EQ(sd(10), -50);
    EXPECT_EQ(flag(), 0u);
    data(0, pack(2000, -2000));      // far off screen: SX2 / SY2 saturate
    run(cmd(0x01, SF));
    EXPECT_EQ(d(14), pack(0x3FF, -0x400));
    EXPECT_EQ(flag(), 0x80000000u | (1u << 14) | (1u << 13));
}

TEST_F(GteCommands, RtpsWithoutShiftAndWithLm) {
    identity_rotation();
    ctrl(7, 0x9);
    ctrl(26, 0);
    data(0, pack(-3, 0x10));
    data(1, 0);
    // sf = 0: MAC3 = 9 << 12 = 0x9000 saturates IR3 without FLAG bit 22.
    run(cmd(0x01));
    EXPECT_EQ(d(27), 0x9000u);
    EXPECT_EQ(d(11), 0x7FFFu);
    EXPECT_EQ(sd(25), -3 * 0x1000);
    EXPECT_EQ(sd(9), -0x3000);
    EXPECT_EQ(flag() & (1u << 22), 0u);
    // lm = 1: negative IR1 saturates to 0 with FLAG bit 24.
    run(cmd(0x01, LM));
    EXPECT_EQ(d(9), 0u);
    EXPECT_EQ(flag() & (1u << 24), 1u << 24);
    // sf = 1 with z >> 12 = 0x8000: IR3 saturates with FLAG bit 22.
    ctrl(7, 0x8000);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(11), 0x7FFFu);
    EXPECT_EQ(d(19), 0x8000u);
    EXPECT_NE(flag() & (1u << 22), 0u);
}

TEST_F(GteCommands, RtpsDepthAndMacLimits) {
    identity_rotation();
    // Negative depth: SZ3 saturates to 0, division overflows.
    ctrl(7, static_cast<u32>(-5));
    ctrl(26, 100);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(19), 0u);
    EXPECT_EQ(flag(), 0x80000000u | (1u << 18) | (1u << 17));
    // Depth beyond 16 bits: SZ3 = 0xFFFF with bit 18.
    ctrl(7, 0x20000);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(19), 0xFFFFu);
    EXPECT_EQ(flag() & (1u << 18), 1u << 18);
    // A translation of 2^31 - 1 plus a positive product passes 2^43: bit 30.
    ctrl(5, 0x7FFFFFFFu);
    ctrl(0, 0x7FFFu);
    data(0, 0x7FFFu);
    run(cmd(0x01, SF));
    EXPECT_NE(flag() & (1u << 30), 0u);
    EXPECT_NE(flag() & (1u << 24), 0u);
    ctrl(5, 0x80000000u);
    ctrl(0, 0x8000u);
    run(cmd(0x01, SF));
    EXPECT_NE(flag() & (1u << 27), 0u);
}

TEST_F(GteCommands, RtptKeepsTheFlagsOfEveryVertex) {
    identity_rotation();
    ctrl(7, 1000);
    ctrl(26, 1000);
    data(0, pack(0x7FFF, 0));  // vertex 0: MAC1 = 0x7FFF after the shift, fine
    data(1, 0);
    data(2, pack(0, 0));
    data(3, 0);
    data(4, pack(1, 2));
    data(5, 0);
    run(cmd(0x30, LM | SF));
    EXPECT_EQ(d(12), pack(0x3FF, 0));  // vertex 0 clamped on screen
    EXPECT_EQ(d(13), pack(0, 0));
    EXPECT_EQ(d(14), pack(1, 2));
    EXPECT_NE(flag() & (1u << 14), 0u);
    EXPECT_EQ(d(16), 0u);  // SZ FIFO shifted three times
    EXPECT_EQ(d(17), 1000u);
}

TEST_F(GteCommands, NclipSignedAreaAndLimits) {
    data(12, pack(0, 0));
    data(13, pack(10, 0));
    data(14, pack(0, 10));
    run(cmd(0x06));
    EXPECT_EQ(sd(24), 100);
    data(12, pack(0, 10));
    data(13, pack(10, 0));
    data(14, pack(0, 0));
    run(cmd(0x06));
    EXPECT_EQ(sd(24), -100);
    data(12, pack(-1024, -1024));
    data(13, pack(1023, -1024));
    data(14, pack(-1024, 1023));
    run(cmd(0x06));
    EXPECT_EQ(sd(24), 2047 * 2047);
    EXPECT_EQ(flag(), 0u);
    // Full 16-bit registers overflow MAC0.
    data(12, pack(-0x8000, -0x8000));
    data(13, pack(0x7FFF, -0x8000));
    data(14, pack(-0x8000, 0x7FFF));
    run(cmd(0x06));
    EXPECT_EQ(flag(), 0x80000000u | (1u << 16));
}

TEST_F(GteCommands, AverageDepth) {
    ctrl(29, 0x155);
    data(17, 0xFFFF);
    data(18, 0xFFFF);
    data(19, 0xFFFF);
    run(cmd(0x2D));
    EXPECT_EQ(d(24), 0x3FEFC01u);
    EXPECT_EQ(d(7), 0x3FEFu);
    EXPECT_EQ(flag(), 0u);
    ctrl(29, 0x1000);
    run(cmd(0x2D));
    EXPECT_EQ(d(24), 0x2FFFD000u);
    EXPECT_EQ(d(7), 0xFFFFu);
    EXPECT_EQ(flag(), 0x80000000u | (1u << 18));
    ctrl(30, static_cast<u32>(-1));
    data(16, 5);
    run(cmd(0x2E));
    EXPECT_EQ(d(7), 0u);
    EXPECT_EQ(flag(), 0x80000000u | (1u << 18));
    ctrl(30, 0x7FFF);  // 0x7FFF * 4 * 0xFFFF passes 31 bits
    data(16, 0xFFFF);
    run(cmd(0x2E));
    EXPECT_EQ(flag() & (1u << 16), 1u << 16);
}

TEST_F(GteCommands, DepthCueing) {
    ctrl(21, 0x100);  // RFC
    ctrl(22, 0x200);
    ctrl(23, 0xFFF);
    data(8, 0x1000);  // IR0
    data(6, 0x11000000u);
    run(cmd(0x10, SF));
    EXPECT_EQ(d(25), 0x100u);
    EXPECT_EQ(d(22), 0x11000000u | (0x10u) | (0x20u << 8) | (0xFFu << 16));
    EXPECT_EQ(flag(), 0u);
    // IR0 = 0 keeps the colour and its code.
    data(8, 0);
    data(6, 0x7F406080u);
    run(cmd(0x10, SF));
    EXPECT_EQ(d(22), 0x7F406080u);
    // The first stage is not clamped at 0 even with lm.
    ctrl(21, 0);
    data(6, 0x000000FFu);
    data(8, 0x800);
    run(cmd(0x10, SF | LM));
    EXPECT_EQ(d(22) & 0xFFu, 127u);
}

TEST_F(GteCommands, ColourSaturationFlagsStayOutOfTheSummary) {
    ctrl(21, 0);
    data(8, 0x1000);
    data(9, 4095);
    data(10, 4096);
    data(11, static_cast<u32>(-1));
    run(cmd(0x3D, SF));  // GPF copies IR into MAC
    EXPECT_EQ(d(25), 4095u);
    EXPECT_EQ(d(22), 0xFFu | (0xFFu << 8));
    EXPECT_EQ(flag(), (1u << 20) | (1u << 19));
}

TEST_F(GteCommands, DpctRunsTheColourFifoInOrder) {
    ctrl(21, 0);
    ctrl(22, 0);
    ctrl(23, 0);
    data(8, 0);  // IR0 = 0: each colour passes unchanged
    data(20, 0x00102030u);
    data(21, 0x00405060u);
    data(22, 0x00708090u);
    data(6, 0xAB000000u);
    run(cmd(0x2A, SF));
    EXPECT_EQ(d(20), 0xAB102030u);
    EXPECT_EQ(d(21), 0xAB405060u);
    EXPECT_EQ(d(22), 0xAB708090u);
}

TEST_F(GteCommands, NormalColourLighting) {
    // Light matrix picks x, colour matrix the identity, background 0:
    // NCS of (0x1000, 0, 0) gives a white-ish 0xFF... colour in each channel.
    ctrl(8, 0x1000);
    ctrl(9, 0);
    ctrl(10, 0x1000);
    ctrl(11, 0);
    ctrl(12, 0x1000);
    ctrl(16, 0x1000);
    ctrl(17, 0);
    ctrl(18, 0x1000);
    ctrl(19, 0);
    ctrl(20, 0x1000);
    data(0, pack(0x800, 0x400));
    data(1, 0x200);
    run(cmd(0x1E, SF));
    EXPECT_EQ(d(9), 0x800u);
    EXPECT_EQ(d(10), 0x400u);
    EXPECT_EQ(d(11), 0x200u);
    EXPECT_EQ(d(22) & 0xFFFFFFu, 0x80u | (0x40u << 8) | (0x20u << 16));
    // NCCS multiplies by RGBC: (0x80 * 0x800 * 16) >> 12 = 0x400 -> colour 0x40.
    data(6, 0x00808080u);
    run(cmd(0x1B, SF));
    EXPECT_EQ(d(25), 0x400u);
    EXPECT_EQ(d(22) & 0xFFu, 0x40u);
    // NCT / NCCT process the three vectors.
    data(2, pack(0x100, 0));
    data(3, 0);
    data(4, pack(0, 0));
    data(5, 0x300);
    run(cmd(0x3F, SF));
    EXPECT_EQ(d(21) & 0xFFu, 0x08u);  // vertex 1: (0x80 * 0x100 * 16) >> 12 >> 4
    EXPECT_EQ(d(22) >> 16 & 0xFFu, 0x18u);
    // A negative light dot product saturates IR with lm.
    data(0, pack(-0x800, 0));
    run(cmd(0x1E, SF | LM));
    EXPECT_EQ(d(9), 0u);
    EXPECT_NE(flag() & (1u << 24), 0u);
}

TEST_F(GteCommands, LightColourAccumulationOverflow) {
    ctrl(13, 0x7FFFFFFF);  // RBK * 4096 + LR1 * IR1 passes 2^43
    ctrl(16, 0x7FFF);
    data(9, 0x7FFF);
    run(cmd(0x1C, SF));    // CC
    EXPECT_NE(flag() & (1u << 30), 0u);
    EXPECT_NE(flag() & 0x80000000u, 0u);
}

TEST_F(GteCommands, MvmvaSelectors) {
    identity_rotation();
    ctrl(5, 1);
    ctrl(6, 2);
    ctrl(7, 3);
    data(2, pack(10, 20));
    data(3, 30);
    run(mvmva(0, 1, 0, SF));
    EXPECT_EQ(d(25), 11u);
    EXPECT_EQ(d(26), 22u);
    EXPECT_EQ(d(27), 33u);
    // v = 3 (IR), cv = 3 (none), sf = 0: MAC = 0x1000 * IR.
    data(9, 2);
    data(10, static_cast<u32>(-3));
    data(11, 4);
    run(mvmva(0, 3, 3));
    EXPECT_EQ(d(25), 0x2000u);
    EXPECT_EQ(sd(26), -0x3000);
    EXPECT_EQ(d(9), 0x2000u);
    EXPECT_EQ(sd(10), -0x3000);
    data(9, 2);
    data(10, static_cast<u32>(-3));
    data(11, 4);
    run(mvmva(0, 3, 3, LM));
    EXPECT_EQ(d(10), 0u);
    EXPECT_EQ(flag(), 0x80000000u | (1u << 23));
}

TEST_F(GteCommands, MvmvaReservedMatrix) {
    ctrl(0, pack(0, 0));
    ctrl(1, pack(7, 0));   // RT13 = 7
    ctrl(2, pack(9, 0));   // RT22 = 9
    data(6, 0x00000003u);  // R = 3
    data(8, 0x100);        // IR0
    data(9, 0x1000);
    data(10, 0x2000);
    data(11, 0x3000);
    run(mvmva(3, 3, 3, SF));
    EXPECT_EQ(sd(25), (-(3 << 4) * 0x1000 + (3 << 4) * 0x2000 + 0x100 * 0x3000) >> 12);
    EXPECT_EQ(sd(26), (7 * 0x6000) >> 12);
    EXPECT_EQ(sd(27), (9 * 0x6000) >> 12);
}

TEST_F(GteCommands, MvmvaFarColourDropsTheFirstTerm) {
    identity_rotation();
    ctrl(21, 0x10);
    ctrl(22, 0x10);
    ctrl(23, 0x10);
    data(0, pack(0x100, 0x200));
    data(1, 0x300);
    run(mvmva(0, 0, 2, SF));
    // Row 1: only RT12 * vy + RT13 * vz reach the result (both 0).
    EXPECT_EQ(d(25), 0u);
    EXPECT_EQ(d(26), 0x200u);
    EXPECT_EQ(d(27), 0x300u);
    EXPECT_EQ(flag(), 0u);
    // A far colour large enough that (FC * 4096 + m * vx) >> 12 leaves 16 bits
    // sets the IR bit although IR1 itself is in range.
    ctrl(21, 0x8000);
    run(mvmva(0, 0, 2, SF));
    EXPECT_EQ(d(9), 0u);
    EXPECT_EQ(flag(), 0x80000000u | (1u << 24));
}

TEST_F(GteCommands, SquareOuterProductAndInterpolation) {
    data(9, static_cast<u32>(-0x8000));
    data(10, 3);
    data(11, 0);
    run(cmd(0x28));
    EXPECT_EQ(d(25), 0x40000000u);
    EXPECT_EQ(d(9), 0x7FFFu);
    EXPECT_EQ(d(10), 9u);
    EXPECT_EQ(flag(), 0x80000000u | (1u << 24));
    ctrl(0, 0x1000);
    ctrl(2, 0x1000);
    ctrl(4, 0x1000);
    data(9, 0x1000);
    data(10, 0);
    data(11, 0);
    run(cmd(0x0C, SF));
    EXPECT_EQ(d(25), 0u);
    EXPECT_EQ(d(26), 0x1000u);
    EXPECT_EQ(sd(27), -0x1000);
    // GPL adds to the previous MAC.
    data(8, 0x800);
    data(9, 0x100);
    data(10, 0x200);
    data(11, 0x300);
    data(25, 0x10);
    data(26, 0x20);
    data(27, 0x30);
    run(cmd(0x3E, SF));
    EXPECT_EQ(d(25), 0x10u + 0x80u);
    EXPECT_EQ(d(26), 0x20u + 0x100u);
    EXPECT_EQ(d(27), 0x30u + 0x180u);
    // INTPL towards FC with IR0 = 0x1000 gives FC.
    ctrl(21, 0x40);
    ctrl(22, 0x50);
    ctrl(23, 0x60);
    data(8, 0x1000);
    run(cmd(0x11, SF));
    EXPECT_EQ(d(25), 0x40u);
    EXPECT_EQ(d(27), 0x60u);
}

TEST_F(GteCommands, OnlyIr3SaturatedLeavesTheSummaryClear) {
    data(9, 0);
    data(10, 0);
    data(11, static_cast<u32>(-5));
    run(cmd(0x28, LM));  // squares are positive: nothing saturates
    EXPECT_EQ(flag(), 0u);
    data(11, 0x1000);
    run(cmd(0x28));      // 0x1000000 saturates IR3 only
    EXPECT_EQ(flag(), 1u << 22);
}

TEST_F(GteCommands, ExecuteStartsTheBusyTime) {
    cpu.gte_ready = 0;
    const u64 now = psx_get_cycle_count();
    gte_execute(&cpu, cmd(0x30));
    EXPECT_EQ(cpu.gte_ready, now + psx_gte_cmd_latency(0x30));
    cpu.gte_ready = 0;
    psx_hle_gte_execute(&cpu, cmd(0x30));
    EXPECT_EQ(cpu.gte_ready, 0u);
}

TEST_F(GteCommands, ProjectionHookSeesTheCommandAndTheGuestKeepsItsMatrix) {
    identity_rotation();
    ctrl(7, 1000);
    ctrl(26, 1000);
    static u32 seen;
    g_psx_projection_command = [](CPUState* c, u32 command) {
        seen = command;
        c->gte_ctrl[7] = 2000;  // the render pass moves the camera back
        return 1;
    };
    run(cmd(0x01, SF));
    g_psx_projection_command = nullptr;
    EXPECT_EQ(seen, cmd(0x01, SF));
    EXPECT_EQ(d(19), 2000u);
    EXPECT_EQ(gte_read_ctrl(&cpu, 7), 1000u);
}

TEST_F(GteCommands, FovScaleOnH) {
    EXPECT_EQ(gte_h_scaled(1000), 1000u);
    gte_set_fov_scale(1000, 1500);
    EXPECT_EQ(gte_h_scaled(1000), 666u);
    gte_set_fov_scale(2, 1);
    EXPECT_EQ(gte_h_scaled(0xFFFF), 0xFFFFu);
    gte_set_fov_scale(1, 1000);
    EXPECT_EQ(gte_h_scaled(1), 1u);
    EXPECT_EQ(gte_h_scaled(0), 0u);
    gte_set_fov_scale(0, 5);
    EXPECT_EQ(gte_h_scaled(1000), 1000u);
}

// Every FLAG bit, each from one limit on its own, with the summary bit 31
// exactly when the bit is in the summary mask.
TEST(GteFlags, EveryLimitSetsItsOwnBit) {
    struct Case {
        const char* name;
        void (*setup)(CPUState*);
        u32 command;
        u32 bit;
        u32 also = 0;  // bits the same limit necessarily brings (an overflowed MAC saturates its IR)
    };
    const Case cases[] = {
        {"MAC1+", [](CPUState* c) { gte_write_ctrl(c, 5, 0x7FFFFFFF); gte_write_ctrl(c, 0, 0x7FFF); gte_write_data(c, 0, 0x7FFF); },
         mvmva(0, 0, 0, SF | LM), 30, 1u << 24},
        {"MAC1-", [](CPUState* c) { gte_write_ctrl(c, 5, 0x80000000u); gte_write_ctrl(c, 0, 0x7FFF); gte_write_data(c, 0, 0x8000); },
         mvmva(0, 0, 0, SF | LM), 27, 1u << 24},
        {"MAC2+", [](CPUState* c) { gte_write_ctrl(c, 6, 0x7FFFFFFF); gte_write_ctrl(c, 1, 0x7FFF0000u); gte_write_data(c, 0, 0x7FFF); },
         mvmva(0, 0, 0, SF | LM), 29, 1u << 23},
        {"MAC2-", [](CPUState* c) { gte_write_ctrl(c, 6, 0x80000000u); gte_write_ctrl(c, 1, 0x7FFF0000u); gte_write_data(c, 0, 0x8000); },
         mvmva(0, 0, 0, SF | LM), 26, 1u << 23},
        {"MAC3+", [](CPUState* c) { gte_write_ctrl(c, 7, 0x7FFFFFFF); gte_write_ctrl(c, 3, 0x7FFF); gte_write_data(c, 0, 0x7FFF); },
         mvmva(0, 0, 0, SF | LM), 28, 1u << 22},
        {"MAC3-", [](CPUState* c) { gte_write_ctrl(c, 7, 0x80000000u); gte_write_ctrl(c, 3, 0x7FFF); gte_write_data(c, 0, 0x8000); },
         mvmva(0, 0, 0, SF | LM), 25, 1u << 22},
        {"IR1", [](CPUState* c) { gte_write_data(c, 9, 0x1000); }, cmd(0x28), 24},
        {"IR2", [](CPUState* c) { gte_write_data(c, 10, 0x1000); }, cmd(0x28), 23},
        {"IR3", [](CPUState* c) { gte_write_data(c, 11, 0x1000); }, cmd(0x28), 22},
        {"R", [](CPUState* c) { gte_write_data(c, 8, 0x1000); gte_write_data(c, 9, 0x1000); }, cmd(0x3D, SF), 21},
        {"G", [](CPUState* c) { gte_write_data(c, 8, 0x1000); gte_write_data(c, 10, static_cast<u32>(-16)); }, cmd(0x3D, SF), 20},
        {"B", [](CPUState* c) { gte_write_data(c, 8, 0x1000); gte_write_data(c, 11, 0x1000); }, cmd(0x3D, SF), 19},
        {"SZ3/OTZ", [](CPUState* c) { gte_write_ctrl(c, 29, static_cast<u32>(-1)); gte_write_data(c, 19, 5); }, cmd(0x2D), 18},
        {"MAC0+", [](CPUState* c) {
             gte_write_data(c, 12, pack(-0x8000, -0x8000));
             gte_write_data(c, 13, pack(0x7FFF, -0x8000));
             gte_write_data(c, 14, pack(-0x8000, 0x7FFF));
         }, cmd(0x06), 16},
        {"MAC0-", [](CPUState* c) {
             gte_write_data(c, 12, pack(-0x8000, 0x7FFF));
             gte_write_data(c, 13, pack(0x7FFF, -0x8000));
             gte_write_data(c, 14, pack(-0x8000, -0x8000));
         }, cmd(0x06), 15},
        {"SX2", [](CPUState* c) {
             gte_write_ctrl(c, 0, 0x1000); gte_write_ctrl(c, 7, 0x100); gte_write_ctrl(c, 26, 0x100);
             gte_write_data(c, 0, 0x500);
         }, cmd(0x01, SF), 14},
        {"SY2", [](CPUState* c) {
             gte_write_ctrl(c, 2, 0x1000); gte_write_ctrl(c, 7, 0x100); gte_write_ctrl(c, 26, 0x100);
             gte_write_data(c, 0, pack(0, -0x500));
         }, cmd(0x01, SF), 13},
        {"IR0", [](CPUState* c) {
             gte_write_ctrl(c, 7, 1000); gte_write_ctrl(c, 26, 1000); gte_write_ctrl(c, 28, static_cast<u32>(-1));
         }, cmd(0x01, SF), 12},
    };
    for (const Case& k : cases) {
        CPUState cpu{};
        k.setup(&cpu);
        psx_hle_gte_execute(&cpu, k.command);
        u32 expect = (1u << k.bit) | k.also;
        if (expect & 0x7F87E000u) expect |= 0x80000000u;
        EXPECT_EQ(gte_read_ctrl(&cpu, 31), expect) << k.name;
    }
    // Division overflow: SZ3 = 0 with H = 0 still divides (H < 2 * SZ3 fails).
    CPUState cpu{};
    psx_hle_gte_execute(&cpu, cmd(0x01, SF));
    EXPECT_EQ(gte_read_ctrl(&cpu, 31), 0x80000000u | (1u << 17));
}

// The widescreen factor applies only while the GPU does not present the
// frame at 4:3 (its widescreen layer answers that); both cases are checked.
TEST_F(GteCommands, WidescreenFactorAndFarExemption) {
    const bool native43 = gpu_ws_present_native_43() != 0;
    const u32 squeezed = native43 ? 16u : 12u;
    identity_rotation();
    ctrl(7, 1000);
    ctrl(26, 1000);
    data(0, pack(0x10, 0));
    data(1, 0);
    gte_set_display_aspect(16, 9);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(14) & 0xFFFFu, squeezed);  // 16 pixels squeezed by 3/4
    gte_ws_set_suppress(1);
    ctrl(7, 899);
    ctrl(26, 899);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(14) & 0xFFFFu, squeezed);
    ctrl(7, 900);
    ctrl(26, 900);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(14) & 0xFFFFu, 16u);  // far: exempt
    int mn, mx, n, far;
    gte_ws_get_sz_stats(&mn, &mx, &n, &far);
    EXPECT_EQ(mn, native43 ? 0 : 899);
    EXPECT_EQ(mx, native43 ? 0 : 900);
    EXPECT_EQ(n, native43 ? 0 : 2);
    EXPECT_EQ(far, native43 ? 0 : 1);
    gte_ws_set_suppress(0);
    gte_set_display_aspect(0, 9);
    run(cmd(0x01, SF));
    EXPECT_EQ(d(14) & 0xFFFFu, 16u);
    gte_set_display_aspect(4, 3);
}

using GteDeathTest = GteCommands;

TEST_F(GteDeathTest, UndefinedOpcodesEndTheRunWithAMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (u32 op : {0x00u, 0x02u, 0x15u, 0x3Cu}) {
        EXPECT_FALSE(gte_opcode_defined(op));
        char expect[64];
        std::snprintf(expect, sizeof expect, "GTE unknown command 0x%02X", op);
        EXPECT_EXIT(psx_hle_gte_execute(&cpu, 0x4A000000u | op), ::testing::ExitedWithCode(1), expect);
    }
    u32 defined = 0;
    for (u32 op = 0; op < 64; ++op) defined += gte_opcode_defined(op);
    EXPECT_EQ(defined, 22u);
}

}  // namespace
