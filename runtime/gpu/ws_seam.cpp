// Where the widescreen layer meets the GPU's command execution and drawing
// path: the packet's view, off-screen and backdrop-coverage bookkeeping per
// command, and the per-command steps that draw on their own (rectangle
// squeezes, full-screen quads, screen-mask bars, reveal clears, tiled strips,
// margin repeats). The layer's rules live in its own files (widescreen.h).
#include <algorithm>

#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_bg2d.h"
#include "runtime/gpu/ws_tags.h"

i32 ws_view_packet_shift() {
    if (!ws_native_wide_active()) return 0;
    WsView v;
    ws_view_packet(&v);
    return v.shift;
}

// Before each command: with a view anchor or a background host arena, the backend draws the
// following packets with the packet's view (symmetric for HUD packets).
void ws_gp0_packet_view(u8 op) {
    if ((!ws_view_camera_addr && !g_bg2d_host_size) || ws_mode() != 2 || op < 0x20 || op > 0x7F) return;
    WsView cur;
    ws_view_current(&cur);
    const i32 width = ws_disp_w();
    const bool wide = ws_native_wide_active();
    const bool narrow = ws_view_anchor_configured() && wide && width < 385;
    const bool streaming = g_bg2d_host_size != 0;
    // The margins of a drawing band are cleared before the first draw into
    // it, once per frame (once per streaming generation with a host arena).
    if ((narrow || (streaming && wide && width <= 384)) && (streaming || cur.pad_left || cur.pad_right) &&
        draw_area_top < 512 && draw_area_bottom >= draw_area_top) {
        static u32 s_band_stamp[512];
        static u8 s_band_marked[512];
        const u32 stamp = streaming ? g_bg2d_host_generation : psx_sched_frame_counter();
        const u8 kind = streaming ? 2 : 1;
        bool listed = false;
        for (u32 i = 0; i < ws_fb_n; ++i) listed = listed || ws_fb_base[i] == draw_area_left;
        if (listed && (s_band_marked[draw_area_top] != kind || s_band_stamp[draw_area_top] != stamp)) {
            s_band_marked[draw_area_top] = kind;
            s_band_stamp[draw_area_top] = stamp;
            gr_wide_clear_margins(draw_area_left, draw_area_top, draw_area_bottom - draw_area_top + 1, 0, 3);
        }
    }
    WsView v;
    ws_view_packet(&v);
    i32 side = 0;
    const bool streamed_world = streaming && ws_tagged_world_primitive();
    if (ws_nw_left_hud_packet() || (!streamed_world && ws_explicit_hud_anchor(&side)))
        v.shift = v.pad_left = v.pad_right = 0;
    gr_wide_set_view(narrow, v.shift, v.pad_left, v.pad_right);
}

