// Execution-core services that are not built yet: lockstep verification,
// data shards, the function trace, the mod memory arenas and render-pass
// stores, the card audit, the vertical-sync shortcut and the starvation
// watchdog. Each does the least its callers need; calls are logged like
// the other stand-ins.
#include <cstdio>
#include <cstring>

#include "diagnostics/diag_services.h"
#include "diagnostics/fatal.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/core/cycles.h"
#include "runtime/core/cycles_pending.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/icache.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/devices/device_services.h"
#include "runtime/core/traps.h"
#include "runtime/fakes/core_fake.h"
#include "runtime/fakes/fake_log.h"
#include "runtime/gpu/gpu_backend.h"

// Vertical-sync query shortcut: no query is answered without running the
// compiled function.
int psx_vsync_query_hle_try(CPUState* cpu, u32 addr) {
    fake_log_note("vsync_query_hle_try", addr, cpu ? cpu->pc : 0);
    return 0;
}

// Freeze watchdog.
void starvation_watchdog_check() { fake_log_note("starvation_watchdog_check", 0, 0); }

// Lockstep, data shards, function trace, card audit, mod arenas.
static int s_game_started = 0;

int g_ls_suppress_record = 0;
u32 ls_read_hook(u32 addr, int size, u32 value) {
    fake_log_note("ls_read_hook", addr, static_cast<u32>(size));
    return value;
}
void ls_write_hook(u32 addr, int size, u32 value) { fake_log_note("ls_write_hook", addr, value); }
void ls_shadow_record_unreplayable() { fake_log_note("ls_shadow_record_unreplayable", 0, 0); }
void ls_note_exception_entry() {}

void ds_note_read(u32 addr, int len) { fake_log_note("ds_note_read", addr, static_cast<u32>(len)); }
void ds_note_write(u32 addr, int len) { fake_log_note("ds_note_write", addr, static_cast<u32>(len)); }
void ds_note_dma_write() { fake_log_note("ds_note_dma_write", 0, 0); }

int fntrace_is_game_started() { return s_game_started; }
void fntrace_restore_game_started(int started) { s_game_started = started ? 1 : 0; }

int card_data_writes_check(u32, u32, int) { return 0; }
void card_read_summary_record(u8 slot, u8, u16 sector, u8, u8, const u8*) {
    fake_log_note("card_read_summary_record", slot, sector);
}
void card_data_writes_arm(u8 value, int, u8, u8 slot) { fake_log_note("card_data_writes_arm", value, slot); }

u8 mod_memory[PSX_MOD_MEMORY_SIZE];
u32 mod_memory_used = 0;
u8 mod_gpu_dma_memory[PSX_MOD_GPU_DMA_SIZE];
u32 mod_gpu_dma_memory_used = 0;
int render_pass_store(u32 addr, u32 value, u32) {
    fake_log_note("render_pass_store", addr, value);
    return 0;
}
u32 psx_gpu_packet_key(u32 addr) { return addr & g_psx_ram_mask & 0x7FFFFCu; }
// No render pass filters guest reads.
int render_pass_mmio_read_allowed(u32, int) { return 1; }

void fake_pending_set_game_started(int started) { s_game_started = started ? 1 : 0; }

void fake_pending_reset() {
    s_game_started = 0;
    g_ls_suppress_record = 0;
    if (mod_memory_used) std::memset(mod_memory, 0, mod_memory_used < PSX_MOD_MEMORY_SIZE ? mod_memory_used : PSX_MOD_MEMORY_SIZE);
    if (mod_gpu_dma_memory_used)
        std::memset(mod_gpu_dma_memory, 0,
                    mod_gpu_dma_memory_used < PSX_MOD_GPU_DMA_SIZE ? mod_gpu_dma_memory_used : PSX_MOD_GPU_DMA_SIZE);
    mod_memory_used = 0;
    mod_gpu_dma_memory_used = 0;
    debug_cpu_ptr = nullptr;
}

static u32 s_fntrace_last_pc = 0;
void fntrace_record(CPUState* cpu, u32 pc) {
    s_fntrace_last_pc = pc;
    fake_log_note("fntrace_record", pc, cpu ? cpu->gpr[31] : 0);
}
u32 fake_fntrace_last_pc() { return s_fntrace_last_pc; }
void psx_segment_miss_record_kind(u32 pc, u32 canonical, u32, u32, u32, int) {
    fake_log_note("segment_miss", pc, canonical);
}

// The function-trace ring stays empty until the dispatcher writes it.
u64 g_fntrace_seq = 0;
u32 g_fntrace_ring[PSX_FNTRACE_RING_RECORDS][9];

// Data shards, the VSync-query replacement, lockstep verification and the
// segment-miss ledger: the debug commands' switches and reports.
#include "diagnostics/debug_server/runtime_switches.h"
#include <cstdio>
static int s_ds_enabled = 0;
void ds_set_enabled(int on) { s_ds_enabled = on; }
int ds_stats_json(char* buf, int size) { return std::snprintf(buf, static_cast<std::size_t>(size), "\"enabled\":%d", s_ds_enabled); }
static int s_vq_enabled = 0, s_vq_horizon = 0, s_vq_extra = 0;
void psx_vsync_query_hle_set_enabled(int on) { s_vq_enabled = on; }
void psx_vsync_query_hle_set_horizon_enabled(int on) { s_vq_horizon = on; }
void psx_vsync_query_hle_set_extra_horizon_enabled(int on) { s_vq_extra = on; }
int psx_vsync_query_hle_stats_json(char* buf, int size) {
    return std::snprintf(buf, static_cast<std::size_t>(size), "\"enabled\":%d,\"horizon\":%d,\"extra\":%d", s_vq_enabled,
                         s_vq_horizon, s_vq_extra);
}
static int s_ls_record_only = 0, s_ls_lo = -1, s_ls_hi = -1, s_lsf_record_only = 0, s_lsf_lo = -1, s_lsf_hi = -1;
void ls_set_record_only(int v) { s_ls_record_only = v; }
void ls_set_window(int lo, int hi) { s_ls_lo = lo, s_ls_hi = hi; }
int ls_get_diverge_json(char* buf, int size) {
    return std::snprintf(buf, static_cast<std::size_t>(size), "{\"record_only\":%d,\"lo\":%d,\"hi\":%d}", s_ls_record_only,
                         s_ls_lo, s_ls_hi);
}
void ls_func_set_record_only(int v) { s_lsf_record_only = v; }
void ls_func_set_window(int lo, int hi) { s_lsf_lo = lo, s_lsf_hi = hi; }
int ls_get_func_json(char* buf, int size) {
    return std::snprintf(buf, static_cast<std::size_t>(size), "{\"record_only\":%d,\"lo\":%d,\"hi\":%d}",
                         s_lsf_record_only, s_lsf_lo, s_lsf_hi);
}
u64 psx_segment_miss_total() { return 0; }
// GPU timeline ring (none yet).
void gpu_timeline_note(int, u32, u32) {}
