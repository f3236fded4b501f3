// The co-simulation dump of a drawn scene names every GpuSnapshot field
// with its value; the GP0 counters, the upload and read histories and the
// census report the scene.
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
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


namespace {

TEST_F(GpuCosimTest, UploadHistoryKeepsTheFirst128AndReadHistoryTheLast256) {
    const int a0_before = gpu_get_a0_count();
    const u64 c0_before = gpu_get_c0_total();
    for (u32 i = 0; i < 300; ++i) {
        gp0({0xA0000000u, i & 0x3FFu, 0x00010002u, 0x11110000u | i});  // 2x1: one data word
        gp0({0xC0000000u, i & 0x3FFu, 0x00010002u});
        (void)gpu_read_gpuread();
    }
    ASSERT_EQ(gpu_get_a0_count(), 128);
    if (a0_before == 0) {
        u16 x, y, w, h;
        u32 fw0, fw1, words;
        ASSERT_EQ(gpu_get_a0_history(127, &x, &y, &w, &h, &fw0, &fw1, &words), 1);
        EXPECT_EQ(x, 127u);
        EXPECT_EQ(w, 2u);
        EXPECT_EQ(fw0, 0x11110000u | 127u);
        EXPECT_EQ(words, 1u);
    }
    EXPECT_EQ(gpu_get_a0_history(128, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(gpu_get_c0_total(), c0_before + 300);
    EXPECT_EQ(gpu_get_c0_count(), 256);
    u16 x, y, w, h;
    u32 func, sp, s1, fw0, fw1, reads;
    ASSERT_EQ(gpu_get_c0_history(0, &x, &y, &w, &h, &func, &sp, &s1, &fw0, &fw1, &reads), 1);
    EXPECT_EQ(x, static_cast<u16>((c0_before + 300 - 256) & 0x3FF));  // the oldest still held
    EXPECT_EQ(reads, 1u);
    EXPECT_EQ(gpu_get_c0_history(256, &x, &y, &w, &h, &func, &sp, &s1, &fw0, &fw1, &reads), 0);
}

TEST_F(GpuCosimTest, TheCensusListsDrawnPrimitivesByFrame) {
    open_area();
    gpu_ws_census_set(1);
    const u64 before = gpu_ws_census_seq();
    gp0({0x60FF0000u, (20u << 16) | 10u, (5u << 16) | 30u});  // a 30x5 rectangle at (10, 20)
    ASSERT_EQ(gpu_ws_census_seq(), before + 1);
    const std::string path = testing::TempDir() + "census_" + std::to_string(getpid()) + ".csv";
    EXPECT_EQ(gpu_ws_census_dump(5, 4, path.c_str()), 0);  // first after last: header only
    std::stringstream empty;
    empty << std::ifstream(path).rdbuf();
    EXPECT_EQ(empty.str(), "frame,src_addr,cam_x,cam_y,x,y,xmin,xmax,base_x,opcode,tagged\n");
    ASSERT_GE(gpu_ws_census_dump(0, 0xFFFFFFFFu, path.c_str()), 1);
    std::stringstream all;
    all << std::ifstream(path).rdbuf();
    EXPECT_NE(all.str().find(",10,20,10,40,0,0x60,0\n"), std::string::npos) << all.str();
    std::remove(path.c_str());
    EXPECT_EQ(gpu_ws_census_dump(0, 1, "/nonexistent-folder/c.csv"), -1);
    gpu_ws_census_set(0);
    gp0({0x60FF0000u, 0u, 0x00010001u});
    EXPECT_EQ(gpu_ws_census_seq(), before + 1);
    gpu_ws_census_set(1);
}

}  // namespace
