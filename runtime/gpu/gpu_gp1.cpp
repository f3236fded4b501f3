// GP1 display control, the display description, the 24-bit display helpers
// and the displayed-pixel readers.
#include <cstdlib>

#include "diagnostics/diag_rings.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/video_timing.h"
#include "runtime/gpu/color_lut.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_seam.h"

u32 ws_fb_base[4];
u32 ws_fb_n = 0;
static u32 s_screen_kind_cfg = 0;
static int s_screen_lut_init = 0;
static ColorLut* s_screen_lut = nullptr;

static void fb_list_note(u32 x) {
    for (u32 i = 0; i < ws_fb_n; ++i)
        if (ws_fb_base[i] == x) return;
    if (ws_fb_n < 4) {
        ws_fb_base[ws_fb_n++] = x;
        return;
    }
    for (int i = 0; i < 3; ++i) ws_fb_base[i] = ws_fb_base[i + 1];
    ws_fb_base[3] = x;
}

void gpu_write_gp1(u32 word) {
    const u32 cmd = (word >> 24) & 0x3Fu;
    switch (cmd) {
    case 0x00: gpu_reset_state(0); break;
    case 0x01:
        if (gp0_state == 2) gr_vram_upload_set_open(0);
        gp0_state = 0;
        gp0_words_collected = 0;
        gp0_words_needed = 0;
        vram_write_remaining = 0;
        break;
    case 0x02: irq1_flag = 0; break;
    case 0x03: {
        const u32 off = word & 1u;
        if (off && !display_disabled && ws_mode() == 2)
            for (u32 i = 0; i < ws_fb_n; ++i) gr_wide_clear_margins(ws_fb_base[i], 0, 512, 0, 3);
        display_disabled = off;
        break;
    }
    case 0x04: dma_direction = word & 3u; break;
    case 0x05:
        display_area_x = word & 0x3FFu;
        display_area_y = (word >> 10) & 0x1FFu;
        fb_list_note(display_area_x);
        gpu_timeline_note(2, display_area_x, display_area_y);
        break;
    case 0x06:
        h_display_x1 = word & 0xFFFu;
        h_display_x2 = (word >> 12) & 0xFFFu;
        break;
    case 0x07: {
        const u32 y1 = word & 0x3FFu, y2 = (word >> 10) & 0x3FFu;
        const u32 h = y2 >= y1 ? y2 - y1 : 0;
        if ((display_depth & 1u) && s_d24_prev_disp_h && s_d24_prev_disp_h != h) {
            s_d24_upload_x1 = 0;
            s_d24_present_hold = 3;
        }
        v_display_y1 = y1;
        v_display_y2 = y2;
        if (y2 > y1) s_d24_prev_disp_h = h;
        break;
    }
    case 0x08: {
        hres1 = word & 3u;
        vres = (word >> 2) & 1u;
        video_mode = (word >> 3) & 1u;
        psx_video_timing_set_pal(static_cast<int>(video_mode));
        const u32 depth = (word >> 4) & 1u;
        if (depth != display_depth) s_d24_upload_x1 = 0;
        display_depth = depth;
        vertical_interlace = (word >> 5) & 1u;
        if (!vertical_interlace) interlace_field = 0;
        hres2 = (word >> 6) & 1u;
        reverse_flag = (word >> 7) & 1u;
        break;
    }
    default:
        if (cmd >= 0x10 && cmd <= 0x1F) {
            switch (word & 15u) {
            case 2: gpuread_latch = texture_window_value; break;
            case 3: gpuread_latch = draw_area_top << 10 | draw_area_left; break;
            case 4: gpuread_latch = draw_area_bottom << 10 | draw_area_right; break;
            case 5:
                gpuread_latch = ((static_cast<u32>(draw_offset_y) << 11) & 0x3FF800u) |
                                (static_cast<u32>(draw_offset_x) & 0x7FFu);
                break;
            case 7: gpuread_latch = 2; break;
            case 8: gpuread_latch = 0; break;
            default: break;
            }
        } else {
            ++s_gp1_ignored;  // 09h-0Fh, 20h-3Fh: tolerated and counted
        }
        break;
    }
}

void gpu_get_display_info(GpuDisplayInfo* out) {
    if (!out) return;
    out->display_x = static_cast<i32>(display_area_x);
    out->display_y = static_cast<i32>(display_area_y);
    out->depth24 = static_cast<i32>(display_depth & 1u);
    out->disabled = static_cast<i32>(display_disabled);
    static const i32 k_div[4] = {10, 8, 5, 4}, k_def[4] = {256, 320, 512, 640};
    const i32 div = hres2 ? 7 : k_div[hres1 & 3u];
    const i32 def = hres2 ? 368 : k_def[hres1 & 3u];
    i32 w = def;
    if (h_display_x2 > h_display_x1 && div) {
        w = ((static_cast<i32>(h_display_x2 - h_display_x1) / div + 2) & ~3);
        if (w == 0) w = 4;
    }
    out->width = w < 640 ? w : 640;
    const bool pal = video_mode & 1u;
    const i32 first = pal ? 20 : 16, last = pal ? 308 : 256, nominal = pal ? 288 : 240;
    i32 frame, visible, top = 0, skip = 0, offset = 0;
    if (v_display_y2 <= v_display_y1) {
        frame = 240;
        visible = 240;
    } else {
        const i32 y1 = static_cast<i32>(v_display_y1), y2 = static_cast<i32>(v_display_y2);
        const i32 s = y1 > first ? y1 : first;
        i32 e = y2 > first ? y2 : first;
        e = e < last ? e : last;
        frame = nominal;
        if (e <= s) {
            visible = 0;
        } else {
            visible = e - s;
            top = s - first;
            skip = y1 < first ? first - y1 : 0;
            offset = static_cast<i16>(s + e - (pal ? 326 : 272)) / 2;
        }
    }
    if (vres & 1u) {
        visible *= 2;
        frame *= 2;
        top *= 2;
        skip *= 2;
        offset <<= 1;
    }
    if (!(display_depth & 1u)) {
        out->height = visible < 512 ? visible : 512;
        out->frame_height = out->height;
        out->top = 0;
        out->skip = 0;
    } else {
        top = top < frame ? top : frame;
        out->top = top;
        out->height = top < frame ? (visible < frame - top ? visible : frame - top) : 0;
        out->frame_height = frame;
        out->skip = skip;
    }
    out->screen_offset_y = offset;
}

