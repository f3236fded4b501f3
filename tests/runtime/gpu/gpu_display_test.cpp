// Backend selection, display colour tables, displayed-pixel readers, the
// 24-bit display helpers and the software native-wide surfaces.
#include <cstdio>
#include <cstring>
#include <vector>

#include "runtime/gpu/color_lut.h"
#include "runtime/gpu/gpu_regs.h"
#include "tests/runtime/gpu/gpu_test_util.h"

namespace {

using GpuDisplayTest = GpuTest;

TEST_F(GpuDisplayTest, BackendSelectionFallsBackToSoftware) {
    for (i32 id : {3, -1, 2}) {
        testing::internal::CaptureStdout();
        gr_set_backend(id);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(gr_backend(), 0) << id;
        EXPECT_EQ(g_b, &SW_BACKEND) << id;
        if (id == 2)
            EXPECT_EQ(out, "corvane: renderer = vulkan requested but unavailable \xE2\x80\x94 falling back to software\n");
        else
            EXPECT_EQ(out, "");
    }
    // The OpenGL table is always there; start-up returns to software when
    // its context cannot be made.
    testing::internal::CaptureStdout();
    gr_set_backend(1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "corvane: renderer = opengl (opengl)\n");
    EXPECT_EQ(gr_backend(), 1);
    EXPECT_STREQ(g_b->name, "opengl");
    gr_set_backend(0);
    EXPECT_STREQ(SW_BACKEND.name, "software");
    EXPECT_EQ(SW_BACKEND.set_dither, nullptr);
    gr_set_dither(1);  // empty optional slot: skipped
    gr_refresh_backend();
    EXPECT_EQ(g_b, &SW_BACKEND);
    EXPECT_EQ(gr_wide_supported(), 1);
}

TEST_F(GpuDisplayTest, ColourTablesOfTheScreenKinds) {
    int kind = 7;
    EXPECT_EQ(screen_kind_from_name("CRT", &kind), 0);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(screen_kind_from_name("trinitron", &kind), 1);
    EXPECT_EQ(kind, 3);
    ColorLut* raw = color_lut_create(nullptr);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(color_lut_is_passthrough(raw), 1);
    u8 r, g, b;
    color_lut_map555(raw, 0xFFFF, &r, &g, &b);
    EXPECT_EQ(r + g + b, 3 * 255);
    color_lut_map555(raw, 0x0421, &r, &g, &b);
    EXPECT_EQ(r, 8);
    EXPECT_EQ(b, 8);
    color_lut_destroy(raw);
    struct Case { int kind; int gamut; u8 black; u8 white; };
    const Case cases[] = {{1, 0, 13, 246}, {2, 0, 29, 244}, {3, 0, 7, 249}, {1, 1, 13, 246}, {3, 1, 7, 249}};
    for (const Case& c : cases) {
        const ColorLutParams p = {c.kind, -1.0, c.gamut};
        ColorLut* t = color_lut_create(&p);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(color_lut_is_passthrough(t), 0);
        color_lut_map555(t, 0, &r, &g, &b);
        EXPECT_EQ(r, c.black) << c.kind;
        EXPECT_EQ(g, c.black) << c.kind;
        EXPECT_EQ(b, c.black) << c.kind;
        color_lut_map555(t, 0x7FFF, &r, &g, &b);
        EXPECT_EQ(r, c.white) << c.kind;
        EXPECT_EQ(g, c.white) << c.kind;
        EXPECT_EQ(b, c.white) << c.kind;
        color_lut_destroy(t);
    }
    const ColorLutParams s1 = {1, 1.0, 0}, s2 = {1, 2.0, 0};
    ColorLut* a = color_lut_create(&s1);
    ColorLut* c = color_lut_create(&s2);
    EXPECT_EQ(std::memcmp(a, c, 98305), 0);
    color_lut_destroy(a);
    color_lut_destroy(c);
}

TEST_F(GpuDisplayTest, DisplayedPixelReadersAnd24BitRows) {
    set_px(5, 3, 0x001F);
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    EXPECT_EQ(gpu_display_pixel_argb(&di, 5, 3), 0xFFF80000u);  // plain widening without a table
    gpu_set_screen_kind(1);
    EXPECT_NE(gpu_display_pixel_argb(&di, 5, 3), 0xFFF80000u);
    gpu_set_screen_kind(9);  // kinds above 3 are raw
    EXPECT_EQ(gpu_display_pixel_argb(&di, 5, 3), 0xFFF80000u);
    // 24-bit: bytes of the VRAM row taken three at a time from display x.
    gpu_write_gp1(0x08000010u);
    gpu_write_gp1(0x05000002u);  // display x 2 -> byte 4
    u8* row = reinterpret_cast<u8*>(gpu_get_vram() + 7 * 1024);
    const u8 bytes[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    std::memcpy(row + 4, bytes, 6);
    gpu_get_display_info(&di);
    EXPECT_EQ(gpu_display_pixel_argb(&di, 1, 7), 0xFF445566u);
    u32 out[700];
    gpu_depth24_present_row(&di, 7, out, 700);
    EXPECT_EQ(out[0], 0xFF112233u);
    EXPECT_EQ(out[681], 0xFF000000u);  // past the row: (2045 - 4) / 3 + 1 = 681 pixels
    // The upload span limits how much of a row presentation shows.
    EXPECT_EQ(gpu_depth24_rgb_limit(0, 100), 0u);
    gp0({0xA0000000u, 0, 0x00010100u});  // 256 wide upload while 24-bit
    for (int i = 0; i < 128; ++i) gp0({0});
    EXPECT_EQ(s_d24_upload_x1, 256u);
    EXPECT_EQ(gpu_depth24_rgb_limit(0, 1000), 170u);  // 512 bytes / 3
    gpu_write_gp1(0x07040010u);
    gpu_write_gp1(0x07040011u);  // height changed: span reset, three presents held
    EXPECT_EQ(gpu_depth24_rgb_limit(0, 100), 0u);
    EXPECT_EQ(gpu_depth24_present_hold_tick(), 1);
    gpu_depth24_on_savestate_loaded();
    EXPECT_EQ(gpu_depth24_present_hold_tick(), 0);
}

TEST_F(GpuDisplayTest, WideSurfacesMapClearAndReadOut) {
    sw_wide_configure(368, 24);
    u16* surf = sw_wide_set_target(0);
    ASSERT_NE(surf, nullptr);
    sw_set_draw_area(0, 0, 1023, 511);
    sw_draw_flat_rect(0, 0, 1, 1, 0x1F);    // surface column 24
    sw_draw_flat_rect(-24, 1, 1, 1, 0x1F);  // left of the buffer: column 0
    EXPECT_EQ(surf[24], 0x1F);
    EXPECT_EQ(surf[368 + 0], 0x1F);
    // Same width again keeps the surface; another width drops it.
    sw_wide_configure(368, 30);
    EXPECT_EQ(wide_surf_for(0), surf);
    for (i32 key : {1, 2, 3}) EXPECT_NE(wide_surf_for(key), nullptr);
    EXPECT_EQ(wide_surf_for(4), nullptr);  // never evicted
    sw_wide_clear_margins(0, 10, 1, 0x7C00, 3);
    EXPECT_EQ(surf[10 * 368 + 0], 0x7C00);
    EXPECT_EQ(surf[10 * 368 + 367], 0x7C00);
    EXPECT_EQ(surf[10 * 368 + 30], 0);
    std::vector<u32> out(368 * 2);
    EXPECT_EQ(sw_render_wide_display(out.data(), 368 * 4, 0, -2, 2), 368 * 2);
    EXPECT_EQ(out[24], 0xFFFF0000u);  // row -2 clamps to row 0
    std::vector<u32> full(368 * 512);
    EXPECT_EQ(sw_wide_dump_full(full.data(), 368 * 512 - 1, nullptr, nullptr, 0), 0);
    u32 w = 0, h = 0;
    EXPECT_EQ(sw_wide_dump_full(full.data(), 368 * 512, &w, &h, 0), 368 * 512);
    EXPECT_EQ(w, 368u);
    EXPECT_EQ(h, 512u);
    // The wide tile lands at its mapped column, clipped only to its rows.
    set_px(512 + 1, 0, 0x0123);
    sw_wide_emit_tile(0, 0, 20, 0, 0, 0, 0, 8 | 2 << 7, 0x808080u, 0, 0, 1);
    EXPECT_EQ(surf[20 * 368 + 30 + 1], 0x0123);  // margin 30 now
    sw_wide_set_view(0, 5, 6, 7);
    EXPECT_EQ(view_shift + view_pad_left + view_pad_right, 0);
    sw_renderer_set_scale(2);  // a scale change drops every surface
    EXPECT_EQ(g_wide_cur, nullptr);
    EXPECT_EQ(g_wide_surf[0], nullptr);
    sw_wide_configure(0, 0);
}

}  // namespace
