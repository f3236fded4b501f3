// Admission of overlay libraries: the runtime table handed to each library,
// the checks a library and its manifest must pass, and the pair table.
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_internal.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/dispatch_table.h"
#include "runtime/core/gte.h"
#include "runtime/core/icache.h"
#include "runtime/core/interp_calls.h"
#include "runtime/core/memory.h"
#include "runtime/core/pgxp.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/traps.h"
#include "runtime/devices/exceptions.h"
#include "runtime/devices/interrupts.h"
#include "runtime/gpu/widescreen.h"
#include "runtime/gpu/ws_tags.h"

std::vector<std::string> s_loaded_paths;
int s_ndlls = 0;
void (*s_dll_flush[MAX_LOADED_DLLS])() = {};
u64 s_cand_overflow = 0;
u64 s_pair_aliases = 0;
u64 s_no_manifest_exports = 0;
void* s_callbacks[52] = {};

void overlay_dispatch_call_probed(CPUState* cpu, u32 target, u32 ret);
void overlay_ci_wrapper(CPUState* cpu);
void overlay_ci_at_wrapper(CPUState* cpu, u32 at);
void overlay_cpu_charge(u32 n);
void psx_native_bad_entry(CPUState* cpu, int owner, u32 pc);

namespace {

struct OverlayLoadedPair {
    u64 pair_id;
    std::vector<OverlayManifestEntry> entries;
    int tier, provenance;
};
std::vector<OverlayLoadedPair> s_loaded_pairs;

u64 s_load_us_last = 0, s_load_us_total = 0, s_load_us_max = 0;

void* const s_pgxp_hooks[5] = {
    reinterpret_cast<void*>(&psx_pgxp_load), reinterpret_cast<void*>(&psx_pgxp_store),
    reinterpret_cast<void*>(&psx_pgxp_alu), reinterpret_cast<void*>(&psx_pgxp_muldiv),
    reinterpret_cast<void*>(&psx_pgxp_cop2)};

template <typename F>
void* fn(F f) {
    return reinterpret_cast<void*>(f);
}

bool entries_equal(const OverlayManifestEntry& a, const OverlayManifestEntry& b) {
    if (a.entry != b.entry || a.crc != b.crc || a.present != b.present || a.count != b.count) return false;
    for (int r = 0; r < a.count && r < OVL_MAX_RANGES; ++r)
        if ((a.start[r] & 0x1FFFFFFFu) != (b.start[r] & 0x1FFFFFFFu) || a.length[r] != b.length[r]) return false;
    return true;
}

// Tier from the path's folder names: "gcc" 2, "tcc" 1, else 0.
int tier_from_path(const char* path) {
    int tier = 0;
    const char* p = path;
    while (*p) {
        const char* q = p;
        while (*q && *q != '/' && *q != '\\') ++q;
        const std::size_t n = static_cast<std::size_t>(q - p);
        if (n == 3 && strncasecmp(p, "gcc", 3) == 0) return 2;
        if (n == 3 && strncasecmp(p, "tcc", 3) == 0) tier = 1;
        p = *q ? q + 1 : q;
    }
    return tier;
}

// Segment from the name of the folder holding the library.
u32 segment_from_folder(const char* path) {
    const char* end = path + std::strlen(path);
    const char* slash = end;
    while (slash > path && slash[-1] != '/' && slash[-1] != '\\') --slash;
    if (slash == path) return OVL_SEG_KSEG0;
    const char* fe = slash - 1;
    const char* fb = fe;
    while (fb > path && fb[-1] != '/' && fb[-1] != '\\') --fb;
    const std::size_t n = static_cast<std::size_t>(fe - fb);
    if (n == 9 && strncasecmp(fb, "seg-kuseg", 9) == 0) return OVL_SEG_KUSEG;
    if (n == 9 && strncasecmp(fb, "seg-kseg1", 9) == 0) return OVL_SEG_KSEG1;
    return OVL_SEG_KSEG0;
}

bool has_export(const OverlayModule& m, const char* name) {
    for (const std::string& e : m.exports)
        if (e == name) return true;
    return false;
}

}  // namespace

