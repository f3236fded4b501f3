// The widescreen layer: configuration and the one widening margin, the
// per-frame choice between a wide and a native 4:3 frame, the culling-site
// hooks that widen the game's own tests, the aspect cone and angle sites,
// native-wide geometry and local viewports, backdrop sites and coverage, the
// HUD and UI transforms and the linked-list prepass that finds the frame's
// 2-D interface. The drawing path reaches it through ws_seam.h.
#pragma once
#include "runtime/core/cpu_state.h"
#include "runtime/gpu/ws_seam.h"
#include "runtime/gpu/ws_tags.h"

// ---------------------------------------------------------------- configuration
extern i32 ws_xnum, ws_xden;
extern i32 ws_margin_override, ws_cull_guard_pixels, ws_activation_guard_pixels;
extern int ws_local_view_only, ws_local_view_scope, ws_full_2d;
extern int ws_auto_ui_in_place, ws_auto_ui_proportional, ws_auto_ui_squash;
extern int ws_clear_reveal, ws_gte_game_mode_cfg, ws_precise_nclip_cfg;
extern u32 ws_gameplay_state_addr;
extern i32 ws_gameplay_state_value_count;
extern u32 ws_gameplay_state_values[16];

// Scene tracking.
extern u32 ws_gte_frame, ws_gte_count, ws_gte_prev_verts, ws_last_gte_stamp;
extern u32 ws_last_world3d_stamp, ws_sust_world3d_stamp, ws_sust_ovh_stamp;
// Polygons beyond the screen sides: this frame's count, the last frame's.
extern u32 ws_ovh_frame, ws_ovh_count, ws_ovh_prev, ws_last_ovh_stamp;
struct WsSceneLatch {
    u32 frame, hold_frame;
    i32 active, sticky;
};
extern WsSceneLatch ws_scene_latch;

void gpu_ws_set_margin_override(i32 px);
void gpu_ws_set_cull_guard_pixels(i32 px);
void gpu_ws_set_activation_guard_pixels(i32 px);
void gpu_ws_set_local_view_only(int on);
void gpu_ws_set_local_view_scope(int on);
int gpu_ws_local_view_only();
void gpu_ws_set_full_2d(int on);
void gpu_ws_set_auto_ui_in_place(int on);
void gpu_ws_set_auto_ui_proportional(int on);
void gpu_ws_set_auto_ui_squash(int on);
void gpu_ws_set_clear_reveal(int on);
void gpu_ws_set_gte_game_mode(int on);
void gpu_ws_set_precise_nclip(int on);
void gpu_ws_set_gameplay_state_gate(u32 addr, const u32* values, i32 n);
using WsScenePredicate = int (*)();
void psx_mod_set_world_scene_predicate(WsScenePredicate fn);
void gpu_ws_set_native_scene_predicate(WsScenePredicate fn);
void psx_mod_set_retained_scene_predicate(WsScenePredicate fn);

// Queries.
i32 psx_ws_x_margin();                 // M: 4:3 pixels beyond each side
u32 psx_ws_activation_margin();
int ws_game_mode();
int ws_native_wide_active();
int ws_target_wider_than_43();
int ws_local_view_blocks();            // local-view-only without scope

// ---------------------------------------------------------------- culling sites
int gpu_ws_set_explicit_cull_sites(const u32* bias, int bias_count, const u32* slti, int slti_count,
                                   const u32* range, int range_count);
int gpu_ws_set_branch_cull_sites(const u32* bltz, int bltz_count, const u32* bgez, int bgez_count, const u32* keep,
                                 int keep_count);
