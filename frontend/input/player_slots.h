// The two local player slots: which host device plays each emulated pad
// (none, keyboard or a gamepad by GUID), analog or digital, the stick
// deadzone, and the SDL gamepad each slot holds open.
#pragma once
#include <cstdint>

struct SDL_Gamepad;

struct PlayerInput {
    int32_t kind;  // 0 none, 1 keyboard, 2 gamepad
    char guid[40];
    int32_t mode;      // 1 analog, 2 digital
    int32_t deadzone;  // 0 means controller_deadzone
    SDL_Gamepad* gamepad;
    int32_t instance_id;
    int32_t preferred_instance_id;
    uint8_t rumble_small;
    uint8_t rumble_large;
    uint8_t rumble_sent;
    uint8_t rumble_error_reported;
    uint8_t is_wheel;
};

enum : int32_t { PLAYER_NONE = 0, PLAYER_KEYBOARD = 1, PLAYER_GAMEPAD = 2 };
enum : int32_t { PAD_MODE_ANALOG = 1, PAD_MODE_DIGITAL = 2 };

extern PlayerInput g_players[2];

// Start-up's slot set-up from the configured device text ("none",
// "keyboard", "auto"/"gamepad"/"controller" or a GUID) and pad mode.
void player_slot_configure(int slot, const char* device, int mode);
int tessary_apply_players();
int refresh_player_devices();
void close_controller();
int psx_controller_name_is_wheel(const char* name);
// The GUID text of a joystick instance ("" when unknown).
void player_guid_text(uint32_t instance_id, char out[40]);
// Configured mode of a slot: digital on a multitap without analog, else its mode.
int player_configured_mode(int slot);
