// GP0 drawing commands: decoding, draw offset, drawing-area tests, quads
// split into triangles or turned into rectangles, mod texture banks,
// rectangles and sprites, lines, and the environment commands. Triangle
// rejection and preparation are in gpu_triangle.cpp.
#include <algorithm>

#include "diagnostics/diag_rings.h"
#include "features/mods/mod_runtime.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/gte.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/gpu_regs.h"
#include "runtime/gpu/ws_seam.h"

void gp0_transfer_command(u8 op);

static inline int sext11(u32 v) { return static_cast<int>(static_cast<i32>(v << 21) >> 21); }

void parse_vertex(u32 word, int* x, int* y) {
    *x = sext11(word & 0x7FFu);
    *y = sext11((word >> 16) & 0x7FFu);
}

// Drawing area, widened by the widescreen margin when there is one.
static void area_edges(int* left, int* right) {
    int l = static_cast<int>(draw_area_left), r = static_cast<int>(draw_area_right);
    const int m = draw_area_wide_x_margin();
    if (m > 0) {
        const int u = ws_view_packet_shift();
        GpuDisplayInfo di;
        gpu_get_display_info(&di);
        const int w = di.width ? di.width : 320;
        l = std::min(l, l - m - std::max(u, 0));
        r = std::max(r, static_cast<int>(draw_area_left) + w - 1 + m - std::min(u, 0));
    }
    *left = l;
    *right = r;
}

int draw_area_out_bbox(const int* xs, const int* ys, int n) {
    int minx = xs[0], maxx = xs[0], miny = ys[0], maxy = ys[0];
    for (int i = 1; i < n; ++i) {
        minx = std::min(minx, xs[i]);
        maxx = std::max(maxx, xs[i]);
        miny = std::min(miny, ys[i]);
        maxy = std::max(maxy, ys[i]);
    }
    int l, r;
    area_edges(&l, &r);
    return miny > static_cast<int>(draw_area_bottom) || minx > r || maxy < static_cast<int>(draw_area_top) ||
           maxx < l;
}

static bool rect_invisible(int x, int y, int w, int h) {
    int l, r;
    area_edges(&l, &r);
    return x + w <= l || x > r || y + h <= static_cast<int>(draw_area_top) || y > static_cast<int>(draw_area_bottom);
}

static inline u16 draw_texpage() {
    return static_cast<u16>((texpage_x & 15u) | (texpage_y & 1u) << 4 | (semi_transparency & 3u) << 5 |
                            (texpage_colors & 3u) << 7);
}

static void apply_texpage_attr(u32 tex_word) {
    const u32 a = tex_word >> 16;
    texpage_x = a & 15u;
    texpage_y = (a >> 4) & 1u;
    semi_transparency = (a >> 5) & 3u;
    texpage_colors = (a >> 7) & 3u;
}

static inline void set_modulation(u32 cmd) {
    gr_set_color_modulation(static_cast<int>(cmd & 0xFFu), static_cast<int>((cmd >> 8) & 0xFFu),
                            static_cast<int>((cmd >> 16) & 0xFFu), static_cast<int>((cmd >> 24) & 1u));
}

static inline void set_semi(u32 cmd) {
    gr_set_semi_transparency(static_cast<int>((cmd >> 25) & 1u), static_cast<int>(semi_transparency));
}

// Mod texture banks of a 34h-37h triangle: a packet the mod runtime names a
// bank for is drawn only by a renderer that accepts the bank, with the
// mod's own sub-pixel positions and perspective weights when it gives them.
enum BankDraw { BANK_NONE, BANK_SELECTED, BANK_REFUSED };

static BankDraw select_texture_bank() {
    const u32 bank = mod_texture_packet_bank(gp0_cmd_source_addr, gp0_cmd_buf, 9);
    if (bank == 0) return BANK_NONE;
    if (gr_backend() != 1 || !gl_renderer_select_texture_bank(bank)) return BANK_REFUSED;
    return BANK_SELECTED;
}

