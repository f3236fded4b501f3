// Vertical-sync query shortcut and its event horizon.
#include "runtime/core/vsync_query.h"

#include <cstdio>

#include "diagnostics/diag_services.h"
#include "runtime/cdrom/cdrom.h"
#include "runtime/core/cycles.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "runtime/devices/interrupts.h"

namespace {
constexpr u32 k_gpustat = 0x1F801814u;
constexpr u32 k_timer1 = 0x1F801110u;
constexpr u32 k_query_all = 0xFFFFFFFFu;
constexpr u32 k_min_skip = 65;
enum : u32 { R2 = 2, R3 = 3, R16 = 16, R17 = 17, SP = 29, RA = 31 };
constexpr u32 mask_of(u32 r) { return 1u << r; }

u32 s_cfg_func = 0, s_cfg_counter = 0, s_cfg_gpustat_ptr = 0, s_cfg_timer1_ptr = 0, s_cfg_timer1_cache = 0;
int s_enabled = 1, s_horizon_enabled = 1, s_extra_horizon_enabled = 1, s_horizon_any = 0;
u32 s_horizon_sites[PSX_VSYNC_HORIZON_SITES], s_extra_horizon_sites[PSX_VSYNC_HORIZON_SITES];
u32 s_horizon_count = 0, s_extra_horizon_count = 0;
struct Counters {
    u64 calls, handled, fallback_mode, fallback_diagnostic, fallback_layout, horizon_hits, horizon_cycles,
        extra_horizon_hits, extra_horizon_cycles;
} s_c;

bool listed(const u32* list, u32 n, u32 ra) {
    for (u32 i = 0; i < n; ++i)
        if (list[i] == ra) return true;
    return false;
}

void add_site(u32* list, u32* n, u32 ra) {
    if (!ra || listed(list, *n, ra) || *n >= PSX_VSYNC_HORIZON_SITES) return;
    list[(*n)++] = ra;
}

// A load of the compiled body: timed, into its register.
void load(CPUState* cpu, u32 rt, u32 addr, u32 base) { cpu->gpr[rt] = psx_cyc_load_word_g(cpu, addr, rt, mask_of(base)); }
void store(CPUState* cpu, u32 pc, u32 addr, u32 rt) {
    g_debug_last_store_pc = pc;
    psx_cyc_step_g(cpu, mask_of(rt) | mask_of(SP));
    cpu->write_word(addr, cpu->gpr[rt]);
}
}  // namespace

void psx_vsync_query_hle_configure(u32 func, u32 counter, u32 gpustat_ptr, u32 timer1_ptr, u32 timer1_cache) {
    s_cfg_func = func;
    s_cfg_counter = counter;
    s_cfg_gpustat_ptr = gpustat_ptr;
    s_cfg_timer1_ptr = timer1_ptr;
    s_cfg_timer1_cache = timer1_cache;
}

int psx_vsync_query_hle_try(CPUState* cpu, u32 target) {
    if (!s_cfg_func || target != s_cfg_func || !cpu) return 0;
    return psx_vsync_query_hle_enter(cpu, s_cfg_func, s_cfg_counter, s_cfg_gpustat_ptr, s_cfg_timer1_ptr,
                                     s_cfg_timer1_cache);
}

