// Freeze watchdog: a thread that samples the emulation every 100 ms,
// rewrites "psx_freeze_heartbeat.json", classifies the last 1.9 s and writes
// a freeze dump on the first sample of a wedge episode (at most one per
// class per process); the fatal halt writes one more dump of kind "fatal".
#pragma once
#include <cstddef>
#include "runtime/core/cpu_state.h"

enum : u32 {
    PSX_WEDGE_HEALTHY = 0,
    PSX_WEDGE_HARD_FREEZE = 1,
    PSX_WEDGE_REENTRY_STORM = 2,
    PSX_WEDGE_SLOW_FRAMES = 3,
    PSX_WEDGE_FATAL = 4,
    PSX_WEDGE_SPIN_FREEZE = 5,
};
const char* freeze_wedge_kind_name(u32 kind);

void freeze_heartbeat_start(const char* backend);
void freeze_heartbeat_set_paused(int paused);
void freeze_heartbeat_fatal_dump(const char* reason);

// The rate-limiting policy: eleven words in this order.
struct FreezeDumpPolicy {
    u32 written, failed, suppressed, healthy_streak, episode_kind, pending_kind;
    u32 other_failures, hard_failures, other_done, hard_done, episode_active;
};
int freeze_dump_policy_observe(FreezeDumpPolicy* p, u32 kind, int fatal_seen);
void freeze_dump_policy_record_result(FreezeDumpPolicy* p, int ok);

// One sample of the ring.
struct FreezeSample {
    u64 frame, cyc, exc_re, dirty_insns;
    u32 cur_fn, store_pc, i_stat;
    u16 sio_stat, sio_ctrl;
    u8 in_exc, mc_max;
    long long wall;
    u64 tcp_ms;
    u16 t1_count;
    u64 t1_irq_fired;
};
// Classifies the newest sample against the one 19 places older.
u32 freeze_classify(const FreezeSample& newest, const FreezeSample& older, int mdec_recent);

int freeze_dump_format_path(char* buf, std::size_t size, const char* backend, long long epoch, u32 seq);
int hb_format_cpu_scratchpad(char* buf, std::size_t size);
// Runs one watchdog pass now (tests drive the classification with it).
void freeze_heartbeat_pass_for_test();
