// The overlay code cache on disk: the index of cached libraries, the ABI
// preflight, BIOS-resident shards, rescans, publication of freshly built
// libraries and the choice of the code backend.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "features/overlays/overlay_internal.h"
#include "platform/process.h"

std::vector<OverlayCacheEntry> s_cache_idx;
std::string s_cache_dir, s_game_id;
u32 s_config_hash = 0;

namespace {

std::string s_cache_root_canon;
bool s_cache_root_canon_ok = false;
int s_backend_active = 0;

const char* k_resident_text = "corvane bios resident shard v1";

std::string base_of(const std::string& p) {
    const std::size_t s = p.rfind('/');
    return s == std::string::npos ? p : p.substr(s + 1);
}

u32 folder_segment(const std::string& folder) {
    const std::string n = base_of(folder);
    if (n.size() == 9 && strncasecmp(n.c_str(), "seg-kuseg", 9) == 0) return OVL_SEG_KUSEG;
    if (n.size() == 9 && strncasecmp(n.c_str(), "seg-kseg1", 9) == 0) return OVL_SEG_KSEG1;
    return OVL_SEG_KSEG0;
}

// Library file names of a folder, in directory order.
std::vector<std::string> library_names(const std::string& folder) {
    std::vector<std::string> out;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return out;
    while (dirent* e = ::readdir(d))
        if (psx_overlay_cache_name_parse(e->d_name, nullptr, nullptr)) out.emplace_back(e->d_name);
    ::closedir(d);
    return out;
}

void scan_one_cache_dir(const std::string& folder, u8 tier) {
    for (const std::string& name : library_names(folder)) {
        if (s_cache_idx.size() >= CACHE_IDX_CAP) {
            loader_log("*** CACHE INDEX FULL (%d): further DLLs in %s are being IGNORED \xE2\x80\x94 their regions will "
                       "run interpreted. Raise CACHE_IDX_CAP.",
                       CACHE_IDX_CAP, folder.c_str());
            return;
        }
        const std::string path = folder + "/" + name;
        if (overlay_cache_find(path.c_str()) >= 0) continue;
        OverlayCacheEntry e{};
        psx_overlay_cache_name_parse(name.c_str(), &e.region, &e.crc);
        e.segment = folder_segment(folder);
        struct stat st {};
        if (::lstat(path.c_str(), &st) == 0)
            e.modified = static_cast<u64>(st.st_mtim.tv_sec) * 1000000000ull + static_cast<u64>(st.st_mtim.tv_nsec);
        e.tier = tier;
        e.bios_resident = cache_path_is_bios_resident(path.c_str());
        e.loaded_check_len = -1;
        e.path = path;
        s_cache_idx.push_back(std::move(e));
    }
}

// Checks a library's exports from its file, then loads it and asks for its
// ABI word; 0 when it cannot be checked or loaded.
u32 preflight_abi(const std::string& path) {
    HostLibraryFile f;
    std::string why;
    if (!host_library_inspect(path, &f, &why)) return 0;
    bool abi = false, init = false, flush = false;
    for (const std::string& e : f.exports) {
        abi = abi || e == "overlay_abi";
        init = init || e == "overlay_init";
        flush = flush || e == "overlay_flush_cycles";
    }
    int n = 0;
    u32 seg = 0;
    OverlayManifestEntry* man = parse_manifest(overlay_manifest_path(path).c_str(), &n, nullptr, nullptr, nullptr, &seg);
    bool funcs = true;
    for (int i = 0; i < n && funcs; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "func_%08X", man[i].entry);
        bool found = false;
        for (const std::string& e : f.exports) found = found || e == name;
        funcs = found;
    }
    std::free(man);
    if (!abi || !init || !flush || !funcs) {
        host_library_file_close(&f);
        return 0;
    }
    void* h = host_library_load_inspected(&f, &why);
    if (!h) return 0;
    auto fn = reinterpret_cast<u32 (*)()>(host_library_symbol(h, "overlay_abi"));
    const u32 word = fn ? fn() : 0;
    host_library_close(h);
    return word;
}