namespace {

// Smallest and largest x of a polygon's vertices (x of word 1 otherwise),
// before the drawing offset.
void prim_sx_extent(u8 op, i32* min_x, i32* max_x) {
    auto x_of = [](u32 w) { return static_cast<i32>(w << 21) >> 21; };
    if ((op & 0xE0u) != 0x20u) {
        *min_x = *max_x = x_of(gp0_cmd_buf[1]);
        return;
    }
    const u32 cmd = gp0_cmd_buf[0];
    const u32 stride = 1u + ((cmd >> 26) & 1u) + ((cmd >> 28) & 1u);
    const int n = (cmd & (1u << 27)) ? 4 : 3;
    *min_x = *max_x = x_of(gp0_cmd_buf[1]);
    for (int k = 1; k < n; ++k) {
        const i32 x = x_of(gp0_cmd_buf[1 + static_cast<u32>(k) * stride]);
        *min_x = x < *min_x ? x : *min_x;
        *max_x = x > *max_x ? x : *max_x;
    }
}

// Untagged polygons reaching more than 24 pixels beyond a screen side,
// more than 3 of them two frames in a row: the scene is wider than 4:3.
void overhang_note(u8 op, u32 now) {
    if ((op & 0x60u) != 0x20u || psx_ws_prim_is_tagged()) return;
    i32 lo, hi;
    prim_sx_extent(op, &lo, &hi);
    i32 w = gpu_ws_netplay_local_viewport_width();
    if (w <= 0) {
        GpuDisplayInfo di;
        gpu_get_display_info(&di);
        w = di.width ? di.width : 320;
    }
    if (lo >= -24 && hi <= w + 24) return;
    if (ws_ovh_frame != now) {
        ws_ovh_prev = ws_ovh_frame == now - 1u ? ws_ovh_count : 0u;
        ws_ovh_frame = now;
        ws_ovh_count = 1;
        return;
    }
    if (++ws_ovh_count > 3 && ws_last_ovh_stamp != now) {
        if (ws_last_ovh_stamp == now - 1u) ws_sust_ovh_stamp = now;
        ws_last_ovh_stamp = now;
    }
}

// Backdrop coverage of native-wide frames: the first drawing command of a
// frame restarts the grid (evaluating the last one), textured rectangles
// that are not tagged, backdrop or host packets mark their cells, and any
// other drawing command runs a pending evaluation.
void coverage_note(u8 op, u32 now) {
    const i32 off = ws_nw_configured_offset();
    if (ws_mode() != 2 || off <= 0) return;
    if (!ws_bdx.active || ws_bdx.frame != now) {
        GpuDisplayInfo di;
        gpu_get_display_info(&di);
        ws_bdx_begin(ws_disp_w(), di.height, off);
    }
    const bool textured_rect = op >= 0x60 && (gp0_cmd_buf[0] & (1u << 26));
    if (!textured_rect) {
        if (ws_bdx.pending && ws_bdx.rects > 0) ws_bdx_evaluate();
        return;
    }
    if (psx_ws_prim_is_tagged() || psx_ws_prim_in_backdrop() == 1) return;
    const i32 x = static_cast<i32>(gp0_cmd_buf[1] << 21) >> 21;
    const i32 y = static_cast<i32>((gp0_cmd_buf[1] >> 16) << 21) >> 21;
    i32 w, h;
    if (op < 0x68) {
        w = static_cast<i32>(gp0_cmd_buf[3] & 0x3FFu);
        h = static_cast<i32>((gp0_cmd_buf[3] >> 16) & 0x1FFu);
    } else {
        w = h = op < 0x70 ? 1 : (op < 0x78 ? 8 : 16);
    }
    ws_bdx_rect(x, y, x + w, y + h);
}

}  // namespace

void ws_gp0_draw_note(u8 op) {
    if (op < 0x20 || op > 0x7F) return;
    const u32 now = psx_sched_frame_counter();
    overhang_note(op, now);
    coverage_note(op, now);
}

// Variable-size rectangles in projection mode: a screen-tagged one (plain)
// or a tag-anchored one (textured) is squeezed about its anchor; otherwise
// the automatic interface transform, and for textured ones the HUD-sprite
// thirds rule.
void ws_rect_squash(int textured, i32* x, i32* y, i32* w, i32* h) {
    if (!ws_squeeze_active() || gpu_ws_present_native_43() || *w <= 0) return;
    const i32 n = ws_xnum, d = ws_xden;
    auto about = [&](i32 a) {
        const i32 s = *x >= a ? d / 2 : -(d / 2);
        *x = a + (s + (*x - a) * n) / d;
        *w = (d / 2 + *w * n) / d;
        if (*w < 1) *w = 1;
    };
    if (!textured) {
        if (const WsScreenTag* t = ws_screen_tag()) about(t->anchor_x);
        else ws_auto_ui_transform_rect(x, y, w, h);
        return;
    }
    i32 a = 0;
    if (ws_tagged_anchor(&a)) {
        about(a);
        return;
    }
    if (ws_auto_ui_transform_rect(x, y, w, h) || !ws_hud_sprt) return;
    const i32 b = ws_disp_x(), wd = ws_disp_w();
    const i64 q = 6ll * (*x - b) + 3ll * *w;
    about(q < 2ll * wd ? b : (q > 4ll * wd ? b + wd : b + wd / 2));
}

// Textured flat quads with a live screen tag are squeezed about its anchor.
void ws_textured_quad_anchor(i32 xs[4]) {
    i32 a = 0;
    if (!ws_tagged_anchor(&a)) return;
    const i32 n = ws_xnum, d = ws_xden;
    for (int k = 0; k < 4; ++k) xs[k] = a + (d / (xs[k] >= a ? 2 : -2) + (xs[k] - a) * n) / d;
}

