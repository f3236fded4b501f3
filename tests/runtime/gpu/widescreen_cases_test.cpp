// The widescreen layer's numbers as one table: margins, squeeze ratios,
// culling hooks, angle widening, view anchors, HUD thirds and the backdrop
// remap, each case set up from a plain 320 x 240 display.
#include <cmath>
#include <functional>
#include <vector>

#include "runtime/core/memory.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/widescreen.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

constexpr u32 kCamera = 0x80030000u, kMin = 0x80030002u, kMax = 0x80030004u, kActive = 0x80030006u;

// mode 1 projection, 2 native-wide; every frame counts as a game frame.
void wide(int num, int den, int mode) {
    gpu_ws_set_full_2d(1);
    gpu_ws_configure(num, den, 0, 0, mode);
}

void view_world(i16 camera, i16 min, i16 max, u8 active) {
    psx_write_half(kCamera, static_cast<u16>(camera));
    psx_write_half(kMin, static_cast<u16>(min));
    psx_write_half(kMax, static_cast<u16>(max));
    psx_write_byte(kActive, active);
    gpu_ws_set_view_anchor(kCamera, kMin, kMax, kActive);
    ws_view_sample();
}

std::vector<i64> view_of() {
    WsView v;
    ws_view_current(&v);
    return {v.left, v.right, v.shift, v.pad_left, v.pad_right};
}

i64 pack(const std::vector<i64>& v) {
    i64 r = 0;
    for (i64 x : v) r = r * 1000 + (x + 500);
    return r;
}

struct Case {
    const char* name;
    std::function<void()> setup;
    std::function<i64()> value;
    i64 want;
};

class WidescreenCases : public GpuTest {
protected:
    void SetUp() override {
        rom_.assign(PSX_ROM_SIZE, 0);
        ASSERT_EQ(memory_init_with_rom(rom_.data(), PSX_ROM_SIZE), 1);
        GpuTest::SetUp();
        gpu_write_gp1(0x08000001u);                          // 320 wide
        gpu_write_gp1(0x06000000u | (0xC60u << 12) | 0x260u);
        gpu_write_gp1(0x07000000u | (256u << 10) | 16u);     // 240 lines
        gp0({0xE3000000u, 0xE4000000u | 239u << 10 | 319u, 0xE5000000u});
    }
    void TearDown() override {
        gpu_ws_configure(4, 3, 0, 0, 0);
        gpu_ws_set_full_2d(0);
        gpu_ws_set_cull_guard_pixels(0);
        gpu_ws_set_margin_override(-1);
        gpu_ws_set_nw_hud_corners(0);
        gpu_ws_set_view_anchor(0, 0, 0, 0);
        GpuTest::TearDown();
    }
    std::vector<u8> rom_;
};