void abi_preflight_sweep(const std::string& folder) {
    char marker[OVL_PATH_MAX + 32];
    std::snprintf(marker, sizeof marker, "%s/.abi_%08x.ok", folder.c_str(), OVL_ABI_WORD);
    if (::access(marker, F_OK) == 0) return;
    int stale = 0, kept = 0;
    for (const std::string& name : library_names(folder)) {
        const std::string path = folder + "/" + name;
        if (preflight_abi(path) == OVL_ABI_WORD) {
            ++kept;
            continue;
        }
        ++stale;
        const int i = overlay_cache_find(path.c_str());
        if (i >= 0) {
            s_cache_idx[static_cast<std::size_t>(i)] = std::move(s_cache_idx.back());
            s_cache_idx.pop_back();
        }
    }
    if (stale) {
        loader_log("abi preflight: rejected %d stale DLL(s), kept %d in %s", stale, kept, folder.c_str());
        return;
    }
    const int fd = ::open(marker, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
}

std::string tier_root(const char* tier) {
    return s_cache_dir + "/" + s_game_id + "/" + tier + "/" + overlay_loader_arch_abi();
}

void scan_tier_cache_dirs(const char* tier, u8 byte) {
    const std::string tag = tier_root(tier) + "/" + overlay_tag_folder_name();
    if (tag.size() > OVL_PATH_MAX - 1) return;
    scan_one_cache_dir(tag, byte);
    abi_preflight_sweep(tag);
    for (const char* sub : {"seg-kuseg", "seg-kseg1"}) {
        const std::string f = tag + "/" + sub;
        scan_one_cache_dir(f, byte);
        abi_preflight_sweep(f);
    }
}

void warn_on_cgtag_mismatch(const char* tier) {
    const std::string root = tier_root(tier), own = overlay_tag_folder_name();
    DIR* d = ::opendir(root.c_str());
    if (!d) return;
    while (dirent* e = ::readdir(d)) {
        if (std::strncmp(e->d_name, "cg", 2) != 0 || own == e->d_name) continue;
        if (library_names(root + "/" + e->d_name).empty()) continue;
        loader_log("*** OVERLAY CACHE HASH MISMATCH: this build reads %s/%s but shards exist under %s/%s. The "
                   "autocompile is writing to a DIFFERENT codegen/config hash than this runtime reads -> ALL overlays "
                   "run INTERPRETED (slow). Fix overlay_autocompile_cmd's --recompiler/--runtime-include to match "
                   "THIS build's framework.",
                   tier, own.c_str(), tier, e->d_name);
    }
    ::closedir(d);
}

bool env_flag(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && *v != '0';
}

// Canonical (symbolic links resolved) form of an existing path.
bool canonical(const std::string& path, std::string* out) {
    char buf[PATH_MAX];
    if (!::realpath(path.c_str(), buf)) return false;
    if (std::strlen(buf) >= OVL_PATH_MAX) return false;
    *out = buf;
    return true;
}

// `path` lies strictly inside `root` (byte-exact, '/' boundary).
bool inside_root(const std::string& path, const std::string& root) {
    std::string r = root;
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return path.size() > r.size() + 1 && path.compare(0, r.size(), r) == 0 && path[r.size()] == '/';
}

}  // namespace

void overlay_cache_root_forget() {
    s_cache_root_canon_ok = false;
    s_cache_root_canon.clear();
}

std::string overlay_tag_folder_name() {
    char buf[64];
    std::snprintf(buf, sizeof buf, "cg%d_%08x_gc%08x_f%u", 18, 0x0BEA7895u, s_config_hash, OVL_FLAVOUR);
    return buf;
}

int cache_path_is_bios_resident(const char* path) {
    std::string p = path;
    if (p.size() < 3) return 0;
    p = p.substr(0, p.size() - 3) + ".resident";
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return 0;
    char buf[256];
    const std::size_t n = std::fread(buf, 1, 255, f);
    std::fclose(f);
    buf[n] = 0;
    const std::size_t tl = std::strlen(k_resident_text);
    for (std::size_t i = 0; i + tl <= n; ++i)
        if (std::memcmp(buf + i, k_resident_text, tl) == 0) return 1;
    return 0;
}

int overlay_cache_find(const char* path) {
    for (std::size_t i = 0; i < s_cache_idx.size(); ++i)
        if (overlay_path_same(s_cache_idx[i].path.c_str(), path)) return static_cast<int>(i);
    return -1;
}

