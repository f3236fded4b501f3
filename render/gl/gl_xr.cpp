// The OpenXR and Vulkan entry points of this program: no runtime is built
// in, so the records stay idle, enabling is refused and every operation that
// needs a session or a device answers "nothing done".
#include "render/gl/gl_xr.h"

#include <cstring>

namespace {

OpenXrInput s_input;
OpenXrHands s_hands;
OpenXrStats s_stats;
u64 s_hands_sequence = 0;

void hands_reset() {
    std::memset(&s_hands, 0, sizeof(s_hands));
    s_hands.struct_size = sizeof(OpenXrHands);
    s_hands.sequence = ++s_hands_sequence;
    s_hands.age_ms = 0xFFFFFFFFu;
}

}  // namespace

int psx_openxr_enable(int on) {
    std::memset(&s_input, 0, sizeof(s_input));
    hands_reset();
    std::memset(&s_stats, 0, sizeof(s_stats));
    s_stats.stage = "not_compiled";
    return on == 0 ? 1 : 0;
}

void psx_openxr_shutdown() {
    s_stats.enabled = 0;
    std::memset(&s_input, 0, sizeof(s_input));
    hands_reset();
}

void psx_openxr_recenter() { hands_reset(); }

int psx_openxr_session_active() {
    return s_stats.compiled && s_stats.enabled && s_stats.initialized && s_stats.running ? 1 : 0;
}

void psx_openxr_stats(OpenXrStats* out) {
    if (out) *out = s_stats;
}

int psx_openxr_input(OpenXrInput* record) {
    if (!record || record->struct_size != sizeof(OpenXrInput)) return 0;
    const u64 next = s_input.sequence + 1;
    std::memset(&s_input, 0, sizeof(s_input));
    s_input.struct_size = sizeof(OpenXrInput);
    s_input.sequence = next;
    hands_reset();
    *record = s_input;
    return 1;
}

void psx_openxr_input_snapshot(OpenXrInput* out) {
    if (out) *out = s_input;
}

int psx_openxr_hands(OpenXrHands* record) {
    if (!record || record->struct_size != sizeof(OpenXrHands)) return 0;
    *record = s_hands;
    record->struct_size = sizeof(OpenXrHands);
    record->age_ms = 0xFFFFFFFFu;
    return 1;
}

u64 psx_openxr_hands_sequence() { return s_hands_sequence; }
int psx_openxr_interp_gate(int a, int b, int c, int d) { return a && b && c && d ? 1 : 0; }
int psx_openxr_view() { return 0; }
int psx_openxr_begin(int, int, double) { return 0; }
int psx_openxr_quad(double, double, double) { return 0; }
int psx_openxr_end(int, OpenXrCopyEye) { return 0; }
void psx_openxr_pair_metadata(u64, u64) {}
void psx_openxr_native_metadata(u64) {}

// ---- Vulkan ----------------------------------------------------------------------

int vk_renderer_init_context(SDL_Window*) { return 0; }
void vk_renderer_shutdown() {}
void vk_renderer_present_cpu() {}
void vk_renderer_present_blank() {}
void vk_renderer_sync_cpu() {}
void vk_renderer_restage_vram_after_savestate() {}
void vk_renderer_set_present_mode(int) {}
void vk_renderer_set_display_aspect(int, int) {}
int vk_renderer_present_vram() { return 0; }
int vk_renderer_present_wide() { return 0; }

int vk_perf_json(char* buffer, std::size_t size) {
    if (!buffer || size < 3) return 0;
    std::memcpy(buffer, "[]", 3);
    return 2;
}

const GpuBackend* vk_backend_get() { return nullptr; }