static void apply_bank_precision() {
    float weights[3], pos[6];
    if (!mod_texture_packet_precision(gp0_cmd_source_addr, weights, pos)) return;
    i32 p[6];
    for (int i = 0; i < 6; ++i)
        p[i] = static_cast<i32>((pos[i] + static_cast<float>((i & 1) ? draw_offset_y : draw_offset_x)) * 65536.0f);
    gr_set_precise_triangle(1, p[0], p[1], p[2], p[3], p[4], p[5]);
    gr_set_perspective_triangle(1, weights[0], weights[1], weights[2]);
}

// One triangle of a polygon: k[] are vertex indexes into the decoded arrays.
static void draw_poly_triangle(u32 cmd, const int* k, const int* xs, const int* ys, const u32* vw, const u32* tw,
                               const u32* cw, bool bank = false) {
    const bool textured = cmd & (1u << 26), shaded = cmd & (1u << 28);
    const int fx[3] = {xs[k[0]], xs[k[1]], xs[k[2]]}, fy[3] = {ys[k[0]], ys[k[1]], ys[k[2]]};
    prepare_precise_triangle(vw[k[0]], vw[k[1]], vw[k[2]], fx, fy);
    if (textured) prepare_texture_triangle(vw[k[0]], vw[k[1]], vw[k[2]]);
    if (bank) apply_bank_precision();
    if (!textured) {
        if (shaded)
            gr_draw_gouraud_triangle(fx[0], fy[0], gpu_color15(cw[k[0]]), fx[1], fy[1], gpu_color15(cw[k[1]]), fx[2],
                                     fy[2], gpu_color15(cw[k[2]]));
        else
            gr_draw_flat_triangle(fx[0], fy[0], fx[1], fy[1], fx[2], fy[2], gpu_color15(cmd));
        return;
    }
    const u32 t0 = tw[0];
    const u16 clut_x = static_cast<u16>((t0 >> 12) & 0x3F0u), clut_y = static_cast<u16>((t0 >> 22) & 0x1FFu);
    const u16 page = static_cast<u16>((tw[1] >> 16) & 0x1FFu);
    int u[3], v[3];
    for (int i = 0; i < 3; ++i) {
        u[i] = static_cast<int>(tw[k[i]] & 0xFFu);
        v[i] = static_cast<int>((tw[k[i]] >> 8) & 0xFFu);
    }
    if (shaded)
        gr_draw_shaded_textured_triangle(fx[0], fy[0], u[0], v[0], cw[k[0]] & 0xFFFFFFu, fx[1], fy[1], u[1], v[1],
                                         cw[k[1]] & 0xFFFFFFu, fx[2], fy[2], u[2], v[2], cw[k[2]] & 0xFFFFFFu, clut_x,
                                         clut_y, page, static_cast<int>((cmd >> 24) & 1u));
    else
        gr_draw_textured_triangle(fx[0], fy[0], u[0], v[0], fx[1], fy[1], u[1], v[1], fx[2], fy[2], u[2], v[2],
                                  clut_x, clut_y, page);
}

// Probes the four vertex words of a textured quad for recorded positions;
// true when all four have one.
static bool precise_quad_bypass(const u32* vw) {
    if (!gte_geometry_correction_enabled() && !gpu_texture_correction_enabled()) return false;
    if (gp0_cmd_source_addr == 0xFFFFFFFFu) return false;
    int precise = 0;
    for (int k = 0; k < 4; ++k) {
        const u32 word = gp0_cmd_buf[vw[k]];
        int x, y;
        parse_vertex(word, &x, &y);
        if (pgxp_probe_precise_vertex(gp0_cmd_source_addr + 4u * vw[k], word, x, y) == 2) ++precise;
    }
    if (precise == 4) {
        pgxp_note_rect_bypass(1);
        return true;
    }
    if (precise > 0) pgxp_note_rect_bypass(0);
    return false;
}

