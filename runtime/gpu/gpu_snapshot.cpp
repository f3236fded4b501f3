// GPU snapshot body (registers and command stream, not VRAM) and the
// render-pass checkpoint built on it.
#include <cstring>

#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"

namespace {

struct Field {
    void* p;
    u32 size;
};

// The body's fields in order (288 bytes, little-endian, packed).
const Field k_fields[] = {
    {&texpage_x, 4}, {&texpage_y, 4}, {&semi_transparency, 4}, {&texpage_colors, 4}, {&dither_enabled, 4},
    {&draw_to_display, 4}, {&texture_disable, 4}, {&texture_window_value, 4}, {&set_mask_bit, 4},
    {&check_mask_bit, 4}, {&interlace_field, 4}, {&reverse_flag, 4}, {&draw_area_left, 4}, {&draw_area_top, 4},
    {&draw_area_right, 4}, {&draw_area_bottom, 4}, {&draw_offset_x, 4}, {&draw_offset_y, 4}, {&hres1, 4},
    {&hres2, 4}, {&vres, 4}, {&video_mode, 4}, {&display_depth, 4}, {&vertical_interlace, 4},
    {&display_disabled, 4}, {&irq1_flag, 4}, {&dma_direction, 4}, {&lcf, 4}, {&display_area_x, 4},
    {&display_area_y, 4}, {&h_display_x1, 4}, {&h_display_x2, 4}, {&v_display_y1, 4}, {&v_display_y2, 4},
    {&gpuread_latch, 4}, {&gp0_state, 4}, {gp0_cmd_buf, 64}, {&gp0_words_collected, 4}, {&gp0_words_needed, 4},
    {&gp0_next_source_addr, 4}, {&gp0_cmd_source_addr, 4}, {&polyline_color, 2}, {&polyline_prev_x, 4},
    {&polyline_prev_y, 4}, {&polyline_prev_c, 2}, {&polyline_semi_trans, 4}, {&polyline_has_prev, 4},
    {&vram_write_x, 2}, {&vram_write_y, 2}, {&vram_write_w, 2}, {&vram_write_h, 2}, {&vram_write_col, 2},
    {&vram_write_row, 2}, {&vram_write_remaining, 4}, {&vram_read_active, 4}, {&vram_read_x, 2},
    {&vram_read_y, 2}, {&vram_read_w, 2}, {&vram_read_h, 2}, {&vram_read_col, 2}, {&vram_read_row, 2},
    {&s_d24_upload_x1, 4}, {&s_d24_present_hold, 4}, {&s_d24_prev_disp_h, 4},
};

// Host and guest are both little-endian: fields are copied as they are.
u32 snap_emit(u8* out, u32 cap) {
    u32 n = 0;
    for (const Field& f : k_fields) {
        if (out) {
            if (n + f.size > cap) return 0;
            std::memcpy(out + n, f.p, f.size);
        }
        n += f.size;
    }
    return n;
}

void snap_parse(const u8* in) {
    u32 n = 0;
    for (const Field& f : k_fields) {
        std::memcpy(f.p, in + n, f.size);
        n += f.size;
    }
}

// Signed 11-bit GP0 coordinates and offsets; a polyline's last point is a
// vertex plus the drawing offset.
constexpr i32 k_coord_min = -1024, k_coord_max = 1023;

bool in_range(i32 v, i32 lo, i32 hi) { return v >= lo && v <= hi; }

// The values GP0, GP1 and the drawing path can produce: anything else did
// not come from a save (and some would index outside buffers or overflow
// the rasteriser's coordinate arithmetic).
bool snap_state_valid() {
    const u32 flags[] = {texpage_y,      dither_enabled,   draw_to_display,    texture_disable, set_mask_bit,
                         check_mask_bit, interlace_field,  reverse_flag,       hres2,           vres,
                         video_mode,     display_depth,    vertical_interlace, display_disabled, irq1_flag,
                         lcf,            polyline_semi_trans};
    for (u32 f : flags)
        if (f > 1u) return false;
    if (texpage_x > 15u || semi_transparency > 3u || texpage_colors > 3u || hres1 > 3u || dma_direction > 3u)
        return false;
    if (texture_window_value > 0xFFFFFu) return false;
    if (!in_range(draw_offset_x, k_coord_min, k_coord_max) || !in_range(draw_offset_y, k_coord_min, k_coord_max))
        return false;
    if (!in_range(polyline_prev_x, 2 * k_coord_min, 2 * k_coord_max) ||
        !in_range(polyline_prev_y, 2 * k_coord_min, 2 * k_coord_max))
        return false;
    if (display_area_x > 0x3FFu || display_area_y > 0x1FFu || h_display_x1 > 0xFFFu || h_display_x2 > 0xFFFu ||
        v_display_y1 > 0x3FFu || v_display_y2 > 0x3FFu)
        return false;
    if (s_d24_present_hold > 3u || s_d24_prev_disp_h > 0x3FFu) return false;
    if (gp0_state > 4u || gp0_words_collected > 16u || gp0_words_needed > 16u) return false;
    if (gp0_state == 1u && (gp0_words_needed < 2u || gp0_words_collected >= gp0_words_needed)) return false;
    if (polyline_has_prev > 3u) return false;
    if (vram_write_x > 1023u || vram_write_y > 511u || vram_write_w > 1024u || vram_write_h > 512u) return false;
    if (gp0_state == 2u && (vram_write_w == 0 || vram_write_h == 0 || vram_write_col >= vram_write_w ||
                            vram_write_row >= vram_write_h ||
                            vram_write_remaining > (static_cast<u32>(vram_write_w) * vram_write_h + 1u) / 2u))
        return false;
    if (vram_read_active > 1u || vram_read_x > 1023u || vram_read_y > 511u || vram_read_w > 1024u ||
        vram_read_h > 512u)
        return false;
    if (vram_read_active && (vram_read_w == 0 || vram_read_h == 0 || vram_read_col >= vram_read_w ||
                             vram_read_row >= vram_read_h))
        return false;
    if (draw_area_left > 1023u || draw_area_top > 1023u || draw_area_right > 1023u || draw_area_bottom > 1023u)
        return false;
    if (s_d24_upload_x1 > 1024u) return false;
    return true;
}

u8 s_pass_regs[512];
u32 s_pass_regs_len = 0;
u32 s_pass_poll_count = 0;
i32 s_pass_doff_min = 0, s_pass_doff_max = 0, s_pass_doff_cnt = 0;
SplitTrace s_pass_split_this = {0, 0, 0, 0};

}  // namespace

