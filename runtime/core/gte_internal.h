// State shared by the GTE's own files (register file, command arithmetic,
// side tables). Not for other subsystems: they use gte.h.
#pragma once
#include "runtime/core/gte.h"
#include "runtime/core/gte_state.h"

// Set while guest code is replayed without side effects.
extern bool g_gte_replay_sandbox;

// Projection and widescreen settings read by RTPS/RTPT.
struct GteProjectionSettings {
    u32 h_num = 1, h_den = 1;          // field-of-view fraction on H
    u32 ws_xnum = 1, ws_xden = 1;      // widescreen horizontal factor
    u32 dome_num = 1, dome_den = 1;    // far-geometry factor
    bool dome_on = false;
    bool ws_suppress = false;
    i32 far_threshold = 900;
    bool dome_site_gte = false;        // a configured dome site equals the GTE's key
    bool dome_probe_on = false;
    i32 dome_probe_thr = 4000;
    bool render_rotate = false;        // render pose rotates
    bool pose_projection = false;      // render pose projection override
    i32 pose[19] = {};
    i32 view[3] = {};                  // view offset
};
extern GteProjectionSettings g_gte_proj;

// Side-table notes made by the projection and NCLIP (gte_side.cpp).
void gte_side_far_stat(u32 sz3);
void gte_side_far_count();
void gte_side_dome_probe(u32 sz3);
void gte_side_geom_record(i32 sx2, i32 sy2, i64 sx, i64 sy);
bool gte_side_geom_enabled();
bool gte_side_fg_enabled();
void gte_side_fg_note(const Corvane::GTE::GTEState* s, u32 sxy, u32 site, const i16* v);
int gte_side_speculative_open();
// NCLIP record step (Part of the NCLIP command after the integer area).
i32 gte_side_nclip_after(const Corvane::GTE::GTEState* s, i32 m);
