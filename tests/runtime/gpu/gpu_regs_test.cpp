// GPU registers: GPUSTAT, GPUREAD, the GP0 command stream and transfers,
// GP1 control, the display description, the VBlank tick and the snapshot.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/gpu_regs.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

using GpuRegsTest = GpuTest;

TEST_F(GpuRegsTest, StatusAfterResetAndPowerOnStandard) {
    EXPECT_EQ(gpu_read_gpustat(), 0x14800000u);
    gpu_set_power_on_video_mode(1);
    EXPECT_EQ(gpu_read_gpustat(), 0x14900000u);
    gpu_write_gp1(0x00000000u);  // a GP1 reset returns to NTSC
    EXPECT_EQ(gpu_read_gpustat() & (1u << 20), 0u);
    EXPECT_EQ(psx_video_timing_set_pal(0), 0);  // timing already NTSC
    gpu_set_power_on_video_mode(0);
    gpu_write_gp1(0x08000008u);
    gpu_write_gp1(0x40000000u);  // mirrors GP1 00h
    EXPECT_EQ(gpu_read_gpustat(), 0x14800000u);
}

TEST_F(GpuRegsTest, Gp1CommandsShowInStatus) {
    struct Case { u32 word; u32 mask; u32 expect; };
    const Case cases[] = {
        {0x03000000u, 1u << 23, 0},                        // display enabled
        {0x04000002u, 0x7u << 29 | 1u << 25, 2u << 29 | 1u << 25},
        {0x04000000u, 0x7u << 29 | 1u << 25, 0},
        {0x080000FFu, 0x7F0000u, 0x7F0000u},               // every display-mode bit
        {0x08000001u, 0x7F0000u, 1u << 17},
    };
    for (const Case& c : cases) {
        gpu_write_gp1(c.word);
        EXPECT_EQ(gpu_read_gpustat() & c.mask, c.expect) << std::hex << c.word;
    }
    gp0({0xE100060Fu});  // draw mode: page 15, dither, draw to display
    EXPECT_EQ(gpu_read_gpustat() & 0x7FFu, 0x60Fu);
    gp0({0xE6000003u});
    EXPECT_EQ(gpu_read_gpustat() & 0x1800u, 0x1800u);
}

TEST_F(GpuRegsTest, InformationQueriesAndTolerancesAreCounted) {
    gp0({0xE2012345u, 0xE3000000u | 600u << 10 | 5u, 0xE4000000u | 200u << 10 | 300u, 0xE5000000u | 0x7FFu << 11 | 3u});
    struct Case { u32 index; u32 expect; };
    const Case cases[] = {{2, 0x12345u}, {3, 600u << 10 | 5u}, {4, 200u << 10 | 300u},
                          {5, 0x3FF800u | 3u}, {7, 2u}, {8, 0u}};
    for (const Case& c : cases) {
        gpu_write_gp1(0x10000000u | c.index);
        EXPECT_EQ(gpu_read_gpuread(), c.expect) << c.index;
    }
    gpu_write_gp1(0x10000007u);
    gpu_write_gp1(0x10000006u);  // unchanged
    EXPECT_EQ(gpu_read_gpuread(), 2u);
    const u64 gp1_before = gpu_ignored_gp1_count(), gp0_before = gpu_ignored_gp0_count();
    gpu_write_gp1(0x09000001u);  // the game's own graphics reset sends this
    gpu_write_gp1(0x20000000u);
    gp0({0x1F000000u, 0xF0123456u, 0xFE000000u});
    EXPECT_EQ(gpu_ignored_gp1_count() - gp1_before, 2u);
    EXPECT_EQ(gpu_ignored_gp0_count() - gp0_before, 3u);
    gp0({0x020000F8u, 0, 0x00010010u});  // the stream goes on normally
    EXPECT_EQ(px(0, 0), 0x1F);
}