static void draw_polygon(u8 op) {
    const u32 cmd = gp0_cmd_buf[0];
    const bool textured = cmd & (1u << 26), quad = cmd & (1u << 27), shaded = cmd & (1u << 28);
    const int n = quad ? 4 : 3;
    const u32 stride = 1u + (textured ? 1u : 0u) + (shaded ? 1u : 0u);
    if (textured && native_wide_projective_draw()) return;
    int xs[4], ys[4];
    u32 vw[4], tw[4] = {0, 0, 0, 0}, cw[4];
    for (int k = 0; k < n; ++k) {
        const u32 vi = 1u + static_cast<u32>(k) * stride;
        vw[k] = vi;
        parse_vertex(gp0_cmd_buf[vi], &xs[k], &ys[k]);
        if (textured) tw[k] = gp0_cmd_buf[vi + 1];
        cw[k] = shaded ? gp0_cmd_buf[static_cast<u32>(k) * stride] : cmd;
    }
    if (textured) apply_texpage_attr(tw[1]);
    if (op >= 0x28 && op <= 0x2B && ws_split_divider_quad(cmd, xs, ys)) return;
    const bool rej0 = gpu_triangle_rejected(xs, ys, 0, 2) != 0;
    const bool rej1 = quad ? gpu_triangle_rejected(xs, ys, 2, 3) != 0 : true;
    if (rej0 && rej1) return;

    // Widescreen steps (identity at 4:3).
    if (!quad) {
        ws_auto_ui_transform_part(xs, ys, 3);
        ws_nw_hud_shift_vertices(xs, 3);
    } else if (textured && !shaded) {
        ws_textured_quad_anchor(xs);
        ws_auto_ui_transform_quad(xs, ys);
        int us[4];
        for (int k = 0; k < 4; ++k) us[k] = static_cast<int>(tw[k] & 0xFFu);
        ws_nw_backdrop_stretch_quad(xs, us);
        ws_nw_hud_shift_vertices(xs, 4);
    } else if (!ws_nw_radial_mask_transform(xs, ys)) {
        const bool mask = !textured && !shaded && ws_screen_mask_quad(xs, ys, cmd);
        ws_screen_transform_quad(xs);
        int fx, fy, fw, fh;
        if (!textured && !shaded && ws_fullscreen_quad(xs, ys, &fx, &fy, &fw, &fh)) {
            set_semi(cmd);
            gr_draw_flat_rect(fx + draw_offset_x, fy + draw_offset_y, fw, fh, gpu_color15(cmd));
            return;
        }
        if (!mask) {
            ws_auto_ui_transform_quad(xs, ys);
            if (!(textured && shaded)) {
                int us[4];
                for (int k = 0; k < 4; ++k) us[k] = static_cast<int>(tw[k] & 0xFFu);
                ws_nw_backdrop_stretch_quad(xs, us);
            }
            ws_nw_hud_shift_vertices(xs, 4);
        }
    }
    const int rx[4] = {xs[0], xs[1], xs[2], n == 4 ? xs[3] : 0};
    const int ry[4] = {ys[0], ys[1], ys[2], n == 4 ? ys[3] : 0};
    for (int k = 0; k < n; ++k) {
        xs[k] += draw_offset_x;
        ys[k] += draw_offset_y;
    }
    if (draw_area_out_bbox(xs, ys, n)) return;
    if (textured && !shaded) set_modulation(cmd);
    set_semi(cmd);
    if (op >= 0x38 && op <= 0x3B) gpu_shaded_quad_capture_note(xs, ys, cw);
    if (op >= 0x34 && op <= 0x37) {
        const BankDraw bank = select_texture_bank();
        if (bank == BANK_REFUSED) return;
        if (bank == BANK_SELECTED) {
            static const int k_t[3] = {0, 1, 2};
            draw_poly_triangle(cmd, k_t, xs, ys, vw, tw, cw, true);
            gl_renderer_select_texture_bank(0);
            return;
        }
    }

    if (quad) {
        // A semi-transparent flat quad that is an axis-aligned rectangle is
        // drawn as one rectangle so its diagonal is not blended twice.
        if (op >= 0x28 && op <= 0x2B && (cmd & (1u << 25)) && ws_axis_aligned_quad(xs, ys)) {
            const int x0 = *std::min_element(xs, xs + 4), x1 = *std::max_element(xs, xs + 4);
            const int y0 = *std::min_element(ys, ys + 4), y1 = *std::max_element(ys, ys + 4);
            if (x1 - x0 > 0 && y1 - y0 > 0) {
                gr_draw_flat_rect(x0, y0, x1 - x0, y1 - y0, gpu_color15(cmd));
                return;
            }
        }
        if (op >= 0x2C && op <= 0x2F && ry[0] == ry[1] && ry[2] == ry[3] && rx[0] == rx[2] && rx[1] == rx[3]) {
            int u[4], v[4];
            for (int k = 0; k < 4; ++k) {
                u[k] = static_cast<int>(tw[k] & 0xFFu);
                v[k] = static_cast<int>((tw[k] >> 8) & 0xFFu);
            }
            const bool layout = u[0] == u[2] && u[1] == u[3] && v[0] == v[1] && v[2] == v[3];
            // A quad whose four corners all have recorded sub-pixel positions
            // keeps its perspective: it is drawn as triangles.
            const bool bypass = layout && precise_quad_bypass(vw);
            if (layout && !bypass && rx[0] != rx[1] && ry[0] != ry[2]) {
                const int x = std::min(xs[0], xs[1]), y = std::min(ys[0], ys[2]);
                const int w = std::abs(rx[0] - rx[1]), h = std::abs(ry[0] - ry[2]);
                const int ul = rx[0] < rx[1] ? u[0] : u[1], ur = rx[0] < rx[1] ? u[1] : u[0];
                const int vt = ry[0] < ry[2] ? v[0] : v[2], vb = ry[0] < ry[2] ? v[2] : v[0];
                const u16 clut_x = static_cast<u16>((tw[0] >> 12) & 0x3F0u);
                const u16 clut_y = static_cast<u16>((tw[0] >> 22) & 0x1FFu);
                const u16 page = static_cast<u16>((tw[1] >> 16) & 0x1FFu);
                if (ur - ul == w && vb - vt == h)
                    gr_draw_textured_rect(x, y, w, h, ul, vt, clut_x, clut_y, page);
                else
                    gr_draw_textured_rect_scaled(x, y, w, h, ul, vt, ur, vb, clut_x, clut_y, page);
                return;
            }
        }
    }
    static const int k_t0[3] = {0, 1, 2}, k_t1[3] = {2, 1, 3};
    if (!rej0) draw_poly_triangle(cmd, k_t0, xs, ys, vw, tw, cw);
    if (quad && !rej1) draw_poly_triangle(cmd, k_t1, xs, ys, vw, tw, cw);
}

