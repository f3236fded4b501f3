// The debug server's pad overrides, watches and probes, and its phase
// sampler: state that the input, run-control and probe commands set and a
// frontend or the execution core may read.
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

// Pad overrides.
struct DebugPadState {
    i32 input_override = -1, input_frames = 0;
    i32 input_override_p2 = -1, input_frames_p2 = 0;
    int axis_override = 0;
    u32 axis_st = 0x80808080u;
    i32 pad_type_override = -1;
    bool host_layer = false;
    u16 host_buttons = 0xFFFF;
    u32 host_axes = 0x80808080u;
    u8 host_lt = 0, host_rt = 0;
    int turbo_enabled = 0;
    int trigger_override = 0, trigger_lt = 0, trigger_rt = 0;
};
extern DebugPadState g_debug_pad;
constexpr u32 PSX_INPUT_ROUTE_STEPS = 4096;
struct DebugRouteStep {
    u32 frames, buttons;
};
struct DebugInputRoute {
    DebugRouteStep steps[PSX_INPUT_ROUTE_STEPS];
    u32 count, index, remaining;
    u64 start_frame;
    bool active;
};
extern DebugInputRoute g_debug_route;
int debug_server_get_input_override();
int debug_server_get_input_override_port2();
int debug_server_get_axis_override(u32* out);
int debug_server_get_host_pad(u16* buttons, u32* axes, u8* lt, u8* rt);
int debug_server_get_pad_type_override();
int debug_server_turbo_enabled();
int debug_server_get_trigger_override(int* lt, int* rt);
// PSX_DEBUG_INITIAL_PAD_TYPE: pad 1 held released from cold boot with the type override.
void debug_pads_read_env();

// FMV quiet switch.
void debug_server_set_fmv_quiet(int on);
int debug_server_fmv_quiet();
int debug_server_check_watchpoints();
int debug_guest_ra();
int debug_guest_sp();

// Cycle watch and dirty break.
constexpr u32 PSX_CYC_WATCH_MAX = 1024;
struct CycWatchHit {
    u32 hit, phys;
    u64 cycles;
};
struct DebugCycWatch {
    bool armed, in_region;
    u32 anchor_raw, anchor, end_raw, end;
    u64 region_start;
    u32 max_hits, hits;
    u32 last_phys;
    u64 last_cycle;
    CycWatchHit ring[PSX_CYC_WATCH_MAX];
};
extern DebugCycWatch g_debug_cyc_watch;
void debug_cyc_watch_arm(u32 anchor, u32 end, u32 max_hits);
struct DebugDirtyBreak {
    int active;
    u32 lo, hi;
    u64 hits;
    u32 target, ra, a0, a1, a2, a3, sp, frame;
};
extern DebugDirtyBreak g_debug_dirty_break;
int debug_server_dirty_break_maybe_pause(u32 addr, const CPUState* ctx);

// PC probes.
constexpr int PSX_PC_PROBES = 16;
struct DebugPcProbes {
    u32 pc[PSX_PC_PROBES];
    int n, armed, sample_max;
};
extern DebugPcProbes g_debug_pc_probes;
void pc_probe_clear();
void pc_probe_parse_list(const char* text);
void pc_probe_arm_vq_intro_defaults();
void pc_probe_arm_vq_intro_ot_defaults();
void pc_probe_arm_vq_intro_wood_defaults();
void pc_probe_arm_vq_intro_depth_defaults();
void pc_probe_arm_vq_intro_wood_dl_defaults();
// PSX_VQ_INTRO_PROBE, PSX_PC_PROBE, PSX_CYC_WATCH and PSX_CYC_WATCH_N.
void debug_probes_read_env();

// Write-ring range presets and the function-trace filter the server's start
// reads (PSX_WTRACE_BOOT_RANGES, PSX_FN_FILTER).
struct DebugTraceRangeState {
    int boot_range_count = 1, trans_range_count = 1;  // the boot and transition rings' range counts
    int boot_extra = 0;                               // ranges added by the environment
    char boot_refusal[96] = "";                       // why the environment's ranges were refused
    int fn_filter_on = 0;
    u32 fn_filter_lo = 0, fn_filter_hi = 0xFFFFFFFFu;
};
extern DebugTraceRangeState g_debug_trace_ranges;
// Validates "lo-hi, lo-hi" (hexadecimal, at most 8); returns the count or -1
// with the reason in refusal.
int debug_parse_boot_ranges(const char* text, char* refusal, std::size_t size);
void debug_trace_ranges_read_env();

// Phase sampler: one-second buckets of what the emulation thread was doing.
constexpr u32 PSX_PHASE_BUCKETS = 64;
constexpr u32 PSX_HOT_SLOTS = 4096;
struct DebugHotTable {
    u32 addr[PSX_HOT_SLOTS];
    u64 count[PSX_HOT_SLOTS];
    u64 drops, total;
};
void phot_add_to(u32* addrs, u64* counts, u64* drops, u32 addr);
void phase_sampler_start();
void phase_sampler_sample(u64 now_ms);  // one sample (the thread calls it every millisecond)
struct DebugPhaseBucket {
    u64 sec;
    u32 total, interp, native, stat, gpu, exc;
};
const DebugPhaseBucket* debug_phase_buckets();
// Samples since the sampler started, and those of them in the interpreter.
void debug_phase_totals(u64* all, u64* interp);
DebugHotTable* debug_phase_hot_native();
DebugHotTable* debug_phase_hot_static();
int host_sampler_supported();
u64 host_sampler_seq();
u64 host_sampler_image_base();
int host_sampler_get(u64 index, void* out16);
void host_sampler_start();
