// Screen start-up and screen geometry: the library's globals after the
// game's own start-up, the aspect factor over several sizes (width 0
// without a host trap), the mode flags' reset mode, interlace and offset
// mode, the PAL screen area, and a geometry change that applies nothing.
#include "xgfx_fixture.h"

namespace xgfxtest {
namespace {

Mat identity() {
    Mat m{};
    m.m[0] = m.m[4] = m.m[8] = 4096;
    return m;
}

void expect_mat(GuestHarness& h, u32 addr, const Mat& want, const char* what) {
    const Mat got = geomtest::get(h, addr);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(got.m[i], want.m[i]) << what << " element " << i;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(got.t[i], want.t[i]) << what << " translation " << i;
}

TEST(XgfxScreen, StartUpThenOriginsLeaveTheLibraryState) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    // Stale values the start-up must replace.
    h.write_word(kSwapCounter, 77);
    put_half(h, kBufferIndex, 1);
    put_half(h, kCentreX, 5);
    h.write_word(kLightDir + 20, 9);
    h.write_word(GuestHarness::kStackTop + 16, 0);  // the fifth argument
    run(h, kStartup, {320, 240, 0, 0});
    run(h, kOrigins, {0, 0, 0, 240});
    expect_counts_kept();

    EXPECT_EQ(rig.resets, (std::vector<u32>{0}));
    EXPECT_EQ(rig.order, (std::vector<u32>{kGfxReset, kPutDrawEnv, kVideoMode, kPutDispEnv, kGteStart, kPutDrawEnv,
                                           kPutDrawEnv}));
    // Display environment: (0, 0, 320, 240), screen area 0, interlace and 24-bit 0.
    const std::vector<u8> disp = rig.disp_envs.at(0);
    EXPECT_EQ(std::vector<u8>(disp.begin(), disp.begin() + 18),
              (std::vector<u8>{0, 0, 0, 0, 0x40, 1, 240, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(hw(h, kOffsetMode), 0u);
    EXPECT_EQ(hw(h, kBufferIndex), 0u);
    EXPECT_EQ(h.read_word(kSwapCounter), 1u);
    EXPECT_EQ(h.read_word(kScreenW), 320u);
    EXPECT_EQ(h.read_word(kScreenH), 240u);
    EXPECT_EQ((std::vector<u32>{hw(h, kClipX), hw(h, kClipY), hw(h, kClipW), hw(h, kClipH)}),
              (std::vector<u32>{0, 0, 320, 240}));
    EXPECT_EQ(hw(h, kCentreX), 0u);
    expect_mat(h, kIdentity, identity(), "identity");
    expect_mat(h, kAspect, identity(), "aspect");
    expect_mat(h, kLightDir, Mat{}, "light direction");
    expect_mat(h, kLightColour, Mat{}, "light colour");
    for (u32 b = 0; b < 2; ++b) {
        EXPECT_EQ(byte_at(h, kClearPackets + 16 * b + 3), 3u);
        EXPECT_EQ(byte_at(h, kClearPackets + 16 * b + 7), 2u);
    }
    // Origins and their copies; clip of buffer 0 applied last.
    EXPECT_EQ((std::vector<u32>{hw(h, kOriginX), hw(h, kOriginY), hw(h, kOriginX + 2), hw(h, kOriginY + 2)}),
              (std::vector<u32>{0, 0, 0, 240}));
    EXPECT_EQ(hw(h, kOriginCopyY + 2), 240u);
    const std::vector<u8> draw = rig.draw_envs.back();
    EXPECT_EQ(std::vector<u8>(draw.begin(), draw.begin() + 8), (std::vector<u8>{0, 0, 0, 0, 0x40, 1, 240, 0}));
    EXPECT_EQ(h.cpu().gte_ctrl[24], 0u);
    EXPECT_EQ(h.cpu().gte_ctrl[25], 0u);
}

TEST(XgfxScreen, AspectFactor) {
    const struct {
        u32 w, h, aspect;
    } cases[] = {{320, 240, 4096}, {320, 480, 8192}, {640, 480, 4096}, {256, 240, 5120}, {368, 240, 3561}, {0, 240, 0}};
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        EXPECT_EQ(run(h, kScreenParams, {c.w | 0x10000u, c.h}), 1u);
        EXPECT_EQ(hw(h, kAspect + 8), c.aspect) << c.w << "x" << c.h;
        EXPECT_EQ(h.read_word(kScreenW), c.w);
        EXPECT_EQ(hw(h, kAspect), 4096u);
    }
}

TEST(XgfxScreen, ModeFlagsAndVideoMode) {
    const struct {
        u32 flags, pal, reset, interlace, offset_mode, screen_y;
    } cases[] = {{0x31, 0, 3, 1, 0, 0}, {0x04, 0, 0, 0, 4, 0}, {0x10, 1, 0, 0, 0, 24}};
    for (const auto& c : cases) {
        GuestHarness h;
        Rig rig;
        prepare(h, rig);
        rig.video_mode = c.pal;
        h.write_word(GuestHarness::kStackTop + 16, 0x101);  // 24-bit flag: low byte 1
        run(h, kStartup, {320, 240, c.flags, 0x1FF});
        EXPECT_EQ(rig.resets, (std::vector<u32>{c.reset})) << c.flags;
        const std::vector<u8> disp = rig.disp_envs.at(0);
        EXPECT_EQ(disp[16], c.interlace);
        EXPECT_EQ(disp[17], 1u);
        EXPECT_EQ(disp[10], c.screen_y);
        EXPECT_EQ(disp[18], c.pal);
        EXPECT_EQ(hw(h, kOffsetMode), c.offset_mode);
        EXPECT_EQ(rig.draw_envs.at(0)[22], 0xFFu);  // dither byte
    }
}

TEST(XgfxScreen, NewGeometryAppliesNothing) {
    GuestHarness h;
    Rig rig;
    prepare(h, rig);
    run(h, kStartup, {320, 240, 0, 0});
    run(h, kOrigins, {0, 0, 0, 240});
    run(h, kSwap);
    put_half(h, kDrawEnv + 8, 33);
    put_half(h, kDispEnv + 2, 240);
    rig.order.clear();
    h.write_word(GuestHarness::kStackTop + 16, 1);
    EXPECT_EQ(run(h, kNewGeometry, {640, 480, 0x05, 0}), 1u);
    EXPECT_THAT(rig.order, testing::IsEmpty());
    EXPECT_EQ(hw(h, kDispEnv + 4), 640u);
    EXPECT_EQ(hw(h, kDispEnv + 2), 240u);  // display position kept
    EXPECT_EQ(byte_at(h, kDispEnv + 16), 1u);
    EXPECT_EQ(byte_at(h, kDispEnv + 17), 1u);
    EXPECT_EQ(hw(h, kOffsetMode), 4u);
    EXPECT_EQ(hw(h, kDrawEnv + 8), 33u);
    EXPECT_EQ(hw(h, kBufferIndex), 1u);
    EXPECT_EQ(h.read_word(kSwapCounter), 1u);
    EXPECT_EQ(hw(h, kClipW), 640u);
}

}  // namespace
}  // namespace xgfxtest