int gpu_ws_set_bias_lower_cull_sites(const u32* pcs, int count);
int gpu_ws_set_slti_lower_cull_sites(const u32* pcs, int count);
int gpu_ws_set_negsub_cull_sites(const u32* pcs, int count);
int gpu_ws_set_vxrange_cull_sites(const u32* pcs, int count);
int gpu_ws_set_depth_cull_sites(const u32* pcs, int count);
int gpu_ws_set_plane_nx_sites(const u32* pcs, int count);
int gpu_ws_set_xclip_load_sites(const u32* pcs, int count);
int gpu_ws_set_clip_edge_x_load_sites(const u32* pcs, int count, u32 width);
u32 psx_ws_clip_edge_width();
// Keyed tables. The mod-facing ones refuse a malformed or too long list
// with the mod rejection line and return 0; they never end the process.
int gpu_ws_set_masked_reject_sites(const u32* pcs, const u32* insns, const u32* masks, int n);
int gpu_ws_set_cull_keep_sites(const u32* pcs, const u32* insns, const u32* keeps, int n);
int gpu_ws_set_cull_scale_sites(const u32* pcs, const u32* insns, const u32* sides, const i32* widths, int n);
int psx_mod_set_native_wide_nclip_sites(const u32* pcs, const u32* insns, int n);
int psx_mod_set_native_wide_nclip_previous_site(u32 pc, u32 insn);
int gpu_ws_set_signed_x_bound_sites(const u32* pcs, const u32* insns, int n);
u64 gpu_ws_native_wide_nclip_rescues();
void gpu_ws_set_cull_imms(const u32* w, int nw, const u32* h, int nh);
void gpu_ws_set_auto_hooks(int cull, int backdrop);
int psx_ws_auto_cull_on();
extern int ws_auto_backdrop_on_cfg;

int psx_ws_is_cull_bias_site(u32 pc);
int psx_ws_is_cull_slti_site(u32 pc);
int psx_ws_is_cull_range_site(u32 pc);
int psx_ws_is_cull_bias_lower_site(u32 pc);
int psx_ws_is_cull_slti_lower_site(u32 pc);
int psx_ws_is_cull_negsub_site(u32 pc);
int psx_ws_is_cull_vxrange_site(u32 pc);
int psx_ws_is_cull_depth_site(u32 pc);
int psx_ws_is_cull_plane_nx_site(u32 pc);
int psx_ws_is_cull_xclip_load_site(u32 pc);
int psx_ws_is_cull_bltz_site(u32 pc);
int psx_ws_is_cull_bgez_site(u32 pc);
int psx_ws_is_cull_branch_keep_site(u32 pc);
int psx_ws_is_cull_clip_edge_x_load_site(u32 pc);
int psx_ws_is_signed_x_bound_site(u32 pc, u32 insn);
int psx_ws_is_cull_w_imm(u32 imm);

int psx_ws_cull_slti(i32 x, i32 imm);
int psx_ws_cull_slti_lower(i32 x, u32 insn);
int psx_ws_cull_sltiu(i32 x, u32 imm);
int psx_ws_cull_vxrange(u32 x, u32 insn);
int psx_ws_cull_bltz(i32 x);
int psx_ws_cull_bgez(i32 x);
int psx_ws_cull_bltz_hi(i32 x);
u32 psx_ws_cull_lui_hi(i16 imm);
i32 psx_ws_screen_x_bound(i32 imm);
i32 psx_ws_player_x_bound(i32 v);
i32 psx_ws_depth_bound(i32 imm);
i32 psx_ws_plane_nx(i32 v);
u32 psx_ws_xclip_bound(u32 v);
i32 psx_ws_clip_edge_x(i32 v, i32 width);
int psx_ws_masked_reject(u32 v, u32 mask);
int psx_ws_masked_reject_site(u32 pc, u32 insn, u32 v, int taken);
int psx_ws_cull_keep_result(u32 vanilla, int keep);
int psx_ws_cull_keep_site(u32 pc, u32 insn, int vanilla, int* out);
i32 psx_ws_cull_scale(i32 v, i32 w);
int psx_ws_cull_scale_site(u32 pc, u32 insn, i32 a, i32 b, int* out);
int psx_ws_nclip_branch(u32 pc, u32 insn, i32 v, int taken);
i32 ws_clip_edge_load(u32 pc, i32 v);
int ws_cull_site(u32 pc);
int ws_cull_bltz_site(u32 pc);
int psx_ws_func_has_screen_cull(const u32* words, int n);
int psx_ws_cull_bltz_at(const u32* words, int n, int index);
// Installs the site table the interpreter consults (once, at start-up).
void ws_install_interpreter_sites();

