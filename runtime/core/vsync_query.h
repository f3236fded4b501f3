// Vertical-sync query shortcut: one configured guest function that returns
// the VBlank counter when called with -1 is performed natively with the
// same guest-visible effect and cycle charges; while the CD-ROM drive
// loads, listed call sites (event horizon sites) can jump the guest clock
// to the next device event instead of polling towards it.
#pragma once
#include "runtime/core/cpu_state.h"

constexpr int PSX_VSYNC_HORIZON_SITES = 48;
constexpr u32 PSX_VSYNC_HORIZON_MAX_SKIP = 1200000;

void psx_vsync_query_hle_configure(u32 func, u32 counter, u32 gpustat_ptr, u32 timer1_ptr, u32 timer1_cache);
int psx_vsync_query_hle_try(CPUState* cpu, u32 target);
int psx_vsync_query_hle_enter(CPUState* cpu, u32 func, u32 counter, u32 gpustat_ptr, u32 timer1_ptr,
                              u32 timer1_cache);
int psx_vsync_query_hle_set_enabled(int on);
int psx_vsync_query_hle_set_horizon_enabled(int on);
int psx_vsync_query_hle_set_extra_horizon_enabled(int on);
int psx_vsync_query_hle_set_horizon_any(int on);
void psx_vsync_query_hle_add_event_horizon_site(u32 ra);
void psx_vsync_query_hle_add_extra_event_horizon_site(u32 ra);
void psx_vsync_query_hle_horizon_totals(u64* hits, u64* cycles);
int psx_vsync_query_hle_stats_json(char* buf, int size);
// Start-up and tests: unconfigured, default switches, no sites, counters 0.
void psx_vsync_query_hle_reset();