// A flat quad covering the whole screen after its screen-tag transform is a
// full-screen rectangle, widened over the reveal (native-wide).
int ws_fullscreen_quad(const i32 xs[4], const i32 ys[4], i32* x, i32* y, i32* w, i32* h) {
    if (!ws_axis_aligned_quad(xs, ys)) return 0;
    i32 x0 = xs[0], x1 = xs[0], y0 = ys[0], y1 = ys[0];
    for (int k = 1; k < 4; ++k) {
        x0 = xs[k] < x0 ? xs[k] : x0;
        x1 = xs[k] > x1 ? xs[k] : x1;
        y0 = ys[k] < y0 ? ys[k] : y0;
        y1 = ys[k] > y1 ? ys[k] : y1;
    }
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    if (x0 > 0 || y0 > 0 || x1 < ws_disp_w() || y1 < (di.height ? di.height : 240)) return 0;
    *x = x0;
    *y = y0;
    *w = x1 - x0;
    *h = y1 - y0;
    ws_expand_fullscreen_rect(x, *y, w, *h);
    return 1;
}

namespace {

bool nw_wide_frame() { return ws_mode() == 2 && !gpu_ws_present_native_43(); }

i32 presentation_width() {
    const i32 w = gpu_ws_netplay_local_viewport_width();
    if (w > 0) return w;
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    return di.width ? di.width : 320;
}

void mask_rect(u32 cmd, i32 x0, i32 x1, i32 y, i32 h) {
    if (x1 <= x0 || h <= 0) return;
    gr_set_semi_transparency(static_cast<int>((cmd >> 25) & 1u), static_cast<int>(semi_transparency));
    gr_draw_flat_rect(x0 + draw_offset_x, y + draw_offset_y, x1 - x0, h, gpu_color15(cmd));
}

}  // namespace

// Textured rectangles tagged as reveal fillers clear the wide margins of the
// rows they cover in the surface being drawn.
void ws_reveal_clear(i32 y, i32 h) {
    const u32 src = gp0_cmd_source_addr;
    if (!nw_wide_frame() || h <= 0 || src == 0xFFFFFFFFu || (src & 3u)) return;
    const u32 phys = src & 0x1FFFFFFFu;
    if (phys >= memory_get_ram_bytes()) return;
    if (ws_hud_anchor_lookup_result(ws_reveal_clear_tags, phys, gp0_words_needed, psx_sched_frame_counter(), nullptr) != 1)
        return;
    const i64 target = ws_wide_target_for_area();
    if (target < 0) return;
    i64 y0 = static_cast<i64>(y) + draw_offset_y, y1 = y0 + h;
    y0 = y0 > draw_area_top ? y0 : draw_area_top;
    y1 = y1 < static_cast<i64>(draw_area_bottom) + 1 ? y1 : static_cast<i64>(draw_area_bottom) + 1;
    if (y1 > y0 && y0 >= 0) gr_wide_clear_margins(static_cast<u32>(target), static_cast<u32>(y0), static_cast<u32>(y1 - y0), 0, 3);
}

// Flat quads tagged as screen masks: the mask's bars are extended into the
// wide margins before the quad is drawn. 1 when the quad is a screen mask.
int ws_screen_mask_quad(const i32 xs[4], const i32 ys[4], u32 cmd) {
    const u32 src = gp0_cmd_source_addr;
    if (!nw_wide_frame() || src == 0xFFFFFFFFu) return 0;
    if (ws_hud_anchor_lookup_result(ws_screen_mask_tags, psx_gpu_packet_key(src), 5, psx_sched_frame_counter(), nullptr) != 1)
        return 0;
    const i32 m = draw_area_wide_x_margin(), w = presentation_width();
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    const i32 h = di.height ? di.height : 240;
    if (m <= 0 || w <= 0 || di.height < 0) return 1;
    if (xs[0] == xs[2] && xs[0] <= 0 && xs[1] == xs[3] && xs[1] >= w && ys[0] == ys[1] && ys[1] < ys[2] &&
        ys[2] == ys[3]) {
        const bool top = ys[0] <= 0, bottom = ys[2] >= h;
        if (top != bottom) {
            mask_rect(cmd, -m, xs[0], ys[0], ys[2] - ys[0]);
            mask_rect(cmd, xs[1], w + m, ys[0], ys[2] - ys[0]);
        }
        return 1;
    }
    const bool full_height = ys[0] == 0 && ys[1] == 0 && ys[2] == h && ys[3] == h;
    if (full_height && xs[0] == xs[2] && xs[0] <= 0 && xs[0] < xs[1] && xs[0] < xs[3] && xs[0] > -m)
        mask_rect(cmd, -m, xs[0], 0, h);
    else if (full_height && xs[0] < xs[1] && xs[2] < xs[1] && xs[1] == xs[3] && xs[1] >= w && xs[1] < w + m)
        mask_rect(cmd, xs[1], w + m, 0, h);
    return 1;
}

