#include "runtime/bios/bios_module.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "diagnostics/diag_services.h"
#include "features/mods/mod_runtime.h"
#include "features/overlays/overlay_loader.h"
#include "platform/library.h"
#include "platform/process.h"
#include "runtime/cdrom/digest.h"
#include "runtime/bios/bios_dispatch.h"
#include "runtime/bios/bios_unit.h"
#include "runtime/core/code_integrity.h"
#include "runtime/core/dirty_ram.h"
#include "runtime/core/memory.h"
#include "runtime/core/pending_services.h"
#include "runtime/core/scheduler_services.h"
#include "runtime/core/traps.h"
#include "runtime/devices/interrupts.h"

// Published CRC-32 values of the four retail images.
const PsxKnownBiosImage psx_known_bios_images[4] = {
    {"SCPH1001", "SCPH-1001", 0x37157331u, PSX_BIOS_MODULE_SIZE},
    {"SCPH5500", "SCPH-5500", 0xFF3EEB8Cu, PSX_BIOS_MODULE_SIZE},
    {"SCPH5501", "SCPH-5501", 0x8D8CB7E4u, PSX_BIOS_MODULE_SIZE},
    {"SCPH5552", "SCPH-5552", 0xD786F0B9u, PSX_BIOS_MODULE_SIZE},
};

static constexpr u32 k_max_image_bytes = 0x800000u;
static constexpr size_t k_cache_path_max = 1400;
static constexpr size_t k_command_max = 6142;
static constexpr size_t k_line_max = 1023;

static char s_last_message[512];
static PsxBiosModuleProgressFn s_progress = nullptr;
static void* s_progress_ctx = nullptr;

