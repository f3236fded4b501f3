// Double buffer, offsets, screen clear and ordering-table headers: two
// swaps showing each buffer in turn, the counter's wrap and a stray index,
// origins with their copies by offset mode, both offset roads (geometry
// unit or drawing environment), the 3-D centre and its defaults, the clear
// packet on 16- and 24-bit displays linked at a table's head, the direct
// fill, and the header initialisation.
#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

// Start-up at 320 x 240 with the given flags, buffers at (0, 0) and (0, 240).
void start(GuestHarness& h, Rig& rig, u32 flags = 0) {
    prepare(h, rig);
    run(h, kStartup, {320, 240, flags, 0});
    run(h, kOrigins, {0, 0, 0, 240});
    rig.order.clear();
    rig.draw_envs.clear();
    rig.disp_envs.clear();
}

u32 disp_y(const std::vector<u8>& d) { return d[2] | (d[3] << 8); }

TEST(XgfxBuffer, TwoSwapsShowEachBufferInTurn) {
    GuestHarness h;
    Rig rig;
    start(h, rig);
    EXPECT_EQ(run(h, kGetIndex), 0u);
    run(h, kSwap);
    EXPECT_EQ(run(h, kGetIndex), 1u);
    EXPECT_EQ(h.read_word(kSwapCounter), 2u);
    run(h, kSwap);
    EXPECT_EQ(run(h, kGetIndex), 0u);
    ASSERT_EQ(rig.disp_envs.size(), 2u);
    EXPECT_EQ(disp_y(rig.disp_envs[0]), 0u);
    EXPECT_EQ(disp_y(rig.disp_envs[1]), 240u);
    EXPECT_EQ(rig.display_on, (std::vector<u32>{1, 1}));
    EXPECT_EQ(rig.order, (std::vector<u32>{kPutDispEnv, kDisplayOn, kPutDrawEnv, kPutDispEnv, kDisplayOn,
                                           kPutDrawEnv}));
    // After the first swap buffer 1 was current: clip at y 240, offset y 240.
    EXPECT_EQ(rig.draw_envs[0][2] | (rig.draw_envs[0][3] << 8), 240u);
    EXPECT_EQ(h.cpu().gte_ctrl[25], 0u);  // back on buffer 0
}

TEST(XgfxBuffer, CounterWrapsToOneAndAStrayIndexBecomesZero) {
    const struct {
        u32 counter, index, counter_after, index_after;
    } cases[] = {{0xFFFFFFFFu, 0, 1, 1}, {0, 1, 1, 0}, {41, 5, 42, 0}};
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        start(h, rig);
        h.write_word(kSwapCounter, c.counter);
        put_half(h, kBufferIndex, c.index);
        run(h, kSwap);
        EXPECT_EQ(h.read_word(kSwapCounter), c.counter_after);
        EXPECT_EQ(hw(h, kBufferIndex), c.index_after);
    }
    GuestHarness h;
    Rig rig;
    start(h, rig);
    put_half(h, kBufferIndex, 0xFFFF);
    EXPECT_EQ(run(h, kGetIndex), 0xFFFFFFFFu);
}

TEST(XgfxBuffer, OriginCopiesFollowTheOffsetMode) {
    for (u32 flags : {0u, 4u}) {
        GuestHarness h;
        Rig rig;
        start(h, rig, flags);
        run(h, kOrigins, {0x10010, 2, 3, 0x20004});
        EXPECT_EQ((std::vector<u32>{hw(h, kOriginX), hw(h, kOriginY), hw(h, kOriginX + 2), hw(h, kOriginY + 2)}),
                  (std::vector<u32>{0x10, 2, 3, 4}));
        const std::vector<u32> copies{hw(h, kOriginCopyX), hw(h, kOriginCopyY), hw(h, kOriginCopyX + 2),
                                      hw(h, kOriginCopyY + 2)};
        EXPECT_EQ(copies, (flags ? std::vector<u32>{0, 0, 0, 0} : std::vector<u32>{0x10, 2, 3, 4}));
    }
}