// Tiled screen strips (projection mode): each tile of a tagged strip is
// squeezed about the tag's anchor on its own, so the tiles keep their
// period on screen while the strip covers the stretched view. 1 when the
// rectangle was drawn this way.
int ws_tiled_rect(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 page, u32 cmd) {
    const WsScreenTag* t = ws_screen_tag();
    if (!t || t->period <= 0 || h <= 0 || w <= 0) return 0;
    const i64 n = ws_xnum, d = ws_xden, a = t->anchor_x, p = t->period;
    i64 tile_w = w, tile_u = u, x0 = x;
    if (t->tile_width > 0) {
        tile_w = t->tile_width;
        x0 -= u;
        tile_u = 0;
    }
    const i64 b = ws_disp_x(), wd = presentation_width();
    const i64 vis_lo = a + (b - a) * d / n, vis_hi = a + (b + wd - a) * d / n;
    auto floor_div = [](i64 q, i64 r) { return q >= 0 ? q / r : -((-q + r - 1) / r); };
    const i64 k_lo = floor_div(vis_lo - x0, p) - 1, k_hi = floor_div(vis_hi - x0, p) + 1;
    if (k_hi - k_lo + 1 > 129) return 0;
    auto round_away = [](i64 q, i64 r) { return q < 0 ? -((-q * 2 + r) / (2 * r)) : (q * 2 + r) / (2 * r); };
    gr_set_color_modulation(static_cast<int>(cmd & 0xFFu), static_cast<int>((cmd >> 8) & 0xFFu),
                            static_cast<int>((cmd >> 16) & 0xFFu), static_cast<int>((cmd >> 24) & 1u));
    gr_set_semi_transparency(static_cast<int>((cmd >> 25) & 1u), static_cast<int>(semi_transparency));
    for (i64 k = k_lo; k <= k_hi; ++k) {
        const i64 tx = x0 + k * p;
        if (tx + tile_w <= vis_lo || tx >= vis_hi) continue;
        const i64 c0 = a + round_away((tx - a) * n, d), c1 = a + round_away((tx + tile_w - a) * n, d);
        if (c1 - c0 < 1) continue;
        const int sx = static_cast<int>(c0 + draw_offset_x), sy = y + draw_offset_y;
        const int xs[2] = {sx, static_cast<int>(c1 - 1 + draw_offset_x)}, ys[2] = {sy, sy + h - 1};
        if (draw_area_out_bbox(xs, ys, 2)) continue;
        gr_draw_textured_rect_scaled(sx, sy, static_cast<int>(c1 - c0), h, static_cast<int>(tile_u), v,
                                     static_cast<int>(tile_u + tile_w), v + h, clut_x, clut_y, page);
    }
    return 1;
}

// Margin repeats (native-wide): a textured rectangle tagged with a period is
// copied every period into the wide margins, each copy cut to its margin.
void ws_margin_repeats(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 clut_x, u16 clut_y, u16 page) {
    const i32 m = draw_area_wide_x_margin();
    const u32 src = gp0_cmd_source_addr;
    if (m <= 0 || src == 0xFFFFFFFFu || (src & 3u)) return;
    const u32 phys = src & 0x1FFFFFFFu;
    const i32 wd = presentation_width();
    if (phys >= memory_get_ram_bytes() || static_cast<i32>(draw_area_right - draw_area_left) + 1 != wd) return;
    const u32 home = (phys >> 2) & (WS_SMALL_TAG_SLOTS - 1u);
    const WsRepeatTag* tag = nullptr;
    for (u32 i = 0; i < 8 && !tag; ++i) {
        const WsRepeatTag& e = ws_repeat_rect_tags[(home + i) & (WS_SMALL_TAG_SLOTS - 1u)];
        if (e.used && e.key == phys) tag = &e;
    }
    if (!tag || psx_sched_frame_counter() - tag->frame > 2u || tag->count != gp0_words_needed ||
        tag->hash != ws_prepass_hash(gp0_cmd_buf, gp0_words_needed > 16u ? 16u : gp0_words_needed))
        return;
    const i64 p = tag->repeat, left = draw_area_left;
    if (w < 1 || w > 256 || x < -8192 || x > 8192 || left >= 1024 || wd - 1 >= 1024 || u + w > 256 || m > 2048 ||
        p < 1 || p > 4096)
        return;
    // Copies from the first whose last column reaches the left margin to the
    // last that starts before the right margin ends.
    const i64 lo = left - m, hi = left + wd + m;
    auto floor_div = [](i64 q, i64 r) { return q >= 0 ? q / r : -((-q + r - 1) / r); };
    const i64 k_first = -floor_div((x + w - 1) - lo, p), k_last = floor_div(hi - 1 - x, p);
    if (k_last - k_first + 1 > 128 || k_last < k_first) return;
    const i64 margins[2][2] = {{lo, left}, {left + wd, hi}};
    int overlaps = 0;
    for (i64 k = k_first; k <= k_last; ++k)
        for (const auto& mg : margins) {
            const i64 cx = x + k * p;
            if (std::max(cx, mg[0]) < std::min(cx + w, mg[1])) ++overlaps;
        }
    if (overlaps > 128) return;
    for (i64 k = k_first; k <= k_last; ++k)
        for (const auto& mg : margins) {
            const i64 cx = x + k * p, c0 = std::max(cx, mg[0]), c1 = std::min(cx + w, mg[1]);
            if (c1 <= c0) continue;
            const int xs[2] = {static_cast<int>(c0), static_cast<int>(c1 - 1)}, ys[2] = {y, y + h - 1};
            if (draw_area_out_bbox(xs, ys, 2)) continue;
            gr_draw_textured_rect(static_cast<int>(c0), y, static_cast<int>(c1 - c0), h, u + static_cast<int>(c0 - cx), v,
                                  clut_x, clut_y, page);
        }
}

