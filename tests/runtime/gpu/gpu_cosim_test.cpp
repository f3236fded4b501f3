// The co-simulation dump of a drawn scene names every GpuSnapshot field
// with its value, and the GP0 counters and accessors report the scene.
#include <cstring>
#include <string>

#include "gpu_test_util.h"

namespace {

class GpuCosimTest : public GpuTest {};

std::string dump() {
    char buf[8192];
    gpu_cosim_dump(buf, sizeof buf);
    return buf;
}

TEST_F(GpuCosimTest, ASceneIsDumpedFieldByFieldWithItsValues) {
    open_area();
    gp0({0xE1000305u});                 // texture page 5, 15-bit, dither on
    gp0({0xE5000000u | (7u << 11) | 3u});  // draw offset (3, 7)
    gp0({0x380000FFu, 0x00000000u, 0x0000FF00u, 0x00000010u, 0x00FF0000u, 0x00100000u, 0x00FFFFFFu,
         0x00100010u});                 // a shaded quad
    gp0({0x28000000u, 0u, 4u});         // a flat quad left waiting for its last vertex
    const std::string d = dump();
    ASSERT_EQ(d.back(), '\n');
    const char* names[] = {
        "texpage_x", "texpage_y", "semi_transparency", "texpage_colors", "dither_enabled", "draw_to_display",
        "texture_disable", "texture_window_value", "set_mask_bit", "check_mask_bit", "interlace_field",
        "reverse_flag", "draw_area_left", "draw_area_top", "draw_area_right", "draw_area_bottom", "draw_offset_x",
        "draw_offset_y", "hres1", "hres2", "vres", "video_mode", "display_depth", "vertical_interlace",
        "display_disabled", "irq1_flag", "dma_direction", "lcf", "display_area_x", "display_area_y", "h_display_x1",
        "h_display_x2", "v_display_y1", "v_display_y2", "gpuread_latch", "gp0_state", "gp0_words_collected",
        "gp0_words_needed", "gp0_next_source_addr", "gp0_cmd_source_addr", "polyline_color", "polyline_prev_x",
        "polyline_prev_y", "polyline_prev_c", "polyline_semi_trans", "polyline_has_prev", "vram_write_x",
        "vram_write_y", "vram_write_w", "vram_write_h", "vram_write_col", "vram_write_row", "vram_write_remaining",
        "vram_read_active", "vram_read_x", "vram_read_y", "vram_read_w", "vram_read_h", "vram_read_col",
        "vram_read_row"};
    size_t at = 0;
    for (const char* n : names) {
        const size_t p = d.find(std::string(" ") + n + " ", at);
        ASSERT_NE(p, std::string::npos) << n << " missing or out of order in: " << d;
        at = p + 1;
    }
    EXPECT_NE(d.find(" texpage_x 5 "), std::string::npos) << d;
    EXPECT_NE(d.find(" texpage_colors 2 "), std::string::npos) << d;
    EXPECT_NE(d.find(" dither_enabled 1 "), std::string::npos) << d;
    EXPECT_NE(d.find(" draw_offset_x 3 draw_offset_y 7 "), std::string::npos) << d;
    EXPECT_NE(d.find(" gp0_state 1 gp0_cmd_buf0 28000000 gp0_cmd_buf1 00000000 gp0_cmd_buf2 00000004 "),
              std::string::npos)
        << d;
    EXPECT_NE(d.find(" gp0_words_collected 3 gp0_words_needed 5 "), std::string::npos) << d;
    EXPECT_EQ(d.find("s_d24"), std::string::npos);
    u64 nop, fill, draw, env, copy;
    gpu_get_gp0_stats(&nop, &fill, &draw, &env, &copy);
    EXPECT_GE(draw, 1u);
    EXPECT_GE(gpu_get_opcode_count(0x38), 1u);
    i32 area[6];
    gpu_get_draw_area(area);
    EXPECT_EQ(area[4], 3);
    EXPECT_EQ(area[5], 7);
}

TEST_F(GpuCosimTest, SmallBuffersAndNegativeValues) {
    char small[10];
    std::memset(small, 'x', sizeof small);
    gpu_cosim_dump(small, sizeof small);
    EXPECT_STREQ(small, " texpage_");
    char untouched[2] = {'a', 'b'};
    gpu_cosim_dump(untouched, 1);
    EXPECT_EQ(untouched[0], 'a');
    gp0({0xE3000000u | 0x3FFu});  // left = 1023 ...
    gp0({0xE5000000u | 0x7FFu});  // ... and draw_offset_x = -1
    EXPECT_NE(dump().find(" draw_offset_x ffffffff "), std::string::npos) << dump();
}

}  // namespace