void overlay_callbacks_fill() {
    void** t = s_callbacks;
    t[0] = fn(&overlay_dispatch_call_probed);
    t[1] = fn(&overlay_ci_wrapper);
    t[2] = fn(&overlay_ci_at_wrapper);
    t[3] = fn(&overlay_cpu_charge);
    t[4] = fn(static_cast<void (*)(CPUState*, u32)>(&gte_execute));
    t[5] = fn(&psx_syscall);
    t[6] = fn(&psx_unknown_dispatch);
    t[7] = nullptr;
    t[8] = fn(&psx_restore_state_escape);
    t[9] = &g_psx_call_bail;
    t[10] = &g_psx_bail_first;
    t[11] = &g_psx_bail_resolved;
    t[12] = fn(&psx_ws_backdrop_x);
    t[13] = fn(&psx_ws_x_margin);
    t[14] = fn(&psx_ws_sprite_tag);
    t[15] = fn(&psx_ws_backdrop_value);
    t[16] = fn(&psx_native_bad_entry);
    t[17] = fn(&psx_cyc_load_word_slow);
    t[18] = fn(&psx_cyc_load_half_slow);
    t[19] = fn(&psx_cyc_load_byte);
    t[20] = fn(&psx_cyc_lwc2_read);
    t[21] = fn(&psx_icache_fetch);
    t[22] = fn(&psx_muldiv_set);
    t[23] = fn(&psx_muldiv_stall);
    t[24] = fn(&psx_mult_latency_s);
    t[25] = fn(&psx_mult_latency_u);
    t[26] = fn(&psx_gte_stall);
    t[27] = fn(&psx_gte_read);
    t[28] = fn(&psx_slice_block_impl);
    t[29] = fn(&gte_read_data);
    t[30] = fn(&gte_read_ctrl);
    t[31] = fn(&gte_write_data);
    t[32] = fn(&gte_write_ctrl);
    t[33] = fn(&psx_rfe_mark_escape);
    t[34] = fn(&psx_ws_player_x_bound);
    t[35] = fn(&gte_precision_store_word);
    t[36] = fn(&psx_ws_depth_bound);
    t[37] = fn(&psx_ws_plane_nx);
    t[38] = fn(&psx_ws_xclip_bound);
    t[39] = fn(&psx_ws_cull_keep_result);
    t[40] = fn(&psx_ws_aspect_cone_result);
    t[41] = fn(&psx_ws_angle_widen);
    t[42] = fn(&psx_game_text_native_ok);
    t[43] = const_cast<void**>(s_pgxp_hooks);
    t[44] = fn(&psx_ws_screen_x_bound);
    t[45] = fn(&psx_mod_function_entry);
    t[46] = &g_debug_last_store_pc;
    t[47] = fn(&psx_ws_masked_reject);
    t[48] = fn(&psx_ws_nclip_branch);
    t[49] = fn(&psx_ws_cull_scale);
    t[50] = fn(&gte_nclip_exact_sign);
    t[51] = fn(&psx_mod_instruction);
}

void overlay_library_clear_all() {
    s_loaded_paths.clear();
    s_loaded_pairs.clear();
    s_ndlls = 0;
    for (auto& f : s_dll_flush) f = nullptr;
    s_cand_overflow = s_pair_aliases = s_no_manifest_exports = 0;
    s_load_us_last = s_load_us_total = s_load_us_max = 0;
}

void* overlay_loader_callbacks() {
    overlay_callbacks_fill();
    return s_callbacks;
}

const char* overlay_loader_arch_abi() { return "linux-x64"; }

void overlay_module_release(OverlayModule* m) {
    if (!m) return;
    host_library_close(m->handle);
    delete m;
}

int loaded_pair_find(int tier, int provenance, u64 pair_id, const OverlayManifestEntry* e, int count) {
    if (provenance == -1) return -1;
    for (std::size_t i = 0; i < s_loaded_pairs.size(); ++i) {
        const OverlayLoadedPair& p = s_loaded_pairs[i];
        if (p.tier != tier || p.provenance != provenance || p.pair_id != pair_id ||
            static_cast<int>(p.entries.size()) != count)
            continue;
        bool same = true;
        for (int k = 0; k < count && same; ++k) same = entries_equal(p.entries[k], e[k]);
        if (same) return static_cast<int>(i);
    }
    return -1;
}

void loaded_pair_commit(int tier, int provenance, u64 pair_id, const OverlayManifestEntry* e, int count) {
    if (provenance == -1 || count <= 0 || s_loaded_pairs.size() >= OVL_MAX_PAIRS) return;
    if (loaded_pair_find(tier, provenance, pair_id, e, count) >= 0) return;
    s_loaded_pairs.push_back({pair_id, std::vector<OverlayManifestEntry>(e, e + count), tier, provenance});
}

void overlay_loader_get_load_timing(u64* total, u64* max, u64* last) {
    if (total) *total = s_load_us_total;
    if (max) *max = s_load_us_max;
    if (last) *last = s_load_us_last;
}

int overlay_path_is_loaded(const char* path) {
    for (const std::string& p : s_loaded_paths)
        if (overlay_path_same(p.c_str(), path)) return 1;
    return 0;
}

