// Guest time: the cycle counter and its charge batch, the lazy device
// service, the windows in which guest time is frozen or not charged, the
// cycle replay, and the resets at boot and after a restore.
//
// The charge functions are the same inline code the compiled units carry
// (compiled_unit.h); the global copies here only wrap it.
#include "runtime/core/cycles.h"

#include <cstring>

#include "platform/env.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/compiled_unit.h"
#include "runtime/core/cycles_pending.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"

u64 psx_cycle_count = 0;
u32 g_psx_cyc_batch = 0;
u32 g_psx_cyc_batch_limit = 0;
int g_psx_cyc_bb_defer = 0;
u32* g_psx_cyc_local_acc = nullptr;
u64 psx_next_service_cycle = 0;
int psx_in_device_service = 0;
u64 g_psx_cycle_fast_limit = 0;
int g_event_step_conservative = 0;
int g_ls_replay_active = 0;
int g_ls_mode = 0;
int g_ds_recording = 0;
int g_psx_guest_time_frozen = 0;
int g_psx_render_pass_active = 0;
u32 g_psx_gcs_recip_q16 = PSX_GCS_ONE;
u32 g_psx_gcs_frac = 0;
int g_psx_gcs_mod_gate_open = 0;
int g_psx_gcs_ram_gate_open = 0;
int g_plp_cycle_diag = 0;
u64 g_plp_svc_calls = 0;
void (*psx_cycle_sample_hook)(u64 now, u32 periods) = nullptr;
u32 psx_cycle_sample_period = 0;
int g_boot_state_cpu_timing_restored = 0;
u32 g_psx_last_fn_entry = 0;
int g_psx_precise_slice = 0;
const PsxExtraDevice* g_psx_extra_device = nullptr;

// Cycles between two starvation-watchdog checks and two (unused) pc samples.
constexpr u64 PSX_WATCHDOG_PERIOD = 0x10000u;
constexpr u64 PSX_PC_SAMPLE_PERIOD = 0x100000u;
// The device filter that asks every counter, not only the unmasked ones.
constexpr u32 PSX_ALL_IRQS = 0xFFFFFFFFu;

static u64 s_devices_synced_cycle = 0;
static u64 s_next_watchdog = 0;
static u64 s_next_pc_sample = 0;
static u64 s_next_cycle_sample = 0;
static u8 s_cycle_replay_active = 0;
static u64 s_cycle_replay_live = 0;
static u64 s_freeze_start = 0;
static u64 s_freeze_limit = 0;
static void (*s_freeze_overrun)(u64 limit) = nullptr;
static u8 s_uncharged_active = 0;
static u8 s_uncharged_thawed = 0;

// --- Global copies of the charge functions ---------------------------------

void psx_cyc_charge_g(u32 n) { psx_cyc_charge(n); }
void psx_cpu_charge_g(u32 n) { psx_cpu_charge(n); }
void psx_advance_cycles_g(u32 n) { psx_advance_cycles(n); }
void psx_cyc_batch_flush_g() { psx_cyc_batch_flush(); }
void psx_cyc_step_g(CPUState* cpu, u32 mask) { psx_cyc_step(cpu, mask); }
u32 psx_cyc_load_word_g(CPUState* cpu, u32 addr, u32 rt, u32 mask) { return psx_cyc_load_word(cpu, addr, rt, mask); }
u32 psx_cyc_load_half_g(CPUState* cpu, u32 addr, u32 rt, u32 mask) { return psx_cyc_load_half(cpu, addr, rt, mask); }

u64 psx_get_cycle_count() {
    u64 now = psx_cycle_count + g_psx_cyc_batch;
    if (g_psx_cyc_local_acc) now += *g_psx_cyc_local_acc;
    return now;
}

// --- Device scheduling -------------------------------------------------------

// Cycles to the nearest event of any device (0 when one is due now).
static u32 devices_cycles_to_next_event() {
    u32 d = interrupts_cycles_to_vblank();
    u32 v = timers_cycles_to_irq(PSX_ALL_IRQS);
    if (v < d) d = v;
    v = cdrom_cycles_to_irq(PSX_ALL_IRQS);
    if (v < d) d = v;
    v = dma_cycles_to_internal_event();
    if (v < d) d = v;
    v = sio_cycles_to_irq(PSX_ALL_IRQS);
    if (v < d) d = v;
    v = psx_spu_sample_event_cycles_to_next();
    if (v < d) d = v;
    if (g_psx_extra_device) {
        v = g_psx_extra_device->cycles_to_event();
        if (v < d) d = v;
    }
    return d;
}

