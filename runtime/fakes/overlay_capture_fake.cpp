// Overlay capture, auto-capture and the compile command until they are
// built: start-up settings are kept; nothing is captured or compiled.
#include "features/overlays/overlay_loader.h"
#include "platform/process.h"

void overlay_capture_before_dma(u32, u32) {}
void overlay_capture_on_dma(u32, u32, const u8*) {}

#include <cstdio>
#include <cstdlib>
#include <cstring>
namespace {
constexpr std::size_t k_capture_path_limit = 768;
std::string s_capture_path;
std::vector<std::string> s_compile_argv;
std::string s_compile_cwd;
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
void overlay_autocapture_set_enabled(int) {}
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

