// GPU state, power-on and reset, the status word GPUSTAT and GPUREAD.
#include <cstdlib>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/vram_dirty.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"

// Register values at process start equal those after a reset.
u32 texpage_x = 0, texpage_y = 0, semi_transparency = 0, texpage_colors = 0;
u32 dither_enabled = 0, draw_to_display = 0, texture_disable = 0;
u32 set_mask_bit = 0, check_mask_bit = 0, texture_window_value = 0;
u32 draw_area_left = 0, draw_area_top = 0, draw_area_right = 0, draw_area_bottom = 0;
i32 draw_offset_x = 0, draw_offset_y = 0;
u32 display_disabled = 1, dma_direction = 0, irq1_flag = 0;
u32 display_area_x = 0, display_area_y = 0;
u32 h_display_x1 = 512, h_display_x2 = 3072, v_display_y1 = 16, v_display_y2 = 256;
u32 hres1 = 0, hres2 = 0, vres = 0, video_mode = 0, display_depth = 0, vertical_interlace = 0, reverse_flag = 0;
u32 lcf = 0, interlace_field = 0;
u32 gpuread_latch = 0, vram_read_active = 0;
u16 vram_read_x = 0, vram_read_y = 0, vram_read_w = 0, vram_read_h = 0, vram_read_col = 0, vram_read_row = 0;
u32 gp0_state = 0, gp0_words_collected = 0, gp0_words_needed = 0;
u32 gp0_cmd_buf[16];
u32 gp0_next_source_addr = 0xFFFFFFFFu, gp0_cmd_source_addr = 0xFFFFFFFFu;
u16 polyline_color = 0, polyline_prev_c = 0;
i32 polyline_prev_x = 0, polyline_prev_y = 0;
u32 polyline_semi_trans = 0, polyline_has_prev = 0;
u16 vram_write_x = 0, vram_write_y = 0, vram_write_w = 0, vram_write_h = 0, vram_write_col = 0, vram_write_row = 0;
u32 vram_write_remaining = 0;
alignas(64) u16 vram[1024 * 512];
alignas(64) u16 vram_write_pixels[1024 * 512];
int s_power_on_video_mode = 0;
u32 gpustat_poll_count = 0;
u64 g_pollhack_vblank_count = 0;
static int s_pollhack_env = -1;  // -1 not read yet
u32 s_d24_upload_x1 = 0, s_d24_present_hold = 0, s_d24_prev_disp_h = 0;
u64 s_gp0_ignored = 0, s_gp1_ignored = 0;

void gpu_reset_state(int clear_vram) {
    ws_reset_frame_state();
    if (clear_vram) {
        std::memset(vram, 0, sizeof vram);
        gpu_vram_dirty_mark_all();
    }
    gr_init(vram);
    gp0_state = 0;
    gp0_words_collected = 0;
    gp0_words_needed = 0;
    std::memset(gp0_cmd_buf, 0, sizeof gp0_cmd_buf);
    gp0_next_source_addr = 0xFFFFFFFFu;
    gp0_cmd_source_addr = 0xFFFFFFFFu;
    ws_tags_reset();
    polyline_color = polyline_prev_c = 0;
    polyline_prev_x = polyline_prev_y = 0;
    polyline_semi_trans = polyline_has_prev = 0;
    vram_write_x = vram_write_y = vram_write_w = vram_write_h = vram_write_col = vram_write_row = 0;
    vram_write_remaining = 0;
    vram_read_x = vram_read_y = vram_read_w = vram_read_h = vram_read_col = vram_read_row = 0;
    vram_read_active = 0;
    texpage_x = texpage_y = semi_transparency = texpage_colors = 0;
    dither_enabled = draw_to_display = texture_disable = 0;
    gr_set_dither(0);
    set_mask_bit = check_mask_bit = interlace_field = reverse_flag = 0;
    draw_area_left = draw_area_top = draw_area_right = draw_area_bottom = 0;
    split_trace_reset();
    draw_offset_x = draw_offset_y = 0;
    texture_window_value = 0;
    hres2 = hres1 = vres = 0;
    video_mode = 0;
    psx_video_timing_set_pal(0);
    display_depth = vertical_interlace = 0;
    display_disabled = 1;
    irq1_flag = dma_direction = lcf = 0;
    display_area_x = display_area_y = 0;
    h_display_x1 = 512;
    h_display_x2 = 3072;
    v_display_y1 = 16;
    v_display_y2 = 256;
    gpuread_latch = 0;
    gpustat_poll_count = 0;
    s_d24_upload_x1 = s_d24_present_hold = s_d24_prev_disp_h = 0;
}

