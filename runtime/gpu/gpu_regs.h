// GPU register file and command-stream state, shared by the GPU's own
// units (state, GP0, drawing, GP1, VBlank, snapshot). Not for other devices.
#pragma once
#include "runtime/gpu/gpu.h"

// Draw mode.
extern u32 texpage_x, texpage_y, semi_transparency, texpage_colors;
extern u32 dither_enabled, draw_to_display, texture_disable;
// Mask and window.
extern u32 set_mask_bit, check_mask_bit, texture_window_value;
// Drawing area and offset.
extern u32 draw_area_left, draw_area_top, draw_area_right, draw_area_bottom;
extern i32 draw_offset_x, draw_offset_y;
// Display control.
extern u32 display_disabled, dma_direction, irq1_flag;
extern u32 display_area_x, display_area_y;
extern u32 h_display_x1, h_display_x2, v_display_y1, v_display_y2;
extern u32 hres1, hres2, vres, video_mode, display_depth, vertical_interlace, reverse_flag;
// Field and line state.
extern u32 lcf, interlace_field;
// GPUREAD.
extern u32 gpuread_latch, vram_read_active;
extern u16 vram_read_x, vram_read_y, vram_read_w, vram_read_h, vram_read_col, vram_read_row;
// GP0 command state.
extern u32 gp0_state, gp0_words_collected, gp0_words_needed;
extern u32 gp0_cmd_buf[16];
extern u32 gp0_next_source_addr, gp0_cmd_source_addr;
extern u16 polyline_color, polyline_prev_c;
extern i32 polyline_prev_x, polyline_prev_y;
extern u32 polyline_semi_trans, polyline_has_prev;
extern u16 vram_write_x, vram_write_y, vram_write_w, vram_write_h, vram_write_col, vram_write_row;
extern u32 vram_write_remaining;
// Video memory and the upload staging buffer.
extern u16 vram[1024 * 512];
extern u16 vram_write_pixels[1024 * 512];
// Power-on standard and status polling.
extern int s_power_on_video_mode;
extern u32 gpustat_poll_count;
extern u64 g_pollhack_vblank_count;
// 24-bit presentation state.
extern u32 s_d24_upload_x1, s_d24_present_hold, s_d24_prev_disp_h;
// Display framebuffer list.
extern u32 ws_fb_base[4];
extern u32 ws_fb_n;
// Frame statistics of GP0 E5 and the split-screen trace.
extern i32 g_doff_min_this, g_doff_max_this, g_doff_cnt_this;
extern i32 g_doff_min_last, g_doff_max_last, g_doff_cnt_last;
struct SplitTrace {
    u8 left, right;
    u16 display_w, display_h;
};
extern SplitTrace split_trace_this;
extern u8 split_recent_left_age, split_recent_right_age;
extern u16 split_recent_display_w, split_recent_display_h;

// Statistics.
extern u64 gp0_write_count, gp0_nop_count, gp0_fill_count, gp0_draw_count, gp0_env_count, gp0_copy_count;
extern u32 gp0_opcode_count[256];
extern u64 s_gp0_ignored, s_gp1_ignored;

// Shared steps.
inline u16 gpu_color15(u32 c) {
    return static_cast<u16>(((c >> 3) & 0x1Fu) | ((c >> 6) & 0x3E0u) | ((c >> 9) & 0x7C00u));
}
void gp0_execute_command();
void gp0_dispatch_command(u8 opcode);
void gp0_commit_cpu_to_vram();
void parse_vertex(u32 word, int* x, int* y);
int draw_area_out_bbox(const int* xs, const int* ys, int n);
int gpu_triangle_rejected(const int* xs, const int* ys, u32 a, u32 b);
void prepare_precise_triangle(u32 i0, u32 i1, u32 i2, const int* xs, const int* ys);
void prepare_texture_triangle(u32 i0, u32 i1, u32 i2);
void gpu_shaded_quad_capture_note(const int* xs, const int* ys, const u32* colours);
void split_trace_reset();
// Command history (gpu_history.cpp): uploads, VRAM reads and the census.
void gpu_history_a0_begin(u16 x, u16 y, u16 w, u16 h);
void gpu_history_a0_word(u32 word);
void gpu_history_a0_end();
void gpu_history_c0_begin(u16 x, u16 y, u16 w, u16 h);
void gpu_history_c0_read(u32 word, int ended);
void gpu_history_census_note(u8 op);
