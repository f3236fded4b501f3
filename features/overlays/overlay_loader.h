// Native overlay libraries: what the execution core asks of them.
#pragma once
#include "runtime/core/cpu_state.h"

int overlay_loader_dispatch(CPUState* cpu, u32 pc);
int overlay_loader_call_native(CPUState* cpu, u32 target);
int overlay_loader_is_candidate(u32 phys);
u32 overlay_loader_native_inprogress();
u32 psx_overlay_resident_crc_at(u32 phys, u32* crc);
void overlay_loader_note_code_write();
void overlay_loader_active_write_check(u32 phys, u32 width);
void overlay_loader_resync_validation_after_restore();
int overlay_loader_shadow_native_thread_switch_bail();
void overlay_loader_shadow_scheduler_escape_fixup();
// Set while a native overlay runs; called before every hooked guest store.
extern void (*g_overlay_flush_pending_cycles)();
extern int g_call_unit_depth;

// Overlay loading frozen (1) or free (0) while the self-check records and
// replays a window; the lazy-miss memory forgotten after its restores.
void overlay_loader_set_load_freeze(int frozen);
int overlay_loader_load_frozen();
int overlay_loader_registered_count();
void overlay_loader_clear_lazy_miss();

// Architecture tag of native overlay libraries and BIOS modules.
const char* overlay_loader_arch_abi();
// The table of runtime entry points handed to native libraries.
void* overlay_loader_callbacks();
// 1 when a C compiler ("gcc", "cc" or "clang") is on the search path; the
// first answer serves for the rest of the run.
int autocompile_toolchain_available();
// 1 while the native/interpreter shadow comparison is switched on.
int psx_overlay_shadow_diff_active();
// Repairs shadow state after an exception escape (runs that began at or
// after that exception's epoch).
void overlay_loader_shadow_escape_fixup(u64 epoch);
// The RAM range a CD-ROM transfer is about to overwrite, and what it wrote.
void overlay_capture_before_dma(u32 ram_offset, u32 bytes);
void overlay_capture_on_dma(u32 ram_offset, u32 bytes, const u8* data);
// Start-up of the overlay services: the capture store, the loader's cache,
// the compiler tier and the compile command. The compile command is an
// argument vector (argv[0] the program), never a shell command line.
#include <string>
#include <vector>
// 1 when the path was accepted (shorter than 768 bytes), else 0.
int overlay_capture_set_path(const char* path);
void overlay_capture_set_enabled(int on);
void overlay_capture_configure_history(int on, const char* folder, const char* game_id);
void overlay_loader_init(const char* cache_root, const char* game_id, u32 codegen_tag);
int overlay_loader_native_block_add(u32 pc);
void overlay_autocapture_set_enabled(int on);
// 1 gcc, 3 tcc ("PSX_OVERLAY_BACKEND" overrides the configured name).
int overlay_backend_resolve(const char* name, int gcc_toolchain);
const char* overlay_backend_name(int tier);
void autocompile_set_cache_paths(const char* cache_root, const char* store);
int autocompile_configure_argv(const std::vector<std::string>& argv, const char* cwd);
int code_provider_init(const char* backend, int gcc_toolchain);
void autocompile_shutdown();
void overlay_autocapture_shutdown();
void overlay_capture_wait_pending();
u64 overlay_capture_write_json();
// What start-up configured (for tests).
const std::vector<std::string>& autocompile_configured_argv();
const std::string& overlay_capture_configured_path();