TEST_F(GpuRegsTest, DisplayDescriptionNtscPalInterlaceAnd24Bit) {
    struct Case {
        std::vector<u32> gp1;
        GpuDisplayInfo expect;
    };
    const Case cases[] = {
        {{0x08000001u, 0x06C60260u}, {0, 0, 320, 240, 240, 0, 0, 0, 0, 1}},
        {{0x08000040u, 0x06000100u}, {0, 0, 368, 240, 240, 0, 0, 0, 0, 1}},           // x2 <= x1: default
        {{0x07040010u}, {0, 0, 256, 240, 240, 0, 0, 0, 0, 1}},                           // 16..256
        {{0x08000004u, 0x07040010u}, {0, 0, 256, 480, 480, 0, 0, 0, 0, 1}},              // vres
        {{0x07004010u}, {0, 0, 256, 240, 240, 0, 0, 0, 0, 1}},                           // empty range
        {{0x08000008u, 0x07048C23u}, {0, 0, 256, 256, 256, 0, 0, 0, 0, 1}},              // PAL 0x23..0x123
        {{0x08000018u, 0x07048C23u}, {0, 0, 256, 256, 288, 15, 0, 0, 1, 1}},             // PAL 24-bit
        {{0x08000010u, 0x0704000Au}, {0, 0, 256, 240, 240, 0, 6, 0, 1, 1}},             // y1 = 10: skip 6
        {{0x05040C20u, 0x03000000u}, {0x20, 0x103, 256, 240, 240, 0, 0, 0, 0, 0}},       // display start
    };
    for (const Case& c : cases) {
        gpu_write_gp1(0);
        for (u32 w : c.gp1) gpu_write_gp1(w);
        GpuDisplayInfo d;
        gpu_get_display_info(&d);
        const i32* got = &d.display_x;
        const i32* want = &c.expect.display_x;
        for (int i = 0; i < 10; ++i) EXPECT_EQ(got[i], want[i]) << "field " << i << " of case " << std::hex << c.gp1.back();
    }
}

TEST_F(GpuRegsTest, FramebufferListKeepsTheLastFour) {
    for (u32 x : {100u, 200u, 300u, 400u, 500u, 500u}) gpu_write_gp1(0x05000000u | x);
    ASSERT_EQ(ws_fb_n, 4u);
    EXPECT_EQ(ws_fb_base[0], 200u);
    EXPECT_EQ(ws_fb_base[3], 500u);
}

TEST_F(GpuRegsTest, UploadsAndDownloadsWrapAndHonourMask) {
    // 3 x 1 upload takes two words; the high half of the second is dropped.
    gp0({0xA0000000u, 0x00000000u | 10u, 0x00010003u, 0x00220011u, 0xFFFF0033u});
    EXPECT_EQ(px(10, 0), 0x11);
    EXPECT_EQ(px(11, 0), 0x22);
    EXPECT_EQ(px(12, 0), 0x33);
    EXPECT_EQ(px(13, 0), 0);
    EXPECT_EQ(gp0_state, 0u);
    // Wrap at x = 1020, width 8.
    gp0({0xA0000000u, 5u << 16 | 1020u, 0x00010008u, 0x00020001u, 0x00040003u, 0x00060005u, 0x00080007u});
    EXPECT_EQ(px(1023, 5), 4);
    EXPECT_EQ(px(0, 5), 5);
    EXPECT_EQ(px(3, 5), 8);
    // Mask check and set.
    set_px(40, 1, 0x8001);
    gp0({0xE6000003u, 0xA0000000u, 1u << 16 | 40u, 0x00010002u, 0x00050004u});
    EXPECT_EQ(px(40, 1), 0x8001);
    EXPECT_EQ(px(41, 1), 0x8005);
    gp0({0xE6000000u});
    // Download of 3 x 1: two words, then the latch repeats.
    gp0({0xC0000000u, 0x00000000u | 10u, 0x00010003u});
    EXPECT_NE(gpu_read_gpustat() & (1u << 27), 0u);
    EXPECT_EQ(gpu_read_gpuread(), 0x00220011u);
    EXPECT_EQ(gpu_read_gpuread(), 0x00000033u);
    EXPECT_EQ(gpu_read_gpustat() & (1u << 27), 0u);
    EXPECT_EQ(gpu_read_gpuread(), 0x00000033u);
    // A0 with size fields 0 announces 1024 x 512.
    gp0({0xA0000000u, 0, 0});
    EXPECT_EQ(vram_write_remaining, 262144u);
    gpu_write_gp1(0x01000000u);
    EXPECT_EQ(gp0_state, 0u);
}

