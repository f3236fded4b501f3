// Read-only reports of the OpenGL renderer: the present ring and probe
// counters, and the scale report used by the start-up line.
#pragma once
#include "render/gl/gl_present.h"

struct ScaleInfo {
    i32 requested, effective, max_scale, gpu_limit, clamp_reason, alloc_retries, budget_mib;
    i32 surface_w, surface_h, drawable_w, drawable_h, current, tiles_on;
    i32 tile_x0, tile_w, tile_scaled_w, tile_scaled_h;
    i32 tile_grows, tile_count, tile_mib, dynres_ceiling;
};

// Differing pixels' bounding box (min x, min y, max x, max y).
struct VramDiffBox {
    i32 x0, y0, x1, y1;
};

// A frame-performance aggregate; this renderer collects no GL timer-query
// frame samples, so it is always empty.
struct GlPerfAggregate {
    u64 frames;
    double total_avg_ms, total_max_ms, cpu_avg_ms, cpu_max_ms, present_avg_ms, present_max_ms, scene_gpu_avg_ms,
        scene_gpu_max_ms, present_gpu_avg_ms, present_gpu_max_ms, prims_avg;
};

u64 gl_renderer_pres_total();
int gl_renderer_pres_get(u64 index, GlPresentRecord* out);
void gl_renderer_present_probe_reset();
void gl_renderer_present_probe_take(u64* skipped, u64* swaps, u64* dirty_marks, i32* forced);
// The largest scale the GPU limit (0: not reported) and the budget in bytes
// (0: none) allow.
i32 gl_max_scale_for(i32 limit, u64 budget);
int gl_renderer_scale_info(ScaleInfo* out);
// Compares the GPU's VRAM mirror with the CPU copy: the count, box and up to
// eight samples (positions and GPU/CPU values); 1 + samples, or 0 when it
// cannot run.
int gl_renderer_vram_diff(u32* count, VramDiffBox* box, i32 positions[16], u16 values[16]);
// The coherence machinery: the GPU-dirty flag, the pending uploads (count
// and bounding box) and the area waiting to be repacked (valid, box).
void gl_renderer_diag(i32* dirty, i32 uploads[5], i32 pack[5]);
// Primitives of the last shown scene; the share of textured ones.
u64 gl_renderer_perf_prim_split(double* textured_share);
int gl_renderer_perf_aggregate(int selector, GlPerfAggregate* out);
u64 gl_renderer_perf_ticks();
u64 gl_renderer_perf_frequency();
// Narrows a widescreen aspect to what the GPU can hold at the current scale;
// 1 when it changed it.
int gl_renderer_fit_wide_aspect(i32 base_width, i32* aspect_w, i32* aspect_h);