// Moves the clock and every device forward by k cycles, in device order.
static void devices_advance(u32 k) {
    psx_cycle_count += k;
    sio_advance(k);
    cdrom_advance(k);
    dma_advance(k);
    timers_advance(k);
    interrupts_advance_cycles(k);
    psx_spu_sample_event_service();
    if (g_psx_extra_device) g_psx_extra_device->advance(k);
}

// While guest time is frozen: a window whose limit has been exceeded
// thaws (uncharged window) or reports its overrun once (freeze window).
static void freeze_limit_rule() {
    if (!s_freeze_limit) return;
    if (psx_cycle_count < s_freeze_start || psx_cycle_count - s_freeze_start <= s_freeze_limit) return;
    if (s_uncharged_active) {
        g_psx_guest_time_frozen = 0;
        s_freeze_limit = 0;
        s_uncharged_thawed = 1;
        psx_next_service_cycle = 0;
        return;
    }
    void (*overrun)(u64) = s_freeze_overrun;
    s_freeze_overrun = nullptr;
    if (overrun) overrun(s_freeze_limit);
}

// The frozen-time service point: the next one 0x4000 cycles on.
static void frozen_service_point() {
    psx_next_service_cycle = psx_cycle_count + PSX_SERVICE_MAX_AHEAD;
    g_psx_cycle_fast_limit = 0;
    freeze_limit_rule();
}

static void cycle_sample_tick(u64 target) {
    u64 period = psx_cycle_sample_period;
    if (!period || !psx_cycle_sample_hook) return;
    u64 n = s_next_cycle_sample;
    if (n == 0 || n > target + period) {
        s_next_cycle_sample = target + period;
    } else if (target >= n) {
        u64 k = (target - n) / period + 1;
        s_next_cycle_sample = n + k * period;
        psx_cycle_sample_hook(target, k > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(k));
    }
}

void psx_devices_service_to_now() {
    if (g_psx_guest_time_frozen) {
        frozen_service_point();
        return;
    }
    if (psx_in_device_service) return;
    if (g_plp_cycle_diag) ++g_plp_svc_calls;
    g_psx_cycle_fast_limit = 0;
    psx_in_device_service = 1;

    const u64 target = psx_cycle_count;
    if (s_devices_synced_cycle < target) {
        // Walk the devices from where they stand to the target, stopping
        // on every event so that it lands on a one-cycle step. The device
        // time is kept apart from the clock: cycles that device callbacks
        // charge meanwhile go onto the clock and are serviced next time.
        u64 dev = s_devices_synced_cycle;
        psx_cycle_count = dev;
        for (;;) {
            interrupts_service_scheduled_events();
            if (dev >= target) break;
            u32 d = devices_cycles_to_next_event();
            if (d == 0) d = 1;
            u64 left = target - dev;
            u32 s = left < d ? static_cast<u32>(left) : d;
            if (s >= 2 && s == d) {
                devices_advance(d - 1);
                devices_advance(1);
                dev += d;
            } else {
                devices_advance(s);
                dev += s;
            }
        }
        // psx_cycle_count = device time + whatever was charged during the walk.
        psx_cycle_count = target + (psx_cycle_count - dev);
        s_devices_synced_cycle = target;
    }
    // Devices already ahead of the clock (a cycle replay has set it back)
    // stay where they are: they never walk the same span twice.

    cycle_sample_tick(target);
    psx_devices_recompute_deadline();
    psx_in_device_service = 0;

    if (target >= s_next_watchdog) {
        s_next_watchdog = target + PSX_WATCHDOG_PERIOD;
        starvation_watchdog_check();
    }
    if (target >= s_next_pc_sample) s_next_pc_sample = target + PSX_PC_SAMPLE_PERIOD;
}

u32 psx_devices_recompute_deadline() {
    u32 r = devices_cycles_to_next_event();
    if (r < 1) r = 1;
    if (r > PSX_SERVICE_MAX_AHEAD) r = PSX_SERVICE_MAX_AHEAD;
    if (psx_cycle_sample_period) {
        u64 n = s_next_cycle_sample;
        if (n > psx_cycle_count && n - psx_cycle_count < r) r = static_cast<u32>(n - psx_cycle_count);
    }
    psx_next_service_cycle = psx_cycle_count + r;
    return r;
}