static void note(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
static void note(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(s_last_message, sizeof s_last_message, fmt, ap);
    va_end(ap);
    std::printf("psx_bios_module: %s\n", s_last_message);
    std::fflush(stdout);
}

static void set_error(char* err, u32 err_size, const std::string& text) {
    if (!err || !err_size) return;
    size_t n = text.size() < err_size - 1 ? text.size() : err_size - 1;
    std::memcpy(err, text.data(), n);
    err[n] = '\0';
}

static const PsxBiosBackend* fail(char* err, u32 err_size, const std::string& text) {
    set_error(err, err_size, text);
    return nullptr;
}

void psx_bios_module_set_progress(PsxBiosModuleProgressFn fn, void* ctx) {
    s_progress = fn;
    s_progress_ctx = ctx;
}

const char* psx_bios_module_last_message() { return s_last_message; }

// ---------------------------------------------------------------- toolchain

struct PsxBiosToolchain {
    std::string toolchain_dir, python_path, builder_path, recompiler_path, tcc_path, gcc_path;
    bool tcc_ok = false;
    bool use_gcc = false;
};

static bool probe_toolchain(const char* root, PsxBiosToolchain* tc) {
    *tc = PsxBiosToolchain{};
    if (!root || !*root) return false;
    tc->toolchain_dir = std::string(root) + "/overlay_toolchain";
    tc->python_path = tc->toolchain_dir + "/python/python";
    tc->builder_path = tc->toolchain_dir + "/bios_module_build.py";
    tc->recompiler_path = tc->toolchain_dir + "/corvane-bios";
    tc->tcc_path = tc->toolchain_dir + "/tcc/tcc";
    if (!host_is_regular_file(tc->python_path) || !host_is_regular_file(tc->builder_path) ||
        !host_is_regular_file(tc->recompiler_path))
        return false;
    tc->tcc_ok = host_is_regular_file(tc->tcc_path);
    if (FILE* f = std::fopen((tc->toolchain_dir + "/compiler.txt").c_str(), "r")) {
        char line[1100] = {};
        if (std::fgets(line, sizeof line, f)) {
            size_t n = std::strlen(line);
            while (n && (line[n - 1] == '\n' || line[n - 1] == '\r' || line[n - 1] == ' ')) line[--n] = '\0';
            if (host_is_regular_file(line)) tc->gcc_path = line;
        }
        std::fclose(f);
    }
    if (!tc->gcc_path.empty()) {
        tc->use_gcc = true;
        return true;
    }
    tc->use_gcc = autocompile_toolchain_available() != 0;
    return tc->use_gcc || tc->tcc_ok;
}

int psx_bios_module_supported(const char* root) {
    PsxBiosToolchain tc;
    return psx_bios_bundled() && probe_toolchain(root, &tc) ? 1 : 0;
}

// ---------------------------------------------------------------- identity and cache

static bool read_identity(const char* path, u32* crc, u32* size) {
    if (!path) return false;
    FILE* f = std::fopen(path, "rb");
    if (!f) return false;
    struct stat st;
    if (::fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > k_max_image_bytes) {
        std::fclose(f);
        return false;
    }
    std::vector<unsigned char> data(static_cast<size_t>(st.st_size));
    bool ok = std::fread(data.data(), 1, data.size(), f) == data.size();
    std::fclose(f);
    if (!ok) return false;
    *crc = crc32_compute(data.data(), data.size());
    *size = static_cast<u32>(data.size());
    return true;
}

static const PsxKnownBiosImage* known_profile(u32 crc, u32 size) {
    if (size != PSX_BIOS_MODULE_SIZE) return nullptr;
    for (const PsxKnownBiosImage& k : psx_known_bios_images)
        if (k.crc32 == crc) return &k;
    return nullptr;
}

const char* psx_bios_module_known_id(u32 crc32, u32 size) {
    const PsxKnownBiosImage* k = known_profile(crc32, size);
    return k ? k->model : nullptr;
}

int psx_bios_module_cache_path(const char* root, const char* id, u32 crc32, char* buf, u32 buf_size) {
    if (!root || !id || !buf || !buf_size) return 0;
    int n = std::snprintf(buf, buf_size, "%s/cache/bios/%s/bm%d_%08x_f%d/%s_%08X.so", root, overlay_loader_arch_abi(), 2,
                          PSX_CODEGEN_HASH, 2, id, crc32);
    return n > 0 && static_cast<u32>(n) < buf_size ? 1 : 0;
}

int psx_bios_module_is_cached(const char* bios_path, const char* root) {
    u32 crc = 0, size = 0;
    if (!read_identity(bios_path, &crc, &size)) return 0;
    const PsxKnownBiosImage* k = known_profile(crc, size);
    char path[k_cache_path_max];
    return k && psx_bios_module_cache_path(root, k->id, crc, path, sizeof path) && host_is_regular_file(path) ? 1 : 0;
}

// ---------------------------------------------------------------- loading

void psx_bios_module_fill_callbacks(PsxBiosModuleCallbacks* t) {
    std::memset(t, 0, sizeof *t);
    t->size = sizeof *t;
    void** s = t->slots - 1;  // s[n] is slot n
    s[1] = reinterpret_cast<void*>(&psx_arith_overflow);
    s[2] = reinterpret_cast<void*>(&psx_break);
    s[3] = reinterpret_cast<void*>(&psx_unaligned_access);
    s[4] = reinterpret_cast<void*>(&psx_rfe_escape_check);
    s[5] = reinterpret_cast<void*>(&dirty_ram_dispatch);
    s[6] = reinterpret_cast<void*>(&dirty_ram_is_dirty);
    s[7] = reinterpret_cast<void*>(&dirty_ram_text_native_ok);
    s[8] = reinterpret_cast<void*>(&psx_kernel_bless_dispatchable);
    s[9] = reinterpret_cast<void*>(&psx_game_address_in_text);
    s[10] = reinterpret_cast<void*>(&fntrace_is_game_started);
    s[11] = reinterpret_cast<void*>(&fntrace_record);
    s[12] = reinterpret_cast<void*>(&debug_server_trace_dispatch);
    s[13] = reinterpret_cast<void*>(&debug_server_log_probe);
    s[14] = reinterpret_cast<void*>(&psx_segment_miss_record_kind);
    s[15] = &g_psx_bios_hle_hook;
    s[16] = &g_psx_dispatch_depth;
    s[17] = &g_dispatch_static_hits;
    s[18] = &g_debug_current_func_addr;
    s[19] = &g_psx_bail_flattened;
    s[20] = &g_psx_ram_mask;
    s[21] = &s_frame_count;
    s[22] = &g_psx_mod_guest_functions;
    s[23] = reinterpret_cast<void*>(&psx_mod_dispatch_guest_function);
}

using AbiFn = u32 (*)();
using InitFn = int (*)(void*, PsxBiosModuleCallbacks*);
using BackendFn = const PsxBiosBackend* (*)();

const PsxBiosBackend* psx_bios_module_load(const char* module_path, char* err, u32 err_size) {
    if (!module_path || !*module_path || !host_is_regular_file(module_path))
        return fail(err, err_size, "module file missing");
    std::string why;
    void* lib = host_library_open(module_path, &why);
    if (!lib) return fail(err, err_size, "dlopen failed (" + why + ")");
    char text[128];
    auto refuse = [&](const char* msg) {
        host_library_close(lib);
        return fail(err, err_size, msg);
    };
    auto abi = reinterpret_cast<AbiFn>(host_library_symbol(lib, "psx_bios_module_abi"));
    auto hash = reinterpret_cast<AbiFn>(host_library_symbol(lib, "psx_bios_module_codegen_hash"));
    auto init = reinterpret_cast<InitFn>(host_library_symbol(lib, "psx_bios_module_init"));
    auto backend_fn = reinterpret_cast<BackendFn>(host_library_symbol(lib, "psx_bios_module_backend"));
    if (!abi || !hash || !init || !backend_fn) return refuse("not a BIOS module (exports missing)");
    if (u32 a = abi(); a != PSX_BIOS_MODULE_ABI) {
        std::snprintf(text, sizeof text, "ABI tag %08x != host %08x", a, PSX_BIOS_MODULE_ABI);
        return refuse(text);
    }
    if (u32 h = hash(); h != PSX_CODEGEN_HASH) {
        std::snprintf(text, sizeof text, "codegen hash %08x != host %08x", h, PSX_CODEGEN_HASH);
        return refuse(text);
    }
    PsxBiosModuleCallbacks table;
    psx_bios_module_fill_callbacks(&table);
    if (!init(overlay_loader_callbacks(), &table)) return refuse("module init refused the callback tables");
    const PsxBiosBackend* b = backend_fn();
    if (!b || !b->image || !b->dispatch || !b->dispatch_call) return refuse("module descriptor incomplete");
    if (!psx_bios_register(b)) return refuse("backend registry full");
    note("loaded %s (%s, CRC %08X)", module_path, b->image->image_id ? b->image->image_id : "?", b->image->crc32);
    return b;
}

// ---------------------------------------------------------------- building

float psx_bios_module_line_progress(const char* line, char* text, u32 text_size) {
    while (*line == ' ') ++line;
    if (!*line || std::strstr(line, "opcode 0x2F")) return -1.0f;
    struct Step { const char* prefix; float fraction; const char* shown; };
    static const Step steps[] = {
        {"dump:", 0.05f, nullptr},
        {"emit:", 0.15f, "Recompiling your BIOS image\u2026"},
        {"compile:", 0.30f, "Compiling the BIOS backend (this is the long step)\u2026"},
        {"self-check:", 0.90f, "Checking the built backend\u2026"},
        {"PSX_BIOS_MODULE_PUBLISHED", 1.0f, "BIOS backend ready."},
    };
    float fraction = -1.0f;
    const char* shown = nullptr;
    for (const Step& s : steps)
        if (std::strncmp(line, s.prefix, std::strlen(s.prefix)) == 0) {
            fraction = s.fraction;
            shown = s.shown;
            break;
        }
    if (text && text_size) {
        if (shown) {
            std::snprintf(text, text_size, "%s", shown);
        } else {
            size_t n = std::strlen(line);
            while (n && (line[n - 1] == '\r' || line[n - 1] == '\n')) --n;
            if (n > 199) n = 199;
            if (n > text_size - 1) n = text_size - 1;
            std::memcpy(text, line, n);
            text[n] = '\0';
        }
    }
    return fraction;
}

static void report_line(const std::string& line) {
    char text[256];
    float fraction = psx_bios_module_line_progress(line.c_str(), text, sizeof text);
    if (!s_progress || (line.find_first_not_of(' ') == std::string::npos) || line.find("opcode 0x2F") != std::string::npos)
        return;
    s_progress(s_progress_ctx, fraction, text);
}

// Builder output: copied to standard output and cut into lines for the
// progress report (at line feeds, or every 1,023 characters).
struct LineSplitter {
    std::string line;
};

static void on_builder_output(const char* data, size_t size, void* ctx) {
    auto* ls = static_cast<LineSplitter*>(ctx);
    std::fwrite(data, 1, size, stdout);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == '\n') {
            report_line(ls->line);
            ls->line.clear();
            continue;
        }
        ls->line.push_back(data[i]);
        if (ls->line.size() >= k_line_max) {
            report_line(ls->line);
            ls->line.clear();
        }
    }
}

