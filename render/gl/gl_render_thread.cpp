// The OpenGL renderer's render thread: eligibility, start and stop with the
// public and private CPU copies of VRAM, the hand-over step every direct
// operation performs, the per-VBlank frame boundary, the ring's context and
// execute callbacks, the recording backend table GL_RT_BACKEND and the
// present records with their overlay snapshot.
#include "render/gl/gl_render_thread.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "frontend/osd.h"
#include "frontend/frontend_services.h"
#include "render/gl/gl_backend.h"
#include "render/gl/gl_present_thread.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_display.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_fg_state.h"
#include "render/gl/gl_hd_cache.h"
#include "render/gl/gl_present.h"
#include "render/gl/gl_wide.h"
#include "render/gl/gl_renderer.h"
#include "render/gl/gl_rt_cost.h"
#include "render/gl/gl_rt_ring.h"
#include "runtime/gpu/widescreen.h"
#include "runtime/gpu/ws_tags.h"
#include "runtime/gpu/gpu.h"
#include "runtime/gpu/gpu_backend.h"
#include "runtime/gpu/sw_renderer.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"

namespace {
constexpr size_t k_vram_bytes = static_cast<size_t>(GL_VRAM_W) * GL_VRAM_H * sizeof(u16);
constexpr int k_max_frames = 8;
constexpr u32 k_present_header = 80;
constexpr int k_present_args = 8;
// A projected triangle: three vertices of eight doubles, then the page
// word, CLUT x and y, the raw flag, semi-transparency mode and perspective flag.
constexpr int k_projected_doubles = 24;
constexpr u32 k_projected_payload = k_projected_doubles * 8 + 6 * 4;

enum RtOp : u16 {
    OP_SET_SEMI = 1, OP_SET_MASK, OP_SET_TEXWIN, OP_SET_MOD, OP_SET_PRECISE, OP_SET_PERSPECTIVE, OP_FILL, OP_COPY,
    OP_FLAT_TRI, OP_GOURAUD_TRI, OP_TEX_TRI, OP_SHADED_TEX_TRI, OP_FLAT_RECT, OP_TEX_RECT, OP_TEX_RECT_SCALED,
    OP_LINE, OP_SHADED_LINE, OP_VRAM_WRITE, OP_TRANSFER_IN, OP_DRAW_AREA, OP_DRAW_OFFSET, OP_WIDE_CONFIGURE,
    OP_WIDE_VIEW, OP_WIDE_TARGET, OP_WIDE_DISABLE, OP_WIDE_CLEAR, OP_WIDE_CLEAR_MARGINS,
    OP_PROJECTED_TRI = 28, OP_WIDE_RECOVERY = 29, OP_PRESENT_VRAM = 31, OP_PRESENT_WIDE = 32, OP_RECORD_MODE = 33,
    OP_FBO_PEEK = 34, OP_DYN_STEP = 36, OP_FRAME_BOUNDARY = 37,
    OP_DEPTH_TRI = 39, OP_HD_NOTE = 40, OP_SET_DITHER = 41,
};

u8 s_rth_on;
u8 s_rth_a0_open;  // a CPU-to-VRAM upload is open
u16* s_rth_vram_pub;
u16* s_rth_vram_priv;
// Emulation-side mirrors.
i32 s_rthm_scale = 1, s_rthm_wide_w, s_rthm_wide_off, s_rthm_cur;
i32 s_rthm_area[4];
// Emulation-side mirror of the bases of the four wide targets (-1 empty).
i32 s_rthm_wide_base[4] = {-1, -1, -1, -1};
i32 s_rthe_flat_bd = -1, s_rthe_vp_w = -1, s_rthe_bg_full = -1;
// Render-thread side: the widescreen answers last sent with command 33.
i32 s_rths_flat_bd, s_rths_vp_w, s_rths_bg_full;
u64 s_rth_presents, s_rth_presents_stale;
bool s_rth_last_skipped;
// Render-thread side: the current command's tag bits.
i32 s_rthx_prim, s_rthx_tagged, s_rthx_backdrop;

bool eligible() {
    return g_gl.ctx && (g_gl.raster_ok & 1) && !g_gl.cpu_auth_dual && !g_gl.depth24_skip_up &&
           !(g_gl.hd_native_authority && s_rth_a0_open) &&
           !gpu_display_is_depth24() && !g_gl.pass_active && !psx_netplay_active() && gr_backend() == 1;
}

void use_vram(u16* v) {
    g_gl.vram = v;
    sw_renderer_rebind_vram(v);
    gpu_hd_textures_bind_vram(v);
}

void refresh_mirrors() {
    s_rthm_scale = g_gl.out_scale;
    s_rthm_wide_w = g_gl.wide_w;
    s_rthm_wide_off = g_gl.wide_off;
    s_rthm_cur = g_gl.wide_cur;
    wide_bases(s_rthm_wide_base);
    s_rthm_area[0] = g_gl.area_x1;
    s_rthm_area[1] = g_gl.area_y1;
    s_rthm_area[2] = g_gl.area_x2;
    s_rthm_area[3] = g_gl.area_y2;
}

// Tag bits of a drawing command for the backdrop gate on the render
// thread: bit 0 a tag is present, bit 1 the primitive is tagged, bits 2-3
// its backdrop class (phase classification).
u16 draw_flags() {
    if (s_rthm_wide_w <= 0 || !g_ws_bd_stretch_on) return 0;
    if (g_ws_bd_phase_mode) return static_cast<u16>((psx_ws_prim_in_backdrop() & 3) * 4 + 1);
    return psx_ws_prim_is_tagged() ? 3 : 1;
}

// Records one command of 32-bit fields; false when the ring refused it.
template <class... A>
bool rec(u16 op, u16 flags, A... fields) {
    u32 words[] = {0u, static_cast<u32>(fields)...};
    u8* p = static_cast<u8*>(rt_cmd_begin(op, flags, static_cast<u32>(sizeof...(A) * 4)));
    if (!p) return false;
    std::memcpy(p, words + 1, sizeof...(A) * 4);
    rt_cmd_commit();
    return true;
}

u32 fbits(float f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    return v;
}

float ffrom(u32 v) {
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

// Render-thread overlay snapshot of the present being replayed.
struct OverlaySnapshot {
    int active;
    int needs_present;
    const u32* px[4];
    i32 w[4], h[4];
    float slide;
};
OverlaySnapshot s_snap;

// ---- the recording table ----

void rtb_init(u16* vram) {
    s_rth_a0_open = 0;
    if (s_rth_on && rt_on_render_thread()) {
        s_rth_vram_pub = vram;
        return;
    }
    gl_rth_acquire("init");
    if (s_rth_on) s_rth_vram_pub = vram;
    GL_BACKEND.init(vram);
    if (gl_renderer_hd_texture_mode_pending()) gl_renderer_set_hd_texture_mode(1);
}
// Start (1) and end (0) of a CPU-to-VRAM transfer. Under native authority the
// upload runs directly on this thread; switching that authority on waits for
// an open upload to close.
void rtb_vram_upload_open(i32 open) {
    s_rth_a0_open = open != 0;
    if (!open) {
        if (gl_renderer_hd_texture_mode_pending()) gl_renderer_set_hd_texture_mode(1);
    } else if (g_gl.hd_native_authority) {
        gl_rth_acquire("hd_upload");
    }
}
void rtb_set_scale(i32 s) {
    gl_rth_acquire("set_scale");
    GL_BACKEND.set_scale(s);
}
i32 rtb_scale() { return rth_record_mode_peek() ? s_rthm_scale : g_gl.out_scale; }
void rtb_set_texture_filter(i32 m) {
    gl_rth_acquire("texture_filter");
    GL_BACKEND.set_texture_filter(m);
}
i32 rtb_texture_filter() { return g_gl.tex_filter; }
void rtb_set_semi_transparency(i32 e, i32 m) {
    if (!rth_record_mode() || !rec(OP_SET_SEMI, 0, e, m)) GL_BACKEND.set_semi_transparency(e, m);
}
void rtb_set_mask_bits(i32 s, i32 c) {
    if (!rth_record_mode() || !rec(OP_SET_MASK, 0, s, c)) GL_BACKEND.set_mask_bits(s, c);
}
void rtb_set_texture_window(u32 w) {
    if (!rth_record_mode() || !rec(OP_SET_TEXWIN, 0, w)) GL_BACKEND.set_texture_window(w);
}
void rtb_set_color_modulation(i32 r, i32 g, i32 b, i32 raw) {
    if (!rth_record_mode() || !rec(OP_SET_MOD, 0, r, g, b, raw)) GL_BACKEND.set_color_modulation(r, g, b, raw);
}
void rtb_set_precise_triangle(i32 v, i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2) {
    if (!rth_record_mode() || !rec(OP_SET_PRECISE, 0, v, x0, y0, x1, y1, x2, y2))
        GL_BACKEND.set_precise_triangle(v, x0, y0, x1, y1, x2, y2);
}
void rtb_set_perspective_triangle(i32 v, float a, float b, float c) {
    if (!rth_record_mode() || !rec(OP_SET_PERSPECTIVE, 0, v, fbits(a), fbits(b), fbits(c)))
        GL_BACKEND.set_perspective_triangle(v, a, b, c);
}
void rtb_set_dither(i32 on) {
    if (!rth_record_mode() || !rec(OP_SET_DITHER, 0, on != 0)) GL_BACKEND.set_dither(on);
}
void rtb_fill_rect(i32 x, i32 y, i32 w, i32 h, u16 c) {
    if (!rth_record_mode() || !rec(OP_FILL, 0, x, y, w, h, c)) GL_BACKEND.fill_rect(x, y, w, h, c);
}
void rtb_copy_rect(i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h) {
    if (!rth_record_mode() || !rec(OP_COPY, 0, sx, sy, dx, dy, w, h)) GL_BACKEND.copy_rect(sx, sy, dx, dy, w, h);
}
void rtb_draw_flat_triangle(i32 x0, i32 y0, i32 x1, i32 y1, i32 x2, i32 y2, u16 c) {
    if (!rth_record_mode() || !rec(OP_FLAT_TRI, draw_flags(), x0, y0, x1, y1, x2, y2, c))
        GL_BACKEND.draw_flat_triangle(x0, y0, x1, y1, x2, y2, c);
}
void rtb_draw_gouraud_triangle(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1, i32 x2, i32 y2, u16 c2) {
    if (!rth_record_mode() || !rec(OP_GOURAUD_TRI, draw_flags(), x0, y0, c0, x1, y1, c1, x2, y2, c2))
        GL_BACKEND.draw_gouraud_triangle(x0, y0, c0, x1, y1, c1, x2, y2, c2);
}
void rtb_draw_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, i32 x1, i32 y1, i32 u1, i32 v1, i32 x2, i32 y2,
                                i32 u2, i32 v2, u16 cx, u16 cy, u16 tp) {
    if (!rth_record_mode() ||
        !rec(OP_TEX_TRI, draw_flags(), x0, y0, u0, v0, x1, y1, u1, v1, x2, y2, u2, v2, cx, cy, tp))
        GL_BACKEND.draw_textured_triangle(x0, y0, u0, v0, x1, y1, u1, v1, x2, y2, u2, v2, cx, cy, tp);
}
void rtb_draw_shaded_textured_triangle(i32 x0, i32 y0, i32 u0, i32 v0, u32 c0, i32 x1, i32 y1, i32 u1, i32 v1,
                                       u32 c1, i32 x2, i32 y2, i32 u2, i32 v2, u32 c2, u16 cx, u16 cy, u16 tp,
                                       i32 raw) {
    if (!rth_record_mode() || !rec(OP_SHADED_TEX_TRI, draw_flags(), x0, y0, u0, v0, c0, x1, y1, u1, v1, c1, x2, y2,
                                   u2, v2, c2, cx, cy, tp, raw))
        GL_BACKEND.draw_shaded_textured_triangle(x0, y0, u0, v0, c0, x1, y1, u1, v1, c1, x2, y2, u2, v2, c2, cx, cy,
                                                 tp, raw);
}
void rtb_draw_flat_rect(i32 x, i32 y, i32 w, i32 h, u16 c) {
    if (!rth_record_mode() || !rec(OP_FLAT_RECT, draw_flags(), x, y, w, h, c)) GL_BACKEND.draw_flat_rect(x, y, w, h, c);
}
void rtb_draw_textured_rect(i32 x, i32 y, i32 w, i32 h, i32 u, i32 v, u16 cx, u16 cy, u16 tp) {
    if (!rth_record_mode() || !rec(OP_TEX_RECT, draw_flags(), x, y, w, h, u, v, cx, cy, tp))
        GL_BACKEND.draw_textured_rect(x, y, w, h, u, v, cx, cy, tp);
}
void rtb_draw_textured_rect_scaled(i32 x, i32 y, i32 w, i32 h, i32 u0, i32 v0, i32 u1, i32 v1, u16 cx, u16 cy,
                                   u16 tp) {
    if (!rth_record_mode() || !rec(OP_TEX_RECT_SCALED, draw_flags(), x, y, w, h, u0, v0, u1, v1, cx, cy, tp))
        GL_BACKEND.draw_textured_rect_scaled(x, y, w, h, u0, v0, u1, v1, cx, cy, tp);
}
void rtb_draw_line(i32 x0, i32 y0, i32 x1, i32 y1, u16 c) {
    if (!rth_record_mode() || !rec(OP_LINE, draw_flags(), x0, y0, x1, y1, c)) GL_BACKEND.draw_line(x0, y0, x1, y1, c);
}
void rtb_draw_shaded_line(i32 x0, i32 y0, u16 c0, i32 x1, i32 y1, u16 c1) {
    if (!rth_record_mode() || !rec(OP_SHADED_LINE, draw_flags(), x0, y0, c0, x1, y1, c1))
        GL_BACKEND.draw_shaded_line(x0, y0, c0, x1, y1, c1);
}
i32 rtb_render_display(u32* out, i32 stride, i32 x, i32 y, i32 w, i32 h) {
    gl_rth_acquire("render_display");
    return GL_BACKEND.render_display(out, stride, x, y, w, h);
}
i32 rtb_render_display_hires(u32* out, i32 stride, i32 x, i32 y, i32 w, i32 h) {
    gl_rth_acquire("render_display_hires");
    return GL_BACKEND.render_display_hires(out, stride, x, y, w, h);
}
void rtb_vram_write(i32 x, i32 y, u16 v) {
    if (!rth_record_mode() || !rec(OP_VRAM_WRITE, 0, x, y, v)) GL_BACKEND.vram_write(x, y, v);
}
u16 rtb_vram_read(i32 x, i32 y) {
    gl_rth_acquire("vram_read");
    return GL_BACKEND.vram_read(x, y);
}
void rtb_vram_transfer_in(i32 x, i32 y, i32 w, i32 h, const u16* data) {
    if (rth_record_mode()) {
        const u64 n = w > 0 && h > 0 ? static_cast<u64>(w) * static_cast<u64>(h) : 0;
        if (n * 2 + 16 <= 0xFFFFFFFFull) {
            u8* p = static_cast<u8*>(rt_cmd_begin(OP_TRANSFER_IN, 0, static_cast<u32>(16 + 2 * n)));
            if (p) {
                const i32 head[4] = {x, y, w, h};
                std::memcpy(p, head, 16);
                if (n) std::memcpy(p + 16, data, static_cast<size_t>(n) * 2);
                rt_cmd_commit();
                return;
            }
        }
        gl_rth_acquire("oversize_upload");
    }
    GL_BACKEND.vram_transfer_in(x, y, w, h, data);
}
void rtb_vram_transfer_out(i32 x, i32 y, i32 w, i32 h, u16* out) {
    gl_rth_acquire("vram_transfer_out");
    GL_BACKEND.vram_transfer_out(x, y, w, h, out);
}
void rtb_set_draw_area(i32 x1, i32 y1, i32 x2, i32 y2) {
    if (rth_record_mode()) {
        s_rthm_area[0] = x1;
        s_rthm_area[1] = y1;
        s_rthm_area[2] = x2;
        s_rthm_area[3] = y2;
        if (rec(OP_DRAW_AREA, 0, x1, y1, x2, y2)) return;
    }
    GL_BACKEND.set_draw_area(x1, y1, x2, y2);
}
void rtb_get_draw_area(i32* x1, i32* y1, i32* x2, i32* y2) {
    if (rth_record_mode_peek()) {
        *x1 = s_rthm_area[0];
        *y1 = s_rthm_area[1];
        *x2 = s_rthm_area[2];
        *y2 = s_rthm_area[3];
        return;
    }
    sw_get_draw_area(x1, y1, x2, y2);
}
void rtb_set_draw_offset(i32 x, i32 y) {
    if (!rth_record_mode() || !rec(OP_DRAW_OFFSET, 0, x, y)) GL_BACKEND.set_draw_offset(x, y);
}
void rtb_wide_configure(i32 w, i32 off) {
    if (rth_record_mode()) {
        if (g_gl.raster_ok == 1) {
            if (w <= 0 || w != s_rthm_wide_w) {
                // The render thread frees every target at this command.
                s_rthm_cur = 0;
                for (i32& b : s_rthm_wide_base) b = -1;
            }
            s_rthm_wide_w = std::max(w, 0);
            s_rthm_wide_off = w <= 0 ? 0 : off;
        }
        if (rec(OP_WIDE_CONFIGURE, 0, w, off)) return;
    }
    GL_BACKEND.wide_configure(w, off);
}
void rtb_wide_set_view(i32 e, i32 s, i32 l, i32 r) {
    if (!rth_record_mode() || !rec(OP_WIDE_VIEW, 0, e, s, l, r)) GL_BACKEND.wide_set_view(e, s, l, r);
}
u16* rtb_wide_set_target(i32 base) {
    gl_rth_acquire("wide_set_target");
    u16* r = GL_BACKEND.wide_set_target(base);
    wide_bases(s_rthm_wide_base);
    return r;
}
void rtb_wide_disable_target() {
    if (rth_record_mode()) {
        s_rthm_cur = 0;
        if (rec(OP_WIDE_DISABLE, 0, 0)) return;
    }
    GL_BACKEND.wide_disable_target();
}
void rtb_wide_clear(i32 b, i32 y, i32 h, u16 c) {
    gl_rth_acquire("wide_clear");
    GL_BACKEND.wide_clear(b, y, h, c);
}
void rtb_wide_clear_margins(i32 b, i32 y, i32 h, u16 c, i32 f) {
    gl_rth_acquire("wide_clear_margins");
    GL_BACKEND.wide_clear_margins(b, y, h, c, f);
}
i32 rtb_render_wide_display(u32* out, i32 stride, i32 b, i32 y, i32 h) {
    gl_rth_acquire("render_wide_display");
    return GL_BACKEND.render_wide_display(out, stride, b, y, h);
}
i32 rtb_wide_dump_full(u32* out, i32 cap, u32* w, u32* h, i32 b) {
    gl_rth_acquire("wide_dump_full");
    return GL_BACKEND.wide_dump_full(out, cap, w, h, b);
}
void rtb_set_depth_triangle(i32 v, float a, float b, float c) {
    if (!rth_record_mode() || !rec(OP_DEPTH_TRI, 0, v, fbits(a), fbits(b), fbits(c)))
        GL_BACKEND.set_depth_triangle(v, a, b, c);
}

// ---- execution on the render thread ----

OverlaySnapshot snapshot_of(const u8* p) {
    u32 head[20];
    std::memcpy(head, p, sizeof head);
    OverlaySnapshot snap{};
    snap.active = 1;
    snap.needs_present = static_cast<int>(head[0]);
    const u8* img = p + k_present_header;
    for (int k = 0; k < 4; ++k) {
        snap.w[k] = static_cast<i32>(head[2 + k]);
        snap.h[k] = static_cast<i32>(head[6 + k]);
        if (head[1] & (1u << k)) {
            snap.px[k] = reinterpret_cast<const u32*>(img);
            img += static_cast<size_t>(snap.w[k]) * static_cast<size_t>(snap.h[k]) * 4;
        }
    }
    snap.slide = ffrom(head[10]);
    return snap;
}

void replay_present(const RtCommand* cmd, const u8* p) {
    i32 a[k_present_args];
    std::memcpy(a, p + 11 * 4, sizeof a);
    s_snap = snapshot_of(p);
    if (cmd->opcode == OP_PRESENT_VRAM) gl_renderer_present_vram(a[0], a[1], a[2], a[3], a[4], a[5]);
    else if (cmd->opcode == OP_PRESENT_WIDE) gl_renderer_present_wide_fbo(a[0], a[1], a[2], a[3]);
    s_snap = OverlaySnapshot{};
}

void exec_cmd(const RtCommand* cmd, const u8* p) {
    u32 w[20] = {};
    std::memcpy(w, p, std::min<size_t>(sizeof w, cmd->payload_size));
    auto i = [&w](int k) { return static_cast<i32>(w[k]); };
    auto h16 = [&w](int k) { return static_cast<u16>(w[k]); };
    const GpuBackend& b = GL_BACKEND;
    switch (cmd->opcode) {
        case OP_SET_SEMI: b.set_semi_transparency(i(0), i(1)); break;
        case OP_SET_MASK: b.set_mask_bits(i(0), i(1)); break;
        case OP_SET_TEXWIN: b.set_texture_window(w[0]); break;
        case OP_SET_MOD: b.set_color_modulation(i(0), i(1), i(2), i(3)); break;
        case OP_SET_PRECISE: b.set_precise_triangle(i(0), i(1), i(2), i(3), i(4), i(5), i(6)); break;
        case OP_SET_PERSPECTIVE: b.set_perspective_triangle(i(0), ffrom(w[1]), ffrom(w[2]), ffrom(w[3])); break;
        case OP_FILL: b.fill_rect(i(0), i(1), i(2), i(3), h16(4)); break;
        case OP_COPY: b.copy_rect(i(0), i(1), i(2), i(3), i(4), i(5)); break;
        case OP_FLAT_TRI: b.draw_flat_triangle(i(0), i(1), i(2), i(3), i(4), i(5), h16(6)); break;
        case OP_GOURAUD_TRI:
            b.draw_gouraud_triangle(i(0), i(1), h16(2), i(3), i(4), h16(5), i(6), i(7), h16(8));
            break;
        case OP_TEX_TRI:
            b.draw_textured_triangle(i(0), i(1), i(2), i(3), i(4), i(5), i(6), i(7), i(8), i(9), i(10), i(11), h16(12),
                                     h16(13), h16(14));
            break;
        case OP_SHADED_TEX_TRI:
            b.draw_shaded_textured_triangle(i(0), i(1), i(2), i(3), w[4], i(5), i(6), i(7), i(8), w[9], i(10), i(11),
                                            i(12), i(13), w[14], h16(15), h16(16), h16(17), i(18));
            break;
        case OP_FLAT_RECT: b.draw_flat_rect(i(0), i(1), i(2), i(3), h16(4)); break;
        case OP_TEX_RECT: b.draw_textured_rect(i(0), i(1), i(2), i(3), i(4), i(5), h16(6), h16(7), h16(8)); break;
        case OP_TEX_RECT_SCALED:
            b.draw_textured_rect_scaled(i(0), i(1), i(2), i(3), i(4), i(5), i(6), i(7), h16(8), h16(9), h16(10));
            break;
        case OP_LINE: b.draw_line(i(0), i(1), i(2), i(3), h16(4)); break;
        case OP_SHADED_LINE: b.draw_shaded_line(i(0), i(1), h16(2), i(3), i(4), h16(5)); break;
        case OP_VRAM_WRITE: b.vram_write(i(0), i(1), h16(2)); break;
        case OP_TRANSFER_IN: {
            const bool pixels = i(2) > 0 && i(3) > 0;
            b.vram_transfer_in(i(0), i(1), i(2), i(3), pixels ? reinterpret_cast<const u16*>(p + 16) : nullptr);
            break;
        }
        case OP_DRAW_AREA: b.set_draw_area(i(0), i(1), i(2), i(3)); break;
        case OP_DRAW_OFFSET: b.set_draw_offset(i(0), i(1)); break;
        case OP_WIDE_CONFIGURE: b.wide_configure(i(0), i(1)); break;
        case OP_WIDE_VIEW: b.wide_set_view(i(0), i(1), i(2), i(3)); break;
        case OP_WIDE_DISABLE: b.wide_disable_target(); break;
        case OP_PRESENT_VRAM:
        case OP_PRESENT_WIDE:
            if (g_fg.on.load(std::memory_order_relaxed)) fg_on_present(cmd, p);
            else gl_rth_present_normally(cmd, p);
            break;
        case OP_DEPTH_TRI: b.set_depth_triangle(i(0), ffrom(w[1]), ffrom(w[2]), ffrom(w[3])); break;
        case OP_SET_DITHER: b.set_dither(i(0)); break;
        case OP_PROJECTED_TRI: {
            double v[k_projected_doubles];
            u32 tail[6];
            std::memcpy(v, p, sizeof v);
            std::memcpy(tail, p + sizeof v, sizeof tail);
            gl_renderer_draw_projected_triangle(v, tail[0], tail[1], tail[2], static_cast<i32>(tail[3]),
                                                static_cast<i32>(tail[4]), static_cast<i32>(tail[5]));
            break;
        }
        case OP_FBO_PEEK: {
            u64 dest = 0;
            std::memcpy(&dest, p + 16, sizeof dest);
            gl_renderer_fbo_peek(i(0), i(1), i(2), i(3), reinterpret_cast<u16*>(static_cast<uintptr_t>(dest)));
            break;
        }
        case OP_DYN_STEP: dyn_apply_recorded(i(0), i(1), i(2), i(3), i(4), i(5)); break;
        case OP_WIDE_RECOVERY: gl_renderer_note_wide_triangle_recovery(i(0)); break;
        case OP_RECORD_MODE:
            s_rths_flat_bd = i(0);
            s_rths_vp_w = i(1);
            s_rths_bg_full = i(2);
            break;
        default: break;
    }
}

void gl_rth_exec(void*, const RtCommand* cmd, const void* payload) {
    s_rthx_prim = cmd->flags & 1;
    s_rthx_tagged = (cmd->flags >> 1) & 1;
    s_rthx_backdrop = (cmd->flags >> 2) & 3;
    if (cmd->opcode == OP_FRAME_BOUNDARY) {
        rthf_close();
    } else {
        rthf_open_if_needed();
        if (g_fg.on.load(std::memory_order_relaxed)) fg_record_command(cmd, payload);
        exec_cmd(cmd, static_cast<const u8*>(payload));
    }
    s_rthx_prim = 0;
}

int gl_rth_ctx(void*, int take) {
    if (take) return SDL_GL_MakeCurrent(g_gl.win, g_gl.ctx) ? 1 : 0;
    if (rt_on_render_thread()) fg_context_lost();
    if (p_glFinish) p_glFinish();
    const int ok = SDL_GL_MakeCurrent(g_gl.win, nullptr) ? 1 : 0;
    if (rt_on_render_thread()) rthf_taint();
    return ok;
}
}  // namespace

