// Guest time: the cycle counter, the charge batch, the device service and
// the windows in which guest time is frozen or not charged.
#pragma once
#include "runtime/core/cpu_state.h"

extern u64 psx_cycle_count;
extern u32 g_psx_cyc_batch;
extern u32 g_psx_cyc_batch_limit;
extern int g_psx_cyc_bb_defer;
extern u32* g_psx_cyc_local_acc;
extern u64 psx_next_service_cycle;
extern int psx_in_device_service;
extern u64 g_psx_cycle_fast_limit;
extern int g_event_step_conservative;
extern int g_ls_replay_active;
extern int g_ls_mode;
extern int g_ds_recording;
extern int g_psx_guest_time_frozen;
extern int g_psx_render_pass_active;
extern u32 g_psx_gcs_recip_q16;   // guest-cycle scale, Q16 reciprocal (0x10000 = 1.0)
extern u32 g_psx_gcs_frac;
extern int g_psx_gcs_mod_gate_open;
extern int g_psx_gcs_ram_gate_open;
extern int g_plp_cycle_diag;
extern u64 g_plp_svc_calls;
extern void (*psx_cycle_sample_hook)(u64 now, u32 periods);
extern u32 psx_cycle_sample_period;
extern int g_boot_state_cpu_timing_restored;
extern u32 g_psx_last_fn_entry;
extern int g_psx_precise_slice;

struct PsxCycleSnapshot {
    u64 cycle_count;
    u64 next_service_cycle;
    u64 fast_limit;
    u32 batch;
    u32 batch_limit;
    u32* local_acc;
    u32 local_acc_value;
    int in_device_service;
    int bb_defer;
    u32 gcs_frac;
    int mod_gate_open;
    int ram_gate_open;
};

// The next service point is never further ahead than this.
constexpr u32 PSX_SERVICE_MAX_AHEAD = 0x4000u;

// Global copies of the charge functions (compiled units carry their own
// inline copies in compiled_unit.h; both behave identically).
void psx_cyc_charge_g(u32 n);
void psx_cpu_charge_g(u32 n);
void psx_advance_cycles_g(u32 n);
void psx_cyc_batch_flush_g();
void psx_cyc_step_g(CPUState* cpu, u32 mask);
u32 psx_cyc_load_word_g(CPUState* cpu, u32 addr, u32 rt, u32 mask);
u32 psx_cyc_load_half_g(CPUState* cpu, u32 addr, u32 rt, u32 mask);
void psx_advance_cycles_slow(u32 n);
u64 psx_get_cycle_count();

// Device scheduling.
void psx_devices_service_to_now();
// Test seam: one more device, walked after the console's devices at every
// service step (null in the program).
struct PsxExtraDevice {
    u32 (*cycles_to_event)();
    void (*advance)(u32 cycles);
};
extern const PsxExtraDevice* g_psx_extra_device;
u32 psx_devices_recompute_deadline();
void psx_devices_mmio_sync();
void psx_event_step_conservative_env_init();

// Windows, replays and resets.
int psx_cycle_freeze_begin(PsxCycleSnapshot* snap, u64 limit, void (*overrun)(u64));
void psx_cycle_freeze_end(PsxCycleSnapshot* snap);
int psx_cycle_uncharged_begin(PsxCycleSnapshot* snap, u64 limit);
u64 psx_cycle_uncharged_counted();
int psx_cycle_uncharged_end(PsxCycleSnapshot* snap);
int psx_cycle_replay_begin(u64 start);
u64 psx_cycle_replay_end();
void psx_cycles_reset_for_boot();
void psx_cycles_resync_after_restore(CPUState* cpu);

// Save-state section bodies (little-endian). The counter section holds the
// cycle count (the batch is flushed before it is written); the CPU-timing
// section holds the execution-unit ready distances and the load-delay area.
constexpr u32 PSX_CYCLES_SECTION_COUNTER = 6;
constexpr u32 PSX_CYCLES_COUNTER_BYTES = 8;
constexpr u32 PSX_CYCLES_SECTION_CPU_TIMING = 20;
constexpr u32 PSX_CYCLES_CPU_TIMING_BYTES = 48;
// Write the body into out (cap bytes); return the bytes written, 0 when
// cap is too small (or, for the timing section, without a CPU context).
u32 psx_cycles_snapshot_counter_write(u8* out, u32 cap);
u32 psx_cycles_snapshot_cpu_timing_write(const CPUState* cpu, u8* out, u32 cap);
// 1 when the body is acceptable; nothing changes.
int psx_cycles_snapshot_counter_validate(const u8* in, u32 len);
int psx_cycles_snapshot_cpu_timing_validate(const CPUState* cpu, const u8* in, u32 len);
// Validate, then commit; 0 (and nothing changed) when the body is refused.
// The counter body also zeroes the guest-cycle scale fraction; the timing
// body is read after the counter (its distances are relative to the
// restored count) and sets g_boot_state_cpu_timing_restored.
int psx_cycles_snapshot_counter_read(const u8* in, u32 len);
int psx_cycles_snapshot_cpu_timing_read(CPUState* cpu, const u8* in, u32 len);