void gpu_get_crtc_debug(int* x1, int* x2, int* y1, int* y2, int* h1, int* h2) {
    if (x1) *x1 = static_cast<int>(h_display_x1);
    if (x2) *x2 = static_cast<int>(h_display_x2);
    if (y1) *y1 = static_cast<int>(v_display_y1);
    if (y2) *y2 = static_cast<int>(v_display_y2);
    if (h1) *h1 = static_cast<int>(hres1);
    if (h2) *h2 = static_cast<int>(hres2);
}

int gpu_display_is_depth24() { return static_cast<int>(display_depth & 1u); }

u32 gpu_depth24_rgb_limit(u32 x, u32 count) {
    if (count == 0 || !(display_depth & 1u)) return count;
    if (s_d24_upload_x1 == 0) return 0;
    const u32 xp = x & 0x3FFu;
    if (xp >= s_d24_upload_x1) return 0;
    const u32 d = (s_d24_upload_x1 - xp) * 2u;
    if (d <= 3u) return 0;
    return d / 3u < count ? d / 3u : count;
}

void gpu_depth24_upload_span_reset() { s_d24_upload_x1 = 0; }

int gpu_depth24_present_hold_tick() {
    if (s_d24_present_hold > 0) {
        --s_d24_present_hold;
        return 1;
    }
    return 0;
}

void gpu_depth24_on_savestate_loaded() { s_d24_present_hold = 0; }

void gpu_depth24_present_row(const GpuDisplayInfo* info, u32 row, u32* out, u32 count) {
    if (!info || !out) return;
    const u8* bytes = reinterpret_cast<const u8*>(vram + ((static_cast<u32>(info->display_y) + row) & 511u) * 1024u);
    const u32 s = (static_cast<u32>(info->display_x) * 2u) & 0x7FEu;
    const u32 avail = s >= 2046u ? 0u : (2045u - s) / 3u + 1u;
    for (u32 k = 0; k < count; ++k) {
        if (k < avail) {
            const u32 c = s + 3u * k;
            out[k] = 0xFF000000u | static_cast<u32>(bytes[c]) << 16 | static_cast<u32>(bytes[c + 1]) << 8 | bytes[c + 2];
        } else {
            out[k] = 0xFF000000u;
        }
    }
}

void gpu_set_screen_kind(u32 kind) {
    if (kind >= 4) kind = 0;
    if (kind != s_screen_kind_cfg) {
        s_screen_kind_cfg = kind;
        s_screen_lut_init = 0;
    }
}

static void screen_lut_rebuild() {
    color_lut_destroy(s_screen_lut);
    s_screen_lut = nullptr;
    int kind = static_cast<int>(s_screen_kind_cfg);
    int env_kind;
    if (screen_kind_from_name(std::getenv("PSX_SCREEN"), &env_kind)) kind = env_kind;
    if (kind != 0) {
        const ColorLutParams p = {kind, -1.0, 0};
        s_screen_lut = color_lut_create(&p);
        if (s_screen_lut && color_lut_is_passthrough(s_screen_lut)) {
            color_lut_destroy(s_screen_lut);
            s_screen_lut = nullptr;
        }
    }
    s_screen_lut_init = 1;
}

void gpu_display_pixel_rgb_in(const u16* image, const GpuDisplayInfo* info, u32 col, u32 row, u8* r, u8* g, u8* b) {
    u8 rr = 0, gg = 0, bb = 0;
    if (image && info) {
        const u32 y = (row + static_cast<u32>(info->display_y)) & 511u;
        if (info->depth24) {
            const u32 c = 3u * col + 2u * (static_cast<u32>(info->display_x) & 0x3FFu);
            if (c <= 2045u) {
                const u8* bytes = reinterpret_cast<const u8*>(image + y * 1024u);
                rr = bytes[c];
                gg = bytes[c + 1];
                bb = bytes[c + 2];
            }
        } else {
            const u16 p = image[y * 1024u + ((col + static_cast<u32>(info->display_x)) & 1023u)];
            if (!s_screen_lut_init) screen_lut_rebuild();
            if (s_screen_lut) {
                color_lut_map555(s_screen_lut, p, &rr, &gg, &bb);
            } else {
                rr = static_cast<u8>((p & 31u) << 3);
                gg = static_cast<u8>(((p >> 5) & 31u) << 3);
                bb = static_cast<u8>(((p >> 10) & 31u) << 3);
            }
        }
    }
    if (r) *r = rr;
    if (g) *g = gg;
    if (b) *b = bb;
}

void gpu_display_pixel_rgb(const GpuDisplayInfo* info, u32 col, u32 row, u8* r, u8* g, u8* b) {
    gpu_display_pixel_rgb_in(vram, info, col, row, r, g, b);
}

u32 gpu_display_pixel_argb(const GpuDisplayInfo* info, u32 col, u32 row) {
    u8 r, g, b;
    gpu_display_pixel_rgb_in(vram, info, col, row, &r, &g, &b);
    return 0xFF000000u | static_cast<u32>(r) << 16 | static_cast<u32>(g) << 8 | b;
}