void gl_rth_overlays_from(const u8* payload) { s_snap = payload ? snapshot_of(payload) : OverlaySnapshot{}; }

int gl_rth_present_is_stale() { return rt_frames_ahead() >= 2 && !s_rth_last_skipped ? 1 : 0; }

void gl_rth_present_normally(const RtCommand* cmd, const u8* p) {
    if (gl_rth_present_is_stale()) {
        ++s_rth_presents_stale;
        s_rth_last_skipped = true;
    } else {
        s_rth_last_skipped = false;
        replay_present(cmd, p);
    }
}

void gl_rth_present_replay(const RtCommand* cmd, const u8* p) {
    s_rth_last_skipped = false;
    replay_present(cmd, p);
}

const GpuBackend GL_RT_BACKEND = {
    "opengl",
    rtb_init,
    rtb_set_scale,
    rtb_scale,
    rtb_set_texture_filter,
    rtb_texture_filter,
    rtb_set_semi_transparency,
    rtb_set_mask_bits,
    rtb_set_texture_window,
    rtb_set_color_modulation,
    rtb_set_precise_triangle,
    rtb_set_perspective_triangle,
    rtb_set_dither,
    rtb_fill_rect,
    rtb_copy_rect,
    rtb_draw_flat_triangle,
    rtb_draw_gouraud_triangle,
    rtb_draw_textured_triangle,
    rtb_draw_shaded_textured_triangle,
    rtb_draw_flat_rect,
    rtb_draw_textured_rect,
    rtb_draw_textured_rect_scaled,
    rtb_draw_line,
    rtb_draw_shaded_line,
    rtb_render_display,
    rtb_render_display_hires,
    rtb_vram_write,
    rtb_vram_read,
    rtb_vram_transfer_in,
    rtb_vram_transfer_out,
    rtb_set_draw_area,
    rtb_get_draw_area,
    rtb_set_draw_offset,
    rtb_wide_configure,
    rtb_wide_set_view,
    rtb_wide_set_target,
    rtb_wide_disable_target,
    rtb_wide_clear,
    rtb_wide_clear_margins,
    rtb_render_wide_display,
    rtb_wide_dump_full,
    rtb_set_depth_triangle,
    nullptr,  // hd_texture_note
    rtb_vram_upload_open,
};

