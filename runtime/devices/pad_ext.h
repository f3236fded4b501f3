// Mod controller sources and pad transforms: a mod can supply a player's
// whole pad state (a source) or rewrite the pad sample the host is about
// to apply (a transform). Callback results are validated; a misbehaving
// callback gets a neutral pad. pad_ext_resolve combines host input, source
// and transform into one sample per player and frame.
#pragma once
#include <cstdint>

// One controller sample as the host applies it to a port.
struct PsxNetPad {
    uint16_t buttons;  // active low
    uint8_t lx, ly, rx, ry;
    uint8_t type;  // 0 digital, 1 analog, 2 JogCon, 3 neGcon
    uint8_t present;
};

// Filled by a controller source; struct_size must be 28.
struct PSXModControllerState {
    uint32_t struct_size;
    uint32_t buttons;  // active low, at most 0xFFFF
    uint32_t lx, ly, rx, ry;  // at most 255
    uint32_t analog;  // 0 or 1
};

// The input handed to a transform (struct_size 44). extra0 to extra2 are
// the host's extras: trigger presence, left and right trigger.
struct PSXModPadFrame {
    uint32_t struct_size;
    uint32_t port, buttons, lx, ly, rx, ry, type, host_flags, left_trigger, right_trigger;
};

// What a transform returns (struct_size 40); for type 3 the extras carry
// the neGcon's analog values.
struct PSXModPadOutput {
    uint32_t struct_size;
    uint32_t buttons, type, lx, ly, rx, ry, negcon[3];
};

using PSXModControllerSourceFn = int (*)(PSXModControllerState* state);
using PSXModPadTransformFn = int (*)(const PSXModPadFrame* frame, PSXModPadOutput* out,
                                     const PSXModPadOutput* current);

// A transform registration; struct_size must be 24.
struct PSXModPadTransform {
    uint32_t struct_size;
    uint32_t allowed_types;  // bit t: the transform may output type t (1..15)
    uint32_t initial_type;   // 0..3, allowed
    PSXModPadTransformFn callback;
};

constexpr uint32_t PSX_MOD_CONTROLLER_STATE_SIZE = 28;
constexpr uint32_t PSX_MOD_PAD_FRAME_SIZE = 44;
constexpr uint32_t PSX_MOD_PAD_OUTPUT_SIZE = 40;
constexpr uint32_t PSX_MOD_PAD_TRANSFORM_SIZE = 24;
static_assert(sizeof(PSXModControllerState) == PSX_MOD_CONTROLLER_STATE_SIZE);
static_assert(sizeof(PSXModPadFrame) == PSX_MOD_PAD_FRAME_SIZE);
static_assert(sizeof(PSXModPadOutput) == PSX_MOD_PAD_OUTPUT_SIZE);
static_assert(sizeof(PSXModPadTransform) == PSX_MOD_PAD_TRANSFORM_SIZE);

// The host's callback table for pad_ext_resolve; any slot but user may be null.
struct PadExtHostOps {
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

int psx_mod_set_controller_source(unsigned player, PSXModControllerSourceFn source);
void mod_controller_source_reset();
void mod_controller_source_begin_frame();
int mod_controller_source_present(unsigned player);
int mod_controller_source_sample(unsigned player, PSXModControllerState* state, int* released);

int psx_mod_set_pad_transform(unsigned player, const PSXModPadTransform* transform);
void mod_pad_transform_reset();
// The active transform's initial type, else -1 (0xFFFFFFFF).
int mod_pad_transform_initial_type(unsigned player);
int mod_pad_transform_run(unsigned player, const PSXModPadFrame* frame, const PSXModPadOutput* current,
                          PSXModPadOutput* out);

int pad_ext_resolve(const PadExtHostOps* ops, unsigned player, PsxNetPad* out);
// The host's input-override record: 1 when present and all ten fields are 0.
int pad_ext_live(const uint32_t context[10]);

// Netplay's pad writer: one sample into the serial port's port 0 or 1.
void psx_pad_apply_to_sio(unsigned port, const PsxNetPad* pad);