TEST_F(GpuRegsTest, FillAndCopyCommands) {
    gp0({0x02007C00u, 0x000003FFu, 0x000103F1u});  // x 0x3FF starts at 0x3F0; width field 0x3F1 fills 1024
    const u16 c = gpu_color15(0x7C00u);
    for (int x = 0; x < 1024; ++x) ASSERT_EQ(px(x, 0), c) << x;
    EXPECT_EQ(px(0, 1), 0);
    set_px(500, 300, 0x1234);
    gp0({0x80000000u, 300u << 16 | 500u, 301u << 16 | 501u, 0x00010001u});
    EXPECT_EQ(px(501, 301), 0x1234);
}

TEST_F(GpuRegsTest, DrawingCommandsOffsetRejectAndRectangles) {
    open_area();
    // Draw offset (100, 50) moves a triangle at (-20, -10), (10, 0), (0, 20).
    gp0({0xE5000000u | 50u << 11 | 100u});
    gp0({0x200000F8u, 0xFFF6FFECu, 0x0000000Au, 0x00140000u});
    EXPECT_EQ(px(81, 41), 0x1F);  // (80, 40) is the apex: its row is empty
    EXPECT_EQ(px(80, 41), 0);
    EXPECT_EQ(px(100, 69), 0x1F);
    EXPECT_EQ(px(100, 70), 0);
    gp0({0xE5000000u});
    // 1024 wide (x 0x400 reads as -1024): rejected; 1023 wide: drawn.
    gp0({0x2000F800u, 0x01000000u, 0x01000400u, 0x010A0000u});
    EXPECT_EQ(px(0, 256), 0);
    EXPECT_EQ(px(1023 - 1024, 256), 0);
    gp0({0x2000F800u, 0x01000000u, 0x010003FFu, 0x010A0000u});
    EXPECT_EQ(px(0, 256), 0x3E0);
    // 60h with size 0x01FF0400 draws 1023 x 511.
    sw_fill_rect(0, 0, 1024, 512, 0);
    gp0({0x60007C00u, 0, 0x01FF0400u});
    const u16 c = gpu_color15(0x7C00u);
    EXPECT_EQ(px(1022, 510), c);
    EXPECT_EQ(px(1023, 510), 0);
    EXPECT_EQ(px(0, 511), 0);
    // A textured triangle updates GPUSTAT bits 0-8 from its page attribute.
    gp0({0x24808080u, 0x00000000u, 0x00000000u, 0x00000010u, 0x01AF0000u, 0x00100000u, 0x00000000u});
    EXPECT_EQ(gpu_read_gpustat() & 0x1FFu, 0x1AFu);
}

TEST_F(GpuRegsTest, SpriteVisibilityAndQuadsAsRectangles) {
    gp0({0xE3000000u | 10u << 10 | 10u, 0xE4000000u | 100u << 10 | 100u, 0xE5000000u});
    gp0({0x780000F8u, 0x00000000u});  // 16 x 16 outside: sent, the backend clips
    gp0({0x700000F8u, 0x00000000u});  // 8 x 8 outside: not sent
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) EXPECT_EQ(px(x, y), 0);
    for (int y = 10; y < 16; ++y)
        for (int x = 10; x < 16; ++x) EXPECT_EQ(px(x, y), 0x1F);
    open_area();
    // Semi-transparent flat quad as one rectangle: additive blend shows no
    // doubled diagonal.
    gp0({0xE1000020u});  // semi mode 1
    gp0({0x2A000008u, 200u << 16 | 200u, 200u << 16 | 240u, 230u << 16 | 200u, 230u << 16 | 240u});
    for (int y = 200; y < 230; ++y)
        for (int x = 200; x < 240; ++x) ASSERT_EQ(px(x, y), 1) << x << "," << y;
    // Textured quad with rectangle layout: one 32 x 32 sprite, texel = u.
    for (int u = 0; u < 64; ++u)
        for (int v = 0; v < 40; ++v) set_px(512 + u, v, static_cast<u16>(u | v << 5 | 0x4000));
    const u32 page = (8u | 2u << 7) << 16;
    gp0({0x2D000000u, 10u << 16 | 10u, 0, 10u << 16 | 42u, page | 32u, 42u << 16 | 10u, 32u << 8, 42u << 16 | 42u,
         32u << 8 | 32u});
    EXPECT_EQ(px(10, 10), 0x4000);
    EXPECT_EQ(px(41, 41), 31 | 31 << 5 | 0x4000);
    EXPECT_EQ(px(42, 10), 0);
    // u swapped: mirrored.
    gp0({0x2D000000u, 10u << 16 | 50u, 32u, 10u << 16 | 82u, page | 0u, 42u << 16 | 50u, 32u << 8 | 32u,
         42u << 16 | 82u, 32u << 8});
    EXPECT_EQ(px(50, 10) & 31, 32 & 31);
    EXPECT_EQ(px(81, 10) & 31, 1);
}