const GpuBackend* gl_backend_get() { return s_rth_on ? &GL_RT_BACKEND : &GL_BACKEND; }

int rth_record_mode_peek() { return s_rth_on == 1 && !rt_on_render_thread() && !rt_held(); }

int gl_rth_prim_tags(int* tagged, int* backdrop) {
    *tagged = s_rthx_prim ? s_rthx_tagged : 0;
    *backdrop = s_rthx_prim ? s_rthx_backdrop : 0;
    return s_rthx_prim;
}

int rth_record_mode() {
    if (!rth_record_mode_peek()) return 0;
    if (gpu_display_is_depth24()) {
        gl_rth_acquire("depth24");
        return 0;
    }
    if (s_rthm_wide_w <= 0) return 1;
    // The render thread answers the widescreen module's questions from the
    // values sent here, ahead of the command that needs them.
    const i32 flat = gpu_ws_nw_flat_backdrop_enabled() ? 1 : 0;
    const i32 vp_w = gpu_ws_netplay_local_viewport_width();
    const i32 bg_full = gpu_ws_background_requires_full_composite() ? 1 : 0;
    if ((flat != s_rthe_flat_bd || vp_w != s_rthe_vp_w || bg_full != s_rthe_bg_full) &&
        rec(OP_RECORD_MODE, 0, flat, vp_w, bg_full)) {
        s_rthe_flat_bd = flat;
        s_rthe_vp_w = vp_w;
        s_rthe_bg_full = bg_full;
    }
    return 1;
}

