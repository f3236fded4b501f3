// Overlay capture and auto-capture until they are built: start-up settings
// are kept; nothing is captured.
#include "features/overlays/overlay_loader.h"

void overlay_capture_before_dma(u32, u32) {}
void overlay_capture_on_dma(u32, u32, const u8*) {}

#include <cstdio>
#include <cstdlib>
#include <cstring>
namespace {
constexpr std::size_t k_capture_path_limit = 768;
std::string s_capture_path;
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
void overlay_autocapture_shutdown() {}
void overlay_capture_wait_pending() {}
void overlay_capture_write_json() {}
const std::string& overlay_capture_configured_path() { return s_capture_path; }

