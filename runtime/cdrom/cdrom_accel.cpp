// CD-ROM load acceleration: the speed divisor (real, 2x, 4x or instant at a rate in
// sectors per frame), the consumer wait that keeps accelerated reading from running ahead
// of the guest, the post-load boost and the load-state queries. Audio and video timing
// (CD audio, XA streams, reads in XA or filter mode) always stay at real speed.
#include <cstdio>

#include "platform/env.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"
#include "runtime/devices/dma.h"

namespace {
constexpr i32 k_rate_min = 1, k_rate_max = 4096;
constexpr i32 k_boost_vblanks = 180;
constexpr i32 k_boost_cap = 4096;
}  // namespace

i32 g_disc_speed_divisor = 1;
i32 g_game_divisor = 1;
i32 g_instant_max_per_frame = 32;

static i32 divided(i32 d) {
    i32 v = g_disc_speed_divisor != 0 ? d / g_disc_speed_divisor : CD_FRAME_CYCLES / g_instant_max_per_frame;
    return v < CD_MIN_DELAY ? CD_MIN_DELAY : v;
}

i32 cd_scaled_delay(i32 d) { return g_cd.xa_stream_active ? d : divided(d); }
i32 cd_accelerated_delay(i32 d) { return divided(d); }
bool cd_accel_applies() { return !g_cd.xa_stream_active && (g_cd.mode_reg & 0x48) == 0; }

bool cd_consumer_wait(u32 n) {
    if (g_cd.xa_stream_active || (g_cd.mode_reg & 0x68) || g_disc_speed_divisor == 1) return false;
    const bool behind = g_cd.pending_dataready || (g_cd.irq_flag != 0 && !dma_cdrom_transfer_active());
    const i32 real = (g_cd.mode_reg & 0x80) ? CD_SECTOR_DOUBLE : CD_SECTOR_SINGLE;
    if (!behind || g_cd.accel_block_accum >= real) return false;
    const i64 acc = static_cast<i64>(g_cd.accel_block_accum) + n;
    g_cd.accel_block_accum = acc > INT32_MAX ? INT32_MAX : static_cast<i32>(acc);
    ++g_cd_counters.consumer_waits;
    g_cd_counters.consumer_wait_cycles += n;
    return true;
}

void cdrom_set_speed(int d) { g_disc_speed_divisor = d; }
void cdrom_set_game_speed(int d) { g_game_divisor = d; }
void cdrom_notify_game_started() { g_disc_speed_divisor = g_game_divisor; }
void cdrom_set_instant_rate(int r) {
    g_instant_max_per_frame = r < k_rate_min ? k_rate_min : (r > k_rate_max ? k_rate_max : r);
}
int cdrom_get_instant_rate() { return g_instant_max_per_frame; }

int cdrom_load_in_progress() {
    if (g_cd.xa_stream_active) return 0;
    return g_cd.reading ? 1 : 0;
}
int cdrom_data_read_active() { return g_cd.reading && !g_cd.xa_stream_active; }
int cdrom_xa_stream_active() { return g_cd.xa_stream_active; }
int cdrom_fmv_stream_pending() { return g_cd.xa_stream_active || (g_cd.reading && (g_cd.mode_reg & 0x68)); }

static bool probe_on() {
    static const bool on = host_env_on_if_one("PSX_POST_LOAD_PROBE");
    return on;
}

static void boost_caps() {
    const u64 now = cd_now();
    if (g_cd.pending.active && g_cd.pending.due > now + k_boost_cap) {
        if (probe_on()) {
            const u64 d = g_cd.pending.due - now;
            std::fprintf(stderr, "cdrom: savestate clamped pending cmd=0x%02X delay %d -> %d\n", g_cd.pending.cmd,
                         static_cast<int>(d > 0x7FFFFFFFu ? 0x7FFFFFFFu : d), k_boost_cap);
        }
        g_cd.pending.due = now + k_boost_cap;
    }
    if (g_cd.reading && !g_cd.xa_stream_active && g_cd.read_delay > k_boost_cap) {
        if (probe_on())
            std::fprintf(stderr, "cdrom: savestate clamped read_delay %d -> %d\n", g_cd.read_delay, k_boost_cap);
        g_cd.read_delay = k_boost_cap;
        g_cd.timing_next_due = now + k_boost_cap;
    }
    if (g_cd.irq_present_due > now + k_boost_cap) g_cd.irq_present_due = now + k_boost_cap;
}

void cdrom_accelerate_after_savestate() {
    g_cd.savestate_boost_vblanks = k_boost_vblanks;
    boost_caps();
    if (probe_on())
        std::fprintf(stderr, "cdrom: savestate boost armed for %d vblanks (delay cap %d)\n", k_boost_vblanks, k_boost_cap);
}

void cdrom_savestate_boost_vblank() {
    if (g_cd.savestate_boost_vblanks <= 0) return;
    boost_caps();
    --g_cd.savestate_boost_vblanks;
}

int cdrom_savestate_cd_wait_active() {
    if (g_cd.savestate_boost_vblanks <= 0) return 0;
    return (g_cd.pending.active && g_cd.pending.due > cd_now()) || (g_cd.reading && !g_cd.xa_stream_active);
}
int cdrom_savestate_boost_vblanks_remaining() { return g_cd.savestate_boost_vblanks; }