void psx_devices_mmio_sync() {
    psx_cyc_batch_flush();
    if (g_psx_guest_time_frozen) {
        frozen_service_point();
        return;
    }
    if (s_devices_synced_cycle == psx_cycle_count)
        psx_devices_recompute_deadline();
    else
        psx_devices_service_to_now();
}

void psx_advance_cycles_slow(u32 n) {
    if (g_ls_replay_active) {
        // Devices never move during a replay; the clock moves only while a
        // cycle replay has swapped it.
        if (s_cycle_replay_active) psx_cycle_count += n;
        return;
    }
    if (!n) return;
    if (g_psx_guest_time_frozen) {
        psx_cycle_count += n;
        if (psx_cycle_count >= psx_next_service_cycle) frozen_service_point();
        return;
    }
    if (!g_event_step_conservative) {
        psx_cycle_count += n;
        psx_cu_service_if_due();
        return;
    }
    // Conservative stepping. Cycles charged by a device while the devices
    // are being stepped are only added: stepping the devices again from
    // inside one of them would re-enter it.
    if (psx_in_device_service) {
        psx_cycle_count += n;
        return;
    }
    psx_in_device_service = 1;
    interrupts_service_scheduled_events();
    for (u32 i = 0; i < n; ++i) {
        devices_advance(1);
        interrupts_service_scheduled_events();
    }
    psx_in_device_service = 0;
    s_devices_synced_cycle = psx_cycle_count;
    psx_next_service_cycle = 0;
}

void psx_event_step_conservative_env_init() {
    g_event_step_conservative = host_env_on_if_one("PSX_EVENT_STEP_CONSERVATIVE") ? 1 : 0;
}

// --- Freeze and uncharged windows ------------------------------------------

static void snapshot_save(PsxCycleSnapshot* snap) {
    snap->cycle_count = psx_cycle_count;
    snap->next_service_cycle = psx_next_service_cycle;
    snap->fast_limit = g_psx_cycle_fast_limit;
    snap->batch = g_psx_cyc_batch;
    snap->batch_limit = g_psx_cyc_batch_limit;
    snap->local_acc = g_psx_cyc_local_acc;
    snap->local_acc_value = g_psx_cyc_local_acc ? *g_psx_cyc_local_acc : 0;
    snap->in_device_service = psx_in_device_service;
    snap->bb_defer = g_psx_cyc_bb_defer;
    snap->gcs_frac = g_psx_gcs_frac & 0xFFFFu;
    snap->mod_gate_open = g_psx_gcs_mod_gate_open;
    snap->ram_gate_open = g_psx_gcs_ram_gate_open;
}

// What both windows do on opening: save, set the charge state aside and
// freeze guest time at now.
static void window_open(PsxCycleSnapshot* snap, u64 limit) {
    snapshot_save(snap);
    g_psx_cyc_batch = 0;
    g_psx_cyc_batch_limit = 0;
    g_psx_cyc_local_acc = nullptr;
    psx_in_device_service = 0;
    s_freeze_start = psx_cycle_count;
    s_freeze_limit = limit;
    g_psx_guest_time_frozen = 1;
    psx_next_service_cycle = psx_cycle_count + PSX_SERVICE_MAX_AHEAD;
    g_psx_cycle_fast_limit = 0;
}

// Puts back the charge state that both windows restore in every case.
static void window_restore_charge_state(const PsxCycleSnapshot* snap) {
    g_psx_cyc_batch = snap->batch;
    g_psx_cyc_batch_limit = snap->batch_limit;
    g_psx_cyc_local_acc = snap->local_acc;
    if (g_psx_cyc_local_acc) *g_psx_cyc_local_acc = snap->local_acc_value;
    psx_in_device_service = snap->in_device_service;
    g_psx_cyc_bb_defer = snap->bb_defer;
}

int psx_cycle_freeze_begin(PsxCycleSnapshot* snap, u64 limit, void (*overrun)(u64)) {
    if (!snap || g_psx_guest_time_frozen) return 0;
    window_open(snap, limit);
    s_freeze_overrun = overrun;
    g_psx_render_pass_active = 1;
    return 1;
}

