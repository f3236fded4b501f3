// Widescreen diagnostics: the state record and JSON fragments the debug
// server reports, and the debug classification modes that show which
// primitives the layer treats as backdrop.
#pragma once
#include "runtime/gpu/widescreen.h"

struct WsDebugRecord {
    i32 configured, active, game_mode, present_native_43, x_margin, activation_margin;
    i32 xnum, xden, mode, nw_extra, view_anchor;
    i32 view_left, view_right, view_shift, view_pad_left, view_pad_right;
    u64 cur_frame;
    u32 bg2d_generations, last_tag_frame, last_3d_frame, gte_verts, last_world3d_frame, ovh_prims, last_ovh_frame;
    i32 auto_ui_configured, auto_ui_in_place, auto_ui_dense, ot_rank;
    u64 candidates, transforms;
    u64 cone[8];
    u32 queue_highwater[3];
    u64 angle_calls, angle_identity_43;
    u32 angle_max_vanilla, angle_max_widened;
    i32 veto;
    u32 eval_frame;
    i32 rects;
    u32 last_short;
    i32 full, short_, x_min, x_max, reveal, canon_pct, left_pct, right_pct;
    u64 evaluations, short_frames;
};

void gpu_ws_get_debug(WsDebugRecord* out);
// Backdrop margin mode (-2 adaptive, other negatives whole row, 0 off, a
// positive value widens by that many columns) and this frame's range of
// backdrop primitive source addresses.
extern i32 g_ws_bd_margin;
extern u32 g_bdg_src_lo, g_bdg_src_hi;
void gpu_ws_get_tag_stats(WsTagStats* hud, WsTagStats* background);
int gpu_ws_get_aspect_cone_site_debug(u32 pc, u32 out[18]);
int psx_ws_ui_groups_json(char* buf, int size);
int psx_ws_backdrop_ring_json(char* buf, int size);
u32 psx_ws_dbg_gate_frame_snapshot();
void gpu_vertical_split_debug(i32* active, i32* left_age, i32* right_age);

// Debug classification (0 off): 1 source range [lo, hi], 2 CLUT, 3 texture
// page CLUT bits, 4 tagged, 5 textured untagged, 6 textured, 7 every
// primitive, 8 untextured.
extern i32 g_dbg_mode;
extern u32 g_dbg_lo, g_dbg_hi, g_dbg_clut;
extern u32 g_dbg_match_n, g_dbg_match_tagged;
// The debug rule's answer for the packet being executed (1 backdrop).
int ws_dbg_classify();