static void draw_line_cmd(u8 op) {
    const u32 cmd = gp0_cmd_buf[0];
    const bool shaded = op >= 0x50;
    int xs[2], ys[2];
    parse_vertex(gp0_cmd_buf[1], &xs[0], &ys[0]);
    parse_vertex(gp0_cmd_buf[shaded ? 3 : 2], &xs[1], &ys[1]);
    if (std::abs(xs[1] - xs[0]) > 1023 || std::abs(ys[1] - ys[0]) > 511) return;
    if (op < 0x48 && ws_split_divider_line(cmd, xs, ys)) return;
    ws_nw_hud_shift_vertices(xs, 2);
    for (int k = 0; k < 2; ++k) {
        xs[k] += draw_offset_x;
        ys[k] += draw_offset_y;
    }
    if (draw_area_out_bbox(xs, ys, 2)) return;
    set_semi(cmd);
    if (shaded)
        gr_draw_shaded_line(xs[0], ys[0], gpu_color15(cmd), xs[1], ys[1], gpu_color15(gp0_cmd_buf[2]));
    else
        gr_draw_line(xs[0], ys[0], xs[1], ys[1], gpu_color15(cmd));
}

static void draw_rect_cmd(u8 op) {
    const u32 cmd = gp0_cmd_buf[0];
    const bool textured = cmd & (1u << 26);
    int x, y;
    parse_vertex(gp0_cmd_buf[1], &x, &y);
    const u32 tex = textured ? gp0_cmd_buf[2] : 0;
    const int u = static_cast<int>(tex & 0xFFu), v = static_cast<int>((tex >> 8) & 0xFFu);
    const u16 clut_x = static_cast<u16>((tex >> 12) & 0x3F0u), clut_y = static_cast<u16>((tex >> 22) & 0x1FFu);
    const u16 colour = gpu_color15(cmd);
    const u32 size_group = (op >> 3) & 3u;  // 0 variable, 1 dot, 2 8x8, 3 16x16

    if (size_group == 0) {
        int w, h;
        if (!textured) {
            const u32 sz = gp0_cmd_buf[2];
            w = std::min(static_cast<int>(sz & 0xFFFFu), 1023);
            h = std::min(static_cast<int>(sz >> 16), 511);
            if (ws_split_divider_rect(cmd, x, y, w, h)) return;
            ws_expand_fullscreen_rect(&x, y, &w, h);
        } else {
            const u32 sz = gp0_cmd_buf[3];
            w = static_cast<int>(sz & 0x3FFu);
            h = static_cast<int>((sz >> 16) & 0x1FFu);
            ws_reveal_clear(y, h);
            if (ws_tiled_rect(x, y, w, h, u, v, clut_x, clut_y, draw_texpage(), cmd)) return;
        }
        const int tw0 = w, th0 = h;
        ws_rect_squash(textured, &x, &y, &w, &h);
        x += ws_nw_hud_shift(x, w);
        if (w < 1 || h < 1) return;
        x += draw_offset_x;
        y += draw_offset_y;
        if (rect_invisible(x, y, w, h)) return;
        if (textured) set_modulation(cmd);
        set_semi(cmd);
        if (textured && (w != tw0 || h != th0))
            gr_draw_textured_rect_scaled(x, y, w, h, u, v, u + tw0, v + th0, clut_x, clut_y, draw_texpage());
        else if (textured) gr_draw_textured_rect(x, y, w, h, u, v, clut_x, clut_y, draw_texpage());
        else gr_draw_flat_rect(x, y, w, h, colour);
        if (textured) ws_margin_repeats(x, y, w, h, u, v, clut_x, clut_y, draw_texpage());
        return;
    }

    const int base = size_group == 1 ? 1 : (size_group == 2 ? 8 : 16);
    int h = base;
    // Background-streaming host packets (textured 16 x 16) keep their place.
    const int host = op >= 0x7C ? ws_host_sprite16() : 0;
    if (host < 0) return;
    const u32 tw = host ? 0u : ws_sprt_fixed_transform(&x, &y, static_cast<u32>(base), &h);
    int w = static_cast<int>(tw);
    if (w == 0) w = base;
    if (!host) x += ws_nw_hud_shift(x, w);
    if (size_group == 1) {
        x += draw_offset_x;
        y += draw_offset_y;
        if (!textured) {
            int l, r;
            area_edges(&l, &r);
            if (x < l || x > r || y < static_cast<int>(draw_area_top) || y > static_cast<int>(draw_area_bottom))
                return;
            set_semi(cmd);
            gr_draw_flat_rect(x, y, 1, 1, colour);
        } else {
            set_modulation(cmd);
            set_semi(cmd);
            gr_draw_textured_rect(x, y, 1, 1, u, v, clut_x, clut_y, draw_texpage());
        }
        return;
    }
    const bool visibility = !(size_group == 3 && !textured);
    if (visibility && (w < 0 || h < 1)) return;
    x += draw_offset_x;
    y += draw_offset_y;
    if (visibility && rect_invisible(x, y, w, h)) return;
    if (textured) set_modulation(cmd);
    set_semi(cmd);
    if (!textured) {
        gr_draw_flat_rect(x, y, w, h, colour);
    } else if (host & WS_HOST_MIRRORED) {
        gr_draw_textured_rect_scaled(x, y, 16, 16, u + 15, v, u - 1, v + 16, clut_x, clut_y, draw_texpage());
    } else if (w == base && h == base) {
        gr_draw_textured_rect(x, y, w, h, u, v, clut_x, clut_y, draw_texpage());
    } else {
        gr_draw_textured_rect_scaled(x, y, w, h, u, v, u + base, v + base, clut_x, clut_y, draw_texpage());
    }
    if (host & WS_HOST_BANK) gl_renderer_select_texture_bank(0);
}