static bool build_module(const PsxBiosToolchain& tc, const char* bios_path, const char* id, const char* out_path,
                         std::string* error) {
    const char* compiler = tc.use_gcc ? "gcc" : "tcc";
    std::vector<std::string> argv = {tc.python_path, tc.builder_path, "--dump", bios_path, "--toolchain",
                                     tc.toolchain_dir, "--stem", id, "--out", out_path, "--flavor", "2",
                                     "--arch-abi", overlay_loader_arch_abi(), "--compiler", compiler};
    if (!tc.use_gcc) {
        argv.push_back("--tcc");
        argv.push_back(tc.tcc_path);
    } else if (!tc.gcc_path.empty()) {
        argv.push_back("--gcc");
        argv.push_back(tc.gcc_path);
    }
    // The command as shown in the log: paths quoted, one space apart.
    std::string shown;
    for (size_t i = 0; i < argv.size(); ++i) {
        bool quote = i < 2 || (i > 2 && i % 2 == 1 && argv[i - 1] != "--stem" && argv[i - 1] != "--flavor" &&
                               argv[i - 1] != "--arch-abi" && argv[i - 1] != "--compiler");
        if (i) shown += ' ';
        shown += quote ? "\"" + argv[i] + "\"" : argv[i];
    }
    if (shown.size() > k_command_max) {
        *error = "build command too long";
        return false;
    }
    note("building %s backend from %s with %s (one-time; this can take a while)", id, bios_path, compiler);
    if (s_progress) s_progress(s_progress_ctx, 0.02f, "Starting the BIOS build\u2026");
    std::printf("psx_bios_module: %s\n", shown.c_str());
    std::fflush(stdout);
    LineSplitter ls;
    int rc = host_run_capture(argv, &on_builder_output, &ls, PSX_BIOS_MODULE_BUILD_TIMEOUT, true);
    if (!ls.line.empty()) report_line(ls.line);
    std::fflush(stdout);
    if (rc == HOST_PROCESS_TIMED_OUT) {
        *error = "bios_module_build.py timed out after " + std::to_string(PSX_BIOS_MODULE_BUILD_TIMEOUT) + " s";
        return false;
    }
    if (rc != 0) {
        *error = "bios_module_build.py exited " + std::to_string(rc < 0 ? -1 : rc) + " (see log above)";
        return false;
    }
    if (!host_is_regular_file(out_path)) {
        *error = "builder reported success but wrote no module";
        return false;
    }
    return true;
}

