// Render passes as plug-ins and mods reach them: in-between frames of a
// guest frame, stereo pairs, local views, and inside a pass the camera pose,
// view offset and guest spans.
#pragma once
#include "runtime/core/render_pass.h"

struct RenderPassFrameRequest {
    u32 struct_size;  // at least 20
    u32 span_frames;  // 1..8
    u32 lead_frames;  // 0..8
    u16 x, y, w, h;
};

struct RenderPose {
    u32 struct_size;  // at least 76
    i32 rotation[9];  // 4.12
    i32 translation[3];
    u32 projection_mode;  // 0 game's projection, 1 override
    u32 projection_param;
    i32 scale_x, scale_y;
    i32 extra[2];
};

struct StereoPairStats {
    u64 attempts, pairs, refused, failed, shed;
    u64 last_pair_id, last_guest_cycle;
    u64 eye_cycles[2];
    u64 eye_hashes[2];
    i32 eye_view[2][3];
    double last_pair_ms, avg_pair_ms;
    i32 last_eye;
    const char* last_failure;
    u64 last_failed_attempt;
    u64 retained_pair_id;
    i32 last_failed_eye;
    const char* last_failed_reason;
};

using RenderStereoEyeCallback = int (*)(CPUState* cpu, void* user, u32 eye);

int psx_mod_render_pass_plan(u32 span_frames, u32 lead_frames, u32* alphas, u32 capacity);
int psx_mod_render_pass(CPUState* cpu, const RenderPassRequest* request, RenderPassCallback callback, void* user);
int psx_mod_render_pass_frame(CPUState* cpu, const RenderPassFrameRequest* request, RenderPassCallback callback,
                              void* user);
int psx_mod_set_render_pass_flip(u32 mode);
int psx_mod_set_render_pass_netplay(int allowed);
int render_pass_netplay_enabled();
int psx_mod_render_pass_status();

int psx_mod_render_stereo(CPUState* cpu, const RenderPassRequest* request, RenderStereoEyeCallback eye_callback,
                          void* user);
int psx_mod_render_stereo_status();
int psx_mod_set_stereo_presentation(u32 mode);
void render_stereo_get_stats(StereoPairStats* out);
void render_stereo_reset_stats();

int psx_mod_render_local_view(CPUState* cpu, const RenderPassRequest* view, RenderPassCallback callback, void* user);
int psx_mod_render_local_view_status();
int psx_mod_local_view_scope();

int psx_mod_render_view(const RenderPose* pose);
int psx_mod_render_view_offset(i32 x, i32 y, i32 z);
int psx_mod_run_guest_span(CPUState* cpu, u32 start, u32 stop);