int load_one_dll(const char* path, OverlayModule* module) {
    auto release = [&] {
        overlay_module_release(module);
        module = nullptr;
    };
    if (s_loaded_paths.size() >= MAX_LOADED_DLLS) {
        loader_log("*** LOADED-DLL TABLE FULL (%d): refusing %s -- its region stays interpreted. Raise MAX_LOADED_DLLS.",
                   MAX_LOADED_DLLS, path);
        release();
        return 0;
    }
    int tier = tier_from_path(path);
    const int cache_index = overlay_cache_find(path);
    if (cache_index >= 0) tier = s_cache_idx[static_cast<std::size_t>(cache_index)].tier;
    const auto t0 = std::chrono::steady_clock::now();
    const std::string mpath = overlay_manifest_path(path);
    int n = 0, has_pair = 0, provenance = 0;
    u64 pair_id = 0;
    u32 segment = OVL_SEG_KSEG0;
    OverlayManifestEntry* man =
        mpath.empty() ? nullptr : parse_manifest(mpath.c_str(), &n, &pair_id, &has_pair, &provenance, &segment);
    if (!man || n <= 0) {
        loader_log("no/empty manifest %s \xE2\x80\x94 DLL left to interpreter", mpath.empty() ? path : mpath.c_str());
        std::free(man);
        release();
        return 0;
    }
    int result = 0;
    const u32 folder_segment = segment_from_folder(path);
    if (segment != folder_segment) {
        loader_log("manifest %s names segment 0x%08X, not its directory's 0x%08X -- DLL left to interpreter",
                   mpath.c_str(), segment, folder_segment);
        std::free(man);
        release();
        return 0;
    }
    const bool pair_loaded = has_pair && loaded_pair_find(tier, provenance, pair_id, man, n) >= 0;
    auto finish_timer = [&] {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
        s_load_us_last = static_cast<u64>(us.count());
        s_load_us_total += s_load_us_last;
        if (s_load_us_last > s_load_us_max) s_load_us_max = s_load_us_last;
    };
    auto refuse = [&] {
        finish_timer();
        std::free(man);
        release();
        return 0;
    };
    if (cache_index >= 0 && !pair_loaded) {
        const OverlayCacheEntry& ce = s_cache_idx[static_cast<std::size_t>(cache_index)];
        int need = n;
        if (s_cand_n >= CAND_CAP) {
            if (ce.suppressed) return refuse();
            need = ce.indexed_count > 0 ? ce.indexed_count : (ce.manifest_count > 0 ? ce.manifest_count : 1);
        }
        if (cache_entry_suppress_for_shortfall(cache_index, need)) return refuse();
    }
    // Inspect the file's exports before any of its code can run.
    if (!module) {
        HostLibraryFile file;
        std::string why;
        if (!host_library_inspect(path, &file, &why)) {
            loader_log("LoadLibrary(%s) failed: %lu (%s)", path, 0ul, why.c_str());
            return refuse();
        }
        module = new OverlayModule;
        module->exports = std::move(file.exports);
        char name[16];
        const char* missing = nullptr;
        if (!has_export(*module, "overlay_abi")) {
            loader_log("ABI/flavor mismatch in %s: dll=0x%X runtime=0x%X \xE2\x80\x94 rejecting without pathname deletion",
                       path, 0u, OVL_ABI_WORD);
        } else if (has_export(*module, "overlay_pair_id") != (has_pair != 0)) {
            loader_log("DLL/manifest pair mismatch in %s -- rejecting without deleting (publication may be in progress)",
                       path);
        } else if (!has_export(*module, "overlay_init")) {
            loader_log("no overlay_init in %s", path);
        } else {
            for (int i = 0; i < n && !missing; ++i) {
                std::snprintf(name, sizeof name, "func_%08X", man[i].entry);
                if (!has_export(*module, name)) missing = name;
            }
            if (missing) loader_log("manifest/export mismatch in %s: missing %s -- rejecting whole DLL", path, missing);
            else if (!has_export(*module, "overlay_flush_cycles"))
                loader_log("no ABI-v11 cycle flush export in %s", path);
            else missing = "";  // every check passed
        }
        if (!missing || *missing) {
            host_library_file_close(&file);
            return refuse();
        }
        module->handle = host_library_load_inspected(&file, &why);
        if (!module->handle) {
            loader_log("LoadLibrary(%s) failed: %lu (%s)", path, 1ul, why.c_str());
            return refuse();
        }
    }
    void* h = module->handle;
    auto abi = reinterpret_cast<u32 (*)()>(host_library_symbol(h, "overlay_abi"));
    const u32 abi_word = abi ? abi() : 0;
    if (abi_word != OVL_ABI_WORD) {
        loader_log("ABI/flavor mismatch in %s: dll=0x%X runtime=0x%X \xE2\x80\x94 rejecting without pathname deletion",
                   path, abi_word, OVL_ABI_WORD);
        return refuse();
    }
    auto pid = reinterpret_cast<u64 (*)()>(host_library_symbol(h, "overlay_pair_id"));
    if ((pid != nullptr) != (has_pair != 0) || (pid && pid() != pair_id)) {
        loader_log("DLL/manifest pair mismatch in %s -- rejecting without deleting (publication may be in progress)",
                   path);
        return refuse();
    }
    auto init = reinterpret_cast<void (*)(void*)>(host_library_symbol(h, "overlay_init"));
    if (!init) {
        loader_log("no overlay_init in %s", path);
        return refuse();
    }
    char name[16];
    for (int i = 0; i < n; ++i) {
        std::snprintf(name, sizeof name, "func_%08X", man[i].entry);
        if (!host_library_symbol(h, name)) {
            loader_log("manifest/export mismatch in %s: missing %s -- rejecting whole DLL", path, name);
            return refuse();
        }
    }
    auto flush = reinterpret_cast<void (*)()>(host_library_symbol(h, "overlay_flush_cycles"));
    if (!flush) {
        loader_log("no ABI-v11 cycle flush export in %s", path);
        return refuse();
    }
    if (has_pair && loaded_pair_find(tier, provenance, pair_id, man, n) >= 0) {
        ++s_pair_aliases;
        loader_log("validated duplicate overlay pair in %s -- reusing canonical candidate bundle", path);
        finish_timer();
        std::free(man);
        release();
        overlay_loader_gen_advance();
        s_loaded_paths.emplace_back(std::string(path).substr(0, OVL_PATH_MAX - 1));
        return -1;
    }
    const int owner = s_ndlls;
    if (owner >= MAX_LOADED_DLLS) {
        loader_log("overlay DLL owner table full for %s", path);
        return refuse();
    }
    if (CAND_CAP - s_cand_n < n) {
        s_cand_overflow += static_cast<u64>(n);
        loader_log("*** CANDIDATE TABLE SHORTFALL (%d): rejecting complete %s pair (%d manifest candidates); native "
                   "coverage is falling back to the interpreter",
                   CAND_CAP, path, n);
        return refuse();
    }
    if (module->exports.empty()) {
        loader_log("no export dir in %s", path);
        return refuse();
    }
    init(s_callbacks);
    s_dll_flush[owner] = flush;
    const u64 overflow_before = s_cand_overflow;
    int registered = 0;
    for (const std::string& ex : module->exports) {
        if (ex.size() != 13 || ex.compare(0, 5, "func_") != 0) continue;
        u32 v = 0;
        for (std::size_t k = 5; k < 13; ++k) {
            const char c = ex[k];
            int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
            if (d < 0) break;
            v = (v << 4) | static_cast<u32>(d);
        }
        if (!v) continue;
        int match = -1;
        for (int i = 0; i < n; ++i)
            if (man[i].entry == v) {
                match = i;
                break;
            }
        if (match < 0 || man[match].count < 1) {
            ++s_no_manifest_exports;
            continue;
        }
        auto f = reinterpret_cast<void (*)(CPUState*)>(host_library_symbol(h, ex.c_str()));
        if (f) registered += cand_register(man[match].entry & 0x1FFFFFFFu, f, &man[match], owner, tier);
    }
    if (has_pair && registered == n) loaded_pair_commit(tier, provenance, pair_id, man, n);
    if (s_cand_overflow == overflow_before)
        loader_log("loaded %s -> %d candidates (%u no-manifest)", path, registered,
                   static_cast<unsigned>(s_no_manifest_exports));
    else
        loader_log("*** CANDIDATE TABLE FULL (%d): loaded %s -> %d registered, %llu dropped; native coverage is falling "
                   "back to the interpreter. Raise CAND_CAP.",
                   CAND_CAP, path, registered, static_cast<unsigned long long>(s_cand_overflow - overflow_before));
    std::free(man);
    man = nullptr;
    if (!registered) {
        s_dll_flush[owner] = nullptr;
        finish_timer();
        release();
        return 0;
    }
    finish_timer();
    delete module;  // the library stays loaded for the rest of the run
    overlay_loader_gen_advance();
    s_loaded_paths.emplace_back(std::string(path).substr(0, OVL_PATH_MAX - 1));
    ++s_ndlls;
    result = registered;
    return result;
}