void psx_cycle_freeze_end(PsxCycleSnapshot* snap) {
    g_psx_render_pass_active = 0;
    g_psx_guest_time_frozen = 0;
    s_freeze_overrun = nullptr;
    s_freeze_limit = 0;
    if (!snap) return;
    psx_cycle_count = snap->cycle_count;
    psx_next_service_cycle = snap->next_service_cycle;
    g_psx_cycle_fast_limit = snap->fast_limit;
    window_restore_charge_state(snap);
    g_psx_gcs_mod_gate_open = snap->mod_gate_open;
    g_psx_gcs_ram_gate_open = snap->ram_gate_open;
    psx_guest_cycle_scale_refresh();
    g_psx_gcs_frac = g_psx_gcs_recip_q16 != PSX_GCS_ONE ? (snap->gcs_frac & 0xFFFFu) : 0;
}

int psx_cycle_uncharged_begin(PsxCycleSnapshot* snap, u64 limit) {
    if (!snap || g_psx_guest_time_frozen) return 0;
    window_open(snap, limit);
    s_freeze_overrun = nullptr;
    s_uncharged_active = 1;
    s_uncharged_thawed = 0;
    return 1;
}

u64 psx_cycle_uncharged_counted() {
    if (!s_uncharged_active) return 0;
    return psx_cycle_count + g_psx_cyc_batch - s_freeze_start;
}

int psx_cycle_uncharged_end(PsxCycleSnapshot* snap) {
    const int thawed = s_uncharged_thawed;
    g_psx_guest_time_frozen = 0;
    s_uncharged_active = 0;
    s_uncharged_thawed = 0;
    s_freeze_limit = 0;
    if (!snap) return 0;
    if (!thawed) {
        psx_cycle_count = snap->cycle_count;
        psx_next_service_cycle = snap->next_service_cycle;
        g_psx_cycle_fast_limit = snap->fast_limit;
    } else {
        // The thawed window's cycles stay charged, the open batch included.
        psx_cyc_batch_flush();
    }
    window_restore_charge_state(snap);
    return thawed ? 0 : 1;
}

// --- Cycle replay -------------------------------------------------------------

int psx_cycle_replay_begin(u64 start) {
    if (!g_ls_replay_active || s_cycle_replay_active) return 0;
    s_cycle_replay_live = psx_cycle_count;
    psx_cycle_count = start;
    s_cycle_replay_active = 1;
    return 1;
}

u64 psx_cycle_replay_end() {
    u64 reached = psx_cycle_count;
    if (s_cycle_replay_active) {
        psx_cycle_count = s_cycle_replay_live;
        s_cycle_replay_active = 0;
    }
    return reached;
}

// --- Resets -------------------------------------------------------------------

static void charge_state_clear() {
    if (g_psx_cyc_local_acc) *g_psx_cyc_local_acc = 0;
    g_psx_cyc_local_acc = nullptr;
    g_psx_cyc_batch = 0;
    g_psx_cyc_batch_limit = 0;
    g_psx_cyc_bb_defer = 0;
}

void psx_cycles_reset_for_boot() {
    charge_state_clear();
    psx_cycle_count = 0;
    s_devices_synced_cycle = 0;
    psx_next_service_cycle = 0;
    psx_in_device_service = 0;
    g_psx_cycle_fast_limit = 0;
    s_next_watchdog = 0;
    s_next_pc_sample = 0;
    s_next_cycle_sample = 0;
}

void psx_cycles_resync_after_restore(CPUState* cpu) {
    charge_state_clear();
    s_devices_synced_cycle = psx_cycle_count;
    psx_next_service_cycle = 0;
    psx_in_device_service = 0;
    psx_idle_skip_reset();
    if (cpu && !g_boot_state_cpu_timing_restored) {
        cpu->gte_ready = psx_cycle_count;
        cpu->muldiv_ready = psx_cycle_count;
        psx_cpu_reset_load_delay(cpu);
    }
    g_boot_state_cpu_timing_restored = 0;
    dirty_ram_ld_delay_discard();
    dirty_ram_irq_ambient_resync_after_restore();
}

// --- Save-state sections -------------------------------------------------------