TEST_F(GpuRegsTest, PolylinesEndAtTheirTerminators) {
    open_area();
    // Flat: a terminator right after the first vertex is taken as a vertex.
    gp0({0x480000F8u, 0x00000000u | 5u, 0x50005000u, 0x55555555u});
    EXPECT_EQ(gp0_state, 0u);
    EXPECT_EQ(px(5, 0), 0x1F);
    gp0({0x48000018u, 10u << 16 | 0u, 10u << 16 | 4u, 12u << 16 | 4u, 0x55555555u, 0xE1000001u});
    EXPECT_EQ(px(2, 10), 3);
    EXPECT_EQ(px(4, 11), 3);
    EXPECT_EQ(gpu_read_gpustat() & 0xFu, 1u);  // the word after the terminator is a command
    // Shaded: ends only at a colour position after two vertices.
    gp0({0x58000000u, 20u << 16 | 0u, 0x0000001Fu, 20u << 16 | 3u, 0x50005000u});
    EXPECT_EQ(gp0_state, 0u);
    EXPECT_EQ(px(3, 20), 3u);  // colour 0x1F >> 3
    // Segments longer than 1023 are skipped.
    gp0({0x48000008u, 30u << 16 | 0x400u, 30u << 16 | 0x3FFu, 0x50005000u});
    EXPECT_EQ(px(0, 30), 0);
}

TEST_F(GpuRegsTest, SnapshotRoundTripAndRefusal) {
    ASSERT_EQ(gpu_snapshot_bytes(), 288u);
    gp0({0xE100000Au, 0xA0000000u, 3u << 16 | 7u, 0x00020002u, 0x00010001u});  // upload half done
    std::vector<u8> body(288);
    gpu_snapshot_write(body.data());
    const u64 h = gpu_pass_state_hash();
    EXPECT_EQ(gpu_pass_state_hash(), h);
    gpu_read_gpustat();
    EXPECT_NE(gpu_pass_state_hash(), h);
    gpu_write_gp1(0);
    EXPECT_EQ(gpu_snapshot_read(body.data(), 287), 0);
    EXPECT_EQ(gpu_snapshot_read(body.data(), 289), 0);
    EXPECT_EQ(gp0_state, 0u);
    ASSERT_EQ(gpu_snapshot_read(body.data(), 288), 1);
    gp0({0x00030002u});  // the upload continues at its saved column and row
    EXPECT_EQ(px(7, 4), 2);
    EXPECT_EQ(px(8, 4), 3);
    EXPECT_EQ(gpu_read_gpustat() & 0xFu, 0xAu);
    // A body whose command counters leave the buffer is refused whole.
    std::vector<u8> bad = body;
    bad[208] = 40;  // gp0_words_collected
    gpu_write_gp1(0);
    EXPECT_EQ(gpu_snapshot_read(bad.data(), 288), 0);
    EXPECT_EQ(gpu_read_gpustat() & 0xFu, 0u);
    // Checkpoints restore once.
    gp0({0xE1000005u});
    ASSERT_EQ(gpu_pass_checkpoint_save(), 1);
    gp0({0xE1000009u});
    gpu_pass_checkpoint_restore();
    EXPECT_EQ(gpu_read_gpustat() & 0xFu, 5u);
    gp0({0xE1000009u});
    gpu_pass_checkpoint_restore();
    EXPECT_EQ(gpu_read_gpustat() & 0xFu, 9u);
}