void gpu_init() {
    gpu_reset_state(1);
    video_mode = static_cast<u32>(s_power_on_video_mode);
    psx_video_timing_set_pal(static_cast<int>(video_mode));
}

void gpu_set_power_on_video_mode(int pal) {
    s_power_on_video_mode = pal != 0;
    video_mode = static_cast<u32>(s_power_on_video_mode);
    psx_video_timing_set_pal(s_power_on_video_mode);
}

u16* gpu_get_vram() { return vram; }

u16 gpu_vram_peek(u32 x, u32 y) { return x <= 1023u && y <= 511u ? gr_vram_read(static_cast<int>(x), static_cast<int>(y)) : 0; }

u32 gpu_read_gpustat() {
    if (++gpustat_poll_count > 999u) {
        gpustat_poll_count = 0;
        if (s_pollhack_env < 0) {
            const char* v = std::getenv("PSX_POLLHACK_VBLANK");
            s_pollhack_env = (v && v[0] == '1') ? 1 : 0;
        }
        if (s_pollhack_env) {
            ++g_pollhack_vblank_count;
            lcf ^= 1u;
            psx_irq_raise(1u);
            event_ring_record_aux(10, 16, 0xFFFFFFFFu);
        }
    }
    u32 s = 0;
    s |= (texpage_x & 15u);
    s |= (texpage_y & 1u) << 4;
    s |= (semi_transparency & 3u) << 5;
    s |= (texpage_colors & 3u) << 7;
    s |= (dither_enabled & 1u) << 9;
    s |= (draw_to_display & 1u) << 10;
    s |= (set_mask_bit & 1u) << 11;
    s |= (check_mask_bit & 1u) << 12;
    s |= (interlace_field & 1u) << 13;
    s |= (reverse_flag & 1u) << 14;
    s |= (texture_disable & 1u) << 15;
    s |= (hres2 & 1u) << 16;
    s |= (hres1 & 3u) << 17;
    s |= (vres & 1u) << 19;
    s |= (video_mode & 1u) << 20;
    s |= (display_depth & 1u) << 21;
    s |= (vertical_interlace & 1u) << 22;
    s |= (display_disabled & 1u) << 23;
    s |= (irq1_flag & 1u) << 24;
    s |= ((dma_direction & 3u) != 0 ? 1u : 0u) << 25;
    s |= 1u << 26;
    s |= (vram_read_active & 1u) << 27;
    s |= 1u << 28;
    s |= (dma_direction & 3u) << 29;
    s |= (lcf & 1u) << 31;
    return s;
}

static u16 gpuread_next_pixel() {
    const u32 x = (static_cast<u32>(vram_read_x) + vram_read_col) & 1023u;
    const u32 y = (static_cast<u32>(vram_read_y) + vram_read_row) & 511u;
    const u16 p = gr_vram_read(static_cast<int>(x), static_cast<int>(y));
    if (++vram_read_col >= vram_read_w) {
        vram_read_col = 0;
        if (++vram_read_row >= vram_read_h) vram_read_active = 0;
    }
    return p;
}

u32 gpu_read_gpuread() {
    if (!vram_read_active) return gpuread_latch;
    u32 word = gpuread_next_pixel();
    if (vram_read_active) word |= static_cast<u32>(gpuread_next_pixel()) << 16;
    gpuread_latch = word;
    gpu_history_c0_read(word, !vram_read_active);
    return word;
}

u64 gpu_ignored_gp0_count() { return s_gp0_ignored; }
u64 gpu_ignored_gp1_count() { return s_gp1_ignored; }
