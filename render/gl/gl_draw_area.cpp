// GL_BACKEND operations that decide where drawing lands: draw area and
// offset, and the render-pass write guard. The native-wide targets are in
// gl_wide.cpp.
#include <algorithm>
#include <cstdio>

#include "render/gl/gl_backend.h"
#include "render/gl/gl_batch.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_draw.h"
#include "render/gl/gl_pgxp.h"
#include "render/gl/gl_pass_internal.h"
#include "runtime/gpu/sw_renderer.h"

namespace {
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

int pass_refuse_write(const char* name, i32 x, i32 y, i32 w, i32 h) {
    if (!g_gl.pass_active) return 0;
    if (!gl_pass_journal_write(&x, &y, &w, &h)) return 0;
    if (s_pass_leaks < k_refusals_printed)
        std::fprintf(stderr, "corvane: render pass refused %s %d,%d %dx%d outside %d,%d %dx%d\n", name, x, y, w, h,
                     s_pass_x, s_pass_y, s_pass_w, s_pass_h);
    ++s_pass_leaks;
    return 1;
}
