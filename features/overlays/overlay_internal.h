// Shared state of the overlay loader's files: the manifest reader, the
// library admission, the candidate tables, the code cache and the dispatch.
#pragma once
#include <string>
#include <vector>

#include "features/overlays/overlay_loader.h"
#include "platform/library.h"

// ABI word every overlay library must return: flavour 2, revision 30.
constexpr u32 OVL_ABI_WORD = 0x0002001Eu;
constexpr u32 OVL_FLAVOUR = 2;
constexpr int OVL_MAX_RANGES = 16;
constexpr int MAX_LOADED_DLLS = 4096;
constexpr int OVL_MAX_PAIRS = 4096;
constexpr int CAND_CAP = 32768;
constexpr int CACHE_IDX_CAP = 4096;
constexpr int OVL_LAZY_CAP = 65536;
constexpr int OVL_PATH_MAX = 768;
constexpr u32 OVL_SEG_KUSEG = 0x00000000u, OVL_SEG_KSEG0 = 0x80000000u, OVL_SEG_KSEG1 = 0xA0000000u;

struct OverlayManifestEntry {
    u32 entry;
    u32 crc;
    u32 present;
    u32 start[OVL_MAX_RANGES];
    u32 length[OVL_MAX_RANGES];
    i32 count;
};

// ---- manifest and names (overlay_manifest.cpp) ----
// Heap array (free with std::free) of the manifest's functions in file
// order, or null when the file is missing or invalid.
OverlayManifestEntry* parse_manifest(const char* path, int* count, u64* pair_id, int* has_pair_id, int* provenance,
                                     u32* segment);
// The same reader over bytes in memory (the fuzz target's entry).
OverlayManifestEntry* parse_manifest_bytes(const char* data, std::size_t size, int* count, u64* pair_id,
                                           int* has_pair_id, int* provenance, u32* segment);
int man_structurally_valid(const OverlayManifestEntry* e);
int parse_hex8(const char* text, u32* out);
// Library file names RRRRRRRR_CCCCCCCC.so or RRRRRRRR_CCCCCCCC_XXXXXXXX.so.
int psx_overlay_cache_name_parse(const char* name, u32* region, u32* crc);
// Manifest path of a library: its final ".so" replaced by ".ranges"; empty
// when the path does not end in ".so".
std::string overlay_manifest_path(const std::string& library_path);
void loader_log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Case-insensitive path equality with '/' and '\' taken as equal.
int overlay_path_same(const char* a, const char* b);
int psx_netplay_is_resimulating();

// ---- admission (overlay_library.cpp) ----
// A library already opened and checked (publication), handed to admission.
struct OverlayModule {
    void* handle = nullptr;
    std::vector<std::string> exports;
};
void overlay_module_release(OverlayModule* m);
int load_one_dll(const char* path, OverlayModule* module);
int loaded_pair_find(int tier, int provenance, u64 pair_id, const OverlayManifestEntry* e, int count);
void loaded_pair_commit(int tier, int provenance, u64 pair_id, const OverlayManifestEntry* e, int count);
extern std::vector<std::string> s_loaded_paths;
extern int s_ndlls;
extern void (*s_dll_flush[MAX_LOADED_DLLS])();
extern u64 s_cand_overflow;
extern u64 s_pair_aliases;
extern u64 s_no_manifest_exports;
int overlay_path_is_loaded(const char* path);

