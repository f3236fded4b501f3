// The execution core's periphery services that the host frontend calls
// (pad-extension resolver, mod controller sources and pad transforms, the
// netplay pad record), until that periphery is built.
#pragma once
#include <cstdint>

struct PsxNetPad {
    uint16_t buttons;  // active low
    uint8_t lx, ly, rx, ry;
    uint8_t type;  // 0 digital, 1 analog, 2 JogCon, 3 NeGcon
    uint8_t present;
};

struct PSXModControllerState {
    uint32_t struct_size;  // 28
    uint32_t buttons;
    uint32_t lx, ly, rx, ry;
    uint32_t analog;
};

struct PSXModPadFrame {
    uint32_t struct_size;  // 44
    uint32_t port, buttons, lx, ly, rx, ry, type, host_flags, left_trigger, right_trigger;
};

struct PSXModPadOutput {
    uint32_t struct_size;  // 40
    uint32_t buttons, type, lx, ly, rx, ry, negcon[3];
};

struct PadExtCallbacks {
    void* user;
    int (*guard)(void* user);
    int (*capture_local)(void* user, int slot, PsxNetPad* out, int neutral);
    int (*source_sample)(void* user, int slot, PSXModControllerState* state, int* released);
    void (*source_release)(void* user, int slot, PsxNetPad* out);
    void (*source_resolve)(void* user, int slot, const PSXModControllerState* state, int guard, PsxNetPad* out);
    void (*mouse_reset)(void* user);
    void (*mouse_fold)(void* user, int present, int type, uint16_t buttons, uint8_t* rx, uint8_t* ry);
    void (*host_extras)(void* user, int slot, uint32_t* flags, uint32_t* left_trigger, uint32_t* right_trigger);
    int (*pad_transform)(void* user, int slot, const PSXModPadFrame* frame, const PSXModPadOutput* base,
                         PSXModPadOutput* out);
    int (*host_pad)(void* user, int slot, uint16_t* buttons, uint8_t sticks[4]);
};

int pad_ext_resolve(const PadExtCallbacks* table, unsigned port, PsxNetPad* out);
// Live-input context: ten values, all 0 for live host input.
int pad_ext_live(const uint32_t context[10]);
void mod_controller_source_begin_frame();
int mod_controller_source_sample(unsigned port, PSXModControllerState* state, int* released);
int mod_pad_transform_initial_type(unsigned port);
int mod_pad_transform_run(unsigned port, const PSXModPadFrame* frame, const PSXModPadOutput* base,
                          PSXModPadOutput* out);
// Netplay's pad writer: one sample into the serial port's port 0 or 1.
void psx_pad_apply_to_sio(unsigned port, const PsxNetPad* pad);
