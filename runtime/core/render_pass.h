// Render passes: a span of guest work run a second time from a checkpoint of
// the CPU and the devices to draw an extra view (an in-between frame, one eye
// of a stereo pair, a local view), after which everything the guest could
// observe is put back. This header holds the transaction, its guards (device
// reads, guest stores, the VRAM write journal), the checkpoint and the state
// hash. The renderer's side of the transaction is render/gl/gl_render_pass.h.
#pragma once
#include "runtime/core/cpu_state.h"
#include "runtime/core/types.h"

// ---- statuses --------------------------------------------------------------
enum : int {
    RP_STATUS_OK = 0,
    RP_STATUS_UNSUPPORTED = 1,  // renderer not set up for passes
    RP_STATUS_REFUSED = 2,      // renderer refuses (dual raster, netplay, debug switch)
    RP_STATUS_DISABLED = 3,     // fault limit reached this session
    RP_STATUS_EXCLUDED = 4,     // netplay, resimulation, self-check replay, rewind view, lockstep
    RP_STATUS_SHED = 5,         // fast-forward or the local view shed this frame
    RP_STATUS_BUSY = 6,         // a transaction open, time frozen, handler or linked-list DMA running
};
// Transaction kinds of render_transaction's last argument.
constexpr int RP_KIND_PASS = -1;
constexpr int RP_KIND_LOCAL = -2;
// Status kinds of transaction_status.
constexpr int RP_STATUS_KIND_PASS = 0, RP_STATUS_KIND_EYE = 1, RP_STATUS_KIND_LOCAL = 2;

struct RenderPassRequest {
    u32 struct_size;  // at least 16
    u32 alpha_q16;    // in-between position 1..65535; 0 for eyes and local views
    u16 x, y, w, h;   // 1x VRAM rectangle the pass draws
};

// The renderer's diagnostics of its last begin.
struct RenderPassGlDiag {
    const char* reason;
    const char* resource;
    i32 status, active, open_gen, generation, valid, promoted, hr_scale, out_scale, source_path, wide;
    i32 requested_w, requested_h, capture_w, capture_h;
    i32 generation_rect[4];
    i32 fbo_status, gl_error_before, gl_error;
};

struct RenderPassAttempt {
    const char* reason;
    u64 attempt;
    u64 plan;
    u64 guest_cycle;
    u32 status;
    u32 alpha_q16;
    u32 struct_size;
    u16 rect[4];
    RenderPassGlDiag gl;
};

constexpr int RP_DROP_SPU = 0, RP_DROP_CD = 1, RP_DROP_TIMER = 2, RP_DROP_DMA = 3, RP_DROP_GPU = 4,
              RP_DROP_OTHER = 5;

struct RenderPassStats {
    u64 plans, planned, wanted, refused;
    u64 pass_attempts;
    u64 argument_refused, status_refused, begin_refused, checkpoint_refused;
    RenderPassAttempt last_failure;
    u64 passes;
    u64 local_views, local_attempts;
    u64 aborted, discarded, watchdog, vram_leaks;
    u64 device_reads;
    u32 last_device_read, last_device_read_width;
    u64 nesting_repairs;
    char last_abort_detail[192];
    u64 verify_checks, verify_mismatch;
    u64 spans, span_failures;
    u64 dropped[6];  // spu, cd, timer, dma, gpu, other
    double last_pass_ms, avg_pass_ms;
    double avg_begin_ms, avg_guest_ms, avg_end_ms, avg_restore_ms;
    u64 guest_cycles_last;
    u32 disabled;
    u32 watchdog_fired;
};

// ---- transaction -------------------------------------------------------------
using RenderPassCallback = int (*)(CPUState* cpu, void* user, u32 value);

// Runs callback as a pass of the given kind (-1 in-between, -2 local view,
// 0/1 stereo eye); returns 1 when the pass image was committed.
int render_transaction(CPUState* cpu, const RenderPassRequest* request, RenderPassCallback callback, void* user,
                       int kind);
