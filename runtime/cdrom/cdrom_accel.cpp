// CD-ROM load acceleration: the speed divisor (real, 2x, 4x or instant at a rate in
// sectors per frame), the consumer wait that keeps accelerated reading from running ahead
// of the guest, the post-load boost and the load-state queries. Audio and video timing
// (CD audio, XA streams, reads in XA or filter mode) always stay at real speed.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/env.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/cdrom/cdrom_state.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/devices/dma.h"

namespace {
constexpr i32 k_rate_min = 1, k_rate_max = 4096;
constexpr i32 k_boost_vblanks = 180;
constexpr i32 k_boost_cap = 4096;
constexpr int k_max_routes = 16;
constexpr int k_max_route_entries = 64;
constexpr u32 k_burst_slots = 128;
constexpr u32 k_burst_gap_frames = 30;

struct WarmRoute {
    i32 arm_lba;
    u32 entries[k_max_route_entries];
    i32 count;
    i32 rate;
};
}  // namespace

static WarmRoute s_warm_routes[k_max_routes];
static i32 s_warm_routes_count = 0;
static u8 s_warm_route_configured = 0;
static i32 s_warm_route_enabled = 0;
static u8 s_warm_route_armed = 0;
static i32 s_warm_route_armed_lba = -1;
static u8 s_warm_route_active = 0;
static i32 s_warm_route_active_index = -1;
static i32 s_warm_route_next = 0;
static i32 s_warm_route_last_lba = -1;
static u64 s_warm_route_matches = 0, s_warm_route_mismatches = 0, s_warm_route_sectors = 0;
static u64 s_warm_route_consumer_waits = 0, s_warm_route_consumer_wait_cycles = 0;
static CdromBurst s_bursts[k_burst_slots];
static u32 s_burst_count = 0;

i32 g_disc_speed_divisor = 1;
i32 g_game_divisor = 1;
i32 g_instant_max_per_frame = 32;

static i32 divided(i32 d) {
    i32 v = g_disc_speed_divisor != 0 ? d / g_disc_speed_divisor : CD_FRAME_CYCLES / g_instant_max_per_frame;
    return v < CD_MIN_DELAY ? CD_MIN_DELAY : v;
}

static i32 active_route_rate() {
    if (s_warm_route_active_index < 0 || s_warm_route_active_index >= s_warm_routes_count) return 32;
    return s_warm_routes[s_warm_route_active_index].rate;
}

i32 cd_scaled_delay(i32 d) { return g_cd.xa_stream_active ? d : divided(d); }
i32 cd_accelerated_delay(i32 d) {
    if (s_warm_route_active) {
        const i32 v = CD_FRAME_CYCLES / active_route_rate();
        return v < CD_MIN_DELAY ? CD_MIN_DELAY : v;
    }
    return divided(d);
}
bool cd_accel_applies() { return !g_cd.xa_stream_active && (g_cd.mode_reg & 0x48) == 0; }

static bool guest_behind() {
    return g_cd.pending_dataready || (g_cd.irq_flag != 0 && !dma_cdrom_transfer_active());
}

bool cd_warm_route_waiting() { return s_warm_route_active && guest_behind(); }

bool cd_consumer_wait(u32 n) {
    if (s_warm_route_active && guest_behind()) {
        ++s_warm_route_consumer_waits;
        s_warm_route_consumer_wait_cycles += n;
        return true;
    }
    if (g_cd.xa_stream_active || (g_cd.mode_reg & 0x68) || g_disc_speed_divisor == 1) return false;
    const i32 real = (g_cd.mode_reg & 0x80) ? CD_SECTOR_DOUBLE : CD_SECTOR_SINGLE;
    if (!guest_behind() || g_cd.accel_block_accum >= real) return false;
    const i64 acc = static_cast<i64>(g_cd.accel_block_accum) + n;
    g_cd.accel_block_accum = acc > INT32_MAX ? INT32_MAX : static_cast<i32>(acc);
    ++g_cd_counters.consumer_waits;
    g_cd_counters.consumer_wait_cycles += n;
    return true;
}

// --- Warm routes ------------------------------------------------------------------------

static void warm_route_idle() {
    s_warm_route_armed = 0;
    s_warm_route_armed_lba = -1;
    s_warm_route_active = 0;
    s_warm_route_active_index = -1;
    s_warm_route_next = 0;
    s_warm_route_last_lba = -1;
}

void cd_warm_route_reset_tracking() { warm_route_idle(); }

void cd_warm_route_reset_counters() {
    warm_route_idle();
    s_warm_route_matches = s_warm_route_mismatches = s_warm_route_sectors = 0;
    s_warm_route_consumer_waits = s_warm_route_consumer_wait_cycles = 0;
}

int cdrom_register_warm_route(int arm_lba, const u32* entries, int count, int rate) {
    if (s_warm_routes_count >= k_max_routes || count < 1 || count > k_max_route_entries || arm_lba < 0 || !entries)
        return 0;
    WarmRoute& r = s_warm_routes[s_warm_routes_count++];
    r.arm_lba = arm_lba;
    std::memcpy(r.entries, entries, sizeof(u32) * static_cast<size_t>(count));
    r.count = count;
    r.rate = rate < k_rate_min ? k_rate_min : (rate > k_rate_max ? k_rate_max : rate);
    s_warm_route_configured = 1;
    s_warm_route_enabled = 1;
    warm_route_idle();
    return 1;
}

void cdrom_warm_route_set_enabled(int on) {
    s_warm_route_enabled = on != 0;
    if (!on) warm_route_idle();
}