void gp0_exec_draw_mode() {
    const u32 w = gp0_cmd_buf[0];
    texpage_x = w & 15u;
    texpage_y = (w >> 4) & 1u;
    semi_transparency = (w >> 5) & 3u;
    texpage_colors = (w >> 7) & 3u;
    dither_enabled = (w >> 9) & 1u;
    gr_set_dither(static_cast<int>(dither_enabled));
    draw_to_display = (w >> 10) & 1u;
    texture_disable = (w >> 11) & 1u;
}

void gp0_exec_draw_area_tl() {
    draw_area_left = gp0_cmd_buf[0] & 0x3FFu;
    draw_area_top = (gp0_cmd_buf[0] >> 10) & 0x3FFu;
    gpu_timeline_note(3, draw_area_left | draw_area_top << 16, draw_area_right | draw_area_bottom << 16);
    split_trace_note_draw_area();
    gr_set_draw_area(static_cast<int>(draw_area_left), static_cast<int>(draw_area_top),
                     static_cast<int>(draw_area_right), static_cast<int>(draw_area_bottom));
    ws_nw_sync_target();
}

void gp0_exec_draw_area_br() {
    draw_area_right = gp0_cmd_buf[0] & 0x3FFu;
    draw_area_bottom = (gp0_cmd_buf[0] >> 10) & 0x3FFu;
    gpu_timeline_note(3, draw_area_left | draw_area_top << 16, draw_area_right | draw_area_bottom << 16);
    split_trace_note_draw_area();
    gr_set_draw_area(static_cast<int>(draw_area_left), static_cast<int>(draw_area_top),
                     static_cast<int>(draw_area_right), static_cast<int>(draw_area_bottom));
    ws_nw_sync_target();
}

