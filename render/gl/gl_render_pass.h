// The renderer's side of a render pass: whether a pass can run, the backup
// of the VRAM rectangle it may draw into (high-resolution colour and stencil,
// the 1x raw mirror, a widescreen strip, the CPU VRAM copy) with the dirty
// tracking state, and the rollback; image generations of in-between frames
// with their planning; stereo pairs; the OpenXR entry points for mods.
#pragma once
#include "runtime/core/render_pass.h"
#include "runtime/core/types.h"

// ---- transactions --------------------------------------------------------------
constexpr int GL_PASS_KIND_PASS = 0, GL_PASS_KIND_EYE = 1, GL_PASS_KIND_LOCAL = 2;

struct GlPassBeginDiag {
    const char* reason;  // null on success
    const char* stage;   // allocation step last attempted
    i32 status;
    i32 fbo_status;
    i32 gl_error_before, gl_error;
    i32 active;
    i32 new_generation;
    i32 slot, slot_valid, slot_closed;
    i32 internal_scale, output_scale;
    i32 source_path;
    i32 wide;
    i32 capture_w, capture_h;
    i32 target_w, target_h;
    i32 capture_rect[4];
};

// What temporal interpolation tells the passes: on and not suspended, its
// source follows guest flips, the guest frame rate it follows, whether it
// holds a valid frame, its target size and source path (1 = widescreen),
// and the present schedule's base and period in counter ticks.
struct GlPassInterp {
    i32 on, suspended, flip_source, has_frame;
    double source_rate;
    i32 target_w, target_h, source_path;
    double schedule_base, schedule_period, next_present;
};
void gl_renderer_pass_set_interp(const GlPassInterp* state);

int gl_renderer_pass_unavailable();
int gl_renderer_pass_ready();
int gl_renderer_local_view_unavailable();
int gl_renderer_pass_force_refuse(int flag);
int gl_renderer_pass_begin(i32 x, i32 y, i32 w, i32 h, int new_generation, i32 flips, int reuse_allowed);
int gl_renderer_local_view_begin(i32 x, i32 y, i32 w, i32 h);
int transaction_begin(i32 x, i32 y, i32 w, i32 h, int new_generation, i32 flips, int reuse_allowed, int kind);
void gl_renderer_pass_end(u32 phase, int keep);
int gl_renderer_local_view_end(int keep);
void transaction_restore_ex(int keep);
void gl_renderer_pass_begin_diag(GlPassBeginDiag* out);
i32 gl_renderer_pass_leaks();
i32 gl_renderer_pass_verify_vram();
u64 gl_renderer_pass_journaled();
u64 gl_renderer_pass_backups_reused();
u64 gl_renderer_local_commits();
// A transaction is open (presentation, resolution steps and render-thread
// hand-over treat the renderer as busy).
int gl_renderer_pass_active();
// Frees the backups, the journal and the generation and stereo textures
// (context current, renderer shutdown).
void gl_render_pass_destroy();

// Journal glue for the renderer's write refusal: policy and journal over the
// renderer's CPU VRAM image. Returns 1 when the write must be refused.
int gl_pass_journal_write(i32* x, i32* y, i32* w, i32* h);

// ---- generations ------------------------------------------------------------------
constexpr int GL_PGEN_SLOTS = 3;
constexpr int GL_PGEN_FRAMES = 17;

struct PassGeneration {
    i32 valid, closed;
    u64 order;
    u64 cycles;
    i32 cap_x, cap_y, cap_w, cap_h;
    i32 rect_x, rect_y, rect_w, rect_h;
    i32 capture_w, capture_h;
    i32 wide;
    i32 count;
    u32 phases[GL_PGEN_FRAMES];
    i32 flips;
    i32 flip_shown;
    double start, period;
};

struct PassPlanDiag {
    u64 plans, frame, starved;
    double idle_ms, present_ms, pass_ms, present_cost2_ms, available_ms, interval_ms, cost_ms, budget_ms;
    i32 found, planned;
};

struct GlPassDiag {
    u64 promotions, presents, blends, expired, unmatched, early;
    u64 cost_us;
    u64 current_count;
    u64 late, rewarms;
};

int gl_renderer_pass_plan(int intervals, int offset, u32* phases, int capacity, int* found);
void gl_renderer_pass_note_cost(u64 ticks);
void gl_renderer_pass_service_presents();
void gl_renderer_pass_plan_diag(PassPlanDiag* out);
void gl_renderer_pass_diag(GlPassDiag* out);
int gl_renderer_pass_image_textures(u64* bytes);
int gl_renderer_pass_set_flip_shown(int flag);
int gl_renderer_pass_dump_arm(const char* folder, int count);
// Generation slots as interpolation reads and promotes them.
const PassGeneration* gl_pass_generation(int slot);
int gl_pass_generation_texture(int slot, int index);
int gl_pass_generation_current();
void gl_pass_generation_promote(int slot, double start, double period);
// The texture cap of a capture size: min(17, 2^28 / (w * h * 12)).
int gl_pass_generation_cap(i32 w, i32 h);
// Accumulated idle and present time fed by interpolation, and the count of
// source intervals elapsed.
void gl_pass_note_interval(u64 idle_ticks, u64 present_ticks);

// ---- stereo ---------------------------------------------------------------------------
struct GlStereoViews {
    i32 view[2][3];
};
struct StereoCaptureRecord {
    u64 frame, cycles;
    i32 width, height;
    GlStereoViews views;
};
struct StereoDiag {
    u64 frame, cycles, presents;
    i32 valid, building_mask, mode, left_w, left_h;
};

int gl_renderer_stereo_unavailable();
int gl_renderer_stereo_begin(i32 x, i32 y, i32 w, i32 h, int reuse_allowed);
int gl_renderer_stereo_end(int eye, int keep);
void gl_renderer_stereo_stage_reset();
int gl_renderer_stereo_publish(u64 frame, u64 cycles, const GlStereoViews* views);
void gl_renderer_stereo_reset();
int gl_renderer_stereo_set_presentation(int mode);
void gl_renderer_stereo_diag(StereoDiag* out);
void gl_renderer_stereo_dump_arm(const char* folder, int count);
int gl_renderer_stereo_capture_records(StereoCaptureRecord* out, int capacity);
// Records the eye rectangle of the pair being built (the begin of an eye).
void gl_stereo_note_eye_rect(i32 x, i32 y, i32 w, i32 h);
// Draws the published pair side by side into the destination rectangle in
// place of a displayed area of w x h when side-by-side presentation is on
// and the pair is fresh and matches the display; 0 when it does not apply.
int gl_stereo_present(i32 w, i32 h, int smooth, i32 dx, i32 dy, i32 dw, i32 dh);
// The published pair's eye framebuffer and size (0 when none).
u32 gl_stereo_eye_fbo(int eye, i32* w, i32* h);
int xr_mirror_mode();
int xr_mirror_active();
// Parses a desktop mirror setting (0 off, 1 left, 2 side by side, 3 right).
int xr_mirror_mode_parse(const char* value);
void gl_stereo_destroy();

// ---- OpenXR entry points for mods -----------------------------------------------------
int psx_mod_openxr_enable(int on);
u64 psx_mod_openxr_recenter();
int psx_mod_openxr_quad(double distance, double width, double height);
int psx_mod_openxr_native_surface(double distance, double width, double units);
int psx_mod_openxr_begin(int width, int height, double time);
int psx_mod_openxr_view(int eye, void* view);
int psx_mod_openxr_input(void* record);
int psx_mod_openxr_hands(void* record);
int psx_mod_openxr_end(int submit);