int gl_rth_ws_flat_backdrop() {
    return rt_on_render_thread() ? s_rths_flat_bd : (gpu_ws_nw_flat_backdrop_enabled() ? 1 : 0);
}
i32 gl_rth_ws_local_viewport_width() {
    return rt_on_render_thread() ? s_rths_vp_w : gpu_ws_netplay_local_viewport_width();
}
int gl_rth_ws_full_composite() {
    return rt_on_render_thread() ? s_rths_bg_full : (gpu_ws_background_requires_full_composite() ? 1 : 0);
}

int gl_rth_acquire(const char* reason) {
    if (s_rth_on != 1 || rt_on_render_thread() || rt_held()) return 0;
    rt_acquire(reason);
    // The private copy holds what the render thread's software rasteriser and
    // uploads wrote; the public copy becomes current with that content.
    std::memcpy(s_rth_vram_pub, s_rth_vram_priv, k_vram_bytes);
    use_vram(s_rth_vram_pub);
    return 1;
}

int gl_rth_on() { return s_rth_on; }
int gl_rth_upload_open() { return s_rth_on && s_rth_a0_open; }
int gl_rth_on_render_thread() { return rt_on_render_thread(); }
void gl_rth_stop() { gl_renderer_render_thread_stop_ring(); }
void gl_renderer_render_thread_sync(const char* reason) { gl_rth_acquire(reason); }
int gl_renderer_render_thread_active() { return s_rth_on; }

