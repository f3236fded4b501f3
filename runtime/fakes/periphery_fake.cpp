// The execution core's pad periphery until it is built: no mod controller
// source or pad transform is ever installed, and the resolver combines the
// frontend's callbacks in their fixed order (guard, source, local capture,
// transform, port 0's mouse).
#include "runtime/fakes/periphery_fake.h"

#include "runtime/core/types.h"

namespace {
constexpr uint8_t k_centre = 0x80;
constexpr unsigned k_type_negcon = 3;
}  // namespace

int pad_ext_live(const uint32_t context[10]) {
    for (int i = 0; i < 10; ++i)
        if (context[i]) return 0;
    return 1;
}

void mod_controller_source_begin_frame() {}
int mod_controller_source_sample(unsigned, PSXModControllerState*, int* released) {
    if (released) *released = 0;
    return 0;
}
int mod_pad_transform_initial_type(unsigned) { return -1; }
int mod_pad_transform_run(unsigned, const PSXModPadFrame*, const PSXModPadOutput*, PSXModPadOutput*) { return 0; }

int pad_ext_resolve(const PadExtCallbacks* t, unsigned port, PsxNetPad* out) {
    if (!t || !out) return 0;
    *out = PsxNetPad{0xFFFF, k_centre, k_centre, k_centre, k_centre, 0, 0};
    const int guard = t->guard ? t->guard(t->user) : 0;
    PSXModControllerState state{};
    int released = 0;
    const bool source = t->source_sample && t->source_sample(t->user, static_cast<int>(port), &state, &released);
    if (source && released) {
        if (t->source_release) t->source_release(t->user, static_cast<int>(port), out);
        if (port == 0 && t->mouse_reset) t->mouse_reset(t->user);
        return 1;
    }
    if (source) {
        PsxNetPad scratch{};
        const bool local = t->capture_local && t->capture_local(t->user, static_cast<int>(port), &scratch, guard);
        state.buttons = local ? (state.buttons & scratch.buttons) : state.buttons;
        out->buttons = static_cast<uint16_t>(state.buttons);
        if (t->source_resolve) t->source_resolve(t->user, static_cast<int>(port), &state, guard, out);
    } else if (!t->capture_local || !t->capture_local(t->user, static_cast<int>(port), out, guard)) {
        if (port == 0 && t->mouse_reset) t->mouse_reset(t->user);
        return 0;
    }
    if (port == 0) {
        if (guard || out->type == k_type_negcon) {
            if (t->mouse_reset) t->mouse_reset(t->user);
        } else if (t->mouse_fold) {
            t->mouse_fold(t->user, out->present, out->type, out->buttons, &out->rx, &out->ry);
        }
    }
    return 1;
}

// Mod memory arenas until they are built: none is laid out, so snapshots
// carry no arena section and the layout cookie has no arena part.
u32 psx_mod_memory_snapshot_bytes() { return 0; }
u32 psx_mod_memory_layout_cookie() { return 0; }
void psx_mod_memory_snapshot_write(u8*) {}
int psx_mod_memory_snapshot_validate(const u8*, u32) { return 0; }
int psx_mod_memory_snapshot_read(const u8*, u32) { return 0; }
