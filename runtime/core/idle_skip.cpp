// Idle-loop detection and skipping at the interrupt checks.
#include "runtime/core/idle_skip.h"

#include <cstring>

#include "platform/env.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "features/mods/mod_runtime.h"
#include "runtime/core/cycles_pending.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/memory.h"
#include "runtime/core/mmio.h"
#include "runtime/core/scheduler.h"
#include "runtime/devices/device_services.h"
#include "runtime/devices/dma.h"
#include "runtime/devices/interrupts.h"
#include "runtime/devices/sio.h"
#include "runtime/devices/spu.h"
#include "runtime/devices/timers.h"

int g_idle_note_suppress = 0;
u64 g_idle_skip_count = 0;
u64 g_idle_skip_cycles = 0;
u32 g_idle_skip_last_pc = 0;
u32 g_idle_skip_last_quantum = 0;
int g_idle_skip_enabled = -1;

namespace {
constexpr int k_no_pattern = -2, k_no_register = -1;
constexpr u32 k_max_quantum = 0x8000u;
constexpr u32 k_streak_cap = 999999u;
constexpr u32 k_confirmations = 3;
constexpr u64 k_max_skip = 1200000u;

u32 s_idle_pc = 0;
u8 s_idle_have_snap = 0;
u32 s_idle_gpr[32];
u32 s_idle_hi = 0, s_idle_lo = 0;
u64 s_idle_last_cycle = 0, s_idle_last_stores = 0, s_idle_last_mmio = 0;
u32 s_idle_quantum = 0;
int s_idle_progress_reg = k_no_pattern;
int s_idle_progress_delta = 0;
u32 s_idle_streak = 0;

void reset_pattern() {
    s_idle_streak = 0;
    s_idle_quantum = 0;
    s_idle_progress_reg = k_no_pattern;
    s_idle_progress_delta = 0;
}

void snapshot(const CPUState* cpu, u64 now) {
    std::memcpy(s_idle_gpr, cpu->gpr, sizeof s_idle_gpr);
    s_idle_hi = cpu->hi;
    s_idle_lo = cpu->lo;
    s_idle_have_snap = 1;
    s_idle_last_cycle = now;
    s_idle_last_stores = g_guest_store_count;
    s_idle_last_mmio = g_mmio_access_count;
}

// Which register counts down (or none, or no valid pattern).
void progress_of(const CPUState* cpu, int* reg, int* delta) {
    *reg = k_no_pattern;
    *delta = 0;
    if (cpu->hi != s_idle_hi || cpu->lo != s_idle_lo) return;
    int changed = 0, k = 0;
    for (int r = 1; r < 32; ++r)
        if (cpu->gpr[r] != s_idle_gpr[r]) {
            ++changed;
            k = r;
        }
    if (changed == 0) {
        *reg = k_no_register;
    } else if (changed == 1 && cpu->gpr[k] == s_idle_gpr[k] - 1u) {
        *reg = k;
        *delta = -1;
    }
}

void try_skip(CPUState* cpu, u32 pc, u32 q) {
    // The devices' distances count from where they stand: bring them to now.
    psx_devices_service_to_now();
    const u32 e = psx_idle_cycles_to_next_observable_event();
    if (q >= e) return;
    u64 k = (static_cast<u64>(e) + q - 1) / q;
    if (s_idle_progress_reg > 0) {
        const u32 v = cpu->gpr[s_idle_progress_reg];
        const u64 most = v ? v - 1u : 0;
        if (most < k) k = most;
        if (k == 0) return;
    }
    const u64 skip = static_cast<u64>(q) * k;
    if (skip > k_max_skip) return;
    if (s_idle_progress_reg > 0) cpu->gpr[s_idle_progress_reg] -= static_cast<u32>(k);
    ++g_idle_skip_count;
    g_idle_skip_cycles += skip;
    g_idle_skip_last_pc = pc;
    g_idle_skip_last_quantum = q;
    psx_advance_cycles_g(static_cast<u32>(skip));
    s_idle_streak = 0;
    snapshot(cpu, psx_cycle_count);
}
}  // namespace

int psx_idle_skip_parse(const char* text) { return text && text[0] == '1'; }

void psx_idle_skip_set_enabled(int on) { g_idle_skip_enabled = on < 0 ? -1 : (on ? 1 : 0); }

int psx_idle_skip_is_enabled() {
    if (g_idle_skip_enabled < 0) g_idle_skip_enabled = psx_idle_skip_parse(host_env_text("PSX_IDLE_SKIP"));
    if (!g_idle_skip_enabled) return 0;
    return !psx_netplay_active() && !psx_selfcheck_enabled();
}

u32 psx_idle_cycles_to_next_observable_event() {
    u32 best = interrupts_cycles_to_vblank();
    u32 c = timers_cycles_to_irq(i_mask);
    if (c < best) best = c;
    c = cdrom_cycles_to_irq(i_mask);
    if (c < best) best = c;
    c = dma_cycles_to_deliverable_irq(i_mask);
    if (c < best) best = c;
    c = sio_cycles_to_irq(i_mask);
    if (c < best) best = c;
    if (i_mask & (1u << PSX_IRQ_SPU)) {
        c = psx_spu_sample_event_cycles_to_next();
        if (c < best) best = c;
    }
    return best ? best : 1;
}

void psx_idle_skip_reset() {
    s_idle_pc = 0;
    s_idle_have_snap = 0;
    reset_pattern();
    s_idle_last_cycle = psx_cycle_count;
}

void psx_idle_note_check(CPUState* cpu, u32 pc) {
    if (g_ls_replay_active || !psx_idle_skip_is_enabled() || g_idle_note_suppress) return;
    if (pc == 0 || psx_get_in_exception() || g_psx_call_bail || g_precise_mode || g_ls_mode) {
        s_idle_pc = 0;
        s_idle_streak = 0;
        s_idle_have_snap = 0;
        return;
    }
    const u64 now = psx_cycle_count;
    const int quiet = g_guest_store_count == s_idle_last_stores && g_mmio_access_count == s_idle_last_mmio;
    if (pc == s_idle_pc && s_idle_have_snap && quiet) {
        int reg = 0, delta = 0;
        progress_of(cpu, &reg, &delta);
        const u32 q = static_cast<u32>(now - s_idle_last_cycle);
        if (reg == k_no_pattern || q == 0 || q > k_max_quantum) {
            reset_pattern();
            snapshot(cpu, now);
            return;
        }
        if (q == s_idle_quantum && reg == s_idle_progress_reg && delta == s_idle_progress_delta) {
            const u32 before = s_idle_streak;
            if (s_idle_streak <= k_streak_cap) ++s_idle_streak;
            if (before < k_confirmations) {
                snapshot(cpu, now);
                return;
            }
            snapshot(cpu, now);
            try_skip(cpu, pc, q);
            return;
        }
        s_idle_quantum = q;
        s_idle_progress_reg = reg;
        s_idle_progress_delta = delta;
        s_idle_streak = 1;
        snapshot(cpu, now);
        return;
    }
    if (pc == s_idle_pc && quiet) {
        reset_pattern();
        snapshot(cpu, now);
    } else {
        s_idle_pc = pc;
        reset_pattern();
        s_idle_have_snap = 0;
        s_idle_last_cycle = now;
        s_idle_last_stores = g_guest_store_count;
        s_idle_last_mmio = g_mmio_access_count;
    }
}