int gl_renderer_render_thread_start(int frames) {
    if (s_rth_on) return 1;
    if (!eligible() || !g_gl.vram) return 0;
    s_rth_vram_priv = static_cast<u16*>(std::malloc(k_vram_bytes));
    if (!s_rth_vram_priv) return 0;
    SDL_SetHint("SDL_MAC_OPENGL_ASYNC_DISPATCH", "1");
    GL_FLUSH_BOTH();
    flush_cpu_upload();
    std::memcpy(s_rth_vram_priv, g_gl.vram, k_vram_bytes);
    s_rth_vram_pub = g_gl.vram;
    s_rthe_flat_bd = s_rthe_vp_w = s_rthe_bg_full = -1;
    refresh_mirrors();
    use_vram(s_rth_vram_priv);
    s_rth_on = 1;
    s_rth_last_skipped = false;
    gl_pt_setup();
    const RtConfig c{RT_GL_RING, std::clamp(frames, 1, k_max_frames), gl_rth_exec, gl_rth_ctx, nullptr, fg_tick};
    if (rt_start(&c)) {
        gr_refresh_backend();
        return 1;
    }
    pt_end();
    s_rth_on = 0;
    use_vram(s_rth_vram_pub);
    std::free(s_rth_vram_priv);
    s_rth_vram_priv = nullptr;
    return 0;
}

