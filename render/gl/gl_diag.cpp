// Renderer reports: the present ring, the present probe and the scale report.
#include "render/gl/gl_diag.h"

#include <SDL3/SDL.h>

#include <algorithm>

#include "render/gl/gl_render_thread.h"
#include "render/gl/gl_renderer.h"

namespace {
constexpr u64 k_mib = 1024ull * 1024ull;
constexpr u64 k_per_scale2 = 4 * k_mib;  // one colour and one depth-stencil 1024 x 512 surface
constexpr i32 k_max_scale = 32;
}  // namespace

u64 gl_renderer_pres_total() {
    gl_rth_acquire("pres_total");
    return gl_present_stats().seq;
}

int gl_renderer_pres_get(u64 index, GlPresentRecord* out) {
    gl_rth_acquire("pres_get");
    return out ? gl_present_record_get(index, out) : 0;
}

void gl_renderer_present_probe_reset() {
    gl_rth_acquire("present_probe_reset");
    gl_present_probe_take(nullptr, nullptr, nullptr, nullptr);
}

void gl_renderer_present_probe_take(u64* skipped, u64* swaps, u64* dirty_marks, i32* forced) {
    gl_rth_acquire("present_probe_take");
    gl_present_probe_take(skipped, swaps, dirty_marks, forced);
}

i32 gl_max_scale_for(i32 limit, u64 budget) {
    auto fits_budget = [budget](i32 s) { return budget == 0 || static_cast<u64>(s) * s * k_per_scale2 <= budget; };
    if (limit <= 0) {
        if (budget == 0 || budget >= 4096 * k_mib) return k_max_scale;
        i32 best = 1;
        for (i32 s = 1; s <= k_max_scale; ++s)
            if (fits_budget(s)) best = s;
        return best;
    }
    i32 best = 1;
    for (i32 s = 1; s <= k_max_scale; ++s)
        if (1024 * s <= limit && fits_budget(s)) best = s;
    if (limit / 512 > best) best = std::min(limit / 512, k_max_scale);
    return best;
}

int gl_renderer_scale_info(ScaleInfo* out) {
    gl_rth_acquire("scale_info");
    if (!out) return 0;
    *out = ScaleInfo{};
    out->requested = g_gl.req_scale;
    out->effective = g_gl.out_scale;
    out->gpu_limit = g_gl.gl_max_dim;
    out->max_scale = gl_max_scale_for(g_gl.gl_max_dim, g_gl.vram_budget);
    out->clamp_reason = g_gl.scale_clamp_reason;
    out->alloc_retries = g_gl.scale_alloc_retries;
    out->budget_mib = static_cast<i32>(g_gl.vram_budget / k_mib);
    out->surface_w = GL_VRAM_W * g_gl.hr_alloc;
    out->surface_h = GL_VRAM_H * g_gl.hr_alloc;
    if (g_gl.win) SDL_GetWindowSizeInPixels(g_gl.win, &out->drawable_w, &out->drawable_h);
    out->current = g_gl.out_scale;
    out->tiles_on = g_gl.hiw ? 1 : 0;
    return gl_renderer_ready();
}