// ---------------------------------------------------------------- aspect cone and angles
int gpu_ws_set_aspect_cone(const u32* pcs, const u32* insns, const i32* params, const i32* obj_regs,
                           const i32* x_regs, const i32* y_regs, const i32* z_regs, const i32* queue_flags, int n,
                           u32 forward_addr, i32 type_offset, i32 hysteresis_px, u32 queue_reserve,
                           const u32 count_addrs[3], const u32 capacities[3], const u32 type_masks[3]);
int psx_ws_aspect_cone_site(const u32 gpr[32], u32 pc, u32 insn, int vanilla, int* out);
int psx_ws_aspect_cone_result(u32 pc, int vanilla, u32 object, i32 x, i32 y, i32 z);
int psx_ws_aspect_cone_contains(i32 px, i32 py, i32 pz, i32 fx, i32 fy, i32 fz, i32 g, i32 margin);
struct WsConeCounters {
    u64 calls, identity_43, vanilla_keep, visible_keep, guard_keep, hysteresis_keep, outside_reject, queue_reject;
};
extern WsConeCounters ws_aspect_cone_counters;
extern u32 ws_aspect_cone_queue_highwater[3];
int gpu_ws_set_angle_sites(const u32* pcs, const u32* insns, int n);
int psx_ws_angle_site(u32 pc, u32 insn, int* out);
u32 psx_ws_angle_widen(u32 angle);
i32 psx_ws_widen_angle_q12(i32 angle, i32 margin);
extern u64 ws_angle_calls, ws_angle_43_identity;
extern u32 ws_angle_max_vanilla, ws_angle_max_widened;

// ---------------------------------------------------------------- native-wide and local viewports
struct WsView {
    i32 left, right, shift, pad_left, pad_right;
};
int ws_local_viewport_layout(i32* base_x, i32* half_w, i32* present_w, i32* side_offset);
// The wide surface (its framebuffer x) the drawing area targets, -1 none.
i64 ws_wide_target_for_area();
i32 gpu_ws_configured_x_reveal();
i32 ws_nw_extra();
i32 ws_nw_present_width();
i32 ws_disp_w();
i32 ws_disp_x();
i32 gpu_ws_display_width();
i32 gpu_ws_netplay_local_viewport_base_x();
i32 gpu_ws_netplay_local_viewport_width();
void gpu_ws_set_netplay_local_viewport(int on, int local_port);
void gpu_ws_set_local_viewport_native_wide(int on);
void gpu_ws_set_local_viewport_state_gate(u32 addr, const u32* values, int n);
void gpu_ws_set_local_viewport_width_sites(const u32* pcs, int n);
int psx_ws_is_local_viewport_width_site(u32 pc);
i32 psx_ws_local_viewport_width(i32 w);
int ws_vertical_split_active();
int gpu_last_frame_vertical_split_screen();
void gpu_ws_set_view_anchor(u32 camera, u32 min, u32 max, u32 active);
int gpu_ws_set_view_bounds_override(int on, i32 min, i32 max);
int ws_view_anchor_configured();
void ws_view_sample();
void ws_view_current(WsView* out);
void ws_view_packet(WsView* out);
extern int ws_local_viewport_cfg, ws_local_viewport_native;
extern u32 ws_view_camera_addr;

// ---------------------------------------------------------------- backdrop sites and coverage
void psx_ws_set_backdrop_sites(const u32* pcs, int n);
int psx_ws_is_backdrop_site(u32 pc);
i32 psx_ws_backdrop_x(i32 x);
int psx_ws_backdrop_preload();
void gpu_ws_set_adaptive_backdrop_preload(int on);
i32 psx_ws_backdrop_value(i32 v, int right, i32 delta);
void psx_ws_backdrop_ring_note(u32 pc, i32 kind, i32 magnitude, i32 before, i32 after, i32 ext, i32 cam, i32 cnt,
                               u32 base, u32 dl);
