// GP0 command stream: word assembly, polylines, CPU-to-VRAM data, and the
// VRAM transfer commands (fill, copy, upload, download).
#include "diagnostics/diag_rings.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/vram_dirty.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"

u64 gp0_write_count = 0, gp0_nop_count = 0, gp0_fill_count = 0, gp0_draw_count = 0, gp0_env_count = 0,
    gp0_copy_count = 0;
u32 gp0_opcode_count[256];

int gp0_command_word_count(u8 op) {
    if (op <= 0x01) return 1;
    if (op == 0x02) return 3;
    if (op <= 0x1F) return 1;
    if (op < 0x40) {
        static const int k_poly[8] = {4, 7, 5, 9, 6, 9, 8, 12};
        return k_poly[(op - 0x20) >> 2];
    }
    if (op < 0x48) return 3;
    if (op < 0x50) return -1;
    if (op < 0x58) return 4;
    if (op < 0x60) return -1;
    if (op < 0x80) {
        static const int k_rect[8] = {3, 4, 2, 3, 2, 3, 2, 3};
        return k_rect[(op - 0x60) >> 2];
    }
    if (op < 0xA0) return 4;
    if (op < 0xE0) return 3;
    if (op < 0xF0) return 1;
    if (op == 0xFF) return 1;
    return 0;
}

int gpu_gp0_command_word_count(int opcode) { return gp0_command_word_count(static_cast<u8>(opcode & 0xFF)); }

void gpu_set_gp0_source(u32 source) { gp0_next_source_addr = source; }

void gp0_commit_cpu_to_vram() {
    gpu_history_a0_end();
    const u32 w = vram_write_w ? vram_write_w : 1024u, h = vram_write_h ? vram_write_h : 512u;
    const u32 cw = w > 1024u ? 1024u : w, ch = h > 512u ? 512u : h;
    u16* dst = vram_write_pixels;
    for (u32 i = 0; i < ch; ++i) {
        const u16* row = vram + ((vram_write_y + i) & 511u) * 1024u;
        for (u32 j = 0; j < cw; ++j) *dst++ = row[(vram_write_x + j) & 1023u];
    }
    gr_vram_upload_commit(vram_write_x, vram_write_y, static_cast<int>(cw), static_cast<int>(ch), vram_write_pixels);
    if ((display_depth & 1u) && cw >= 256u && s_d24_present_hold == 0) {
        u32 end = vram_write_x + cw;
        if (end > 1024u) end = 1024u;
        if (end > s_d24_upload_x1) s_d24_upload_x1 = end;
    }
    gp0_state = 0;
    vram_write_remaining = 0;
    text_xlate_vram_upload(vram_write_x, vram_write_y, static_cast<int>(cw), static_cast<int>(ch));
}

// One CPU-to-VRAM pixel; returns true when the rectangle is complete.
static bool upload_pixel(u16 p) {
    const u32 x = (static_cast<u32>(vram_write_x) + vram_write_col) & 1023u;
    const u32 y = (static_cast<u32>(vram_write_y) + vram_write_row) & 511u;
    if (!(check_mask_bit && (gr_vram_read(static_cast<int>(x), static_cast<int>(y)) & 0x8000u))) {
        vram[y * 1024u + x] = set_mask_bit ? static_cast<u16>(p | 0x8000u) : p;
        if (g_psx_vram_dirty_tracking) gpu_vram_dirty_mark_row_impl(y);
    }
    if (++vram_write_col >= vram_write_w) {
        vram_write_col = 0;
        if (++vram_write_row >= vram_write_h) return true;
    }
    return false;
}

static void polyline_vertex(u32 word, int* x, int* y) {
    parse_vertex(word, x, y);
    *x += draw_offset_x;
    *y += draw_offset_y;
}

static inline bool polyline_segment_ok(int x, int y) {
    const int dx = x - polyline_prev_x, dy = y - polyline_prev_y;
    return (dx < 0 ? -dx : dx) <= 1023 && (dy < 0 ? -dy : dy) <= 511;
}

static void gp0_flat_polyline(u32 word) {
    if (polyline_has_prev >= 2 && (word & 0xF000F000u) == 0x50005000u) {
        gp0_state = 0;
        return;
    }
    int x, y;
    polyline_vertex(word, &x, &y);
    if (polyline_has_prev) {
        if (polyline_segment_ok(x, y)) gr_draw_line(polyline_prev_x, polyline_prev_y, x, y, polyline_color);
        polyline_has_prev = 2;
    } else {
        polyline_has_prev = 1;
    }
    polyline_prev_x = x;
    polyline_prev_y = y;
}

static void gp0_shaded_polyline(u32 word) {
    int x, y;
    switch (polyline_has_prev) {
    case 0:
        polyline_vertex(word, &x, &y);
        polyline_prev_x = x;
        polyline_prev_y = y;
        polyline_prev_c = polyline_color;
        polyline_has_prev = 1;
        break;
    case 2:
        polyline_vertex(word, &x, &y);
        if (polyline_segment_ok(x, y))
            gr_draw_shaded_line(polyline_prev_x, polyline_prev_y, polyline_prev_c, x, y, polyline_color);
        polyline_prev_x = x;
        polyline_prev_y = y;
        polyline_prev_c = polyline_color;
        polyline_has_prev = 3;
        break;
    case 3:
        if ((word & 0xF000F000u) == 0x50005000u) {
            gp0_state = 0;
            break;
        }
        [[fallthrough]];
    default:  // 1: a colour
        polyline_color = gpu_color15(word);
        polyline_has_prev = 2;
        break;
    }
}