static void mkdirs(const std::string& path) {
    if (path.size() >= 1200) return;
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' || path[i] == '\\') ::mkdir(path.substr(0, i).c_str(), 0755);
}

const PsxBiosBackend* psx_bios_module_acquire(const char* bios_path, const char* root, int build_allowed, char* err,
                                              u32 err_size) {
    if (!psx_bios_bundled()) return fail(err, err_size, "no bundled backend (setup host)");
    u32 crc = 0, size = 0;
    if (!read_identity(bios_path, &crc, &size)) return fail(err, err_size, "cannot read the BIOS file");
    const PsxKnownBiosImage* k = known_profile(crc, size);
    if (!k) return fail(err, err_size, "no shipped profile matches this image (size/CRC)");
    for (u32 i = 0; i < psx_bios_registry_seeded_count(); ++i) {
        const PsxBiosImage* img = psx_bios_registry[i]->image;
        if (img->crc32 == crc && img->size == PSX_BIOS_MODULE_SIZE) return psx_bios_registry[i];
    }
    char path[k_cache_path_max];
    if (!psx_bios_module_cache_path(root, k->id, crc, path, sizeof path)) return fail(err, err_size, "cache path too long");
    if (host_is_regular_file(path)) {
        char why[256] = {};
        if (const PsxBiosBackend* b = psx_bios_module_load(path, why, sizeof why)) return b;
        // A module that no longer loads is replaced only by a new build: while
        // building is not allowed the file stays for a later run that may.
        if (!build_allowed) return fail(err, err_size, std::string("not built yet (cached module rejected: ") + why + ")");
        note("cached module %s rejected: %s (rebuilding)", path, why);
        std::remove(path);
    }
    if (!build_allowed) return fail(err, err_size, "not built yet");
    PsxBiosToolchain tc;
    if (!probe_toolchain(root, &tc)) return fail(err, err_size, "no overlay toolchain beside the executable (or no compiler)");
    mkdirs(path);
    std::string error;
    if (!build_module(tc, bios_path, k->id, path, &error)) return fail(err, err_size, error);
    char why[256] = {};
    if (const PsxBiosBackend* b = psx_bios_module_load(path, why, sizeof why)) return b;
    return fail(err, err_size, std::string("freshly built module rejected: ") + why);
}
