// Pad sampling: once per emulated frame the host devices become the two
// emulated pads in the serial port (button word, stick bytes, pad type),
// combined through the pad-extension resolver's callback table.
#pragma once
#include <cstdint>

#include "frontend/input/button_map.h"
#include "runtime/devices/pad_ext.h"

struct SDL_Gamepad;

struct PadSources {
    uint8_t has_device;
    uint8_t keyboard;
    uint8_t any_gamepad;
};

extern "C" void psx_stick_to_dualshock(int x, int y, int deadzone, int anti_deadzone, uint8_t* out_x, uint8_t* out_y);
extern "C" int psx_mod_read_local_pad_sticks(unsigned slot, uint8_t out[4]);

void sample_pad_into_sio(int unused);
int capture_pad_slot_view(int slot, PsxNetPad* out, bool neutral, bool raw_sticks);
int capture_pad_slot_exclusive(int slot, PsxNetPad* out, int port);
uint16_t controller_pad_buttons(const ControllerMap& map, SDL_Gamepad* gamepad, bool analog, int deadzone,
                                uint32_t suppressed);
void pad_sticks_for(const PlayerInput& player, int player_number, uint8_t out[4]);
bool dev_any_input_enabled();
void dev_any_controller_sticks(uint8_t out[4]);
void env_pad_hold_apply();
void apply_input_override_to_sio(uint16_t word);
int controller_policy_resolve_mode(int slot, int player, int configured_mode, PadSources sources,
                                   const PlayerInput& p, uint16_t buttons, const uint8_t sticks[4]);
int local_mouse_live(int unused);
// The callback table handed to the resolver.
const PadExtHostOps* pad_ext_callbacks();

// The keyboard state read this frame (SDL's, or one injected by a test).
const char* input_keyboard_state();
void input_set_keyboard_state_for_tests(const bool* state);
