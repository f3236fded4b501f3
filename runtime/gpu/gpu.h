// GPU register side: GP0/GP1 ports and status, VRAM, the display
// description, the VBlank tick and the GPU snapshot.
#pragma once
#include <cstdio>
#include "runtime/core/types.h"

u32 gpu_read_gpustat();
u32 gpu_read_gpuread();
void gpu_write_gp0(u32 value);
void gpu_write_gp1(u32 value);
// Guest address of the GP0 command's first word (0xFFFFFFFF when unknown).
void gpu_set_gp0_source(u32 source);
// Test seam: sees every GP0 word before the command state machine (null in the program).
extern void (*g_gpu_gp0_word_hook)(u32 word);

// Power-on and reset.
void gpu_init();
void gpu_reset_state(int clear_vram);
void gpu_set_power_on_video_mode(int pal);
// The 1024 x 512 16-bit VRAM image (row stride 1024 pixels).
u16* gpu_get_vram();
// One pixel as the current backend holds it; 0 outside 1024 x 512.
u16 gpu_vram_peek(u32 x, u32 y);

// GP0 command lengths in words (-1 polyline, 0 unknown opcode).
int gp0_command_word_count(u8 opcode);
int gpu_gp0_command_word_count(int opcode);

// The displayed frame.
struct GpuDisplayInfo {
    i32 display_x, display_y;
    i32 width, height;
    i32 frame_height;
    i32 top, skip;
    i32 screen_offset_y;
    i32 depth24;
    i32 disabled;
};
void gpu_get_display_info(GpuDisplayInfo* out);
void gpu_get_crtc_debug(int* x1, int* x2, int* y1, int* y2, int* hres1, int* hres2);
int gpu_display_is_depth24();
u32 gpu_depth24_rgb_limit(u32 x, u32 count);
void gpu_depth24_upload_span_reset();
int gpu_depth24_present_hold_tick();
void gpu_depth24_on_savestate_loaded();
void gpu_depth24_present_row(const GpuDisplayInfo* info, u32 row, u32* out, u32 count);
void gpu_set_screen_kind(u32 kind);
void gpu_display_pixel_rgb_in(const u16* image, const GpuDisplayInfo* info, u32 col, u32 row, u8* r, u8* g, u8* b);
void gpu_display_pixel_rgb(const GpuDisplayInfo* info, u32 col, u32 row, u8* r, u8* g, u8* b);
u32 gpu_display_pixel_argb(const GpuDisplayInfo* info, u32 col, u32 row);

// VBlank tick (called by the video-timing events) and deferred present.
void gpu_vblank_tick();
void gpu_set_vblank_callback(void (*fn)(void));
void gpu_vblank_arm_deferred_present();
int gpu_vblank_present_pending();
void gpu_vblank_clear_deferred_present();
void gpu_vblank_release_present_flush_guard();
void gpu_vblank_flush_present();
void split_trace_note_draw_area();

// GPU snapshot body (288 bytes) and render-pass checkpoints.
constexpr u32 GPU_SNAPSHOT_BYTES = 288;
u32 gpu_snapshot_bytes();
void gpu_snapshot_write(u8* buffer);
int gpu_snapshot_read(const u8* buffer, u32 size);
// One text line of the GpuSnapshot fields (without the 24-bit presentation
// words) as " name value" in lower-case hex, the command buffer word by
// word as " gp0_cmd_bufN %08x", then "\n". Stops, keeping what was written,
// when fewer than 2 bytes remain; a null buffer or size below 2 writes
// nothing.
void gpu_cosim_dump(char* buf, int size);
// GP0 traffic counters.
u32 gpu_get_opcode_count(u32 command);
u64 gpu_get_gp0_count();
void gpu_get_gp0_stats(u64* nop, u64* fill, u64* draw, u64* env, u64* copy);
// The GP0 packet ring is not built in: total, capacity and dumps are 0.
void gpu_gp0_ring_set_frozen(int frozen);
u64 gpu_gp0_ring_total();
u32 gpu_gp0_ring_capacity();
u32 gpu_gp0_ring_max_words();
u32 gpu_gp0_ring_dump_frame(u32 frame, void* out, u32 max);
void gpu_gp0_ring_frame_span(u32* oldest, u32* newest);
// Upload history (GP0 A0): the first 128 uploads, index 0 <= i < count.
int gpu_get_a0_count();
int gpu_get_a0_history(int i, u16* x, u16* y, u16* w, u16* h, u32* fw0, u32* fw1, u32* words);
int gpu_get_a0_extra(int i, u32* func, u32* sp, u32* ra, u32* s1, u32 stk[10]);
int gpu_get_a0_src(int i, u32* s2, u32* a0, u32* a1, u32* frame);
// VRAM-read history (GP0 C0): the last 256, oldest first.
u64 gpu_get_c0_total();
int gpu_get_c0_count();
int gpu_get_c0_history(int i, u16* x, u16* y, u16* w, u16* h, u32* func, u32* sp, u32* s1, u32* fw0, u32* fw1,
                       u32* reads);