void gp0_exec_draw_offset() {
    const u32 w = gp0_cmd_buf[0];
    draw_offset_x = sext11(w & 0x7FFu);
    draw_offset_y = sext11((w >> 11) & 0x7FFu);
    g_doff_min_this = std::min(g_doff_min_this, draw_offset_y);
    g_doff_max_this = std::max(g_doff_max_this, draw_offset_y);
    ++g_doff_cnt_this;
    gr_set_draw_offset(draw_offset_x, draw_offset_y);
}

void gp0_dispatch_command(u8 op) {
    if (op >= 0x20 && op < 0x40) {
        draw_polygon(op);
    } else if (op >= 0x40 && op < 0x60) {
        // Polylines (48h-4Fh, 58h-5Fh) are handled as their words arrive.
        if ((op & 0x08u) == 0) draw_line_cmd(op);
        else ++s_gp0_ignored;
    } else if (op >= 0x60 && op < 0x80) {
        draw_rect_cmd(op);
    } else if (op == 0x02 || (op >= 0x80 && op < 0xE0)) {
        gp0_transfer_command(op);
    } else if (op == 0x1F) {
        ++s_gp0_ignored;  // interrupt request: tolerated, no interrupt is raised
    } else {
        switch (op) {
        case 0xE1: gp0_exec_draw_mode(); break;
        case 0xE2:
            texture_window_value = gp0_cmd_buf[0] & 0xFFFFFu;
            gr_set_texture_window(texture_window_value);
            break;
        case 0xE3: gp0_exec_draw_area_tl(); break;
        case 0xE4: gp0_exec_draw_area_br(); break;
        case 0xE5: gp0_exec_draw_offset(); break;
        case 0xE6:
            set_mask_bit = gp0_cmd_buf[0] & 1u;
            check_mask_bit = (gp0_cmd_buf[0] >> 1) & 1u;
            gr_set_mask_bits(static_cast<int>(set_mask_bit), static_cast<int>(check_mask_bit));
            break;
        default: break;  // 00h-01h, 03h-1Eh, E0h, E7h-EFh, FFh: no operation
        }
    }
}