// ---- candidates (overlay_candidates.cpp) ----
struct OverlayCandidate {
    u32 entry;
    u32 segment;
    void (*function)(CPUState*);
    u32 start[OVL_MAX_RANGES];
    u32 length[OVL_MAX_RANGES];
    i32 count;
    u32 crc;
    u32 val_gen;
    i32 state;  // 0 validated, 1 stale, 2 blacklisted
    i32 owner;
    u8 tier;
    i32 next;
    u32 diff_passes;
    u32 device_touch;
};
extern OverlayCandidate* s_cand;
extern int s_cand_n;
extern int s_valid_count;
extern int s_loader_active;
extern int s_load_frozen;
extern u32 s_last_crc;
struct OverlayCandidateCounters {
    u64 invalidations, revalidations, stale_blocked, rehashes, rehash_misses, gen_fastpath, selfmod;
    u32 selfmod_pc, selfmod_addr, selfmod_size;
};
extern OverlayCandidateCounters s_cc;
int cand_register(u32 phys_entry, void (*fn)(CPUState*), const OverlayManifestEntry* e, int owner, int tier);
int ranges_delay_slots_hashed(const u32* starts, const u32* lengths, int count);
// First candidate of the chain of a physical entry, or -1.
int overlay_idx_first(u32 phys);
enum OverlayValidateMode { OVL_VALIDATE_EXACT, OVL_VALIDATE_RANGE, OVL_VALIDATE_DISPATCH_RANGE };
int overlay_cand_validate(int ci, int mode);
int overlay_find_by_range(u32 segment, u32 phys);
int range_candidate_matches(int ci, u32 segment, u32 phys);
int try_load_region(u32 segment, u32 phys);
void overlay_candidates_reset();
void overlay_candidates_clear_all();
void overlay_library_clear_all();
void overlay_exact_bitmap_set(u32 phys);
void overlay_exact_bitmap_clear_all();
// Lazy manifest index.
struct OverlayLazyRecord {
    i32 cache_index;
    OverlayManifestEntry e;
    u32 val_gen;
    u8 state;  // 0 matches, 1 does not, 0xFF not hashed yet
    i32 next_hash;
    i32 next_bundle;
};
extern std::vector<OverlayLazyRecord> s_lazy_man;
extern int s_lazy_overflow;
void lazy_index_clear();
// Adds one manifest entry of cache entry ci; 0 when an index is full.
int lazy_index_add(int ci, const OverlayManifestEntry& e);
int lazy_find_exact(u32 guest_addr);
int lazy_man_matches(OverlayLazyRecord* r);
// Miss cache.
int overlay_miss_cached(u32 addr);
void overlay_miss_store(u32 addr);
void overlay_loader_gen_advance();
extern u32 s_lazy_loader_gen;
extern std::vector<u32> s_checked;

// ---- code cache (overlay_code_cache.cpp) ----
struct OverlayCacheEntry {
    u32 region, crc, segment;
    u64 modified;
    i32 manifest_count, indexed_count;
    u8 tier, manifest_ok, load_failed;
    i32 bios_resident, suppressed, loaded_check_len, loaded_check;
    std::string path;
};
extern std::vector<OverlayCacheEntry> s_cache_idx;
extern std::string s_cache_dir, s_game_id;
extern u32 s_config_hash;
int overlay_cache_find(const char* path);
int cache_entry_suppress_for_shortfall(int index, int need);
void scan_cache_dir();
int load_bios_resident_shards();
std::string overlay_tag_folder_name();
void overlay_cache_root_forget();

// ---- dispatch (overlay_dispatch.cpp) ----
extern int s_active_stack[64];
extern int s_active_depth;
extern u32 s_native_inprogress;
extern int s_native_exec;
extern int g_native_bad_entry;
extern void* s_callbacks[52];
void overlay_callbacks_fill();
int cache_path_is_bios_resident(const char* path);
struct OverlayPublication;
int published_path_valid(const char* path, std::string* out);
OverlayPublication* overlay_loader_prepare_published(const char* path);
int overlay_loader_commit_published(OverlayPublication* p);
void overlay_loader_discard_prepared(OverlayPublication* p);

// ---- shadow comparison (overlay_shadow.cpp) ----
extern int s_suppress_irq;
extern u64 s_irq_callcount, s_irq_suppressed, s_interior_gated;
extern int s_diff_mode;
extern u32 s_diff_addr;
extern int s_in_shadow;
extern int s_shadow_cand;  // candidate whose native replay runs, -1 outside
// Candidate ci relates to the diff target address.
bool overlay_shadow_related(int ci);
// Runs a at ci in the interpreter for real and natively on a copy, compares.
int overlay_shadow_run(CPUState* cpu, int ci, u32 a);
void overlay_shadow_reset();
