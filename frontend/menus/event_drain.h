// The SDL event drain of the host frame: window close, gamepads coming and
// going, the F-key menus and the keyboard hotkeys of the host key map.
#pragma once
#include <cstdint>

union SDL_Event;

bool drain_host_events();
void fast_forward_toggle_flip();
// One event as the drain handles it.
void drain_host_event(const SDL_Event& e);
// The fast-forward multiplier of the toggle (-1 unlimited, else 2..16).
int fast_forward_toggle_multiplier();
