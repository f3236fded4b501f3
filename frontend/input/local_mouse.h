// The local mouse policy: a mod can let the host mouse steer player 1's
// right stick. While the left button is held (and the policy allows it)
// the mouse is captured in relative mode, motion goes to the policy, an
// optional hold control is tracked, and once per frame the policy's sample
// replaces the right stick. Keyboard bindings that the mouse consumed are
// suppressed until released.
#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;

struct PSXModMouseEvent {
    uint32_t struct_size;  // 32
    uint32_t kind;         // 0 cancel, 1 capture began, 2 motion, 3 hold began, 4 hold ended
    uint64_t time_ns;
    double dx, dy;
};

struct PSXModMouseSample {
    uint32_t struct_size;  // preset 16
    uint32_t active;       // preset 0
    uint32_t x, y;         // preset 128
};

struct PSXModMousePolicy {
    uint32_t struct_size;  // 32
    uint32_t mode;         // 0 no hold control, 1 right button, 2 left Alt
    int (*allowed)(uint32_t buttons);
    void (*notify)(const PSXModMouseEvent* event);
    void (*sample)(uint64_t time_ns, PSXModMouseSample* sample);
};

namespace psx {
enum class MouseControl : int { None = 0, Left = 1, Middle = 2, Right = 3, X1 = 4, X2 = 5, Escape = 6, LeftAlt = 7 };

struct LocalMouseHost {
    uint32_t buttons;
    uint8_t live, focused, present, analog, stick_moved, start_held, hold_bound;
};

struct LocalMousePolicy {
    void* user = nullptr;
    bool (*capture)(void* user, bool on) = nullptr;
    void (*suppress)(void* user, MouseControl c) = nullptr;
    void (*notice)(void* user, const char* text) = nullptr;
    PSXModMousePolicy policy{};
    LocalMouseHost host{0xFFFF, 0, 0, 0, 0, 0, 0, 0};
    uint64_t last_update_ns = 0, last_event_ns = 0, epoch_ns = 0;
    uint8_t has_update = 0, has_event = 0, captured = 0, hold_down = 0, hold_latched = 0, left_down = 0,
            capture_pending = 0, hold_engaged = 0, bound_notice_shown = 0, fail_notice_shown = 0;

    bool installed() const { return policy.notify != nullptr; }
    bool install(const PSXModMousePolicy* p);
    void reset();
    void clear();
    void dispatch(uint32_t kind, uint64_t t, double dx, double dy);
    MouseControl hold_control() const;
    bool allowed();
    void update(uint64_t now, LocalMouseHost h);
    bool valid_time(uint64_t t, uint64_t now);
    bool control(uint64_t t, uint64_t now, MouseControl c, bool down, bool repeat);
    void sync_left(uint64_t now, bool left_held);
    void motion(uint64_t t, uint64_t now, double dx, double dy);
    void sample(uint64_t now, uint8_t& rx, uint8_t& ry);
    void disengage();
};

// The single policy object.
LocalMousePolicy& local_mouse();
// A control's keybinding code (scancode, or 512 + mouse button).
int mouse_control_code(MouseControl c);
}  // namespace psx

extern "C" int psx_mod_set_local_mouse_policy(const PSXModMousePolicy* policy);
bool psx_local_mouse_installed();
void psx_local_mouse_reset();
void psx_local_mouse_clear();
void psx_local_mouse_begin(SDL_Window* window, bool live);
// True when the event must not reach the rest of the event handling.
bool psx_local_mouse_event(const SDL_Event& e);
void psx_local_mouse_pad(bool present, bool analog, uint16_t buttons, uint8_t& rx, uint8_t& ry);
// Test seams: the clock (SDL nanoseconds) and the capture hook.
void psx_local_mouse_set_clock_for_tests(uint64_t (*now)());
void psx_local_mouse_set_capture_for_tests(bool (*capture)(void*, bool));
