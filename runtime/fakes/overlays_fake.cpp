// Overlay loader until it is built: no native overlay library is loaded.
#include "features/overlays/overlay_loader.h"
#include "platform/process.h"

void (*g_overlay_flush_pending_cycles)() = nullptr;
int g_call_unit_depth = 0;

int overlay_loader_dispatch(CPUState*, u32) { return 0; }
int overlay_loader_call_native(CPUState*, u32) { return 0; }
int overlay_loader_is_candidate(u32) { return 0; }
u32 overlay_loader_native_inprogress() { return 0; }
u32 psx_overlay_resident_crc_at(u32, u32* crc) {
    if (crc) *crc = 0;
    return 0;
}
void overlay_loader_note_code_write() {}
void overlay_loader_active_write_check(u32, u32) {}
void overlay_loader_resync_validation_after_restore() {}
int overlay_loader_shadow_native_thread_switch_bail() { return 0; }
void overlay_loader_shadow_scheduler_escape_fixup() {}

const char* overlay_loader_arch_abi() { return "linux-x64"; }
static void* s_callbacks[64];
void* overlay_loader_callbacks() { return s_callbacks; }
int autocompile_toolchain_available() {
    static int s_answer = -1;
    if (s_answer < 0)
        s_answer = host_program_on_path("gcc") || host_program_on_path("cc") || host_program_on_path("clang");
    return s_answer;
}
int psx_overlay_shadow_diff_active() { return 0; }
void overlay_loader_shadow_escape_fixup(u64) {}
void overlay_capture_before_dma(u32, u32) {}
void overlay_capture_on_dma(u32, u32, const u8*) {}

// Start-up of the overlay services: settings are kept; nothing is captured,
// loaded or compiled yet.
#include <cstdio>
#include <cstdlib>
#include <cstring>
namespace {
constexpr std::size_t k_capture_path_limit = 768;
std::string s_capture_path;
std::vector<std::string> s_compile_argv;
std::string s_compile_cwd;
std::vector<u32> s_native_block;
int s_backend_tier = 0;
}  // namespace
int overlay_capture_set_path(const char* path) {
    const std::string p = path && *path ? path : "overlay_captures.json";
    if (p.size() >= k_capture_path_limit) {
        std::fprintf(stderr, "corvane: overlay capture path is too long (%zu bytes)\n", p.size());
        return 0;
    }
    s_capture_path = p;
    return 1;
}
void overlay_capture_set_enabled(int) {}
void overlay_capture_configure_history(int, const char*, const char*) {}
void overlay_loader_init(const char*, const char*, u32) {}
int overlay_loader_native_block_add(u32 pc) {
    pc &= 0x1FFFFFFFu;
    for (u32 x : s_native_block)
        if (x == pc) return static_cast<int>(s_native_block.size());
    if (s_native_block.size() >= 64) return -1;
    s_native_block.push_back(pc);
    return static_cast<int>(s_native_block.size());
}
void overlay_autocapture_set_enabled(int) {}
int overlay_backend_resolve(const char* name, int gcc_toolchain) {
    const char* env = std::getenv("PSX_OVERLAY_BACKEND");
    if (env && (!std::strcmp(env, "gcc") || !std::strcmp(env, "tcc") || !std::strcmp(env, "auto-no-gcc") ||
                !std::strcmp(env, "auto")))
        name = env;
    if (name && !std::strcmp(name, "gcc")) s_backend_tier = 1;
    else if (name && (!std::strcmp(name, "tcc") || !std::strcmp(name, "auto-no-gcc"))) s_backend_tier = 3;
    else s_backend_tier = gcc_toolchain ? 1 : 3;
    return s_backend_tier;
}
const char* overlay_backend_name(int tier) {
    switch (tier) {
    case 1: return "gcc";
    case 3: return "tcc";
    case 4: return "auto-no-gcc";
    default: return "auto";
    }
}
void autocompile_set_cache_paths(const char*, const char*) {}
int autocompile_configure_argv(const std::vector<std::string>& argv, const char* cwd) {
    s_compile_argv = argv;
    s_compile_cwd = cwd ? cwd : "";
    if (argv.empty() || !(host_is_regular_file(argv[0]) || host_program_on_path(argv[0].c_str())))
        std::fprintf(stderr, "corvane: overlay autocompile interpreter '%s' does not resolve on PATH \xE2\x80\x94 every "
                             "compile run will fail.\n",
                     argv.empty() ? "" : argv[0].c_str());
    return 1;
}
int code_provider_init(const char* backend, int gcc_toolchain) { return overlay_backend_resolve(backend, gcc_toolchain); }
void autocompile_shutdown() {}
void overlay_autocapture_shutdown() {}
void overlay_capture_wait_pending() {}
void overlay_capture_write_json() {}
const std::vector<std::string>& autocompile_configured_argv() { return s_compile_argv; }
const std::string& overlay_capture_configured_path() { return s_capture_path; }

// No overlay library is ever registered; the freeze flag is only kept.
namespace {
int s_load_frozen = 0;
}  // namespace
void overlay_loader_set_load_freeze(int frozen) { s_load_frozen = frozen ? 1 : 0; }
int overlay_loader_load_frozen() { return s_load_frozen; }
int overlay_loader_registered_count() { return 0; }
void overlay_loader_clear_lazy_miss() {}
