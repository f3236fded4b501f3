// The local mouse: with no mod policy installed it only keeps keyboard
// bindings that the mouse consumed from acting until they are released.
#pragma once
#include <cstdint>

union SDL_Event;
struct SDL_Window;

struct PSXModMousePolicy {
    uint32_t struct_size;  // 32
    uint32_t mode;         // 0 no hold control, 1 right button, 2 left Alt
    int (*allowed)(uint32_t buttons);
    void (*notify)(const void* event);
    void (*sample)(uint64_t time_ns, void* sample);
};

extern "C" int psx_mod_set_local_mouse_policy(const PSXModMousePolicy* policy);
bool psx_local_mouse_installed();
void psx_local_mouse_reset();
void psx_local_mouse_clear();
void psx_local_mouse_begin(SDL_Window* window, bool live);
// True when the event must not reach the rest of the event handling.
bool psx_local_mouse_event(const SDL_Event& e);
void psx_local_mouse_pad(bool present, bool analog, uint16_t buttons, uint8_t& rx, uint8_t& ry);