int cache_entry_suppress_for_shortfall(int index, int need) {
    if (need <= 0 || index < 0 || index >= static_cast<int>(s_cache_idx.size())) return 0;
    OverlayCacheEntry& e = s_cache_idx[static_cast<std::size_t>(index)];
    if (e.suppressed) return 1;
    const int free_slots = CAND_CAP - s_cand_n;
    if (free_slots >= need) return 0;
    e.suppressed = 1;
    s_cand_overflow += static_cast<u64>(need);
    loader_log("*** CANDIDATE TABLE SHORTFALL (%d): suppressing %s (%d manifest candidates, %d slots remain); native "
               "coverage is falling back to the interpreter",
               CAND_CAP, e.path.c_str(), need, free_slots);
    return 1;
}

void scan_cache_dir() {
    scan_tier_cache_dirs("gcc", 2);
    scan_tier_cache_dirs("tcc", 1);
    for (OverlayCacheEntry& e : s_cache_idx) e.bios_resident = cache_path_is_bios_resident(e.path.c_str());
    lazy_index_clear();
    overlay_exact_bitmap_clear_all();
    for (std::size_t i = 0; i < s_cache_idx.size() && !s_lazy_overflow; ++i) {
        OverlayCacheEntry& e = s_cache_idx[i];
        e.manifest_count = e.indexed_count = 0;
        e.manifest_ok = 0;
        const std::string mp = overlay_manifest_path(e.path);
        if (mp.empty()) continue;
        int n = 0;
        u32 seg = 0;
        OverlayManifestEntry* man = parse_manifest(mp.c_str(), &n, nullptr, nullptr, nullptr, &seg);
        if (!man) continue;
        if (seg != e.segment) {
            loader_log("manifest %s names segment 0x%08X, its directory 0x%08X -- left to the interpreter", mp.c_str(),
                       seg, e.segment);
            std::free(man);
            continue;
        }
        e.manifest_ok = 1;
        e.manifest_count = n;
        for (int k = 0; k < n; ++k)
            if (man[k].present && man[k].count >= 1 && !lazy_index_add(static_cast<int>(i), man[k])) break;
        std::free(man);
    }
    for (int c = 0; c < s_cand_n; ++c) overlay_exact_bitmap_set(s_cand[c].entry);
    if (s_cache_idx.empty()) {
        warn_on_cgtag_mismatch("gcc");
        warn_on_cgtag_mismatch("tcc");
    }
    if (env_flag("PSX_OVERLAY_CACHE_INVENTORY")) {
        std::fprintf(stderr, "overlay cache scan: %d shared library file(s) indexed [arch=%s]\n",
                     static_cast<int>(s_cache_idx.size()), overlay_loader_arch_abi());
        for (std::size_t i = 0; i < s_cache_idx.size(); ++i)
            std::fprintf(stderr, "  [%d] %s (region=0x%08X, functions=%d%s)\n", static_cast<int>(i),
                         base_of(s_cache_idx[i].path).c_str(), s_cache_idx[i].region, s_cache_idx[i].indexed_count,
                         s_cache_idx[i].bios_resident ? ", BIOS-resident" : "");
        std::fflush(stderr);
    }
}

int load_bios_resident_shards() {
    int shards = 0, cands = 0;
    for (std::size_t i = 0; i < s_cache_idx.size(); ++i) {
        const OverlayCacheEntry& e = s_cache_idx[i];
        if (!e.bios_resident || e.manifest_count <= 0 || e.indexed_count != e.manifest_count || e.suppressed) continue;
        if (overlay_path_is_loaded(e.path.c_str())) continue;
        const std::string path = e.path;
        const int r = load_one_dll(path.c_str(), nullptr);
        if (r > 0) {
            ++shards;
            cands += r;
        }
    }
    if (shards) loader_log("preloaded %d exact-guarded BIOS resident shard(s), %d candidates", shards, cands);
    return shards;
}

void overlay_loader_rescan() {
    if (!s_loader_active || s_load_frozen || psx_netplay_is_resimulating()) return;
    scan_cache_dir();
    load_bios_resident_shards();
    s_checked.clear();
    overlay_loader_gen_advance();
}