u32 gpu_get_c0_frame(int i);
// Widescreen census of drawn primitives; the dump returns the rows written,
// 0 without a census and -1 when the file cannot be created.
void gpu_ws_census_set(int on);
u64 gpu_ws_census_seq();
long long gpu_ws_census_dump(u32 first_frame, u32 last_frame, const char* path);
// The same rows into an open file; 0 without a census.
int gpu_ws_census_recorded();
long long gpu_ws_census_write(u32 first_frame, u32 last_frame, std::FILE* f);
// Drawing area (left, top, right, bottom) and draw offset (x, y).
void gpu_get_draw_area(i32 out[6]);
u16* gpu_get_vram_ptr();
u32 gpu_get_vram_bytes();
u32 gpu_cosim_snapshot_bytes();
void gpu_cosim_snapshot_write(u8* buffer);
int gpu_pass_checkpoint_save();
void gpu_pass_checkpoint_restore();
u64 gpu_pass_state_hash();

// Diagnostics: GPU commands the console tolerates without a drawing
// meaning (GP0 1Fh and F0h-FEh, GP1 09h-0Fh and 20h-3Fh) are ignored and
// counted here instead of ending the run.
u64 gpu_ignored_gp0_count();
u64 gpu_ignored_gp1_count();

// Ordering-table walk of DMA channel 2 (linked-list mode): the widescreen
// prepass and validation hooks and the rank of the node being executed.
void gpu_ws_begin_linked_list();
void gpu_ws_prepass_linked_list(u32 address);
void gpu_set_gp0_linked_list_node(u32 address, int word_count);
void gpu_ws_end_linked_list();
void gpu_ws_restore_linked_list_rank(int rank);
void gpu_ws_validate_linked_list_header(u32 address, u32 header);
void gpu_ws_validate_linked_list_node(u32 address, u32 word_count);
// 1 while frames are presented at 4:3 (the widescreen seam's answer).
int gpu_ws_present_native_43();
// Used by other devices; stand-in until built (the widescreen layer).
void psx_ws_note_gte_project(int vertices);
int gpu_ws_precise_nclip_enabled();

// Precision features of triangle drawing. Each switch decides whether PGXP
// must run: on while texture correction, geometry correction or precise
// NCLIP needs it, else as native-wide projection correction says.
void gpu_pgxp_rederive_enable();
// Native-wide projection correction (rescue of vertices the GTE clamped at
// the screen edge); returns what pgxp_set_enabled returned.
int psx_mod_set_native_wide_projection_correction(int on);
// The switch; the rescued-vertex count through vertices when not null.
int gpu_ws_native_wide_projection_correction(u64* vertices);
void psx_mod_set_native_wide_near_clip();
// Texture perspective correction from recorded vertex depths.
void gpu_texture_correction_set(int on);
int gpu_texture_correction_enabled();
// Triangles the software rasteriser drew with perspective weights.
int gpu_texture_correction_hits();
// Calls, triangles given weights, calls while off, calls without a source
// address, triangles without usable depths (each output may be null).
void gpu_texture_correction_stats(u64* calls, u64* hits, u64* disabled, u64* no_source, u64* misses);
// One-shot capture of the shaded quads (GP0 38h-3Bh) that pass the
// drawing-area test: vertices after widescreen moves and draw offset.
struct ShadedQuadCapture {
    i32 x[4], y[4];
    u32 colour[4];
};
constexpr u32 GPU_SHADED_QUAD_CAPTURE_MAX = 32;
void gpu_arm_shaded_quad_capture();
// Disarms the capture; the records stay until the next arming.
int gpu_get_shaded_quad_capture(const ShadedQuadCapture** records);
// 1 when the current renderer can use mod texture banks.
int psx_mod_texture_banks_supported();