static void put_u32(u8* p, u32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
static void put_u64(u8* p, u64 v) {
    for (int i = 0; i < 8; ++i) p[i] = static_cast<u8>(v >> (8 * i));
}
static u32 get_u32(const u8* p) {
    u32 v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
static u64 get_u64(const u8* p) {
    u64 v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// Layout of the CPU-timing body.
enum : u32 {
    TIMING_GTE_READY = 0, TIMING_MULDIV_READY = 4, TIMING_COUNTDOWNS = 8, TIMING_SHADOW = 41,
    TIMING_LAST = 42, TIMING_PENDING = 43, TIMING_LATENCY = 44,
};
static_assert(TIMING_COUNTDOWNS + 33 == TIMING_SHADOW);
static_assert(TIMING_LATENCY + 4 == PSX_CYCLES_CPU_TIMING_BYTES);

static u32 ready_distance(u64 ready, u64 now) {
    if (ready <= now) return 0;
    u64 d = ready - now;
    return d > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<u32>(d);
}

u32 psx_cycles_snapshot_counter_write(u8* out, u32 cap) {
    if (!out || cap < PSX_CYCLES_COUNTER_BYTES) return 0;
    psx_cyc_batch_flush();
    put_u64(out, psx_cycle_count);
    return PSX_CYCLES_COUNTER_BYTES;
}

int psx_cycles_snapshot_counter_validate(const u8* in, u32 len) {
    return in != nullptr && len == PSX_CYCLES_COUNTER_BYTES;
}

int psx_cycles_snapshot_counter_read(const u8* in, u32 len) {
    if (!psx_cycles_snapshot_counter_validate(in, len)) return 0;
    psx_cycle_count = get_u64(in);
    g_psx_gcs_frac = 0;
    return 1;
}

u32 psx_cycles_snapshot_cpu_timing_write(const CPUState* cpu, u8* out, u32 cap) {
    if (!cpu || !out || cap < PSX_CYCLES_CPU_TIMING_BYTES) return 0;
    const u64 now = psx_get_cycle_count();
    put_u32(out + TIMING_GTE_READY, ready_distance(cpu->gte_ready, now));
    put_u32(out + TIMING_MULDIV_READY, ready_distance(cpu->muldiv_ready, now));
    std::memcpy(out + TIMING_COUNTDOWNS, cpu->ld_countdown, 33);
    out[TIMING_SHADOW] = cpu->ld_current;
    out[TIMING_LAST] = cpu->ld_last;
    out[TIMING_PENDING] = cpu->ld_pending;
    put_u32(out + TIMING_LATENCY, cpu->ld_latency);
    return PSX_CYCLES_CPU_TIMING_BYTES;
}

// Far beyond the longest GTE or multiply/divide latency at any guest cycle
// scale: a wait longer than this did not come from a save, and would stall
// the guest for minutes at the next unit access.
constexpr u32 k_max_unit_wait = 0x10000;

// The register bytes index the countdowns: a shadow register is a register
// number (0-31), the committed and pending bytes a slot (0-32).
int psx_cycles_snapshot_cpu_timing_validate(const CPUState* cpu, const u8* in, u32 len) {
    if (!cpu || !in || len != PSX_CYCLES_CPU_TIMING_BYTES) return 0;
    if (get_u32(in + TIMING_GTE_READY) > k_max_unit_wait || get_u32(in + TIMING_MULDIV_READY) > k_max_unit_wait)
        return 0;
    return in[TIMING_SHADOW] <= 31 && in[TIMING_LAST] <= PSX_LD_NONE && in[TIMING_PENDING] <= PSX_LD_NONE;
}

int psx_cycles_snapshot_cpu_timing_read(CPUState* cpu, const u8* in, u32 len) {
    if (!psx_cycles_snapshot_cpu_timing_validate(cpu, in, len)) return 0;
    cpu->gte_ready = psx_cycle_count + get_u32(in + TIMING_GTE_READY);
    cpu->muldiv_ready = psx_cycle_count + get_u32(in + TIMING_MULDIV_READY);
    std::memcpy(cpu->ld_countdown, in + TIMING_COUNTDOWNS, 33);
    cpu->ld_current = in[TIMING_SHADOW];
    cpu->ld_last = in[TIMING_LAST];
    cpu->ld_pending = in[TIMING_PENDING];
    cpu->ld_latency = get_u32(in + TIMING_LATENCY);
    g_boot_state_cpu_timing_restored = 1;
    return 1;
}