// ---------------------------------------------------------------- publication

struct OverlayPublication {
    OverlayModule* module;
    std::string path;
};

int published_path_valid(const char* path, std::string* out) {
    if (!path || !*path || !s_loader_active) return 0;
    if (!s_cache_root_canon_ok) {
        if (!canonical(s_cache_dir, &s_cache_root_canon)) {
            loader_log("publication rejected: cache root %s does not canonicalize", s_cache_dir.c_str());
            return 0;
        }
        s_cache_root_canon_ok = true;
    }
    std::string c;
    if (!canonical(path, &c) || !inside_root(c, s_cache_root_canon)) return 0;
    if (!psx_overlay_cache_name_parse(base_of(c).c_str(), nullptr, nullptr)) return 0;
    if (out) *out = c;
    return 1;
}

OverlayPublication* overlay_loader_prepare_published(const char* path) {
    std::string canon;
    if (!published_path_valid(path, &canon)) return nullptr;
    // The announced path itself is opened (a symbolic link as its last part
    // is refused), and the open file must still lie inside the cache root.
    HostLibraryFile f;
    std::string why;
    if (!host_library_inspect(path, &f, &why)) return nullptr;
    char proc[64], real[PATH_MAX];
    std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", f.fd);
    const ssize_t n = ::readlink(proc, real, sizeof real - 1);
    if (n <= 0 || std::string(real, static_cast<std::size_t>(n)) != canon) {
        host_library_file_close(&f);
        return nullptr;
    }
    bool abi = false, init = false, flush = false;
    for (const std::string& e : f.exports) {
        abi = abi || e == "overlay_abi";
        init = init || e == "overlay_init";
        flush = flush || e == "overlay_flush_cycles";
    }
    if (!abi || !init || !flush) {
        host_library_file_close(&f);
        return nullptr;
    }
    auto* m = new OverlayModule;
    m->exports = f.exports;
    m->handle = host_library_load_inspected(&f, &why);
    if (!m->handle) {
        delete m;
        return nullptr;
    }
    return new OverlayPublication{m, canon};
}

void overlay_loader_discard_prepared(OverlayPublication* p) {
    if (!p) return;
    overlay_module_release(p->module);
    delete p;
}

int overlay_loader_commit_published(OverlayPublication* p) {
    if (!p) return 0;
    std::string canon;
    int r = 0;
    if (s_load_frozen || psx_netplay_is_resimulating() || !published_path_valid(p->path.c_str(), &canon) ||
        overlay_path_is_loaded(canon.c_str())) {
        overlay_module_release(p->module);
    } else {
        r = load_one_dll(canon.c_str(), p->module);
    }
    delete p;
    return r;
}

// ---------------------------------------------------------------- backend

int overlay_backend_resolve(const char* name, int gcc_toolchain) {
    int code = 0;
    if (name && !std::strcmp(name, "gcc")) code = 1;
    else if (name && !std::strcmp(name, "tcc")) code = 3;
    else if (name && !std::strcmp(name, "auto-no-gcc")) code = 4;
    const char* env = std::getenv("PSX_OVERLAY_BACKEND");
    int result = -1;
    if (env && *env) {
        if (!std::strcmp(env, "gcc")) result = 1;
        else if (!std::strcmp(env, "tcc") || !std::strcmp(env, "auto-no-gcc")) result = 3;
        else if (!std::strcmp(env, "auto")) result = gcc_toolchain ? 1 : 3;
    }
    if (result < 0) {
        if (code == 4) result = 3;
        else if (code == 0) result = gcc_toolchain ? 1 : 3;
        else result = code;
    }
    s_backend_active = result;
    return result;
}

const char* overlay_backend_name(int tier) {
    switch (tier) {
    case 1: return "gcc";
    case 3: return "tcc";
    case 4: return "auto-no-gcc";
    default: return "auto";
    }
}

int overlay_backend_active() { return s_backend_active; }

int autocompile_toolchain_available() {
    static int s_answer = -1;
    if (s_answer < 0)
        s_answer = host_program_on_path("gcc") || host_program_on_path("cc") || host_program_on_path("clang");
    return s_answer;
}
