// GTE coprocessor (COP2) as compiled code, the interpreter and native
// overlays see it: register moves on the packed registers of the CPUState,
// command execution, and the settings and side tables beside the GTE
// (projection factors, geometry correction, precision timeline, widescreen
// far-geometry state, render pose). The working register file and the
// command arithmetic are in gte_state.h.
#pragma once
#include "runtime/core/cpu_state.h"

extern "C" {

// ---- register file and commands ------------------------------------------
// The value an MFC2/SWC2 delivers (registers 32 and above read 0).
u32 gte_read_data(CPUState* cpu, u32 reg);
// The value a CFC2 delivers.
u32 gte_read_ctrl(CPUState* cpu, u32 reg);
// MTC2/LWC2 and CTC2 with the console's extension and derived-register rules.
void gte_write_data(CPUState* cpu, u32 reg, u32 value);
void gte_write_ctrl(CPUState* cpu, u32 reg, u32 value);
// Runs one command word (bits 0-24 of the COP2 instruction are enough) and
// starts the GTE busy time. An opcode outside the command table is a fatal
// halt with a message.
void gte_execute(CPUState* cpu, u32 command);
// The same without the busy time.
void psx_hle_gte_execute(CPUState* cpu, u32 command);
// After a save state was loaded into the CPUState: canonical register words,
// no precision shadow, a fresh precision timeline.
void gte_canonicalize_cpu_state(CPUState* cpu);
// Replay of guest code whose GTE work must leave no trace: begin returns 0
// when a replay is already open, else opens one and returns 1.
int gte_replay_side_effects_begin();
void gte_replay_side_effects_end();
int64_t gte_get_exec_count();

// Projection capture of the render passes: called before RTPS/RTPT with the
// CPUState and the command word; may rewrite control words 0-7 for this one
// command, and when it returns non-zero the guest's words come back after it.
typedef int (*PsxProjectionCommandHook)(CPUState* cpu, u32 command);
extern PsxProjectionCommandHook g_psx_projection_command;

// ---- projection settings ---------------------------------------------------
// Field-of-view fraction on H (num <= 0 or den <= 0 means 1/1).
void gte_set_fov_scale(int num, int den);
// A configured field-of-view factor f (f > 1 widens the view): passed on as
// 1000 / round(1000 f), so that H' = H / f (a denominator below 2 becomes 1),
// or 1 / 1 when f is 1 or not positive.
void gte_set_fov_factor(double f);
// Display aspect w:h; the horizontal widescreen factor becomes (4h)/(3w).
void gte_set_display_aspect(int w, int h);
// H scaled by the field-of-view fraction (the H' of the projection).
u32 gte_h_scaled(u32 h);

// ---- precision entry points ------------------------------------------------
// After SWC2 of data register reg to addr.
void gte_precision_store_word(u32 addr, u32 reg);
void gte_precision_invalidate_word();
// Sub-pixel position of the vertex word raw read from addr (0 inside a
// speculative section).
int gte_precision_load_word(u32 addr, u32 raw, int32_t* x, int32_t* y, uint16_t* z);
void gte_precision_tracking_set(int on);

// ---- precision timeline, speculative sections, checkpoints -----------------
void gte_precision_timeline_invalidate();
int gte_precision_speculative_begin();
void gte_precision_speculative_end();
int gte_precision_speculative_depth();
void gte_precision_checkpoint_begin();
void gte_precision_checkpoint_rollback();

// ---- geometry correction ---------------------------------------------------
void gte_geometry_correction_set(int on);
int gte_geometry_correction_enabled();
int gte_geometry_correction_hits();
void gte_geometry_correction_stats(int* lookups, int* hits, int* miss_unrec, int* miss_ambig);
int gte_geometry_correction_lookup(u32 sxy, int32_t* x, int32_t* y);
int gte_geometry_correction_lookup_probe(u32 sxy, int32_t* x, int32_t* y);
u32 gte_geometry_generation();

// ---- frame-generation source -----------------------------------------------
struct GteFgSourceRecord {
    u32 id, hash, site;
    int32_t cam_x, cam_y, cam_z, h;
};
void gte_fg_source_set(int on);
int gte_fg_source_enabled();
int gte_fg_source_lookup(u32 sxy, GteFgSourceRecord* out);

// ---- widescreen far geometry and dome probe --------------------------------
void gte_ws_set_suppress(int on);
void gte_ws_set_far_threshold(int sz);
int gte_ws_get_far_threshold();
void gte_ws_get_sz_stats(int* min, int* max, int* n, int* far);
void gte_ws_set_dome_expand(int on, int a, int b);
void gte_ws_configure_dome_sites(const u32* sites, unsigned n);
void gte_dome_probe(int arm, int threshold);
int gte_dome_probe_dump(int32_t* sites, int32_t* counts, int32_t* maxsz, int count);

// ---- render pose and view ----------------------------------------------------
// Word 0 rotation enable; 1-9 rotation (4.12, row by row); 10-12 view offset;
// 13 projection override; 14 reference H; 15 Sx; 16 Sy; 17 Xoff; 18 Yoff.
struct GteRenderPose { int32_t w[19]; };
struct GteRenderView { int32_t x, y, z; };
void gte_render_pose_set(const GteRenderPose* pose);
void gte_render_pose_get(GteRenderPose* pose);
void gte_render_view_set(const GteRenderView* view);
void gte_render_view_get(GteRenderView* view);

// ---- NCLIP records and statistics ------------------------------------------
struct GteNclipRecord { u32 key, calls, count2, count3, frame; };
void gte_nclip_exact_set_enabled(int on);
int gte_nclip_exact_enabled();
int gte_nclip_exact_sign(int value, int site);
int gte_nclip_native_wide_sign(int native, int32_t* out);
int gte_nclip_native_wide_previous_sign(int native, int32_t* out);
void gte_nclip_precise_stats(u64* hits, u64* fallbacks, u64* disagreements);
int gte_nclip_func_stats(GteNclipRecord* out, int count);
int gte_nclip_site_stats(GteNclipRecord* out, int count);
void gte_nclip_stats_reset();

// ---- diagnostic stubs --------------------------------------------------------
int gte_rtp_ring_total();
int gte_latch_total();
int gte_intpl_ring_total();
int gte_rtp_ring_dump_json(char* out, int cap, ...);
int gte_latch_dump_json(char* out, int cap, ...);
int gte_intpl_ring_dump_json(char* out, int cap, ...);
int gte_fstat_dump_json(char* out, int cap, ...);

}  // extern "C"
