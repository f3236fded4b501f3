// GL_BACKEND operations that decide where drawing lands: draw area and
// offset, the render-pass write guard and the native-wide configuration.
// The native-wide targets themselves are not part of this renderer yet:
// configuration and view are kept, no target is ever current, and the wide
// read-outs report nothing.
#include <algorithm>
#include <cstdio>

#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_render_pass.h"
#include "runtime/gpu/sw_renderer.h"

namespace {
u32 s_pass_leaks = 0;
u32 s_pj_total = 0;
i32 s_pass_x = 0, s_pass_y = 0, s_pass_w = 0, s_pass_h = 0;
constexpr u32 k_refusals_printed = 8;
}  // namespace

void glb_set_draw_area(i32 x1, i32 y1, i32 x2, i32 y2) {
    if (x1 != g_gl.area_x1 || y1 != g_gl.area_y1 || x2 != g_gl.area_x2 || y2 != g_gl.area_y2) gl_pgxp_invalidate(1);
    GL_FLUSH_BOTH();
    g_gl.area_x1 = x1;
    g_gl.area_y1 = y1;
    g_gl.area_x2 = x2;
    g_gl.area_y2 = y2;
    sw_set_draw_area(x1, y1, x2, y2);
}

void glb_get_draw_area(i32* x1, i32* y1, i32* x2, i32* y2) { sw_get_draw_area(x1, y1, x2, y2); }

void glb_set_draw_offset(i32 x, i32 y) {
    GL_FLUSH_BOTH();
    g_gl.off_x = x;
    g_gl.off_y = y;
}

void glb_wide_configure(i32 width, i32 offset) {
    if (g_gl.raster_ok != 1) return;
    flush_line_batch();
    GL_FLUSH_TEX();
    if (width <= 0) {
        g_gl.wide_w = 0;
        g_gl.wide_off = 0;
        return;
    }
    g_gl.wide_w = width;
    g_gl.wide_off = offset;
}

void glb_wide_set_view(i32 enabled, i32 shift, i32 pad_left, i32 pad_right) {
    const i32 e = enabled != 0;
    const i32 s = e ? shift : 0, l = e ? pad_left : 0, r = e ? pad_right : 0;
    if (e == g_gl.view_enabled && s == g_gl.view_shift && l == g_gl.view_pad_left && r == g_gl.view_pad_right) return;
    GL_FLUSH_BOTH();
    g_gl.view_enabled = e;
    g_gl.view_shift = s;
    g_gl.view_pad_left = l;
    g_gl.view_pad_right = r;
}

u16* glb_wide_set_target(i32 base) {
    if (g_gl.raster_ok == 1) GL_FLUSH_BOTH();
    g_gl.wide_cur = 0;
    g_gl.wide_cur_base = base;
    return nullptr;
}

void glb_wide_disable_target() {
    GL_FLUSH_BOTH();
    g_gl.wide_cur = 0;
}

void glb_wide_clear(i32, i32, i32, u16) {}
void glb_wide_clear_margins(i32, i32, i32, u16, i32) {}
i32 glb_render_wide_display(u32*, i32, i32, i32, i32) { return 0; }
i32 glb_wide_dump_full(u32*, i32, u32*, u32*, i32) { return 0; }

int pass_refuse_write(const char* name, i32 x, i32 y, i32 w, i32 h) {
    if (!g_gl.pass_active) return 0;
    const int policy =
        render_pass_vram_policy(s_pass_x, s_pass_y, s_pass_w, s_pass_h, GL_VRAM_W, GL_VRAM_H, 1, &x, &y, &w, &h);
    if (policy == 0) return 0;
    if (policy == 1 && render_pass_journal_count() < 64) {
        GL_FLUSH_BOTH();
        flush_cpu_upload();
        if (render_pass_journal_add(g_gl.vram, x, y, w, h) >= 0) {
            ++s_pj_total;
            return 0;
        }
    }
    if (s_pass_leaks < k_refusals_printed)
        std::fprintf(stderr, "corvane: render pass refused %s %d,%d %dx%d outside %d,%d %dx%d\n", name, x, y, w, h,
                     s_pass_x, s_pass_y, s_pass_w, s_pass_h);
    ++s_pass_leaks;
    return 1;
}