// Origin (0, 240), centre (160, 120): the geometry unit or the drawing
// environment takes (160, 360).
TEST(XgfxBuffer, OffsetRoads) {
    for (u32 flags : {0u, 4u}) {
        GuestHarness h;
        Rig rig;
        start(h, rig, flags);
        put_half(h, kBufferIndex, 1);
        put_half(h, kCentreX, 160);
        put_half(h, kCentreY, 120);
        h.cpu().gte_ctrl[24] = 0x1234;
        put_half(h, kDrawEnv + 8, 7);
        run(h, kCentreOffset);
        if (flags == 0) {
            EXPECT_EQ(h.cpu().gte_ctrl[24], 160u << 16);
            EXPECT_EQ(h.cpu().gte_ctrl[25], 360u << 16);
            EXPECT_EQ(hw(h, kSortOffsetX), 160u);
            EXPECT_EQ(hw(h, kSortOffsetY), 360u);
            EXPECT_EQ(hw(h, kDrawEnv + 8), 7u);
            EXPECT_TRUE(rig.draw_envs.empty());
        } else {
            EXPECT_EQ(h.cpu().gte_ctrl[24], 0x1234u);
            EXPECT_EQ(hw(h, kDrawEnv + 8), 160u);
            EXPECT_EQ(hw(h, kDrawEnv + 10), 360u);
            ASSERT_EQ(rig.draw_envs.size(), 1u);
            EXPECT_EQ(rig.draw_envs[0][10] | (rig.draw_envs[0][11] << 8), 360u);
            EXPECT_EQ(hw(h, kSortOffsetX), 0u);
            EXPECT_EQ(hw(h, kSortOffsetY), 0u);
        }
        // From a point: (-3, 2) on buffer 0.
        put_half(h, kBufferIndex, 0);
        run(h, kPointOffset, {0xFFFFFFFDu, 2});
        if (flags == 0) {
            EXPECT_EQ(h.cpu().gte_ctrl[24], 0xFFFD0000u);
            EXPECT_EQ(h.cpu().gte_ctrl[25], 2u << 16);
            EXPECT_EQ(hw(h, kSortOffsetX), 0xFFFDu);
        } else {
            EXPECT_EQ(hw(h, kDrawEnv + 8), 0xFFFDu);
            EXPECT_EQ(hw(h, kDrawEnv + 10), 2u);
        }
    }
}

TEST(XgfxBuffer, CentreAndDefaults) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, kScreenParams, {640, 480});
    EXPECT_EQ(run(h, kCentre3d), 0x3FFFu);
    EXPECT_EQ(hw(h, kCentreX), 320u);
    EXPECT_EQ(hw(h, kCentreY), 240u);
    EXPECT_EQ(h.cpu().gte_ctrl[24], 320u << 16);
    EXPECT_EQ(h.read_word(kSetting), 10u);
    EXPECT_EQ(h.read_word(kLightMode), 0u);
    EXPECT_EQ(h.read_word(kDefault3FFF), 0x3FFFu);
    run(h, kScreenParams, {321, 480});
    run(h, kCentre3d);
    EXPECT_EQ(hw(h, kCentreX), 160u);
}

TEST(XgfxBuffer, ScreenClearPacketAndFill) {
    constexpr u32 kHeader = 0x80110000u, kOt = 0x80110100u;
    for (u32 deep : {0u, 1u}) {
        GuestHarness h;
        Rig rig;
        start(h, rig);
        run(h, kSwap);  // buffer 1 current
        put_byte(h, kDispEnv + 17, static_cast<u8>(deep));
        h.write_word(kHeader + 16, kOt + 12);
        h.write_word(kOt + 12, kOt + 8 - 0x80000000u);
        run(h, kScreenClear, {0x1FF, 0x22, 0x33, kHeader});
        const u32 p = kClearPackets + 16;
        EXPECT_EQ(h.read_word(p + 4), 0x023322FFu);
        EXPECT_EQ(h.read_word(p + 8), 240u << 16);
        EXPECT_EQ(h.read_word(p + 12), (240u << 16) | (deep ? 480u : 320u));
        EXPECT_EQ(h.read_word(p), 0x03000000u | ((kOt + 8) & 0xFFFFFFu));
        EXPECT_EQ(h.read_word(kOt + 12), p & 0xFFFFFFu);
        EXPECT_EQ(h.read_word(kClearPackets + 4), 0x02000000u);  // buffer 0's colour untouched
        run(h, kFill, {0x101, 0x2, 0x3});
        ASSERT_EQ(rig.fills.size(), 1u);
        EXPECT_EQ(rig.fills[0], (std::vector<u32>{240u << 16, (240u << 16) | 320u, 1, 2, 3}));
    }
}

TEST(XgfxBuffer, HeaderInitialisationAndPacketPointer) {
    constexpr u32 kHeader = 0x80110000u, kOt = 0x80111000u;
    const struct {
        u32 length, tag;
    } cases[] = {{0, kOt}, {10, kOt + 4092}};
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        h.write_word(kHeader, c.length);
        h.write_word(kHeader + 4, kOt);
        EXPECT_EQ(run(h, kOtInit, {0x12345, 0xFFFF0007u, kHeader}), kOt);
        EXPECT_EQ(h.read_word(kHeader + 8), 0x2345u);
        EXPECT_EQ(h.read_word(kHeader + 12), 7u);
        EXPECT_EQ(h.read_word(kHeader + 16), c.tag);
        EXPECT_EQ(rig.ot_clears, (std::vector<std::pair<u32, u32>>{{kOt, 1u << c.length}}));
    }
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, kSetPacketPtr, {0x80120003u});
    EXPECT_EQ(h.read_word(kPacketPtr), 0x80120003u);
}

}  // namespace
}  // namespace xgfxtest