int transaction_status(int status_kind);
int transaction_end(int kind, u32 value, int commit);
int verify_on();
u64 watchdog_cycles();
void watchdog_overrun(u64 used);
void note_fault(const char* reason);
void render_pass_get_stats(RenderPassStats* out);
void render_pass_reset_session();
// Passes allowed while a netplay session runs (set by a mod).
void render_pass_set_netplay_allowed(int allowed);
int render_pass_netplay_allowed();
// The next in-between pass opens a new image generation spanning `period`
// guest frames (a successful plan sets it, counting one plan serial);
// closing forgets that.
void render_pass_open_generation(u32 period);
void render_pass_close_generation();
// Plan statistics: plans made, passes wanted, plans refused, passes planned.
void render_pass_note_plan(u64 plans, u64 wanted, u64 refused);
void render_pass_count_planned(u64 planned);
// Local-view requests, their argument refusals, and guest spans run for mods.
void render_pass_count_local_attempt();
void render_pass_refuse_arguments(int status);
void render_pass_count_span(int ok);
// 1 while a local-view pass runs.
int render_pass_local_scope();
// A stereo pair counts one plan serial.
u64 render_pass_next_plan_serial();
// The current eye's start cycle and pre-pass hash, and the view read after
// the pass (kept for the stereo publication).
struct RenderPassEyeStats {
    int current_eye;
    u64 start_cycle[2];
    u64 hash_before[2];
    i32 view[2][3];
    const char* failure;
};
const RenderPassEyeStats* render_pass_eye_stats();

// ---- guards ------------------------------------------------------------------
// 1 when the read may proceed; refuses reads of the devices the checkpoint
// does not cover and, inside a pass callback, aborts the pass instead of
// returning.
int render_pass_mmio_read_allowed(u32 phys, int width);

struct RenderPassStoreContext {
    u8* ram;
    u32 ram_size;
    u8* scratchpad;
    u32 scratchpad_size;
    int cache_isolated;
    void (*mmio_write)(u32 phys, u32 value, int width);
};
// Performs a store the rollback can undo (-1) or returns its drop class.
int render_pass_store_to(const RenderPassStoreContext* ctx, u32 addr, u32 value, u32 width);
// The drop class a device store to phys would get; -1 for passed-through registers.
int render_pass_mmio_class(u32 phys, u32 value, u32 width);

constexpr int RP_JOURNAL_MAX = 64;
struct VramWriteJournal {
    i32 count;
    i32 x[RP_JOURNAL_MAX], y[RP_JOURNAL_MAX], w[RP_JOURNAL_MAX], h[RP_JOURNAL_MAX];
    u16* pixels[RP_JOURNAL_MAX];
    u64 capacity[RP_JOURNAL_MAX];
};
// 0 allow, 1 journal then allow, 2 refuse; clips the rectangle in place (the
// 64th entry widens it to the whole area).
int render_pass_vram_policy(const VramWriteJournal* journal, i32 pass_x, i32 pass_y, i32 pass_w, i32 pass_h,
                            i32 limit_w, i32 limit_h, int may_journal, i32* x, i32* y, i32* w, i32* h);
int render_pass_journal_add(VramWriteJournal* journal, const u16* vram, i32 stride, i32 x, i32 y, i32 w, i32 h);
void render_pass_journal_rollback(VramWriteJournal* journal, u16* vram, i32 stride);
void render_pass_journal_free(VramWriteJournal* journal);

// ---- checkpoint, state hash, nesting ----------------------------------------------
int checkpoint_save(CPUState* cpu);
void checkpoint_restore(CPUState* cpu);
const char* checkpoint_failure();
u64 state_hash(const CPUState* cpu);
u64 render_pass_hash_bytes(u64 h, const void* data, u64 n);
constexpr u64 RP_HASH_START = 0x14650FB0739D0383ull;
int nesting_balanced();
int nesting_describe(u32 saved_cycle_deferral);
const char* render_pass_abort_detail();