u32 gpu_snapshot_bytes() { return snap_emit(nullptr, 0); }

void gpu_snapshot_write(u8* buffer) {
    if (buffer) snap_emit(buffer, gpu_snapshot_bytes());
}

u32 gpu_cosim_snapshot_bytes() { return gpu_snapshot_bytes(); }
void gpu_cosim_snapshot_write(u8* buffer) { gpu_snapshot_write(buffer); }

int gpu_snapshot_read(const u8* buffer, u32 size) {
    if (!buffer || size != gpu_snapshot_bytes()) return 0;
    // Parse over the live state, then put the old state back unless every
    // value is in range: a refused body changes nothing.
    u8 backup[GPU_SNAPSHOT_BYTES];
    snap_emit(backup, sizeof backup);
    snap_parse(buffer);
    if (!snap_state_valid()) {
        snap_parse(backup);
        return 0;
    }
    psx_video_timing_set_pal(static_cast<int>(video_mode & 1u));
    ws_reset_frame_state();
    ws_tags_reset();  // nothing tagged before the load counts
    // The renderer keeps its own copy of the drawing state: give it all of it.
    gr_set_texture_window(texture_window_value);
    gr_set_draw_area(static_cast<int>(draw_area_left), static_cast<int>(draw_area_top),
                     static_cast<int>(draw_area_right), static_cast<int>(draw_area_bottom));
    gr_set_draw_offset(draw_offset_x, draw_offset_y);
    gr_set_mask_bits(static_cast<int>(set_mask_bit), static_cast<int>(check_mask_bit));
    gr_set_dither(static_cast<int>(dither_enabled));
    gr_vram_upload_set_open(gp0_state == 2u);
    ws_nw_sync_target();
    return 1;
}

int gpu_pass_checkpoint_save() {
    const u32 n = gpu_snapshot_bytes();
    if (n > sizeof s_pass_regs) return 0;
    if (snap_emit(s_pass_regs, sizeof s_pass_regs) != n) return 0;
    s_pass_regs_len = n;
    s_pass_poll_count = gpustat_poll_count;
    s_pass_doff_min = g_doff_min_this;
    s_pass_doff_max = g_doff_max_this;
    s_pass_doff_cnt = g_doff_cnt_this;
    s_pass_split_this = split_trace_this;
    ws_tags_checkpoint_save();
    return 1;
}

void gpu_pass_checkpoint_restore() {
    if (!s_pass_regs_len) return;
    snap_parse(s_pass_regs);
    gpustat_poll_count = s_pass_poll_count;
    g_doff_min_this = s_pass_doff_min;
    g_doff_max_this = s_pass_doff_max;
    g_doff_cnt_this = s_pass_doff_cnt;
    split_trace_this = s_pass_split_this;
    ws_tags_checkpoint_restore();
    gr_set_texture_window(texture_window_value);
    gr_set_draw_area(static_cast<int>(draw_area_left), static_cast<int>(draw_area_top),
                     static_cast<int>(draw_area_right), static_cast<int>(draw_area_bottom));
    gr_set_draw_offset(draw_offset_x, draw_offset_y);
    gr_set_mask_bits(static_cast<int>(set_mask_bit), static_cast<int>(check_mask_bit));
    gr_set_dither(static_cast<int>(dither_enabled));
    ws_nw_sync_target();
    s_pass_regs_len = 0;
}

u64 gpu_pass_state_hash() {
    u8 body[512];
    const u32 n = gpu_snapshot_bytes();
    if (n > sizeof body || snap_emit(body, sizeof body) != n) return 0;
    constexpr u64 k_prime = 0x100000001B3ull;
    u64 h = 0xCBF29CE484222325ull;
    for (u32 i = 0; i < n; ++i) h = (h ^ body[i]) * k_prime;
    return (h ^ gpustat_poll_count) * k_prime;
}