void cd_warm_route_setloc(i32 lba) {
    if (!s_warm_route_configured || !s_warm_route_enabled) return;
    for (int i = 0; i < s_warm_routes_count; ++i)
        if (s_warm_routes[i].arm_lba == lba) {
            warm_route_idle();
            s_warm_route_armed = 1;
            s_warm_route_armed_lba = lba;
            s_warm_route_last_lba = lba;
            return;
        }
    if (s_warm_route_active) {
        if (lba == s_warm_route_last_lba) return;
        const bool valid = s_warm_route_active_index >= 0 && s_warm_route_active_index < s_warm_routes_count;
        const WarmRoute* r = valid ? &s_warm_routes[s_warm_route_active_index] : nullptr;
        if (r && s_warm_route_next < r->count && static_cast<u32>(lba) == r->entries[s_warm_route_next]) {
            s_warm_route_last_lba = lba;
            ++s_warm_route_next;
        } else {
            warm_route_idle();
            ++s_warm_route_mismatches;
        }
        return;
    }
    if (s_warm_route_armed) {
        for (int i = 0; i < s_warm_routes_count; ++i)
            if (s_warm_routes[i].arm_lba == s_warm_route_armed_lba && static_cast<u32>(lba) == s_warm_routes[i].entries[0]) {
                warm_route_idle();
                s_warm_route_active = 1;
                s_warm_route_active_index = i;
                s_warm_route_next = 1;
                s_warm_route_last_lba = lba;
                ++s_warm_route_matches;
                return;
            }
        warm_route_idle();
        ++s_warm_route_mismatches;
    }
}

int cdrom_warm_route_stats_json(char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    int idx = s_warm_route_active ? s_warm_route_active_index : (s_warm_routes_count > 0 ? 0 : -1);
    if (idx >= s_warm_routes_count) idx = -1;
    const WarmRoute* r = idx >= 0 ? &s_warm_routes[idx] : nullptr;
    return std::snprintf(buffer, static_cast<size_t>(size),
                         "\"configured\":%d,\"enabled\":%d,\"armed\":%d,\"active\":%d,\"routes\":%d,"
                         "\"active_route\":%d,\"arm_lba\":%d,\"route_entries\":%d,\"next_entry\":%d,\"rate\":%d,"
                         "\"matches\":%llu,\"mismatches\":%llu,\"sectors\":%llu,\"consumer_waits\":%llu,"
                         "\"consumer_wait_cycles\":%llu",
                         s_warm_route_configured, s_warm_route_enabled, s_warm_route_armed, s_warm_route_active,
                         s_warm_routes_count, s_warm_route_active ? s_warm_route_active_index : -1, r ? r->arm_lba : -1,
                         r ? r->count : 0, s_warm_route_next, r ? r->rate : 0,
                         static_cast<unsigned long long>(s_warm_route_matches),
                         static_cast<unsigned long long>(s_warm_route_mismatches),
                         static_cast<unsigned long long>(s_warm_route_sectors),
                         static_cast<unsigned long long>(s_warm_route_consumer_waits),
                         static_cast<unsigned long long>(s_warm_route_consumer_wait_cycles));
}

// --- Bursts -------------------------------------------------------------------------------

static u64 host_ms() {
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                std::chrono::steady_clock::now().time_since_epoch())
                                .count());
}

void cd_burst_note_sector() {
    if (s_warm_route_active) ++s_warm_route_sectors;
    const u32 frame = psx_sched_frame_counter();
    const u64 now = host_ms();
    CdromBurst* b = s_burst_count ? &s_bursts[(s_burst_count - 1) % k_burst_slots] : nullptr;
    if (b && b->last_frame + k_burst_gap_frames >= frame) {
        ++b->sectors;
    } else {
        b = &s_bursts[s_burst_count % k_burst_slots];
        *b = {};
        b->first_frame = frame;
        b->first_tick_ms = now;
        b->sectors = 1;
        ++s_burst_count;
    }
    b->last_frame = frame;
    b->last_tick_ms = now;
    b->rate = s_warm_route_active ? active_route_rate() : g_instant_max_per_frame;
    b->divisor = s_warm_route_active ? 0 : g_disc_speed_divisor;
}

int cdrom_get_bursts(CdromBurst* out, int n) {
    if (!out || n <= 0) return 0;
    u32 total = s_burst_count < k_burst_slots ? s_burst_count : k_burst_slots;
    if (static_cast<u32>(n) < total) total = static_cast<u32>(n);
    for (u32 i = 0; i < total; ++i) out[i] = s_bursts[(s_burst_count - 1 - i) % k_burst_slots];
    return static_cast<int>(total);
}

u32 cdrom_get_burst_total() { return s_burst_count; }

void cdrom_set_speed(int d) { g_disc_speed_divisor = d; }
void cdrom_set_game_speed(int d) { g_game_divisor = d; }
void cdrom_notify_game_started() { g_disc_speed_divisor = g_game_divisor; }
void cdrom_set_instant_rate(int r) {
    g_instant_max_per_frame = r < k_rate_min ? k_rate_min : (r > k_rate_max ? k_rate_max : r);
}
int cdrom_get_instant_rate() { return g_instant_max_per_frame; }

int cdrom_load_in_progress() {
    if (g_cd.xa_stream_active) return 0;
    if (g_cd.reading) return 1;
    if (!s_burst_count) return 0;
    return s_bursts[(s_burst_count - 1) % k_burst_slots].last_frame + k_burst_gap_frames >= psx_sched_frame_counter();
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
