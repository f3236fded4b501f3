// Dynamic resolution in the OpenGL renderer: steps of the internal scale
// between 1x and the scale the surfaces were first allocated at, keeping
// the picture (a 1x copy reseeds the new surface, the displayed and drawing
// areas are resampled at full quality), and the statistics the controllers
// read.
#pragma once
#include "runtime/core/types.h"

struct DynresStats {
    i32 level, ceiling, pending;
    u64 steps, deferred, refused;
    i32 from, to;
    double total_ms, drain_ms, copy_ms, resample_ms, wide_ms;
    i32 kept_areas;
    u64 surface_reallocs, wide_reallocs;
};

// The host time ledger the frontend's controllers read: ticks of the
// performance counter spent waiting in the interpolation present loop, on
// render passes, on interpolated presents and on swaps, and the counts of
// interpolated presents and swaps. Kept while dynamic resolution is on.
struct DynresHostLedger {
    u64 interp_wait_ticks, pass_ticks, interp_present_ticks, swap_ticks, interp_presents, swaps;
};
void gl_renderer_host_ledger(DynresHostLedger* out);
// A swap of ticks (any thread that swaps).
void gl_dynres_ledger_note_swap(u64 ticks);
// The ticks of one render pass (while dynamic resolution is on).
void gl_dynres_note_pass_ticks(u64 ticks);

int gl_renderer_set_dynamic_resolution(int on);
int gl_renderer_dynamic_resolution_ceiling();
int gl_renderer_request_internal_scale(int level);
int gl_renderer_step_internal_scale_now(int level);
int dyn_apply(int level);
// The render thread's side of a recorded step: the step with the display
// description recorded with it.
void dyn_apply_recorded(int level, int disabled, i32 x, i32 y, i32 w, i32 h);
// Applies a pending step (called at the end of every present).
void dyn_apply_pending();
void gl_renderer_dynres_stats(DynresStats* out);
// Context creation sets dynamic resolution up when it was requested;
// shutdown forgets it.
void gl_dynres_context_up();
void gl_dynres_destroy();
