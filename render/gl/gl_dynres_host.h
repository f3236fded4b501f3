// The host side of dynamic resolution: the set-up of the levels and the
// present-side controller once the GL context exists, the per-VBlank sample
// that feeds the controller and applies its level, forcing, the summary and
// the optional CSV trace.
#pragma once
#include "render/gl/gl_dynres_ctl.h"

void dynres_setup();
// One VBlank: period, elapsed and worked seconds of the host frame (the
// frame loop measures them; tests give synthetic ones).
void dynres_frame_sample(double now_s, double period_s, double elapsed_s, double work_s);
// The frame loop's sample: measures the frame from the performance counter
// and the pacing wait.
void dynres_vblank_sample();
void dynres_apply_level(int level);
int psx_dynres_force(int level);
void psx_dynres_summary(int* enabled, int* level, int* floor, int* ceiling);
const DynresController* dynres_controller();
void dynres_shutdown();
