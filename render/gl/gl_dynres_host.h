// The host side of dynamic resolution: the set-up of the levels and both
// controllers once the GL context exists, the per-VBlank sample with its
// hold reasons that feeds the controller in charge (present side or render
// thread) and applies its level, forcing, the summary, the status report and
// the optional CSV trace.
#pragma once
#include <cstddef>

#include "render/gl/gl_dynres_ctl.h"
#include "runtime/core/types.h"

// Settings handed over by start-up. The switch: `g_video_dynres_env` (the
// "PSX_DYNRES" value) when 0 or more, else `g_video_dynres`. Minimum and
// internal-resolution request in output lines (-1 match the display, below 2
// native): the environment value when non-zero, else the setting.
extern int g_video_dynres, g_video_dynres_env;
extern int g_video_dynres_min, g_video_dynres_min_env;
extern int g_video_internal_res, g_video_internal_res_env;
extern int g_video_ref_lines;
// The switch as set-up reads it.
int dynres_switch();

void dynres_setup();
void dynres_shutdown();
// The frame loop's sample: measures the frame from the performance counter,
// the host ledger and the pacing wait, and decides the hold reason.
void dynres_vblank_sample();
// One VBlank of the present-side controller with synthetic figures (tests):
// period, elapsed and worked seconds.
void dynres_frame_sample(double now_s, double period_s, double elapsed_s, double work_s);
// What the frame loop's sample sees besides its timings.
struct DynresFrameFacts {
    int game_started;
    int no_display_or_fmv;  // a 24-bit or disabled display, or the movie decoder busy lately
    int fast_forward;
    int overlay_compile;
    int resim;
    i32 window_w, window_h;  // pixels; 0 when unknown
};
// The hold reason of a frame ("" for none), its hold in seconds and whether
// the frame counts as forced; moves the game-started flag, the remembered
// window size and the pending save-state hold.
const char* dynres_hold_reason(const DynresFrameFacts& f, double* hold_s, int* forced);
// A save state was loaded: the next sample holds the controller.
void dynres_note_savestate_load();
// Ticks of the next frame that are not the emulation's work.
void dynres_note_excluded_ticks(u64 ticks);
void dynres_apply_level(int level);
int psx_dynres_force(int level);
void psx_dynres_summary(int* enabled, int* level, int* floor, int* ceiling);
// The status members (no enclosing braces); the text's length.
int psx_dynres_status_json(char* buffer, size_t size);
const DynresController* dynres_controller();
