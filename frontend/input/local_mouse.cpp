// The local mouse policy's host side. A registered policy is validated and
// kept; the frontend never captures the mouse for it (the capture state
// machine is not part of this program yet), so it only receives its cancel
// events. Without a policy, key and button events of controls that the
// mouse consumed are swallowed until released.
#include "frontend/input/local_mouse.h"

#include <SDL3/SDL.h>

#include <cstdio>

#include "frontend/input/keybinds.h"

namespace {
constexpr uint32_t k_policy_size = 32;
constexpr uint32_t k_mode_max = 2;

struct MouseEventRecord {
    uint32_t struct_size;
    uint32_t kind;
    uint64_t time_ns;
    double dx, dy;
};

PSXModMousePolicy s_policy{};
SDL_Window* s_window = nullptr;

void send_cancel() {
    if (!s_policy.notify) return;
    const MouseEventRecord e{sizeof(MouseEventRecord), 0, 0, 0.0, 0.0};
    s_policy.notify(&e);
}
}  // namespace

extern "C" int psx_mod_set_local_mouse_policy(const PSXModMousePolicy* p) {
    if (!p || s_policy.notify || p->struct_size != k_policy_size || p->mode > k_mode_max || !p->allowed ||
        !p->notify || !p->sample) {
        std::fprintf(stderr,
                     "corvane: local mouse policy rejected (null/invalid, struct_size %u expected %u, or one is "
                     "already registered)\n",
                     p ? p->struct_size : 0u, k_policy_size);
        return 0;
    }
    s_policy = *p;
    send_cancel();
    return 1;
}

bool psx_local_mouse_installed() { return s_policy.notify != nullptr; }
void psx_local_mouse_reset() { send_cancel(); }
void psx_local_mouse_clear() {
    s_policy = PSXModMousePolicy{};
    s_window = nullptr;
}

void psx_local_mouse_begin(SDL_Window* window, bool) {
    if (!psx_local_mouse_installed()) return;
    if (window != s_window) send_cancel();
    s_window = window;
}

bool psx_local_mouse_event(const SDL_Event& e) {
    if (psx_local_mouse_installed()) return false;
    unsigned code = 0;
    bool release = false;
    switch (e.type) {
    case SDL_EVENT_KEY_DOWN:
    case SDL_EVENT_KEY_UP:
        code = static_cast<unsigned>(e.key.scancode);
        release = e.type == SDL_EVENT_KEY_UP;
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
        code = e.button.button >= 1 && e.button.button <= 5 ? k_keybind_mouse_base + e.button.button : 0;
        release = e.type == SDL_EVENT_MOUSE_BUTTON_UP;
        break;
    default:
        return false;
    }
    const bool suppressed = psx_keybinds_control_suppressed(1, code) != 0;
    if (release) psx_keybinds_release_control(1, code);
    return suppressed;
}

void psx_local_mouse_pad(bool, bool, uint16_t, uint8_t&, uint8_t&) {}