void gl_renderer_render_thread_stop_ring() {
    if (s_rth_on != 1) return;
    const bool held = rt_held() != 0;
    rt_stop();
    pt_end();
    s_rth_on = 0;
    // The private copy was current: it holds what the render thread wrote into the CPU image.
    if (!held) std::memcpy(s_rth_vram_pub, s_rth_vram_priv, k_vram_bytes);
    use_vram(s_rth_vram_pub);
    std::free(s_rth_vram_priv);
    s_rth_vram_priv = nullptr;
    gr_refresh_backend();
}

void gl_renderer_render_thread_frame_boundary() {
    if (s_rth_on != 1) return;
    if (rt_held()) {
        if (eligible()) {
            std::memcpy(s_rth_vram_priv, s_rth_vram_pub, k_vram_bytes);
            use_vram(s_rth_vram_priv);
            refresh_mirrors();
            rt_release();
        }
    } else if (!eligible()) {
        gl_rth_acquire("ineligible");
    }
    if (!rt_held() && rthf_wanted()) rec(OP_FRAME_BOUNDARY, 0, 0u);
    fg_guest_frame();
    rt_frame_end();
}

int rth_record_projected_triangle(const double* vertices, u32 texpage, u32 clut_x, u32 clut_y, int raw, int semi,
                                  int perspective) {
    if (!rth_record_mode()) return 0;
    u8* p = static_cast<u8*>(rt_cmd_begin(OP_PROJECTED_TRI, draw_flags(), k_projected_payload));
    if (!p) {
        gl_rth_acquire("projected_oversize");
        return 0;
    }
    const u32 tail[6] = {texpage & 0xFFFFu, clut_x & 0xFFFFu, clut_y & 0xFFFFu, static_cast<u32>(raw),
                         static_cast<u32>(semi), static_cast<u32>(perspective)};
    std::memcpy(p, vertices, k_projected_doubles * sizeof(double));
    std::memcpy(p + k_projected_doubles * sizeof(double), tail, sizeof tail);
    rt_cmd_commit();
    return 1;
}