void (*g_gpu_gp0_word_hook)(u32 word) = nullptr;

void gpu_write_gp0(u32 word) {
    if (g_gpu_gp0_word_hook) g_gpu_gp0_word_hook(word);
    ++gp0_write_count;
    const int saved_phase = g_exec_phase;
    g_exec_phase = PSX_PHASE_OTHER;
    switch (gp0_state) {
    case 1:
        if (gp0_words_collected < 16u) gp0_cmd_buf[gp0_words_collected] = word;
        if (++gp0_words_collected >= gp0_words_needed || gp0_words_collected >= 16u) {
            gp0_state = 0;
            gp0_execute_command();
        }
        break;
    case 2: {
        gpu_history_a0_word(word);
        if (upload_pixel(static_cast<u16>(word)) || upload_pixel(static_cast<u16>(word >> 16))) {
            gp0_commit_cpu_to_vram();
            break;
        }
        if (vram_write_remaining == 0 || --vram_write_remaining == 0) gp0_commit_cpu_to_vram();
        break;
    }
    case 3: gp0_flat_polyline(word); break;
    case 4: gp0_shaded_polyline(word); break;
    default: {
        const u8 op = static_cast<u8>(word >> 24);
        const int n = gp0_command_word_count(op);
        if (n == 0) {
            ++s_gp0_ignored;  // unknown opcode: tolerated and counted
        } else if (n < 0) {
            polyline_semi_trans = (word >> 25) & 1u;
            polyline_color = polyline_prev_c = gpu_color15(word);
            polyline_has_prev = 0;
            gr_set_semi_transparency(static_cast<int>(polyline_semi_trans), static_cast<int>(semi_transparency));
            gp0_state = (word & (1u << 28)) ? 4u : 3u;
            ++gp0_draw_count;
            ++gp0_opcode_count[op];
        } else {
            gp0_cmd_buf[0] = word;
            gp0_cmd_source_addr = gp0_next_source_addr;
            if (n == 1) {
                gp0_words_collected = gp0_words_needed = 1;
                gp0_execute_command();
            } else {
                gp0_state = 1;
                gp0_words_collected = 1;
                gp0_words_needed = static_cast<u32>(n);
            }
        }
        break;
    }
    }
    g_exec_phase = saved_phase;
}

void gp0_execute_command() {
    const u8 op = static_cast<u8>(gp0_cmd_buf[0] >> 24);
    ++gp0_opcode_count[op];
    ws_bg_phase_note(op);
    ws_gp0_packet_view(op);
    if (op < 0x20 || op >= 0x80) {
        if (op <= 0x01) ++gp0_nop_count;
        else if (op == 0x02) ++gp0_fill_count;
        else if (op >= 0x80 && op <= 0xDF) ++gp0_copy_count;
        else if (op >= 0xE1 && op <= 0xE6) ++gp0_env_count;
    } else {
        ws_gp0_draw_note(op);
        ++gp0_draw_count;
    }
    gp0_dispatch_command(op);
    if (op >= 0x20 && op < 0x80) gpu_history_census_note(op);
}

// Transfer commands of the dispatcher.
void gp0_transfer_command(u8 op) {
    const u32 w1 = gp0_cmd_buf[1], w2 = gp0_cmd_buf[2];
    if (op == 0x02) {
        const int x = static_cast<int>(w1 & 0x3F0u), y = static_cast<int>((w1 >> 16) & 0x1FFu);
        const int w = static_cast<int>(((w2 & 0x3FFu) + 15u) & ~15u), h = static_cast<int>((w2 >> 16) & 0x1FFu);
        gr_fill_rect(x, y, w, h, gpu_color15(gp0_cmd_buf[0]));
        gpu_timeline_note(9, static_cast<u32>(x) | static_cast<u32>(y) << 16, static_cast<u32>(w) | static_cast<u32>(h) << 16);
        return;
    }
    if (op >= 0x80 && op <= 0x9F) {
        const u32 w3 = gp0_cmd_buf[3];
        int w = static_cast<int>(w3 & 0x3FFu), h = static_cast<int>((w3 >> 16) & 0x1FFu);
        if (!w) w = 1024;
        if (!h) h = 512;
        gr_copy_rect(static_cast<int>(w1 & 0x3FFu), static_cast<int>((w1 >> 16) & 0x1FFu),
                     static_cast<int>(w2 & 0x3FFu), static_cast<int>((w2 >> 16) & 0x1FFu), w, h);
        return;
    }
    u16 x = static_cast<u16>(w1 & 0x3FFu), y = static_cast<u16>((w1 >> 16) & 0x1FFu);
    u16 w = static_cast<u16>(w2 & 0x3FFu), h = static_cast<u16>((w2 >> 16) & 0x1FFu);
    if (!w) w = 1024;
    if (!h) h = 512;
    if (op >= 0xA0 && op <= 0xBF) {
        vram_write_x = x;
        vram_write_y = y;
        vram_write_w = w;
        vram_write_h = h;
        gr_vram_upload_begin(x, y, w, h);
        gpu_history_a0_begin(x, y, w, h);
        vram_write_col = vram_write_row = 0;
        vram_write_remaining = (static_cast<u32>(w) * h + 1u) / 2u;
        gp0_state = 2;
    } else if (op >= 0xC0 && op <= 0xDF) {
        vram_read_x = x;
        vram_read_y = y;
        vram_read_w = w;
        vram_read_h = h;
        vram_read_col = vram_read_row = 0;
        vram_read_active = 1;
        gpu_history_c0_begin(x, y, w, h);
    }
}