// ---- loader status and switches (debug server, tests) ----
const char* overlay_loader_last_msg();
void overlay_loader_rescan();
int overlay_backend_active();
void overlay_loader_get_load_timing(u64* total, u64* max, u64* last);
int overlay_loader_set_native_exec(int on);
int overlay_loader_get_native_exec();
int overlay_loader_native_block_clear();
int overlay_loader_native_block_list(u32* out, int capacity);
u64 overlay_loader_native_block_hits();
int overlay_native_blocked(u32 addr);
void overlay_loader_native_nesting(int* depth, u32* inprogress);
void overlay_loader_set_native_nesting(int depth, u32 inprogress);
u32 overlay_loader_get_inprogress();
u64 overlay_loader_segment_native();
u64 overlay_loader_segment_alias_interp();
int overlay_loader_set_irq_suppress(int on, u32 rate_limit);
void overlay_loader_get_irq_suppress(int* on, u32* rate_limit, u64* suppressed);
void overlay_loader_get_ci_skip_diag(u64* unit, u64* supp, u64* none, u64* sr, u64* deliv, u64* enter);
int overlay_loader_call_unit_depth();
void overlay_loader_bad_entry_stats(int* owner, u32* pc, u64* count);
int overlay_loader_active();
// Dispatch counters of the loader.
struct OverlayDispatchStats {
    u64 dispatch_native, dispatch_interp, native_calls, would_run_native, segment_native, segment_alias_interp,
        interior_gated;
    int candidates, valid, libraries, cache_entries, lazy_records;
    u64 rehashes, rehash_misses, invalidations, revalidations, gen_fastpath, selfmod, candidate_overflow,
        pair_aliases, stale_blocked, no_manifest_exports;
    u32 selfmod_pc, selfmod_addr, selfmod_size;
};
void overlay_loader_get_stats(OverlayDispatchStats* out);
// Back to the state before start-up (between test cases).
void overlay_loader_reset();
// JSON dumps for the debug server (snprintf semantics; the length written).
int overlay_loader_dump_candidates(char* buf, int size);
int overlay_loader_dump_candidates_at(u32 addr, char* buf, int size);
int overlay_loader_dump_lazy_at(u32 addr, char* buf, int size);
int overlay_loader_dump_native_ring(char* buf, int size);
void overlay_loader_get_index_stats(int* range_links, int* range_overflow, int* lazy_overflow, int* file_found);
// Status of the loader: cache root, game id, looked-at regions (up to
// capacity, count in *n) and the last CRC.
void overlay_loader_get_status_text(const char** cache_root, const char** game_id, u32* regions, int capacity, int* n,
                                    u32* last_crc);
// The shadow comparison: on or off, its counters and JSON reports.
int overlay_loader_set_diff_mode(int on);
void overlay_loader_get_shadow_summary(u64* calls, u64* divergences, u32* last_addr);
int overlay_loader_dump_shadow(char* buf, int size);
int overlay_loader_dump_shadow_detail(char* buf, int size);
// Call fingerprints (PSX_OVERLAY_FP_LOG): registers around native overlay calls.
int overlay_fp_enabled();
void overlay_regs_snap(u32* snap, const CPUState* cpu);
u32 overlay_fp_log(u32 addr, const u32* snap, const CPUState* cpu, int native);
// The fingerprint file; records written, -1 when it cannot be created or written.
long long overlay_loader_write_fp_file(const char* path);
// The CPS probe: arms one address and reads how the range path handled it.
void overlay_loader_cps_probe_set(u32 addr);
void overlay_loader_cps_probe_get(u32* pc, u64* count, u32* chosen, int* ci, int* nranges, int* validated,
                                  int* outcome, int* covering);
// Loader counters for the on-screen report and the crash report.
void overlay_loader_get_counters(u32* loads, u32* invalidations, u32* unregistered, u64* native, u64* interp,
                                 u64* stale_blocked, u32* write_pc, u32* write_addr, u32* write_size, u32* regions,
                                 u32* revalidations);
void overlay_loader_get_status(int* active, int* valid, int* regions_checked, char* root, int root_size, char* game,
                               int game_size, u32* regions, int capacity, int* nregions, u32* last_crc,
                               int* file_found);
// With PSX_RUNTIME_PERF_DIAG: the most called native entry since the last
// call and its count (every count then starts again from 0).
void overlay_loader_take_hot_native(u32* addr, u64* count);
