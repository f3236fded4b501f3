// Frame generation's state on the render thread: the four frame records
// with their command logs and primitive lists, the display-buffer table, the
// source notes, the pending generation, the held real frame, the
// generation surfaces, the cost records and the counters. The settings are
// written by the controls on the emulation thread (single words).
#pragma once
#include <atomic>

#include "render/gl/gl_api.h"
#include "render/gl/gl_fg_fit.h"
#include "render/gl/gl_fg_place.h"
#include "render/gl/gl_fg_plan.h"
#include "render/gl/gl_rt_ring.h"

constexpr int FG_RECORDS = 4;
constexpr int FG_BUFFERS = 4;
constexpr int FG_SNAPSHOT_WORDS = 27;
constexpr u16 FG_OP_SOURCE_NOTE = 38;
constexpr u32 FG_NOTE_BYTES = 84;

struct FgFrameRecord {
    u8* log;
    u64 log_used, log_cap;
    u32* offsets;
    u32 count, offsets_cap;
    FgPrimList prims;
    i32* cmd_to_prim;
    u32 cmd_to_prim_cap;
    i32 snapshot[FG_SNAPSHOT_WORDS];
    i32 valid;
    i32 wide;
    i32 disp_x, disp_y, disp_w, disp_h;
    i32 wide_w, wide_off;
    i32 scale;
    i32 present_arg1, present_arg2;  // smoothing flag, classic-aspect flag
};

// One logged command: opcode, flags, payload length, then the payload.
struct FgLoggedCommand {
    u16 opcode;
    u16 flags;
    u32 size;
};

struct FgSourceNote {
    u32 keys[3];
    i32 xy[6];
    i32 cam[12];  // camera x, y, z of vertices 0..2, then projection distances
};

struct FgSourceRecord {
    u32 cmd;
    u32 key;
    u32 src[3];
    float x[3], y[3];
    float cam[12];
    i32 area[4];
};

struct FgState {
    // Settings (emulation thread writes, render thread reads).
    std::atomic<i32> on{0};
    i32 force;
    std::atomic<i32> reproject{0};
    std::atomic<double> refresh_hz{0.0};
    std::atomic<double> guest_hz{59.94};
    std::atomic<u64> hold_until{0};
    std::atomic<const char*> hold_reason{nullptr};
    std::atomic<i32> late{0};

    // Recorder.
    FgFrameRecord l[FG_RECORDS];
    i32 cur, newer = -1, older = -1, pa = -1, pb = -1;
    i32 buf[FG_BUFFERS][4];
    i32 nbuf;
    i32 cur_buf = -1;
    u8 partial;
    FgSourceNote src;
    i32 src_valid;
    u32 src_seen;
    i32 pc[6];
    i32 pc_valid;
    FgSourceRecord* raw;
    u32 nraw, rawcap;

    // Per real frame.
    bool have_last;
    i32 last_dx, last_dy;
    i32 vblanks;
    i32 flip_vb = 1;
    bool pending;
    i32 n, k;
    u64 t0, flip_ns, step_ns, due;
    u64 bp_seen, bp_ns_seen;
    u64 last_gen_ns;
    bool src_older;
    double last_phase;  // of the last generated frame: 0 at the older real frame, 1 at the newer
    FgCamFit fit;
    FgVertexPlace* verts;
    u32 verts_cap;
    float *px, *py;
    u32 pos_cap;
    FgMargins margin;
    u8* real_p;
    u32 real_p_size, real_p_cap;
    u16 real_op;
    bool broken;
    double fit_s;

    // Held real frame and generation surfaces.
    GLuint real_fbo, real_tex;
    i32 real_w, real_h;
    u8 real_kept;
    u8 capture_real;
    u8 presenting;
    GLuint hr_fbo, hr_tex, hr_rb;
    i32 hr_S;

    // GPU timing of generated frames: a ring of timer queries with each frame's CPU time.
    GLuint q[4];
    u64 q_cpu[4];
    u32 qh, qt;
    i32 qok = -1;

    // Cost records.
    FgBreaker brk;
    i32 brk_method = -1;
    FgCostModel cost;
    bool cost_ready;
    FgCeiling ceil;
    bool ceil_ready;
    FgPaceNote pace;

    // Counters and reasons.
    std::atomic<u64> generated{0}, real_presents{0};
    u64 flips, dups, flushed, skipped_plan;
    u64 np_brk, np_stale, np_held, np_room;
    u64 end_ahead, end_bp, end_phase;
    u64 ignored_late, ignored_bp;
    u32 trip_late, trip_bp, trip_behind;
    u64 rejected;
    const char* reject_why = "";
    char noplan_why[96];
    const char* hold_why = "";
    i32 last_n, last_slots;
    double last_match_ms, gen_cpu_ms, gen_gpu_ms;
    std::atomic<double> cost_ema_pub{0.0};
    std::atomic<u32> gen_cost_seq{0};
    u64 gen_measured, gen_cost_ns;
};

extern FgState g_fg;

// Recorder (render thread).
void fg_record_command(const RtCommand* cmd, const void* payload);
void fg_rotate();
void fg_snapshot_take(i32 out[FG_SNAPSHOT_WORDS]);
// Invalidates every record and resets the recorder (enable, disable, method change).
void fg_reset_records();
// Display-buffer table: a present of (x, y, w, h).
void fg_note_display(i32 x, i32 y, i32 w, i32 h);

// Driver (render thread).
void fg_on_present(const RtCommand* cmd, const u8* payload);
u64 fg_tick(void* user, u64 now_ns);
void fg_present_real();
void fg_trip(const char* reason);
int fg_surfaces_ensure(int with_wide);
void fg_blit2(GLuint read_fbo, GLuint draw_fbo, i32 sx, i32 sy, i32 dx, i32 dy, i32 w, i32 h);
void fg_state_apply(const i32* snapshot, i32 wide_cur);
// The GL context leaves the render thread while frame generation is on.
void fg_context_lost();
// The guest frame boundary (emulation thread).
void fg_guest_frame();
// Frees the generation surfaces and the held frame (GL context current).
void fg_free_surfaces();
// Copies the composed window image into the held real frame (present path).
void fg_capture_drawable();

// Replay and composition of a generated frame.
void fg_replay(const FgFrameRecord* other, const FgFrameRecord* src, double t, GLuint wide_fbo);
void fg_compose(const FgFrameRecord* src, GLuint wide_fbo, GLuint wide_tex, int linear, int fixed_aspect);