int psx_vsync_query_hle_enter(CPUState* cpu, u32 func, u32 counter, u32 gpustat_ptr, u32 timer1_ptr,
                              u32 timer1_cache) {
    ++s_c.calls;
    if (!s_enabled || cpu->gpr[4] != k_query_all) {
        ++s_c.fallback_mode;
        return 0;
    }
    if (g_precise_mode) {
        ++s_c.fallback_diagnostic;
        return 0;
    }
    if (cpu->read_word(gpustat_ptr) != k_gpustat || cpu->read_word(timer1_ptr) != k_timer1) {
        ++s_c.fallback_layout;
        return 0;
    }
    ++s_c.handled;

    // Event horizon: while the drive loads, jump to the next device event.
    const u32 ra = cpu->gpr[RA];
    const bool horizon = listed(s_horizon_sites, s_horizon_count, ra);
    const bool extra = !horizon && listed(s_extra_horizon_sites, s_extra_horizon_count, ra);
    if (s_horizon_enabled && cdrom_load_in_progress() &&
        (s_horizon_any || horizon || (extra && s_extra_horizon_enabled))) {
        u32 g = cycles_to_next_event();
        if (g < k_min_skip) {
            const u32 cd = cdrom_cycles_to_irq(0xFFFFFFFFu);
            if (cd >= k_min_skip && cd <= 0xFFFFFFFEu) g = cd;
        }
        if (g >= k_min_skip && g <= PSX_VSYNC_HORIZON_MAX_SKIP) {
            psx_advance_cycles_g(g);
            if (extra) {
                ++s_c.extra_horizon_hits;
                s_c.extra_horizon_cycles += g;
            } else {
                ++s_c.horizon_hits;
                s_c.horizon_cycles += g;
            }
        }
    }

    // The compiled body for -1, instruction by instruction.
    psx_icache_fetch(cpu, func);
    load(cpu, R2, gpustat_ptr, 0);
    load(cpu, R3, timer1_ptr, 0);
    psx_cyc_step_g(cpu, mask_of(SP));
    cpu->gpr[SP] -= 32;
    psx_icache_fetch(cpu, func + 16);
    store(cpu, func + 20, cpu->gpr[SP] + 24, RA);
    store(cpu, func + 24, cpu->gpr[SP] + 20, R17);
    store(cpu, func + 28, cpu->gpr[SP] + 16, R16);
    psx_icache_fetch(cpu, func + 32);
    psx_cyc_load_word_timing_only(cpu, k_gpustat, R2, mask_of(R2));
    psx_cyc_load_word_timing_only(cpu, k_timer1, R3, mask_of(R3));
    psx_cyc_step_g(cpu, 0);
    cpu->gpr[R16] = 0;
    psx_cyc_step_g(cpu, 0);
    cpu->gpr[R2] = 0;
    psx_icache_fetch(cpu, func + 48);
    load(cpu, R3, timer1_cache, 0);
    psx_cyc_step_g(cpu, mask_of(R2) | mask_of(R3));
    cpu->gpr[R2] = cpu->gpr[R2] - cpu->gpr[R3];
    psx_cyc_step_g(cpu, mask_of(R2));
    cpu->gpr[R17] = cpu->gpr[R2] & 0xFFFFu;
    psx_icache_fetch(cpu, func + 64);
    psx_check_interrupts_at(cpu, func + 64);
    load(cpu, R2, counter, 0);
    psx_icache_fetch(cpu, func + 304);
    psx_check_interrupts_at(cpu, func + 304);
    psx_icache_fetch(cpu, func + 320);
    load(cpu, RA, cpu->gpr[SP] + 24, SP);
    load(cpu, R17, cpu->gpr[SP] + 20, SP);
    load(cpu, R16, cpu->gpr[SP] + 16, SP);
    psx_cyc_step_g(cpu, mask_of(SP));
    cpu->gpr[SP] += 32;
    psx_check_interrupts_at(cpu, cpu->gpr[RA]);
    cpu->pc = cpu->gpr[RA];
    return 1;
}

int psx_vsync_query_hle_set_enabled(int on) { return s_enabled = on ? 1 : 0; }
int psx_vsync_query_hle_set_horizon_enabled(int on) { return s_horizon_enabled = on ? 1 : 0; }
int psx_vsync_query_hle_set_extra_horizon_enabled(int on) { return s_extra_horizon_enabled = on ? 1 : 0; }
int psx_vsync_query_hle_set_horizon_any(int on) { return s_horizon_any = on ? 1 : 0; }
void psx_vsync_query_hle_add_event_horizon_site(u32 ra) { add_site(s_horizon_sites, &s_horizon_count, ra); }
void psx_vsync_query_hle_add_extra_event_horizon_site(u32 ra) {
    add_site(s_extra_horizon_sites, &s_extra_horizon_count, ra);
}

void psx_vsync_query_hle_horizon_totals(u64* hits, u64* cycles) {
    if (hits) *hits = s_c.horizon_hits + s_c.extra_horizon_hits;
    if (cycles) *cycles = s_c.horizon_cycles + s_c.extra_horizon_cycles;
}

int psx_vsync_query_hle_stats_json(char* buf, int size) {
    if (!buf || size <= 0) return 0;
    const int n = std::snprintf(
        buf, static_cast<size_t>(size),
        "\"enabled\":%d,\"horizon_enabled\":%d,\"extra_horizon_enabled\":%d,\"horizon_any\":%d,\"calls\":%llu,"
        "\"handled\":%llu,\"fallback_mode\":%llu,\"fallback_diagnostic\":%llu,\"fallback_layout\":%llu,"
        "\"horizon_sites\":%u,\"horizon_hits\":%llu,\"horizon_cycles\":%llu,\"extra_horizon_sites\":%u,"
        "\"extra_horizon_hits\":%llu,\"extra_horizon_cycles\":%llu",
        s_enabled, s_horizon_enabled, s_extra_horizon_enabled, s_horizon_any,
        static_cast<unsigned long long>(s_c.calls), static_cast<unsigned long long>(s_c.handled),
        static_cast<unsigned long long>(s_c.fallback_mode), static_cast<unsigned long long>(s_c.fallback_diagnostic),
        static_cast<unsigned long long>(s_c.fallback_layout), s_horizon_count,
        static_cast<unsigned long long>(s_c.horizon_hits), static_cast<unsigned long long>(s_c.horizon_cycles),
        s_extra_horizon_count, static_cast<unsigned long long>(s_c.extra_horizon_hits),
        static_cast<unsigned long long>(s_c.extra_horizon_cycles));
    return n < 0 ? 0 : (n >= size ? size - 1 : n);
}

void psx_vsync_query_hle_reset() {
    psx_vsync_query_hle_configure(0, 0, 0, 0, 0);
    s_enabled = s_horizon_enabled = s_extra_horizon_enabled = 1;
    s_horizon_any = 0;
    s_horizon_count = s_extra_horizon_count = 0;
    s_c = Counters{};
}
