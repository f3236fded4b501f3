// The render thread as the rest of the renderer sees it: every public
// operation that needs the context first takes it back with a reason text;
// drawing and presents are recorded while the thread runs.
#pragma once
#include "runtime/core/types.h"
#include "runtime/gpu/gpu_backend.h"

// Takes the GL context back from the render thread; 1 when a hand-over
// happened, 0 when the caller already owned it.
int gl_rth_acquire(const char* reason);
// The render thread runs.
int gl_rth_on();
// 1 while the render thread is on and a CPU-to-VRAM upload is open.
int gl_rth_upload_open();
// The tag bits the command being replayed on the render thread carried
// (primitive tagged, backdrop class); 0 when it carried none.
int gl_rth_prim_tags(int* tagged, int* backdrop);
// The caller is the render thread.
int gl_rth_on_render_thread();
// The widescreen module's flat-backdrop switch, netplay local viewport width and
// full-composite flag: on the render thread, the values the last command 33
// carried; elsewhere, the module's own answers.
int gl_rth_ws_flat_backdrop();
i32 gl_rth_ws_local_viewport_width();
int gl_rth_ws_full_composite();
// Stops the render thread and the present thread.
void gl_rth_stop();

// Lifecycle: start with frames in flight (1..8), stop, and the per-VBlank
// frame boundary that releases or takes the context.
int gl_renderer_render_thread_start(int frames);
void gl_renderer_render_thread_stop_ring();
void gl_renderer_render_thread_frame_boundary();
int gl_renderer_render_thread_active();
void gl_renderer_render_thread_sync(const char* reason);

// 1 when a renderer operation must be recorded now (a 24-bit display takes
// the context instead); the peek form has no side effect.
int rth_record_mode();
int rth_record_mode_peek();
// Whether the emulation-side mirror of the wide targets holds one based at base.
int rth_wide_mirror_has(i32 base);
// Records a projected triangle, a deferred surface read into out (the
// words arrive when the render thread runs it) and a dynamic-resolution
// step with the display of the moment; 0 when not recorded.
int rth_record_projected_triangle(const double* vertices, u32 texpage, u32 clut_x, u32 clut_y, int raw, int semi,
                                  int perspective);
int rth_record_fbo_peek(i32 x, i32 y, i32 w, i32 h, u16* out);
// Records a wide-rescue triangle note (flag as the payload); 0 when not
// recorded.
int rth_record_wide_recovery(int flag);
int dyn_record_step(int level);
// Records a present (31 VRAM, 32 wide) with the overlays of the moment;
// 0 when it was not recorded.
int rth_record_present(int opcode, int argc, const i32* args);
// The overlays of the present being replayed on the render thread.
int gl_rth_snapshot_active();
int gl_rth_snapshot_needs_present();
float gl_rth_snapshot_slide();
int gl_rth_overlay_snapshot(int slot, const u32** pixels, i32* w, i32* h);
u64 gl_rth_presents();
u64 gl_rth_presents_stale();
// Render thread: a present is stale when the thread runs two or more frames
// behind and the previous present was not skipped; presenting normally
// skips a stale one, the replay shows it regardless.
struct RtCommand;
int gl_rth_present_is_stale();
void gl_rth_present_normally(const RtCommand* cmd, const u8* payload);
void gl_rth_present_replay(const RtCommand* cmd, const u8* payload);
// Render thread: the host overlays of a recorded present's payload are drawn
// by the swaps that follow (null: no overlay snapshot).
void gl_rth_overlays_from(const u8* payload);

extern const GpuBackend GL_RT_BACKEND;
const GpuBackend* gl_backend_get();