// Split-screen dividers: in a native-wide local-viewport split, the black
// opaque bar the game draws down the display's centre is drawn into VRAM
// only (never into the wide surface), and nothing else of it.
namespace {

bool divider_frame(u32 cmd, i32* centre, i32* height) {
    if ((cmd & 0x02FFFFFFu) != 0 || !nw_wide_frame() || !ws_local_viewport_layout(nullptr, nullptr, nullptr, nullptr))
        return false;
    GpuDisplayInfo di;
    gpu_get_display_info(&di);
    *centre = di.display_x + di.width / 2;
    *height = di.height;
    return true;
}

void draw_unwidened(bool line, i32 x0, i32 y0, i32 x1, i32 y1) {
    gr_wide_disable_target();
    gr_set_semi_transparency(0, static_cast<int>(semi_transparency));
    if (line) gr_draw_line(x0 + draw_offset_x, y0 + draw_offset_y, x1 + draw_offset_x, y1 + draw_offset_y, 0);
    else gr_draw_flat_rect(x0 + draw_offset_x, y0 + draw_offset_y, x1 - x0, y1 - y0, 0);
    ws_nw_sync_target();
}

}  // namespace

int ws_split_divider_rect(u32 cmd, i32 x, i32 y, i32 w, i32 h) {
    i32 c, dh;
    if (!divider_frame(cmd, &c, &dh) || y > 0 || w <= 0 || y + h < dh || x + draw_offset_x < c - 1 ||
        x + draw_offset_x + w > c + 1)
        return 0;
    draw_unwidened(false, x, y, x + w, y + h);
    return 1;
}

int ws_split_divider_quad(u32 cmd, const i32 xs[4], const i32 ys[4]) {
    if (xs[0] != xs[2] || xs[1] != xs[3] || ys[0] != ys[1] || ys[2] != ys[3] || xs[0] >= xs[1]) return 0;
    return ws_split_divider_rect(cmd, xs[0], ys[0], xs[1] - xs[0], ys[2] - ys[0]);
}

int ws_split_divider_line(u32 cmd, const i32 xs[2], const i32 ys[2]) {
    i32 c, dh;
    if (xs[0] != xs[1] || !divider_frame(cmd, &c, &dh)) return 0;
    const i32 sx = xs[0] + draw_offset_x, lo = ys[0] < ys[1] ? ys[0] : ys[1], hi = ys[0] < ys[1] ? ys[1] : ys[0];
    if (sx < c - 1 || sx > c || lo > 0 || hi + 1 < dh) return 0;
    draw_unwidened(true, xs[0], ys[0], xs[1], ys[1]);
    return 1;
}

int ws_host_sprite16() {
    const u32 slot = ws_bg2d_host_packet();
    if (!slot) return 0;
    const u32 src = slot + 4u, tag = psx_read_word(src + 24u);
    int r = WS_HOST_PACKET | ((tag & 0x80000000u) ? WS_HOST_MIRRORED : 0);
    const u32 bank = psx_read_word(src + 12u) >> 16;
    if ((tag & 0x7FFFFFFFu) == 0x4C364248u && bank != 0) {
        if (gr_backend() != 1 || !gl_renderer_select_texture_bank_live_clut(static_cast<int>(bank))) return -1;
        r |= WS_HOST_BANK;
    }
    return r;
}