TEST_F(WidescreenCases, Table) {
    const std::vector<Case> cases = {
        // Margins and squeeze.
        {"16:9 projection margin", [] { wide(16, 9, 1); }, [] { return psx_ws_x_margin(); }, 53},
        {"21:9 projection margin", [] { wide(21, 9, 1); }, [] { return psx_ws_x_margin(); }, 120},
        {"16:9 margin with guard 10", [] { wide(16, 9, 1); gpu_ws_set_cull_guard_pixels(10); },
         [] { return psx_ws_x_margin(); }, 63},
        {"activation guard adds", [] { wide(16, 9, 1); gpu_ws_set_activation_guard_pixels(7); },
         [] { const i64 a = psx_ws_activation_margin(); gpu_ws_set_activation_guard_pixels(0); return a; }, 60},
        {"4:3 margin", [] { wide(4, 3, 1); }, [] { return psx_ws_x_margin(); }, 0},
        {"override 0 stops widening", [] { wide(16, 9, 1); gpu_ws_set_margin_override(0); },
         [] { return psx_ws_x_margin(); }, 0},
        {"native-wide 16:9 offset", [] { wide(16, 9, 2); }, [] { return ws_nw_configured_offset(); }, 53},
        {"native-wide 21:9 offset", [] { wide(21, 9, 2); }, [] { return ws_nw_configured_offset(); }, 120},
        {"native-wide present width", [] { wide(16, 9, 2); }, [] { return ws_nw_present_width(); }, 426},
        {"squeeze 16:9", [] { wide(16, 9, 1); }, [] { return ws_xnum * 10 + ws_xden; }, 34},
        {"squeeze 21:9", [] { wide(21, 9, 1); }, [] { return ws_xnum * 10 + ws_xden; }, 47},
        {"configure 0:0 is 4:3", [] { wide(0, 0, 1); }, [] { return ws_cfg_num * 10 + ws_cfg_den + ws_xnum * 100; }, 143},
        {"no game frame: native 4:3", [] { gpu_ws_configure(16, 9, 0, 0, 1); gpu_ws_set_full_2d(0); },
         [] { return gpu_ws_present_native_43() * 10 + psx_ws_x_margin(); }, 10},
        // Culling hooks at M = 53.
        {"slti x=372 kept", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_slti(372, 320); }, 1},
        {"slti x=373 culled", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_slti(373, 320); }, 0},
        {"slti at 4:3", [] { wide(4, 3, 1); }, [] { return psx_ws_cull_slti(330, 320); }, 0},
        {"slti lower", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_slti_lower(-53, 0x28420000u); }, 0},
        {"bltz -53 stays", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_bltz(-53); }, 0},
        {"bltz -54 rejects", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_bltz(-54); }, 1},
        {"bgez -53 on screen", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_bgez(-53); }, 1},
        {"sltiu widened both sides", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_sltiu(-50, 320); }, 1},
        {"clip edge 0", [] { wide(16, 9, 1); }, [] { return psx_ws_clip_edge_x(0, 320); }, -53},
        {"clip edge 320", [] { wide(16, 9, 1); }, [] { return psx_ws_clip_edge_x(320, 320); }, 373},
        {"clip edge 100", [] { wide(16, 9, 1); }, [] { return psx_ws_clip_edge_x(100, 320); }, 100},
        {"player bound -320", [] { wide(16, 9, 1); }, [] { return psx_ws_player_x_bound(-320); }, -426},
        {"screen bound -10", [] { wide(16, 9, 1); }, [] { return psx_ws_screen_x_bound(-10); }, -63},
        {"lui edge 0x140", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_lui_hi(0x140); }, 0x175ll << 16},
        {"cull scale 100 by 160", [] { wide(16, 9, 1); }, [] { return psx_ws_cull_scale(100, 160); }, 133},
        {"depth bound 1000", [] { wide(16, 9, 1); }, [] { return psx_ws_depth_bound(1000); }, 1333},
        {"plane nx 4096", [] { wide(16, 9, 1); }, [] { return psx_ws_plane_nx(4096); }, 3072},
        {"masked reject keeps other bits", [] { wide(16, 9, 1); }, [] { return psx_ws_masked_reject(0x2, 0x1); }, 0},
        {"masked reject at 4:3", [] { wide(4, 3, 1); }, [] { return psx_ws_masked_reject(0x2, 0x1); }, 1},
        // Angles.
        {"angle 512 at 53", [] {}, [] { return psx_ws_widen_angle_q12(512, 53); }, 604},
        {"angle 0", [] {}, [] { return psx_ws_widen_angle_q12(0, 53); }, 0},
        {"angle 1100 clamps", [] {}, [] { return psx_ws_widen_angle_q12(1100, 53); }, 1023},
        {"angle, no margin", [] {}, [] { return psx_ws_widen_angle_q12(300, 0); }, 300},
        // View anchors (native-wide, offset 53).
        {"camera at the left bound", [] { wide(16, 9, 2); view_world(100, 100, 1000, 1); },
         [] { return pack(view_of()); }, pack({0, 106, -53, 0, 0})},
        {"world narrower than the reveal", [] { wide(16, 9, 2); view_world(110, 100, 120, 1); },
         [] { return pack(view_of()); }, pack({10, 10, 0, 43, 43})},
        {"anchor inactive", [] { wide(16, 9, 2); view_world(100, 100, 1000, 0); },
         [] { return pack(view_of()); }, pack({53, 53, 0, 0, 0})},
        {"anchor doubles the margin", [] { wide(16, 9, 2); view_world(500, 100, 1000, 1); },
         [] { return psx_ws_x_margin(); }, 106},
        // HUD thirds (native-wide, corners on) and projection squeezes.
        {"HUD centred at 100", [] { wide(16, 9, 2); gpu_ws_set_nw_hud_corners(1); },
         [] { return ws_nw_hud_shift(90, 20); }, -53},
        {"HUD centred at 160", [] { wide(16, 9, 2); gpu_ws_set_nw_hud_corners(1); },
         [] { return ws_nw_hud_shift(150, 20); }, 0},
        {"HUD centred at 250", [] { wide(16, 9, 2); gpu_ws_set_nw_hud_corners(1); },
         [] { return ws_nw_hud_shift(240, 20); }, 53},
        {"HUD without corners", [] { wide(16, 9, 2); }, [] { return ws_nw_hud_shift(90, 20); }, 0},
        {"full-screen rect grows", [] { wide(16, 9, 2); },
         [] { i32 x = 0, w = 320; ws_expand_fullscreen_rect(&x, 0, &w, 240); return x * 1000 + w; }, -53 * 1000 + 426},
        {"full-screen flat quad grows", [] { wide(16, 9, 2); },
         [] {
             const i32 xs[4] = {320, 0, 0, 320}, ys[4] = {0, 240, 0, 240};
             i32 x = 0, y = 0, w = 0, h = 0;
             return ws_fullscreen_quad(xs, ys, &x, &y, &w, &h) ? x * 1000 + w : -1;
         },
         -53 * 1000 + 426},
        {"8-pixel sprite at 300", [] { gpu_ws_set_full_2d(1); gpu_ws_configure(16, 9, 0, 1, 1); },
         [] { i32 x = 300, y = 0, h = 8; const u32 w = ws_sprt_fixed_transform(&x, &y, 8, &h); return x * 100 + w; },
         305 * 100 + 6},
        {"textured HUD rect at 280, right third", [] { gpu_ws_set_full_2d(1); gpu_ws_configure(16, 9, 0, 1, 1); },
         [] { i32 x = 280, y = 0, w = 32, h = 8; ws_rect_squash(1, &x, &y, &w, &h); return x * 100 + w; }, 290 * 100 + 24},
        {"textured rect, no HUD sprites", [] { wide(16, 9, 1); },
         [] { i32 x = 280, y = 0, w = 32, h = 8; ws_rect_squash(1, &x, &y, &w, &h); return x * 100 + w; }, 280 * 100 + 32},
        {"anchor for bounds, left third", [] {}, [] { return ws_ui_anchor_for_bounds(40, 60, 320); }, 0},
        {"anchor for bounds, right third", [] {}, [] { return ws_ui_anchor_for_bounds(260, 40, 320); }, 320},
        {"ui x left third", [] { wide(16, 9, 1); }, [] { return ws_ui_x(40, 0, 1.0); }, 30},
        {"proportional size 21:9", [] { wide(21, 9, 1); gpu_ws_set_auto_ui_proportional(1); },
         [] { const i64 s = std::lround(ws_auto_ui_size() * 1e6); gpu_ws_set_auto_ui_proportional(0); return s; },
         std::lround(std::sqrt(16.0 / 21.0) * 1e6)},
        // Backdrop remap.
        {"backdrop 0 native-wide", [] { wide(16, 9, 2); }, [] { return psx_ws_backdrop_x(0); }, -53},
        {"backdrop 320 native-wide", [] { wide(16, 9, 2); }, [] { return psx_ws_backdrop_x(320); }, 373},
        {"backdrop 0 projection", [] { wide(16, 9, 1); }, [] { return psx_ws_backdrop_x(0); }, 40},
        {"backdrop at 4:3", [] { wide(4, 3, 1); }, [] { return psx_ws_backdrop_x(7); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gpu_ws_set_full_2d(0);
        gpu_ws_set_cull_guard_pixels(0);
        gpu_ws_set_margin_override(-1);
        gpu_ws_set_nw_hud_corners(0);
        gpu_ws_set_view_anchor(0, 0, 0, 0);
        c.setup();
        EXPECT_EQ(c.value(), c.want);
    }
}

}  // namespace