struct WsBackdropRecord {
    u32 frame, pc;
    i32 before, after;
    u32 base, dl;
    i32 kind, magnitude, ext, cam, cnt;
};
extern WsBackdropRecord s_bd_ring[512];
extern u32 s_bd_ring_seq;
extern i32 g_ws_bd_from_interp;
struct WsBackdropGrid {
    u32 frame;
    i32 active, pending;
    i32 base_w, disp_h, offset, left, cols, row_h, rows;
    i32 min_x, max_x, rects;
    u32 masks[1024];
    u32 eval_frame;
    i32 eval_rects, eval_min_x, eval_max_x, eval_offset;
    i32 full, short_, canon_pct, left_pct, right_pct;
    i32 short_seen, veto;
    u32 last_short_frame, veto_frame;
    u64 evaluations, short_evaluations;
};
extern WsBackdropGrid ws_bdx;
void ws_bdx_reset();
void ws_bdx_begin(i32 base_w, i32 disp_h, i32 offset);
void ws_bdx_rect(i32 x0, i32 y0, i32 x1, i32 y1);
void ws_bdx_evaluate();
int ws_backdrop_veto_active();
// Data-flow tracing over the guest words around a backdrop site (the
// interpreter hands its scan window in): the constant a register holds
// before window position index, and whether it holds the camera x loaded
// from its scratchpad word.
void ws_bd_set_scan_window(const u32* words, int n);
int psx_ws_bd_constant(int index, int floor, u32 reg, int depth, u32* out);
int psx_ws_bd_camera(int index, int floor, u32 reg, int depth);

// ---------------------------------------------------------------- HUD and UI transforms
i32 ws_ui_x(i32 x, i32 anchor, double s);
double ws_auto_ui_size();
i32 ws_shared_ui_delta();
i32 ws_ui_anchor_for_bounds(i32 x, i32 w, i32 width);
struct WsUiGroupRecord {
    i32 band, x, w, y, h, anchor, root;
};
void ws_ui_group_assign(WsUiGroupRecord* records, u64 count, i32 width, int dense, int in_place);
int ws_projection_hud_anchor(i32* anchor);
extern i32 ws_shared_ui_copy;
extern u64 ws_auto_ui_candidate_count, ws_auto_ui_transform_count;

// ---------------------------------------------------------------- linked-list prepass
struct WsPrepassNode {
    u32 key, header, words;
    u64 hash;
};
struct WsPrepassItem {
    u32 style;
    i32 x, w, y, h;
    i32 anchor_x, group;
    u32 key;
    u16 rank;
    i32 y_copy, h_copy;
    u8 opcode, full_width_area, shared, non_rect;
    i32 anchor_y;
    u32 words;
    u64 hash;
};
struct WsRankDrop {
    i32 x, y, w, h;
    u16 rank;
    u8 opcode;
};
constexpr u32 WS_PREPASS_NODES = 8192, WS_PREPASS_ITEMS = 2048;
extern WsPrepassNode ws_ui_prepass_nodes[WS_PREPASS_NODES];
extern u32 ws_ui_prepass_node_count;
extern WsPrepassItem ws_ui_prepass[WS_PREPASS_ITEMS];
extern u32 ws_ui_prepass_count, ws_ui_prepass_gen;
extern u16 ws_ui_prepass_rank;
extern int ws_auto_ui_dense;
extern u32 ws_ui_reject[9];
extern u32 ws_ui_stale_why[8];
extern WsRankDrop ws_ui_rankdrop[8];
extern u32 ws_ui_rankdrop_count;
// Empties the prepass (records, nodes, rank, dense) and moves its generation on.
void ws_ui_prepass_clear();
u64 ws_prepass_hash(const u32* words, u32 count);
int ws_ui_prepass_order_cmp(const u16* a, const u16* b);
const WsPrepassItem* ws_auto_ui_item();

// GPU reset: the scene latch, the stamps, the backdrop grid, the prepass.
void ws_layer_reset();
