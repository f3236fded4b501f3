// Renderer reports: the present ring, the present probe, the scale report,
// the full VRAM comparison, the coherence state, primitive counts, the
// performance clock and the widescreen aspect fit.
#include "render/gl/gl_diag.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "render/gl/gl_api.h"
#include "render/gl/gl_coherence.h"
#include "render/gl/gl_dynres.h"
#include "render/gl/gl_hiw.h"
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
    // The tile covering the last window range, else the first.
    const int n = hiw_tile_count();
    const HiwTile* cover = nullptr;
    for (int i = 0; i < n && !cover; ++i) {
        const HiwTile* t = hiw_tile(i);
        if (t && t->x0 <= g_gl.hiw_last_x0 && g_gl.hiw_last_x1 <= t->x1) cover = t;
    }
    if (!cover && n > 0) cover = hiw_tile(0);
    const i32 s = std::max(g_gl.out_scale, 1);
    if (cover) {
        out->tile_x0 = cover->x0;
        out->tile_w = cover->x1 - cover->x0;
        out->tile_scaled_w = out->tile_w * s;
        out->tile_scaled_h = GL_VRAM_H * s;
    }
    u64 tile_bytes = 0;
    for (int i = 0; i < n; ++i)
        if (const HiwTile* t = hiw_tile(i)) tile_bytes += static_cast<u64>(t->x1 - t->x0) * s * s * 4096u;
    out->tile_grows = hiw_grows();
    out->tile_count = n;
    out->tile_mib = static_cast<i32>(tile_bytes / k_mib);
    out->dynres_ceiling = gl_renderer_dynamic_resolution_ceiling();
    if (!gl_renderer_ready()) {
        out->effective = out->current = out->surface_w = out->surface_h = out->dynres_ceiling = 0;
        return 0;
    }
    return 1;
}

int gl_renderer_vram_diff(u32* count, VramDiffBox* box, i32 positions[16], u16 values[16]) {
    gl_rth_acquire("vram_diff");
    if (!gl_renderer_ready() || !g_gl.ctx || !g_gl.vram) return 0;
    u16* gpu = static_cast<u16*>(std::malloc(GL_VRAM_W * GL_VRAM_H * sizeof(u16)));
    if (!gpu) return 0;
    read_raw_mirror(COH_COMPARE, 0, 0, GL_VRAM_W, GL_VRAM_H, gpu);
    u32 n = 0;
    VramDiffBox b{GL_VRAM_W, GL_VRAM_H, -1, -1};
    int samples = 0;
    constexpr u32 k_sample_step = 977;
    constexpr int k_samples = 8;
    for (i32 y = 0; y < GL_VRAM_H; ++y)
        for (i32 x = 0; x < GL_VRAM_W; ++x) {
            const u16 g = gpu[y * GL_VRAM_W + x], c = g_gl.vram[y * GL_VRAM_W + x];
            if (g == c) continue;
            ++n;
            b = VramDiffBox{std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
            if (n % k_sample_step == 1 && samples < k_samples) {
                if (positions) {
                    positions[2 * samples] = x;
                    positions[2 * samples + 1] = y;
                }
                if (values) {
                    values[2 * samples] = g;
                    values[2 * samples + 1] = c;
                }
                ++samples;
            }
        }
    std::free(gpu);
    if (count) *count = n;
    if (box) *box = b;
    return samples + 1;
}

void gl_renderer_diag(i32* dirty, i32 uploads[5], i32 pack[5]) {
    gl_rth_acquire("diag");
    if (dirty) *dirty = g_gl.gpu_dirty;
    if (uploads) {
        for (int i = 0; i < 5; ++i) uploads[i] = 0;
        if (g_gl.up_n > 0) {
            uploads[0] = g_gl.up_n;
            uploads[1] = uploads[2] = 1 << 30;
            uploads[3] = uploads[4] = -(1 << 30);
            for (i32 i = 0; i < g_gl.up_n; ++i) {
                const UploadRect& r = g_gl.up_rects[i];
                uploads[1] = std::min(uploads[1], r.x1);
                uploads[2] = std::min(uploads[2], r.y1);
                uploads[3] = std::max(uploads[3], r.x2);
                uploads[4] = std::max(uploads[4], r.y2);
            }
        }
    }
    if (pack) {
        const DirtyRect& r = g_gl.pack_dirty;
        pack[0] = r.valid;
        pack[1] = r.x1;
        pack[2] = r.y1;
        pack[3] = r.x2;
        pack[4] = r.y2;
    }
}

u64 gl_renderer_perf_prim_split(double* textured_share) {
    gl_rth_acquire("perf_prim_split");
    const u64 n = g_gl.last_scene_prims;
    if (textured_share)
        *textured_share = n ? static_cast<double>(g_gl.last_scene_prims_tex) / static_cast<double>(n) : 0.0;
    return n;
}

int gl_renderer_perf_aggregate(int, GlPerfAggregate* out) {
    gl_rth_acquire("perf_aggregate");
    if (out) *out = GlPerfAggregate{};
    return 0;
}

u64 gl_renderer_perf_ticks() { return SDL_GetPerformanceCounter(); }
u64 gl_renderer_perf_frequency() { return SDL_GetPerformanceFrequency(); }

int gl_renderer_fit_wide_aspect(i32 w, i32* aw, i32* ah) {
    const i32 limit = g_gl.gl_max_dim;
    if (limit <= 0 || g_gl.raster_ok != 1 || !aw || !ah || w <= 0) return 0;
    const i32 s = std::max({g_gl.out_scale, gl_renderer_dynamic_resolution_ceiling(), 1});
    const i32 g = limit < GL_VRAM_H * s ? 1 : std::max(limit / s, 1);
    const i64 n = *aw, d = *ah;
    i64 need = w;
    if (n > 0 && d > 0 && n * 3 > d * 4) need = w + 2 * ((4 * d + w * (3 * n - 4 * d)) / (8 * d));
    if (g >= need) return 0;
    if (w < g - 1) {
        const i64 num = 4 * static_cast<i64>(g - 1), den = 3 * static_cast<i64>(w), k = std::gcd(num, den);
        *aw = static_cast<i32>(num / k);
        *ah = static_cast<i32>(den / k);
    } else {
        *aw = 4;
        *ah = 3;
    }
    return 1;
}