int g_callbacks = 0;
void count_callback() { ++g_callbacks; }

TEST_F(GpuRegsTest, VblankTickAndSplitTrace) {
    const u32 lcf0 = gpu_read_gpustat() >> 31;
    i_stat = 0;
    gpu_set_vblank_callback(nullptr);
    gpu_vblank_tick();
    EXPECT_NE(gpu_read_gpustat() >> 31, lcf0);
    EXPECT_EQ(i_stat & 1u, 1u);
    g_callbacks = 0;
    gpu_set_vblank_callback(count_callback);
    gpu_vblank_tick();
    EXPECT_EQ(g_callbacks, 1);
    gpu_vblank_flush_present();  // nothing pending
    EXPECT_EQ(g_callbacks, 1);
    gpu_vblank_arm_deferred_present();
    gpu_vblank_flush_present();
    EXPECT_EQ(g_callbacks, 2);
    gpu_set_vblank_callback(nullptr);
    // 320 x 240 at (0, 0): left half, right half, neither.
    gpu_write_gp1(0x08000001u);
    gpu_write_gp1(0x06C60260u);
    gpu_write_gp1(0x03000000u);
    struct Case { u32 l, r; u8 left, right; };
    const Case cases[] = {{0, 159, 1, 0}, {160, 319, 0, 1}, {0, 319, 0, 0}};
    for (const Case& c : cases) {
        gpu_vblank_tick();
        gp0({0xE3000000u | c.l, 0xE4000000u | 239u << 10 | c.r});
        EXPECT_EQ(split_trace_this.left, c.left) << c.l;
        EXPECT_EQ(split_trace_this.right, c.right) << c.l;
    }
    gpu_vblank_tick();
    EXPECT_EQ(split_recent_left_age, 2);
    EXPECT_EQ(split_recent_right_age, 1);
    for (int i = 0; i < 300; ++i) gpu_vblank_tick();
    EXPECT_EQ(split_recent_left_age, 255);
}

TEST_F(GpuRegsTest, DitherBitIsShownButTheSoftwareRendererDoesNotDither) {
    open_area();
    const std::initializer_list<u32> tri = {0x300000F8u, 0, 0x0000F800u, 0x00000040u, 0x00F80000u, 0x00400000u};
    gp0(tri);
    std::vector<u16> plain(gpu_get_vram(), gpu_get_vram() + 1024 * 70);
    sw_fill_rect(0, 0, 1024, 70, 0);
    gp0({0xE1000200u});
    EXPECT_NE(gpu_read_gpustat() & (1u << 9), 0u);
    gp0(tri);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), gpu_get_vram()));
}

TEST_F(GpuRegsTest, InterlaceFieldFollowsTheLineBit) {
    gpu_write_gp1(0x08000024u);  // 480 lines, interlaced
    for (int i = 0; i < 3; ++i) {
        gpu_vblank_tick();
        const u32 st = gpu_read_gpustat();
        EXPECT_EQ((st >> 13) & 1u, 1u - (st >> 31)) << i;
    }
    gpu_write_gp1(0x08000004u);  // interlace off clears the field bit
    EXPECT_EQ(gpu_read_gpustat() & (1u << 13), 0u);
}

TEST_F(GpuRegsTest, PollHackOnlyWithItsSwitch) {
    // The switch is read once per run: unset here, 1000 reads change nothing.
    const u32 lcf0 = gpu_read_gpustat() >> 31;
    i_stat = 0;
    for (int i = 0; i < 1000; ++i) gpu_read_gpustat();
    EXPECT_EQ(gpu_read_gpustat() >> 31, lcf0);
    EXPECT_EQ(i_stat & 1u, 0u);
}

}  // namespace