int rth_record_wide_recovery(int flag) {
    if (!rth_record_mode()) return 0;
    return rec(OP_WIDE_RECOVERY, 0, static_cast<u32>(flag)) ? 1 : 0;
}

int rth_record_fbo_peek(i32 x, i32 y, i32 w, i32 h, u16* out) {
    if (!rth_record_mode()) return 0;
    const u64 dest = static_cast<u64>(reinterpret_cast<uintptr_t>(out));
    const u32 words[6] = {static_cast<u32>(x), static_cast<u32>(y), static_cast<u32>(w), static_cast<u32>(h),
                          static_cast<u32>(dest), static_cast<u32>(dest >> 32)};
    u8* p = static_cast<u8*>(rt_cmd_begin(OP_FBO_PEEK, 0, sizeof words));
    if (!p) return 0;
    std::memcpy(p, words, sizeof words);
    rt_cmd_commit();
    return 1;
}

int dyn_record_step(int level) {
    if (!rth_record_mode_peek()) return 0;
    GpuDisplayInfo d{};
    gpu_get_display_info(&d);
    return rec(OP_DYN_STEP, 0, level, d.disabled ? 1 : 0, d.display_x, d.display_y, d.width, d.height) ? 1 : 0;
}

int rth_record_present(int opcode, int argc, const i32* args) {
    if (!rth_record_mode()) return 0;
    const u32* px[4] = {};
    i32 w[4] = {}, h[4] = {};
    u32* tmp = nullptr;
    if (host_osd_image(&tmp, &w[0], &h[0]) && tmp) px[0] = tmp;
    tmp = nullptr;
    if (host_osd_volume_image(&tmp, &w[1], &h[1]) && tmp) px[1] = tmp;
    tmp = nullptr;
    if (psx_rewind_overlay_image(&tmp, &w[2], &h[2]) && tmp) px[2] = tmp;
    tmp = nullptr;
    if (psx_savestate_menu_overlay_image(&tmp, &w[3], &h[3]) && tmp) px[3] = tmp;
    u32 flags = 0;
    u64 size = k_present_header;
    for (int k = 0; k < 4; ++k) {
        if (px[k] && w[k] > 0 && h[k] > 0) {
            flags |= 1u << k;
            size += static_cast<u64>(w[k]) * static_cast<u64>(h[k]) * 4;
        } else {
            w[k] = h[k] = 0;
        }
    }
    u8* p = size <= 0xFFFFFFFFull ? static_cast<u8*>(rt_cmd_begin(static_cast<u16>(opcode), 0, static_cast<u32>(size)))
                                  : nullptr;
    if (!p) return 0;
    u32 head[20] = {};
    head[0] = host_osd_needs_present() ? 1 : 0;
    head[1] = flags;
    for (int k = 0; k < 4; ++k) {
        head[2 + k] = static_cast<u32>(w[k]);
        head[6 + k] = static_cast<u32>(h[k]);
    }
    head[10] = fbits(psx_rewind_slide());
    for (int k = 0; k < argc && k < k_present_args; ++k) head[11 + k] = static_cast<u32>(args[k]);
    head[19] = static_cast<u32>(argc);
    std::memcpy(p, head, sizeof head);
    u8* img = p + k_present_header;
    for (int k = 0; k < 4; ++k)
        if (flags & (1u << k)) {
            const size_t n = static_cast<size_t>(w[k]) * static_cast<size_t>(h[k]) * 4;
            std::memcpy(img, px[k], n);
            img += n;
        }
    rt_cmd_commit();
    host_osd_present_done();
    ++s_rth_presents;
    return 1;
}

int gl_rth_overlay_snapshot(int slot, const u32** pixels, i32* w, i32* h) {
    if (!s_snap.active || slot < 0 || slot > 3 || !s_snap.px[slot]) return 0;
    *pixels = s_snap.px[slot];
    *w = s_snap.w[slot];
    *h = s_snap.h[slot];
    return 1;
}

int rth_wide_mirror_has(i32 base) {
    for (i32 b : s_rthm_wide_base)
        if (b >= 0 && b == base) return 1;
    return 0;
}

int gl_rth_snapshot_active() { return s_snap.active; }
int gl_rth_snapshot_needs_present() { return s_snap.needs_present; }
float gl_rth_snapshot_slide() { return s_snap.slide; }
u64 gl_rth_presents() { return s_rth_presents; }
u64 gl_rth_presents_stale() { return s_rth_presents_stale; }
