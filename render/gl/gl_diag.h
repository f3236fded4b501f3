// Read-only reports of the OpenGL renderer: the present ring and probe
// counters, and the scale report used by the start-up line.
#pragma once
#include "render/gl/gl_present.h"

struct ScaleInfo {
    i32 requested, effective, max_scale, gpu_limit, clamp_reason, alloc_retries, budget_mib;
    i32 surface_w, surface_h, drawable_w, drawable_h, current, tiles_on;
    i32 tile_x0, tile_w, tile_scaled_w, tile_scaled_h;
};

u64 gl_renderer_pres_total();
int gl_renderer_pres_get(u64 index, GlPresentRecord* out);
void gl_renderer_present_probe_reset();
void gl_renderer_present_probe_take(u64* skipped, u64* swaps, u64* dirty_marks, i32* forced);
// The largest scale the GPU limit (0: not reported) and the budget in bytes
// (0: none) allow.
i32 gl_max_scale_for(i32 limit, u64 budget);
int gl_renderer_scale_info(ScaleInfo* out);
