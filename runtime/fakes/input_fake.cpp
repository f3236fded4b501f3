// Host input until it is built (button maps, player slots, pad sampling,
// mouse policy, key map): no pad is sampled from the host, so the serial
// port keeps the buttons it has; no gamepad is attached to a player slot.
#include "frontend/frontend_services.h"
#include "frontend/host_frontend.h"

// Hotkeys keep their defaults.
void host_keymap_load(const char*) {}
int input_begin_frame(int) { return 0; }
void input_reset_local_mouse() {}
void input_sample_pads() {}
void input_update_gamepads() {}
void input_apply_env_pad_hold() {}
void apply_input_override_to_sio(uint16_t) {}
uint32_t input_p1_gamepad_buttons() { return 0; }
int input_keymap_action_down(int) { return 0; }
int input_slot_has_gamepad(int) { return 0; }
int input_slot_rumble(int, uint16_t, uint16_t, uint32_t) { return 1; }
void input_pad_hotkey_codes(int out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = 0;
}
